// Feeds arbitrary bytes to the whole check: the plug-in's data processing
// service, obtained through its export, reads the input as EDS and as NDS,
// processes it with environment flags taken from the input's last byte,
// writes it back as NDS, reads that again and processes it once more.
// Whatever the input, nothing crashes, and a write-back that succeeded
// reads back to exactly the field values the first read gave.

#include "comp/tavikzop2/ErklaerungssteuerReader.h"
#include "comp/tavikzop2/ZOPErklDaten.h"
#include "host/iface/IKavronDataProcessingService.h"
#include "host/lib/Request.h"
#include "host/lib/ResultCollector.h"
#include "host/lib/StandInContext.h"
#include "host/lib/StandInHostServices.h"
#include "rules/iface/IDaten.h"
#include "rules/iface/IIdentifier.h"
#include "validator/Meta_tavik_77_2019.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using tavik::plugin2::iface::HostContext;
using tavik::plugin2::iface::IKavronDataProcessingService;

extern "C" IKavronDataProcessingService* tavik_plugin_get_dataprocessing_service_euer(HostContext* context);

namespace {

using tavik::zop2::ErklaerungssteuerReader;
using Dialekt = ErklaerungssteuerReader::Dialekt;
using Werte = std::map<std::tuple<std::string, int32_t, std::vector<int32_t>>, std::string>;

void pruefe(bool bedingung)
{
    if (!bedingung) {
        std::abort();
    }
}

// Every field value of a read declaration, with the real field catalogue;
// false when the reader refuses the text.
bool werte(const std::string& xml, Dialekt dialekt, Werte& ergebnis)
{
    tavik::zop2::ZOPErklDaten daten;
    ErklaerungssteuerReader reader(nullptr);
    if (reader.readErklXmlDaten(daten, dialekt, xml, tavik_77_2019::Meta_tavik_77_2019::getInstance()) != 0) {
        return false;
    }
    const std::unique_ptr<kavronrules_48_0::IDatenIterator> it(daten.createIterator());
    for (; it->hasNext(); it->next()) {
        const kavronrules_48_0::IIdentifier& id = it->getIdentifier();
        ergebnis[{id.getName(), id.getLfdNr(), id.getIndices()}] = daten.getWert(id);
    }
    return true;
}

void einstellen(tavik::host::StandInEnvironment& umgebung, uint8_t flags)
{
    umgebung.hinweisPruefung = (flags & 1) != 0;
    umgebung.uebermittlung = (flags & 2) != 0;
    umgebung.teilpruefungErsteSeite = (flags & 4) != 0;
    umgebung.testfall = (flags & 8) != 0;
    umgebung.transmission.authenticated = (flags & 16) != 0;
}

void pruefeGanz(IKavronDataProcessingService& dienst, tavik::host::StandInHostServices& host, const std::string& xml,
                Dialekt dialekt, uint8_t flags)
{
    tavik::host::Request anfrage(xml);
    einstellen(anfrage.environment(), flags);
    const uint32_t code = dialekt == Dialekt::EDS ? dienst.readEds(&anfrage) : dienst.readNds(&anfrage);
    if (code != 0) {
        return;
    }
    tavik::host::ResultCollector ergebnis;
    dienst.process(&anfrage, &host, &ergebnis);
    if (dienst.writeNds(&anfrage) != 0 || !anfrage.getResultXml()) {
        return; // refusing to write is allowed; writing something else is not
    }
    const std::string nds = *anfrage.getResultXml();

    tavik::host::Request zurueck(nds);
    einstellen(zurueck.environment(), flags);
    pruefe(dienst.readNds(&zurueck) == 0);
    tavik::host::ResultCollector zweites;
    dienst.process(&zurueck, &host, &zweites);

    Werte vorher;
    Werte nachher;
    pruefe(werte(xml, dialekt, vorher));
    pruefe(werte(nds, Dialekt::NDS, nachher));
    // The header's creation date and time are written in their normal form.
    for (Werte* w : {&vorher, &nachher}) {
        for (const char* name : {"/Vorsatzdat/Vorsatzdaten/Erstelldatum", "/Vorsatzdat/Vorsatzdaten/Erstellzeit"}) {
            for (auto i = w->begin(); i != w->end();) {
                i = std::get<0>(i->first) == name ? w->erase(i) : std::next(i);
            }
        }
    }
    pruefe(vorher == nachher);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::unique_ptr<IKavronDataProcessingService> dienst(
        tavik_plugin_get_dataprocessing_service_euer(new tavik::host::StandInContext("fuzz_check")));
    static tavik::host::StandInHostServices host;
    pruefe(dienst != nullptr);

    const std::string xml(reinterpret_cast<const char*>(data), size);
    const uint8_t flags = size == 0 ? 0 : data[size - 1];
    pruefeGanz(*dienst, host, xml, Dialekt::EDS, flags);
    pruefeGanz(*dienst, host, xml, Dialekt::NDS, flags);
    return 0;
}
