#pragma once

#include "host/cli/Failure.h"
#include "host/lib/Registry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tavik::host::cli {

// A failure that ends the program with exit status 2 and the message.
struct CliError {
    std::string message;
    // The plug-in's result code of the failure, and its reason where it is
    // other than the message (--json reports both).
    std::optional<uint32_t> code = {};
    std::string reason = {};
    // Where the reader's failure names the place in the declaration.
    std::optional<Leserstelle> stelle = {};
};

// The loaded plug-in. The library stays loaded until the process ends, as
// in the host: what it made (exception types, its statics) may be in use
// while the program unwinds.
class Plugin {
public:
    // dlopen of the path; throws CliError when it cannot be loaded.
    explicit Plugin(const std::string& path);
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // lib/libtavikeuer2019.so beside the directory of the running program.
    static std::string defaultPath();

    const std::string& path() const { return path_; }
    // The exported function of that name; throws CliError naming the entry
    // point when the plug-in lacks it.
    void* entry(const std::string& name) const;
    template <class F>
    F entryAs(const std::string& name) const
    {
        return reinterpret_cast<F>(entry(name));
    }

    // Calls tavik_plugin2_initialize with the registry.
    void initialize(Registry& registry) const;
    // The getter of the service type the plug-in registered; throws
    // CliError when it registered none or lacks the export it named.
    void* serviceGetter(const Registry& registry, int typ) const;

private:
    std::string path_;
    void* handle_;
};

} // namespace tavik::host::cli
