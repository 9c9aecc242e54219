// The stand-in's print engine: its object model (counted objects, the
// factory, components, variable scopes), the template walk with conditions,
// attendants and fixation, the files its rows and values are set aside in
// and the records they hold, its progress, and the PDF it writes.
#include "host/iface/IPrintDaten.h"
#include "host/lib/Dateien.h"
#include "host/lib/HostLogService.h"
#include "host/lib/Request.h"
#include "host/lib/StandInHost.h"
#include "host/print/Components.h"
#include "host/print/PdfPrintEngine.h"
#include "host/print/Vorlagenleser.h"
#include "host/print/Werteablage.h"
#include "host/print/Zeilenablage.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

namespace p2 = tavik::print2;
namespace iface = tavik::plugin2::iface;
using boost::property_tree::ptree;
using tavik::host::PdfPrintEngine;

namespace {

using tavik::testing::TempDir;

// Owns copies of its name and indices and hands out references to them, so whatever reads an
// identifier must not outlive it. The tests compare identifiers by name, indices and usb together;
// the second index is the line within an MZI area.
class PrintIdentifier : public iface::IPrintIdentifier {
public:
    // The default usb of -2 goes to the fields that belong to no partner; the annex tests pass 1,
    // 2 and so on instead.
    PrintIdentifier(std::string n, std::vector<int32_t> i, int32_t u = -2)
        : name(std::move(n)), indices(std::move(i)), usb(u)
    {
    }
    const std::string& getName() const override { return name; }
    const std::vector<int32_t>& getIndices() const override { return indices; }
    int32_t getUsb() const override { return usb; }
    const std::string& getIndexLieferung() const override { return leer; }
    std::string name;
    std::vector<int32_t> indices;
    int32_t usb;
    // Has to be a member because getIndexLieferung returns a reference; a temporary string there
    // would dangle.
    std::string leer;
};

// A block of a few fields; field numbers are the paths' last part.
class PrintDaten : public iface::IPrintDaten {
public:
    // The values in the order the iterator hands them out. Tests replace or extend the list before
    // they call run; it must not change during a print, since the iterator and its callers hold
    // references into it.
    std::vector<std::pair<PrintIdentifier, std::string>> felder;
    std::string pdf;

    // Walks felder by position. getIdentifier and getWert read the element at pos_ without a
    // check, so hasNext must have returned true for that position. The iterator only borrows the
    // data, which has to live longer than it.
    class PrintDatenIterator : public iface::IPrintDatenIterator {
    public:
        explicit PrintDatenIterator(const PrintDaten& d) : d_(d) {}
        bool hasNext() const override { return pos_ < d_.felder.size(); }
        void next() override { ++pos_; }
        const iface::IPrintIdentifier& getIdentifier() const override { return d_.felder[pos_].first; }
        std::string getWert() const override { return d_.felder[pos_].second; }

    private:
        const PrintDaten& d_;
        std::size_t pos_ = 0;
    };

    // Looks a value up by name, indices and usb together through a map built on first use, which
    // keeps prints of thousands of values from searching the list each time. An identifier that is
    // not in the list gives an empty string.
    std::string getWert(const iface::IPrintIdentifier& id) const override
    {
        // The number of entries is the only sign that the map is out of date. The list must
        // therefore be complete before the first lookup, because a value changed in place later
        // leaves the size alone and is not noticed. Identifiers must be distinct too, as the map
        // can only reach the size of the list then.
        if (nachKennung_.size() != felder.size()) {
            nachKennung_.clear();
            // The tuple of references converts to the map's key type, which copies the parts, so
            // the map does not point into felder. emplace keeps the first value of an identifier.
            for (const auto& [k, w] : felder) nachKennung_.emplace(std::tie(k.name, k.indices, k.usb), w);
        }
        const auto it = nachKennung_.find(std::make_tuple(id.getName(), id.getIndices(), id.getUsb()));
        return it == nachKennung_.end() ? std::string() : it->second;
    }
    // The iterator comes from new and nothing here keeps it, so deleting it is left to the caller.
    iface::IPrintDatenIterator* createIterator() const override { return new PrintDatenIterator(*this); }
    std::string getFeldPfad(const iface::IPrintIdentifier& id) const override { return id.getName(); }
    std::string getSbKzWert(const iface::IPrintIdentifier&) const override { return "119"; }
    std::string getFeldtyp(const iface::IPrintIdentifier&) const override { return "String"; }
    std::string getSbKzEintrag(const iface::IPrintIdentifier&) const override { return "20"; }
    std::string getAnzeigetext(const std::string&, const std::string& w) const override { return w; }
    std::string getSonderdruck(const iface::IPrintIdentifier&) const override { return {}; }
    std::string getFormat(const iface::IPrintIdentifier&) const override { return {}; }
    uint32_t getNachkommastellen(const iface::IPrintIdentifier&) const override { return 0; }
    std::string getMorlaWert(const iface::IPrintIdentifier&) const override { return {}; }
    bool istErsteSeiteFeld(const iface::IPrintIdentifier&) const override { return false; }
    bool istReferenzFeld(const iface::IPrintIdentifier&) const override { return false; }
    bool istA12DV(const std::string&) const override { return false; }
    bool hatMorlaDaten() const override { return false; }
    iface::ProcessingEnvironment* getProcessingEnvironment() const override { return nullptr; }
    iface::HostServices* getHostServices() const override { return nullptr; }
    const iface::INutzdatenblock* getNutzdatenblock() const override { return nullptr; }
    bool createIterator(const std::string&, std::shared_ptr<iface::IPrintDatenIterator>&) const override
    {
        return false;
    }
    bool hatFeld(const std::string&) const override { return false; }
    // Resolves any number, whether or not there is a value for it: "9" becomes "/A/9" and the
    // result is true. That is how a template field without data reaches the walk, where it must
    // print nothing.
    bool findeFeldPfad(const std::string& nr, std::string& pfad) const override
    {
        pfad = "/A/" + nr;
        return true;
    }
    uint32_t getBlockIndex() const override { return 0; }
    uint32_t getBlockAnzahl() const override { return 1; }
    std::string getPdfDateiname() const override { return pdf; }
    void setOhneSbKz(bool) override {}
    std::string getWertZuName(const std::string&) const override { return {}; }

private:
    // Mutable because the const getWert fills it. There is no lock around it, so one PrintDaten
    // serves one thread; the threaded test gives each thread its own.
    mutable std::map<std::tuple<std::string, std::vector<int32_t>, int32_t>, std::string> nachKennung_;
};

// Records the events it is told, and prints the value as the field's text.
thread_local std::vector<std::string>* gEreignisse = nullptr;

// Its callbacks write through gEreignisse without a null check, so they need a living Umgebung on
// the same thread. Merely creating the object, as the object tests do, needs none.
class IteratorAttendant : public p2::IteratorAttendant {
public:
    void beginBlock(p2::FormatState*) override { gEreignisse->push_back("block"); }
    void beginMziBereich(p2::FormatState*, p2::FormatTemplateInstanceAbstract*, int32_t m) override
    {
        gEreignisse->push_back("mzi " + std::to_string(m));
    }
    void beginFeld(p2::FormatState* s, p2::FormatTemplateInstanceAbstract*,
                   const p2::BaseIntrusivePtr<p2::DataField>& f) override
    {
        gEreignisse->push_back("feld " + f->getWert());
        // The text goes into the local scope, where the row's ${feld.wert} finds it: the value
        // eins prints as "<eins>". The brackets let tests look for a whole value, since "<Pos 1>"
        // does not match inside "<Pos 10>".
        p2::BaseIntrusivePtr<p2::FormatStateVariables> l;
        s->getVariables(l, p2::FormatState::LOCAL);
        l->setStringVariable("feld.wert", "<" + f->getWert() + ">");
    }
    // Sets the number that ${usb} shows in the annex's titles and heads. It records no event, so
    // partner changes do not appear in the expected event lists.
    void beginUntersachbereich(p2::FormatState* s, p2::FormatTemplateInstanceAbstract*, int32_t usb) override
    {
        p2::BaseIntrusivePtr<p2::FormatStateVariables> l;
        s->getVariables(l, p2::FormatState::LOCAL);
        l->setStringVariable("usb", std::to_string(usb));
    }
};

// The fixation step of the test templates: it reads the variable gruss and exports a greeting,
// field 2 and an output file name. The page headers are built from these exports, so they show
// whether exported variables reach the printed page.
class FormatFixationExternalClass : public p2::FormatFixationExternalClass {
public:
    void evaluate(p2::FormatState* state, std::list<std::string>, p2::SimplyTypedMap* fix,
                  p2::SimplyTypedMap* exp) override
    {
        std::string wert;
        fix->getStringVariable("gruss", wert);
        // Lets a template cause a failure from inside a print class by its text alone. The three
        // arguments come back in the log as "Druck abgebrochen: abgebrochen (Fix:1)".
        if (wert == "wirf") throw p2::PrintException("abgebrochen", "Fix", 1);
        exp->setStringVariable("export.gruss", wert + " Grüße für 12 €");
        // Field 2 has several lines in most tests and its first one is exported: with the values
        // zwei-a and zwei-b, export.feld2 becomes "F:zwei-a".
        exportDataField(state, "2", exp, "export.feld2", false, "F:");
        // A name that points out of the folder. The data's own path already names a PDF file and
        // takes precedence, so the print must still land at daten.pdf, which the walk test
        // compares.
        exp->setStringVariable("tavikprint.output.filename", "../fix.pdf");
    }
};

// Lets the factory make any class that can be built without arguments. create returns a bare
// object; the counted pointer that receives it takes the first reference, which is why a fresh
// object has a count of 1.
template <class T>
struct ObjectAllocatorBase : p2::ObjectAllocatorBase {
    p2::BaseObject* create() override { return new T; }
};

// The small one-page template. The alternatives of "zeile" run from narrow to wide: field 1 meets
// the first, field 3 the second as 3 > 2, and field 2 only the last, which holds whenever nr is
// set and so has to stand last. Field 9 has no value, export.fehlt is never exported, and
// global.text contains another variable, so the header needs nested expansion.
const char* kVorlage = R"(<?xml version="1.0" encoding="UTF-8"?>
<tavikprint>
  <variablen><variable varname="global.text" varstringwert="Kopf ${export.gruss}"/></variablen>
  <komponenten>
    <komponente name="Z" klassenname="Zeuge"/>
    <komponente name="R" klassenname="FormatTemplateRendererIndexed">
      <variable varname="benutzeKomponenten" varstringwert="Z"/>
    </komponente>
  </komponenten>
  <fixierungen typ="PDF">
    <fixierungsklasse klassenname="Fix" exportvariablen="export.gruss,export.fehlt">
      <variable varname="gruss" varstringwert="GRUSS"/>
    </fixierungsklasse>
  </fixierungen>
  <bedingtevorlagen>
    <bedingtevorlage name="zeile">
      <alternative>
        <bedingung auswerten="Bedingung_variablenWert"><parameter name="variable" wert="nr"/><parameter name="wert" wert="1"/></bedingung>
        <zeile><spalte x="15" breite="100">Erstes ${feld.wert}</spalte></zeile>
      </alternative>
      <alternative>
        <bedingung auswerten="Bedingung_arithmetisch"><parameter name="variable" wert="nr"/><parameter name="operator" wert="&gt;"/><parameter name="wert" wert="2"/></bedingung>
        <zeile><spalte x="15" breite="100">Spaet ${feld.wert}</spalte></zeile>
      </alternative>
      <alternative>
        <bedingung auswerten="Bedingung_istGesetzt"><parameter name="variable" wert="nr"/></bedingung>
        <zeile><spalte x="15" breite="100">Sonst ${feld.wert}</spalte></zeile>
      </alternative>
    </bedingtevorlage>
  </bedingtevorlagen>
  <seite><seitenkopf><zeile><spalte x="15" breite="180">${global.text}</spalte></zeile></seitenkopf>
  <seitenfuss><zeile><spalte x="15" breite="180">Seite ${seite.nummer} von ${seite.anzahl}</spalte></zeile></seitenfuss></seite>
  <laufdaten>
    <vordruck name="V" titel="Vordruck">
      <block name="B">
        <feld nr="1" layout="zeile"/>
        <mzi><feld nr="2" layout="zeile"/></mzi>
        <feld nr="3" layout="zeile"/>
        <feld nr="9" layout="zeile"/>
      </block>
    </vordruck>
  </laufdaten>
</tavikprint>
)";

