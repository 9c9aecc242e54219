// The result adapter: what reaches the host's result collector for a
// finding, and the context list of index fields along the field's path.
#include "FakeHost.h"
#include "TestMeta.h"

#include "comp/tavikzop2/adapter/ZopErgebnisAdapter.h"
#include "host/lib/ResultCollector.h"
#include "rules/value/RtIdentifier.h"

#include <gtest/gtest.h>

using namespace tavik::zop2;
using kavronrules_48_0::RtExternalIdentifier;

namespace {

// /AVEUER (index field "Art", SValue "Gebaeude") holds /AVEUER/Gut (index
// field "Bezeichnung") holds the field 6100101 at line 12.
struct Aufbau {
    testmeta::MetaDatenartVZApp meta;
    Aufbau()
    {
        auto& av = meta.container("AVEUER", "/AVEUER");
        auto& gut = meta.container("Gut", "/AVEUER/Gut", &av);
        auto& art = meta.feld("6100001", "/AVEUER/Art", &av);
        art.set("Name", std::string("Art")).set("SValue", std::string("Gebaeude"));
        av.addIndexFeld(&art);
        auto& bez = meta.feld("6100002", "/AVEUER/Gut/Bezeichnung", &gut);
        bez.set("Name", std::string("Bezeichnung"));
        gut.addIndexFeld(&bez);
        meta.feld("6100101", "/AVEUER/Gut/6100101", &gut).set("VordruckZeilennummer", std::string("12"));
        meta.feld("6100102", "/AVEUER/Gut/6100102", &gut).set("VordruckZeilennummer", std::string("0"));
    }
};

struct Lauf {
    Aufbau aufbau;
    fake::Request request;
    fake::Result result;
    ZOPErklDaten& erkl = request.addErkl("T9");
    std::unique_ptr<ZopErgebnisAdapter> adapter;

    explicit Lauf(bool testfall = false)
    {
        request.environment.testfall = testfall;
        adapter = std::make_unique<ZopErgebnisAdapter>(*request.getEnvironment(), erkl, aufbau.meta, result);
    }
};

} // namespace

TEST(ZopErgebnisAdapter, FillsTheEntryOfAFinding)
{
    Lauf lauf;
    const RtExternalIdentifier id("/AVEUER/Gut/6100101", {3, 7}, 4);
    lauf.erkl.addPrivateKennnummer(id, "K-1");
    // Each index field is read at the finding's occurrence, in the first row.
    lauf.erkl.addWert(ZOPIdentifier("/AVEUER/Art", {3, 1}), "Maschine");
    lauf.erkl.addWert(ZOPIdentifier("/AVEUER/Gut/Bezeichnung", {3, 1}), "Drehbank");
    lauf.adapter->addFehler("/AVEUER/Regel_1", "6100500", id, "Text");
    ASSERT_EQ(lauf.result.fehler.size(), 1u);
    const auto& e = lauf.result.fehler[0];
    EXPECT_EQ(e.ticket, "T9");
    EXPECT_EQ(e.feldkennung, "6100101");
    EXPECT_EQ(e.index, "7");
    EXPECT_EQ(e.lfdNr, "3");
    EXPECT_EQ(e.usb, "4");
    EXPECT_EQ(e.kennnummer, "K-1");
    EXPECT_EQ(e.zeile, "12");
    EXPECT_EQ(e.kategorie, "/AVEUER/Regel_1");
    EXPECT_EQ(e.schluessel, "6100500");
    EXPECT_EQ(e.text, "Text");
    const Kontext erwartet{{"Art", "Maschine"}, {"Bezeichnung", "Drehbank"}};
    EXPECT_EQ(e.kontext, erwartet);
    EXPECT_EQ(lauf.adapter->getAnzahlFehler(), 1u);
}

TEST(ZopErgebnisAdapter, IndicesUsbAndLineNumberEdgeCases)
{
    Lauf lauf;
    lauf.adapter->addHinweis("k", "1", RtExternalIdentifier("/AVEUER/Gut/6100102", {-5}, -2), "t");
    lauf.adapter->addHinweis("k", "2", RtExternalIdentifier("/AVEUER/Gut/6100101", {1, 1}, INT32_MIN), "t");
    ASSERT_EQ(lauf.result.hinweise.size(), 2u);
    const auto& a = lauf.result.hinweise[0];
    EXPECT_EQ(a.index, "-5");
    EXPECT_EQ(a.lfdNr, "0");
    EXPECT_EQ(a.usb, "");                         // -2: no Untersachbereich
    EXPECT_EQ(a.zeile, "");                       // "0": no line on the paper form
    EXPECT_EQ(lauf.result.hinweise[1].usb, "-2"); // a delivered -2
    EXPECT_EQ(lauf.adapter->getAnzahlHinweise(), 2);
    EXPECT_EQ(lauf.adapter->getAnzahlFehler(), 0u);
}

