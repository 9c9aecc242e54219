#include "host/print/PdfPrintEngine.h"

#include "host/iface/IPrintDaten.h"
#include "host/iface/ProcessingRequest.h"
#include "host/lib/Dateien.h"
#include "host/print/Components.h"
#include "host/print/PdfDokument.h"

#include "util/TextFunctions.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

namespace tavik::host {

namespace iface = tavik::plugin2::iface;
namespace p2 = tavik::print2;
using boost::property_tree::ptree;

namespace {

constexpr const char* kEngineVersion = "2023, 5, 0, 1";
// A template that nests conditional templates deeper than this is faulty.
constexpr int kMaxTiefe = 16;
constexpr double kMaxAbstand = 50;

// The engine's own failure inside a run, with the line for the log.
struct LaufFehler {
    std::string text;
};

std::string attr(const ptree& node, const std::string& name, const std::string& fallback = {})
{
    return node.get<std::string>("<xmlattr>." + name, fallback);
}

std::string trimmed(const std::string& text)
{
    const auto a = text.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const auto b = text.find_last_not_of(" \t\r\n");
    return text.substr(a, b - a + 1);
}

double zahlOder(const std::string& text, double fallback)
{
    try {
        std::size_t used = 0;
        const double v = std::stod(text, &used);
        return used == 0 ? fallback : v;
    } catch (const std::exception&) {
        return fallback;
    }
}

// A space before a row in millimetres: what a page can hold, never less
// than nothing (a class's "platzDavor" may hold any text).
double abstand(const std::string& text, double fallback)
{
    const double v = zahlOder(text, fallback);
    return v >= 0 ? std::min(v, kMaxAbstand) : 0.0;
}

// Reads a variable of the innermost context, else of the global store.
bool leseVariable(p2::FormatState& state, const std::string& name, std::string& out)
{
    p2::BaseIntrusivePtr<p2::FormatStateVariables> vars;
    if (state.getVariables(vars, p2::FormatState::LOCAL) || state.getVariables(vars, p2::FormatState::GLOBAL))
        return vars->getStringVariable(name, out);
    return false;
}

// The four conditions the engine brings along.
class Bedingung_istWahr : public p2::FormatConditionalAssignmentPredicate {
public:
    bool evaluate(p2::FormatState* state) override
    {
        std::string name;
        if (!getParameter("variable", name)) return true;
        std::string wert;
        return leseVariable(*state, name, wert) && (wert == "ja" || wert == "true" || wert == "1");
    }
};

class Bedingung_istGesetzt : public p2::FormatConditionalAssignmentPredicate {
public:
    bool evaluate(p2::FormatState* state) override
    {
        std::string name, wert;
        return getParameter("variable", name) && leseVariable(*state, name, wert);
    }
};

class Bedingung_variablenWert : public p2::FormatConditionalAssignmentPredicate {
public:
    bool evaluate(p2::FormatState* state) override
    {
        std::string name, soll, vergleich = "gleich", ist;
        if (!getParameter("variable", name)) return false;
        getParameter("wert", soll);
        getParameter("vergleich", vergleich);
        leseVariable(*state, name, ist);
        return vergleich == "ungleich" ? ist != soll : ist == soll;
    }
};

class Bedingung_arithmetisch : public p2::FormatConditionalAssignmentPredicate {
public:
    bool evaluate(p2::FormatState* state) override
    {
        std::string name, op = "==", rechtsText, linksText;
        if (!getParameter("variable", name) || !leseVariable(*state, name, linksText)) return false;
        getParameter("operator", op);
        getParameter("wert", rechtsText);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double l = zahlOder(linksText, nan), r = zahlOder(rechtsText, nan);
        if (l != l || r != r) return false;
        if (op == "<") return l < r;
        if (op == "<=") return l <= r;
        if (op == ">") return l > r;
        if (op == ">=") return l >= r;
        if (op == "!=") return l != r;
        return l == r;
    }
};

template <class T>
class EngineAllocator : public p2::ObjectAllocatorBase {
public:
    p2::BaseObject* create() override { return new T; }
};

const p2::ObjectFactory& engineFactory()
{
    static const p2::ObjectFactory* factory = [] {
        auto* f = new p2::ObjectFactory;
        f->registerAllocator("Bedingung_istWahr", new EngineAllocator<Bedingung_istWahr>);
        f->registerAllocator("Bedingung_istGesetzt", new EngineAllocator<Bedingung_istGesetzt>);
        f->registerAllocator("Bedingung_variablenWert", new EngineAllocator<Bedingung_variablenWert>);
        f->registerAllocator("Bedingung_arithmetisch", new EngineAllocator<Bedingung_arithmetisch>);
        return f;
    }();
    return *factory;
}

bool istRendererKlasse(const std::string& name)
{
    return name == "FormatTemplateRendererIndexed" || name == "FormatTemplateRenderer";
}

// A row of the document before its values are final: header and footer
// rows are laid out again per page.
using Zeilen = std::vector<PdfZeile>;

// One run over one data block.
class Lauf {
public:
    Lauf(const ptree& root, p2::ObjectFactory* factory, iface::IPrintDaten* printDaten)
        : root_(root), factory_(factory), printDaten_(printDaten),
          service_(std::make_shared<p2::DataSetServiceTavikDataImpl>(printDaten))
    {
        state_.addService(p2::DataSetServiceTavikDataImpl::getDataSetServiceName(), service_);
    }