// One print with its own factory, data, request, engine and event list. Events add up over several
// runs, so tests that compare them make a new one for each case. Only one may live on a thread at
// a time, because the constructor and destructor set and clear that thread's gEreignisse.
struct Umgebung {
    explicit Umgebung(const std::string& name = "druck")
    {
        // The names must match the klassenname attributes of the templates; a class that is not
        // registered ends the run with an error.
        factory.registerAllocator("Zeuge", new ObjectAllocatorBase<IteratorAttendant>);
        factory.registerAllocator("Fix", new ObjectAllocatorBase<FormatFixationExternalClass>);
        daten.felder = {{PrintIdentifier("/A/1", {1, 1}), "eins"},
                        {PrintIdentifier("/A/2", {1, 1}), "zwei-a"},
                        {PrintIdentifier("/A/2", {1, 2}), "zwei-b"},
                        {PrintIdentifier("/A/3", {1, 1}), "drei"}};
        // The process number keeps test processes that run side by side from writing the same
        // file. Within one process the paths differ only by name, so prints that run at once must
        // pass different names.
        daten.pdf =
            (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".pdf")).string();
        gEreignisse = &ereignisse;
    }
    ~Umgebung()
    {
        // Runs after failed prints as well, where there is no file; std::remove then just returns
        // an error, which is ignored.
        std::remove(daten.pdf.c_str());
        gEreignisse = nullptr;
    }
    // Returns the engine's code, 0 on success and kDruckFehler on failure. After a success the
    // tests take the page count, path and exported variables from the first entry of
    // getErgebnisse.
    int run(const std::string& vorlage = kVorlage)
    {
        return engine.run(&request, &daten, &factory, {}, vorlage, false, nullptr, false);
    }

    p2::ObjectFactory factory;
    PrintDaten daten;
    tavik::host::Request request;
    PdfPrintEngine engine;
    std::vector<std::string> ereignisse;
};

std::string pdfText(const std::string& pfad)
{
    // Needs pdftotext on the search path. The -layout option keeps cells that stand side by side
    // on one line, which the tests rely on when they look for a row's text, and "-" sends the text
    // to standard output. If the tool does not start, the text is empty and the searches fail.
    const std::string befehl = "pdftotext -layout '" + pfad + "' -";
    std::string text;
    if (FILE* p = ::popen(befehl.c_str(), "r")) {
        char buf[4096];
        // Appends by length, so zero bytes in the output are kept, and ends at the first read that
        // yields nothing.
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
        ::pclose(p);
    }
    return text;
}

// The pages of a PDF as pdftotext reads them, each a list of its lines
// without the empty ones.
std::vector<std::vector<std::string>> pdfSeiten(const std::string& pfad)
{
    // Starts with one open page, because pdftotext writes a form feed after a page and not before
    // it. The text "a\n\fb\n\f" thus gives the pages {a}, {b} and an empty third, which the loop
    // at the end removes. Trailing pages without text go the same way, so tests also compare the
    // number of pages with the engine's own count.
    std::vector<std::vector<std::string>> seiten(1);
    std::string zeile;
    for (char c : pdfText(pfad)) {
        if (c == '\n' || c == '\f') {
            // Lines of nothing but spaces are dropped, so p[0], p[1] and so on count printed lines
            // from the top and p.back() is the footer. The lines that stay keep their leading
            // spaces, so tests search in them instead of comparing them whole.
            if (zeile.find_first_not_of(' ') != std::string::npos) seiten.back().push_back(zeile);
            zeile.clear();
            if (c == '\f') seiten.emplace_back();
        } else {
            zeile += c;
        }
    }
    while (!seiten.empty() && seiten.back().empty()) seiten.pop_back();
    return seiten;
}

// Finds the text within a single line only; a text that the layout broke over two lines is not
// found. Callers pass a list of one or two lines to ask what stands at a given place on the page.
bool enthaelt(const std::vector<std::string>& zeilen, const std::string& text)
{
    for (const auto& z : zeilen)
        if (z.find(text) != std::string::npos) return true;
    return false;
}

// A main form with a repeated field, an annex printed per partner on pages
// of its own, and a closing block that stays with the row before it. The
// page header shows the form, a field value and the column header.
const char* kSeitenVorlage = R"(<?xml version="1.0" encoding="UTF-8"?>
<tavikprint>
  <komponenten>
    <komponente name="Z" klassenname="Zeuge"/>
    <komponente name="R" klassenname="FormatTemplateRendererIndexed">
      <variable varname="benutzeKomponenten" varstringwert="Z"/>
    </komponente>
  </komponenten>
  <fixierungen typ="PDF">
    <fixierungsklasse klassenname="Fix" exportvariablen="export.gruss"><variable varname="gruss" varstringwert="G"/></fixierungsklasse>
  </fixierungen>
  <bedingtevorlagen>
    <bedingtevorlage name="zeile">
      <alternative><zeile><spalte x="15" breite="30">Feld ${nr}</spalte><spalte x="50" breite="140">${feld.wert}</spalte></zeile></alternative>
    </bedingtevorlage>
  </bedingtevorlagen>
  <seite>
    <seitenkopf>
      <zeile><spalte x="15" breite="110" schrift="fett">Kopf ${seite.vordruck}</spalte><spalte x="130" breite="65">${export.feld2}</spalte></zeile>
      <zeile><spalte x="15" breite="180" schrift="grau">Spaltenkopf</spalte></zeile>
      <linie/>
    </seitenkopf>
    <seitenfuss><linie/><zeile><spalte x="15" breite="180">Fuss ${seite.nummer} von ${seite.anzahl}</spalte></zeile></seitenfuss>
  </seite>
  <vorspann><zeile><spalte x="15" breite="180">Vorspann</spalte></zeile></vorspann>
  <laufdaten>
    <vordruck name="H" titel="Hauptvordruck" neueSeite="ja">
      <kopf><zeile zusammen="ja"><spalte x="15" breite="180" schrift="titel">${vordruck.titel}</spalte></zeile></kopf>
      <block name="B"><feld nr="1" layout="zeile"/><mzi><feld nr="2" layout="zeile"/></mzi></block>
    </vordruck>
    <vordruck name="A" titel="Anlage A" kopftitel="Anlage A Beteiligter ${usb}" untersachbereich="ja" neueSeite="ja">
      <kopf><zeile><spalte x="15" breite="180" schrift="titel">Beginn Anlage A Beteiligter ${usb}</spalte></zeile></kopf>
      <fortsetzung><zeile><spalte x="15" breite="180" schrift="fett">Fortsetzung Anlage A Beteiligter ${usb}</spalte></zeile></fortsetzung>
      <block name="C"><mzi><feld nr="5" layout="zeile"/></mzi></block>
    </vordruck>
  </laufdaten>
  <abschluss>
    <zeile><spalte x="15" breite="180">Letzte Zeile</spalte></zeile>
    <zusammen mitVorigem="ja">
      <leer hoehe="12"/>
      <zeile><spalte x="15" breite="180">Schlussvermerk</spalte></zeile>
      <zeile><spalte x="15" breite="80">Unterschrift</spalte></zeile>
    </zusammen>
  </abschluss>
</tavikprint>
)";

