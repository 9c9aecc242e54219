#pragma once

#include "host/iface/PrintEngine.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavik::host {

// The stand-in host's print engine: it walks a print template over one
// data block, makes the template's classes through the plug-in's object
// factory (and its own built-in conditions), runs the fixation, and writes
// the pages as a PDF through cairo and pango.
class PdfPrintEngine : public tavik::plugin2::iface::PrintEngine {
public:
    // The engine's answer for every failure of a run (template, classes,
    // fixation, output); the log says which.
    static constexpr int kDruckFehler = 610001001;

    // What one run left: the PDF written (empty when none), its pages, the
    // print variables the fixation exported, the bytes of text it laid out,
    // and the bytes the rows it set aside beside the PDF took.
    struct Ergebnis {
        std::string pdfPfad;
        int seiten = 0;
        std::size_t gesetzteBytes = 0;
        uint64_t abgelegteBytes = 0;
        std::map<std::string, std::string> variablen;
    };

    // Why a run could not write its PDF, in the words the host gives for
    // any output it cannot write (schreibmeldung: "cannot write FILE
    // (why)", "cannot write into FOLDER (why)" where it was to write no
    // PDF), the system's reason included.
    struct Schreibfehler {
        std::string grund;
    };

    PdfPrintEngine() = default;
    ~PdfPrintEngine() override = default;

    int run(tavik::plugin2::iface::ProcessingRequest* request, tavik::plugin2::iface::IPrintDaten* printDaten,
            tavik::print2::ObjectFactory* factory, const tavik::plugin2::iface::KeyValueList& infos,
            const std::string& vorlage, bool mehrereNutzdatenbloecke, void* reserved, bool flag) override;

    // The print mode of the runs (1 preview, 2 live, 3 debug); a preview
    // environment makes a run a preview whatever is set here.
    void setDruckmodus(int modus) { druckmodus_ = modus; }
    // The host's operating mode as the template reads it ("1" server, "2"
    // client); empty leaves it unset.
    void setBetriebsmodus(const std::string& modus) { betriebsmodus_ = modus; }
    // What each run of the engine wrote, in the order of the runs.
    const std::vector<Ergebnis>& getErgebnisse() const { return ergebnisse_; }
    // What kept the last run from writing its PDF; none after a run that
    // wrote it or failed otherwise (its reason is then in the log).
    const std::optional<Schreibfehler>& getSchreibfehler() const { return schreibfehler_; }

    // The file name a fixation's name becomes inside the output folder:
    // path separators, drive colons, NUL bytes and ".." cannot take it out.
    static std::string sichererDateiname(const std::string& name);
    // Where the PDF of a run goes: the print data's path, or the exported
    // name inside the folder that path names (ending in '/') or in the
    // current folder (empty path).
    static std::string zielPfad(const std::string& pdfPfad, const std::string& exportName);

private:
    int druckmodus_ = 2;
    std::string betriebsmodus_ = "2";
    std::vector<Ergebnis> ergebnisse_;
    std::optional<Schreibfehler> schreibfehler_;
};

} // namespace tavik::host
