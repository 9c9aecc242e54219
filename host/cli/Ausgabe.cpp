#include "host/cli/Ausgabe.h"

#include "host/cli/Darstellung.h"
#include "host/cli/Json.h"
#include "host/cli/Lieferfehler.h"
#include "host/cli/Plugin.h"
#include "host/lib/Dateien.h"

#include <map>
#include <optional>
#include <string_view>

namespace tavik::host::cli {

namespace {

const char* artName(ResultCollector::Art art) { return art == ResultCollector::Art::Fehler ? "Fehler" : "Hinweis"; }

std::string oderStrich(const std::string& text) { return text.empty() ? "-" : text; }

// A delivered text in the text output stays on its line and shows every
// control it holds (tavik::util::oneLine): a partner number or a ticket
// cannot forge a line of the result or turn the text around it.
std::string zeile(const std::string& text) { return tavik::util::oneLine(text); }

const std::string* ersterWert(const std::map<std::string, std::string>& byTicket)
{
    return byTicket.empty() ? nullptr : &byTicket.begin()->second;
}

Befundfeld befundfeld(const ResultEintragImpl& e) { return {e.getFeldkennung(), e.getZeilennummer(), e.getUsb()}; }

// The delivery errors as "deliveryErrors": one object per error with its
// number, ticket, meaning and the reason the log gave (null when none).
void printJsonLieferfehler(std::ostream& out, const ResultCollector& result)
{
    out << "\"deliveryErrors\":[";
    bool first = true;
    for (const auto& f : lieferfehler(result)) {
        out << (first ? "" : ",") << "{\"code\":" << f.nummer << ",\"ticket\":" << jsonText(f.nutzdatenTicket)
            << ",\"text\":" << (f.text != nullptr ? jsonText(f.text) : "null")
            << ",\"detail\":" << (f.grund.empty() ? "null" : jsonText(f.grund)) << "}";
        first = false;
    }
    out << "]";
}

// The findings as "findings", each with its text as a person reads it and
// the plug-in's own beside it.
void printJsonBefunde(std::ostream& out, const ResultCollector& result)
{
    out << "\"findings\":[";
    bool first = true;
    for (const auto& b : result.getBefunde()) {
        const auto& e = b.eintrag;
        out << (first ? "" : ",") << "{\"kind\":" << jsonText(artName(b.art))
            << ",\"category\":" << jsonText(e.getKategorie()) << ",\"rule\":" << jsonText(e.getFehlerschluessel())
            << ",\"field\":" << jsonText(e.getFeldkennung()) << ",\"index\":" << jsonText(e.getIndex())
            << ",\"lfdNr\":" << jsonText(e.getLfdNr()) << ",\"usb\":" << jsonText(e.getUsb())
            << ",\"line\":" << jsonText(e.getZeilennummer())
            << ",\"privateKennnummer\":" << jsonText(e.getPrivateKennnummer()) << ",\"context\":[";
        bool firstPair = true;
        for (const auto& [label, value] : e.getKontext()) {
            out << (firstPair ? "" : ",") << "[" << jsonText(label) << "," << jsonText(value) << "]";
            firstPair = false;
        }
        out << "],\"ticket\":" << jsonText(e.getNutzdatenTicket())
            << ",\"text\":" << jsonText(feldbezuegeDarstellen(e.getText(), befundfeld(e)))
            << ",\"rawText\":" << jsonText(e.getText()) << "}";
        first = false;
    }
    out << "]";
}

// Each delivery error on a line of its own, its meaning and the logged
// reason indented below it.
void printTextLieferfehler(std::ostream& out, const ResultCollector& result)
{
    for (const auto& f : lieferfehler(result)) {
        out << "delivery error " << f.nummer << " (NutzdatenTicket " << zeile(oderStrich(f.nutzdatenTicket)) << ")\n";
        if (f.text != nullptr) out << "    " << f.text << "\n";
        if (!f.grund.empty()) out << "    log: " << zeile(f.grund) << "\n";
    }
}

// Text bound for a stream, gathered in one buffer and handed over in large
// pieces: one write for many lines, not one for each insertion.
class Textpuffer {
public:
    explicit Textpuffer(std::ostream& out) : out_(out) { text_.reserve(kAbgabeGroesse + kAbgabeGroesse / 4); }
    std::string& text() { return text_; }
    // Hands the text over once a piece is full.
    void weiter()
    {
        if (text_.size() >= kAbgabeGroesse) abgeben();
    }
    void abgeben()
    {
        out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

private:
    static constexpr std::size_t kAbgabeGroesse = std::size_t{1} << 16;
    std::ostream& out_;
    std::string text_;
};

void printTextBefunde(std::ostream& out, const ResultCollector& result)
{
    Textpuffer puffer(out);
    std::string& z = puffer.text();
    ResultCollector::BefundLeser leser(result);
    ResultCollector::BefundSicht e;
    const auto oderStrich = [&z](std::string_view text) {
        if (text.empty()) {
            z += '-';
        } else {
            z += text;
        }
    };
    while (leser.naechster(e)) {
        // The line is put together as it stands and then made one line
        // (tavik::util::makeOneLine) at once: every part stands between
        // printable ASCII, which no sequence of more than one byte takes
        // in, so each part is written out as it would be alone.
        const std::size_t kopf = z.size();
        z += artName(e.art);
        z += ' ';
        oderStrich(e.kategorie);
        z += ' ';
        oderStrich(e.fehlerschluessel);
        z += " field ";
        oderStrich(e.feldkennung);
        z += " lfdNr ";
        oderStrich(e.lfdNr);
        z += " index ";
        oderStrich(e.index);
        if (!e.usb.empty()) {
            z += " usb ";
            z += e.usb;
        }
        z += " line ";
        oderStrich(e.zeilennummer);
        for (const auto& [label, value] : *e.kontext) {
            z += " [";
            z += label;
            z += ": ";
            z += value;
            z += ']';
        }
        tavik::util::makeOneLine(z, kopf);
        z += "\n    ";
        const std::size_t text = z.size();
        feldbezuegeAnhaengen(z, e.text, {e.feldkennung, e.zeilennummer, e.usb});
        tavik::util::makeOneLine(z, text);
        z += '\n';
        puffer.weiter();
    }
    puffer.abgeben();
}

// "nutzdatenblock": whether the document holds a data block; null when
// it was not read.
std::string jsonNutzdatenblock(std::optional<bool> nutzdatenblock)
{
    return std::string("\"nutzdatenblock\":") + (!nutzdatenblock ? "null" : *nutzdatenblock ? "true" : "false");
}

// A document without a data block is checked as an empty declaration: its
// findings are those of a declaration without a single value.
void printTextNutzdatenblock(std::ostream& out, std::optional<bool> nutzdatenblock)
{
    if (nutzdatenblock == false) {
        out << "no Nutzdatenblock: the document holds no data block and was checked as an empty declaration\n";
    }
}

void printJson(std::ostream& out, uint32_t code, std::optional<bool> nutzdatenblock, const ResultCollector& result,
               const StandInDescriptor& d)
{
    out << "{\"code\":" << code << "," << jsonNutzdatenblock(nutzdatenblock) << ",";
    printJsonLieferfehler(out, result);
    out << ",";
    printJsonBefunde(out, result);
    const std::string* tele = ersterWert(result.getTeleNummern());
    const std::string* ordnung = ersterWert(result.getOrdnungsbegriffe());
    out << ",\"teleNummer\":" << (tele != nullptr ? jsonText(*tele) : "null");
    out << ",\"ordnungsbegriff\":" << (ordnung != nullptr ? jsonText(*ordnung) : "null");
    out << ",\"empfaengerId\":" << jsonText(d.empfaengerId) << ",\"empfaenger\":" << jsonText(d.empfaenger);
    out << "}\n";
}

void printText(std::ostream& out, uint32_t code, std::optional<bool> nutzdatenblock, const ResultCollector& result,
               const StandInDescriptor& d)
{
    out << "code " << code << "\n";
    printTextNutzdatenblock(out, nutzdatenblock);
    printTextLieferfehler(out, result);
    printTextBefunde(out, result);
    for (const auto& [ticket, tele] : result.getTeleNummern()) {
        out << "TeleNummer " << zeile(oderStrich(tele)) << " (NutzdatenTicket " << zeile(oderStrich(ticket)) << ")\n";
    }
    for (const auto& [ticket, key] : result.getOrdnungsbegriffe()) {
        out << "Ordnungsbegriff " << zeile(oderStrich(key)) << " (NutzdatenTicket " << zeile(oderStrich(ticket))
            << ")\n";
    }
    if (!d.empfaengerId.empty() || !d.empfaenger.empty()) {
        out << "Empfaenger " << zeile(oderStrich(d.empfaenger)) << " (id " << zeile(oderStrich(d.empfaengerId))
            << ")\n";
    }
}

} // namespace

void printCheckErgebnis(std::ostream& out, uint32_t code, std::optional<bool> nutzdatenblock,
                        const ResultCollector& result, const StandInDescriptor& descriptor, bool json)
{
    if (json) {
        printJson(out, code, nutzdatenblock, result, descriptor);
    } else {
        printText(out, code, nutzdatenblock, result, descriptor);
    }
}

void printDruckErgebnis(std::ostream& out, uint32_t code, uint32_t pruefung, std::optional<bool> nutzdatenblock,
                        const ResultCollector& result, const PdfPrintEngine& engine, bool json)
{
    const auto& ergebnisse = engine.getErgebnisse();
    if (json) {
        out << "{\"code\":" << code << ",\"checkCode\":" << pruefung << "," << jsonNutzdatenblock(nutzdatenblock)
            << ",";
        printJsonLieferfehler(out, result);
        out << ",";
        printJsonBefunde(out, result);
        if (!ergebnisse.empty()) {
            const auto& e = ergebnisse.front();
            out << ",\"pdf\":" << (e.pdfPfad.empty() ? "null" : jsonText(e.pdfPfad)) << ",\"pages\":" << e.seiten
                << ",\"variables\":{";
            bool first = true;
            for (const auto& [name, value] : e.variablen) {
                out << (first ? "" : ",") << jsonText(name) << ":" << jsonText(value);
                first = false;
            }
            out << "}";
        }
        out << "}\n";
        return;
    }
    const std::size_t befunde = result.getBefunde().size();
    out << "code " << code << "\n";
    out << "check code " << pruefung << " (" << befunde << (befunde == 1 ? " finding" : " findings") << ")\n";
    printTextNutzdatenblock(out, nutzdatenblock);
    printTextLieferfehler(out, result);
    printTextBefunde(out, result);
    for (const auto& e : ergebnisse) {
        if (!e.pdfPfad.empty())
            out << "PDF " << tavik::util::displayText(e.pdfPfad) << " (" << e.seiten
                << (e.seiten == 1 ? " page" : " pages") << ")\n";
        const auto modus = e.variablen.find("export.druckmodus");
        if (modus != e.variablen.end()) out << "print mode " << zeile(modus->second) << "\n";
    }
}

namespace {

// A target that is one of the run's inputs (the same file, by device and
// inode, under whatever name or link) is refused: writing it would replace
// that input.
void keineEingabe(const std::string& ziel)
{
    if (const std::string grund = eingabeAmOrt(ziel); !grund.empty()) {
        throw CliFehler{schreibmeldung(ziel, grund)};
    }
}

} // namespace

std::string ndsZiel(const Optionen& o)
{
    const std::string& eingabe = o.argumente.at(0);
    std::string ziel = o.ausgabe;
    if (o.ausgabe.back() == '/') {
        const auto schraegstrich = eingabe.rfind('/');
        ziel += schraegstrich == std::string::npos ? eingabe : eingabe.substr(schraegstrich + 1);
    }
    keineEingabe(ziel);
    return ziel;
}

void pruefeDruckziel(const Optionen& o)
{
    if (!o.ausgabe.empty() && o.ausgabe.back() != '/') {
        keineEingabe(o.ausgabe);
        return;
    }
    // The print names its file in OUT/ or in the current folder.
    const std::string ordner = o.ausgabe.empty() ? std::string(".") : o.ausgabe;
    if (const std::string hindernis = ordnerhindernis(ordner); !hindernis.empty()) {
        throw CliFehler{schreibmeldung(o.ausgabe.empty() ? "into the current folder" : "into " + o.ausgabe, hindernis)};
    }
}

} // namespace tavik::host::cli
