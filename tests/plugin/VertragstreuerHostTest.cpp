// A host that keeps to the letter of its contract with the plug-in, and
// relies on nothing more: its request keeps what the last setResultXml
// gave; its collector files each finding by the entry it made for it; its
// print engine keeps every identifier of a walk and reads them after the
// walk and again after the iterator is gone; any answer of print but 0 is
// a failed print to it. It drives the real plug-in through its exports.
#include "tests/plugin/PluginLader.h"
#include "tests/plugin/Speicherspitze.h"

#include "host/iface/IKavronDataProcessingService.h"
#include "host/iface/IPrintDaten.h"
#include "host/iface/PrintEngine.h"
#include "host/iface/ProcessingRequest.h"
#include "host/iface/ProcessingResult.h"
#include "host/lib/Registry.h"
#include "host/lib/Request.h"
#include "host/lib/ResultCollector.h"
#include "host/lib/StandInHostServices.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace iface = tavik::plugin2::iface;

const std::string kBeispiele = TAVIK_SOURCE_DIR "/examples/";
const std::string kGolden = TAVIK_SOURCE_DIR "/tests/golden/";

// The request: the delivered XML, and what the plug-in hands over. A text
// handed over replaces the one before, as the contract has it.
class Request : public iface::ProcessingRequest {
public:
    explicit Request(std::string xml) : xml_(std::move(xml)) {}
    ~Request() override = default;

    const std::string& getXml() const override { return xml_; }
    iface::ProcessingEnvironment* getEnvironment() override { return &umgebung; }
    iface::INutzdaten* getNutzdaten() override { return nutzdaten_.get(); }
    void setNutzdaten(std::unique_ptr<iface::INutzdaten> liste) override { nutzdaten_ = std::move(liste); }
    void setNutzdatenblock(const char*, std::size_t) override {}
    void setResultXml(const std::string& xml) override
    {
        resultXml = xml;
        ++resultXmlAufrufe;
    }

    tavik::host::StandInEnvironment umgebung;
    std::string resultXml;
    int resultXmlAufrufe = 0;

private:
    std::string xml_;
    std::unique_ptr<iface::INutzdaten> nutzdaten_;
};

// One finding as the collector files it: a row made when the plug-in asks
// for an entry, written through that entry's setters.
struct Zeile {
    std::string ticket, feldkennung, index, lfdNr, zeile, usb, kennnummer, kategorie, schluessel, text;
    iface::Kontext kontext;
    int abgaben = 0;
};

class Eintrag : public iface::ResultEintrag {
public:
    Eintrag(Zeile& z, int& lebende) : z_(z), lebende_(lebende) { ++lebende_; }
    ~Eintrag() override { --lebende_; }

    const std::string& getNutzdatenTicket() const override { return z_.ticket; }
    const std::string& getFeldkennung() const override { return z_.feldkennung; }
    const std::string& getIndex() const override { return z_.index; }
    const std::string& getLfdNr() const override { return z_.lfdNr; }
    const std::string& getZeilennummer() const override { return z_.zeile; }
    const iface::Kontext& getKontext() const override { return z_.kontext; }
    const std::string& getUsb() const override { return z_.usb; }
    const std::string& getPrivateKennnummer() const override { return z_.kennnummer; }
    const std::string& getKategorie() const override { return z_.kategorie; }
    const std::string& getFehlerschluessel() const override { return z_.schluessel; }
    const std::string& getText() const override { return z_.text; }
    void setNutzdatenTicket(const std::string& v) override { z_.ticket = v; }
    void setFeldkennung(const std::string& v) override { z_.feldkennung = v; }
    void setIndex(const std::string& v) override { z_.index = v; }
    void setLfdNr(const std::string& v) override { z_.lfdNr = v; }
    void setZeilennummer(const std::string& v) override { z_.zeile = v; }
    void setKontext(const iface::Kontext& v) override { z_.kontext = v; }
    void setUsb(const std::string& v) override { z_.usb = v; }
    void setPrivateKennnummer(const std::string& v) override { z_.kennnummer = v; }
    void setKategorie(const std::string& v) override { z_.kategorie = v; }
    void setFehlerschluessel(const std::string& v) override { z_.schluessel = v; }
    void setText(const std::string& v) override { z_.text = v; }

    Zeile& zeile() const { return z_; }

private:
    Zeile& z_;
    int& lebende_;
};

