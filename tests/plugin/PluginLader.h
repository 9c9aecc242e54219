#pragma once

// Loads the plug-in the way the host does: dlopen and its exports only.
#include "host/iface/IKavronDataProcessingService.h"
#include "host/iface/PluginRegistry.h"
#include "host/lib/StandInContext.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class PluginLader {
public:
    PluginLader() : handle_(dlopen(TAVIK_BINARY_DIR "/lib/libtavikeuer2019.so", RTLD_NOW | RTLD_LOCAL)) {}
    ~PluginLader()
    {
        if (handle_ != nullptr) dlclose(handle_);
    }
    PluginLader(const PluginLader&) = delete;
    PluginLader& operator=(const PluginLader&) = delete;

    bool loaded() const { return handle_ != nullptr; }

    template <class F>
    F symbol(const char* name) const
    {
        return reinterpret_cast<F>(dlsym(handle_, name));
    }

private:
    void* handle_;
};

// The data processing service as a host comes to it: the plug-in
// initialised with the registry, then the service made on a new host
// context of that name. Null where any step fails.
inline std::unique_ptr<tavik::plugin2::iface::IKavronDataProcessingService>
dataProcessingService(const PluginLader& plugin, tavik::plugin2::iface::PluginRegistry& registry,
                      const std::string& name)
{
    namespace iface = tavik::plugin2::iface;
    using InitializeFunc = bool (*)(iface::PluginRegistry&);
    using ServiceFunc = iface::IKavronDataProcessingService* (*)(iface::HostContext*);
    if (!plugin.loaded()) return nullptr;
    const auto initialize = plugin.symbol<InitializeFunc>("tavik_plugin2_initialize");
    const auto neuerDienst = plugin.symbol<ServiceFunc>("tavik_plugin_get_dataprocessing_service_euer");
    if (initialize == nullptr || neuerDienst == nullptr || !initialize(registry)) return nullptr;
    return std::unique_ptr<iface::IKavronDataProcessingService>(neuerDienst(new tavik::host::StandInContext(name)));
}
