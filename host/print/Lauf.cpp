#include "host/print/Lauf.h"

#include "host/iface/IPrintDaten.h"
#include "host/print/Bedingungen.h"
#include "host/print/Values.h"

#include <algorithm>
#include <climits>
#include <list>
#include <optional>
#include <set>

namespace tavik::host::engine {

namespace {

constexpr const char* kDruckVersion = "2023, 5, 0, 1";
// A template that nests conditional templates deeper than this is faulty.
constexpr int kMaxTiefe = 16;
constexpr double kMaxAbstand = 50;

std::string attribut(const ptree& node, const std::string& name, const std::string& fallback = {})
{
    return node.get<std::string>("<xmlattr>." + name, fallback);
}

std::string ohneRand(const std::string& text)
{
    const auto a = text.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const auto b = text.find_last_not_of(" \t\r\n");
    return text.substr(a, b - a + 1);
}

// A space before a row in millimetres: what a page can hold, never less
// than nothing (a class's "platzDavor" may hold any text).
double abstand(const std::string& text, double fallback)
{
    const double v = zahlOder(text, fallback);
    return v >= 0 ? std::min(v, kMaxAbstand) : 0.0;
}

bool isRendererKlasse(const std::string& name)
{
    return name == "FormatTemplateRendererIndexed" || name == "FormatTemplateRenderer";
}

} // namespace

Lauf::Lauf(const ptree& root, p2::ObjectFactory* factory, iface::IPrintDaten* printDaten)
    : wurzel_(root), factory_(factory), printDaten_(printDaten),
      service_(std::make_shared<p2::DataSetServiceTavikDataImpl>(printDaten))
{
    zustand_.addService(p2::DataSetServiceTavikDataImpl::getDataSetServiceName(), service_);
}

p2::BaseIntrusivePtr<p2::BaseObject> Lauf::erzeuge(const std::string& klasse)
{
    p2::BaseIntrusivePtr<p2::BaseObject> obj;
    if (factory_ != nullptr) obj = factory_->create(klasse);
    if (!obj) obj = mitgebrachteKlassen().create(klasse);
    if (!obj) throw LaufFehler{"Die Klasse '" + klasse + "' ist nicht registriert"};
    return obj;
}

void Lauf::globaleVariablen(int druckmodus, const std::string& betriebsmodus, const iface::KeyValueList& infos)
{
    p2::BaseIntrusivePtr<p2::FormatStateVariables> g;
    zustand_.getVariables(g, p2::FormatState::GLOBAL);
    for (const auto& [key, value] : infos) g->setStringVariable(key, value);
    for (const auto& [name, node] : wurzel_) {
        if (name == "variablen")
            for (const auto& [n, v] : node)
                if (n == "variable") vorlagenText(*g, attribut(v, "varname"), attribut(v, "varstringwert"));
        if (name == "textschluessel")
            for (const auto& [n, v] : node)
                if (n == "text") vorlagenText(*g, attribut(v, "schluessel"), ohneRand(v.data()));
    }
    g->setStringVariable("tavik.print.tavikPrintVersion", kDruckVersion);
    if (!betriebsmodus.empty()) g->setStringVariable("tavik.betriebsmodus", betriebsmodus);
    g->setIntVariable(p2::getTAVIKPRINT2_CONTEXT_PRINT_MODE(), druckmodus);
}

void Lauf::vorlagenText(p2::FormatStateVariables& g, const std::string& name, const std::string& text)
{
    g.setStringVariable(name, text);
    vorlagenTexte_[name] = text;
}

void Lauf::komponenten()
{
    std::map<std::string, p2::BaseIntrusivePtr<p2::IteratorAttendant>> nachName;
    std::string benutzt;
    int32_t id = 0;
    for (const auto& [name, node] : wurzel_) {
        if (name != "komponenten") continue;
        for (const auto& [n, k] : node) {
            if (n != "komponente") continue;
            const std::string klasse = attribut(k, "klassenname");
            p2::BaseIntrusivePtr<p2::SimplyTypedMap> vars(new p2::SimplyTypedMap);
            for (const auto& [vn, v] : k)
                if (vn == "variable") vars->setStringVariable(attribut(v, "varname"), attribut(v, "varstringwert"));
            if (isRendererKlasse(klasse)) {
                vars->getStringVariable("benutzeKomponenten", benutzt);
                continue;
            }
            auto obj = erzeuge(klasse);
            auto comp = p2::dynamicPointerCast<p2::XMLConfigComponent>(obj);
            if (!comp) throw LaufFehler{"Die Klasse '" + klasse + "' ist keine Komponente"};
            comp->setName(attribut(k, "name", klasse));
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

std::map<std::string, std::string> Lauf::fixierung()
{
    std::map<std::string, std::string> exportiert;
    for (const auto& [name, node] : wurzel_) {
        if (name != "fixierungen" || attribut(node, "typ") != "PDF") continue;
        for (const auto& [n, f] : node) {
            if (n != "fixierungsklasse") continue;
            const std::string klasse = attribut(f, "klassenname");
            auto fix = p2::dynamicPointerCast<p2::FormatFixationExternalClass>(erzeuge(klasse));
            if (!fix) throw LaufFehler{"Die Klasse '" + klasse + "' ist keine Fixierungsklasse"};
            p2::SimplyTypedMap fixVars, exportVars;
            for (const auto& [vn, v] : f)
                if (vn == "variable") fixVars.setStringVariable(attribut(v, "varname"), attribut(v, "varstringwert"));
            std::vector<std::string> liste;
            p2::PrintUtil_splitStringX(attribut(f, "exportvariablen"), ",", liste);
            fix->evaluate(&zustand_, std::list<std::string>(liste.begin(), liste.end()), &fixVars, &exportVars);
            fix->postEvaluate(&zustand_);
            p2::BaseIntrusivePtr<p2::FormatStateVariables> g;
            zustand_.getVariables(g, p2::FormatState::GLOBAL);
            for (const auto& e : exportVars.getEntryInfoIterator()) {
                g->addEntry(e);
                exportiert[e->getName()] = e->getText();
            }
            for (const auto& v : liste)
                if (!exportVars.hasVariable(v))
                    p2::protokolliere(3, "Die Fixierungsklasse " + klasse + " hat die Variable " + v +
                                             " nicht exportiert");
        }
    }
    return exportiert;
}

std::string Lauf::ersetze(const std::string& text, int tiefe)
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
            readVariable(zustand_, name, wert);
            out += wert;
        }
        pos = b + 1;
    }
    return out;
}

bool Lauf::gesetzt(const std::string& variable)
{
    std::string wert;
    return variable.empty() || (readVariable(zustand_, variable, wert) && !wert.empty());
}

bool Lauf::pruefe(const ptree& bedingung)
{
    const std::string klasse = attribut(bedingung, "auswerten");
    auto pred = p2::dynamicPointerCast<p2::FormatConditionalAssignmentPredicate>(erzeuge(klasse));
    if (!pred) throw LaufFehler{"Die Klasse '" + klasse + "' ist keine Bedingung"};
    std::map<std::string, std::string> parameter;
    for (const auto& [n, p] : bedingung)
        if (n == "parameter") parameter[attribut(p, "name")] = attribut(p, "wert");
    pred->setParameters(parameter);
    return pred->evaluate(&zustand_);
}

const ptree* Lauf::bedingteVorlage(const std::string& name)
{
    if (vorlagen_.empty())
        for (const auto& [n, node] : wurzel_)
            if (n == "bedingtevorlagen")
                for (const auto& [vn, v] : node)
                    if (vn == "bedingtevorlage") vorlagen_[attribut(v, "name")] = &v;
    const auto it = vorlagen_.find(name);
    if (it == vorlagen_.end()) throw LaufFehler{"Die bedingte Vorlage '" + name + "' fehlt"};
    return it->second;
}

void Lauf::inhalt(const ptree& node, Zeilen& out, int tiefe)
{
    if (tiefe > kMaxTiefe) throw LaufFehler{"Die bedingten Vorlagen sind zu tief verschachtelt"};
    for (const auto& [n, c] : node) {
        if (n == "zeile") {
            if (!gesetzt(attribut(c, "wenn"))) continue;
            PdfZeile z = neueZeile();
            z.abstandVor = abstand(ersetze(attribut(c, "abstand", "0")), 0);
            z.mitNaechster = attribut(c, "zusammen") == "ja";
            z.teilen = attribut(c, "teilen") == "ja";
            for (const auto& [sn, s] : c) {
                if (sn != "spalte" || !gesetzt(attribut(s, "wenn"))) continue;
                PdfZelle zelle;
                zelle.x = zahlOder(attribut(s, "x", "15"), 15);
                zelle.breite = zahlOder(attribut(s, "breite", "180"), 180);
                const std::string a = attribut(s, "ausrichtung", "links");
                zelle.ausrichtung = a == "rechts" ? PdfZelle::RECHTS : a == "mitte" ? PdfZelle::MITTE : PdfZelle::LINKS;
                zelle.schrift = attribut(s, "schrift", "normal");
                zelle.text = zellenText(s);
                z.zellen.push_back(std::move(zelle));
            }
            bool leer = true;
            for (const auto& zelle : z.zellen) leer = leer && zelle.text.empty();
            if (!leer || attribut(c, "auchLeer") == "ja") out.push_back(std::move(z));
        } else if (n == "linie") {
            PdfZeile z = neueZeile();
            z.linie = true;
            z.abstandVor = abstand(attribut(c, "abstand", "1"), 1);
            out.push_back(std::move(z));
        } else if (n == "leer") {
            PdfZeile z = neueZeile();
            z.abstandVor = abstand(attribut(c, "hoehe", "3"), 3);
            z.zellen.push_back(PdfZelle{});
            out.push_back(std::move(z));
        } else if (n == "vorlage") {
            vorlage(attribut(c, "name"), out, tiefe + 1);
        } else if (n == "zusammen") {
            // The group's rows stay on one page; with mitVorigem the
            // group stays with the row before it as well.
            const std::size_t anfang = out.size();
            const bool mitVorigem = attribut(c, "mitVorigem") == "ja" && anfang > 0;
            const std::size_t bindung = out.oeffneBindung(mitVorigem ? anfang : anfang + 1);
            inhalt(c, out, tiefe + 1);
            out.schliesseBindung(bindung);
        }
    }
}

std::string Lauf::zellenText(const ptree& spalte)
{
    const std::string eigen = ohneRand(ersetze(spalte.data()));
    if (spalte.count("teil") == 0) return eigen;
    const std::string trenner = attribut(spalte, "trenner", " ");
    std::string teile;
    for (const auto& [n, t] : spalte) {
        if (n != "teil" || !gesetzt(attribut(t, "wenn"))) continue;
        const std::string teil = ohneRand(ersetze(t.data()));
        if (!teil.empty()) teile += (teile.empty() ? "" : trenner) + teil;
    }
    if (eigen.empty() || teile.empty()) return eigen + teile;
    return eigen + " " + teile;
}

PdfZeile Lauf::neueZeile() const
{
    PdfZeile z;
    z.vordruck = aktuellerVordruck_;
    z.abschnitt = aktuellerAbschnitt_;
    return z;
}

void Lauf::vorlage(const std::string& name, Zeilen& out, int tiefe)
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

void Lauf::laufdaten(Zeilen& out)
{
    fortschritt_.emplace(Fortschrittsanzeige::kDrucken, werteZuDrucken());
    gedruckt_ = 0;
    int32_t nummer = 0;
    for (const auto& [n, node] : wurzel_) {
        if (n != "laufdaten") continue;
        for (const auto& [vn, v] : node)
            if (vn == "vordruck") vordruck(v, ++nummer, out);
    }
    fortschritt_->fertig();
    fortschritt_.reset();
}

uint64_t Lauf::werteZuDrucken()
{
    uint64_t anzahl = 0;
    const auto zaehle = [&](const ptree& feld) {
        for (const auto& b : werte(feld, 0, false).bereiche) anzahl += b.bis - b.von;
    };
    // As block and mzi walk them.
    for (const auto& [n, node] : wurzel_) {
        if (n != "laufdaten") continue;
        for (const auto& [vn, v] : node) {
            if (vn != "vordruck") continue;
            for (const auto& [bn, b] : v) {
                if (bn != "block") continue;
                for (const auto& [cn, c] : b) {
                    if (cn == "feld") zaehle(c);
                    if (cn != "mzi") continue;
                    for (const auto& [fn, f] : c)
                        if (fn == "feld") zaehle(f);
                }
            }
        }
    }
    return anzahl;
}

const std::string& Lauf::feldPfad(const ptree& feld)
{
    const std::string nr = attribut(feld, "nr");
    auto it = pfade_.find(nr);
    if (it == pfade_.end()) {
        std::string pfad;
        if (printDaten_ == nullptr || !printDaten_->findeFeldPfad(nr, pfad)) pfad.clear();
        it = pfade_.emplace(nr, pfad).first;
    }
    return it->second;
}

p2::DataSetServiceTavikDataImpl::Auswahl Lauf::werte(const ptree& feld, int32_t usb, bool proUsb)
{
    const std::string& pfad = feldPfad(feld);
    return proUsb ? service_->werteVon(pfad, usb) : service_->werteVon(pfad);
}

void Lauf::sammleFelder(const ptree& node, std::vector<const ptree*>& felder)
{
    for (const auto& [n, c] : node) {
        if (n == "feld") felder.push_back(&c);
        if (n == "block" || n == "mzi") sammleFelder(c, felder);
    }
}

void Lauf::vordruck(const ptree& v, int32_t nummer, Zeilen& out)
{
    std::vector<const ptree*> felder;
    sammleFelder(v, felder);
    const bool proUsb = attribut(v, "untersachbereich") == "ja";
    // Printed once where any field has a value, or once for each partner
    // that has one.
    std::set<int32_t> usbs;
    for (const ptree* f : felder) {
        if (proUsb) {
            service_->sammleUsbs(feldPfad(*f), usbs);
        } else if (!service_->werteVon(feldPfad(*f)).leer()) {
            usbs.insert(INT32_MIN);
            break;
        }
    }
    if (usbs.empty()) return;
    // Lives on the stack: the attendants get it by plain pointer only.
    p2::FormatTemplateInstanceAbstract instanz(attribut(v, "name"));
    for (int32_t usb : usbs) {
        zustand_.pushContext(false);
        for (auto& a : attendants_) a->beginVordruck(&zustand_, &instanz, nummer);
        if (proUsb)
            for (auto& a : attendants_) a->beginUntersachbereich(&zustand_, &instanz, usb);
        setLokal("vordruck.titel", ersetze(attribut(v, "titel")));
        Instanz eigene;
        eigene.name = attribut(v, "name");
        eigene.kopftitel = ersetze(attribut(v, "kopftitel", attribut(v, "titel")));
        aktuellerVordruck_ = static_cast<int>(instanzen_.size());
        if (const auto fort = v.get_child_optional("fortsetzung")) inhalt(*fort, eigene.fortsetzung, 0);
        instanzen_.push_back(std::move(eigene));
        if (attribut(v, "neueSeite") == "ja") out.neueSeiteBei(out.size());
        if (const auto kopf = v.get_child_optional("kopf")) inhalt(*kopf, out, 0);
        for (const auto& [n, b] : v)
            if (n == "block") block(b, instanz, usb, proUsb, out);
        out.neueSeiteBei(Zeilen::kKeine);
        aktuellerVordruck_ = -1;
        if (proUsb)
            for (auto& a : attendants_) a->endUntersachbereich(&zustand_, &instanz, usb);
        for (auto& a : attendants_) a->endVordruck(&zustand_, &instanz, nummer);
        zustand_.popContext();
    }
}

void Lauf::block(const ptree& b, p2::FormatTemplateInstanceAbstract& instanz, int32_t usb, bool proUsb, Zeilen& out)
{
    std::vector<const ptree*> felder;
    sammleFelder(b, felder);
    if (std::all_of(felder.begin(), felder.end(), [&](const ptree* f) { return werte(*f, usb, proUsb).leer(); }))
        return;
    zustand_.pushContext(false);
    for (auto& a : attendants_) a->beginBlock(&zustand_);
    setLokal("block.titel", ersetze(attribut(b, "titel")));
    // Every block is a section of its own, with or without a head for the
    // pages it continues on.
    Zeilen fortsetzung;
    if (const auto fort = b.get_child_optional("fortsetzung")) inhalt(*fort, fortsetzung, 0);
    abschnitte_.push_back(std::move(fortsetzung));
    aktuellerAbschnitt_ = static_cast<int>(abschnitte_.size()) - 1;
    if (const auto kopf = b.get_child_optional("kopf")) inhalt(*kopf, out, 0);
    // Where the last field's rows end, while nothing else has followed
    // them, and its line on the paper form: the totals of one line stay
    // together, and a list marked mitVorigem keeps its first line (all its
    // rows) with them.
    std::size_t nachFeld = std::string::npos;
    std::string zeileDavor;
    for (const auto& [n, c] : b) {
        const std::size_t vorher = out.size();
        if (n == "feld") {
            const std::string zeile = attribut(c, "vordruckzeile");
            const std::size_t stand = out.bindungsStand();
            if (nachFeld == vorher && !zeile.empty() && zeile == zeileDavor) out.oeffneBindung(vorher, vorher);
            service_->jeWert(werte(c, usb, proUsb),
                             [&, &c = c](const iface::IPrintIdentifier& id) { feld(c, id, 0, instanz, out); });
            out.schliesseBindung(stand);
            // A field without a value leaves nothing between its neighbours.
            if (out.size() == vorher) continue;
            zeileDavor = zeile;
        } else if (n == "mzi") {
            mzi(c, instanz, usb, proUsb, nachFeld == vorher && attribut(c, "mitVorigem") == "ja", out);
        }
        nachFeld = n == "feld" && out.size() > vorher ? out.size() : std::string::npos;
    }
    aktuellerAbschnitt_ = -1;
    for (auto& a : attendants_) a->endBlock(&zustand_);
    zustand_.popContext();
}

namespace {

// The line of a repeated field's value: its last index.
std::optional<int32_t> zeileVon(const iface::IPrintIdentifier& id)
{
    return id.getIndices().empty() ? std::nullopt : std::optional<int32_t>(id.getIndices().back());
}

// Whether the chosen values come line after line (one list), those without
// a line aside; every value is walked.
bool kommenZeileNachZeile(const p2::DataSetServiceTavikDataImpl& service,
                          p2::DataSetServiceTavikDataImpl::Auswahl auswahl)
{
    bool geordnet = true;
    std::optional<int32_t> letzte;
    service.jeWert(auswahl, [&](const iface::IPrintIdentifier& id) {
        const auto z = zeileVon(id);
        if (!z) return;
        if (letzte && *z < *letzte) geordnet = false;
        letzte = z;
    });
    return geordnet;
}

// The values of one field of an MZI area with a line, line by line in
// rising order, each as the data field that is printed.
class MziFeld {
public:
    explicit MziFeld(const ptree& knoten) : knoten_(knoten) {}
    virtual ~MziFeld() = default;
    MziFeld(const MziFeld&) = delete;
    MziFeld& operator=(const MziFeld&) = delete;

