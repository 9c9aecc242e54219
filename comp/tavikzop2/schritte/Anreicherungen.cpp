/*
 * Adds values to the data blocks that the sender did not supply or that are needed in another
 * place: identifiers, print forms, copies of header data and the recipient of the transfer. Each
 * step reads from the block, the host services or the metadata, writes fields or properties, and
 * answers with a result code. The steps build on each other through the declaration:
 * AnreichernESt1A copies the TeleNummer it finds there, so AnreichernTeleNummer has to run first
 * if its number is to be copied.
 */
#include "comp/tavikzop2/schritte/Anreicherungen.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/basis/TrimSet.h"
#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "comp/tavikzop2/daten/ZOPNutzdatenListe.h"
#include "host/iface/HostServices.h"
#include "host/iface/ProcessingDescriptor.h"
#include "host/iface/ProcessingEnvironment.h"
#include "host/iface/ProcessingRequest.h"
#include "host/iface/ProcessingResult.h"
#include "util/Conversions.h"
#include "util/RandomId.h"
#include "util/TextFunctions.h"
#include "util/Utf8.h"

namespace tavik::zop2 {

uint32_t AnreichernContent::run(ProcessingEnvironment&, ZOPDaten& daten, const StepContext&, ProcessingResult&)
{
    // The getter's text is trimmed into a copy, so the header itself stays as delivered. A text of
    // nothing but trim characters adds no field.
    std::string wert = tavik::util::trim((daten.*quelle_)(), kTrimZeichen);
    if (!wert.empty()) daten.addWert(ziel_, std::move(wert));
    return code::kOk;
}

uint32_t AnreichernTeleNummer::run(ProcessingEnvironment&, ZOPErklDaten& erkl, const StepContext& context,
                                   ProcessingResult& result)
{
    writeLog(1, "Telenummer wird generiert");
    std::set<std::string> ausschluesse;
    // The host names the numbers that must not be drawn; without host services none are excluded.
    if (context.getHostServices() != nullptr) ausschluesse = context.getHostServices()->getTeleNummerAusschluesse();
    const std::string teleNummer = tavik::util::randomId(tavik::util::threadRandomEngine(), 3, ausschluesse);
    erkl.setTeleNummer(teleNummer);
    result.setTeleNummer(teleNummer, erkl.getNutzdatenTicket());
    if (alsFeld_) erkl.addWert(ZOPIdentifier("/Vorsatz/TeleNummer", false), teleNummer);
    return code::kOk;
}

uint32_t AnreichernDrucksteuernummer::run(ProcessingEnvironment&, ZOPErklDaten& erkl, const StepContext& context,
                                          ProcessingResult&)
{
    if (!erkl.hasWert(steuernummer_) || context.getHostServices() == nullptr) return code::kOk;
    std::string druckform;
    // The print form is optional: if the host cannot make one, the step still succeeds and the
    // field is simply not added.
    if (context.getHostServices()->getDrucksteuernummer(erkl.getWert(steuernummer_), druckform) != 0) {
        writeLog(3, "Erzeugung der landesspezifischen Drucksteuernummer fehlgeschlagen.");
        return code::kOk;
    }
    erkl.addWert(drucksteuernummer_, druckform);
    return code::kOk;
}

uint32_t AnreichernErklOrdnungsbegriff::run(ProcessingEnvironment& environment, ZOPErklDaten& erkl,
                                            const StepContext& context, ProcessingResult& result)
{
    std::string schluessel;
    if (erkl.getOrdNrArt() == "O") {
        writeLog(2, "Neuaufnahme einer Erklaerungssteuer");
        // A key is generated only for a real transmission that has no errors so far. In the other
        // cases the result still receives an empty key for this ticket.
        if (environment.isUebermittlung() && result.hasFehler() == 0) {
            schluessel = erzeuger_->erzeugeOrdnungsbegriff(environment, erkl, context);
            // Any length but 13 counts as a failed generation. The step then ends before the
            // declaration or the result has taken the key.
            if (schluessel.size() != 13) {
                writeLog(4, "Ordnungsmerkmal wurde nicht generiert");
                return code::kKeineDaten;
            }
            if (alsFeld_)
                erkl.addWert(ZOPIdentifier("/Vorsatz/Ordnungsbegriff", true), schluessel);
            else
                erkl.setStNr(schluessel);
        }
    }
    result.setOrdnungsbegriff(schluessel, erkl.getNutzdatenTicket());
    return code::kOk;
}

const ZOPIdentifier& AnreichernESt1A::feld(std::size_t i)
{
    static constexpr const char* kNummern[] = {"0100070", "0100071", "0100072", "0100073",
                                               "0100074", "0100075", "0100076"};
    // i must lie between 0 and 6. The path name is determined before the slot is filled, so if the
    // lookup raises, the slot stays empty and a later call tries again.
    if (!felder_[i]) felder_[i].emplace(pfadNameVon(kNummern[i], meta_, antworten_), false);
    return *felder_[i];
}

uint32_t AnreichernESt1A::run(ProcessingEnvironment&, ZOPErklDaten& erkl, const StepContext&, ProcessingResult&)
{
    writeLog(1, "Anreichern der Telenummer und der Rueckuebermittlungsdaten bei einer Erklaerungssteuer");

    erkl.addWert(feld(0), erkl.getTeleNummer());
    if (!erkl.getArtRueckuebermittlung().empty()) erkl.addWert(feld(1), erkl.getArtRueckuebermittlung());
    if (!erkl.getAdresseRueckuebermittlung().empty()) erkl.addWert(feld(2), erkl.getAdresseRueckuebermittlung());

    // The key is cut into pieces of 999 bytes for fields of that width; the
    // third piece takes the rest, however long.
    const ZOPIdentifier& teil1 = feld(3);
    // The references stay valid because the slots lie in a fixed array. All three fields are
    // looked up even when the key turns out to be empty.
    const ZOPIdentifier& teil2 = feld(4);
    const ZOPIdentifier& teil3 = feld(5);
    const std::string& schluessel = erkl.getSchluesselRueckuebermittlung();
    if (!schluessel.empty()) erkl.addWert(teil1, schluessel.substr(0, 999));
    // A key of 2500 bytes is split into 999, 999 and 502; one of exactly 999 fills the first field
    // only.
    if (schluessel.size() > 999) erkl.addWert(teil2, schluessel.substr(999, 999));
    if (schluessel.size() > 1998) erkl.addWert(teil3, schluessel.substr(1998));

    if (erkl.getVersion() == "2") {
        const ZOPIdentifier& bescheidFeld = feld(6);
        // Any text other than "ja" and "nein" leaves the field out.
        if (erkl.getBescheid() == "ja")
            erkl.addWert(bescheidFeld, "1");
        else if (erkl.getBescheid() == "nein")
            erkl.addWert(bescheidFeld, "2");
    }
    return code::kOk;
}

uint32_t AnreichernEmpfaenger::run(ProcessingRequest& request, const StepContext& context, ProcessingResult&)
{
    auto* liste = dynamic_cast<ZOPNutzdatenListe*>(request.getNutzdaten());
    // Without a first block there is nothing to read; the answer says so
    // instead of reading a block that does not exist.
    if (liste == nullptr || liste->size() == 0) {
        writeLog(4, "Es liegen keine Nutzdaten vor");
        return code::kKeineDaten;
    }
    const ZOPDaten& erster = *liste->at(0);
    const std::string& art = erster.getEmpfaengerId();
    const std::string& empfaenger = erster.getEmpfaenger();
    auto& descriptor = *request.getEnvironment()->getDescriptor();
    if (art == "F") {
        // With kind "F" the first two characters of the recipient are the number of the state,
        // which the host turns into its code; without host services the code stays empty.
        const int land = tavik::util::toInt(empfaenger.substr(0, 2), 0);
        std::string kuerzel;
        if (context.getHostServices() != nullptr) kuerzel = context.getHostServices()->getLandeskuerzel(land);
        descriptor.setEmpfaenger(kuerzel);
    } else {
        descriptor.setEmpfaenger(empfaenger);
    }
    // The kind is "L" in both branches, since an "F" recipient has just been replaced by its state
    // code.
    descriptor.setEmpfaengerId("L");
    return code::kOk;
}

} // namespace tavik::zop2
