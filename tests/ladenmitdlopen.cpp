// ladenmitdlopen HOSTLIBRARY PLUGIN: loads the host library and then the
// plug-in with dlopen into a program that links neither, as a plug-in
// loader or a script binding would, and asks the host library for a truth
// value of its settings on this thread and on two more, through the
// thread-locals it keeps for them. Exit status 0 when every load and call
// works, 1 with the loader's message otherwise.
#include "host/iface/FactoryFunc.h"
#include "host/lib/Settings.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

namespace iface = tavik::plugin2::iface;

using GetFactoryFuncById = iface::FactoryFunc (*)(int);

bool frageEinstellung(GetFactoryFuncById getFactoryFuncById)
{
    const auto fabrik = reinterpret_cast<iface::SettingsFactory>(getFactoryFuncById(iface::kServiceSettings));
    iface::SettingsService* einstellungen = fabrik != nullptr ? fabrik(nullptr) : nullptr;
    if (einstellungen == nullptr) return false;
    // Twice: the second answer is the one the thread kept.
    bool wert = true;
    return einstellungen->getBool("tavik.zop.regelprotokoll", wert) == tavik::host::Settings::kNichtGesetzt &&
           einstellungen->getBool("tavik.zop.regelprotokoll", wert) == tavik::host::Settings::kNichtGesetzt;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ladenmitdlopen HOSTLIBRARY PLUGIN\n");
        return 2;
    }
    void* host = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (host == nullptr) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 1;
    }
    const auto getFactoryFuncById =
        reinterpret_cast<GetFactoryFuncById>(::dlsym(host, "_ZN5tavik7plugin25iface18getFactoryFuncByIdEi"));
    if (getFactoryFuncById == nullptr) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 1;
    }
    bool beantwortet[3] = {frageEinstellung(getFactoryFuncById), false, false};
    std::thread erster([&] { beantwortet[1] = frageEinstellung(getFactoryFuncById); });
    std::thread zweiter([&] { beantwortet[2] = frageEinstellung(getFactoryFuncById); });
    erster.join();
    zweiter.join();
    for (bool b : beantwortet) {
        if (!b) {
            std::fprintf(stderr, "the host library's settings gave no answer\n");
            return 1;
        }
    }
    void* plugin = ::dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    if (plugin == nullptr) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 1;
    }
    if (::dlsym(plugin, "tavik_plugin2_initialize") == nullptr) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 1;
    }
    return 0;
}
