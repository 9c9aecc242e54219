#include "host/cli/Befehle.h"

#include "host/cli/Ausgabe.h"
#include "host/cli/ErsterBlick.h"
#include "host/cli/Fehlschlag.h"
#include "host/cli/Json.h"
#include "host/cli/Lieferfehler.h"
#include "host/cli/NdsAusgabe.h"
#include "host/cli/Plugin.h"
#include "host/iface/Einstellungsnamen.h"
#include "host/iface/PluginEntry.h"
#include "host/lib/Dateien.h"
#include "host/lib/Request.h"
#include "host/lib/StandInContext.h"
#include "host/lib/StandInHost.h"
#include "host/lib/StandInHostServices.h"
#include "host/print/PdfDokument.h"
#include "host/print/PdfPrintEngine.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace tavik::host::cli {

namespace iface = tavik::plugin2::iface;

namespace {

constexpr uint32_t kHinweise = 610001003u;
constexpr uint32_t kFehler = 610001002u;
// The selection-list service: no list of that field, or none to write.
constexpr uint32_t kKeineAuswahlliste = 610001008u;
// Schemas larger than this are refused rather than unpacked.
constexpr uint64_t kMaxSchemagroesse = 256u << 20;

// Declarations larger than this are refused before a byte is read (setting
// "host.eingabe.maxbytes"); the default leaves room for any real declaration.
constexpr uint64_t kStandardMaxEingabegroesse = 1ull << 30;

uint64_t maxEingabegroesse()
{
    const auto text = StandInHost::instanz().einstellungen().suche(kHostEinstellungMaxEingabe);
    if (!text) {
        return kStandardMaxEingabegroesse;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text->c_str(), &end, 10);
    if (text->empty() || *end != '\0' || errno != 0 || (*text)[0] == '-') {
        throw CliFehler{std::string("invalid setting ") + kHostEinstellungMaxEingabe + ": " + *text};
    }
    return value;
}

// Reads a declaration, under the same rule as every file the host reads
// (leseRegulaereDatei) with the limit of the setting.
std::string readDatei(const std::string& path)
{
    const uint64_t limit = maxEingabegroesse();
    try {
        return leseRegulaereDatei(path, limit, std::string("; setting ") + kHostEinstellungMaxEingabe);
    } catch (const DateiFehler& e) {
        throw CliFehler{e.what()};
    }
}

// Where the first look stopped or what it refused stands, when it knows.
std::optional<Leserstelle> stelleDesBlicks(const ErsterBlick& blick)
{
    return blick.zeile != 0 ? std::optional<Leserstelle>(Leserstelle{blick.zeile, blick.spalte}) : std::nullopt;
}

// The declaration of the command's file, refused when its own structure
// shows the other dialect than the one asked for: read in the wrong
// dialect it would give findings of missing data, or an empty print. The
// look that finds the dialect also gives the TransferHeader.
std::string readErklaerungsdatei(const Optionen& o, ErsterBlick& blick)
{
    const std::string& path = o.argumente.at(0);
    std::string xml = readDatei(path);
    ErsterBlick gesehen = ersterBlick(xml);
    if (gesehen.dialekt == Dialekt::NDS && !o.nds) {
        throw CliFehler{path + " is an NDS declaration: read it with --nds"};
    }
    if (gesehen.dialekt == Dialekt::EDS && o.nds) {
        throw CliFehler{path + " is an EDS declaration: read it without --nds"};
    }
    blick = std::move(gesehen);
    return xml;
}

// A command that takes the TransferHeader (check, print) refuses one that
// the look cannot decide on, with the place of what it refused.
void pruefeTransferHeader(const Optionen& o, const ErsterBlick& blick)
{
    if (blick.ausgang == Ausgang::Abgewiesen) {
        const auto stelle = stelleDesBlicks(blick);
        throw CliFehler{o.argumente.at(0) + ": " + blick.grund + stellenangabe(stelle), std::nullopt, {}, stelle};
    }
}

std::string pluginPfad(const Optionen& o) { return o.pluginPfad.empty() ? Plugin::standardPfad() : o.pluginPfad; }

// A service of the plug-in for a new context, owned by the caller.
template <class Service, class Getter>
std::unique_ptr<Service> erzeugeDienst(const Plugin& plugin, const Registry& registry, int typ)
{
    const auto getter = reinterpret_cast<Getter>(plugin.dienstAbfrage(registry, typ));
    Service* service = getter(new StandInContext("tavik-host"));
    if (service == nullptr) {
        throw CliFehler{"the plug-in answered no service of type " + std::to_string(typ)};
    }
    return std::unique_ptr<Service>(service);
}

std::unique_ptr<iface::IKavronDataProcessingService> dataProcessingService(const Plugin& plugin)
{
    Registry registry;
    plugin.initialize(registry);
    return erzeugeDienst<iface::IKavronDataProcessingService, iface::GetDataProcessingServiceFunc>(
        plugin, registry, iface::kServiceTypeDataProcessing);
}

// Reads the declaration of the command's file into the request. The log's
// last error names the reason of any failure from here on. The look
// stops only at a fault that the plug-in's reader refuses as well; where the
// plug-in reads past it all the same, what the look found (the dialect,
// the test marker) may be wrong, and the run is refused rather than guessed.
uint32_t readErklaerung(iface::IKavronDataProcessingService& service, Request& request, const Optionen& o,
                        const ErsterBlick& blick)
{
    StandInHost::instanz().protokolldienst().vergissFehler();
    const uint32_t code = o.nds ? service.readNds(&request) : service.readEds(&request);
    if (code == 0 && blick.ausgang == Ausgang::Lesefehler) {
        throw CliFehler{o.argumente.at(0) + ": the first look stopped at " + blick.grund +
                        stellenangabe(stelleDesBlicks(blick)) +
                        ", which the plug-in read past: refused rather than guessed"};
    }
    return code;
}

// Why the plug-in failed, as its log said first.
std::string ersterFehler() { return StandInHost::instanz().protokolldienst().ersterFehler(); }

// The place in the declaration that a failed read names; none after a read
// that did not fail, whatever another failure's text holds.
std::optional<Leserstelle> stelleDesLesens(uint32_t gelesen)
{
    return gelesen != 0 ? leserstelle(ersterFehler()) : std::nullopt;
}

// The plug-in names a field list entry that names no field after the
// setting it reads; where the list came from --field, the caller is told
// of the option, with the entry, in the reason and in the log line alike.
std::string feldGrund(const std::string& text)
{
    const std::string prefix =
        std::string("Die Einstellung ") + iface::kEinstellungTeilpruefung + " nennt kein Feld: '";
    if (text.rfind(prefix, 0) == 0 && text.size() > prefix.size() && text.back() == '\'') {
        return "--field " + text.substr(prefix.size(), text.size() - prefix.size() - 1) +
               " names no field of the catalogue";
    }
    return text;
}

// Why a check failed.
std::string pruefFehlgrund(const Optionen& o)
{
    std::string reason = ersterFehler();
    return o.felder.empty() ? reason : feldGrund(reason);
}

// Throws the failure of a log file that has lost a line, before a result
// would say the command succeeded.
void pruefeProtokolldatei(const Optionen& o)
{
    if (std::string fehler = protokollfehler(o); !fehler.empty()) {
        throw CliFehler{std::move(fehler)};
    }
}

// The failure of a check or print, or that of the log file when that has
// lost a line and the result would not fail otherwise.
Fehlschlag fehlschlagMitProtokoll(const Optionen& o, Fehlschlag failure)
{
    if (failure.beendigungsstatus != 2) {
        if (std::string fehler = protokollfehler(o); !fehler.empty()) {
            failure.beendigungsstatus = 2;
            failure.grund = std::move(fehler);
            failure.stelle.reset();
        }
    }
    return failure;
}

// The test marker of the transmission, one rule for every command: the
// declaration's own unless --test-case (700000000) or --no-test-case (none)
// says otherwise.
std::string testmerker(const Optionen& o, const TransferHeaderWerte& kopf)
{
    return o.testfall ? "700000000" : o.keinTestfall ? "" : kopf.testmerker;
}

// A test marker that is neither empty nor zero makes a test case, as the
// print reads it.
bool isTestfall(const std::string& merker) { return !merker.empty() && merker != "0" && merker != "000000000"; }

void richteUmgebungEin(const Optionen& o, Request& request, const TransferHeaderWerte& kopf)
{
    StandInEnvironment& env = request.environment();
    env.hinweisPruefung = o.hinweise || o.alle;
    env.uebermittlung = o.uebermittlung || o.alle;
    env.teilpruefungErsteSeite = o.ersteSeite;
    env.testfall = isTestfall(testmerker(o, kopf));
    env.lieferung.authentifiziert = o.authentifiziert;
    Settings& settings = StandInHost::instanz().einstellungen();
    // The partial check of chosen field occurrences reaches the validator
    // step as a setting of this request alone.
    if (!o.felder.empty()) {
        std::string felder;
        for (const auto& f : o.felder) felder += (felder.empty() ? "" : ",") + f;
        request.setSetting(iface::kEinstellungTeilpruefung, felder);
        StandInHost::instanz().protokolldienst().setUmschreibung(feldGrund);
    }
    if (const auto kennung = settings.suche(iface::kEinstellungKennung)) {
        env.lieferung.kennung = *kennung;
    }
    if (const auto vorgang = settings.suche(iface::kEinstellungVorgang)) {
        env.lieferung.vorgang = *vorgang;
    }
}

std::unique_ptr<StandInHostServices> hostServices()
{
    if (const auto path = StandInHost::instanz().einstellungen().suche(iface::kEinstellungSteuerdaten)) {
        try {
            return std::make_unique<StandInHostServices>(Steuerdaten::ausDatei(*path));
        } catch (const std::exception& e) {
            throw CliFehler{e.what()};
        }
    }
    return std::make_unique<StandInHostServices>();
}

// Whether the document holds a data block, as the plug-in's answer shows
// it: its reader hands over the block's range, and an empty one at the
// start of the document where it found no block. A block that opens the
// document without a DatenTeil around it (a written-back block) gets the
// same range, whatever its check gives; the look at the document knows it
// as the root element. Null when the document was not read.
std::optional<bool> hasNutzdatenblock(const Request& request, uint32_t leseCode, const ErsterBlick& blick)
{
    if (leseCode != 0) return std::nullopt;
    const auto block = request.getNutzdatenblock();
    if (!block || !block->empty() || block->data() != request.getXml().data()) return true;
    return blick.isNutzdatenblock;
}

} // namespace

