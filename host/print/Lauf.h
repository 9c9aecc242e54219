#pragma once

#include "host/iface/PrintEngine.h"
#include "host/print/Components.h"
#include "host/print/Druckfortschritt.h"
#include "host/print/PdfDokument.h"
#include "host/print/Werteablage.h"
#include "host/print/Zeilen.h"

#include <boost/property_tree/ptree.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavik::host::engine {

namespace iface = tavik::plugin2::iface;
namespace p2 = tavik::print2;
using boost::property_tree::ptree;

// The engine's own failure inside a run, with the line for the log.
struct LaufFehler {
    std::string text;
};

// One run over one data block.
class Lauf {
public:
    Lauf(const ptree& root, p2::ObjectFactory* factory, iface::IPrintDaten* printDaten);

    p2::FormatState& zustand() { return zustand_; }

    p2::BaseIntrusivePtr<p2::BaseObject> erzeuge(const std::string& klasse);

    void globaleVariablen(int druckmodus, const std::string& betriebsmodus, const iface::KeyValueList& infos);

    // A variable or text key of the template: its text is template text.
    void vorlagenText(p2::FormatStateVariables& g, const std::string& name, const std::string& text);

    void komponenten();

    // Runs the fixation and copies its export variables into the global
    // store; answers the export variables.
    std::map<std::string, std::string> fixierung();

    // ${name} in the template's own text replaced by the variable's text, in
    // one pass. A value is inserted as it stands, whatever it holds; only
    // the template's own variables and text keys are template text
    // themselves and have their placeholders replaced where they are
    // inserted.
    std::string ersetze(const std::string& text, int tiefe = 0);

    // A cell's text: its own, followed, where it has parts ("teil"), by
    // the parts that print, joined by its "trenner": a part whose "wenn"
    // variable has no text, or whose text is blank, prints nothing, and no
    // separator stands for it.
    std::string zellenText(const ptree& spalte);

    // A row or cell with "wenn" prints only while that variable has a text.
    bool gesetzt(const std::string& variable);

    bool pruefe(const ptree& bedingung);

    const ptree* bedingteVorlage(const std::string& name);

    // The rows of a piece of layout: zeile, linie, leer and vorlage.
    void inhalt(const ptree& node, Zeilen& out, int tiefe);

    // A row of the form and section being laid out.
    PdfZeile neueZeile() const;

    void vorlage(const std::string& name, Zeilen& out, int tiefe);

    // The running data: forms, blocks, MZI areas and fields. Its progress
    // is the values printed of those the template's fields hold.
    void laufdaten(Zeilen& out);
    // The values the running data prints: those of every field in a block
    // of a form, once for each time the template names the field.
    uint64_t werteZuDrucken();

    // The path of the field the template's element names (empty where the
    // number names none).
    const std::string& feldPfad(const ptree& feld);

    // The values of the field the template's element names: all of them,
    // or, in a form printed per partner, those of the partner usb.
    p2::DataSetServiceTavikDataImpl::Auswahl werte(const ptree& feld, int32_t usb, bool proUsb);

    void sammleFelder(const ptree& node, std::vector<const ptree*>& felder);

    void vordruck(const ptree& v, int32_t nummer, Zeilen& out);

    void block(const ptree& b, p2::FormatTemplateInstanceAbstract& instanz, int32_t usb, bool proUsb, Zeilen& out);

    // With mitVorigem the rows of its first line stay with the row before.
    void mzi(const ptree& m, p2::FormatTemplateInstanceAbstract& instanz, int32_t usb, bool proUsb, bool mitVorigem,
             Zeilen& out);

    void feld(const ptree& f, const iface::IPrintIdentifier& id, int32_t mzi,
              p2::FormatTemplateInstanceAbstract& instanz, Zeilen& out);
    void feld(const ptree& f, p2::BaseIntrusivePtr<p2::DataField> df, p2::FormatTemplateInstanceAbstract& instanz,
              Zeilen& out);

    // Where the run sets aside what it cannot hold: the PDF's folder.
    void setAblageOrdner(std::string ordner) { ablageOrdner_ = std::move(ordner); }

    // Sets a variable of the innermost context.
    void setLokal(const std::string& name, const std::string& value);

    // The rows of a page's header or footer for the page (1-based) of n,
    // on which the form instance vordruck (-1: none) stands.
    Zeilen seitenBereich(const std::string& element, int seite, int anzahl, int vordruck);

    // Rows of a top-level section ("vorspann", "abschluss").
    void abschnitt(const std::string& name, Zeilen& out);

    // One instance of a form (per partner where the form is printed per
    // Untersachbereich): its name for the running header, the rows that
    // head the pages it continues on and the form's name in the template
    // (empty for a section of its own).
    struct Instanz {
        std::string kopftitel;
        Zeilen fortsetzung;
        std::string name;
    };
    const std::vector<Instanz>& instanzen() const { return instanzen_; }
    // The rows that head the pages a section continues on, by section.
    const std::vector<Zeilen>& abschnitte() const { return abschnitte_; }

private:
    const ptree& wurzel_;
    p2::ObjectFactory* factory_;
    iface::IPrintDaten* printDaten_;
    std::shared_ptr<p2::DataSetServiceTavikDataImpl> service_;
    p2::FormatState zustand_;
    std::vector<p2::BaseIntrusivePtr<p2::IteratorAttendant>> attendants_;
    std::map<std::string, const ptree*> vorlagen_;
    std::map<std::string, std::string> pfade_;
    std::map<std::string, std::string> vorlagenTexte_;
    std::vector<Instanz> instanzen_;
    std::vector<Zeilen> abschnitte_;
    int aktuellerVordruck_ = -1;
    int aktuellerAbschnitt_ = -1;
    std::string ablageOrdner_;
    // Made for the first list whose lines come again.
    std::unique_ptr<Werteablage> werteablage_;
    // While the running data is walked: its progress, and the values printed.
    std::optional<Druckfortschritt> fortschritt_;
    uint64_t gedruckt_ = 0;
};

} // namespace tavik::host::engine
