// A host of one's own: loads the plug-in, checks one EDS declaration (with
// fields after it, the partial check of those fields) and prints "code N",
// then the findings, one a line.
#include "host/iface/Einstellungsnamen.h"
#include "host/iface/PluginEntry.h"
#include "host/lib/Registry.h"
#include "host/lib/Request.h"
#include "host/lib/ResultCollector.h"
#include "host/lib/StandInContext.h"
#include "host/lib/StandInHostServices.h"

#include <dlfcn.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace iface = tavik::plugin2::iface;
using namespace tavik::host;

namespace {

// A text from outside (a file name, a partner number inside a finding's
// text, a field key) may hold any character: the control characters go out
// escaped, \xNN and \u00NN, so that no text can begin a line of its own or
// steer the terminal.
std::string sichtbar(std::string_view text)
{
    static const char ziffern[] = "0123456789ABCDEF";
    std::string aus;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto weiter = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c < 0x20 || c == 0x7F) {
            aus += {'\\', 'x', ziffern[c >> 4], ziffern[c & 15]};
        } else if (c == 0xC2 && weiter >= 0x80 && weiter <= 0x9F) { // U+0080 to U+009F in UTF-8
            aus += {'\\', 'u', '0', '0', ziffern[weiter >> 4], ziffern[weiter & 15]};
            ++i;
        } else {
            aus += static_cast<char>(c);
        }
    }
    return aus;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: mein-host PLUGIN DECLARATION [FIELD...]\n";
        return 2;
    }
    // 1. Load the plug-in and let it register its services.
    void* plugin = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (plugin == nullptr) {
        std::cerr << ::dlerror() << "\n";
        return 2;
    }
    // Any symbol may be missing from what was loaded: say which, and why.
    const auto warum = [] {
        const char* text = ::dlerror();
        return std::string(text != nullptr ? text : "its address is null");
    };
    auto initialize = reinterpret_cast<iface::InitializeFunc>(::dlsym(plugin, "tavik_plugin2_initialize"));
    if (initialize == nullptr) {
        std::cerr << "no entry point tavik_plugin2_initialize: " << warum() << "\n";
        return 2;
    }
    Registry registry;
    const Registry::Eintragung* eintrag = nullptr;
    if (!initialize(registry) || (eintrag = registry.find(iface::kServiceTypeDataProcessing)) == nullptr) {
        std::cerr << "the plug-in registers no data processing service\n";
        return 2;
    }
    // 2. The getter of the data processing service: the service owns the context.
    auto getter = reinterpret_cast<iface::GetDataProcessingServiceFunc>(::dlsym(plugin, eintrag->exportName.c_str()));
    if (getter == nullptr) {
        std::cerr << "no entry point " << eintrag->exportName << ": " << warum() << "\n";
        return 2;
    }
    std::unique_ptr<iface::IKavronDataProcessingService> service(getter(new StandInContext("mein-host")));
    if (service == nullptr) {
        std::cerr << eintrag->exportName << " gave no service\n";
        return 2;
    }

    // 3. Read the declaration, 4. check it.
    std::ifstream datei(argv[2], std::ios::binary);
    std::ostringstream xml;
    if (!(xml << datei.rdbuf())) {
        std::cerr << "cannot read " << sichtbar(argv[2]) << "\n";
        return 2;
    }
    Request request(xml.str());
    request.environment().hinweisPruefung = false; // the formal check and the error rules
    // The fields of a partial check, a setting of this request alone.
    std::string felder;
    for (int i = 3; i < argc; ++i) felder += (felder.empty() ? "" : ",") + std::string(argv[i]);
    if (!felder.empty()) request.setSetting(iface::kEinstellungTeilpruefung, felder);
    // The request's own settings count only while this scope lives; without
    // it the plug-in would read the host's, and check every field.
    const RequestScope scope(request);
    StandInHostServices hostServices;
    ResultCollector ergebnis;
    uint32_t code = service->readEds(&request);
    if (code == 0) code = service->process(&request, &hostServices, &ergebnis);

    std::cout << "code " << code << "\n";
    for (const auto& f : ergebnis.getNutzdatenfehler()) std::cout << "Lieferfehler " << f.nummer << "\n";
    for (const auto& befund : ergebnis.getBefunde()) {
        const auto& e = befund.eintrag;
        std::cout << (befund.art == ResultCollector::Art::Fehler ? "Fehler " : "Hinweis ")
                  << sichtbar(e.getFehlerschluessel()) << " " << sichtbar(e.getFeldkennung()) << ": "
                  << sichtbar(e.getText()) << "\n";
    }
    // As tavik-host: 0 without errors, 1 for errors found, 2 for a failure.
    return code == 0 || code == 610001003u ? 0 : code == 610001002u ? 1 : 2;
}
