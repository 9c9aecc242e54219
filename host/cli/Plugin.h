#pragma once

#include "host/cli/Fehlschlag.h"
#include "host/lib/Registry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tavik::host::cli {

// A failure that ends the program with exit status 2 and the message.
struct CliFehler {
    std::string meldung;
    // The plug-in's result code of the failure, and its reason where it is
    // other than the message (--json reports both).
    std::optional<uint32_t> code = {};
    std::string grund = {};
    // Where the reader's failure names the place in the declaration.
    std::optional<Leserstelle> stelle = {};
};

// The loaded plug-in. The library stays loaded until the process ends, as
// in the host: what it made (exception types, its statics) may be in use
// while the program unwinds.
class Plugin {
public:
    // dlopen of the path, a name without a slash in the current folder;
    // throws CliFehler when it cannot be loaded.
    explicit Plugin(const std::string& path);
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // libtavikeuer2019.so in the folder of the host library the program
    // runs with.
    static std::string standardPfad();

    const std::string& pfad() const { return pfad_; }
    // The exported function of that name; throws CliFehler naming the entry
    // point when the plug-in lacks it.
    void* einsprung(const std::string& name) const;
    template <class F>
    F einsprungAls(const std::string& name) const
    {
        return reinterpret_cast<F>(einsprung(name));
    }

    // Calls tavik_plugin2_initialize with the registry.
    void initialize(Registry& registry) const;
    // The getter of the service type the plug-in registered; throws
    // CliFehler when it registered none or lacks the export it named.
    void* dienstAbfrage(const Registry& registry, int typ) const;

private:
    std::string pfad_;
    void* handle_;
};

} // namespace tavik::host::cli