// The collector: every entry it makes has a row of its own, and a finding
// handed over is the row of its entry. An entry lives only for one report.
class Result : public iface::ProcessingResult {
public:
    std::unique_ptr<iface::ResultEintrag> createEintrag() override
    {
        if (lebende_ != 0) fehler.insert("an entry was asked for while another one lived");
        zeilen_.emplace_back();
        return std::make_unique<Eintrag>(zeilen_.back(), lebende_);
    }
    void addNutzdatenFehler(const std::string&, int32_t nummer) override { lieferfehler.push_back(nummer); }
    void addFehler(const std::string& ticket, const std::string& feldkennung, const std::string& index,
                   const std::string& lfdNr, const std::string& zeile, const iface::Kontext& kontext,
                   const std::string& usb, const std::string& kennnummer, const std::string& kategorie,
                   const std::string& schluessel, const std::string& text) override
    {
        zeilen_.push_back(
            {ticket, feldkennung, index, lfdNr, zeile, usb, kennnummer, kategorie, schluessel, text, kontext, 0});
        abgabe("Fehler", zeilen_.back());
    }
    void addFehlerEintrag(const iface::ResultEintrag& e) override { abgabe("Fehler", zeileVon(e)); }
    void addHinweisEintrag(const iface::ResultEintrag& e) override { abgabe("Hinweis", zeileVon(e)); }
    void setTeleNummer(const std::string&, const std::string&) override {}
    void setOrdnungsbegriff(const std::string&, const std::string&) override {}
    std::uintptr_t hasFehler() const override { return hasFehler_ ? 1 : 0; }

    // Each finding as its row reads once the run is over.
    std::vector<std::string> befunde() const
    {
        std::vector<std::string> texte;
        for (const auto& [art, z] : abgaben_) texte.push_back(art + " " + text(*z));
        return texte;
    }
    int lebende() const { return lebende_; }

    static std::string text(const Zeile& z)
    {
        std::ostringstream s;
        s << z.kategorie << " " << z.schluessel << " " << z.feldkennung << " " << z.usb << " " << z.lfdNr << " "
          << z.index << " " << z.zeile << " " << z.kennnummer << " " << z.ticket << " " << z.text;
        for (const auto& [label, wert] : z.kontext) s << " [" << label << "=" << wert << "]";
        return s.str();
    }

    std::vector<int32_t> lieferfehler;
    // What the plug-in did beyond the contract, each kind once.
    std::set<std::string> fehler;

private:
    Zeile& zeileVon(const iface::ResultEintrag& e)
    {
        const auto* eigener = dynamic_cast<const Eintrag*>(&e);
        if (eigener == nullptr) {
            fehler.insert("an entry this collector did not make was handed over");
            zeilen_.emplace_back();
            return zeilen_.back();
        }
        return eigener->zeile();
    }
    void abgabe(const std::string& art, Zeile& z)
    {
        if (++z.abgaben > 1) fehler.insert("the entry of a finding was handed over again");
        if (art == "Fehler") hasFehler_ = true;
        abgaben_.emplace_back(art, &z);
    }

    // A deque keeps its rows in place while it grows.
    std::deque<Zeile> zeilen_;
    std::vector<std::pair<std::string, const Zeile*>> abgaben_;
    int lebende_ = 0;
    bool hasFehler_ = false;
};

// The print engine: it walks the block's values, keeps each identifier it
// is handed, and reads every one of them again once the walk is done and
// once the iterator is deleted, beside another iterator's walk. What it
// read differently from what the step gave is a fault of the walk.
class PrintEngine : public iface::PrintEngine {
public:
    int run(iface::ProcessingRequest*, iface::IPrintDaten* daten, tavik::print2::ObjectFactory*,
            const iface::KeyValueList&, const std::string&, bool, void*, bool) override
    {
        struct Schritt {
            std::string name;
            std::vector<int32_t> indices;
            int32_t usb;
            std::string wert;
        };
        std::vector<const iface::IPrintIdentifier*> ids;
        std::vector<Schritt> schritte;
        std::unique_ptr<iface::IPrintDatenIterator> it(daten->createIterator());
        for (; it->hasNext(); it->next()) {
            const iface::IPrintIdentifier& id = it->getIdentifier();
            ids.push_back(&id);
            schritte.push_back({id.getName(), id.getIndices(), id.getUsb(), it->getWert()});
        }
        werte += schritte.size();
        const auto liesAlle = [&](const char* wann) {
            std::size_t falsch = 0;
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const Schritt& s = schritte[i];
                if (ids[i]->getName() != s.name || ids[i]->getIndices() != s.indices || ids[i]->getUsb() != s.usb ||
                    daten->getWert(*ids[i]) != s.wert) {
                    ++falsch;
                }
            }
            if (falsch != 0) {
                fehler.push_back(std::to_string(falsch) + " of " + std::to_string(ids.size()) +
                                 " identifiers read another value " + wann);
            }
            return falsch == 0;
        };
        // Where they read otherwise already, what they point to is no
        // longer the iterator's own after its deletion either: they are not
        // read into memory that may be gone.
        if (!liesAlle("after the walk")) return 0;
        it.reset();
        std::unique_ptr<iface::IPrintDatenIterator> anderer(daten->createIterator());
        for (; anderer->hasNext(); anderer->next()) {
        }
        anderer.reset();
        liesAlle("after the iterator was deleted");
        return 0;
    }

    std::size_t werte = 0;
    std::vector<std::string> fehler;
};

class VertragstreuerHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plugin_.loaded()) << dlerror();
        dienst_ = dataProcessingService(plugin_, registry_, "vertragstreu");
        ASSERT_NE(dienst_, nullptr);
    }

    iface::IKavronDataProcessingService& dienst() { return *dienst_; }

    static std::string ersetzt(std::string text, const std::string& was, const std::string& wodurch)
    {
        const auto stelle = text.find(was);
        EXPECT_NE(stelle, std::string::npos) << was;
        if (stelle != std::string::npos) text.replace(stelle, was.size(), wodurch);
        return text;
    }

    tavik::host::StandInHostServices dienste;

private:
    PluginLader plugin_;
    tavik::host::Registry registry_;
    std::unique_ptr<iface::IKavronDataProcessingService> dienst_;
};

// A block of many times the size that once went in pieces: one text, the
// whole block, in one call; and none where the block cannot be written.
TEST_F(VertragstreuerHost, TheNdsComesWholeInOneCallOnlyWhenItCanBeWritten)
{
    Request anfrage(tavik::testing::grosseErklaerung(8000));
    ASSERT_EQ(dienst().readEds(&anfrage), 0u);
    ASSERT_EQ(dienst().writeNds(&anfrage), 0u);
    EXPECT_EQ(anfrage.resultXmlAufrufe, 1);
    const std::string& nds = anfrage.resultXml;
    EXPECT_GT(nds.size(), 4u * 64 * 1024);
    EXPECT_EQ(nds.rfind("<Nutzdatenblock>", 0), 0u) << nds.substr(0, 80);
    EXPECT_NE(nds.find("<Feld format=\"C\" index=\"99\" nr=\"6000202\" wert=\"Posten 99\"/>"), std::string::npos);

    // The text is the block: read back, it writes the same text again.
    Request zurueck(nds);
    ASSERT_EQ(dienst().readNds(&zurueck), 0u);
    ASSERT_EQ(dienst().writeNds(&zurueck), 0u);
    EXPECT_EQ(zurueck.resultXmlAufrufe, 1);
    EXPECT_TRUE(zurueck.resultXml == nds) << "the block read back writes another text";

    // A field under a partner number that cannot be read fails the write:
    // the request is handed nothing.
    Request unlesbar(ersetzt(tavik::testing::lies(kBeispiele + "euer2019-gesellschaft-eds.xml"), "<Usb nr=\"2\">",
                             "<Usb nr=\"2a\">"));
    ASSERT_EQ(dienst().readEds(&unlesbar), 0u);
    EXPECT_EQ(dienst().writeNds(&unlesbar), 610301001u);
    EXPECT_EQ(unlesbar.resultXmlAufrufe, 0);
}