    p2::FormatState& state() { return state_; }

    p2::BaseIntrusivePtr<p2::BaseObject> erzeuge(const std::string& klasse)
    {
        p2::BaseIntrusivePtr<p2::BaseObject> obj;
        if (factory_ != nullptr) obj = factory_->create(klasse);
        if (!obj) obj = engineFactory().create(klasse);
        if (!obj) throw LaufFehler{"Die Klasse '" + klasse + "' ist nicht registriert"};
        return obj;
    }

    void globaleVariablen(int druckmodus, const std::string& betriebsmodus, const iface::KeyValueList& infos)
    {
        p2::BaseIntrusivePtr<p2::FormatStateVariables> g;
        state_.getVariables(g, p2::FormatState::GLOBAL);
        for (const auto& [key, value] : infos) g->setStringVariable(key, value);
        for (const auto& [name, node] : root_) {
            if (name == "variablen")
                for (const auto& [n, v] : node)
                    if (n == "variable") vorlagenText(*g, attr(v, "varname"), attr(v, "varstringwert"));
            if (name == "textschluessel")
                for (const auto& [n, v] : node)
                    if (n == "text") vorlagenText(*g, attr(v, "schluessel"), trimmed(v.data()));
        }
        g->setStringVariable("tavik.print.tavikPrintVersion", kEngineVersion);
        if (!betriebsmodus.empty()) g->setStringVariable("tavik.betriebsmodus", betriebsmodus);
        g->setIntVariable(p2::getTAVIKPRINT2_CONTEXT_PRINT_MODE(), druckmodus);
    }

    // A variable or text key of the template: its text is template text.
    void vorlagenText(p2::FormatStateVariables& g, const std::string& name, const std::string& text)
    {
        g.setStringVariable(name, text);
        vorlagenTexte_[name] = text;
    }

    void komponenten()
    {
        std::map<std::string, p2::BaseIntrusivePtr<p2::IteratorAttendant>> nachName;
        std::string benutzt;
        int32_t id = 0;
        for (const auto& [name, node] : root_) {
            if (name != "komponenten") continue;
            for (const auto& [n, k] : node) {
                if (n != "komponente") continue;
                const std::string klasse = attr(k, "klassenname");
                p2::BaseIntrusivePtr<p2::SimplyTypedMap> vars(new p2::SimplyTypedMap);
                for (const auto& [vn, v] : k)
                    if (vn == "variable") vars->setStringVariable(attr(v, "varname"), attr(v, "varstringwert"));
                if (istRendererKlasse(klasse)) {
                    vars->getStringVariable("benutzeKomponenten", benutzt);
                    continue;
                }
                auto obj = erzeuge(klasse);
                auto comp = p2::dynamicPointerCast<p2::XMLConfigComponent>(obj);
                if (!comp) throw LaufFehler{"Die Klasse '" + klasse + "' ist keine Komponente"};
                comp->setName(attr(k, "name", klasse));
                comp->setId(++id);
                comp->setVariables(vars);
                if (auto att = p2::dynamicPointerCast<p2::IteratorAttendant>(comp)) {
                    att->init();
                    nachName[comp->getName()] = att;
                }
            }
        }
        std::vector<std::string> namen;
        p2::PrintUtil_splitStringX(benutzt, ",", namen);
        for (const auto& n : namen) {
            const auto it = nachName.find(n);
            if (it == nachName.end()) throw LaufFehler{"Die Komponente '" + n + "' ist nicht konfiguriert"};
            attendants_.push_back(it->second);
        }
    }

    // Runs the fixation and copies its export variables into the global
    // store; answers the export variables.
    std::map<std::string, std::string> fixierung()
    {
        std::map<std::string, std::string> exportiert;
        for (const auto& [name, node] : root_) {
            if (name != "fixierungen" || attr(node, "typ") != "PDF") continue;
            for (const auto& [n, f] : node) {
                if (n != "fixierungsklasse") continue;
                const std::string klasse = attr(f, "klassenname");
                auto fix = p2::dynamicPointerCast<p2::FormatFixationExternalClass>(erzeuge(klasse));
                if (!fix) throw LaufFehler{"Die Klasse '" + klasse + "' ist keine Fixierungsklasse"};
                p2::SimplyTypedMap fixVars, exportVars;
                for (const auto& [vn, v] : f)
                    if (vn == "variable") fixVars.setStringVariable(attr(v, "varname"), attr(v, "varstringwert"));
                std::vector<std::string> liste;
                p2::PrintUtil_splitStringX(attr(f, "exportvariablen"), ",", liste);
                fix->evaluate(&state_, std::list<std::string>(liste.begin(), liste.end()), &fixVars, &exportVars);
                fix->postEvaluate(&state_);
                p2::BaseIntrusivePtr<p2::FormatStateVariables> g;
                state_.getVariables(g, p2::FormatState::GLOBAL);
                for (const auto& e : exportVars.getEntryInfoIterator()) {
                    g->addEntry(e);
                    exportiert[e->getName()] = e->getText();
                }
                for (const auto& v : liste)
                    if (!exportVars.hasVariable(v))
                        p2::printLog(3, "Die Fixierungsklasse " + klasse + " hat die Variable " + v +
                                            " nicht exportiert");
            }
        }
        return exportiert;
    }