std::string protokollfehler(const Optionen& o)
{
    if (o.protokolldatei.empty() || !StandInHost::instanz().protokolldienst().dateiFehlgeschlagen()) {
        return {};
    }
    return schreibmeldung("the log file " + o.protokolldatei);
}

int beendigungsstatusFuer(uint32_t code)
{
    if (code == 0 || code == kHinweise) {
        return 0;
    }
    return code == kFehler ? 1 : 2;
}

int runCheck(const Optionen& o, std::ostream& out)
{
    ErsterBlick blick;
    Request request(readErklaerungsdatei(o, blick));
    pruefeTransferHeader(o, blick);
    richteUmgebungEin(o, request, blick.transferHeader);
    const auto services = hostServices();
    ErgebnisMitGruenden result;

    Plugin plugin(pluginPfad(o));
    auto service = dataProcessingService(plugin);
    const RequestScope scope(request);
    uint32_t code = readErklaerung(*service, request, o, blick);
    const auto stelle = stelleDesLesens(code);
    const uint32_t leseCode = code;
    if (request.hasUngueltigenBereich()) {
        std::cerr << "tavik-host: the plug-in handed over a data-block range outside the declaration\n";
    }
    if (code == 0) {
        code = service->process(&request, services.get(), &result);
    }
    const Fehlschlag failure =
        fehlschlagMitProtokoll(o, Fehlschlag{beendigungsstatusFuer(code), code, pruefFehlgrund(o), stelle});
    berichte(out, o.json, failure, [&](std::ostream& stream) {
        printCheckErgebnis(stream, code, hasNutzdatenblock(request, leseCode, blick), result,
                           request.environment().beschreibung, o.json);
    });
    return failure.beendigungsstatus;
}

