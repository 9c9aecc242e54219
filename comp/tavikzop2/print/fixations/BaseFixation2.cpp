/*
 * Fills the variables that a print form reads. The entry point checks that the data service, the
 * declaration and the global variables are present, then runs a fixed series of exports, with a
 * null check on the way to each host object. Facts that must stay the same for the whole print
 * run, the signature state and the operating mode, go into the global variables, where the first
 * value written wins; the other results go into the export map. A second group of exports, for
 * names, senders, periods, tax office and file name, is not started from the entry point and waits
 * for a caller that knows the field ids. Field ids and text prefixes come from the fixation map or
 * from arguments.
 */
#include "comp/tavikzop2/print/fixations/BaseFixation2.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/daten/ZOPDaten.h"
#include "comp/tavikzop2/print/PrintUtils.h"
#include "host/iface/HostServices.h"
#include "host/iface/IPrintDaten.h"
#include "host/iface/ProcessingEnvironment.h"
#include "util/Conversions.h"
#include "util/NumberText.h"
#include "util/TavikDate.h"
#include "util/TextFunctions.h"
#include "util/Utf8.h"

namespace tavik::print2::businesslogic {

namespace iface = tavik::plugin2::iface;
using tavik::zop2::writeLog;

namespace {

// Goes into each PrintException together with __LINE__, so the message can be traced to the check
// that raised it.
const char* const kSourceFile = "comp/tavikzop2/print/fixations/BaseFixation2";
const std::string kTrim = " \t\r\n";

// Walks from the declaration through the environment to the transmission info and gives null as
// soon as one step is null. Callers therefore need a single null check, and they treat null as "no
// value": empty text, or not authenticated.
iface::TransmissionInfo* transmission(iface::IPrintDaten* printDaten)
{
    iface::ProcessingEnvironment* env = printDaten != nullptr ? printDaten->getProcessingEnvironment() : nullptr;
    return env != nullptr ? env->getTransmissionInfo() : nullptr;
}

// Looks up one field and reports through da whether it was found. da is assigned on each call, so
// one flag can be reused for several lookups. It separates a field that is present but empty from
// one that is absent, which the returned text alone cannot show.
std::string feldwert(const std::shared_ptr<DataSetServiceTavikDataImpl>& service, const std::string& id, bool& da)
{
    BaseIntrusivePtr<DataField> field;
    // The order matters: a null service or an empty id ends the test before the lookup, and field
    // is read in the next line only when the lookup has succeeded.
    da = service && !id.empty() && service->findDataField(id, field);
    return da ? field->getWert() : std::string();
}

} // namespace

std::string leseText(const SimplyTypedMap* map, const std::string& name)
{
    // The result of the lookup is dropped on purpose of the signature: a caller sees the same
    // empty text for a missing variable and for one stored empty. Where that difference matters,
    // the map has to be asked directly.
    std::string wert;
    if (map != nullptr) map->getStringVariable(name, wert);
    return wert;
}

// The keys 1 to 12 must stay complete, because exportZeitraum reads them with at(), which throws
// std::out_of_range for a missing key.
BaseFixation2::BaseFixation2()
    : Monatsnamen(std::make_unique<std::map<int, std::string>>(std::map<int, std::string>{{1, "Januar"},
                                                                                          {2, "Februar"},
                                                                                          {3, "März"},
                                                                                          {4, "April"},
                                                                                          {5, "Mai"},
                                                                                          {6, "Juni"},
                                                                                          {7, "Juli"},
                                                                                          {8, "August"},
                                                                                          {9, "September"},
                                                                                          {10, "Oktober"},
                                                                                          {11, "November"},
                                                                                          {12, "Dezember"}}))
{
}

BaseFixation2::~BaseFixation2() = default;

// Does nothing here; a derived class can override it to act after the evaluation.
void BaseFixation2::postEvaluate(FormatState*) {}

// Runs the standard exports. The three checks come before the first export, so an exception from
// them leaves both the global variables and exp unchanged. exp must not be null, since the exports
// write to it directly. The list argument is not used.
void BaseFixation2::evaluate(FormatState* state, std::list<std::string>, SimplyTypedMap* fix, SimplyTypedMap* exp)
{
    const auto service = getDataSetService(state);
    if (!service)
        throw PrintException("DataSetService nicht vorhanden - BaseFixation wird abgebrochen", kSourceFile, __LINE__);
    iface::IPrintDaten* printDaten = service->getPrintDaten();
    if (printDaten == nullptr)
        throw PrintException("Keine Steuerfalldaten vorhanden. Besteht eine TavikData Anbindung? Klasse nicht "
                             "funktionsfaehig - BaseFixation wird abgebrochen",
                             kSourceFile, __LINE__);
    BaseIntrusivePtr<FormatStateVariables> global;
    if (!getVariables(state, FormatState::GLOBAL, global))
        throw PrintException("Keine globalen Variablen gefunden - BaseFixation wird abgebrochen", kSourceFile,
                             __LINE__);

    // Writes to the global variables and not to exp, as does exportOperatingMode two steps further
    // on.
    exportSigniert(global, printDaten);
    exportTestfall(service, exp);
    exportOperatingMode(state, global);
    exportFusstext(printDaten, global, fix, exp);
    iface::TransmissionInfo* t = transmission(printDaten);
    // Without transmission info an empty text is passed, and exportHashcode then leaves its
    // variable unset.
    exportHashcode(t != nullptr ? t->getHashcode() : std::string(), exp);
    exportDatenuebermittlung(printDaten, exp);
    // Both calls share one method; the flag tells exportDataField whether the listed fields may be
    // missing. A form that has neither list in its fixation map simply gets no field variables.
    exportFeldvariablen(state, fix, exp, "feldvariablen.feldids", false);
    exportFeldvariablen(state, fix, exp, "feldvariablen.feldids.optional", true);
    exportDebugVariablen(state, exp, "TavikPrintDebugVariable");

    int32_t modus = 0;
    // An unreadable mode is set back to 0, which exportDruckmodus turns into UNKNOWN with a log
    // entry. The print goes on instead of stopping.
    if (!global->getIntVariable(getTAVIKPRINT2_CONTEXT_PRINT_MODE(), modus)) modus = 0;
    exportDruckmodus(modus, exp);
    iface::ProcessingEnvironment* env = printDaten->getProcessingEnvironment();
    // This flag uses "1" and "0", unlike the "ja" and "nein" of the signature and test case
    // variables. Without an environment it is "0".
    exp->setStringVariable("export.ist_erste_seite_druck", env != nullptr && env->isErsteSeiteDruck() ? "1" : "0");
    exp->setStringVariable("export.meta.copyright", "");
}

// Tells whether the declaration counts as authenticated. Null data is an error and throws, whereas
// missing transmission info is an ordinary case and gives false.
bool BaseFixation2::checkSteuerfall(iface::IPrintDaten* printDaten)
{
    if (printDaten == nullptr) {
        writeLog(4, "Kein Steuerfall übergeben!");
        throw PrintException("Kein Steuerfall übergeben! - Abbruch.", kSourceFile, __LINE__);
    }
    iface::TransmissionInfo* t = transmission(printDaten);
    writeLog(1, "Steuerfall Versandart: " + (t != nullptr ? t->getVersandart() : std::string()));
    return t != nullptr && t->istAuthentifiziert();
}

// Records the signature state once per set of global variables. If the variable exists, whatever
// its value, it is kept: a "nein" from an earlier fixation stays "nein" even when this declaration
// is authenticated. That keeps the parts of one printout consistent.
void BaseFixation2::exportSigniert(const BaseIntrusivePtr<FormatStateVariables>& global, iface::IPrintDaten* printDaten)
{
    // Evaluated before the look at the existing variable, so null data throws even when the state
    // has been recorded already.
    const bool signiert = checkSteuerfall(printDaten);
    std::string vorhanden;
    if (global->getStringVariable("export.steuerfall.istSigniert", vorhanden)) {
        writeLog(1, "Ausdruck gilt bereits als signiert: " + vorhanden);
        return;
    }
    iface::TransmissionInfo* t = transmission(printDaten);
    writeLog(1, "Steuerfall Versandart: " + (t != nullptr ? t->getVersandart() : std::string()));
    global->setStringVariable("export.steuerfall.istSigniert", signiert ? "ja" : "nein");
    writeLog(1, signiert ? "Ausdruck gilt als signiert" : "Ausdruck gilt als nicht signiert");
}

// Exports the test marker and derives a yes or no from it. The manufacturer is read for the log
// alone.
void BaseFixation2::exportTestfall(const std::shared_ptr<DataSetServiceTavikDataImpl>& service, SimplyTypedMap* exp)
{
    iface::TransmissionInfo* t = transmission(service ? service->getPrintDaten() : nullptr);
    const std::string merker = t != nullptr ? t->getTestmerker() : std::string();
    const std::string hersteller = t != nullptr ? t->getHersteller() : std::string();
    exp->setStringVariable("datensatz.testmerker", merker);
    writeLog(1, "Testmerker: " + merker);
    writeLog(1, "Hersteller: " + hersteller);
    // The marker is compared as text, not as a number. Empty, "0" and nine zeros mean a real case;
    // another marker such as "1" gives "ja".
    const bool testfall = !merker.empty() && merker != "0" && merker != "000000000";
    writeLog(1, testfall ? "Steuerfall ist ein Testfall" : "Steuerfall ist kein Testfall");
    exp->setStringVariable("export.steuerfall.istTestfall", testfall ? "ja" : "nein");
}

// Translates the configured mode into "server", "client" or "unbekannt" and calls the matching
// hook. The result is global, and once it exists the method returns early, so neither the value
// nor the hook is processed a second time.
void BaseFixation2::exportOperatingMode(FormatState* state, const BaseIntrusivePtr<FormatStateVariables>& global)
{
    if (!getDataSetService(state))
        throw PrintException("DataSetService nicht vorhanden - exportOperatingMode wird abgebrochen", kSourceFile,
                             __LINE__);
    if (global->hasVariable("export.tavikprint.betriebsmodus")) return;
    std::string modusText;
    if (!global->getStringVariable("tavik.betriebsmodus", modusText)) {
        writeLog(3, std::string("Betriebsmodus per Variable ") + "tavik.betriebsmodus" +
                        " NICHT angegeben - Annahme: Client - Betrieb");
        // A missing setting is treated as client mode, including the client hook. This differs
        // from a setting with an unknown number, which gives "unbekannt" and calls no hook.
        global->setStringVariable("export.tavikprint.betriebsmodus", "client");
        onClientMode(global);
        return;
    }
    const int modus = tavik::util::toInt(modusText, 0);
    std::string text;
    if (modus == 1) {
        text = "server";
        // The variable is set before the hook runs, here and in the client branches, so an
        // override of the hook can already read or replace it.
        global->setStringVariable("export.tavikprint.betriebsmodus", text);
        onServerMode(global);
    } else if (modus == 2) {
        text = "client";
        global->setStringVariable("export.tavikprint.betriebsmodus", text);
        onClientMode(global);
    } else {
        text = "unbekannt";
        global->setStringVariable("export.tavikprint.betriebsmodus", text);
        writeLog(4, "Unbekannter Betriebsmodus von tavikprint: ", modus);
    }
    writeLog(1, "TavikPrint Betriebsmodus: " + text);
}

// Empty hooks for derived classes. They receive the global variables, so an override can add
// settings that depend on the mode.
void BaseFixation2::onClientMode(const BaseIntrusivePtr<FormatStateVariables>&) {}
void BaseFixation2::onServerMode(const BaseIntrusivePtr<FormatStateVariables>&) {}

// Exports the footer text if the environment supplies one, and builds the program version line.
// With engine "2,5,1,0", plugin "checkABC" and version "3,1,0,7" that line reads "gedruckt mit
// Tavik-Print 2.5.1/ABC 3.1.0".
void BaseFixation2::exportFusstext(iface::IPrintDaten* printDaten, const BaseIntrusivePtr<FormatStateVariables>& global,
                                   SimplyTypedMap*, SimplyTypedMap* exp)
{
    iface::ProcessingEnvironment* env = printDaten != nullptr ? printDaten->getProcessingEnvironment() : nullptr;
    const std::string fuss = env != nullptr ? env->getFusstext() : std::string();
    if (!fuss.empty()) exp->setStringVariable("export.meta.fusstext", fuss);
    // The three texts start empty and the lookups are not checked: an absent version or name
    // leaves a gap in the line, but the line itself is still written.
    std::string engine, plugin, version;
    global->getStringVariable("tavik.print.tavikPrintVersion", engine);
    global->getStringVariable("tavik.print.PluginName", plugin);
    global->getStringVariable("tavik.print.PluginVersion", version);
    exp->setStringVariable("export.meta.programmversion", "gedruckt mit Tavik-Print " + integerPart(engine) + "/" +
                                                              removeCheckPrefix(plugin) + " " + integerPart(version));
}

// Drops the part after the last comma and turns the remaining commas into points. "3, 1, 0, 7" is
// cut to "3, 1, 0", becomes "3. 1. 0" and ends as "3.1.0". A text without a comma is not cut, so
// "4.2" stays "4.2".
std::string BaseFixation2::integerPart(const std::string& text) const
{
    const auto komma = text.rfind(',');
    std::string t = komma == std::string::npos ? text : text.substr(0, komma);
    t = tavik::util::replaceAll(t, ",", ".");
    return tavik::util::replaceAll(t, " ", "");
}

std::string BaseFixation2::removeCheckPrefix(const std::string& text) const
{
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // prefix test. The 5 is the length of "check" and must change with it. The test is
    // case-sensitive and removes the prefix once: "checkABC" becomes "ABC".
    return text.rfind("check", 0) == 0 ? text.substr(5) : text;
}

void BaseFixation2::exportHashcode(const std::string& hash, SimplyTypedMap* exp)
{
    // An empty hash leaves the variable unset instead of storing an empty text, so a form can test
    // for its presence.
    if (!hash.empty()) exp->setStringVariable("export.hashcode", hash);
}

// Splits the transmission time into a date and a time variable. A missing or unreadable time is
// logged and leaves both unset; it does not stop the print, because a declaration may be printed
// without having been sent.
void BaseFixation2::exportDatenuebermittlung(iface::IPrintDaten* printDaten, SimplyTypedMap* exp)
{
    // evaluate has already ruled out null, but the method can also be called directly, and then it
    // logs and returns rather than throwing.
    if (printDaten == nullptr) {
        writeLog(4, "Steuerfall ist nicht gesetzt!");
        return;
    }
    iface::TransmissionInfo* t = transmission(printDaten);
    const std::string zeitpunkt = t != nullptr ? t->getUebermittlungszeitpunkt() : std::string();
    if (zeitpunkt.empty()) {
        writeLog(1, "Uebermittlungszeitpunkt nicht gesetzt!");
        return;
    }
    tavik::util::TavikDate datum;
    if (!datum.parseCompact(zeitpunkt)) {
        writeLog(3, "Uebermittlungszeitpunkt " + zeitpunkt + " ist nicht lesbar");
        return;
    }
    const std::string tag = datum.format("%d.%m.%Y");
    if (!tag.empty()) exp->setStringVariable("export.meta.datenuebermittlung.datum", tag);
    const std::string zeit = datum.format("%H:%M:%S");
    if (!zeit.empty()) exp->setStringVariable("export.meta.datenuebermittlung.zeit", zeit);
}

// Exports a comma-separated list of field ids. The prefix is put before the variable name, not
// before the id that is looked up: the list "A1,B2" with prefix "f." reads the fields A1 and B2
// and names the variables f.A1 and f.B2. A missing list is no error.
void BaseFixation2::exportFeldvariablen(FormatState* state, SimplyTypedMap* fix, SimplyTypedMap* exp,
                                        const std::string& listenKey, bool optional)
{
    std::string liste;
    if (fix == nullptr || !fix->getStringVariable(listenKey, liste)) return;
    const std::string prefix = leseText(fix, "prefix.feldvariablen");
    std::vector<std::string> ids;
    PrintUtil_splitStringX(liste, ",", ids);
    for (const auto& id : ids) exportDataField(state, id, exp, prefix + id, optional, "");
}

// Exports numbered debug fields, in debug mode only. key has two uses: it is the stem of the field
// ids and also the name of the property that holds the target variable's name. The preconditions
// are tested again here, with a quiet return in place of the exceptions of evaluate.
void BaseFixation2::exportDebugVariablen(FormatState* state, SimplyTypedMap* exp, const std::string& key)
{
    const auto service = getDataSetService(state);
    if (!service) return;
    if (service->getPrintDaten() == nullptr) {
        writeLog(4, "Keine Steuerfalldaten vorhanden. Besteht eine TavikData Anbindung? Klasse nicht funktionsfaehig!");
        return;
    }
    BaseIntrusivePtr<FormatStateVariables> global;
    if (!getVariables(state, FormatState::GLOBAL, global)) return;
    int32_t modus = 0;
    if (!global->getIntVariable(getTAVIKPRINT2_CONTEXT_PRINT_MODE(), modus)) modus = 0;
    if (modus != PRINT_MODE_DEBUG) {
        writeLog(1, "Debug-Variablen wurden nicht gesetzt, da diese Funktionalitaet nur im Druckmodus >DEBUG< "
                    "moeglich ist!");
        return;
    }
    // Counts up from 1 until a number is missing, so the fields must be numbered without gaps:
    // with .1, .2 and .4 present, the loop ends at .3 and .4 is not read.
    for (int n = 1;; ++n) {
        BaseIntrusivePtr<DataField> field;
        if (!service->findDataField(key + "." + std::to_string(n), field)) break;
        // Properties are available on this derived field type alone. Another type is logged and
        // skipped; the continue still raises n, so the loop moves on to the next number.
        const auto* item = dynamic_cast<const DataItemDataField*>(field.get());
        if (item == nullptr) {
            writeLog(4, "Fehler: aufruf mit DataField, das keine DataItem ist! Dieser Iterator kann nur mit dem neuen "
                        "Data API benutzt werden!");
            continue;
        }
        DataItemProperty p;
        const auto properties = item->getProperties();
        // The property's text names the variable and the field supplies its value. A field without
        // this property has no target name and is passed over, while the numbering continues.
        if (properties && properties->findProperty(key, p)) {
            exp->setStringVariable(p.text, field->getWert());
        } else {
            writeLog(4, "Bei Feld mit ID >" + key + "< ist die Eigenschaft >" + key +
                            "< nicht gesetzt.Konnte Wert nicht laden - Feld wird ignoriert");
        }
    }
}

// Maps the mode number to a name and to a notice for the printed page. Both variables are written
// for every number, so a form can rely on them.
void BaseFixation2::exportDruckmodus(int modus, SimplyTypedMap* exp)
{
    // These start values serve the default branch, which just logs: a mode of 7, for example, is
    // exported as UNGUELTIG.
    const char* name = "UNGUELTIG";
    const char* hinweis = "Ungueltiger Druckmodus";
    switch (modus) {
    case 0:
        name = "UNKNOWN";
        hinweis = "Unbekannter Druckmodus";
        writeLog(4, "Unbekannter Druckmodus");
        break;
    case 1:
        name = "PREVIEW";
        hinweis = "*** Vorschau ***";
        break;
    case 2:
        name = "LIVE";
        // A live print gets a single blank as its notice, so the variable is set and not empty,
        // yet nothing visible is printed.
        hinweis = " ";
        break;
    case 3:
        name = "DEBUG";
        hinweis = "*** Debugversion ***";
        break;
    default: writeLog(4, "Ungueltiger Druckmodus");
    }
    exp->setStringVariable("export.druckmodus", name);
    exp->setStringVariable("export.druckmodus.hinweis", hinweis);
}

// Joins the names of one or two tax payers, surname first. The fixation map holds the field ids,
// and the values are then read from the service. With "Muster", "Eva" and a second first name
// "Jan" the result is "Muster Eva und Jan"; with the second surname as well it is "Muster Eva und
// Muster Jan".
void BaseFixation2::exportSteuernamen(const std::shared_ptr<DataSetServiceTavikDataImpl>& service, SimplyTypedMap* fix,
                                      SimplyTypedMap* exp)
{
    const std::string n1 = leseText(fix, "feldid.stpfl1.nachname"), v1 = leseText(fix, "feldid.stpfl1.vorname");
    const std::string n2 = leseText(fix, "feldid.stpfl2.nachname"), v2 = leseText(fix, "feldid.stpfl2.vorname");
    // Without an id for the first person there is nothing to export, and ids for a second person
    // are then ignored too.
    if (n1.empty() && v1.empty()) return;
    bool da = false;
    std::string namen;
    std::string w = feldwert(service, n1, da);
    if (da) namen = w;
    w = feldwert(service, v1, da);
    if (da) namen += " " + w;
    // Trimming removes the leading blank that remains when the first name alone is present, and
    // makes a name of mere blanks count as empty in the next test.
    namen = tavik::util::trim(namen, kTrim);
    if (namen.empty()) {
        // With "ja" the form accepts a missing name and gets an empty variable. Otherwise the gap
        // is logged and the variable stays unset. Both ways end before the second person is read.
        if (leseText(fix, "stpfl.name.optional") == "ja") {
            exp->setStringVariable("export.steuernamen", "");
        } else {
            writeLog(4, "Name(n) fuer Steuerpflichtige(r) nicht exportierbar! Entweder >" + n1 + "< oder >" + v1 +
                            "< muss im Nutzdatensatz vorhanden sein.");
        }
        return;
    }
    // Remembers whether the surname has already brought the "und", so that the first name adds it
    // only when the second surname is absent.
    bool undGesetzt = false;
    w = feldwert(service, n2, da);
    if (da) {
        namen += " und " + w;
        undGesetzt = true;
    }
    w = feldwert(service, v2, da);
    if (da) namen += std::string(undGesetzt ? "" : " und") + " " + w;
    exp->setStringVariable("export.steuernamen", tavik::util::trim(namen, kTrim));
}

// Chooses the text of block 1031 for an authenticated declaration and of block 1030 otherwise,
// each in a long or a short form. The key arguments name entries of the fixation map, not the
// texts themselves. The signature line is written in the 1030 case alone.
void BaseFixation2::exportDokumenttyp(bool authentifiziert, bool langeTexte, const std::string& key1031Lang,
                                      const std::string& key1031Kurz, const std::string& key1030Lang,
                                      const std::string& key1030Kurz, const std::string& keyUnterschriftlinie,
                                      SimplyTypedMap* fix, SimplyTypedMap* exp)
{
    // Read from the export map, so the document type must have been exported before this call.
    // Without it the text is exported in one piece.
    const std::string typ = leseText(exp, "export.dokument.typ");
    if (authentifiziert) {
        const std::string text = leseText(fix, langeTexte ? key1031Lang : key1031Kurz);
        if (typ == "FZD" || typ == "FZDoMStB" || typ == "KEeU") {
            // Splits the text into sentences at a point followed by a blank. "Eins. Zwei. Drei"
            // has its first match at 4: characters 0 to 4, "Eins.", become variable .1 and the
            // search resumes at 6. "Zwei." becomes .2 and the rest, "Drei", becomes .3. An empty
            // text still gives .1, with an empty value.
            std::size_t pos = 0;
            int n = 0;
            while (true) {
                const auto punkt = text.find(". ", pos);
                ++n;
                if (punkt == std::string::npos) {
                    exp->setStringVariable("export.block103031.beschreibung." + std::to_string(n), text.substr(pos));
                    break;
                }
                // The length includes the point but not the blank, and the next start skips both
                // characters. As the match is two characters long, that start is at most the
                // text's length, which substr accepts.
                exp->setStringVariable("export.block103031.beschreibung." + std::to_string(n),
                                       text.substr(pos, punkt + 1 - pos));
                pos = punkt + 2;
            }
            // The unnumbered variable is still set, with "-", to go with the numbered sentences
            // that carry the text.
            exp->setStringVariable("export.block103031.beschreibung", "-");
        } else {
            exp->setStringVariable("export.block103031.beschreibung", text);
        }
        return;
    }
    const std::string linie = leseText(fix, keyUnterschriftlinie);
    exp->setStringVariable("export.block103031.beschreibung", leseText(fix, langeTexte ? key1030Lang : key1030Kurz));
    exp->setStringVariable("export.block1030.unterschriftlinie", linie);
}

// Exports the tax office's name, or its number when the name cannot be found. If the data block is
// of another type, not even the number is known and the variable stays unset.
void BaseFixation2::exportFinanzamtname(iface::IPrintDaten* printDaten, SimplyTypedMap* exp)
{
    if (printDaten == nullptr) {
        writeLog(4, "Steuerfall ist nicht gesetzt!");
        return;
    }
    const auto* block = dynamic_cast<const tavik::zop2::ZOPDaten*>(printDaten->getNutzdatenblock());
    if (block == nullptr) {
        writeLog(4, "Steuerfalldaten liegen nicht im erwarteten Format vor");
        return;
    }
    const std::string nummer = block->getEmpfaenger();
    iface::HostServices* hs = printDaten->getHostServices();
    // The lookup is made only for recipients marked "F" and needs the host services. If either
    // condition fails, or the host returns anything but 0, control falls through to the number
    // below.
    if (block->getEmpfaengerId() == "F" && hs != nullptr) {
        std::string name1, name2, strasse, plz, ort;
        if (hs->getFinanzamtDaten(nummer, name1, name2, strasse, plz, ort, false) == 0) {
            // The second part of the name is optional; testing it avoids a trailing blank. The
            // address parts are required by the call but not used.
            exp->setStringVariable("export.meta.finanzamtname", name2.empty() ? name1 : name1 + " " + name2);
            return;
        }
    }
    writeLog(4, "Kann Namen fuer Finanzamt mit Nr=" + nummer + " nicht ermitteln - vermerke Nummer");
    exp->setStringVariable("export.meta.finanzamtname", nummer);
}

void BaseFixation2::exportUnterfallart(const std::string& unterfallart, SimplyTypedMap* exp)
{
    exp->setStringVariable("export.meta.unterfallart", unterfallart);
}

// Builds the file name from prefix, transmission name part and suffix. With "P_", "77" and "_S" a
// preview gives "P_77_S_Preview" before cleaning. Without an environment it is just prefix and
// suffix.
void BaseFixation2::exportAusgabeDateiname(iface::ProcessingEnvironment* env, const std::string& prefix,
                                           const std::string& suffix, SimplyTypedMap* exp)
{
    iface::TransmissionInfo* t = env != nullptr ? env->getTransmissionInfo() : nullptr;
    std::string name = prefix + (t != nullptr ? t->getNamePart() : std::string()) + suffix;
    if (env != nullptr && env->isVorschau()) name += "_Preview";
    // The parts come from the declaration and the host: the name is cleaned
    // before its extension is added.
    exp->setStringVariable("tavikprint.output.filename", tavik::zop2::PrintUtils::sichererPdfDateiname(name));
}

// Converts the tax number to its printed form and returns true exactly when the variable was
// written. On failure the variable keeps its previous state, so the caller has to look at the
// result before relying on it.
bool BaseFixation2::exportSteuernummer(iface::HostServices* hs, const std::string& steuernummer, SimplyTypedMap* fix,
                                       SimplyTypedMap* exp, const std::string& variablenName)
{
    std::string druck;
    if (hs == nullptr || hs->convertToDrucksteuernummer(steuernummer, druck) != 0) {
        writeLog(4, "Kann Steuernummer nicht in das laenderspezifische Format konvertieren");
        return false;
    }
    exp->setStringVariable(variablenName, leseText(fix, "prefix.steuernummer") + druck);
    return true;
}

// Exports a sender from records of field ids, read by position. namensArt selects the name fields,
// and the first address record with its deciding field present supplies the address. The heading
// is written before the name is known, so a sender without a name still leaves its heading in the
// export map.
void BaseFixation2::exportAbsender(FormatState* state, SimplyTypedMap* fix, SimplyTypedMap* exp, int nummer,
                                   const std::string& ueberschrift, int namensArt, const std::string& prefix,
                                   const Absenderfelder& name, const Absenderfelder& adresse1,
                                   const Absenderfelder& adresse2, const Absenderfelder& adresse3)
{
    const auto service = getDataSetService(state);
    if (!service) {
        writeLog(4, "Absender kann nicht exportiert werden, da kein Zugriff auf Datenfeldservice!");
        return;
    }
    const std::string basis = "export.absender." + std::to_string(nummer);
    const std::string telPrefix = leseText(fix, "absender.prefix.telefonnr");
    const std::string mailPrefix = leseText(fix, "absender.prefix.email");
    exp->setStringVariable(basis + ".ueberschrift", ueberschrift);
    // Position p (from 1) of a record, when the field is present.
    auto teil = [&](const Absenderfelder& r, std::size_t p, bool& da) {
        // Cleared here because a position beyond the end of the record skips feldwert, and da
        // would otherwise keep the result of the previous lookup.
        da = false;
        return p <= r.size() ? feldwert(service, prefix + r[p - 1], da) : std::string();
    };
    // Joins the present fields in the given order with single blanks between them. If positions 1
    // and 3 hold "Weg" and "b" and position 2 is absent, the result is "Weg b".
    auto verbinde = [&](const Absenderfelder& r, std::initializer_list<std::size_t> positionen) {
        std::string out;
        for (std::size_t p : positionen) {
            bool da = false;
            const std::string w = teil(r, p, da);
            if (da) out += (out.empty() ? "" : " ") + w;
        }
        return out;
    };
    bool da = false;
    std::string n;
    // Type 0 joins positions 1, 4 and 5, types 1 and 3 take position 5, and type 2 takes position
    // 2. Another type leaves the name empty, which ends the export below.
    if (namensArt == 0) {
        std::string w = teil(name, 1, da);
        if (da) n = w + " ";
        w = teil(name, 4, da);
        if (da) n += w;
        w = teil(name, 5, da);
        if (da) n += " " + w;
    } else if (namensArt == 1 || namensArt == 3) {
        n = teil(name, 5, da);
    } else if (namensArt == 2) {
        n = teil(name, 2, da);
    }
    if (n.empty()) return;
    exp->setStringVariable(basis + ".name", tavik::util::trim(n, kTrim));
    std::string strasse, ort;
    // Called for its effect on da alone. Position 5 decides whether the first address is used,
    // even if its street fields are empty.
    teil(adresse1, 5, da);
    if (da) {
        strasse = verbinde(adresse1, {1, 2, 3});
        // The comma operator runs the lookup first and then tests da, so the presence of the field
        // counts and not its text. This record puts position 7 in front of the place.
        ort = verbinde(adresse1, {5, 6});
    } else if (teil(adresse2, 5, da), da) {
        strasse = verbinde(adresse2, {1, 2, 3});
        ort = verbinde(adresse2, {7, 5, 6});
    } else {
        // The last choice is a post office box, recognised by position 8. It takes the place of
        // the street: "12" becomes "Postfach 12".
        const std::string postfach = teil(adresse3, 8, da);
        if (da) {
            strasse = "Postfach " + postfach;
            ort = verbinde(adresse3, {5, 6});
        }
    }
    // The street variable is written only when there is something to show, while the place
    // variable is always written from here on, possibly empty.
    if (!strasse.empty()) exp->setStringVariable(basis + ".strasseMitHausNr", tavik::util::trim(strasse, kTrim));
    exp->setStringVariable(basis + ".plzort", tavik::util::trim(ort, kTrim));
    // Positions 8 and 9 hold the phone and mail ids. The size is tested before the index is used,
    // so shorter records are allowed and just omit these variables.
    if (name.size() >= 8) exportDataField(state, prefix + name[7], exp, basis + ".telefonnr", true, telPrefix);
    // An empty mail entry is skipped, since the id would otherwise consist of the prefix alone.
    if (name.size() >= 9 && !name[8].empty())
        exportDataField(state, prefix + name[8], exp, basis + ".email", true, mailPrefix);
}

// Exports a sender from single field ids, used as given and without a prefix. Unlike
// exportAbsender it reads the name first and returns before writing anything, the heading
// included, when the name is empty.
void BaseFixation2::exportAbsender2(FormatState* state, SimplyTypedMap* fix, SimplyTypedMap* exp, int nummer,
                                    const std::string& ueberschrift, const std::string& nameId,
                                    const std::string& strasseId, const std::string& hausnummerId,
                                    const std::string& plzId, const std::string& ortId, const std::string& telefonId,
                                    const std::string& emailId)
{
    const auto service = getDataSetService(state);
    if (!service) {
        writeLog(4, "Absender kann nicht exportiert werden, da kein Zugriff auf Datenfeldservice!");
        return;
    }
    const std::string basis = "export.absender." + std::to_string(nummer);
    bool da = false;
    const std::string name = feldwert(service, nameId, da);
    if (name.empty()) return;
    exp->setStringVariable(basis + ".name", tavik::util::trim(name, kTrim));
    exp->setStringVariable(basis + ".ueberschrift", ueberschrift);
    std::string strasse = feldwert(service, strasseId, da);
    const std::string haus = feldwert(service, hausnummerId, da);
    // The house number is normalised and added only if its field is present, so a street without
    // one gets no trailing blank.
    if (da) strasse += " " + tavik::util::normalizeNumber(haus);
    std::string ort = feldwert(service, plzId, da);
    const std::string o = feldwert(service, ortId, da);
    // The blank depends on the postcode: "10000" and "Stadt" give "10000 Stadt", while a place
    // without a postcode gives "Stadt".
    if (da) ort += (ort.empty() ? "" : " ") + o;
    // Tested after trimming, so a street of mere blanks leaves the variable unset.
    if (!tavik::util::trim(strasse, kTrim).empty())
        exp->setStringVariable(basis + ".strasseMitHausNr", tavik::util::trim(strasse, kTrim));
    exp->setStringVariable(basis + ".plzort", tavik::util::trim(ort, kTrim));
    exportDataField(state, telefonId, exp, basis + ".telefonnr", true, leseText(fix, "absender.prefix.telefonnr"));
    if (!emailId.empty())
        exportDataField(state, emailId, exp, basis + ".email", true, leseText(fix, "absender.prefix.email"));
}

// The simplest sender export, for data that already holds postcode and place in one field.
// Heading, name, street and place are written even when their fields are absent, then with empty
// text; phone and mail are written only with a value. Texts are not trimmed here.
void BaseFixation2::exportAbsender3(FormatState* state, SimplyTypedMap* fix, SimplyTypedMap* exp, int nummer,
                                    const std::string& ueberschrift, const std::string& nameId,
                                    const std::string& strasseId, const std::string& plzOrtId,
                                    const std::string& telefonId, const std::string& emailId)
{
    const auto service = getDataSetService(state);
    if (!service) return;
    const std::string basis = "export.absender." + std::to_string(nummer);
    bool da = false;
    exp->setStringVariable(basis + ".ueberschrift", ueberschrift);
    exp->setStringVariable(basis + ".name", feldwert(service, nameId, da));
    exp->setStringVariable(basis + ".strasseMitHausNr", feldwert(service, strasseId, da));
    exp->setStringVariable(basis + ".plzort", feldwert(service, plzOrtId, da));
    const std::string tel = feldwert(service, telefonId, da);
    if (!tel.empty()) exp->setStringVariable(basis + ".telefonnr", leseText(fix, "absender.prefix.telefonnr") + tel);
    const std::string mail = feldwert(service, emailId, da);
    if (!mail.empty()) exp->setStringVariable(basis + ".email", leseText(fix, "absender.prefix.email") + mail);
}

// Writes a period as text plus year. An empty code and 19 both mean the calendar year, 1 to 12 a
// month, and 41 to 44 a quarter: 43 with the year 2020 gives 43 - 40 = 3, so "3.
// Kalendervierteljahr 2020". Another code is logged, and the variable is still written with the
// year.
void BaseFixation2::exportZeitraum(SimplyTypedMap* ziel, const std::string& variablenName, const std::string& jahr,
                                   const std::string& zeitraumCode)
{
    std::string text;
    if (zeitraumCode.empty()) {
        text = "Kalenderjahr";
    } else {
        const int code = tavik::util::toInt(zeitraumCode);
        if (code >= 1 && code <= 12)
            text = Monatsnamen->at(code);
        else if (code == 19)
            text = "Kalenderjahr";
        else if (code >= 41 && code <= 44)
            text = std::to_string(code - 40) + ". Kalendervierteljahr";
        else
            writeLog(4,
                     "Quartal/Monat im Veranlagungszeitraum nicht aufloesbar: " + zeitraumCode + " - wird ignoriert");
    }
    ziel->setStringVariable(variablenName, text + " " + jahr);
}

} // namespace tavik::print2::businesslogic