// Field 1 once with its value, field 2 in n lines of an MZI area.
std::vector<std::pair<PrintIdentifier, std::string>> hauptfelder(const std::string& wert, int n)
{
    std::vector<std::pair<PrintIdentifier, std::string>> f{{PrintIdentifier("/A/1", {1, 1}), wert}};
    for (int k = 1; k <= n; ++k) f.push_back({PrintIdentifier("/A/2", {1, k}), "Pos " + std::to_string(k)});
    return f;
}

} // namespace

TEST(PrintObjects, CountedReferencesDeleteAtZero)
{
    // Reports its deletion through a reference to a flag outside, since the object itself cannot
    // be asked once it is gone. The flag is declared before the pointers and outlives them.
    struct Wache : p2::BaseObject {
        explicit Wache(bool& w) : weg(w) {}
        ~Wache() override { weg = true; }
        bool& weg;
    };
    bool weg = false;
    {
        p2::BaseIntrusivePtr<p2::BaseObject> a(new Wache(weg));
        {
            // The copy lives only in the inner block, so the count goes from 1 to 2 and back to 1,
            // and the object must die exactly when the outer block ends.
            const auto b = a;
            EXPECT_EQ(a->useCount(), 2u);
        }
        EXPECT_EQ(a->useCount(), 1u);
    }
    EXPECT_TRUE(weg);
}

TEST(PrintObjects, FactoryMakesFreshObjectsByName)
{
    p2::ObjectFactory f;
    f.registerAllocator("Zeuge", new ObjectAllocatorBase<IteratorAttendant>);
    // Two calls with one name must give two objects, as components carry their own variables. A
    // name without an allocator gives an empty pointer and no exception; the engine turns that
    // into its message about the class.
    const auto a = f.create("Zeuge"), b = f.create("Zeuge");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->useCount(), 1u);
    EXPECT_FALSE(f.create("Unbekannt"));
}

TEST(PrintObjects, ComponentVariablesAndEntryMaps)
{
    IteratorAttendant z;
    p2::BaseIntrusivePtr<p2::SimplyTypedMap> erste, zweite;
    // The second call must return the same map as the first. A new map per call would lose what
    // had been set on the component.
    z.getVariables(erste);
    z.getVariables(zweite);
    EXPECT_EQ(erste.get(), zweite.get());
    EXPECT_EQ(erste->getSize(), 0u);

    p2::SimplyTypedMap m;
    m.setStringVariable("a", "1");
    p2::BaseIntrusivePtr<p2::AbstractMapEntry> alt;
    ASSERT_TRUE(m.getEntry("a", alt));
    // Setting a name again replaces the entry, here even with another type, and does not change
    // the old entry object. alt is then its only owner, hence the count of 1.
    m.setIntVariable("a", 2);
    EXPECT_EQ(alt->useCount(), 1u); // the map let go of it
    int32_t i = 0;
    EXPECT_TRUE(m.getIntVariable("a", i));
    EXPECT_EQ(i, 2);
    // out starts with a known entry so that the failed lookup can be seen to leave it alone; a
    // caller may keep a default there.
    p2::BaseIntrusivePtr<p2::AbstractMapEntry> out = alt;
    EXPECT_FALSE(m.getEntry("nie", out));
    EXPECT_EQ(out.get(), alt.get());
}

TEST(PrintObjects, LocalScopesReadThroughAndWriteLocally)
{
    p2::FormatState s;
    p2::BaseIntrusivePtr<p2::FormatStateVariables> g, block, feld;
    ASSERT_TRUE(s.getVariables(g, p2::FormatState::GLOBAL));
    // A local scope exists only after the first pushContext; the global one is there from the
    // start.
    EXPECT_FALSE(s.getVariables(block, p2::FormatState::LOCAL));
    g->setStringVariable("x", "global");
    s.pushContext(false);
    s.getVariables(block, p2::FormatState::LOCAL);
    block->setStringVariable("y", "block");
    // The flag sets the two contexts apart. After pushContext(true), getVariables with LOCAL gives
    // the new innermost variables, while getScopeVariables with LOCAL passes over them and still
    // gives the block's, as the check further down shows.
    s.pushContext(true);
    s.getVariables(feld, p2::FormatState::LOCAL);
    std::string w;
    EXPECT_TRUE(feld->getStringVariable("x", w));
    EXPECT_EQ(w, "global");
    // Reading falls through to the outer scopes, but writing stays in the innermost one: x becomes
    // "feld" here while the global x keeps its value. A field can thus shadow a variable without
    // disturbing the rows after it.
    feld->setStringVariable("x", "feld");
    g->getStringVariable("x", w);
    EXPECT_EQ(w, "global");
    EXPECT_EQ(s.getScopeVariables(p2::FormatState::LOCAL).get(), block.get());
    EXPECT_NE(feld->getContextId(), block->getContextId());
}

TEST(PrintEngine, WalksTheTemplateAndWritesThePdf)
{
    Umgebung u;
    tavik::host::Protokollmitschnitt log;
    ASSERT_EQ(u.run(), 0);
    // The order is that of the template, not of the data alone: the block, field 1, then line by
    // line the MZI area, then field 3. Field 9 stands in the template but has no value, so it
    // leaves no event.
    EXPECT_EQ(u.ereignisse, (std::vector<std::string>{"block", "feld eins", "mzi 1", "feld zwei-a", "mzi 2",
                                                      "feld zwei-b", "feld drei"}));
    ASSERT_EQ(u.engine.getErgebnisse().size(), 1u);
    const auto& e = u.engine.getErgebnisse().front();
    EXPECT_EQ(e.pdfPfad, u.daten.pdf);
    EXPECT_EQ(e.seiten, 1);
    EXPECT_EQ(e.variablen.at("export.gruss"), "GRUSS Grüße für 12 €");
    EXPECT_EQ(e.variablen.at("export.feld2"), "F:zwei-a");
    // A variable that the template expects and the class does not export is only logged; the run
    // still ends with 0.
    EXPECT_TRUE(log.enthaelt("Die Fixierungsklasse Fix hat die Variable export.fehlt nicht exportiert"));

    const std::string text = pdfText(u.daten.pdf);
    EXPECT_NE(text.find("Kopf GRUSS Grüße für 12 €"), std::string::npos) << text;
    EXPECT_NE(text.find("Erstes <eins>"), std::string::npos) << text;
    EXPECT_NE(text.find("Sonst <zwei-b>"), std::string::npos) << text;
    EXPECT_NE(text.find("Spaet <drei>"), std::string::npos) << text;
    EXPECT_NE(text.find("Seite 1 von 1"), std::string::npos) << text;
}

TEST(PrintEngine, ListsWhoseLinesComeAgainPrintLineByLine)
{
    // The lines of several running numbers, falling lines, and such a list
    // beside an ordered one in one MZI area: each line is printed once,
    // with the values of every field that stand on it in identifier order.
    std::string vorlage = kVorlage;
    const std::string mzi = R"(<mzi><feld nr="2" layout="zeile"/></mzi>)";
    // If the text to replace is missing, find gives npos and replace throws std::out_of_range. A
    // change to the template therefore fails the test loudly and cannot leave it running on the
    // unchanged text.
    vorlage.replace(vorlage.find(mzi), mzi.size(),
                    R"(<mzi><feld nr="2" layout="zeile"/><feld nr="4" layout="zeile"/></mzi>)");
    // In the indices {a, b}, b is the line to print and a a running number. In the first case the
    // values arrive as a1 a2 a3 b1 b3 and must print as a1 b1, a2, a3 b3: sorted by line, and
    // within a line in the order of arrival.
    const struct {
        const char* name;
        std::vector<std::pair<PrintIdentifier, std::string>> felder;
        std::vector<std::string> ereignisse;
    } faelle[] = {
        {"two running numbers",
         {{PrintIdentifier("/A/2", {1, 1}), "a1"},
          {PrintIdentifier("/A/2", {1, 2}), "a2"},
          {PrintIdentifier("/A/2", {1, 3}), "a3"},
          {PrintIdentifier("/A/2", {2, 1}), "b1"},
          {PrintIdentifier("/A/2", {2, 3}), "b3"}},
         {"block", "mzi 1", "feld a1", "feld b1", "mzi 2", "feld a2", "mzi 3", "feld a3", "feld b3"}},
        {"falling lines",
         {{PrintIdentifier("/A/2", {1, 3}), "x3"},
          {PrintIdentifier("/A/2", {2, 2}), "x2"},
          {PrintIdentifier("/A/2", {3, 1}), "x1"}},
         {"block", "mzi 1", "feld x1", "mzi 2", "feld x2", "mzi 3", "feld x3"}},
        {"beside an ordered list",
         {{PrintIdentifier("/A/2", {1, 2}), "a2"},
          {PrintIdentifier("/A/2", {2, 1}), "b1"},
          {PrintIdentifier("/A/4", {1, 1}), "c1"},
          {PrintIdentifier("/A/4", {1, 3}), "c3"}},
         {"block", "mzi 1", "feld b1", "feld c1", "mzi 2", "feld a2", "mzi 3", "feld c3"}},
    };
    for (const auto& fall : faelle) {
        Umgebung u;
        u.daten.felder = fall.felder;
        ASSERT_EQ(u.run(vorlage), 0) << fall.name;
        EXPECT_EQ(u.ereignisse, fall.ereignisse) << fall.name;
        const std::string text = pdfText(u.daten.pdf);
        // Besides the events, the printed text must follow the same order. Each value has to stand
        // at or after the place of the one before; the values of a case differ, so the first hit
        // is the right one.
        std::size_t davor = 0;
        for (const auto& e : fall.ereignisse) {
            if (e.rfind("feld ", 0) != 0) continue;
            const auto stelle = text.find("<" + e.substr(5) + ">");
            EXPECT_NE(stelle, std::string::npos) << fall.name << ": " << e;
            EXPECT_GE(stelle, davor) << fall.name << ": " << e;
            davor = stelle;
        }
    }
}

