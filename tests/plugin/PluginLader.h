#pragma once

// Loads the plug-in the way the host does: dlopen and its exports only.
#include <dlfcn.h>

#include <gtest/gtest.h>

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