TEST(ZopErgebnisAdapter, OccurrenceAndLineAreSetOnlyWhenTheFindingHasThem)
{
    // The host's collector tells a part never set from one set to the empty
    // text. Each finding leaves out what it does not have, also after one
    // that had it.
    using Teil = tavik::host::ResultEintragImpl::Teil;
    Aufbau aufbau;
    fake::Request request;
    tavik::host::ResultCollector result;
    ZOPErklDaten& erkl = request.addErkl("T9");
    const RtExternalIdentifier mitAllem("/AVEUER/Gut/6100101", {3, 7}, 4);
    erkl.addPrivateKennnummer(mitAllem, "K-1");
    ZopErgebnisAdapter adapter(*request.getEnvironment(), erkl, aufbau.meta, result);
    adapter.addFehler("k", "1", mitAllem, "t");
    adapter.addHinweis("k", "2", RtExternalIdentifier("/AVEUER/Gut/6100102", {-5}, -2), "t");
    adapter.addFehler("k", "3", RtExternalIdentifier("/AVEUER/Gut/6100101", {1, 1}, INT32_MIN), "t");
    adapter.addFehler("k", "4", RtExternalIdentifier("6000027", {1, 1}, -2), "t");
    struct Erwartet {
        bool usb, zeile;
        const char* usbText;
        const char* zeileText;
        const char* kennnummer;
    };
    const Erwartet erwartet[] = {
        {true, true, "4", "12", "K-1"},
        {false, false, "", "", ""},   // no occurrence; line "0"
        {true, true, "-2", "12", ""}, // a delivered -2
        {false, false, "", "", ""},   // a field the metadata do not know
    };
    ASSERT_EQ(result.getAnzahlBefunde(), std::size(erwartet));
    for (std::size_t i = 0; i < std::size(erwartet); ++i) {
        SCOPED_TRACE(i);
        const tavik::host::ResultEintragImpl e = result.getBefund(i).eintrag;
        EXPECT_EQ(e.isGesetzt(Teil::Usb), erwartet[i].usb);
        EXPECT_EQ(e.isGesetzt(Teil::Zeilennummer), erwartet[i].zeile);
        EXPECT_EQ(e.getUsb(), erwartet[i].usbText);
        EXPECT_EQ(e.getZeilennummer(), erwartet[i].zeileText);
        // A declaration block sets its private Kennnummer, the empty one too.
        EXPECT_TRUE(e.isGesetzt(Teil::PrivateKennnummer));
        EXPECT_EQ(e.getPrivateKennnummer(), erwartet[i].kennnummer);
        for (Teil immer : {Teil::NutzdatenTicket, Teil::Feldkennung, Teil::Index, Teil::LfdNr, Teil::Kontext,
                           Teil::Kategorie, Teil::Fehlerschluessel, Teil::Text}) {
            EXPECT_TRUE(e.isGesetzt(immer)) << static_cast<unsigned>(immer);
        }
    }
}

TEST(ZopErgebnisAdapter, UnsetIndexFieldTakesItsDefaultAndAFieldWithoutContainersNone)
{
    Lauf lauf;
    lauf.adapter->addFehler("k", "1", RtExternalIdentifier("/AVEUER/Gut/6100101", {2, 5}, -2), "t");
    lauf.adapter->addFehler("k", "2", RtExternalIdentifier("6000027", {1, 1}, -2), "t");
    lauf.adapter->addFehler("k", "3", RtExternalIdentifier("/Unbekannt/X", {1, 1}, -2), "t");
    ASSERT_EQ(lauf.result.fehler.size(), 3u);
    EXPECT_EQ(lauf.result.fehler[0].kontext, (Kontext{{"Art", "Gebaeude"}}));
    EXPECT_TRUE(lauf.result.fehler[1].kontext.empty());
    EXPECT_EQ(lauf.result.fehler[1].feldkennung, "6000027");
    EXPECT_TRUE(lauf.result.fehler[2].kontext.empty());
}

