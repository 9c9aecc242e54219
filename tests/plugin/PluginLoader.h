#pragma once

// Loads the plug-in the way the host does: dlopen and its exports only.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>

class PluginLoader {
public:
    PluginLoader() : handle_(dlopen(TAVIK_BINARY_DIR "/lib/libtavikeuer2019.so", RTLD_NOW | RTLD_LOCAL)) {}
    ~PluginLoader()
    {
        if (handle_ != nullptr) dlclose(handle_);
    }
    PluginLoader(const PluginLoader&) = delete;
    PluginLoader& operator=(const PluginLoader&) = delete;

    bool loaded() const { return handle_ != nullptr; }

    template <class F>
    F symbol(const char* name) const
    {
        return reinterpret_cast<F>(dlsym(handle_, name));
    }

private:
    void* handle_;
};
