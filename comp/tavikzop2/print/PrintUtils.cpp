#include "comp/tavikzop2/print/PrintUtils.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/daten/ZOPNutzdatenListe.h"
#include "comp/tavikzop2/print/PrintDaten.h"
#include "host/iface/FactoryFunc.h"
#include "host/iface/PrintEngine.h"
#include "host/iface/ProcessingEnvironment.h"
#include "host/iface/ProcessingRequest.h"
#include "util/CharacterTable.h"
#include "util/Path.h"
#include "util/TavikException.h"
#include "util/Utf8.h"

#include <zlib.h>

#include <memory>
#include <string>

namespace tavik::zop2::PrintUtils {

namespace {

bool isTrenner(char c) { return c == '/' || c == '\\'; }

void ersetzeAlle(std::string& text, const std::string& what, const std::string& with)
{
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);
}

// A path as a log line names it: a path of more than kHoechstens bytes
// (a setting may be megabytes long) by its start, "…" and its length.
std::string pfadImLog(const std::string& pfad)
{
    constexpr std::size_t kHoechstens = 256;
    if (pfad.size() <= kHoechstens) return pfad;
    std::size_t ende = kHoechstens;
    while (ende > 0 && (static_cast<unsigned char>(pfad[ende]) & 0xC0) == 0x80) --ende;
    return pfad.substr(0, ende) + "… (" + std::to_string(pfad.size()) + " Bytes)";
}

} // namespace

bool isTicketAlsDateinameZulaessig(const std::string& ticket)
{
    for (char c : ticket)
        if (isTrenner(c) || c == ':' || c == '\0') return false;
    return ticket.find("..") == std::string::npos;
}

std::string sichererPdfDateiname(const std::string& stamm)
{
    std::string name;
    name.reserve(stamm.size() + 5);
    for (std::size_t i = 0; i < stamm.size();) {
        const auto c = static_cast<unsigned char>(stamm[i]);
        const std::size_t n = tavik::util::utf8SequenceLength(stamm, i);
        // A control character of either range (C1 is U+0080 to U+009F, two
        // bytes from C2 80), a format character (a mark or override of the
        // direction, which turns the name around where it is shown, a
        // zero-width one, a line separator), or a byte that starts no
        // character.
        const bool steuerzeichen = n == 0 || c < 0x20 || c == 0x7F ||
                                   (n == 2 && c == 0xC2 && static_cast<unsigned char>(stamm[i + 1]) < 0xA0) ||
                                   (n > 1 && tavik::util::isFormatCharacter(tavik::util::codePointAt(stamm, i, n)));
        // The separators of either platform, and the colon of a drive or a
        // stream on the host's.
        const bool trenner = isTrenner(static_cast<char>(c)) || c == ':';
        const bool amAnfang = name.empty() && (c == '.' || c == '-');
        const bool zweiterPunkt = c == '.' && !name.empty() && name.back() == '.';
        if (steuerzeichen || trenner || amAnfang || zweiterPunkt) {
            name += '_';
        } else {
            name.append(stamm, i, n);
        }
        i += n == 0 ? 1 : n;
    }
    // A dot at the end would stand beside the extension's; an empty stem
    // would leave the name beginning with it.
    if (!name.empty() && name.back() == '.') name.back() = '_';
    if (name.empty()) name = "_";
    return name + ".pdf";
}

std::string getPdfDateiname(tavik::plugin2::iface::HostContext*, const std::string& pdfPfad, const std::string& ticket,
                            bool alsDokumentname, bool mehrereBloecke)
{
    if (alsDokumentname) return ticket.empty() ? std::string("Uebertragungsprotokoll") : ticket;
    if (!mehrereBloecke) return pdfPfad;
    if (!isTicketAlsDateinameZulaessig(ticket)) return {};

    std::string pfad = pdfPfad;
    if (pfad.find("%t") != std::string::npos) {
        ersetzeAlle(pfad, "%t", ticket);
        return pfad;
    }
    // Parent directory, stem and extension of the file, as a path library
    // splits them; both separators count, the one found is kept.
    std::size_t trenner = std::string::npos;
    for (std::size_t i = pfad.size(); i-- > 0;)
        if (isTrenner(pfad[i])) {
            trenner = i;
            break;
        }
    const std::size_t dateiAnfang = trenner == std::string::npos ? 0 : trenner + 1;
    std::string verzeichnis = pfad.substr(0, dateiAnfang);
    std::string datei = pfad.substr(dateiAnfang);
    std::string endung;
    std::size_t punkt = datei.rfind('.');
    if (punkt != std::string::npos && punkt != 0 && datei != "..") {
        endung = datei.substr(punkt);
        datei.resize(punkt);
    }
    return verzeichnis + datei + "_" + ticket + endung;
}