int runWriteNds(const Optionen& o, std::ostream& out)
{
    ErsterBlick blick;
    Request request(readErklaerungsdatei(o, blick));
    const std::string ziel = o.ausgabe.empty() ? std::string() : ndsZiel(o);
    Plugin plugin(pluginPfad(o));
    auto service = dataProcessingService(plugin);
    uint32_t code = readErklaerung(*service, request, o, blick);
    const uint32_t leseCode = code;
    const auto stelle = stelleDesLesens(code);
    // The block goes out while the plug-in hands it over.
    // `out` is standard output, which a person may be reading.
    NdsAusgabe ausgabe(ziel, out, o.json, ziel.empty() && !o.json && ::isatty(STDOUT_FILENO) == 1);
    if (code == 0) {
        // A log file that has lost a line fails the run before any of the
        // block goes out.
        pruefeProtokolldatei(o);
        request.setResultXmlZiel([&ausgabe](const std::string& nds) { ausgabe.text(nds); });
        code = service->writeNds(&request);
    }
    if (code != 0 || !ausgabe.begonnen()) {
        // The plug-in's log line says why, on a line of its own; the JSON
        // object carries it as the reason. Where the log goes to a file,
        // that line stands there and not beside this one.
        const std::string grund = ersterFehler();
        std::string meldung =
            (leseCode != 0 ? "reading the declaration failed with code " : "writing NDS failed with code ") +
            std::to_string(code);
        if (!o.protokolldatei.empty() && !grund.empty()) {
            meldung += " (why stands in the log file " + o.protokolldatei + ")";
        }
        throw CliFehler{meldung, code, grund, stelle};
    }
    // Before OUT replaces its file.
    if (!ziel.empty()) {
        pruefeProtokolldatei(o);
    }
    try {
        ausgabe.abschliessen();
    } catch (const DateiFehler& e) {
        throw CliFehler{e.what()};
    }
    // On standard output the block stands already; a line lost while it was
    // written still makes the run fail.
    if (ziel.empty()) {
        pruefeProtokolldatei(o);
    }
    return 0;
}