TEST(ZopErgebnisAdapter, EachFindingCarriesOnlyItsOwnParts)
{
    // Findings of one name share its line and index fields but read the
    // context at their own occurrence; a later finding keeps nothing of an
    // earlier one.
    Lauf lauf;
    const RtExternalIdentifier erster("/AVEUER/Gut/6100101", {3, 7}, 4);
    lauf.erkl.addPrivateKennnummer(erster, "K-1");
    lauf.erkl.addWert(ZOPIdentifier("/AVEUER/Art", {3, 1}), "Maschine");
    lauf.erkl.addWert(ZOPIdentifier("/AVEUER/Art", {4, 1}), "Pkw");
    lauf.adapter->addFehler("k", "1", erster, "t1");
    lauf.adapter->addHinweis("k", "2", RtExternalIdentifier("/AVEUER/Gut/6100101", {4, 2}, -2), "t2");
    lauf.adapter->addFehler("k", "3", RtExternalIdentifier("6000027", {1, 1}, -2), "t3");
    ASSERT_EQ(lauf.result.fehler.size(), 2u);
    ASSERT_EQ(lauf.result.hinweise.size(), 1u);
    const auto& zweiter = lauf.result.hinweise[0];
    EXPECT_EQ(zweiter.kontext, (Kontext{{"Art", "Pkw"}}));
    EXPECT_EQ(zweiter.zeile, "12");
    EXPECT_EQ(zweiter.usb, "");
    EXPECT_EQ(zweiter.kennnummer, "");
    const auto& dritter = lauf.result.fehler[1];
    EXPECT_EQ(dritter.feldkennung, "6000027");
    EXPECT_EQ(dritter.zeile, "");
    EXPECT_TRUE(dritter.kontext.empty());
    EXPECT_EQ(dritter.schluessel, "3");
    EXPECT_EQ(dritter.text, "t3");
}

TEST(ZopErgebnisAdapter, ForTheEmptyContextCheckAContainerReadsAsDelivered)
{
    // An index field whose path names a container: delivered ("x") when the
    // adapter reads the block as the empty-context check sees it, else
    // whatever the block holds there.
    for (const bool geliefert : {false, true}) {
        SCOPED_TRACE(geliefert);
        testmeta::MetaDatenartVZApp meta;
        auto& av = meta.container("AVEUER", "/AVEUER");
        auto& gut = meta.container("Gut", "/AVEUER/Gut", &av);
        auto& marke = meta.feld("6100003", "/AVEUER/Gut", &av);
        marke.set("Name", std::string("Gut"));
        av.addIndexFeld(&marke);
        meta.feld("6100101", "/AVEUER/Gut/6100101", &gut);
        fake::Request request;
        fake::Result result;
        ZOPErklDaten& erkl = request.addErkl("T9");
        ZopErgebnisAdapter adapter(*request.getEnvironment(), erkl, meta, result, geliefert);
        adapter.addFehler("k", "1", RtExternalIdentifier("/AVEUER/Gut/6100101", {2, 5}, -2), "t");
        ASSERT_EQ(result.fehler.size(), 1u);
        const Kontext erwartet = geliefert ? Kontext{{"Gut", "x"}} : Kontext{};
        EXPECT_EQ(result.fehler[0].kontext, erwartet);
    }
}

// The index fields kept for the runs after the first are of one view of the
// block: a run with the other view asks the metadata itself. The line is
// read at every run.
TEST(ZopErgebnisAdapter, IndexFieldsSharedByRunsKeepTheirViewAndEachRunReadsTheLine)
{
    testmeta::MetaDatenartVZApp meta;
    auto& av = meta.container("AVEUER", "/AVEUER");
    auto& gut = meta.container("Gut", "/AVEUER/Gut", &av);
    auto& marke = meta.feld("6100003", "/AVEUER/Gut", &av);
    marke.set("Name", std::string("Gut"));
    av.addIndexFeld(&marke);
    auto& feld = meta.feld("6100101", "/AVEUER/Gut/6100101", &gut);
    ZopBefundNamen::Pfade pfade;
    const auto lauf = [&](bool geliefert, const char* name = "/AVEUER/Gut/6100101") {
        fake::Request request;
        fake::Result result;
        ZOPErklDaten& erkl = request.addErkl("T9");
        ZopBefundNamen namen(meta, geliefert, &pfade);
        ZopErgebnisAdapter adapter(*request.getEnvironment(), erkl, meta, result, geliefert, &namen);
        adapter.addFehler("k", "1", RtExternalIdentifier(name, {2, 5}, -2), "t");
        return result.fehler.at(0);
    };
    const struct {
        bool geliefert;
        const char* zeile;
        Kontext kontext;
    } faelle[] = {{false, "5", {}}, {false, "6", {}}, {true, "6", {{"Gut", "x"}}}, {false, "7", {}}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.zeile);
        feld.set("VordruckZeilennummer", std::string(fall.zeile));
        const auto eintrag = lauf(fall.geliefert);
        EXPECT_EQ(eintrag.zeile, fall.zeile);
        EXPECT_EQ(eintrag.kontext, fall.kontext);
    }
    // A name the metadata did not know at one run is asked for again.
    EXPECT_EQ(lauf(false, "/AVEUER/Gut/6100102").zeile, "");
    meta.feld("6100102", "/AVEUER/Gut/6100102", &gut).set("VordruckZeilennummer", std::string("8"));
    EXPECT_EQ(lauf(false, "/AVEUER/Gut/6100102").zeile, "8");
}