    // ${name} in the template's own text replaced by the variable's text, in
    // one pass. A value is inserted as it stands, whatever it holds; only
    // the template's own variables and text keys are template text
    // themselves and have their placeholders replaced where they are
    // inserted.
    std::string ersetze(const std::string& text, int tiefe = 0)
    {
        if (text.find("${") == std::string::npos) return text;
        std::string out;
        std::size_t pos = 0;
        while (true) {
            const auto a = text.find("${", pos);
            const auto b = a == std::string::npos ? a : text.find('}', a);
            if (b == std::string::npos) {
                out.append(text, pos, std::string::npos);
                break;
            }
            out.append(text, pos, a - pos);
            const std::string name = text.substr(a + 2, b - a - 2);
            const auto eigen = vorlagenTexte_.find(name);
            if (eigen != vorlagenTexte_.end()) {
                if (tiefe < kMaxTiefe) out += ersetze(eigen->second, tiefe + 1);
            } else {
                std::string wert;
                leseVariable(state_, name, wert);
                out += wert;
            }
            pos = b + 1;
        }
        return out;
    }

    // A row or cell with "wenn" prints only while that variable has a text.
    bool gesetzt(const std::string& variable)
    {
        std::string wert;
        return variable.empty() || (leseVariable(state_, variable, wert) && !wert.empty());
    }

    bool pruefe(const ptree& bedingung)
    {
        const std::string klasse = attr(bedingung, "auswerten");
        auto pred = p2::dynamicPointerCast<p2::FormatConditionalAssignmentPredicate>(erzeuge(klasse));
        if (!pred) throw LaufFehler{"Die Klasse '" + klasse + "' ist keine Bedingung"};
        std::map<std::string, std::string> parameter;
        for (const auto& [n, p] : bedingung)
            if (n == "parameter") parameter[attr(p, "name")] = attr(p, "wert");
        pred->setParameters(parameter);
        return pred->evaluate(&state_);
    }

    const ptree* bedingteVorlage(const std::string& name)
    {
        if (vorlagen_.empty())
            for (const auto& [n, node] : root_)
                if (n == "bedingtevorlagen")
                    for (const auto& [vn, v] : node)
                        if (vn == "bedingtevorlage") vorlagen_[attr(v, "name")] = &v;
        const auto it = vorlagen_.find(name);
        if (it == vorlagen_.end()) throw LaufFehler{"Die bedingte Vorlage '" + name + "' fehlt"};
        return it->second;
    }

    // The rows of a piece of layout: zeile, linie, leer and vorlage.
    void inhalt(const ptree& node, Zeilen& out, int tiefe)
    {
        if (tiefe > kMaxTiefe) throw LaufFehler{"Die bedingten Vorlagen sind zu tief verschachtelt"};
        for (const auto& [n, c] : node) {
            if (n == "zeile") {
                if (!gesetzt(attr(c, "wenn"))) continue;
                PdfZeile z = neueZeile();
                z.abstandVor = abstand(ersetze(attr(c, "abstand", "0")), 0);
                z.mitNaechster = attr(c, "zusammen") == "ja";
                for (const auto& [sn, s] : c) {
                    if (sn != "spalte" || !gesetzt(attr(s, "wenn"))) continue;
                    PdfZelle zelle;
                    zelle.x = zahlOder(attr(s, "x", "15"), 15);
                    zelle.breite = zahlOder(attr(s, "breite", "180"), 180);
                    const std::string a = attr(s, "ausrichtung", "links");
                    zelle.ausrichtung = a == "rechts" ? PdfZelle::RECHTS : a == "mitte" ? PdfZelle::MITTE : PdfZelle::LINKS;
                    zelle.schrift = attr(s, "schrift", "normal");
                    zelle.text = trimmed(ersetze(s.data()));
                    z.zellen.push_back(std::move(zelle));
                }
                bool leer = true;
                for (const auto& zelle : z.zellen) leer = leer && zelle.text.empty();
                if (!leer || attr(c, "auchLeer") == "ja") out.push_back(std::move(z));
            } else if (n == "linie") {
                PdfZeile z = neueZeile();
                z.linie = true;
                z.abstandVor = abstand(attr(c, "abstand", "1"), 1);
                out.push_back(z);
            } else if (n == "leer") {
                PdfZeile z = neueZeile();
                z.abstandVor = abstand(attr(c, "hoehe", "3"), 3);
                z.zellen.push_back(PdfZelle{});
                out.push_back(z);
            } else if (n == "vorlage") {
                vorlage(attr(c, "name"), out, tiefe + 1);
            } else if (n == "zusammen") {
                // The group's rows stay on one page; with mitVorigem the
                // group stays with the row before it as well.
                const std::size_t anfang = out.size();
                inhalt(c, out, tiefe + 1);
                if (out.size() == anfang) continue;
                for (std::size_t k = anfang; k + 1 < out.size(); ++k) out[k].mitNaechster = true;
                if (attr(c, "mitVorigem") == "ja" && anfang > 0) out[anfang - 1].mitNaechster = true;
            }
        }
    }