namespace {

// What the stand-in tells a print: the delivery as its TransferHeader and
// the options describe it, and the host settings "host.print.*" for the
// rest.
void richteDruckEin(const Optionen& o, StandInEnvironment& env, PdfPrintEngine& engine, const TransferHeaderWerte& kopf)
{
    Settings& settings = StandInHost::instanz().einstellungen();
    auto setting = [&settings](const char* name, const std::string& fallback) {
        const auto value = settings.suche(name);
        return value ? *value : fallback;
    };
    env.druckGewuenscht = true;
    env.pdfDateiname = o.ausgabe;
    env.vorschau = o.vorschau;
    env.lieferung.authentifiziert = o.authentifiziert;
    env.fusstext = setting(iface::kEinstellungFusstext, "");
    auto& t = env.uebermittlungsInfo;
    t.authentifiziert = o.authentifiziert;
    t.versandart = o.authentifiziert ? "send-Auth" : "send-NoSig";
    t.testmerker = testmerker(o, kopf);
    env.testfall = isTestfall(t.testmerker);
    t.hersteller = setting(iface::kEinstellungKennung, kopf.hersteller);
    t.namensteil = setting(iface::kEinstellungNamensteil, "_");
    t.uebermittlungszeitpunkt = setting(iface::kEinstellungUebermittlungszeitpunkt, "");
    t.hashcode = setting(iface::kEinstellungHashcode, "");
    engine.setDruckmodus(o.fehlersuche ? 3 : o.vorschau ? 1 : 2);
    engine.setBetriebsmodus(setting(iface::kEinstellungBetriebsmodus, "2"));
}

} // namespace