    const ptree& knoten() const { return knoten_; }
    // The line of the next value; none after the last.
    virtual std::optional<int32_t> zeile() = 0;
    // The next value, which stands on zeile().
    virtual p2::BaseIntrusivePtr<p2::DataField> naechster() = 0;
    // The area is printed.
    virtual void ende() {}

private:
    const ptree& knoten_;
};

// A field whose values come line after line: walked as its lines are
// printed, each line going on where the one before stopped.
class MziGang final : public MziFeld {
public:
    MziGang(const ptree& knoten, const p2::DataSetServiceTavikDataImpl& service,
            p2::DataSetServiceTavikDataImpl::Auswahl auswahl)
        : MziFeld(knoten), service_(service), gang_(service.beginneGang(auswahl))
    {
    }
    std::optional<int32_t> zeile() override
    {
        // Where the walk stands, past the values without a line.
        std::optional<int32_t> z;
        service_.gehe(gang_, [&](const iface::IPrintIdentifier& id) {
            z = zeileVon(id);
            return !z;
        });
        return z;
    }
    p2::BaseIntrusivePtr<p2::DataField> naechster() override
    {
        p2::BaseIntrusivePtr<p2::DataField> feld;
        service_.gehe(gang_, [&](const iface::IPrintIdentifier& id) {
            if (feld) return false;
            feld = service_.makeDataField(id, *zeileVon(id));
            return true;
        });
        return feld;
    }
    void ende() override { service_.beendeGang(gang_); }

private:
    const p2::DataSetServiceTavikDataImpl& service_;
    p2::DataSetServiceTavikDataImpl::Gang gang_;
};

// A field whose lines come again (the lists of several running numbers):
// its values set aside with their lines and read back line by line.
class MziAbgelegt final : public MziFeld {
public:
    MziAbgelegt(const ptree& knoten, const p2::DataSetServiceTavikDataImpl& service,
                p2::DataSetServiceTavikDataImpl::Auswahl auswahl, Werteablage& ablage)
        : MziFeld(knoten), ablage_(ablage)
    {
        service.jeWert(auswahl, [&](const iface::IPrintIdentifier& id) {
            if (const auto z = zeileVon(id)) ablage_.lege(liste_, *z, service.feldwerte(id, *z));
        });
    }
    std::optional<int32_t> zeile() override { return liste_.naechsteZeile(); }
    p2::BaseIntrusivePtr<p2::DataField> naechster() override
    {
        return p2::BaseIntrusivePtr<p2::DataField>(new p2::DataItemDataField(ablage_.naechster(liste_)));
    }

private:
    Werteablage& ablage_;
    Werteablage::Liste liste_;
};

} // namespace

void Lauf::mzi(const ptree& m, p2::FormatTemplateInstanceAbstract& instanz, int32_t usb, bool proUsb, bool mitVorigem,
               Zeilen& out)
{
    // The line of a repeated field is its last index; the lines are
    // printed in rising order, each with the values of every field that
    // stand on it. A field whose values come line after line is walked
    // once to see that they do, and once as its lines are printed; a field
    // whose lines come again has its values set aside with their lines.
    std::vector<std::unique_ptr<MziFeld>> felder;
    for (const auto& [n, f] : m) {
        if (n != "feld") continue;
        const auto auswahl = werte(f, usb, proUsb);
        if (kommenZeileNachZeile(*service_, auswahl)) {
            felder.push_back(std::make_unique<MziGang>(f, *service_, auswahl));
        } else {
            if (!werteablage_) werteablage_ = std::make_unique<Werteablage>(ablageOrdner_);
            felder.push_back(std::make_unique<MziAbgelegt>(f, *service_, auswahl, *werteablage_));
        }
    }
    // With mitVorigem the first line's rows stay with the row before them.
    const std::size_t vorig = out.bindungsStand();
    if (mitVorigem) out.oeffneBindung(out.size(), out.size());
    for (bool erste = true;; erste = false) {
        std::optional<int32_t> z;
        for (const auto& f : felder)
            if (const auto n = f->zeile(); n && (!z || *n < *z)) z = n;
        if (!z) break;
        // The fields of one position stay together.
        const std::size_t bindung = out.oeffneBindung(out.size() + 1);
        zustand_.pushContext(false);
        for (auto& a : attendants_) a->beginMziBereich(&zustand_, &instanz, *z);
        for (const auto& f : felder)
            while (f->zeile() == z) feld(f->knoten(), f->naechster(), instanz, out);
        for (auto& a : attendants_) a->endMziBereich(&zustand_, &instanz, *z);
        zustand_.popContext();
        out.schliesseBindung(bindung);
        if (erste) out.schliesseBindung(vorig);
    }
    out.schliesseBindung(vorig);
    for (const auto& f : felder) f->ende();
    // Every list set aside is read.
    if (werteablage_) werteablage_->leere();
}

void Lauf::feld(const ptree& f, const iface::IPrintIdentifier& id, int32_t mzi,
                p2::FormatTemplateInstanceAbstract& instanz, Zeilen& out)
{
    feld(f, service_->makeDataField(id, mzi), instanz, out);
}

void Lauf::feld(const ptree& f, p2::BaseIntrusivePtr<p2::DataField> df, p2::FormatTemplateInstanceAbstract& instanz,
                Zeilen& out)
{
    zustand_.pushContext(true);
    if (const auto attrs = f.get_child_optional("<xmlattr>"))
        for (const auto& [name, wert] : *attrs)
            if (name != "layout") setLokal(name, wert.data());
    service_->setCurrentDataField(df);
    for (auto& a : attendants_) a->beginFeld(&zustand_, &instanz, df);
    const std::size_t vorher = out.size();
    vorlage(attribut(f, "layout", "spaltenformat_3_links"), out, 1);
    if (out.size() > vorher) out.back().feldzeile = true;
    for (auto& a : attendants_) a->endFeld(&zustand_, &instanz, df);
    service_->setCurrentDataField({});
    zustand_.popContext();
    if (fortschritt_) fortschritt_->weiter(++gedruckt_);
}

void Lauf::setLokal(const std::string& name, const std::string& value)
{
    p2::BaseIntrusivePtr<p2::FormatStateVariables> l;
    if (zustand_.getVariables(l, p2::FormatState::LOCAL)) l->setStringVariable(name, value);
}

Zeilen Lauf::seitenBereich(const std::string& element, int seite, int anzahl, int vordruck)
{
    Zeilen out;
    // Drawn while the run stands inside a form: the page's areas see the
    // global store only, as after the run, and no field.
    const auto beiseite = zustand_.legeKontexteBeiseite();
    const p2::BaseIntrusivePtr<p2::DataField> feld = service_->getCurrentDataField();
    service_->setCurrentDataField({});
    struct Zurueck {
        p2::DataSetServiceTavikDataImpl& service;
        p2::BaseIntrusivePtr<p2::DataField> feld;
        ~Zurueck() { service.setCurrentDataField(std::move(feld)); }
    } zurueck{*service_, feld};
    zustand_.pushContext(false);
    setLokal("seite.nummer", std::to_string(seite));
    setLokal("seite.anzahl", std::to_string(anzahl));
    const bool mitVordruck = vordruck >= 0 && vordruck < static_cast<int>(instanzen_.size());
    setLokal("seite.vordruck", mitVordruck ? instanzen_[static_cast<std::size_t>(vordruck)].kopftitel : std::string());
    setLokal("seite.vordruck.name", mitVordruck ? instanzen_[static_cast<std::size_t>(vordruck)].name : std::string());
    for (const auto& [n, node] : wurzel_) {
        if (n != "seite") continue;
        for (const auto& [bn, b] : node) {
            if (bn != element) continue;
            const std::string welche = attribut(b, "seiten", "alle");
            const bool gilt = welche == "alle" || (welche == "erste" && seite == 1) ||
                              (welche == "folgende" && seite > 1) || (welche == "letzte" && seite == anzahl);
            if (gilt) inhalt(b, out, 0);
        }
    }
    zustand_.popContext();
    return out;
}

void Lauf::abschnitt(const std::string& name, Zeilen& out)
{
    for (const auto& [n, node] : wurzel_) {
        if (n != name) continue;
        // With a kopftitel the section's rows are an instance of their own,
        // which names the pages they stand on.
        if (const auto kopftitel = node.get_optional<std::string>("<xmlattr>.kopftitel")) {
            aktuellerVordruck_ = static_cast<int>(instanzen_.size());
            instanzen_.push_back(Instanz{ersetze(*kopftitel), {}, {}});
        }
        if (attribut(node, "neueSeite") == "ja") out.neueSeiteBei(out.size());
        inhalt(node, out, 0);
        out.neueSeiteBei(Zeilen::kKeine);
        aktuellerVordruck_ = -1;
    }
}

} // namespace tavik::host::engine