    // A row of the form and section being laid out.
    PdfZeile neueZeile() const
    {
        PdfZeile z;
        z.vordruck = aktuellerVordruck_;
        z.abschnitt = aktuellerAbschnitt_;
        return z;
    }

    void vorlage(const std::string& name, Zeilen& out, int tiefe)
    {
        const ptree* v = bedingteVorlage(name);
        for (const auto& [n, alt] : *v) {
            if (n != "alternative") continue;
            const auto b = alt.get_child_optional("bedingung");
            if (!b || pruefe(*b)) {
                inhalt(alt, out, tiefe);
                return;
            }
        }
    }

    // The running data: forms, blocks, MZI areas and fields.
    void laufdaten(Zeilen& out)
    {
        for (const auto& e : service_->getEintraege()) nachName_[e.id->getName()].push_back(&e);
        int32_t nummer = 0;
        for (const auto& [n, node] : root_) {
            if (n != "laufdaten") continue;
            for (const auto& [vn, v] : node)
                if (vn == "vordruck") vordruck(v, ++nummer, out);
        }
    }

    const std::vector<const p2::DataSetServiceTavikDataImpl::Eintrag*>& eintraege(const ptree& feld)
    {
        static const std::vector<const p2::DataSetServiceTavikDataImpl::Eintrag*> keine;
        const std::string nr = attr(feld, "nr");
        auto it = pfade_.find(nr);
        if (it == pfade_.end()) {
            std::string pfad;
            if (printDaten_ == nullptr || !printDaten_->findeFeldPfad(nr, pfad)) pfad.clear();
            it = pfade_.emplace(nr, pfad).first;
        }
        const auto e = nachName_.find(it->second);
        return e == nachName_.end() ? keine : e->second;
    }

    void sammleFelder(const ptree& node, std::vector<const ptree*>& felder)
    {
        for (const auto& [n, c] : node) {
            if (n == "feld") felder.push_back(&c);
            if (n == "block" || n == "mzi") sammleFelder(c, felder);
        }
    }

    void vordruck(const ptree& v, int32_t nummer, Zeilen& out)
    {
        std::vector<const ptree*> felder;
        sammleFelder(v, felder);
        std::set<int32_t> usbs;
        for (const ptree* f : felder)
            for (const auto* e : eintraege(*f)) usbs.insert(e->id->getUsb());
        if (usbs.empty()) return;
        const bool proUsb = attr(v, "untersachbereich") == "ja";
        if (!proUsb) usbs = {INT32_MIN};
        // Lives on the stack: the attendants get it by plain pointer only.
        p2::FormatTemplateInstanceAbstract instanz(attr(v, "name"));
        for (int32_t usb : usbs) {
            state_.pushContext(false);
            for (auto& a : attendants_) a->beginVordruck(&state_, &instanz, nummer);
            if (proUsb)
                for (auto& a : attendants_) a->beginUntersachbereich(&state_, &instanz, usb);
            setzeLokal("vordruck.titel", ersetze(attr(v, "titel")));
            Instanz eigene;
            eigene.kopftitel = ersetze(attr(v, "kopftitel", attr(v, "titel")));
            aktuellerVordruck_ = static_cast<int>(instanzen_.size());
            if (const auto fort = v.get_child_optional("fortsetzung")) inhalt(*fort, eigene.fortsetzung, 0);
            instanzen_.push_back(std::move(eigene));
            const std::size_t anfang = out.size();
            if (const auto kopf = v.get_child_optional("kopf")) inhalt(*kopf, out, 0);
            for (const auto& [n, b] : v)
                if (n == "block") block(b, instanz, usb, proUsb, out);
            if (out.size() > anfang && attr(v, "neueSeite") == "ja") out[anfang].neueSeite = true;
            aktuellerVordruck_ = -1;
            if (proUsb)
                for (auto& a : attendants_) a->endUntersachbereich(&state_, &instanz, usb);
            for (auto& a : attendants_) a->endVordruck(&state_, &instanz, nummer);
            state_.popContext();
        }
    }

    bool passt(const p2::DataSetServiceTavikDataImpl::Eintrag& e, int32_t usb, bool proUsb) const
    {
        return !proUsb || e.id->getUsb() == usb;
    }