namespace {

constexpr uint32_t kPdfNichtSchreibbar = 610501004u;

// Why a print failed, for its user: what kept the engine from writing the
// PDF, as the engine kept it; for a PDF file that the chain's write check
// refuses the file and what stands in its way; else what the print (or,
// where it never began, the check before it) logged first.
std::string druckFehlgrund(uint32_t code, const PdfPrintEngine& engine)
{
    if (const auto& fehler = engine.getSchreibfehler()) {
        return fehler->grund;
    }
    const std::string reason = ersterFehler();
    if (code != kPdfNichtSchreibbar) {
        return reason;
    }
    // The write check names the file after one of these.
    for (const char* prefix : {"PDF-Datei fuer Ausdruck kann nicht angelegt werden: ",
                               "PDF-Datei fuer Ausdruck kann nicht beschrieben werden: "}) {
        if (reason.rfind(prefix, 0) == 0) {
            // The check refuses what the print's writer would, by the
            // writer's rule, which names the obstacle.
            const std::string path = reason.substr(std::strlen(prefix));
            return schreibmeldung(path, schreibhindernis(path));
        }
    }
    return reason;
}

} // namespace

int runPrint(const Optionen& o, std::ostream& out)
{
    // Before the declaration and the plug-in take their memory.
    if (!PdfDokument::bereiteSchriftenVor()) {
        throw CliFehler{"not enough memory to print: the font library cannot start its threads"};
    }
    ErsterBlick blick;
    Request request(readErklaerungsdatei(o, blick));
    pruefeTransferHeader(o, blick);
    pruefeDruckziel(o);
    PdfPrintEngine engine;
    richteDruckEin(o, request.environment(), engine, blick.transferHeader);
    const auto services = hostServices();

    Plugin plugin(pluginPfad(o));
    auto service = dataProcessingService(plugin);
    uint32_t code = readErklaerung(*service, request, o, blick);
    const auto stelle = stelleDesLesens(code);
    const uint32_t leseCode = code;
    uint32_t pruefung = code;
    ErgebnisMitGruenden result;
    if (code == 0) {
        // As the host does: the declaration is processed with the print
        // requested before it is printed, so the chain's write check of the
        // PDF files runs before any work and its enrichments (the print tax
        // number, the TeleNummer) stand on the paper. Findings do not stop
        // the print; any other failure of the chain does. Where the print
        // itself names the file (in a folder, or in the current one), its
        // name is known only to the print, which then checks it alone.
        StandInEnvironment& env = request.environment();
        env.druckGewuenscht = !o.ausgabe.empty() && o.ausgabe.back() != '/';
        pruefung = service->process(&request, services.get(), &result);
        env.druckGewuenscht = true;
        code = pruefung;
        if (pruefung == 0 || pruefung == kHinweise || pruefung == kFehler) {
            // A failed print is told by its own failure, not by an error
            // line of the check before it.
            StandInHost::instanz().protokolldienst().vergissFehler();
            code = service->print(&request, services.get(), &engine);
        }
    }
    const Fehlschlag failure =
        fehlschlagMitProtokoll(o, Fehlschlag{beendigungsstatusFuer(code), code, druckFehlgrund(code, engine), stelle});
    berichte(out, o.json, failure, [&](std::ostream& stream) {
        printDruckErgebnis(stream, code, pruefung, hasNutzdatenblock(request, leseCode, blick), result, engine, o.json);
    });
    return failure.beendigungsstatus;
}