TEST(PrintEngine, FailuresEndTheRunWithACode)
{
    // A template and a part of the log line it must cause. Columns count from 1:
    // "<tavikprint><unfertig>" has 22 characters, so its end is reported at column 23; in
    // "<tavikprint><a></b>" the wrong name b stands at column 18; the document type is refused at
    // its bracket, column 22.
    struct Fall {
        std::string vorlage;
        const char* zeile;
    } cases[] = {
        {"<tavikprint><unfertig>", "Die Druckvorlage ist kein lesbares XML: Zeile 1 (Spalte 23)"},
        // Refused where the parser stops, never read as some other tree.
        {"<tavikprint><a></b></tavikprint>", "Die Druckvorlage ist kein lesbares XML: Zeile 1 (Spalte 18)"},
        {"<tavikprint/>\n<zwei/>", "Die Druckvorlage ist kein lesbares XML: Zeile 2 (Spalte 1)"},
        {"<tavikprint a='1' a='2'/>", "Die Druckvorlage ist kein lesbares XML: Zeile 1 (Spalte 26)"},
        {"<!DOCTYPE tavikprint [<!ENTITY e 'x'>]><tavikprint>&e;</tavikprint>",
         "Die Druckvorlage ist kein lesbares XML: Zeile 1 (Spalte 22): eine Druckvorlage deklariert keinen "
         "Dokumenttyp"},
        {"<anders/>", "Die Druckvorlage hat kein Wurzelelement 'tavikprint'"},
        {std::string(kVorlage).replace(std::string(kVorlage).find("\"Zeuge\""), 7, "\"Fehlt\""),
         "Die Klasse 'Fehlt' ist nicht registriert"},
        {std::string(kVorlage).replace(std::string(kVorlage).find("\"GRUSS\""), 7, "\"wirf\""),
         "Druck abgebrochen: abgebrochen (Fix:1)"},
    };
    for (const auto& c : cases) {
        Umgebung u;
        tavik::host::Protokollmitschnitt log;
        EXPECT_EQ(u.run(c.vorlage), PdfPrintEngine::kDruckFehler) << c.zeile;
        bool gefunden = false;
        // The expected text may stand anywhere in any of the logged lines, so other messages of
        // the run do not matter.
        for (const auto& t : log.texte()) gefunden = gefunden || t.find(c.zeile) != std::string::npos;
        EXPECT_TRUE(gefunden) << c.zeile;
        // A run that fails before writing must leave no file behind at the target path.
        EXPECT_FALSE(std::filesystem::exists(u.daten.pdf));
    }
}

TEST(PrintEngine, TheTemplateIsReadIntoElementsAttributesTextsAndComments)
{
    // The declaration, the namespace prefixes and the xmlns attribute are not to appear in the
    // tree. The root's text is joined across the CDATA part, the comment and the child: "a & ",
    // "<b>" and "\n z" with the character U+1F600, where the line end \r\n has become \n.
    const std::string vorlage = "<?xml version=\"1.0\"?>\n<!-- vorn -->\n"
                                "<p:tavikprint xmlns:p=\"urn:x\" p:name=\"n\" b='&lt;&#x41;'>"
                                "a &amp; <![CDATA[<b>]]><!--mitten--><kind/>\r\n z&#x1F600;</p:tavikprint>";
    ptree baum;
    std::string fehler;
    ASSERT_TRUE(tavik::host::engine::leseVorlage(vorlage, baum, fehler)) << fehler;
    ptree erwartet;
    erwartet.push_back({"<xmlcomment>", ptree(" vorn ")});
    // Attributes are gathered under <xmlattr> ahead of the other children, and comments and
    // elements follow in document order. The comparison at the end covers keys, texts and the
    // order of children, so the expected tree has to be built in just this sequence.
    ptree& wurzel = erwartet.push_back({"tavikprint", ptree("a & <b>\n z\xF0\x9F\x98\x80")})->second;
    ptree& attribute = wurzel.push_back({"<xmlattr>", ptree()})->second;
    attribute.push_back({"name", ptree("n")});
    attribute.push_back({"b", ptree("<A")});
    wurzel.push_back({"<xmlcomment>", ptree("mitten")});
    wurzel.push_back({"kind", ptree()});
    EXPECT_TRUE(baum == erwartet);
}

TEST(PrintEngine, ExportedFileNamesStayInsideTheOutputFolder)
{
    struct Fall {
        const char* pfad;
        const char* name;
        const char* ziel;
    } cases[] = {
        {"out/a.pdf", "x.pdf", "out/a.pdf"},  {"out/", "2019_123.pdf", "out/2019_123.pdf"},
        {"", "2019_123.pdf", "2019_123.pdf"}, {"out/", "../../etc/x.pdf", "out/______etc_x.pdf"},
        {"", "C:\\x.pdf", "C__x.pdf"},        {"", "", "Ausdruck.pdf"},
    };
    // A path that already names a file wins over the exported name; a path ending in a slash, or
    // an empty one, takes the name. In the name, separators and the dots of a parent folder become
    // underscores: "../../etc/x.pdf" turns into six of them, then "etc_x.pdf". Without either, the
    // name is Ausdruck.pdf.
    for (const auto& c : cases) EXPECT_EQ(PdfPrintEngine::zielPfad(c.pfad, c.name), c.ziel) << c.name;
    // The length is given because a plain literal would end at the zero byte and test only "a".
    EXPECT_EQ(PdfPrintEngine::sichererDateiname(std::string("a\0b", 3)), "a_b");
}

TEST(PrintEngine, ValuesPrintExactlyAsFiled)
{
    // Placeholders in values are text like any other; the template's own
    // variables still expand, also nested.
    const std::vector<std::string> werte = {"Honorar ${export.gruss}", "${unbekannt}", "${global.text}", "a}b${",
                                            "$${x}}"};
    Umgebung u;
    u.daten.felder.clear();
    for (std::size_t k = 0; k < werte.size(); ++k)
        u.daten.felder.push_back({PrintIdentifier("/A/2", {1, static_cast<int32_t>(k + 1)}), werte[k]});
    ASSERT_EQ(u.run(), 0);
    const std::string text = pdfText(u.daten.pdf);
    for (const auto& w : werte) EXPECT_NE(text.find("<" + w + ">"), std::string::npos) << w << "\n" << text;
    EXPECT_NE(text.find("Kopf GRUSS Grüße für 12 €"), std::string::npos) << text;
}

TEST(PrintEngine, TallRowsContinueAndNothingFallsBelowTheFooter)
{
    // A value of 200 lines, and one of 16,000 characters without a break.
    std::string zeilen;
    // Gives "Zeile 1" to "Zeile 200", separated by line breaks, with none before the first or
    // after the last.
    for (int k = 1; k <= 200; ++k) zeilen += (k > 1 ? "\n" : "") + std::string("Zeile ") + std::to_string(k);
    const std::string lang(16000, 'x');
    for (const auto& wert : {zeilen, lang}) {
        Umgebung u;
        u.daten.felder = hauptfelder(wert, 3);
        ASSERT_EQ(u.run(kSeitenVorlage), 0);
        const auto seiten = pdfSeiten(u.daten.pdf);
        // The engine counts pages when it plans them, and the PDF is read back here; both must
        // agree.
        ASSERT_EQ(static_cast<int>(seiten.size()), u.engine.getErgebnisse().front().seiten);
        EXPECT_GE(seiten.size(), 3u);
        std::size_t xe = 0;
        std::set<std::string> gesehen;
        for (std::size_t s = 0; s < seiten.size(); ++s) {
            const auto& p = seiten[s];
            EXPECT_NE(p.front().find("Kopf Hauptvordruck"), std::string::npos) << s;
            EXPECT_NE(p.back().find("Fuss " + std::to_string(s + 1) + " von " + std::to_string(seiten.size())),
                      std::string::npos)
                << "page " << s + 1 << " ends with: " << p.back();
            for (const auto& z : p) {
                // No fixed text of this template contains an x, so the number of them over the
                // pages must be exactly the 16,000 of the value. A piece lost or printed twice at
                // a page break changes it.
                xe += static_cast<std::size_t>(std::count(z.begin(), z.end(), 'x'));
                const auto a = z.find("Zeile ");
                // Cuts out "Zeile " with its number, up to the next space or the end of the line.
                // The set ignores repeats, so 200 entries mean that no line of the value is
                // missing.
                if (a != std::string::npos) gesehen.insert(z.substr(a, z.find(' ', a + 6) - a));
            }
        }
        if (wert == lang)
            EXPECT_EQ(xe, lang.size());
        else
            EXPECT_EQ(gesehen.size(), 200u);
        EXPECT_TRUE(enthaelt(seiten.back(), "Unterschrift"));
    }
}

TEST(PrintEngine, LongHeaderValuesAreBoundedAndLaidOutInLinearTime)
{
    // A header value of 8,000 characters is cut to two lines with "…"; a
    // value of bidi controls and a long unbroken value are laid out in
    // time linear in their length (once to plan the pages, once to write
    // them): the text handed to the layout stays a small multiple of the
    // text printed, however long.
    std::string bidi;
    // Alternates two embedding controls that are never closed, so the nesting is as deep as the
    // text is long. Each takes three bytes in UTF-8, 12,000 bytes in all.
    for (int k = 0; k < 4000; ++k) bidi += k % 2 != 0 ? "\u202e" : "\u202a";
    for (const std::size_t laenge : {4000u, 16000u}) {
        Umgebung u;
        u.daten.felder = hauptfelder(std::string(laenge, 'y'), 40);
        // Entry 1 is the first line of field 2, the one that is exported into the page header.
        // This long value therefore tests the header's limit as well as an ordinary row.
        u.daten.felder[1].second = std::string(laenge, 'k');
        u.daten.felder.push_back({PrintIdentifier("/A/2", {1, 41}), bidi});
        ASSERT_EQ(u.run(kSeitenVorlage), 0);
        const auto& e = u.engine.getErgebnisse().front();
        const auto seiten = pdfSeiten(u.daten.pdf);
        ASSERT_EQ(static_cast<int>(seiten.size()), e.seiten);
        for (const auto& p : seiten) {
            ASSERT_GE(p.size(), 3u);
            // p[0] is the header's first line, so the column header may stand at p[1], or at p[2]
            // when the value took its second line. Any later place means the header grew.
            EXPECT_TRUE(enthaelt({p[1], p[2]}, "Spaltenkopf")) << "the header takes more than two lines";
        }
        EXPECT_TRUE(enthaelt(seiten.front(), "…"));
        const std::size_t gedruckt = 2 * laenge + bidi.size();
        // For 4,000 characters the printed text is 20,000 bytes and the limit 120,000; for 16,000
        // it is 44,000 and 240,000. A layout that handed over the remaining text again for each
        // line would grow with the square of the length and pass the limit. Counting bytes keeps
        // the test independent of the machine's speed.
        EXPECT_LE(e.gesetzteBytes, 5 * gedruckt + 20000) << laenge;
    }
}