    void block(const ptree& b, p2::FormatTemplateInstanceAbstract& instanz, int32_t usb, bool proUsb, Zeilen& out)
    {
        std::vector<const ptree*> felder;
        sammleFelder(b, felder);
        bool daten = false;
        for (const ptree* f : felder)
            for (const auto* e : eintraege(*f)) daten = daten || passt(*e, usb, proUsb);
        if (!daten) return;
        state_.pushContext(false);
        for (auto& a : attendants_) a->beginBlock(&state_);
        setzeLokal("block.titel", ersetze(attr(b, "titel")));
        if (const auto fort = b.get_child_optional("fortsetzung")) {
            Zeilen kopf;
            inhalt(*fort, kopf, 0);
            abschnitte_.push_back(std::move(kopf));
            aktuellerAbschnitt_ = static_cast<int>(abschnitte_.size()) - 1;
        }
        if (const auto kopf = b.get_child_optional("kopf")) inhalt(*kopf, out, 0);
        // Where the last field's rows end, while nothing else has followed
        // them: a list marked mitVorigem keeps its first line (all its
        // rows) with that row.
        std::size_t nachFeld = std::string::npos;
        for (const auto& [n, c] : b) {
            const std::size_t vorher = out.size();
            if (n == "feld") {
                for (const auto* e : eintraege(c))
                    if (passt(*e, usb, proUsb)) feld(c, *e, 0, instanz, out);
            } else if (n == "mzi") {
                const std::size_t ersteZeile = mzi(c, instanz, usb, proUsb, out);
                if (out.size() > vorher && nachFeld == vorher && attr(c, "mitVorigem") == "ja")
                    for (std::size_t k = vorher - 1; k + 1 < ersteZeile; ++k) out[k].mitNaechster = true;
            }
            nachFeld = n == "feld" && out.size() > vorher ? out.size() : std::string::npos;
        }
        aktuellerAbschnitt_ = -1;
        for (auto& a : attendants_) a->endBlock(&state_);
        state_.popContext();
    }

    // Answers where the rows of its first line end in out.
    std::size_t mzi(const ptree& m, p2::FormatTemplateInstanceAbstract& instanz, int32_t usb, bool proUsb, Zeilen& out)
    {
        std::size_t ersteZeile = out.size();
        // The line of a repeated field is its last index.
        std::set<int32_t> zeilen;
        for (const auto& [n, f] : m)
            if (n == "feld")
                for (const auto* e : eintraege(f))
                    if (passt(*e, usb, proUsb) && !e->id->getIndices().empty()) zeilen.insert(e->id->getIndices().back());
        for (int32_t z : zeilen) {
            state_.pushContext(false);
            for (auto& a : attendants_) a->beginMziBereich(&state_, &instanz, z);
            for (const auto& [n, f] : m)
                if (n == "feld")
                    for (const auto* e : eintraege(f))
                        if (passt(*e, usb, proUsb) && !e->id->getIndices().empty() && e->id->getIndices().back() == z)
                            feld(f, *e, z, instanz, out);
            for (auto& a : attendants_) a->endMziBereich(&state_, &instanz, z);
            state_.popContext();
            if (z == *zeilen.begin()) ersteZeile = out.size();
        }
        return ersteZeile;
    }

    void feld(const ptree& f, const p2::DataSetServiceTavikDataImpl::Eintrag& e, int32_t mzi,
              p2::FormatTemplateInstanceAbstract& instanz, Zeilen& out)
    {
        state_.pushContext(true);
        if (const auto attrs = f.get_child_optional("<xmlattr>"))
            for (const auto& [name, wert] : *attrs)
                if (name != "layout") setzeLokal(name, wert.data());
        p2::BaseIntrusivePtr<p2::DataField> df(service_->makeDataField(e, mzi));
        service_->setCurrentDataField(df);
        for (auto& a : attendants_) a->beginFeld(&state_, &instanz, df);
        vorlage(attr(f, "layout", "spaltenformat_3_links"), out, 1);
        for (auto& a : attendants_) a->endFeld(&state_, &instanz, df);
        service_->setCurrentDataField({});
        state_.popContext();
    }

    void setzeLokal(const std::string& name, const std::string& wert)
    {
        p2::BaseIntrusivePtr<p2::FormatStateVariables> l;
        if (state_.getVariables(l, p2::FormatState::LOCAL)) l->setStringVariable(name, wert);
    }

    // The rows of a page's header or footer for the page (1-based) of n,
    // on which the form instance vordruck (-1: none) stands.
    Zeilen seitenBereich(const std::string& element, int seite, int anzahl, int vordruck)
    {
        Zeilen out;
        state_.pushContext(false);
        setzeLokal("seite.nummer", std::to_string(seite));
        setzeLokal("seite.anzahl", std::to_string(anzahl));
        setzeLokal("seite.vordruck", vordruck >= 0 && vordruck < static_cast<int>(instanzen_.size())
                                         ? instanzen_[static_cast<std::size_t>(vordruck)].kopftitel
                                         : std::string());
        for (const auto& [n, node] : root_) {
            if (n != "seite") continue;
            for (const auto& [bn, b] : node) {
                if (bn != element) continue;
                const std::string welche = attr(b, "seiten", "alle");
                const bool gilt = welche == "alle" || (welche == "erste" && seite == 1) ||
                                  (welche == "folgende" && seite > 1) || (welche == "letzte" && seite == anzahl);
                if (gilt) inhalt(b, out, 0);
            }
        }
        state_.popContext();
        return out;
    }

    // Rows of a top-level section ("vorspann", "abschluss").
    void abschnitt(const std::string& name, Zeilen& out)
    {
        for (const auto& [n, node] : root_)
            if (n == name) inhalt(node, out, 0);
    }