// Each finding comes in an entry of its own, which lives only while it is
// reported: the collector's rows are the findings the stand-in's copying
// collector gets from the same check.
TEST_F(VertragstreuerHost, EveryFindingComesInAnEntryOfItsOwn)
{
    // Errors of the reader's steps and the rules; errors and hints.
    for (const std::string& datei :
         {kBeispiele + "faulty/unbekanntes-element.xml", kGolden + "euer_ausgaben/kfz_hinweis.xml"}) {
        SCOPED_TRACE(datei);
        const std::string xml = tavik::testing::lies(datei);
        const auto pruefe = [&](iface::ProcessingResult& ergebnis) {
            Request anfrage(xml);
            anfrage.umgebung.hinweisPruefung = true;
            anfrage.umgebung.uebermittlung = true;
            const uint32_t gelesen = dienst().readEds(&anfrage);
            return gelesen != 0 ? gelesen : dienst().process(&anfrage, &dienste, &ergebnis);
        };
        tavik::host::ResultCollector kopierend;
        const uint32_t erwartet = pruefe(kopierend);
        std::vector<std::string> befunde;
        for (const auto& b : kopierend.getBefunde()) {
            const auto& e = b.eintrag;
            Zeile z{e.getNutzdatenTicket(),
                    e.getFeldkennung(),
                    e.getIndex(),
                    e.getLfdNr(),
                    e.getZeilennummer(),
                    e.getUsb(),
                    e.getPrivateKennnummer(),
                    e.getKategorie(),
                    e.getFehlerschluessel(),
                    e.getText(),
                    e.getKontext(),
                    0};
            befunde.push_back(std::string(b.art == tavik::host::ResultCollector::Art::Fehler ? "Fehler" : "Hinweis") +
                              " " + Result::text(z));
        }
        ASSERT_GE(befunde.size(), 2u);

        Result sammler;
        EXPECT_EQ(pruefe(sammler), erwartet);
        EXPECT_EQ(sammler.befunde(), befunde);
        EXPECT_EQ(sammler.fehler, std::set<std::string>{});
        EXPECT_EQ(sammler.lebende(), 0);
    }
}

// A field name from the delivery reaches the host's entry and its text
// with what would not show written out: a mark that turns the direction of
// a line cannot reorder what the host displays of the finding.
TEST_F(VertragstreuerHost, ADeliveredNameReachesTheHostWrittenOut)
{
    const std::string xml = ersetzt(tavik::testing::lies(kBeispiele + "euer2019-einzel-eds.xml"), "<Feld ",
                                    "<Feld nr=\"99\xE2\x80\xAE"
                                    "1234\" lfdNr=\"1\" index=\"1\" wert=\"1\"/><Feld ");
    Request anfrage(xml);
    ASSERT_EQ(dienst().readEds(&anfrage), 0u);
    tavik::host::ResultCollector ergebnis;
    EXPECT_EQ(dienst().process(&anfrage, &dienste, &ergebnis), 610001002u);
    std::vector<std::pair<std::string, std::string>> unbekannt;
    for (const auto& b : ergebnis.getBefunde()) {
        if (b.eintrag.getFehlerschluessel() == "feldUnbekannt") {
            unbekannt.emplace_back(b.eintrag.getFeldkennung(), b.eintrag.getText());
        }
    }
    ASSERT_EQ(unbekannt.size(), 1u);
    EXPECT_EQ(unbekannt[0].first, "99\\u202E1234");
    EXPECT_NE(unbekannt[0].second.find("99\\u202E1234"), std::string::npos) << unbekannt[0].second;
    EXPECT_EQ(unbekannt[0].second.find("\xE2\x80\xAE"), std::string::npos) << unbekannt[0].second;
}

// Fields under a partner number that cannot be read are listed on the
// paper; the check has reported them, and the print itself succeeded.
TEST_F(VertragstreuerHost, APrintWhoseEngineSucceededAnswersZero)
{
    Request anfrage(ersetzt(tavik::testing::lies(kBeispiele + "euer2019-gesellschaft-eds.xml"), "<Usb nr=\"2\">",
                            "<Usb nr=\"2a\">"));
    ASSERT_EQ(dienst().readEds(&anfrage), 0u);
    PrintEngine druckwerk;
    EXPECT_EQ(dienst().print(&anfrage, &dienste, &druckwerk), 0u) << "a failed print to this host";
    EXPECT_GT(druckwerk.werte, 0u);
}

// Every identifier the walk hands out stays what it was while the block
// lives: past the next step, past the iterator and beside another one.
TEST_F(VertragstreuerHost, IdentifiersOfAPrintWalkStayValidWhileTheBlockLives)
{
    Request anfrage(tavik::testing::lies(kBeispiele + "euer2019-gesellschaft-eds.xml"));
    ASSERT_EQ(dienst().readEds(&anfrage), 0u);
    PrintEngine druckwerk;
    ASSERT_EQ(dienst().print(&anfrage, &dienste, &druckwerk), 0u);
    EXPECT_GT(druckwerk.werte, 50u);
    EXPECT_EQ(druckwerk.fehler, std::vector<std::string>{});
}

} // namespace
