/*
 * Checks the return-transmission data of a declaration in two steps. The first compares lengths,
 * the bescheid attribute, kind, key and address with each other and with the transmission, and
 * collects its findings as numbered delivery errors on the block's ticket. The second has the host
 * check the key itself and answers through its return code and the log alone. Both take their
 * values from the declaration anew, so neither depends on text the other has trimmed.
 */
#include "comp/tavikzop2/schritte/RueckuebermittlungChecks.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/basis/TrimSet.h"
#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "host/iface/FactoryFunc.h"
#include "host/iface/IHersteller.h"
#include "host/iface/ProcessingEnvironment.h"
#include "host/iface/ProcessingResult.h"
#include "host/iface/SchluesselCheck.h"
#include "host/iface/Transmission.h"
#include "util/Base64.h"
#include "util/Conversions.h"
#include "util/TextFunctions.h"
#include "util/Utf8.h"

#include <exception>
#include <memory>

namespace tavik::zop2 {

uint32_t CheckRueckuebermittlung::run(ProcessingEnvironment& environment, ZOPErklDaten& erkl, const StepContext&,
                                      ProcessingResult& result)
{
    uint32_t antwort = code::kOk;
    // Notes a finding and lets the checks go on, so one run can report several numbers for the
    // same block. The answer stays kFehlerGemeldet once a finding is made.
    auto melde = [&](const std::string& text, int32_t nummer) {
        writeLog(4, text);
        result.addNutzdatenFehler(erkl.getNutzdatenTicket(), nummer);
        antwort = code::kFehlerGemeldet;
    };

    std::string art = erkl.getArtRueckuebermittlung();
    // The length is taken before trimming, so surrounding characters count towards the 10. An
    // over-long value stays untrimmed and matches none of the permitted values below, so 10150
    // follows 10412.
    if (tavik::util::utf8Length(art) > 10)
        melde("Element <ArtRueckuebermittlung> ist laenger als 10 Zeichen", 10412);
    else
        art = tavik::util::trim(art, kTrimZeichen);

    const std::string version = tavik::util::trim(erkl.getVersion(), kTrimZeichen);
    const std::string bescheid = tavik::util::trim(erkl.getBescheid(), kTrimZeichen);
    // In version 2 an empty bescheid gives both 10151 and 10152, since empty is neither "ja" nor
    // "nein". For other versions the attribute is not checked here.
    if (version == "2" && bescheid.empty())
        melde("Das Attribut bescheid des Elements <Rueckuebermittlung> ist leer", 10151);
    if (version == "2" && bescheid != "ja" && bescheid != "nein")
        melde("Das Attribut bescheid des Elements <Rueckuebermittlung> weder \"ja\" noch \"nein\"", 10152);

    const auto& transmission = *environment.getTransmission();
    const int kennung = tavik::util::toInt(transmission.getKennung(), -1);
    // Three combinations pass: "ja" with INTERNET, anything other than "ja" with an empty kind,
    // and PK under Kennung 200 whatever bescheid says. So "ja" with PK passes for 200 and gives
    // 10150 for another Kennung.
    const bool artPasst =
        (bescheid == "ja" && art == "INTERNET") || (bescheid != "ja" && art.empty()) || (kennung == 200 && art == "PK");
    if (!artPasst)
        melde("Falls eine Bescheidabholung gewünscht ist, darf das Element <ArtRueckuebermittlung> nur den Wert "
              "\"INTERNET\" enthalten, andernfalls muss es leer sein",
              10150);

    std::string schluessel = erkl.getSchluesselRueckuebermittlung();
    if (tavik::util::utf8Length(schluessel) > 2997)
        melde("Das Element <SchluesselRueckuebermittlung> ist laenger als 2997 Zeichen", 10413);
    else
        schluessel = tavik::util::trim(schluessel, kTrimZeichen);

    // A missing key matters only for "ja" with send-NoSig, a present one only for "nein". Any
    // other bescheid value passes both branches without a finding.
    if (bescheid == "ja") {
        if (transmission.getVorgang() == "send-NoSig" && schluessel.empty())
            melde("Das Element <SchluesselRueckuebermittlung> ist leer obwohl der Vorgang send-NoSig ist", 10153);
    } else if (bescheid == "nein" && !schluessel.empty()) {
        melde("Das Element <SchluesselRueckuebermittlung> ist nicht leer obwohl das Attribut bescheid des "
              "Elements <Rueckuebermittlung> den Wert \"nein\" hat",
              10155);
    }

    const std::string& adresse = erkl.getAdresseRueckuebermittlung();
    if (tavik::util::utf8Length(adresse) > 290)
        melde("Das Element <AdresseRueckuebermittlung> ist laenger als 290 Zeichen", 10414);
    // Unlike the key, the address is not trimmed, so with "nein" even a lone blank gives 10158. An
    // address of 291 characters with "nein" gives 10414 as well.
    if (bescheid == "nein" && !adresse.empty())
        melde("Das Element <AdresseRueckuebermittlung> ist nicht leer, obwohl das Attribut bescheid des Elements "
              "<Rueckuebermittlung> den Wert \"nein\" hat",
              10158);
    return antwort;
}

uint32_t CheckSchluesselRueckuebermittlung::run(ProcessingEnvironment& environment, ZOPErklDaten& erkl,
                                                const StepContext& context, ProcessingResult&)
{
    using namespace tavik::plugin2::iface;
    static constexpr const char* kUngueltig =
        "Das Element <SchluesselRueckuebermittlung> enthaelt keinen gueltigen oeffentlichen Schluessel";

    if (erkl.getBescheid() == "nein") return code::kOk;
    const std::string schluessel = tavik::util::trim(erkl.getSchluesselRueckuebermittlung(), kTrimZeichen);
    // An empty key is no error here; CheckRueckuebermittlung decides whether one had to be given.
    if (schluessel.empty()) return code::kOk;

    // The size is in bytes: five go to IHersteller, six or more are decoded as a key.
    if (schluessel.size() < 6) {
        std::unique_ptr<IHersteller> hersteller;
        if (auto factory = getFactory<kServiceHersteller>()) hersteller.reset(factory(context.getHostContext()));
        if (!hersteller) {
            writeLog(2, "Das Interface 'IHersteller' wird vom vorliegenden Tavik-Kern nicht angeboten");
        } else {
            hersteller->setWert(schluessel);
            // The short value and then the transmission's Kennung must both pass; the object holds
            // one value at a time, so setWert comes before each pruefe. Without the interface the
            // short value is refused, while a missing SchluesselCheck further down lets a long key
            // pass with a log line.
            if (hersteller->pruefe(4)) {
                hersteller->setWert(environment.getTransmission()->getKennung());
                if (hersteller->pruefe(4)) return code::kOk;
            }
        }
        writeLog(4, kUngueltig);
        return code::kUngueltigerSchluessel;
    }

    std::unique_ptr<SchluesselCheck> pruefung;
    if (auto factory = getFactory<kServiceSchluesselCheck>()) pruefung.reset(factory(context.getHostContext()));
    if (!pruefung) {
        writeLog(3, "Das Element <SchluesselRueckuebermittlung> kann mit der vorliegenden Version des Tavik-Kerns "
                    "nicht geprueft werden");
        return code::kOk;
    }
    std::string bytes;
    try {
        // The decoder reports bad Base64 by throwing; the exception is turned into a code here so
        // that it does not leave the chain.
        bytes = tavik::util::base64Decode(schluessel);
    } catch (const std::exception& e) {
        writeLog(4, std::string("Die Daten im Element <SchluesselRueckuebermittlung> liegen nicht in einer "
                                "gueltigen Base64-Kodierung vor: ") +
                        e.what());
        return code::kUngueltigerSchluessel;
    }
    const int antwort = pruefung->pruefeSchluessel(bytes);
    if (antwort != 0) writeLog(4, kUngueltig);
    // The host's own number is handed on, not kUngueltigerSchluessel; 0 means the key was
    // accepted.
    return static_cast<uint32_t>(antwort);
}

} // namespace tavik::zop2
