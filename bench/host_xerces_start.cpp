// The floor under `tavik-host check` that the XML parser sets: a
// program linked as tavik-host is (the host library with its print engine)
// that loads a module holding only the parser, with the flags tavik-host
// loads the plug-in with, and starts and stops the parser. Whatever a check
// costs beyond this program's start is the plug-in's own.
#include "host/lib/StandInHost.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

int main(int, char** argv)
{
    // Linked as tavik-host is: the host library (and what it brings in)
    // is loaded at start, though this program asks nothing of it.
    auto* volatile host = &tavik::host::StandInHost::instanz;
    (void)host;
    const std::filesystem::path modul =
        std::filesystem::canonical(std::filesystem::path(argv[0])).parent_path().parent_path() / "lib" /
        "libtavik-xerces-modul.so";
    void* handle = ::dlopen(modul.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 3;
    }
    using Start = int (*)();
    auto starte = reinterpret_cast<Start>(::dlsym(handle, "tavik_xerces_modul_starte"));
    if (starte == nullptr) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 3;
    }
    const int code = starte();
    ::dlclose(handle);
    return code;
}