TEST(PrintEngine, TheClosingBlockStaysWithWhatPrecedesIt)
{
    // The number of rows moves the end of the flow down the page a row at a time, so that the
    // closing block meets a page's end at different heights. Its parts have to share the last page
    // with "Letzte Zeile", the row before the block.
    for (int n = 30; n <= 75; ++n) {
        Umgebung u;
        u.daten.felder = hauptfelder("eins", n);
        ASSERT_EQ(u.run(kSeitenVorlage), 0);
        const auto seiten = pdfSeiten(u.daten.pdf);
        ASSERT_FALSE(seiten.empty());
        const auto& letzte = seiten.back();
        EXPECT_TRUE(enthaelt(letzte, "Letzte Zeile") && enthaelt(letzte, "Schlussvermerk") &&
                    enthaelt(letzte, "Unterschrift"))
            << n << " rows: the last page holds only the closing block";
    }
}

TEST(PrintEngine, EachPartnersAnnexStartsAPageAndContinuedPagesRepeatItsHead)
{
    Umgebung u;
    u.daten.felder = hauptfelder("eins", 3);
    // The same paths and indices are used for both partners and only usb differs, so the annex can
    // be split by that alone. With 90 lines each, an annex runs over more than one page.
    for (int32_t usb : {1, 2})
        for (int k = 1; k <= 90; ++k)
            u.daten.felder.push_back(
                {PrintIdentifier("/A/5", {1, k}, usb), "B" + std::to_string(usb) + "-" + std::to_string(k)});
    ASSERT_EQ(u.run(kSeitenVorlage), 0);
    const auto seiten = pdfSeiten(u.daten.pdf);
    ASSERT_GE(seiten.size(), 5u);
    // Page 1: the main form only; each partner's annex begins at the top of
    // a page, the pages it continues on name it and repeat its head.
    EXPECT_NE(seiten[0].front().find("Kopf Hauptvordruck"), std::string::npos);
    // Printed lines from the top: 0 and 1 are the page header, 2 is the text before the forms and
    // 3 the title of the main form.
    EXPECT_TRUE(enthaelt({seiten[0][2]}, "Vorspann") && enthaelt({seiten[0][3]}, "Hauptvordruck"));
    EXPECT_FALSE(enthaelt(seiten[0], "Anlage A"));
    int anfaenge = 0;
    std::string partner;
    for (std::size_t s = 1; s < seiten.size(); ++s) {
        const auto& p = seiten[s];
        EXPECT_TRUE(enthaelt({p[1]}, "Spaltenkopf")) << s;
        const bool beginn = enthaelt({p[2]}, "Beginn Anlage A Beteiligter");
        // A page of the annex is either a beginning, which sets the current partner, or a
        // continuation, which must name the partner that began last. partner holds the text from
        // "Beteiligter" on, for instance "Beteiligter 1", and the page header has to show the same
        // one.
        if (beginn) {
            ++anfaenge;
            partner = p[2].substr(p[2].find("Beteiligter"));
        } else {
            EXPECT_TRUE(enthaelt({p[2]}, "Fortsetzung Anlage A " + partner)) << s << ": " << p[2];
        }
        EXPECT_NE(p.front().find("Kopf Anlage A " + partner), std::string::npos) << s << ": " << p.front();
    }
    EXPECT_EQ(anfaenge, 2);
    // Two beginnings with partner 2 as the last one show that the annexes come one after the other
    // and do not alternate.
    EXPECT_EQ(partner, "Beteiligter 2");
    for (int32_t usb : {1, 2})
        for (int k = 1; k <= 90; ++k) {
            const std::string w = "<B" + std::to_string(usb) + "-" + std::to_string(k) + ">";
            bool da = false;
            for (const auto& p : seiten) da = da || enthaelt(p, w);
            EXPECT_TRUE(da) << w;
        }
}

TEST(PrintRowFile, GivesBackEveryRowAsItWasSetAside)
{
    // Every member of a row and of its cells comes back: marks, spaces and
    // places that are no whole millimetres, every alignment and font, texts
    // of any bytes and length, forms and sections that go back as well as
    // on, rows without cells, and more styles than the table keeps.
    std::vector<tavik::host::PdfZeile> zeilen;
    // The members change with different periods, so that many combinations of them occur side by
    // side. A row has k % 4 cells, so every fourth has none.
    for (int k = 0; k < 6000; ++k) {
        tavik::host::PdfZeile z;
        z.abstandVor = k % 7 * 0.375;
        z.linie = k % 2 == 0;
        z.mitNaechster = k % 3 == 0;
        z.neueSeite = k % 5 == 0;
        z.feldzeile = k % 7 == 0;
        z.teilen = k % 11 == 0;
        z.vordruck = k % 13 == 0 ? -1 : k / 10;
        // The factor makes the section number jump up and down between rows, and every seventeenth
        // row has -1. A file that stores differences must cope with negative ones.
        z.abschnitt = k % 17 == 0 ? -1 : (k * 7919) % 1000;
        for (int c = 0; c < k % 4; ++c) {
            tavik::host::PdfZelle zelle;
            // The small share of k gives nearly every cell a place of its own, so new styles keep
            // coming beyond what the table can hold.
            zelle.x = 15 + c * 40 + k * 0.001;
            zelle.breite = 30.5 + c;
            zelle.ausrichtung = static_cast<tavik::host::PdfZelle::Ausrichtung>((k + c) % 3);
            zelle.schrift =
                std::vector<std::string>{"normal", "fett", "klein", "grau", "titel", "hinweis"}[(k + c) % 6];
            // The length of 7 is needed because the text begins with a zero byte, at which a plain
            // literal would end. It counts that byte, \xff, the line break, the three bytes of the
            // euro sign and the literal's closing zero.
            zelle.text = "Zeile " + std::to_string(k) + std::string(k % 3 == 0 ? "\0\xff\n€" : "", k % 3 == 0 ? 7 : 0);
            if (k == 4000) zelle.text = std::string(300000, 'x');
            z.zellen.push_back(std::move(zelle));
        }
        zeilen.push_back(std::move(z));
    }
    const TempDir ordner("zeilenablage");
    {
        tavik::host::engine::Zeilenablage ablage(ordner.pfad().string());
        for (const auto& z : zeilen) ablage.lege(z);
        // Rows are set aside first, then the file is closed, then it is read from the start; the
        // size is taken once it is complete.
        ablage.schliesse();
        EXPECT_LT(ablage.bytes(), 300000u) << "the rows are not compressed";
        // One row object serves for all reads. naechste must therefore overwrite every member and
        // drop the cells of the row before, or a row without cells would come back with old ones.
        tavik::host::PdfZeile z;
        for (std::size_t k = 0; k < zeilen.size(); ++k) {
            ASSERT_TRUE(ablage.naechste(z)) << k;
            const auto& w = zeilen[k];
            EXPECT_TRUE(std::tie(z.abstandVor, z.linie, z.mitNaechster, z.neueSeite, z.feldzeile, z.teilen, z.vordruck,
                                 z.abschnitt) == std::tie(w.abstandVor, w.linie, w.mitNaechster, w.neueSeite,
                                                          w.feldzeile, w.teilen, w.vordruck, w.abschnitt))
                << k;
            ASSERT_EQ(z.zellen.size(), w.zellen.size()) << k;
            for (std::size_t c = 0; c < w.zellen.size(); ++c) {
                const auto &a = z.zellen[c], &b = w.zellen[c];
                EXPECT_TRUE(std::tie(a.x, a.breite, a.text, a.ausrichtung, a.schrift) ==
                            std::tie(b.x, b.breite, b.text, b.ausrichtung, b.schrift))
                    << k << " " << c;
            }
        }
        EXPECT_FALSE(ablage.naechste(z));
    }
    // The file has no name: nothing is left in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(ordner.pfad().string()));
}

// A value as the print sets it aside, every member told apart by k.
p2::DataItemDataField::Werte abgelegterWert(const std::string& wert, int32_t zeile, int k)
{
    const std::string n = std::to_string(k);
    // The members are filled by position, so a new or moved member changes this list and
    // alleFelder together. The letters before the number tell texts of one value apart, which
    // would show two members swapped in the file. For k = 1 the expression k % 7 - 2 gives -1, so
    // a negative number is stored too.
    return {"/A/" + n, n,     wert,      "F" + n, "S" + n,       "K" + n,    "D" + n,    "T" + n, "V" + n,
            "J" + n,   zeile, k % 7 - 2, k % 5,   {1, k, zeile}, k % 2 == 0, k % 3 == 0, k};
}

auto alleFelder(const p2::DataItemDataField::Werte& w)
{
    // Returns references into w, so the result may only be compared while w lives. A member left
    // out here would go unchecked in the comparison.
    return std::tie(w.feldkennung, w.feldnummer, w.wert, w.format, w.sachbereich, w.kennzahl, w.sonderdruck,
                    w.feldformat, w.vordefinierterTyp, w.datumsformat, w.mzi, w.usb, w.nachkommastellen, w.indices,
                    w.morla, w.ersteSeite, w.lfdnrVordruck);
}