bool isAscii(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

std::string utf8ToCodepage(const std::string& text) { return text; }

bool getPageDescription(tavik::plugin2::iface::HostContext* context, const unsigned char* daten, uint64_t gepackt,
                        uint64_t entpackt, std::string& vorlage)
{
    namespace iface = tavik::plugin2::iface;
    vorlage.clear();
    iface::SettingsService* settings = nullptr;
    const auto factory = iface::getFactory<iface::kServiceSettings>();
    if (factory == nullptr)
        writeLog(4, "Factory fuer Tavik-Einstellungen koennen nicht instanziiert werden");
    else
        settings = factory(context);
    return getPageDescription(context, settings, daten, gepackt, entpackt, vorlage);
}

bool getPageDescription(tavik::plugin2::iface::HostContext* context, tavik::plugin2::iface::SettingsService* settings,
                        const unsigned char* daten, uint64_t gepackt, uint64_t entpackt, std::string& vorlage)
{
    namespace iface = tavik::plugin2::iface;
    vorlage.clear();
    if (settings == nullptr) {
        writeLog(4, "Kann Objekt fuer Tavik-Einstellungen nicht instanziieren");
    } else {
        // Any answer but 0 says that the setting could not be read; the
        // text that is there decides what follows all the same.
        if (settings->getString(kPluginEinstellungDruckvorlage, vorlage) != 0)
            writeLog(4, "Die in den Einstellungen uebergebene Druckvorlage konnte nicht ausgelesen werden");
        if (vorlage.find("<?xml") == std::string::npos) {
            // A path, which the file system is asked about even where it is
            // empty (it names no file then, and the embedded template
            // follows). Only the content of a readable file may become the
            // template, never the path text itself.
            const std::string pfad = vorlage;
            bool gelesen = false;
            std::string grund;
            const auto fsFactory = iface::getFactory<iface::kServiceFileSystem>();
            std::unique_ptr<iface::IFileSystemObject> fs(fsFactory != nullptr ? fsFactory(context) : nullptr);
            if (!fs) {
                writeLog(4, "Interner Fehler: Die Klasse 'IFileSystemObject' konnte nicht instanziiert werden");
            } else {
                fs->setPath(pfad);
                // A path the file system cannot take (too long to be made
                // absolute, its attributes unreadable) names no readable
                // file.
                int art = tavik::util::Path::kMissing;
                try {
                    art = tavik::util::Path(fs->getPfad()).getFileType();
                } catch (const tavik::exception::TavikException&) {
                    grund = ": ihr Pfad kann nicht geprueft werden";
                }
                if (art == tavik::util::Path::kFile) {
                    writeLog(2, "Die in den Einstellungen uebergebene Druckvorlage enthaelt keine XML-Praeambel. "
                                "Interpretiere sie als Dateipfad.");
                    std::string inhalt;
                    gelesen = fs->leseDatei(inhalt);
                    if (gelesen)
                        vorlage = inhalt;
                    else
                        writeLog(4,
                                 "Die Druckvorlage \"" + pfadImLog(fs->getPfad()) + "\" konnte nicht gelesen werden");
                }
            }
            if (!gelesen && !pfad.empty()) {
                // The template the setting names is the one to print with:
                // a print with any other would not be the one asked for.
                writeLog(4,
                         "Die Druckvorlage \"" + pfadImLog(pfad) + "\" aus den Einstellungen ist nicht lesbar" + grund);
                vorlage.clear();
                return false;
            }
        }
    }
    if (!vorlage.empty()) {
        writeLog(2, "tavik::zop2::PrintUtils::getPageDescription  Externe Druckvorlage verwendet");
        return true;
    }
    bool ok = false;
    if (daten != nullptr && entpackt <= UINT32_MAX && gepackt <= UINT32_MAX) {
        vorlage.assign(static_cast<std::size_t>(entpackt), '\0');
        uLongf laenge = static_cast<uLongf>(entpackt);
        ok = ::uncompress(reinterpret_cast<Bytef*>(vorlage.data()), &laenge, daten, static_cast<uLong>(gepackt)) ==
                 Z_OK &&
             laenge == entpackt;
    }
    // A template that does not unpack would hand the engine zero bytes.
    if (!ok) writeLog(4, "Die eingebaute Druckvorlage kann nicht entpackt werden");
    return ok;
}

uint32_t printNutzdaten(tavik::plugin2::iface::HostContext* context, tavik::plugin2::iface::ProcessingRequest* request,
                        tavik::plugin2::iface::PrintEngine* engine, tavik::print2::ObjectFactory* factory,
                        tavik::plugin2::iface::HostServices* services, const ProcessingInformation& infos,
                        const std::string& vorlage, const kavronrules_48_0::IERValidator* validator,
                        bool nurErsterBlock, bool engineFlag)
{
    namespace iface = tavik::plugin2::iface;
    auto* liste = request != nullptr ? dynamic_cast<ZOPNutzdatenListe*>(request->getNutzdaten()) : nullptr;
    if (liste == nullptr || engine == nullptr) {
        writeLog(4, "Keine Nutzdaten vorhanden");
        return code::kAllgemeinerFehler;
    }
    std::size_t n = liste->size();
    if (nurErsterBlock && n >= 2) {
        writeLog(2, "Druck erfolgt nur fuer den ersten von ", n, " Nutzdatenbloecken");
        n = 1;
    }
    writeLog(2, "Beginne PDF-Erstellung von ", n, " Nutzdatenbloecken");
    iface::KeyValueList kv(infos.begin(), infos.end());
    for (std::size_t i = 0; i < n; ++i) {
        ZOPDaten* block = liste->at(i);
        iface::ProcessingEnvironment* env = request->getEnvironment();
        const std::string name = utf8ToCodepage(block->getNutzdatenTicket());
        const std::string pfad = env != nullptr ? env->getPdfDateipfad() : std::string();
        const bool ohneDatei = env != nullptr && env->isOhnePdfDatei() != 0;
        const std::string pdfName = getPdfDateiname(context, pfad, name, ohneDatei, n > 1);
        if (pdfName.empty() && !pfad.empty()) {
            writeLog(4, "Vollstaendiger PDF-Dateiname kann nicht bestimmt werden");
            writeLog(2, "Beende PDF-Erstellung: Fehler sind aufgetreten");
            return code::kKeineDaten;
        }
        auto printDaten = std::make_unique<PrintDaten>(block, static_cast<uint32_t>(i), static_cast<uint32_t>(n),
                                                       validator, env, pdfName, services);
        int ergebnis = 0;
        try {
            writeLog(1, "Beginn PDF-Erstellung des ", i, "-ten Nutzdatenblocks");
            ergebnis = engine->run(request, printDaten.get(), factory, kv, vorlage, n > 1, nullptr, engineFlag);
        } catch (const std::exception& e) {
            writeLog(4, std::string("Es wurde eine Ausnahme beim Druck erzeugt und gefangen: ") + e.what());
            printDaten.reset();
            writeLog(2, "Beende PDF-Erstellung: Fehler sind aufgetreten");
            return code::kAllgemeinerFehler;
        }
        if (ergebnis != 0) {
            writeLog(4, "Aufruf der PDF-Erstellung ist gescheitert, Fehlercode = ", ergebnis);
            printDaten.reset();
            writeLog(2, "Beende PDF-Erstellung: Fehler sind aufgetreten");
            return static_cast<uint32_t>(ergebnis);
        }
        writeLog(1, "Beende PDF-Erstellung des ", i, "-ten Nutzdatenblocks: Keine Fehler");
    }
    writeLog(2, "Beende PDF-Erstellung: Keine Fehler");
    return 0;
}

} // namespace tavik::zop2::PrintUtils
