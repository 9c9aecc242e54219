/*
 * Prepares the variables a declaration's printout uses, reading the case data and the layout's
 * fixed texts (fix) and writing into the export map (exp). The evaluate method checks that the
 * data is there and of the expected type, lets BaseFixation2 do the general exports, then calls
 * the helpers one by one. The order matters because some helpers read back from exp what earlier
 * steps put there. Missing data is mostly logged and the variable left unset.
 */
#include "comp/tavikzop2/print/ErklVorbereitung.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "comp/tavikzop2/print/PrintDaten.h"
#include "comp/tavikzop2/print/fixations/BaseFixation2.h"
#include "host/iface/HostServices.h"
#include "host/iface/IPrintDaten.h"
#include "host/iface/ProcessingEnvironment.h"
#include "util/NumberText.h"
#include "util/TavikDate.h"
#include "util/Utf8.h"

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace tavik::print2 {

namespace iface = tavik::plugin2::iface;
using businesslogic::BaseFixation2;
using businesslogic::leseText;
using tavik::zop2::writeLog;

namespace {

const std::string kTrim = " \t\r\n";
const char* const kUnbekanntesFormat = "Steuerfalldaten liegen in einem unbekannten Format vor";

// Types for which the phone number goes to the variable ending in ".ende".
bool isEndeTyp(const std::string& typ) { return typ == "FZD" || typ == "FZDoMStB" || typ == "KEeU"; }

// Null covers three cases: no print data, no data block, or a block of another class. The pointer
// belongs to the print data and must not be kept beyond it.
const tavik::zop2::ZOPErklDaten* erklaerung(iface::IPrintDaten* printDaten)
{
    return printDaten == nullptr ? nullptr
                                 : dynamic_cast<const tavik::zop2::ZOPErklDaten*>(printDaten->getNutzdatenblock());
}

} // namespace

void ErklVorbereitung::postEvaluate(FormatState*) {}

void ErklVorbereitung::evaluate(FormatState* state, std::list<std::string> liste, SimplyTypedMap* fix,
                                SimplyTypedMap* exp)
{
    const auto service = getDataSetService(state);
    if (!service) return;
    iface::IPrintDaten* printDaten = service->getPrintDaten();
    if (printDaten == nullptr) {
        writeLog(4, "Keine Steuerfalldaten vorhanden. Besteht eine TavikData Anbindung? Klasse nicht funktionsfaehig!");
        return;
    }
    const tavik::zop2::ZOPErklDaten* erkl = erklaerung(printDaten);
    if (erkl == nullptr) {
        writeLog(4, kUnbekanntesFormat);
        return;
    }
    // From here on exp is used without a null test, so the caller has to supply it.
    BaseFixation2 basis;
    basis.evaluate(state, liste, fix, exp);
    basis.exportFinanzamtname(printDaten, exp);
    basis.exportSteuernamen(service, fix, exp);
    basis.exportUnterfallart(erkl->getUnterfallart(), exp);

    // Read after the base exports, so a transmission date set by then takes precedence over the
    // local clock.
    std::string datum = leseText(exp, "export.meta.datenuebermittlung.datum");
    if (datum.empty()) {
        writeLog(2, "Lokale Rechnerzeit ermitteln.");
        datum = tavik::util::TavikDate().format("%d.%m.%Y");
    }
    exp->setStringVariable("export.meta.ausfertigungsdatum", datum);

    std::string feld0100076;
    // The field is looked up only if getBescheid has not already settled the matter with "ja" or
    // "1". A field that is not found leaves the short texts in place.
    const bool langeTexte = erkl->getBescheid() == "ja" || erkl->getBescheid() == "1" ||
                            (getFeldwert(state, "0100076", feld0100076) && feld0100076 == "1");
    iface::ProcessingEnvironment* env = printDaten->getProcessingEnvironment();
    // Without a processing environment there is no transmission info, and the document counts as
    // not authenticated.
    iface::TransmissionInfo* t = env != nullptr ? env->getTransmissionInfo() : nullptr;
    // Has to run before exportMitwirkungTelefon, which picks its target variable by the document
    // type found in exp.
    basis.exportDokumenttyp(t != nullptr && t->istAuthentifiziert(), langeTexte, "1031_lang", "1031_kurz", "1030_lang",
                            "1030_kurz", "1030_unterschriftlinie", fix, exp);
    exportSteuernummerOderOrdnungsbegriff(service, printDaten, fix, exp);
    exp->setStringVariable("export.meta.telenummer", erkl->getTeleNummer());
    exp->setStringVariable("export.meta.vorgang", erkl->getVorgang());
    exportVeranlagungszeitraumKurzform(erkl->getZeitraum(), exp);
    exportMitwirkungTelefon(service, fix, exp);
    exp->setStringVariable("export.meta.copyright", erkl->getCopyright());
    exportDateiname(env, *erkl, exp);
    exportNichtZugeordnet(*erkl, printDaten, exp);
}

void ErklVorbereitung::exportNichtZugeordnet(const tavik::zop2::ZOPErklDaten& erkl,
                                             const iface::IPrintDaten* printDaten, SimplyTypedMap* exp)
{
    // Fields under a partner number that could not be read belong to no
    // partner's annex: the paper names them instead of leaving them out
    // without a word. A long list is cut after a few dozen.
    constexpr std::size_t kHoechstens = 40;
    const auto& felder = erkl.getFelderOhneUsb();
    // Without such fields neither variable is set, so the count never appears as "0".
    if (felder.empty()) return;
    // In the form's order: by the field's place in the catalogue (a field
    // it does not know last), then as the fields are kept, by position and
    // in delivery order.
    const auto* daten = dynamic_cast<const tavik::zop2::PrintDaten*>(printDaten);
    using Eintrag = std::pair<int, const std::pair<const tavik::zop2::ZOPIdentifier, std::string>*>;
    std::vector<Eintrag> reihe;
    reihe.reserve(felder.size());
    std::map<std::string, int> plaetze;
    for (const auto& feld : felder) {
        // plaetze remembers the place for each name, so the catalogue is asked once even if a name
        // occurs many times. INT_MAX, the starting value, sorts names behind all known places; a
        // negative answer from the catalogue leaves it as it is.
        auto [it, neu] = plaetze.emplace(feld.first.getName(), INT_MAX);
        if (neu && daten != nullptr) {
            const int platz = daten->getKatalogPlatz(feld.first.getName());
            if (platz >= 0) it->second = platz;
        }
        // Stores a pointer to the entry instead of a copy, so felder must not change until the
        // list has been built.
        reihe.emplace_back(it->second, &feld);
    }
    // The stable sort is what keeps fields with the same place in their previous order; std::sort
    // would not promise that.
    std::stable_sort(reihe.begin(), reihe.end(), [](const Eintrag& a, const Eintrag& b) { return a.first < b.first; });
    std::string liste;
    std::size_t n = 0;
    for (const auto& [platz, feld] : reihe) {
        const auto& [id, usb] = *feld;
        // n is compared before it is raised, so entries 1 to 40 are printed and the 41st ends the
        // loop.
        if (n++ == kHoechstens) break;
        const auto& indices = id.getIndices();
        liste += (liste.empty() ? "" : ", ") + erkl.feldkennung(id);
        // The last index is the position; 1 is not printed, so only repeated entries carry "Pos.
        // 2" and up.
        if (!indices.empty() && indices.back() > 1) liste += " Pos. " + std::to_string(indices.back());
        liste += " Bet. „" + usb + "“";
    }
    // With 43 fields, 40 are named and " und 3 weitere" follows. The count variable below holds
    // the full 43.
    if (felder.size() > kHoechstens) liste += " und " + std::to_string(felder.size() - kHoechstens) + " weitere";
    exp->setStringVariable("export.nichtZugeordnet.anzahl", std::to_string(felder.size()));
    exp->setStringVariable("export.nichtZugeordnet", liste);
}

// On failure out keeps its old value, so callers must look at the result first.
bool ErklVorbereitung::getFeldwert(FormatState* state, const std::string& feldId, std::string& out) const
{
    const auto service = getDataSetService(state);
    BaseIntrusivePtr<DataField> field;
    if (!service || !service->findDataField(feldId, field)) return false;
    out = field->getWert();
    return true;
}

// The kind of number, "S", "O" or "A", decides what goes into the three header variables. For any
// other kind, or an Aktenzeichen that cannot be converted, they are not set.
void ErklVorbereitung::exportSteuernummerOderOrdnungsbegriff(const std::shared_ptr<DataSetServiceTavikDataImpl>&,
                                                             iface::IPrintDaten* printDaten, SimplyTypedMap* fix,
                                                             SimplyTypedMap* exp)
{
    const tavik::zop2::ZOPErklDaten* erkl = erklaerung(printDaten);
    if (erkl == nullptr) {
        writeLog(4, kUnbekanntesFormat);
        return;
    }
    const std::string art = erkl->getOrdNrArt();
    auto setzeAlle = [&](const std::string& s1, const std::string& sb, const std::string& s2) {
        exp->setStringVariable("steuernummer_oder_ordnungsbegriff_seite1", s1);
        exp->setStringVariable("steuernummer_oder_ordnungsbegriff_seite1_sb", sb);
        exp->setStringVariable("steuernummer_oder_ordnungsbegriff_seite2ff", s2);
    };
    if (art == "S") {
        const std::string prefix = leseText(fix, "prefix.steuernummer");
        std::string druck;
        // The result of the conversion is not checked: without host services druck stays empty and
        // just the prefix is printed.
        if (iface::HostServices* hs = printDaten->getHostServices())
            hs->convertToDrucksteuernummer(erkl->getStNr(), druck);
        druck = tavik::util::trim(druck, kTrim);
        setzeAlle(prefix + druck, prefix + druck, prefix + druck);
    } else if (art == "O") {
        const std::string prefix = leseText(fix, "prefix.ordnungsbegriff");
        const std::string text = leseText(fix, "ordnungsbegriff.text.stb_erste_seite_druck");
        // The first page prefers the fixed text and falls back to the number, while the following
        // pages carry the number in either case. The "_sb" variable gets a single blank, not an
        // empty string.
        setzeAlle(prefix + (text.empty() ? erkl->getStNr() : text), " ", prefix + erkl->getStNr());
    } else if (art == "A") {
        const std::string az = erkl->getWert(tavik::zop2::ZOPIdentifier("/Vorsatz/Aktenzeichen", true));
        std::string bescheid;
        iface::HostServices* hs = printDaten->getHostServices();
        // 0 means success here, unlike the bool lookups around it.
        if (hs != nullptr && hs->convertToBescheidEWAz(az, bescheid) == 0) {
            setzeAlle("Aktenzeichen: " + bescheid, "Aktenzeichen: " + bescheid, "Aktenzeichen: " + bescheid);
        } else {
            writeLog(4, "convertToBescheidEWAz: ");
        }
    } else {
        writeLog(4, "Weder Steuernummer oder Einheitswert-Aktenzeichen noch Ordnungsbegriff sind verfuegbar!");
    }
}

void ErklVorbereitung::exportMitwirkungTelefon(const std::shared_ptr<DataSetServiceTavikDataImpl>& service,
                                               SimplyTypedMap* fix, SimplyTypedMap* exp)
{
    std::string id;
    BaseIntrusivePtr<DataField> field;
    // The tests run left to right, so id is filled before findDataField uses it. If fix has no
    // entry, the log line may show no field number.
    if (fix == nullptr || !fix->getStringVariable("mitwirkung.telefon.feldid", id) || !service ||
        !service->findDataField(id, field)) {
        writeLog(1, "Daten für das Feld " + id + " (Telefonnummer im Bereich Mitwirkung) wurden nicht gefunden.");
        return;
    }
    const std::string prefix = leseText(fix, "mitwirkung.telefon.prefixWennNumerisch");
    const std::string wert = field->getWert();
    // The prefix is put before plain numbers only. With a prefix "0", "891234" becomes "0891234",
    // while a value that already contains other characters, such as "089/1234", is taken over
    // unchanged.
    const std::string nummer = !prefix.empty() && tavik::util::isInteger(wert) ? prefix + wert : wert;
    const std::string ziel = isEndeTyp(leseText(exp, "export.dokument.typ"))
                                 ? "export.mitwirkung.aufbereiteteTelefonNr.ende"
                                 : "export.mitwirkung.aufbereiteteTelefonNr";
    exp->setStringVariable(ziel, nummer);
}

void ErklVorbereitung::exportVeranlagungszeitraumKurzform(const std::string& zeitraum, SimplyTypedMap* exp)
{
    exp->setStringVariable("export.meta.veranlagungszeitraum", zeitraum);
    // Characters, not bytes: a cut inside a sequence would print as nothing.
    exp->setStringVariable("export.meta.veranlagungszeitraum.kurzform", tavik::util::characterSlice(zeitraum, 2, 2));
}

void ErklVorbereitung::exportDateiname(iface::ProcessingEnvironment* env, const tavik::zop2::ZOPErklDaten& erkl,
                                       SimplyTypedMap* exp)
{
    // Identification numbers that are empty are dropped together with their underscore, giving
    // "N", "N_A" or "N_A_B" for a number N and the IDs A and B.
    std::string suffix = erkl.getStNr();
    if (!erkl.getID().empty()) suffix += "_" + erkl.getID();
    if (!erkl.getIDEhefrau().empty()) suffix += "_" + erkl.getIDEhefrau();
    BaseFixation2 basis;
    basis.exportAusgabeDateiname(env, erkl.getZeitraum(), suffix, exp);
}

std::string ErklVorbereitung::exportBerater(std::string& dokumenttyp, const std::string& feldId, int jahr,
                                            const std::shared_ptr<DataSetServiceTavikDataImpl>& service,
                                            SimplyTypedMap* fix, SimplyTypedMap* exp)
{
    dokumenttyp.clear();
    iface::IPrintDaten* printDaten = service ? service->getPrintDaten() : nullptr;
    std::shared_ptr<iface::IPrintDatenIterator> it;
    std::string pfad;
    // Each step needs the one before: the path is resolved, then the iterator is created on it,
    // then it must hold at least one entry. Having no print data makes this false, so the line
    // below can use the iterator.
    const bool gefunden = printDaten != nullptr && printDaten->findeFeldPfad(feldId, pfad) &&
                          printDaten->createIterator(pfad, it) && it && it->hasNext();
    // The adviser text needs the value "1", whereas the document type further down depends on the
    // field merely being there.
    if (gefunden && it->getWert() == "1")
        exp->setStringVariable("export.mitwirkung.berater", leseText(fix, "mitwirkung.berater"));
    if (jahr > 2016 && printDaten != nullptr) {
        iface::ProcessingEnvironment* env = printDaten->getProcessingEnvironment();
        iface::TransmissionInfo* t = env != nullptr ? env->getTransmissionInfo() : nullptr;
        // From 2017 on the type is chosen in this order: an environment without document types
        // leaves it empty, a found field gives "FZD", a transmission that is not authenticated
        // gives "KE", and the rest get "FZDoMStB". Both FZD types also switch a flag on the shared
        // print data, which outlasts this call.
        if (env != nullptr && env->isOhneDokumenttyp()) {
        } else if (gefunden) {
            dokumenttyp = "FZD";
            printDaten->setOhneSbKz(true);
        } else if (t == nullptr || !t->istAuthentifiziert()) {
            dokumenttyp = "KE";
        } else {
            printDaten->setOhneSbKz(true);
            dokumenttyp = "FZDoMStB";
        }
        exp->setStringVariable("export.block103031.beschreibung.zusatz",
                               gefunden ? std::string() : leseText(fix, "block103031_beschreibung_zusatz"));
    }
    // Written in every case; up to 2016, or without print data, the value is empty and replaces
    // whatever type exp held before.
    exp->setStringVariable("export.dokument.typ", dokumenttyp);
    return dokumenttyp;
}

} // namespace tavik::print2