// The values of lists whose lines come again, set aside in one file: each
// list gives its lines back in rising order, and the values of a line in
// the order they were set aside, every member as it was, whatever the
// lists set aside in between; emptied, the file takes the next lists.
TEST(PrintValueFile, GivesBackEachLineInTheOrderItsValuesWereSetAside)
{
    using tavik::host::engine::Werteablage;
    const std::string gross(100000, 'g');
    const struct {
        const char* name;
        // Set aside in this order: list, line, value.
        std::vector<std::tuple<int, int32_t, std::string>> abgelegt;
        // Read back by list: the values in this order.
        std::vector<std::vector<std::string>> erwartet;
    } faelle[] = {
        {"lines that come again",
         {{0, 1, "a1"}, {0, 2, "a2"}, {0, 1, "b1"}, {0, 3, "a3"}, {0, 2, "b2"}, {0, 1, "c1"}},
         {{"a1", "b1", "c1", "a2", "b2", "a3"}}},
        {"falling lines", {{0, 3, "x3"}, {0, 2, "x2"}, {0, -1, "x-1"}}, {{"x-1", "x2", "x3"}}},
        {"two lists in turn",
         {{0, 2, "a2"}, {1, 1, "p1"}, {0, 1, "a1"}, {1, 1, "q1"}, {0, 2, "b2"}, {1, 4, "p4"}},
         {{"a1", "a2", "b2"}, {"p1", "q1", "p4"}}},
        {"values beyond the file's buffer",
         {{0, 2, gross + "1"}, {0, 1, "k"}, {0, 2, gross + "2"}, {0, 1, gross + "3"}},
         {{"k", gross + "3", gross + "1", gross + "2"}}},
    };
    const TempDir ordner("werteablage");
    Werteablage ablage(ordner.pfad().string());
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        std::vector<Werteablage::Liste> listen(fall.erwartet.size());
        // Keyed by the value's text, which therefore has to be unique within a case; it is how a
        // record read back finds the one that was set aside.
        std::map<std::string, p2::DataItemDataField::Werte> gelegt;
        int k = 0;
        for (const auto& [liste, zeile, wert] : fall.abgelegt) {
            gelegt[wert] = abgelegterWert(wert, zeile, ++k);
            ablage.lege(listen[static_cast<std::size_t>(liste)], zeile, gelegt[wert]);
        }
        for (std::size_t l = 0; l < listen.size(); ++l) {
            std::vector<std::string> gelesen;
            // naechsteZeile tells the line of the value that naechster will return next, and is
            // empty once the list is used up. It is asked before each read, and the value's own
            // mzi must agree with it.
            while (const auto zeile = listen[l].naechsteZeile()) {
                const auto w = ablage.naechster(listen[l]);
                EXPECT_EQ(w.mzi, *zeile) << w.wert;
                EXPECT_TRUE(alleFelder(w) == alleFelder(gelegt[w.wert])) << w.wert;
                gelesen.push_back(w.wert);
            }
            EXPECT_EQ(gelesen, fall.erwartet[l]) << l;
        }
        // Emptied between cases while the same object goes on. The lists of a case end with its
        // round, since they refer to what was in the file before.
        ablage.leere();
    }
}

// What a print set aside and finds cut when it reads it back is damaged
// (SatzLeser::Kaputt), never read as fewer rows or values, and every cut
// record is: the file of rows cut anywhere, the file of values cut before
// the line read next, each kind of record cut at any byte.
TEST(PrintSetAsideFile, WhatIsCutIsDamagedNotRead)
{
    using tavik::host::engine::SatzLeser;
    using tavik::host::engine::SatzSchreiber;
    // The file of a print's folder, cut to what `laenge` makes of its size.
    const auto schneide = [](const std::string& ordner, const std::function<off_t(off_t)>& laenge) {
        // The folder is resolved first, because the links under /proc carry the real path and a
        // temporary folder may be reached through a symbolic link.
        const std::string wo = std::filesystem::canonical(ordner).string() + "/";
        // The file has no name that could be opened, so it is found among the process's own open
        // descriptors, which Linux lists here as links. Only the start of the target is compared,
        // as the system adds a mark to the name of a deleted file.
        for (const auto& eintrag : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code fehler;
            const std::string ziel = std::filesystem::read_symlink(eintrag.path(), fehler).string();
            if (fehler || ziel.rfind(wo, 0) != 0) continue;
            const int fd = std::stoi(eintrag.path().filename().string());
            struct stat st {};
            ASSERT_EQ(::fstat(fd, &st), 0);
            ASSERT_EQ(::ftruncate(fd, laenge(st.st_size)), 0);
            // Stops at the first file found, so only one store may be open in the folder when this
            // is called. The assertions leave just the lambda, not the test that calls it.
            return;
        }
        FAIL() << "no file set aside in " << ordner;
    };
    const TempDir ordner("abgeschnitten");
    for (const auto& [name, laenge] : std::vector<std::pair<const char*, std::function<off_t(off_t)>>>{
             {"nothing left", [](off_t) { return off_t{0}; }},
             {"half", [](off_t n) { return n / 2; }},
             {"the last byte gone", [](off_t n) { return n - 1; }}}) {
        SCOPED_TRACE(std::string("rows: ") + name);
        tavik::host::engine::Zeilenablage ablage(ordner.pfad().string());
        tavik::host::PdfZeile z;
        for (int k = 0; k < 2000; ++k) {
            z.zellen = {tavik::host::PdfZelle{}};
            z.zellen[0].text = "Zeile " + std::to_string(k * 7919);
            ablage.lege(z);
        }
        // Ends the writing before the cut, so that the file has its full length and no later write
        // fills it up again.
        ablage.schliesse();
        schneide(ordner.pfad().string(), laenge);
        // Reads until the end is reported. On a cut file this must not end quietly with false,
        // even if only the last byte is gone; it has to throw.
        const auto liesAlle = [&ablage, &z] {
            while (ablage.naechste(z)) {
            }
        };
        EXPECT_THROW(liesAlle(), SatzLeser::Kaputt);
    }
    {
        SCOPED_TRACE("values");
        tavik::host::engine::Werteablage ablage(ordner.pfad().string());
        tavik::host::engine::Werteablage::Liste liste;
        const std::string gross(100000, 'w');
        for (int32_t zeile : {1, 1, 2, 2}) ablage.lege(liste, zeile, abgelegterWert(gross, zeile, zeile));
        EXPECT_EQ(ablage.naechster(liste).mzi, 1);
        schneide(ordner.pfad().string(), [](off_t n) { return n / 2; });
        EXPECT_EQ(ablage.naechster(liste).mzi, 1);
        EXPECT_THROW(ablage.naechster(liste), SatzLeser::Kaputt);
    }
    // A record of each kind of member, cut at every byte.
    const struct {
        const char* name;
        std::function<void(SatzSchreiber&)> schreibe;
        std::function<void(SatzLeser&)> lies;
    } saetze[] = {
        {"a number", [](SatzSchreiber& s) { s.zahl(uint64_t{1} << 62); },
         [](SatzLeser& s) {
             uint64_t w = 0;
             s.zahl(w);
         }},
        {"a negative number", [](SatzSchreiber& s) { s.zahl(int32_t{-300000}); },
         [](SatzLeser& s) {
             int32_t w = 0;
             s.zahl(w);
         }},
        {"a fraction", [](SatzSchreiber& s) { s.zahl(12.375); },
         [](SatzLeser& s) {
             double w = 0;
             s.zahl(w);
         }},
        {"a text", [](SatzSchreiber& s) { s.text(std::string(200, 't')); },
         [](SatzLeser& s) {
             std::string w;
             s.text(w);
         }},
        {"a list",
         [](SatzSchreiber& s) {
             // The numbers cover a small one, one beyond 127 and a negative one, so cuts fall
             // between the elements as well as inside one.
             s.liste(std::vector<int32_t>{1, 200, -3}, [&s](int32_t i) { s.zahl(i); });
         },
         [](SatzLeser& s) {
             std::vector<int32_t> w;
             s.liste(w, [&s](int32_t& i) { s.zahl(i); });
         }},
        {"a style",
         [](SatzSchreiber& s) {
             // The table of styles starts empty on both sides, so the style itself is written and
             // read, not just a reference to one seen before.
             SatzSchreiber::Stile stile;
             s.stil(stile, std::string("fett"), [](SatzSchreiber& t, const std::string& w) { t.text(w); });
         },
         [](SatzLeser& s) {
             SatzLeser::Stile stile;
             std::string w;
             s.stil(stile, w, [](SatzLeser& t, std::string& v) { t.text(v); });
         }},
    };
    for (const auto& satz : saetze) {
        SatzSchreiber schreiber;
        satz.schreibe(schreiber);
        const std::string bytes = schreiber.bytes();
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            // n stops one short of the full length, so each shorter piece is tried, the empty one
            // included. This demands that no beginning of a record reads as a complete one.
            SatzLeser leser(std::string_view(bytes).substr(0, n));
            EXPECT_THROW(satz.lies(leser), SatzLeser::Kaputt) << satz.name << " cut to " << n;
        }
        SatzLeser ganz(bytes);
        EXPECT_NO_THROW(satz.lies(ganz)) << satz.name;
        // The whole record must be used up exactly; otherwise the next one would be read from the
        // wrong place.
        EXPECT_TRUE(ganz.amEnde()) << satz.name;
    }
}