    // One instance of a form (per partner where the form is printed per
    // Untersachbereich): its name for the running header and the rows
    // that head the pages it continues on.
    struct Instanz {
        std::string kopftitel;
        Zeilen fortsetzung;
    };
    const std::vector<Instanz>& instanzen() const { return instanzen_; }
    // The rows that head the pages a section continues on, by section.
    const std::vector<Zeilen>& abschnitte() const { return abschnitte_; }

private:
    const ptree& root_;
    p2::ObjectFactory* factory_;
    iface::IPrintDaten* printDaten_;
    std::shared_ptr<p2::DataSetServiceTavikDataImpl> service_;
    p2::FormatState state_;
    std::vector<p2::BaseIntrusivePtr<p2::IteratorAttendant>> attendants_;
    std::map<std::string, const ptree*> vorlagen_;
    std::map<std::string, std::string> pfade_;
    std::map<std::string, std::string> vorlagenTexte_;
    std::vector<Instanz> instanzen_;
    std::vector<Zeilen> abschnitte_;
    int aktuellerVordruck_ = -1;
    int aktuellerAbschnitt_ = -1;
    std::map<std::string, std::vector<const p2::DataSetServiceTavikDataImpl::Eintrag*>> nachName_;
};

constexpr double kRandOben = 12;
constexpr double kRandUnten = 12;

// Rows of a page's header or footer, laid out once for every text they take.
struct GesetzterBereich {
    std::vector<std::unique_ptr<GesetzteZeile>> zeilen;
    double hoehe = 0;
};

std::string schluessel(const Zeilen& zeilen)
{
    std::string k;
    for (const auto& z : zeilen) {
        k += z.linie ? "L" : "Z";
        k += std::to_string(z.abstandVor);
        for (const auto& c : z.zellen) {
            k += '\x1f' + std::to_string(c.x) + ',' + std::to_string(c.breite) + ',' +
                 std::to_string(int(c.ausrichtung)) + ',' + c.schrift + '\x1e' + c.text;
        }
        k += '\x1d';
    }
    return k;
}

// Lays out the flow page by page: each row once, a row that the page
// cannot hold whole continues on the next one, rows bound to the next stay
// with it, forms marked for it start a page of their own, a continued form
// repeats its head. Headers and footers are drawn once the number of pages
// is known.
class Umbruch {
public:
    Umbruch(Lauf& lauf, PdfDokument& pdf, Zeilen& fluss) : lauf_(lauf), pdf_(pdf), fluss_(fluss) {}

    int run()
    {
        const std::size_t n = fluss_.size();
        // The form each row's page names: before the first form the first
        // one, after a form the last one seen.
        std::vector<int> form(n, -1);
        int erste = -1;
        for (const auto& z : fluss_)
            if (z.vordruck >= 0) {
                erste = z.vordruck;
                break;
            }
        int zuletzt = erste;
        for (std::size_t i = 0; i < n; ++i) {
            if (fluss_[i].vordruck >= 0) zuletzt = fluss_[i].vordruck;
            form[i] = fluss_[i].vordruck >= 0 ? fluss_[i].vordruck : zuletzt;
        }
        // The last row of the unit each row begins: rows bound to the next
        // (headings, groups) up to the first that is not.
        std::vector<std::size_t> ende(n);
        for (std::size_t i = n; i-- > 0;) {
            const bool bindet = fluss_[i].mitNaechster && i + 1 < n && !fluss_[i + 1].neueSeite;
            ende[i] = bindet ? ende[i + 1] : i;
        }
        std::vector<std::unique_ptr<GesetzteZeile>> gesetzt(n);
        auto setze = [&](std::size_t k) -> GesetzteZeile& {
            if (!gesetzt[k]) gesetzt[k] = pdf_.setze(fluss_[k]);
            return *gesetzt[k];
        };

        beginneSeite(n > 0 ? form[0] : erste, false);
        for (std::size_t i = 0; i < n; ++i) {
            const PdfZeile& zeile = fluss_[i];
            const bool fortsetzung = zeile.vordruck >= 0 && i > 0 && fluss_[i - 1].vordruck == zeile.vordruck;
            // The section the row continues, if the row before is of it.
            const int abschnitt = zeile.abschnitt >= 0 && i > 0 && fluss_[i - 1].abschnitt == zeile.abschnitt
                                      ? zeile.abschnitt
                                      : -1;
            // A page that holds only rows outside every form (the
            // preamble) is the first form's own.
            if (zeile.neueSeite && formGezeichnet_) beginneSeite(form[i], false);
            if (ende[i] > i) {
                double h = 0;
                for (std::size_t k = i; k <= ende[i]; ++k) h += setze(k).hoehe();
                if (y_ + h > unten_ && !leer_ && h <= koerper_) beginneSeite(form[i], fortsetzung, abschnitt);
            }
            GesetzteZeile& z = setze(i);
            while (true) {
                const double h = z.hoehe();
                formGezeichnet_ = formGezeichnet_ || zeile.vordruck >= 0;
                if (y_ + h <= unten_ + 1e-6) {
                    y_ += pdf_.zeichne(z, y_, h);
                    leer_ = false;
                    break;
                }
                // A row that fits a page goes to the next one whole; a
                // taller one fills this page and continues on the next.
                if (!leer_ && (h <= koerper_ || y_ + z.ersteZeile() > unten_)) {
                    beginneSeite(form[i], fortsetzung || z.begonnen(), z.begonnen() ? zeile.abschnitt : abschnitt);
                    continue;
                }
                // On an empty page at least one line is drawn, so that a
                // line taller than a page cannot hold the flow up.
                const double platz = leer_ ? std::max(unten_ - y_, z.ersteZeile()) : unten_ - y_;
                y_ += pdf_.zeichne(z, y_, platz);
                leer_ = false;
                if (z.fertig()) break;
                beginneSeite(form[i], true, zeile.abschnitt);
            }
            gesetzt[i].reset();
        }
        return ausgeben();
    }

private:
    GesetzterBereich& bereich(const Zeilen& zeilen)
    {
        std::string k = schluessel(zeilen);
        auto it = bereiche_.find(k);
        if (it == bereiche_.end()) {
            GesetzterBereich b;
            for (const auto& z : zeilen) {
                b.zeilen.push_back(pdf_.setze(z, PdfDokument::kKopfZeilen));
                b.hoehe += b.zeilen.back()->hoehe();
            }
            it = bereiche_.emplace(std::move(k), std::move(b)).first;
        }
        return it->second;
    }