namespace {

// What info reports, in the order it prints it.
struct Auskunft {
    std::string produktVersion;
    std::string dateiVersion;
    std::string pluginVersion;
    std::vector<int> typen;
    std::vector<Registry::Eintragung> dienste;
    std::vector<std::pair<std::string, std::string>> verarbeitung;
    std::string schemaVersion;
    std::optional<std::string> hauptschema;
    std::optional<std::string> zweitschema;
};

void printInfoText(std::ostream& out, const std::string& pfad, const Auskunft& a)
{
    out << "plug-in           " << pfad << "\n"
        << "product version   " << a.produktVersion << "\n"
        << "file version      " << a.dateiVersion << "\n"
        << "plug-in version   " << a.pluginVersion << "\n"
        << "types            ";
    for (int t : a.typen) {
        out << " " << t;
    }
    out << "\n";
    for (const auto& r : a.dienste) {
        out << "service type " << r.typ << "    " << r.exportName << " (" << r.pluginKey << ")\n";
        for (const auto& [key, value] : r.properties) {
            out << "    " << key << " = " << value << "\n";
        }
    }
    out << "processing information\n";
    for (const auto& [key, value] : a.verarbeitung) {
        out << "    " << key << " = " << value << "\n";
    }
    out << "schemas (version " << a.schemaVersion << ")\n";
    if (a.hauptschema) out << "    main   " << *a.hauptschema << "\n";
    if (a.zweitschema) out << "    second " << *a.zweitschema << "\n";
}

void printInfoJson(std::ostream& out, const std::string& pfad, const Auskunft& a)
{
    const auto optional = [](const std::optional<std::string>& text) {
        return text ? jsonText(*text) : std::string("null");
    };
    out << "{\"plugin\":" << jsonText(pfad) << ",\"productVersion\":" << jsonText(a.produktVersion)
        << ",\"fileVersion\":" << jsonText(a.dateiVersion) << ",\"pluginVersion\":" << jsonText(a.pluginVersion)
        << ",\"types\":[";
    for (std::size_t i = 0; i < a.typen.size(); ++i) out << (i == 0 ? "" : ",") << a.typen[i];
    out << "],\"services\":[";
    for (std::size_t i = 0; i < a.dienste.size(); ++i) {
        const auto& r = a.dienste[i];
        out << (i == 0 ? "" : ",") << "{\"type\":" << r.typ << ",\"export\":" << jsonText(r.exportName)
            << ",\"key\":" << jsonText(r.pluginKey) << ",\"properties\":{";
        bool first = true;
        for (const auto& [key, value] : r.properties) {
            out << (first ? "" : ",") << jsonText(key) << ":" << jsonText(value);
            first = false;
        }
        out << "}}";
    }
    out << "],\"processingInformation\":{";
    for (std::size_t i = 0; i < a.verarbeitung.size(); ++i) {
        out << (i == 0 ? "" : ",") << jsonText(a.verarbeitung[i].first) << ":" << jsonText(a.verarbeitung[i].second);
    }
    out << "},\"schemaVersion\":" << jsonText(a.schemaVersion) << ",\"mainSchema\":" << optional(a.hauptschema)
        << ",\"secondSchema\":" << optional(a.zweitschema) << "}\n";
}

} // namespace

int runInfo(const Optionen& o, std::ostream& out)
{
    Plugin plugin(pluginPfad(o));
    Registry registry;
    plugin.initialize(registry);
    Auskunft a;
    plugin.einsprungAls<iface::GetTypesFunc>("tavik_plugin_get_types")(a.typen);
    a.produktVersion = registry.getProduktVersion();
    a.dateiVersion = registry.getDateiVersion();
    a.pluginVersion = registry.getPluginVersion();
    a.dienste = registry.getRegistrations();

    auto info = erzeugeDienst<iface::IProcessingInfoService, iface::GetProcessingInfoServiceFunc>(
        plugin, registry, iface::kServiceTypeProcessingInfo);
    for (const char* key : {"isBetaVersion", "verfahren", "datenArt", "allowNonAuthenticatedTransmission",
                            "allowAuthenticatedTransmission", "allowPrinting", "allowFirstPagePrinting",
                            "transformNutzdaten", "allowTransportSchluessel", "allowMultipleData", "validReceiver"}) {
        std::string value;
        if (info->getInfo(key, value)) {
            a.verarbeitung.emplace_back(key, value);
        }
    }

    auto resolver = erzeugeDienst<iface::ISchemaResolverService, iface::GetSchemaResolverServiceFunc>(
        plugin, registry, iface::kServiceTypeSchemaResolver);
    a.schemaVersion = resolver->getSchemaVersion();
    std::string name;
    if (resolver->getSchemaName(name)) a.hauptschema = name;
    name.clear();
    if (resolver->getSecondSchemaName(name)) a.zweitschema = name;

    pruefeProtokolldatei(o);
    if (o.json) {
        printInfoJson(out, plugin.pfad(), a);
    } else {
        printInfoText(out, plugin.pfad(), a);
    }
    return 0;
}