// Where the file system makes no nameless files, the file set aside has a
// name for a moment: a signal that ends the program then removes it with
// the program's other temporary files. Each child makes such files until
// its timer's signal ends it, wherever it stands.
TEST(PrintSetAsideFile, ASignalLeavesNoNamedFileBehind)
{
    using tavik::host::engine::Ablage;
    const TempDir ordner("ablage-signal");
    for (int runde = 0; runde < 20; ++runde) {
        const pid_t kind = ::fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            // Set up in the child only, so the test program's own signal handling stays as it was.
            tavik::host::entferneTemporaereDateienBeiSignal();
            itimerval uhr{};
            // Fires once after 2 ms, as no interval is set. Over the 20 rounds it hits the child
            // at different points of making and removing its files.
            uhr.it_value.tv_usec = 2000;
            ::setitimer(ITIMER_REAL, &uhr, nullptr);
            // Each object is a temporary that is destroyed at once, so the child spends its time
            // in the short span where a file has a name. If the timer never came, the child would
            // leave with code 3 and fail the check on its status.
            for (int k = 0; k < 1'000'000; ++k)
                Ablage(ordner.pfad().string(), tavik::host::engine::Ablageart::Werte, Ablage::Weg::MitNamen);
            ::_exit(3);
        }
        int status = 0;
        ::waitpid(kind, &status, 0);
        // The child must still die of the signal itself; a handler that removed the files and then
        // exited normally would hide from the parent why it ended.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << status;
    }
    // Gathers the names left over, so that a failure shows which files they are. All children have
    // been waited for by then.
    std::string uebrig;
    for (const auto& datei : std::filesystem::directory_iterator(ordner.pfad().string()))
        uebrig += datei.path().filename().string() + " ";
    EXPECT_EQ(uebrig, "");
}

TEST(PrintEngine, TheRowsSetAsideTakeLessThanThePdf)
{
    // However the rows look, the file they are set aside in beside the PDF
    // stays below the PDF they become: many short rows, long texts broken
    // over many lines, text that compresses badly, stacked marks, a page
    // for each partner.
    uint32_t zahl = 12345;
    // A simple generator with a fixed start, so the texts are the same in each run. The unsigned
    // numbers wrap at 32 bits by definition, and the upper half picks one of 94 characters from
    // '!' to '~'. The state goes on from call to call, so the rows differ.
    const auto zufall = [&zahl](std::size_t laenge) {
        std::string text;
        for (std::size_t k = 0; k < laenge; ++k) {
            zahl = zahl * 1103515245u + 12345u;
            text += static_cast<char>('!' + (zahl >> 16) % 94);
        }
        return text;
    };
    const auto liste = [](int n, const std::function<std::string(int)>& wert) {
        std::vector<std::pair<PrintIdentifier, std::string>> f{{PrintIdentifier("/A/1", {1, 1}), "eins"}};
        for (int k = 1; k <= n; ++k) f.push_back({PrintIdentifier("/A/2", {1, k}), wert(k)});
        return f;
    };
    std::string woerter;
    for (int k = 0; k < 400; ++k) woerter += "Wirtschaftsgut " + std::to_string(k) + " ";
    std::string marken = "a";
    // 5,000 accents of two bytes on one letter: a long text that takes hardly any room on the
    // page.
    for (int k = 0; k < 5000; ++k) marken += "\u0301";
    auto partner = hauptfelder("eins", 1);
    for (int32_t usb = 1; usb <= 300; ++usb)
        partner.push_back({PrintIdentifier("/A/5", {1, 1}, usb), "B" + std::to_string(usb)});
    const struct {
        const char* name;
        std::vector<std::pair<PrintIdentifier, std::string>> felder;
    } faelle[] = {
        {"short rows", hauptfelder("eins", 3000)},
        {"long texts", liste(20, [&](int k) { return std::to_string(k) + woerter; })},
        {"random text", liste(30, [&](int) { return zufall(3000); })},
        {"random words", liste(300, [&](int) { return zufall(8) + " " + zufall(5) + " " + zufall(12); })},
        {"stacked marks", liste(30, [&](int) { return marken; })},
        {"partners", partner},
    };
    for (const auto& fall : faelle) {
        Umgebung u;
        u.daten.felder = fall.felder;
        ASSERT_EQ(u.run(kSeitenVorlage), 0) << fall.name;
        const auto abgelegt = u.engine.getErgebnisse().front().abgelegteBytes;
        const auto pdf = std::filesystem::file_size(u.daten.pdf);
        // Shows that the rows really went through the file; a size of 0 would satisfy the
        // comparison with the PDF without proving anything.
        EXPECT_GT(abgelegt, 0u) << fall.name;
        EXPECT_LT(abgelegt, pdf) << fall.name;
    }
}

// A print tells the host's progress display of its two operations, the
// values it prints and then the pages it writes: each from none of its
// total to all of it, rising, once at each hundredth at most, and ended
// once.
TEST(PrintEngine, ReportsTheValuesItPrintsAndThenThePagesItWrites)
{
    std::vector<std::tuple<int, uint32_t, uint32_t>> berichte;
    auto& host = tavik::host::StandInHost::instanz();
    // The sink belongs to the one host object of the process and refers to the local list of
    // reports.
    host.setFortschrittSenke([&berichte](int art, uint32_t i, uint32_t n) { berichte.emplace_back(art, i, n); });
    // Takes the sink away at the end of the test, also when an ASSERT returns early. Declared
    // after the list, it is destroyed before it, so no report can reach a list that is gone.
    struct Zurueck {
        ~Zurueck() { tavik::host::StandInHost::instanz().setFortschrittSenke({}); }
    } zurueck;
    Umgebung u;
    u.daten.felder = hauptfelder("eins", 3000);
    ASSERT_EQ(u.run(kSeitenVorlage), 0);
    const auto seiten = static_cast<uint32_t>(u.engine.getErgebnisse().front().seiten);
    ASSERT_GT(seiten, 20u);
    using tavik::host::Fortschrittsanzeige;
    const struct {
        int art;
        // The first total is one value of field 1 plus 3,000 lines of field 2; the second is the
        // number of pages.
        uint32_t gesamt;
    } operationen[] = {{Fortschrittsanzeige::kDrucken, 3001}, {Fortschrittsanzeige::kPdfSchreiben, seiten}};
    std::size_t k = 0;
    for (const auto& o : operationen) {
        SCOPED_TRACE(o.art);
        const std::size_t anfang = k;
        // Takes the run of reports with the same kind. Since the position k carries on to the next
        // operation and must finally reach the end of the list, the two may neither mix nor come
        // back.
        for (; k < berichte.size() && std::get<0>(berichte[k]) == o.art; ++k) {
            EXPECT_EQ(std::get<2>(berichte[k]), o.gesamt);
            if (k > anfang) {
                EXPECT_GT(std::get<1>(berichte[k]), std::get<1>(berichte[k - 1]));
            }
        }
        ASSERT_GT(k, anfang + 1);
        EXPECT_EQ(std::get<1>(berichte[anfang]), 0u);
        EXPECT_EQ(std::get<1>(berichte[k - 1]), o.gesamt);
        // At most 100 steps and the report of 0: for 3,001 values that is 101 reports, for 60
        // pages it would be 61.
        EXPECT_LE(k - anfang, std::min<std::size_t>(o.gesamt, 100) + 1);
    }
    EXPECT_EQ(k, berichte.size());
}

TEST(PrintEngine, PrintsOnSeveralThreadsAtOnce)
{
    constexpr int kThreads = 4;
    // Sized before the threads start, so each thread writes only its own element and needs no
    // lock. The checks wait until all have been joined.
    std::vector<std::string> texte(kThreads);
    std::vector<int> codes(kThreads, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &texte, &codes] {
            // The threads share a process number, so the thread's number has to keep their PDF
            // files apart. The event list is separate by itself, as gEreignisse is thread_local.
            Umgebung u("druck-thread" + std::to_string(t));
            u.daten.felder = hauptfelder("Wert " + std::to_string(t), 60);
            codes[t] = u.run(kSeitenVorlage);
            texte[t] = pdfText(u.daten.pdf);
        });
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(codes[t], 0);
        EXPECT_NE(texte[t].find("<Wert " + std::to_string(t) + ">"), std::string::npos) << t;
        EXPECT_NE(texte[t].find("<Pos 60>"), std::string::npos) << t;
    }
}

TEST(PrintEngine, SpaceBeforeARowStaysOnThePage)
{
    // The space before a row comes from the template or a print class; any
    // text gives a space between nothing and what a page holds.
    for (const std::string platz : {"-80", "1e9", "nan", "inf", "viel"}) {
        // The text takes two steps to the row: the field's attribute platz becomes a variable, and
        // the row's abstand expands it. Field 1 has no such attribute, so its row is laid out with
        // the variable unset.
        std::string vorlage = kSeitenVorlage;
        const std::string zeile = R"(<zeile><spalte x="15" breite="30">Feld ${nr})";
        vorlage.replace(vorlage.find(zeile), zeile.size(),
                        R"(<zeile abstand="${platz}"><spalte x="15" breite="30">Feld ${nr})");
        const std::string feld = R"(<mzi><feld nr="2" layout="zeile"/>)";
        vorlage.replace(vorlage.find(feld), feld.size(),
                        R"(<mzi><feld nr="2" layout="zeile" platz=")" + platz + R"("/>)");
        Umgebung u;
        u.daten.felder = hauptfelder("eins", 5);
        ASSERT_EQ(u.run(vorlage), 0) << platz;
        const auto seiten = pdfSeiten(u.daten.pdf);
        std::set<std::string> gesehen;
        for (std::size_t s = 0; s < seiten.size(); ++s) {
            EXPECT_NE(seiten[s].front().find("Kopf"), std::string::npos) << platz << " page " << s + 1;
            EXPECT_NE(seiten[s].back().find("Fuss " + std::to_string(s + 1)), std::string::npos)
                << platz << " page " << s + 1;
            for (const auto& z : seiten[s])
                if (z.find("<Pos ") != std::string::npos) gesehen.insert(z.substr(z.find("<Pos ")));
        }
        // Whatever the space, the five rows must all be printed, and the header and footer of each
        // page must stay the first and last lines.
        EXPECT_EQ(gesehen.size(), 5u) << platz;
    }
}

