/*
 * Lets rule conditions read the data of the current run and keeps the conditions by name. The
 * registry owns them and hands the same context to each. This must happen before evaluate, which
 * gets its data through getDaten and ignores its arguments.
 */
#include "comp/tavikzop2/adapter/ZopApplikationsbedingung.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/daten/ZOPErklDaten.h"

namespace tavik::zop2 {

// Stores bare pointers: the objects must live until the last evaluate that uses them or the next
// setKontext.
void ZopApplikationsbedingung::setKontext(tavik::plugin2::iface::ProcessingEnvironment* environment, ZOPDaten* daten,
                                          const StepContext* context, ZopErgebnisAdapter* ergebnis)
{
    environment_ = environment;
    daten_ = daten;
    context_ = context;
    ergebnis_ = ergebnis;
}

bool CheckBescheid::evaluate(kavronrules_48_0::IDaten*, const kavronrules_48_0::RtExternalIdentifier&,
                             const std::set<kavronrules_48_0::IIdentifier*>&,
                             const std::set<kavronrules_48_0::RtExternalIdentifier>&, kavronrules_48_0::ILogger*)
{
    const auto* erkl = dynamic_cast<const ZOPErklDaten*>(getDaten());
    if (erkl == nullptr) {
        writeLog(4, "Nutzdaten liegen nicht im erwarteten Format vor");
        return false;
    }
    const std::string& bescheid = erkl->getBescheid();
    // The comparison is exact: "Ja" counts as neither value, is logged and gives false, while
    // "nein" gives false silently.
    if (bescheid == "ja") return true;
    if (bescheid == "nein") return false;
    writeLog(4, "Attribut bescheid im Vorsatz-Element Rueckuebermittlung ist weder gleich ja noch gleich nein");
    return false;
}

void ApplikationsbedingungRegistry::add(const std::string& name, std::unique_ptr<ZopApplikationsbedingung> bedingung)
{
    // The pointer must be taken before the move below empties bedingung. A second add under one
    // name redirects the map entry, while the first object stays owned and still receives the
    // context.
    map_[name] = bedingung.get();
    owners_.push_back(std::move(bedingung));
}

void ApplikationsbedingungRegistry::setKontext(tavik::plugin2::iface::ProcessingEnvironment* environment,
                                               ZOPDaten* daten, const StepContext* context,
                                               ZopErgebnisAdapter* ergebnis)
{
    for (const auto& bedingung : owners_) bedingung->setKontext(environment, daten, context, ergebnis);
}

} // namespace tavik::zop2
