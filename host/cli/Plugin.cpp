#include "host/cli/Plugin.h"

#include "host/iface/PluginEntry.h"
#include "host/lib/StandInHost.h"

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
    // The plug-in lies beside the host library, in the build tree as where
    // it is installed: the folder of the host library this program runs
    // with, as the loader found it.
    std::string dir;
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&StandInHost::instanz), &info) != 0 && info.dli_fname != nullptr) {
        const std::string bibliothek(info.dli_fname);
        const auto slash = bibliothek.rfind('/');
        if (slash != std::string::npos) dir = bibliothek.substr(0, slash);
    }
    if (dir.empty()) {
        // Else lib/ beside the folder of the running program.
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        dir = ".";
        if (n > 0) {
            const std::string exe(buffer, static_cast<std::size_t>(n));
            const auto slash = exe.rfind('/');
            dir = slash == std::string::npos ? "." : exe.substr(0, slash);
        }
        dir += "/../lib";
    }
    std::error_code ignored;
    const auto path = std::filesystem::weakly_canonical(dir + "/libtavikeuer2019.so", ignored);
    return path.empty() ? dir + "/libtavikeuer2019.so" : path.string();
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