TEST(PrintEngine, AnUnwritablePdfIsReportedWithItsPathEscaped)
{
    Umgebung u;
    // The folder does not exist, so opening the file fails. The name holds an escape character, a
    // line break and a backslash, which must come out in the log as \x1B, \x0A and \x5C so that
    // one message stays one line.
    u.daten.pdf = "/kein-ordner-" + std::to_string(::getpid()) + "/\x1b[31mrot\n\\.pdf";
    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(u.run(), PdfPrintEngine::kDruckFehler);
    const std::string erwartet = "Das PDF /kein-ordner-" + std::to_string(::getpid()) +
                                 "/\\x1B[31mrot\\x0A\\x5C.pdf konnte nicht geschrieben werden";
    bool gefunden = false;
    for (const auto& t : log.texte()) gefunden = gefunden || t.find(erwartet) != std::string::npos;
    EXPECT_TRUE(gefunden) << erwartet;
    // The engine keeps why, naming the file as it is, beside its results.
    const auto& fehler = u.engine.getSchreibfehler();
    ASSERT_TRUE(fehler.has_value());
    // Unlike the log line, the stored reason carries the path unchanged. Only its beginning is
    // compared, because the system's own error text follows in the brackets.
    EXPECT_EQ(fehler->grund.rfind("cannot write " + u.daten.pdf + " (", 0), 0u) << fehler->grund;
}

TEST(PrintEngine, ASectionKeepsThreeRowsOnEachPageAndALinesTotalsStayTogether)
{
    // After n filler rows, a section of m rows of one field and a line of
    // three totals: wherever the page ends, the section either stands on
    // one page or leaves and takes at least three of its rows, and the
    // totals never part.
    std::string vorlage = kSeitenVorlage;
    const std::string block =
        R"(<block name="B"><feld nr="1" layout="zeile"/><mzi><feld nr="2" layout="zeile"/></mzi></block>)";
    vorlage.replace(
        vorlage.find(block), block.size(),
        block + R"(<block name="S"><mzi><feld nr="8" layout="zeile"/></mzi></block>)"
                R"(<block name="T"><feld nr="3" vordruckzeile="7" layout="zeile"/>)"
                R"(<feld nr="4" vordruckzeile="7" layout="zeile"/><feld nr="6" vordruckzeile="7" layout="zeile"/>)"
                R"(<feld nr="9" vordruckzeile="8" layout="zeile"/></block>)");
    // With at least three rows on either side, 2, 4 and 5 rows cannot be split at all, as 5 would
    // leave 3 + 2. Six is the first length that can, as 3 + 3.
    for (const int m : {2, 4, 5, 6, 9}) {
        int geteilt = 0;
        for (int n = 24; n <= 42; ++n) {
            Umgebung u;
            u.daten.felder = hauptfelder("eins", n);
            for (int k = 1; k <= m; ++k)
                u.daten.felder.push_back({PrintIdentifier("/A/8", {1, k}), "S" + std::to_string(k)});
            for (const char* nr : {"3", "4", "6", "9"})
                u.daten.felder.push_back(
                    {PrintIdentifier(std::string("/A/") + nr, {1, 1}), std::string("Summe ") + nr});
            ASSERT_EQ(u.run(vorlage), 0);
            const auto seiten = pdfSeiten(u.daten.pdf);
            std::vector<int> abschnitt;
            std::set<std::size_t> summen;
            for (std::size_t s = 0; s < seiten.size(); ++s) {
                int hier = 0;
                for (const auto& z : seiten[s]) {
                    hier += z.find("Feld 8") != std::string::npos ? 1 : 0;
                    if (z.find("Summe 3") != std::string::npos || z.find("Summe 4") != std::string::npos ||
                        z.find("Summe 6") != std::string::npos)
                        summen.insert(s);
                }
                if (hier > 0) abschnitt.push_back(hier);
            }
            const std::string fall = std::to_string(m) + " rows after " + std::to_string(n);
            ASSERT_FALSE(abschnitt.empty()) << fall;
            if (abschnitt.size() > 1) {
                ++geteilt;
                EXPECT_GE(*std::min_element(abschnitt.begin(), abschnitt.end()), 3) << fall;
            }
            // The counts of the pages add up to m, so a move to the next page neither loses nor
            // repeats a row.
            EXPECT_EQ(std::accumulate(abschnitt.begin(), abschnitt.end(), 0), m) << fall;
            EXPECT_EQ(summen.size(), 1u) << fall << ": the totals of line 7 part";
        }
        // The rows after the filler fall on every place of a page's end:
        // a section long enough for it is split somewhere.
        if (m >= 6) {
            EXPECT_GT(geteilt, 0) << m;
        }
    }
}

TEST(PrintEngine, ATotalStaysWithItsFirstItemAndAContinuedSectionRepeatsItsHead)
{
    std::string vorlage = kSeitenVorlage;
    const std::string block =
        R"(<block name="B"><feld nr="1" layout="zeile"/><mzi><feld nr="2" layout="zeile"/></mzi></block>)";
    // Block B gets a head for the pages it continues on, a total (field 3) and after it a list
    // with mitVorigem. An item of that list is two rows, field 4 with its text and field 6 with
    // its amount.
    vorlage.replace(
        vorlage.find(block), block.size(),
        R"(<block name="B"><fortsetzung><zeile><spalte x="15" breite="180">Block B weiter</spalte></zeile></fortsetzung>)"
        R"(<feld nr="1" layout="zeile"/><mzi><feld nr="2" layout="zeile"/></mzi>)"
        R"(<feld nr="3" layout="zeile"/><mzi mitVorigem="ja"><feld nr="4" layout="zeile"/><feld nr="6" layout="zeile"/></mzi></block>)");
    for (int n = 30; n <= 75; ++n) {
        Umgebung u;
        u.daten.felder = hauptfelder("eins", n);
        u.daten.felder.push_back({PrintIdentifier("/A/3", {1, 1}), "Summe"});
        for (int k = 1; k <= 2; ++k) {
            u.daten.felder.push_back({PrintIdentifier("/A/4", {1, k}), "Posten " + std::to_string(k)});
            u.daten.felder.push_back({PrintIdentifier("/A/6", {1, k}), "Betrag " + std::to_string(k)});
        }
        ASSERT_EQ(u.run(vorlage), 0);
        const auto seiten = pdfSeiten(u.daten.pdf);
        ASSERT_FALSE(seiten.empty());
        for (std::size_t s = 0; s < seiten.size(); ++s) {
            const auto& p = seiten[s];
            // Searches from the bottom for the last row of the flow; footer and closing lines do
            // not contain "Feld ". If that row is the total, its first item went to the next page;
            // if it is "Posten 1", the item's amount did.
            auto letzte = std::find_if(p.rbegin(), p.rend(),
                                       [](const std::string& z) { return z.find("Feld ") != std::string::npos; });
            if (letzte != p.rend()) {
                // Neither the total nor a part of its first item ends a page.
                EXPECT_EQ(letzte->find("<Summe>"), std::string::npos) << n << " rows: the total ends page " << s + 1;
                EXPECT_EQ(letzte->find("<Posten 1>"), std::string::npos) << n << " rows: the first item is split";
            }
            // The flow of page 2 on continues block B below the header.
            if (s > 0 && enthaelt(p, "Feld ")) {
                EXPECT_TRUE(enthaelt({p[2]}, "Block B weiter")) << n << " rows, page " << s + 1 << ": " << p[2];
            }
        }
        EXPECT_FALSE(enthaelt(seiten.front(), "Block B weiter"));
    }
}

TEST(PrintEngine, StackedCombiningMarksStayNearTheirLine)
{
    // A letter with 20,000 combining acute accents in the first row below
    // the header: it prints, and nothing is drawn in the page's top margin.
    std::string wert = "a";
    for (int k = 0; k < 20000; ++k) wert += "\u0301";
    Umgebung u;
    u.daten.felder = hauptfelder(wert, 1);
    ASSERT_EQ(u.run(kSeitenVorlage), 0);
    // The letter itself is drawn, where its row stands.
    const auto seiten = pdfSeiten(u.daten.pdf);
    ASSERT_FALSE(seiten.empty());
    EXPECT_TRUE(enthaelt(seiten.front(), "<a")) << "the row lost its text";
    // pdftoppm appends .pgm to the name it is given, and with -singlefile no page number. Umgebung
    // removes only the PDF, so the picture is removed further down, before most of the checks.
    const std::string pgm = u.daten.pdf + ".pgm";
    ASSERT_EQ(
        std::system(("pdftoppm -gray -r 50 -f 1 -l 1 -singlefile '" + u.daten.pdf + "' '" + u.daten.pdf + "'").c_str()),
        0);
    std::ifstream in(pgm, std::ios::binary);
    std::string art;
    int breite = 0, hoehe = 0, max = 0;
    in >> art >> breite >> hoehe >> max;
    // Skips the single white space between the header and the pixels. Reading with >> here would
    // also swallow pixels whose value happens to be one of a space.
    in.get();
    ASSERT_EQ(art, "P5");
    // One byte per pixel, starting at 0, which is black. If the file is shorter than its header
    // says, the missing part stays black.
    std::vector<unsigned char> bild(static_cast<std::size_t>(breite) * static_cast<std::size_t>(hoehe));
    in.read(reinterpret_cast<char*>(bild.data()), static_cast<std::streamsize>(bild.size()));
    std::remove(pgm.c_str());
    // The header starts 12 mm down; the band above it stays white.
    const int rand = 10 * hoehe / 297;
    int dunkel = 0;
    for (int y = 0; y < rand; ++y)
        for (int x = 0; x < breite; ++x) dunkel += bild[static_cast<std::size_t>(y * breite + x)] < 200;
    EXPECT_EQ(dunkel, 0);
}