    double fussHoehe(int nr, int vordruck)
    {
        // The number of pages is not known yet: room for a wide count, and
        // for the last page's footer, which may be taller.
        const double a = bereich(lauf_.seitenBereich("seitenfuss", nr, kSchaetzung, vordruck)).hoehe;
        const double b = bereich(lauf_.seitenBereich("seitenfuss", nr, nr, vordruck)).hoehe;
        return std::max(a, b);
    }

    // Starts a page of the form instance vordruck; a page that continues
    // the form repeats its head, and the head of the section abschnitt
    // (-1: none) that it continues.
    void beginneSeite(int vordruck, bool fortsetzung, int abschnitt = -1)
    {
        if (!seitenForm_.empty()) pdf_.neueSeite();
        seitenForm_.push_back(vordruck);
        const int nr = static_cast<int>(seitenForm_.size());
        y_ = kRandOben + bereich(lauf_.seitenBereich("seitenkopf", nr, kSchaetzung, vordruck)).hoehe;
        unten_ = PdfDokument::kHoehe - kRandUnten - fussHoehe(nr, vordruck);
        const auto& instanzen = lauf_.instanzen();
        if (fortsetzung && vordruck >= 0 && vordruck < static_cast<int>(instanzen.size())) {
            zeichneKopf(fortsetzungsKopf_[vordruck], instanzen[static_cast<std::size_t>(vordruck)].fortsetzung);
            const auto& abschnitte = lauf_.abschnitte();
            if (abschnitt >= 0 && abschnitt < static_cast<int>(abschnitte.size()))
                zeichneKopf(abschnittsKopf_[abschnitt], abschnitte[static_cast<std::size_t>(abschnitt)]);
        }
        koerper_ = unten_ - y_;
        leer_ = true;
        formGezeichnet_ = false;
    }

    // Draws the head of a continued form or section at y_, laid out on
    // first use.
    void zeichneKopf(std::unique_ptr<GesetzterBereich>& kopf, const Zeilen& zeilen)
    {
        if (!kopf) {
            kopf = std::make_unique<GesetzterBereich>();
            for (const auto& z : zeilen) {
                kopf->zeilen.push_back(pdf_.setze(z, PdfDokument::kKopfZeilen));
                kopf->hoehe += kopf->zeilen.back()->hoehe();
            }
        }
        for (const auto& z : kopf->zeilen) {
            pdf_.zeichneGanz(*z, y_);
            y_ += z->hoehe();
        }
    }

    int ausgeben()
    {
        const int anzahl = static_cast<int>(seitenForm_.size());
        for (int s = 0; s < anzahl; ++s) {
            pdf_.gibSeiteAus(s);
            const int vordruck = seitenForm_[static_cast<std::size_t>(s)];
            double y = kRandOben;
            for (const auto& z : bereich(lauf_.seitenBereich("seitenkopf", s + 1, anzahl, vordruck)).zeilen) {
                pdf_.zeichneGanz(*z, y);
                y += z->hoehe();
            }
            // A footer is laid out once more with the real count, and then
            // given up: its text differs on every page.
            const Zeilen fussZeilen = lauf_.seitenBereich("seitenfuss", s + 1, anzahl, vordruck);
            std::vector<std::unique_ptr<GesetzteZeile>> fuss;
            double h = 0;
            for (const auto& z : fussZeilen) {
                fuss.push_back(pdf_.setze(z, PdfDokument::kKopfZeilen));
                h += fuss.back()->hoehe();
            }
            y = PdfDokument::kHoehe - kRandUnten - h;
            for (const auto& z : fuss) {
                pdf_.zeichneGanz(*z, y);
                y += z->hoehe();
            }
        }
        return anzahl;
    }

    static constexpr int kSchaetzung = 99999;

