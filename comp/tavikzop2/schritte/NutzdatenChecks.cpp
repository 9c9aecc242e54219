/*
 * Checks data blocks before they are processed further, each step looking at one rule and
 * answering with a result code. Findings travel in two ways: some steps add them to the
 * ProcessingResult under the block's ticket and return kFehlerGemeldet, the others write a log
 * line and return a code of their own. The recipient rules are layered: CheckErklEmpfaenger
 * applies those for declarations first and then hands over to CheckEmpfaenger, whose expected kind
 * was fixed at construction. The answers of the metadata about fields are kept in a MetaAntworten,
 * either a shared one or the step's own.
 */
#include "comp/tavikzop2/schritte/NutzdatenChecks.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/basis/TrimSet.h"
#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "comp/tavikzop2/dienste/DataProcessingInfo.h"
#include "host/iface/HostServices.h"
#include "host/iface/ProcessingEnvironment.h"
#include "host/iface/ProcessingResult.h"
#include "host/iface/Transmission.h"
#include "rules/iface/IMetaDatenartVZApp.h"
#include "util/Conversions.h"
#include "util/TextFunctions.h"
#include "util/Utf8.h"

#include <boost/lexical_cast.hpp>

#include <memory>
#include <stdexcept>

namespace tavik::zop2 {

// The field and the state of the transmission must agree: an authenticated transmission needs a
// value, any other must not have one. A value of nothing but trim characters counts as empty.
uint32_t CheckAuthentification::run(ProcessingEnvironment& environment, ZOPDaten& daten, const StepContext&,
                                    ProcessingResult& result)
{
    const std::string wert = tavik::util::trim(daten.getWert(feld_), kTrimZeichen);
    const bool authentifiziert = environment.getTransmission()->isAuthenticated();
    if (authentifiziert && wert.empty()) {
        result.addNutzdatenFehler(daten.getNutzdatenTicket(), 10442);
        return code::kFehlerGemeldet;
    }
    if (!authentifiziert && !wert.empty()) {
        result.addNutzdatenFehler(daten.getNutzdatenTicket(), 10441);
        return code::kFehlerGemeldet;
    }
    return code::kOk;
}

uint32_t CheckNdhZusatzInfo::run(ProcessingEnvironment&, ZOPDaten& daten, const StepContext&, ProcessingResult&)
{
    for (const std::string& info : daten.getZusatzInfos()) {
        // Only the very start of the text counts, and it is not trimmed: "#!x" is refused, " #!x"
        // passes. The first hit ends the check.
        if (info.size() >= 2 && info.compare(0, 2, "#!") == 0) {
            writeLog(4, "In einem NutzdatenHeader beginnt der Inhalt eines Zusatz/Info-Elements mit der "
                        "Zeichenfolge \"#!\".");
            return code::kStrukturfehler;
        }
    }
    return code::kOk;
}

uint32_t CheckNotParsableUntersachbereiche::run(ProcessingEnvironment&, ZOPDaten& daten, const StepContext&,
                                                ProcessingResult& result)
{
    // The rule exists only for declarations; any other kind of block is answered with kKeineDaten.
    auto* erkl = dynamic_cast<ZOPErklDaten*>(&daten);
    if (erkl == nullptr) return code::kKeineDaten;

    bool gemeldet = false;
    // Every field is reported before the step answers, so the sender gets the complete list at
    // once.
    for (const auto& [id, usb] : erkl->getFelderOhneUsb()) {
        std::string text = "Für das Feld '$%1$' wurde kein oder ein ungültiger USB angegeben.";
        // Only "%1" is replaced, the dollar signs around it stay: the path "/A/B" with the USB "x"
        // gives '$/A/B@x$'.
        text = tavik::util::replaceAll(text, "%1", erkl->getPfad(id) + "@" + usb);
        const auto& indices = id.getIndices();
        // The last index is passed before the first one. Both calls need a field with at least one
        // index.
        result.addFehler(erkl->getNutzdatenTicket(), erkl->feldkennung(id), tavik::util::toString(indices.back()),
                         tavik::util::toString(indices.front()), "", {}, usb, erkl->getPrivateKennnummer(id),
                         "formalePruefung", "keinUsbAngegeben", text);
        gemeldet = true;
    }
    return gemeldet ? code::kFehlerGemeldet : code::kOk;
}

// The catalogue holds about a thousand fields; the names of a delivery
// beyond that many are asked for each time.
CheckEingefuegtKennzeichen::CheckEingefuegtKennzeichen(const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                                       MetaAntworten* antworten)
    : meta_(meta), eigene_(antworten != nullptr ? nullptr : std::make_unique<MetaAntworten>()),
      antworten_(antworten != nullptr ? antworten : eigene_.get())
{
}

// streu must be the hash that belongs to name, because the table is searched and filled with the
// pair. If the metadata raise an exception, nothing is remembered and the next call asks again.
CheckEingefuegtKennzeichen::Feldart CheckEingefuegtKennzeichen::feldart(const std::string& name, uint64_t streu)
{
    if (const std::optional<Feldart> art = antworten_->feldarten.find(name, streu)) return *art;
    const boost::any antwort = meta_.getWertParams("MetaFeld", {boost::any(name)});
    const auto* feld = antwort.empty() ? nullptr : boost::any_cast<const kavronrules_48_0::IMetaFeld*>(antwort);
    Feldart art = Feldart::Unbekannt;
    if (feld != nullptr) {
        const boost::any& kennzeichen = feld->getWert("EingefuegtKennzeichen");
        // The pointer form of any_cast gives null instead of throwing when the flag is not a
        // string; such a field counts as ordinary.
        const std::string* text = boost::any_cast<std::string>(&kennzeichen);
        art = text != nullptr && (*text == "J" || *text == "P") ? Feldart::Eingefuegt : Feldart::Gewoehnlich;
    }
    // Names the metadata do not know are remembered as well, so a repeated unknown field costs one
    // lookup.
    antworten_->feldarten.remember(name, streu, art);
    return art;
}

uint32_t CheckEingefuegtKennzeichen::run(ProcessingEnvironment&, ZOPDaten& daten, const StepContext&, ProcessingResult&)
{
    std::unique_ptr<kavronrules_48_0::IDatenIterator> it(daten.createIterator());
    // The copy is declared out here because werte may refer to it and has to stay valid for the
    // whole loop.
    FeldwertSpeicher kopie;
    std::size_t position = 0;
    const FeldwertSpeicher& werte = feldwerteVon(*it, kopie, position);
    bool gefunden = false;
    // The values come ordered by field, so the answer for one field serves
    // every value of it; the log lines stay one per value.
    while (position < werte.size()) {
        const uint32_t nummer = werte.nameNummerAn(position);
        // ende is the position after the last value of the same field. With three values of a
        // flagged field the metadata are asked once and three lines are logged.
        const std::size_t ende = werte.namensEnde(position);
        const std::string& name = werte.nameText(nummer);
        Feldart art = Feldart::Gewoehnlich;
        try {
            art = feldart(name, werte.nameStreuwert(nummer));
        } catch (const std::runtime_error& e) {
            writeLog(4, "Unerwarteter Fehler beim Zugriff auf die Meta-Informationen zu \"" +
                            tavik::util::displayText(name, tavik::util::kEchoBytes) + "\" : " + e.what());
            // A failed lookup ends the check at once, since nothing can be said about the
            // remaining fields.
            return code::kKeineDaten;
        }
        if (art == Feldart::Unbekannt) {
            const std::string zeile = "Unbekanntes Feld \"" + tavik::util::displayText(name, tavik::util::kEchoBytes) +
                                      "\" - Meta-Informationen nicht gefunden, evtl. ist der XML-Datensatz nicht "
                                      "korrekt aufgebaut.";
            // An unknown field is only logged and does not change the result code.
            for (; position < ende; ++position) writeLog(3, zeile);
        } else if (art == Feldart::Eingefuegt) {
            const std::string zeile =
                "Nutzdaten enthalten das Feld \"" + name + "\" mit dem Eingefuegt-Kennzeichen \"J\" oder \"P\"";
            for (; position < ende; ++position) writeLog(4, zeile);
            // The loop goes on after a hit, so that the log names every flagged field; the code
            // follows at the end.
            gefunden = true;
        }
        // Moves past ordinary fields, which have no loop of their own above; in the other cases
        // position is there already.
        position = ende;
    }
    return gefunden ? code::kEingefuegtesFeld : code::kOk;
}

// The parentheses matter: they make a text of one character, whereas braces would take the 1 as a
// character too.
CheckEmpfaenger::CheckEmpfaenger(const DataProcessingInfo& info)
    : gueltigeArt_(1, DataProcessingInfo::getValidReceiver(info))
{
}

uint32_t CheckEmpfaenger::run(ProcessingEnvironment&, ZOPDaten& daten, const StepContext& context, ProcessingResult&)
{
    return check(tavik::util::trim(daten.getEmpfaenger(), kTrimZeichen),
                 tavik::util::trim(daten.getEmpfaengerId(), kTrimZeichen), context.getHostServices());
}

// Compares the kind first and the recipient second, so a wrong kind hides a wrong recipient. Both
// texts are expected trimmed, as run passes them.
uint32_t CheckEmpfaenger::check(const std::string& empfaenger, const std::string& art,
                                tavik::plugin2::iface::HostServices* services) const
{
    static constexpr const char* kArtL =
        "Als Empfaenger id im NutzdatenHeader ist der Wert 'L' (fuer Landeskuerzel) anzugeben";
    if (gueltigeArt_ == "C" || gueltigeArt_ == "O") {
        if (art != "L") {
            writeLog(4, kArtL);
            return code::kFalscheEmpfaengerArt;
        }
        // These two kinds allow exactly one recipient each, which is why no host service is
        // needed.
        const std::string soll = gueltigeArt_ == "C" ? "CS" : "OP";
        if (empfaenger != soll) {
            writeLog(4, "Als Empfaenger im NutzdatenHeader ist der Wert '" + soll + "' anzugeben");
            return code::kFalscheEmpfaengerArt;
        }
        return code::kOk;
    }
    if (gueltigeArt_ == "F") {
        if (art != "F") {
            writeLog(4, "Als Empfaenger id im NutzdatenHeader ist der Wert 'F' (fuer Finanzamtsnummer) anzugeben");
            return code::kFalscheEmpfaengerArt;
        }
        bool bekannt = false;
        try {
            // The number is converted only when host services are there. Text that is not a number
            // raises bad_lexical_cast and ends up as an unknown office, as does a missing host.
            bekannt = services != nullptr && services->isFinanzamtBekannt(tavik::util::toInt(empfaenger));
        } catch (const boost::bad_lexical_cast&) {
            bekannt = false;
        }
        if (!bekannt) {
            writeLog(4, "Empfaenger im NutzdatenHeader enthaelt ungueltige Bundesfinanzamtnummer");
            return code::kUnbekanntesFinanzamt;
        }
        return code::kOk;
    }
    if (gueltigeArt_ == "L") {
        if (art != "L") {
            writeLog(4, kArtL);
            return code::kFalscheEmpfaengerArt;
        }
        // Without host services no state code can be confirmed, so the recipient is refused.
        if (services == nullptr || !services->isLaenderkuerzelBekannt(empfaenger)) {
            writeLog(4, "Der Empfaenger im NutzdatenHeader enthaelt ein ungueltiges Landeskuerzel");
            return code::kUnbekanntesLandeskuerzel;
        }
        return code::kOk;
    }
    if (gueltigeArt_ == "X") {
        writeLog(1, "Die Pruefung des Elements <Empfaenger> in den Nutzdaten ist deaktiviert");
        return code::kOk;
    }
    // An expected kind outside the ones above does not stop the delivery; it is logged and the
    // block passes.
    writeLog(3, "Interner Fehler: Unbekannter Empfaengertyp im NutzdatenHeader erwartet");
    return code::kOk;
}

uint32_t CheckErklEmpfaenger::run(ProcessingEnvironment& environment, ZOPErklDaten& erkl, const StepContext& context,
                                  ProcessingResult& result)
{
    const std::string empfaenger = tavik::util::trim(erkl.getEmpfaenger(), kTrimZeichen);
    const std::string art = tavik::util::trim(erkl.getEmpfaengerId(), kTrimZeichen);
    uint32_t code = code::kOk;
    // The code is noted but not returned yet, so that an empty recipient of kind "F" can also
    // receive the finding of the next check.
    if (empfaenger.empty() || art == "L") {
        result.addNutzdatenFehler(erkl.getNutzdatenTicket(), 10422);
        code = code::kFehlerGemeldet;
    }
    if (erkl.getOrdNrArt() == "S" && art == "F") {
        const std::string stnr = tavik::util::trim(erkl.getStNr(), kTrimZeichen);
        // The recipient must be the first four characters of the tax number: "1234" fits
        // "1234567890123", "1235" does not. The length test is needed because substr returns a
        // shorter text as it is, and "12" would then match "12".
        if (stnr.size() < 4 || empfaenger != stnr.substr(0, 4)) {
            result.addNutzdatenFehler(erkl.getNutzdatenTicket(), 10010);
            return code::kFehlerGemeldet;
        }
    }
    if (code != code::kOk) return code;
    // The general check runs only when no finding was added above.
    return empfaenger_.run(environment, erkl, context, result);
}

} // namespace tavik::zop2