TEST(ZopErgebnisAdapter, IndexWalkStopsAtTheFindingsLastIndex)
{
    // The index field's path has three parts, the finding one index only:
    // the walk takes the one there is instead of reading past the end.
    Lauf lauf;
    lauf.erkl.addWert(ZOPIdentifier("/AVEUER/Gut/Bezeichnung", std::vector<int32_t>{1}), "kurz");
    lauf.adapter->addFehler("k", "1", RtExternalIdentifier("/AVEUER/Gut/6100101", {4}, -2), "t");
    ASSERT_EQ(lauf.result.fehler.size(), 1u);
    EXPECT_EQ(lauf.result.fehler[0].kontext, (Kontext{{"Art", "Gebaeude"}, {"Bezeichnung", "kurz"}}));
}

TEST(ZopErgebnisAdapter, InfosAndTheTestIdErrorOfATestCaseAreDropped)
{
    Lauf testfall(true);
    const RtExternalIdentifier id("/AVEUER/Gut/6100101", {1, 1}, -2);
    testfall.adapter->addInfo("k", "1", id, "t");
    testfall.adapter->addFehler("formalePruefung", "testIDNummer", id, "t");
    testfall.adapter->addHinweis("formalePruefung", "testIDNummer", id, "t");
    EXPECT_TRUE(testfall.result.fehler.empty());
    EXPECT_EQ(testfall.result.hinweise.size(), 1u);
    EXPECT_EQ(testfall.adapter->getAnzahlFehler(), 0u);

    Lauf echtfall(false);
    echtfall.adapter->addFehler("formalePruefung", "testIDNummer", id, "t");
    EXPECT_EQ(echtfall.result.fehler.size(), 1u);
}

TEST(ZopErgebnisAdapter, A12DVWritesThePathWithIndices)
{
    Lauf lauf;
    lauf.aufbau.meta.set("A12DV", true);
    ZopErgebnisAdapter adapter(*lauf.request.getEnvironment(), lauf.erkl, lauf.aufbau.meta, lauf.result);
    adapter.addFehler("k", "1", RtExternalIdentifier("/AVEUER/Gut/6100101", {3, 7}, -2), "t");
    EXPECT_EQ(lauf.result.fehler.at(0).feldkennung, "/AVEUER[3]/Gut[*]/6100101[7]");
}

TEST(ZopErgebnisAdapter, NamesKeptAcrossRunsServeEachRunWithItsOwnBlock)
{
    // The store outlives the runs; what depends on the block (an unknown
    // name is reported whole, the context's values) comes from each run's
    // own block. Past the store's bound the answers are the same.
    Aufbau aufbau;
    ZopBefundNamen namen(aufbau.meta, false);
    const RtExternalIdentifier bekannt("/AVEUER/Gut/6100101", {1, 1}, -2);
    const RtExternalIdentifier unbekannt("/AVEUER/Gut/X1", {1, 1}, -2);
    for (const bool istUnbekannt : {false, true, false}) {
        SCOPED_TRACE(istUnbekannt);
        fake::Request request;
        fake::Result result;
        ZOPErklDaten& erkl = request.addErkl("T9");
        if (istUnbekannt) erkl.addUnbekanntesFeld(unbekannt.getName());
        const std::string art = istUnbekannt ? "Pkw" : "Maschine";
        erkl.addWert(ZOPIdentifier("/AVEUER/Art", {1, 1}), art);
        ZopErgebnisAdapter adapter(*request.getEnvironment(), erkl, aufbau.meta, result, false, &namen);
        for (int i = 0; i < (istUnbekannt ? 9000 : 1); ++i)
            adapter.addHinweis("k", "1", RtExternalIdentifier("/AVEUER/Gut/N" + std::to_string(i), {1, 1}, -2), "t");
        adapter.addFehler("k", "1", bekannt, "t");
        adapter.addFehler("k", "2", unbekannt, "t");
        adapter.addFehler("k", "3", bekannt, "t");
        ASSERT_EQ(result.fehler.size(), 3u);
        EXPECT_EQ(result.fehler[0].zeile, "12");
        EXPECT_EQ(result.fehler[0].kontext, (Kontext{{"Art", art}}));
        EXPECT_EQ(result.fehler[1].feldkennung, istUnbekannt ? "/AVEUER/Gut/X1" : "X1");
        EXPECT_EQ(result.fehler[2].feldkennung, "6100101");
        EXPECT_EQ(result.hinweise.back().kontext, (Kontext{{"Art", art}}));
    }
}