    Lauf& lauf_;
    PdfDokument& pdf_;
    Zeilen& fluss_;
    std::map<std::string, GesetzterBereich> bereiche_;
    std::map<int, std::unique_ptr<GesetzterBereich>> fortsetzungsKopf_;
    std::map<int, std::unique_ptr<GesetzterBereich>> abschnittsKopf_;
    std::vector<int> seitenForm_;
    double y_ = 0, unten_ = 0, koerper_ = 0;
    bool leer_ = true;
    bool formGezeichnet_ = false;
};

} // namespace

std::string PdfPrintEngine::sichererDateiname(const std::string& name)
{
    std::string out;
    for (char c : name) out += (c == '/' || c == '\\' || c == ':' || c == '\0') ? '_' : c;
    for (auto pos = out.find(".."); pos != std::string::npos; pos = out.find("..", pos)) out.replace(pos, 2, "__");
    if (out.empty()) out = "Ausdruck.pdf";
    return out;
}

std::string PdfPrintEngine::zielPfad(const std::string& pdfPfad, const std::string& exportName)
{
    if (!pdfPfad.empty() && pdfPfad.back() != '/') return pdfPfad;
    return pdfPfad + sichererDateiname(exportName);
}

int PdfPrintEngine::run(iface::ProcessingRequest* request, iface::IPrintDaten* printDaten, p2::ObjectFactory* factory,
                        const iface::KeyValueList& infos, const std::string& vorlage, bool, void*, bool)
{
    ptree doc;
    try {
        std::istringstream in(vorlage);
        boost::property_tree::read_xml(in, doc);
    } catch (const std::exception& e) {
        p2::printLog(4, std::string("Die Druckvorlage ist kein lesbares XML: ") + e.what());
        return kDruckFehler;
    }
    const auto root = doc.get_child_optional("tavikprint");
    if (!root) {
        p2::printLog(4, "Die Druckvorlage hat kein Wurzelelement 'tavikprint'");
        return kDruckFehler;
    }
    iface::ProcessingEnvironment* env = request != nullptr ? request->getEnvironment() : nullptr;
    const int modus = env != nullptr && env->isVorschau() ? int(p2::PRINT_MODE_PREVIEW) : druckmodus_;

    Ergebnis ergebnis;
    try {
        Lauf lauf(*root, factory, printDaten);
        lauf.globaleVariablen(modus, betriebsmodus_, infos);
        lauf.komponenten();
        ergebnis.variablen = lauf.fixierung();
        p2::BaseIntrusivePtr<p2::FormatStateVariables> g;
        lauf.state().getVariables(g, p2::FormatState::GLOBAL);
        for (const auto& e : g->getEntryInfoIterator())
            if (e->getName().rfind("export.", 0) == 0) ergebnis.variablen[e->getName()] = e->getText();

        Zeilen fluss;
        lauf.abschnitt("vorspann", fluss);
        lauf.laufdaten(fluss);
        lauf.abschnitt("abschluss", fluss);

        const std::string exportName = ergebnis.variablen.count("tavikprint.output.filename") != 0
                                           ? ergebnis.variablen["tavikprint.output.filename"]
                                           : std::string();
        const std::string pfad = zielPfad(printDaten != nullptr ? printDaten->getPdfDateiname() : "", exportName);
        if (env != nullptr && env->isOhnePdfDatei() != 0) {
            p2::printLog(2, "Kein PDF angefordert: der Druck wird nur aufbereitet");
            ergebnisse_.push_back(std::move(ergebnis));
            return 0;
        }
        // The PDF replaces an earlier file of its name only once it is complete.
        std::optional<AtomareAusgabe> datei;
        try {
            datei.emplace(pfad);
        } catch (const DateiFehler& e) {
            p2::printLog(4, "Das PDF " + tavik::util::displayText(pfad) + " konnte nicht geschrieben werden: " + tavik::util::displayText(e.what()));
            return kDruckFehler;
        }
        PdfDokument pdf(datei->temporaererPfad(), exportName.empty() ? pfad : exportName);

        const int anzahl = Umbruch(lauf, pdf, fluss).run();
        ergebnis.gesetzteBytes = pdf.gesetzteBytes();
        std::string fehler;
        if (!pdf.schliesse(fehler)) {
            p2::printLog(4, "Das PDF " + tavik::util::displayText(pfad) + " konnte nicht geschrieben werden: " + fehler);
            return kDruckFehler;
        }
        datei->commit();
        ergebnis.pdfPfad = pfad;
        ergebnis.seiten = anzahl;
        p2::printLog(2, "PDF geschrieben: " + tavik::util::displayText(pfad) + " (" + std::to_string(anzahl) + " Seiten)");
    } catch (const p2::PrintException& e) {
        p2::printLog(4, "Druck abgebrochen: " + e.getMessage() + " (" + e.getSourceFile() + ":" +
                            std::to_string(e.getLine()) + ")");
        return kDruckFehler;
    } catch (const LaufFehler& e) {
        p2::printLog(4, "Druck abgebrochen: " + e.text);
        return kDruckFehler;
    } catch (const DateiFehler& e) {
        p2::printLog(4, "Das PDF konnte nicht geschrieben werden: " + tavik::util::displayText(e.what()));
        return kDruckFehler;
    }
    ergebnisse_.push_back(std::move(ergebnis));
    return 0;
}

} // namespace tavik::host
