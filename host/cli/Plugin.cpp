#include "host/cli/Plugin.h"

#include "host/iface/PluginEntry.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>

namespace tavik::host::cli {

namespace {

// The plug-in is a file: dlopen would look a name without a slash up on the
// library path, and so load some other library of that name, or miss the
// file in the current folder.
std::string alsDateipfad(const std::string& path) { return path.find('/') == std::string::npos ? "./" + path : path; }

} // namespace

// Lazy binding: the plug-in is linked to bind its own symbols at load, so a
// missing one still fails here with its name; what stays lazy are the calls
// of the libraries it brings in, most of which a check never makes.
Plugin::Plugin(const std::string& path)
    : pfad_(path), handle_(::dlopen(alsDateipfad(path).c_str(), RTLD_LAZY | RTLD_LOCAL))
{
    if (handle_ == nullptr) {
        const char* why = ::dlerror();
        throw CliFehler{"cannot load the plug-in " + path + ": " + (why != nullptr ? why : "unknown reason")};
    }
}

std::string Plugin::standardPfad()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string dir = ".";
    if (n > 0) {
        const std::string exe(buffer, static_cast<std::size_t>(n));
        const auto slash = exe.rfind('/');
        dir = slash == std::string::npos ? "." : exe.substr(0, slash);
    }
    std::error_code ignored;
    const auto path = std::filesystem::weakly_canonical(dir + "/../lib/libtavikeuer2019.so", ignored);
    return path.empty() ? dir + "/../lib/libtavikeuer2019.so" : path.string();
}

void* Plugin::einsprung(const std::string& name) const
{
    ::dlerror();
    void* symbol = ::dlsym(handle_, name.c_str());
    if (symbol == nullptr) {
        throw CliFehler{"the plug-in " + pfad_ + " has no entry point " + name};
    }
    return symbol;
}

void Plugin::initialize(Registry& registry) const
{
    const auto init = einsprungAls<tavik::plugin2::iface::InitializeFunc>("tavik_plugin2_initialize");
    if (!init(registry)) {
        throw CliFehler{"tavik_plugin2_initialize of " + pfad_ + " answered false"};
    }
}

void* Plugin::dienstAbfrage(const Registry& registry, int typ) const
{
    const Registry::Eintragung* r = registry.find(typ);
    if (r == nullptr) {
        throw CliFehler{"the plug-in " + pfad_ + " registered no service of type " + std::to_string(typ)};
    }
    return einsprung(r->exportName);
}

} // namespace tavik::host::cli
