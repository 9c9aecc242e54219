/*
 * Turns one template and its data block into a PDF, or only walks the flow when the environment
 * asks for no PDF. A run parses the template, lets Lauf set up variables, components and the
 * fixation, and only then picks the target path, because the fixation may export the file name.
 * The rows go through Umbruch into a PdfDokument on a temporary path, which takes the target's
 * place once it is closed without error. Failures end as a log entry and one common code, and
 * those that concern output also leave a reason for the caller.
 */
#include "host/print/PdfPrintEngine.h"

#include "host/iface/IPrintDaten.h"
#include "host/iface/ProcessingRequest.h"
#include "host/lib/Dateien.h"
#include "host/print/Lauf.h"
#include "host/print/PdfDokument.h"
#include "host/print/Umbruch.h"
#include "host/print/Vorlagenleser.h"

#include "util/TextFunctions.h"

#include <boost/property_tree/ptree.hpp>

#include <cstring>
#include <filesystem>
#include <optional>

namespace tavik::host {

namespace iface = tavik::plugin2::iface;
namespace p2 = tavik::print2;
using boost::property_tree::ptree;
using engine::AblageFehler;
using engine::Lauf;
using engine::LaufFehler;
using engine::Umbruch;
using engine::Zeilen;

// Separators are replaced before the dots, and the result is one plain name: "../a:b" becomes
// ".._a_b" and then "___a_b".
std::string PdfPrintEngine::sichererDateiname(const std::string& name)
{
    std::string out;
    for (char c : name) out += (c == '/' || c == '\\' || c == ':' || c == '\0') ? '_' : c;
    // The search can resume at pos because the replacement holds no dot, so the loop ends. A
    // single dot stays, which keeps the extension.
    for (auto pos = out.find(".."); pos != std::string::npos; pos = out.find("..", pos)) out.replace(pos, 2, "__");
    if (out.empty()) out = "Ausdruck.pdf";
    return out;
}

// Only an empty path or one ending in '/' takes the exported name: "out/" with "a/b.pdf" gives
// "out/a_b.pdf", while "out/x.pdf" is returned unchanged and the exported name is ignored.
std::string PdfPrintEngine::zielPfad(const std::string& pdfPfad, const std::string& exportName)
{
    if (!pdfPfad.empty() && pdfPfad.back() != '/') return pdfPfad;
    return pdfPfad + sichererDateiname(exportName);
}

// Returns 0 and appends one result on success; a failing run returns kDruckFehler and appends
// none. The three unnamed parameters have no effect here.
int PdfPrintEngine::run(iface::ProcessingRequest* request, iface::IPrintDaten* printDaten, p2::ObjectFactory* factory,
                        const iface::KeyValueList& infos, const std::string& vorlage, bool, void*, bool)
{
    // Cleared first, so that a failure in the template does not show the write error of an earlier
    // run.
    schreibfehler_.reset();
    ptree doc;
    if (std::string fehler; !engine::leseVorlage(vorlage, doc, fehler)) {
        p2::protokolliere(4, "Die Druckvorlage ist kein lesbares XML: " + tavik::util::displayText(fehler));
        return kDruckFehler;
    }
    const auto root = doc.get_child_optional("tavikprint");
    if (!root) {
        p2::protokolliere(4, "Die Druckvorlage hat kein Wurzelelement 'tavikprint'");
        return kDruckFehler;
    }
    iface::ProcessingEnvironment* env = request != nullptr ? request->getEnvironment() : nullptr;
    // Without a request or an environment the mode set on the engine applies.
    const int modus = env != nullptr && env->isVorschau() ? int(p2::PRINT_MODE_PREVIEW) : druckmodus_;

    Ergebnis ergebnis;
    // The file the run writes, once it is known; where it writes none, the
    // folder that holds what it sets aside.
    std::string pfad;
    // Where a walk runs without a PDF, what it sets aside goes into the
    // folder of temporary files.
    const auto ohnePdf = env != nullptr && env->isOhnePdfDatei() != 0;
    try {
        Lauf lauf(*root, factory, printDaten);
        lauf.globaleVariablen(modus, betriebsmodus_, infos);
        lauf.komponenten();
        ergebnis.variablen = lauf.fixierung();
        // Read after the fixation: a global whose name starts with "export." replaces an entry of
        // the same name that the fixation returned.
        p2::BaseIntrusivePtr<p2::FormatStateVariables> g;
        lauf.zustand().getVariables(g, p2::FormatState::GLOBAL);
        for (const auto& e : g->getEntryInfoIterator())
            if (e->getName().rfind("export.", 0) == 0) ergebnis.variablen[e->getName()] = e->getText();

        // The running data, walked into a flow that a reader takes row by
        // row.
        const auto laufe = [&lauf](Zeilen& fluss) {
            lauf.abschnitt("vorspann", fluss);
            lauf.laufdaten(fluss);
            lauf.abschnitt("abschluss", fluss);
        };

        // Asked with count first, since operator[] alone would add an empty entry to the variables
        // handed to the caller.
        const std::string exportName = ergebnis.variablen.count("tavikprint.output.filename") != 0
                                           ? ergebnis.variablen["tavikprint.output.filename"]
                                           : std::string();
        if (ohnePdf) {
            pfad = std::filesystem::temp_directory_path().string() + "/";
            lauf.setAblageOrdner(pfad);
            // Walked once, every row dropped as soon as it is done.
            struct Verwerfen : Zeilen::Leser {
                Zeilen* fluss = nullptr;
                void weiter(std::size_t fertig, bool) override { fluss->verwerfeBis(fertig); }
            } verwerfen;
            // The reader has to be attached before the walk, or the rows would pile up in the
            // flow. The result of this branch keeps an empty path and zero pages.
            Zeilen fluss;
            verwerfen.fluss = &fluss;
            fluss.setzeLeser(&verwerfen);
            laufe(fluss);
            fluss.abschliessen();
            p2::protokolliere(2, "Kein PDF angefordert: der Druck wird nur aufbereitet");
            ergebnisse_.push_back(std::move(ergebnis));
            return 0;
        }
        // With no print data and no exported name this gives "Ausdruck.pdf" in the current folder.
        pfad = zielPfad(printDaten != nullptr ? printDaten->getPdfDateiname() : "", exportName);
        // The PDF replaces an earlier file of its name only once it is complete.
        std::optional<AtomareAusgabe> datei;
        // Caught here rather than below so that the log can name the target path.
        try {
            datei.emplace(pfad);
        } catch (const DateiFehler& e) {
            p2::protokolliere(4, "Das PDF " + tavik::util::displayText(pfad) +
                                     " konnte nicht geschrieben werden: " + tavik::util::displayText(e.what()));
            schreibfehler_ = Schreibfehler{e.what()};
            return kDruckFehler;
        }
        // What the run sets aside goes beside the PDF, in the folder that
        // holds the file it writes.
        const std::string ordner = std::filesystem::path(datei->temporaererPfad()).parent_path().string();
        lauf.setAblageOrdner(ordner);
        PdfDokument pdf(datei->temporaererPfad(), exportName.empty() ? pfad : exportName);

        // Umbruch sets the rows aside while it plans the pages and reads them back to draw them,
        // so it needs the folder as well as the document.
        Umbruch umbruch(lauf, pdf, ordner);
        const int anzahl = umbruch.run(laufe);
        ergebnis.gesetzteBytes = pdf.gesetzteBytes();
        ergebnis.abgelegteBytes = umbruch.abgelegteBytes();
        std::string fehler;
        // Closing comes before the commit: if it fails, the return skips the commit and the
        // unfinished file does not take the target's name.
        if (!pdf.schliesse(fehler)) {
            p2::protokolliere(4, "Das PDF " + tavik::util::displayText(pfad) +
                                     " konnte nicht geschrieben werden: " + fehler);
            schreibfehler_ = Schreibfehler{schreibmeldung(pfad, fehler)};
            return kDruckFehler;
        }
        datei->commit();
        ergebnis.pdfPfad = pfad;
        ergebnis.seiten = anzahl;
        p2::protokolliere(2, "PDF geschrieben: " + tavik::util::displayText(pfad) + " (" + std::to_string(anzahl) +
                                 " Seiten)");
    } catch (const p2::PrintException& e) {
        // This failure and the next one leave schreibfehler_ empty, which tells the caller that
        // the output was not the cause.
        p2::protokolliere(4, "Druck abgebrochen: " + e.getMessage() + " (" + e.getSourceFile() + ":" +
                                 std::to_string(e.getLine()) + ")");
        return kDruckFehler;
    } catch (const LaufFehler& e) {
        p2::protokolliere(4, "Druck abgebrochen: " + e.text);
        return kDruckFehler;
    } catch (const AblageFehler& e) {
        const bool zeilen = e.art == engine::Ablageart::Zeilen;
        const std::string was = zeilen ? "rows" : "values";
        // Copied into a string at once, because a later strerror call may overwrite the text it
        // points to.
        const std::string system = std::strerror(e.fehler);
        p2::protokolliere(4, std::string("Druck abgebrochen: Die ") + (zeilen ? "Zeilen" : "Werte") +
                                 " des Drucks lassen sich nicht " + (e.lesen ? "wieder lesen" : "ablegen") + ": " +
                                 system);
        // The log text is German, the reason English. Without a PDF, rows that cannot be stored in
        // "/tmp/" give "into /tmp/" and "the rows set aside there: " plus the system's text.
        schreibfehler_ = Schreibfehler{schreibmeldung(
            ohnePdf ? "into " + pfad : pfad, "the " + was + (ohnePdf ? " set aside there" : " set aside beside it") +
                                                 (e.lesen ? " cannot be read back: " : ": ") + system)};
        return kDruckFehler;
    } catch (const engine::SatzLeser::Kaputt&) {
        // Kaputt carries no details. It is thrown for a record that is cut short or malformed, and
        // when fewer rows come back than were set aside.
        p2::protokolliere(4, "Druck abgebrochen: Was der Druck abgelegt hat, laesst sich nicht wieder lesen");
        schreibfehler_ = Schreibfehler{schreibmeldung(pfad, "what it set aside beside it is damaged")};
        return kDruckFehler;
    } catch (const DateiFehler& e) {
        // Failing to open the output is handled above; other file errors of the run arrive here,
        // and their message is passed on unchanged.
        p2::protokolliere(4, "Das PDF konnte nicht geschrieben werden: " + tavik::util::displayText(e.what()));
        schreibfehler_ = Schreibfehler{e.what()};
        return kDruckFehler;
    }
    ergebnisse_.push_back(std::move(ergebnis));
    return 0;
}

} // namespace tavik::host