int runSchema(const Optionen& o, std::ostream& out)
{
    Plugin plugin(pluginPfad(o));
    Registry registry;
    plugin.initialize(registry);
    auto resolver = erzeugeDienst<iface::ISchemaResolverService, iface::GetSchemaResolverServiceFunc>(
        plugin, registry, iface::kServiceTypeSchemaResolver);
    std::string name;
    if (!o.argumente.empty()) {
        name = o.argumente[0];
    } else if (!resolver->getSchemaName(name)) {
        throw CliFehler{"the plug-in names no main schema"};
    }
    const unsigned char* data = nullptr;
    uint64_t plainSize = 0;
    uint64_t compressedSize = 0;
    if (!resolver->resolveSchema(name, data, plainSize, compressedSize)) {
        throw CliFehler{"the plug-in has no schema " + name};
    }
    if (data == nullptr || plainSize > kMaxSchemagroesse || compressedSize > kMaxSchemagroesse) {
        throw CliFehler{"the plug-in answered an unusable schema " + name};
    }
    std::string plain(static_cast<std::size_t>(plainSize), '\0');
    uLongf length = static_cast<uLongf>(plainSize);
    const int z =
        ::uncompress(reinterpret_cast<Bytef*>(plain.data()), &length, data, static_cast<uLong>(compressedSize));
    if (z != Z_OK || length != plainSize) {
        throw CliFehler{"the schema " + name + " cannot be unpacked (zlib " + std::to_string(z) + ")"};
    }
    pruefeProtokolldatei(o);
    if (o.json) {
        out << "{\"name\":" << jsonText(name) << ",\"schema\":" << jsonText(plain) << "}\n";
    } else {
        out << plain;
    }
    return 0;
}

int runAuswahlliste(const Optionen& o, std::ostream& out)
{
    Plugin plugin(pluginPfad(o));
    Registry registry;
    plugin.initialize(registry);
    auto service = erzeugeDienst<iface::ISelectListService, iface::GetSelectListServiceFunc>(
        plugin, registry, iface::kServiceTypeSelectList);
    std::string document;
    const std::string feld = o.argumente.empty() ? std::string() : o.argumente[0];
    const uint32_t code = service->getSelectList(feld, document);
    if (code != 0) {
        // A form may have no selection list at all: the listing of every
        // field then fails too, and the message says so rather than
        // suggesting another field.
        std::string alle;
        const bool keine =
            code == kKeineAuswahlliste && (feld.empty() || service->getSelectList("", alle) == kKeineAuswahlliste);
        const std::string grund =
            " (code " + std::to_string(code) + ")" + (keine ? ": the form has no selection lists" : "");
        throw CliFehler{feld.empty() ? "no selection list" + grund +
                                           (keine ? ""
                                                  : "; selectlist FIELD asks for those of one field, a field id "
                                                    "of the catalogue")
                                     : "no selection list for " + feld + grund,
                        code};
    }
    pruefeProtokolldatei(o);
    if (o.json) {
        out << "{\"code\":0,\"field\":" << jsonText(feld) << ",\"document\":" << jsonText(document) << "}\n";
    } else {
        out << document;
    }
    return 0;
}

} // namespace tavik::host::cli
