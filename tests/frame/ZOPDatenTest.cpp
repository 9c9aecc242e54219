#include "comp/tavikzop2/daten/ZOPDaten.h"
#include "comp/tavikzop2/daten/ZOPDatenWrapper.h"
#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "comp/tavikzop2/daten/ZOPNutzdatenListe.h"
#include "comp/tavikzop2/print/PrintDaten.h"

#include "tests/frame/MetaFake.h"
#include "util/Hash.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace tavik::zop2 {
namespace {

using Kennungen = std::vector<std::tuple<std::string, int32_t, std::vector<int32_t>>>;

template <typename Iterator>
Kennungen durchlaufe(Iterator* roh)
{
    const std::unique_ptr<Iterator> it(roh);
    Kennungen ids;
    for (; it->hasNext(); it->next()) {
        const auto& id = it->getIdentifier();
        ids.emplace_back(id.getName(), id.getLfdNr(), id.getIndices());
    }
    return ids;
}

TEST(ZOPDaten, AddWertReplacesInsertWertKeepsTheFirst)
{
    ZOPDaten block("");
    const ZOPIdentifier id("/A/B", {1, 1});
    block.addWert(id, "1");
    block.addWert(id, "2");
    EXPECT_EQ(block.getWert(id), "2");

    EXPECT_FALSE(block.insertWert(id, "3"));
    EXPECT_EQ(block.getWert(id), "2");
    const ZOPIdentifier anderes("/A/B", {1, 2});
    EXPECT_FALSE(block.hasWert(anderes));
    EXPECT_TRUE(block.insertWert(anderes, ""));
    EXPECT_TRUE(block.hasWert(anderes));
    EXPECT_EQ(block.getWert(anderes), "");

    // Untersachbereich and every index are part of the key.
    EXPECT_EQ(block.getWert(ZOPIdentifier("/A/B", {1, 1}, 3)), "");
    EXPECT_EQ(block.getWert(static_cast<const kavronrules_48_0::IIdentifier*>(nullptr)), "");
    EXPECT_EQ(block.getPfad(static_cast<const kavronrules_48_0::IIdentifier*>(nullptr)), "");
}

TEST(ZOPDaten, PathCarriesThePrefix)
{
    const ZOPDaten block("/Praefix");
    EXPECT_EQ(block.getPfad(ZOPIdentifier("/A/B", {3, 4})), "/Praefix/A[3]/B[4]");
    EXPECT_EQ(block.getPfad(ZOPIdentifier("6000027", {1, 1})), "/Praefix");
}

TEST(ZOPDaten, IteratesInIdentifierOrderAndFromAGivenField)
{
    ZOPDaten block("");
    block.addWert(ZOPIdentifier("/B", {1, 1}), "b");
    block.addWert(ZOPIdentifier("/A", {1, 1}, 3), "a3");
    block.addWert(ZOPIdentifier("/A", {1, 1}), "a");
    EXPECT_EQ(durchlaufe(block.createIterator()),
              (Kennungen{{"/A", -2, {1, 1}}, {"/A", 3, {1, 1}}, {"/B", -2, {1, 1}}}));

    const std::unique_ptr<tavik::plugin2::iface::IPrintDatenIterator> druck(
        block.createPrintDatenIteratorAb(ZOPIdentifier("/A", {1, 1}, 0)));
    ASSERT_TRUE(druck->hasNext());
    EXPECT_EQ(druck->getIdentifier().getUsb(), 3);
    EXPECT_EQ(druck->getWert(), "a3");
    druck->next();
    ASSERT_TRUE(druck->hasNext());
    EXPECT_EQ(druck->getIdentifier().getName(), "/B");
    druck->next();
    EXPECT_FALSE(druck->hasNext());

    EXPECT_TRUE(durchlaufe(ZOPDaten("").createIterator()).empty());
}

TEST(ZOPDaten, CopiesAreIndependentAndTheMapCanBeReplaced)
{
    ZOPDaten block("");
    block.setNutzdatenTicket("T1");
    block.addWert(ZOPIdentifier("/A", {1, 1}), "a");
    block.getMorlaDaten().setWert(ZOPIdentifier("/A", {1, 1}), "markiert");

    ZOPDaten kopie(block);
    kopie.addWert(ZOPIdentifier("/B", {1, 1}), "b");
    EXPECT_EQ(kopie.getNutzdatenTicket(), "T1");
    EXPECT_EQ(kopie.getMorlaDaten().getAnzahl(), 1u);
    EXPECT_FALSE(block.hasWert(ZOPIdentifier("/B", {1, 1})));

    FeldwertMap neu;
    neu.emplace(ZOPIdentifier("/C", {2, 1}), "c");
    block.setFeldwertMap(std::move(neu));
    EXPECT_EQ(durchlaufe(block.createIterator()), (Kennungen{{"/C", -2, {2, 1}}}));
}

// The block keeps its values as compact records; a map of ZOPIdentifier is
// the reference for what it must answer: which insertions it takes, the
// order of iteration, lookups and the start of a print walk. Values are put
// in both appended (as the reader does) and one by one into an ordered block,
// over names that are prefixes of one another or hold bytes above 0x7F, both
// Untersachbereich markers and one to three indices. Appended values come at
// random, or as a declaration delivers them: each name's values rising with
// the last one given again now and then, and late in the delivery some that
// fall below values given before.
TEST(ZOPDaten, CompactStoreAnswersLikeAMapOfIdentifiers)
{
    const std::vector<std::string> namen = {"/A", "/A/B", "/AB", "/A\xc3\xa4", "/B/C/D", "6000027"};
    const std::vector<int32_t> usbs = {ZOPIdentifier::KEIN_USB, ZOPIdentifier::USB_MINUS_ZWEI, 0, 3};
    std::mt19937 zufall(7);
    const auto wuerfel = [&zufall](std::size_t n) { return static_cast<std::size_t>(zufall() % n); };
    const auto zufallsId = [&] {
        std::vector<int32_t> indices(1 + wuerfel(3));
        for (auto& i : indices) i = static_cast<int32_t>(wuerfel(4)) - 1;
        return ZOPIdentifier(namen[wuerfel(namen.size())], indices, usbs[wuerfel(usbs.size())]);
    };
    enum Folge { ZUFALL, STEIGEND, NAMEN_GEORDNET, SPAET_FALLEND };
    const struct {
        const char* fall;
        bool angehaengt;
        Folge folge;
    } faelle[] = {
        {"appended at random", true, ZUFALL},
        {"ordered at random", false, ZUFALL},
        {"appended rising per name", true, STEIGEND},
        {"appended rising, names first given in byte order", true, NAMEN_GEORDNET},
        {"appended rising, late ones falling", true, SPAET_FALLEND},
    };

    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        FeldwertMap referenz;
        auto block = std::make_unique<ZOPDaten>("");
        if (fall.angehaengt) block->aufnehmen();
        std::vector<int32_t> zaehler(namen.size(), 0);
        const auto steigendeId = [&](std::size_t n) {
            const std::size_t name = fall.folge == NAMEN_GEORDNET && n < namen.size() ? n : wuerfel(namen.size());
            // Now and then the last value of the name once more.
            if (zaehler[name] == 0 || wuerfel(6) != 0) ++zaehler[name];
            const int32_t z = zaehler[name];
            return ZOPIdentifier(namen[name], {z / 4, z % 4 - 1}, usbs[name % usbs.size()]);
        };
        for (std::size_t n = 0; n < 600; ++n) {
            const bool zufaellig = fall.folge == ZUFALL || (fall.folge == SPAET_FALLEND && n >= 400);
            const ZOPIdentifier id = zufaellig ? zufallsId() : steigendeId(n);
            const std::string wert = "w" + std::to_string(n);
            if (n % 7 == 0) {
                // Asked while appending: a value that came rising is found
                // without the search that falling ones need.
                const ZOPIdentifier probe = zufaellig ? zufallsId() : id;
                ASSERT_EQ(block->hasWert(probe), referenz.count(probe) != 0) << n;
            }
            if (n % 5 == 0) {
                referenz.insert_or_assign(id, wert);
                block->addWert(id, wert);
            } else {
                ASSERT_EQ(block->insertWert(id, wert), referenz.try_emplace(id, wert).second) << n;
            }
        }
        // A copy made before the order and outliving the original answers alike.
        const ZOPDaten kopie(*block);
        block.reset();
        kopie.ordne();

        Kennungen erwartet;
        for (const auto& [id, wert] : referenz) erwartet.emplace_back(id.getName(), id.getLfdNr(), id.getIndices());
        EXPECT_EQ(durchlaufe(kopie.createIterator()), erwartet);
        // Ordering moves the texts too: every value still reads as given last.
        for (const auto& [id, wert] : referenz) EXPECT_EQ(kopie.getWert(id), wert);
        for (int n = 0; n < 200; ++n) {
            const ZOPIdentifier probe = zufallsId();
            const auto treffer = referenz.find(probe);
            EXPECT_EQ(kopie.getWert(probe), treffer == referenz.end() ? "" : treffer->second);
            const std::unique_ptr<tavik::plugin2::iface::IPrintDatenIterator> ab(
                kopie.createPrintDatenIteratorAb(probe));
            const auto unten = referenz.lower_bound(probe);
            ASSERT_EQ(ab->hasNext(), unten != referenz.end());
            if (unten != referenz.end()) {
                EXPECT_TRUE(ab->getIdentifier().getName() == unten->first.getName() &&
                            ab->getIdentifier().getIndices() == unten->first.getIndices() &&
                            ab->getIdentifier().getUsb() == unten->first.getUsb());
                EXPECT_EQ(ab->getWert(), unten->second);
            }
        }
        // A name the block does not hold starts a print walk at the next name.
        const std::unique_ptr<tavik::plugin2::iface::IPrintDatenIterator> ab(
            kopie.createPrintDatenIteratorAb(ZOPIdentifier("/AA", {1, 1})));
        ASSERT_TRUE(ab->hasNext());
        EXPECT_EQ(ab->getIdentifier().getName(), "/AB");
    }
}

TEST(ZOPDaten, TextsOfEveryLengthSurviveReplacingOrderingAndCopying)
{
    // The store keeps each text's length before it, in one byte up to 127
    // and more bytes beyond: lengths on both sides of each step, replaced
    // by a text of another step, in a block being appended to and in an
    // ordered one.
    const std::size_t laengen[] = {0, 1, 127, 128, 16383, 16384, 70000};
    const std::size_t n = std::size(laengen);
    const auto text = [](std::size_t laenge, char zeichen) { return std::string(laenge, zeichen); };
    for (const bool angehaengt : {true, false}) {
        SCOPED_TRACE(angehaengt ? "appended" : "ordered");
        ZOPDaten block("");
        if (angehaengt) block.aufnehmen();
        // Falling lines: the appended block must sort them, the ordered one
        // inserts each before the others.
        for (std::size_t k = n; k-- > 0;) {
            ASSERT_TRUE(block.insertWert(ZOPIdentifier("/A", {1, static_cast<int32_t>(k)}),
                                         text(laengen[k], static_cast<char>('a' + k))));
        }
        for (std::size_t k = 0; k < n; k += 2) {
            block.addWert(ZOPIdentifier("/A", {1, static_cast<int32_t>(k)}), text(laengen[(k + 3) % n], 'z'));
        }
        const ZOPDaten kopie(block);
        kopie.ordne();
        for (const ZOPDaten* daten : {static_cast<const ZOPDaten*>(&block), &kopie}) {
            for (std::size_t k = 0; k < n; ++k) {
                const std::string erwartet =
                    k % 2 == 0 ? text(laengen[(k + 3) % n], 'z') : text(laengen[k], static_cast<char>('a' + k));
                EXPECT_EQ(daten->getWert(ZOPIdentifier("/A", {1, static_cast<int32_t>(k)})), erwartet) << k;
            }
        }
    }
}

// What the print side is handed of a block: a walk that keeps the
// identifier of every value finds each one unchanged after the walk and
// after its iterator is gone, and reads the block's value through it; every
// walk of the block, from its start or from a field, and one beside
// another, is handed the same objects.
TEST(ZOPDaten, PrintIdentifiersLiveAsLongAsTheBlock)
{
    using tavik::plugin2::iface::IPrintDatenIterator;
    using tavik::plugin2::iface::IPrintIdentifier;
    using Wert = std::tuple<std::string, int32_t, std::vector<int32_t>, std::string>;
    // Several fields, lines, partners and the delivered partner -2, in
    // identifier order.
    const std::vector<Wert> werte = {
        {"/EUER/A", ZOPIdentifier::KEIN_USB, {1, 1}, "a1"},
        {"/EUER/A", ZOPIdentifier::KEIN_USB, {1, 2}, "a2"},
        {"/EUER/A", ZOPIdentifier::KEIN_USB, {1, 3}, "a3"},
        {"/EUER/B", ZOPIdentifier::KEIN_USB, {1, 1}, "b"},
        {"/SE/C", ZOPIdentifier::USB_MINUS_ZWEI, {1, 1}, "c-2"},
        {"/SE/C", 1, {1, 1}, "c1"},
        {"/SE/C", 1, {1, 2}, "c1.2"},
        {"/SE/C", 2, {1, 1}, "c2"},
        {"/SE/D", 2, {1, 1}, "d2"},
    };
    ZOPErklDaten block;
    for (auto w = werte.rbegin(); w != werte.rend(); ++w) {
        block.addWert(ZOPIdentifier(std::get<0>(*w), std::get<2>(*w), std::get<1>(*w)), std::get<3>(*w));
    }
    const PrintDaten druck(&block, 0, 1, nullptr, nullptr, "", nullptr);

    using Gesehen = std::vector<const IPrintIdentifier*>;
    const auto gehe = [](IPrintDatenIterator& it) {
        Gesehen gesehen;
        for (; it.hasNext(); it.next()) gesehen.push_back(&it.getIdentifier());
        return gesehen;
    };
    const auto geheGanz = [&](IPrintDatenIterator* roh) {
        const std::unique_ptr<IPrintDatenIterator> it(roh);
        return gehe(*it);
    };
    // Read after the walk's iterator is gone.
    const auto pruefe = [&](const Gesehen& gesehen, std::size_t ab) {
        ASSERT_EQ(gesehen.size(), werte.size() - ab);
        for (std::size_t i = 0; i < gesehen.size(); ++i) {
            const auto& [name, usb, indices, wert] = werte[ab + i];
            SCOPED_TRACE(name + " " + wert);
            EXPECT_EQ(gesehen[i]->getName(), name);
            EXPECT_EQ(gesehen[i]->getUsb(), usb);
            EXPECT_EQ(gesehen[i]->getIndices(), indices);
            EXPECT_EQ(gesehen[i]->getIndexLieferung(), "DEFAULT");
            EXPECT_EQ(druck.getWert(*gesehen[i]), wert);
        }
    };

    const Gesehen alle = geheGanz(druck.createIterator());
    pruefe(alle, 0);
    EXPECT_EQ(std::set<const IPrintIdentifier*>(alle.begin(), alle.end()).size(), werte.size());
    EXPECT_EQ(geheGanz(block.createPrintDatenIterator()), alle);
    EXPECT_EQ(geheGanz(block.createPrintDatenIteratorAb(ZOPIdentifier("/SE/C", {1, 1}, 1))),
              Gesehen(alle.begin() + 5, alle.end()));
    std::shared_ptr<IPrintDatenIterator> abFeld;
    ASSERT_TRUE(druck.createIterator("/EUER/B", abFeld));
    EXPECT_EQ(gehe(*abFeld), Gesehen(alle.begin() + 3, alle.end()));
    abFeld.reset();

    // Two iterators side by side, one a step ahead of the other.
    {
        const std::unique_ptr<IPrintDatenIterator> vorn(druck.createIterator());
        const std::unique_ptr<IPrintDatenIterator> hinten(druck.createIterator());
        vorn->next();
        for (std::size_t i = 0; hinten->hasNext(); ++i, hinten->next()) {
            EXPECT_EQ(&hinten->getIdentifier(), alle[i]);
            if (vorn->hasNext()) {
                EXPECT_EQ(&vorn->getIdentifier(), alle[i + 1]);
                vorn->next();
            }
        }
    }
    pruefe(alle, 0);
    // Asked again at the same place, the same object.
    const std::unique_ptr<IPrintDatenIterator> it(druck.createIterator());
    EXPECT_EQ(&it->getIdentifier(), &it->getIdentifier());
    // A copy of the block hands out identifiers of its own.
    const ZOPErklDaten kopie(block);
    const Gesehen kopierte = geheGanz(kopie.createPrintDatenIterator());
    ASSERT_EQ(kopierte.size(), alle.size());
    EXPECT_NE(kopierte.front(), alle.front());
    EXPECT_EQ(kopierte.front()->getName(), "/EUER/A");
}

// The block changes after its identifiers were handed out: values come in
// between, a value is replaced, the print data replaces every value. Each
// identifier handed out stays valid and unchanged; a value that stays keeps
// its object, and reads what the block now holds for it.
TEST(ZOPDaten, PrintIdentifiersOutliveChangesOfTheBlock)
{
    using tavik::plugin2::iface::IPrintIdentifier;
    ZOPDaten block("");
    block.addWert(ZOPIdentifier("/A", {1, 2}), "a2");
    block.addWert(ZOPIdentifier("/B", {1, 1}, 3), "b");
    const auto alle = [&block] {
        const std::unique_ptr<tavik::plugin2::iface::IPrintDatenIterator> it(block.createPrintDatenIterator());
        std::vector<const IPrintIdentifier*> gesehen;
        for (; it->hasNext(); it->next()) gesehen.push_back(&it->getIdentifier());
        return gesehen;
    };
    const auto vorher = alle();
    ASSERT_EQ(vorher.size(), 2u);

    block.addWert(ZOPIdentifier("/A", {1, 1}), "a1");
    block.addWert(ZOPIdentifier("/C", {1, 1}), "c");
    block.addWert(ZOPIdentifier("/B", {1, 1}, 3), "b neu");
    const auto nachher = alle();
    ASSERT_EQ(nachher.size(), 4u);
    EXPECT_EQ(nachher[1], vorher[0]);
    EXPECT_EQ(nachher[2], vorher[1]);
    EXPECT_EQ(nachher[0]->getIndices(), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(nachher[3]->getName(), "/C");
    EXPECT_EQ(vorher[1]->getName(), "/B");
    EXPECT_EQ(vorher[1]->getUsb(), 3);
    EXPECT_EQ(block.getWert(dynamic_cast<const kavronrules_48_0::IIdentifier*>(vorher[1])), "b neu");

    FeldwertMap neu;
    neu.emplace(ZOPIdentifier("/D", {1, 1}), "d");
    block.setFeldwertMap(neu);
    for (const IPrintIdentifier* id : nachher) EXPECT_FALSE(id->getName().empty());
    EXPECT_EQ(vorher[0]->getName(), "/A");
    EXPECT_EQ(vorher[0]->getIndices(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(block.getWert(dynamic_cast<const kavronrules_48_0::IIdentifier*>(vorher[0])), "");
    const auto ersetzt = alle();
    ASSERT_EQ(ersetzt.size(), 1u);
    EXPECT_EQ(ersetzt[0]->getName(), "/D");
    EXPECT_EQ(block.getWert(dynamic_cast<const kavronrules_48_0::IIdentifier*>(ersetzt[0])), "d");
}

// Prints of one block on several threads at once, each walking with
// iterators of its own, are handed the same identifier for each value,
// made while the others read (CI runs this test under ThreadSanitizer).
TEST(ZOPDaten, PrintWalksOnSeveralThreadsShareTheIdentifiers)
{
    using tavik::plugin2::iface::IPrintDatenIterator;
    using tavik::plugin2::iface::IPrintIdentifier;
    constexpr int kWerte = 3000;
    constexpr int kThreads = 4;
    ZOPDaten block("");
    for (int i = 1; i <= kWerte; ++i) {
        block.addWert(ZOPIdentifier("/F" + std::to_string(i % 7), {1, i}, i % 3 == 0 ? i % 5 : -2), std::to_string(i));
    }
    std::vector<std::vector<const IPrintIdentifier*>> gesehen(kThreads);
    std::vector<int> falsch(kThreads, 0);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int runde = 0; runde < 2; ++runde) {
                std::vector<const IPrintIdentifier*> ids;
                const std::unique_ptr<IPrintDatenIterator> it(block.createPrintDatenIterator());
                for (; it->hasNext(); it->next()) {
                    const IPrintIdentifier& id = it->getIdentifier();
                    if (block.getWert(dynamic_cast<const kavronrules_48_0::IIdentifier*>(&id)) != it->getWert()) {
                        ++falsch[t];
                    }
                    ids.push_back(&id);
                }
                if (runde > 0 && ids != gesehen[t]) ++falsch[t];
                gesehen[t] = std::move(ids);
            }
        });
    }
    for (auto& th : threads) th.join();
    ASSERT_EQ(gesehen[0].size(), static_cast<std::size_t>(kWerte));
    EXPECT_EQ(std::set<const IPrintIdentifier*>(gesehen[0].begin(), gesehen[0].end()).size(),
              static_cast<std::size_t>(kWerte));
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(falsch[t], 0) << t;
        EXPECT_EQ(gesehen[t], gesehen[0]) << t;
    }
}

TEST(ZOPMorlaDaten, SecondFieldMap)
{
    ZOPMorlaDaten morla;
    EXPECT_EQ(morla.getAnzahl(), 0u);
    EXPECT_EQ(morla.getText1(), "");
    EXPECT_EQ(morla.getWert(nullptr), "");
    const ZOPIdentifier id("/A", {1, 1});
    morla.setWert(id, "1");
    morla.setWert(id, "2");
    morla.setText2("zwei");
    EXPECT_EQ(morla.getWert(&id), "2");
    EXPECT_EQ(morla.getText2(), "zwei");
    EXPECT_EQ(durchlaufe(morla.createIterator()), (Kennungen{{"/A", -2, {1, 1}}}));
}

TEST(ZOPErklDaten, HeaderValuesArePseudoFields)
{
    ZOPErklDaten erkl;
    EXPECT_EQ(erkl.getStNr(), "");
    EXPECT_TRUE(durchlaufe(erkl.createIterator()).empty());

    erkl.setStNr("9198012345670");
    erkl.setAbsName("Erika");
    erkl.addWert(ZOPIdentifier("/EUER/X", {1, 1}), "1");
    const ZOPIdentifier stnr("/Vorsatzdat/Vorsatzdaten/StNr", {1, 1}, -2);
    EXPECT_EQ(erkl.getStNr(), "9198012345670");
    EXPECT_EQ(erkl.getWert(stnr), "9198012345670");
    EXPECT_EQ(erkl.getPfad(stnr), "StNr/1.1");
    // A field the metadata does not know keeps its whole name.
    erkl.addUnbekanntesFeld("/Z/9");
    EXPECT_EQ(erkl.getPfad(ZOPIdentifier("/Z/9", {2, 3}, 4)), "/Z/9/2.3@4");
    EXPECT_EQ(erkl.getPfad(ZOPIdentifier("/EUER/X", {1, 12}, 3)), "X/1.12@3");
    EXPECT_EQ(durchlaufe(erkl.createIterator()), (Kennungen{{"/EUER/X", -2, {1, 1}},
                                                            {"/Vorsatzdat/Vorsatzdaten/AbsName", -2, {1, 1}},
                                                            {"/Vorsatzdat/Vorsatzdaten/StNr", -2, {1, 1}}}));

    erkl.setStNr("2");
    EXPECT_EQ(erkl.getStNr(), "2");
}

TEST(ZOPErklDaten, PrivateKennnummernAndFieldsWithoutUsb)
{
    ZOPErklDaten erkl;
    const ZOPIdentifier ohne("/A", {1, 1});
    const ZOPIdentifier mit("/A", {1, 1}, 4);
    erkl.addPrivateKennnummer(ohne, "K1");
    erkl.addPrivateKennnummer(mit, "K2");
    try {
        erkl.addPrivateKennnummer(ohne, "K3");
        FAIL() << "second Kennnummer accepted";
    } catch (const PrivateKennnummerFehler& e) {
        EXPECT_STREQ(e.what(), "Unter /A ist bereits eine private Kennnummer hinterlegt worden");
    }
    EXPECT_EQ(erkl.getPrivateKennnummer(ohne), "K1");
    EXPECT_EQ(erkl.getPrivateKennnummer(mit), "K2");
    EXPECT_EQ(erkl.getPrivateKennnummer(ZOPIdentifier("/B", {1, 1})), "");

    erkl.addFeldOhneUsb(ohne, "abc");
    erkl.addFeldOhneUsb(ZOPIdentifier("/0", {1, 1}), "x");
    erkl.addFeldOhneUsb(ohne, "def");
    std::vector<std::string> texte;
    for (const auto& [id, text] : erkl.getFelderOhneUsb()) {
        texte.push_back(id.getName() + "=" + text);
    }
    EXPECT_EQ(texte, (std::vector<std::string>{"/0=x", "/A=abc", "/A=def"}));

    const ZOPErklDaten kopie(erkl);
    EXPECT_EQ(kopie.getPrivateKennnummer(mit), "K2");
    EXPECT_EQ(kopie.getFelderOhneUsb().size(), 3u);
}

// Metadata that knows one container, "/EUER".
class MetaMitContainer : public tavik::testing::MetaDatenartFake {
public:
    MetaMitContainer() : MetaDatenartFake({}) {}
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override
    {
        if (key == "MetaContainer") {
            const bool treffer = boost::any_cast<std::string>(params.at(0)) == "/EUER";
            return boost::any(static_cast<const kavronrules_48_0::IMetaContainer*>(treffer ? &euer : nullptr));
        }
        return MetaDatenartFake::getWertParams(key, params);
    }

private:
    tavik::testing::MetaContainerFake euer{"/EUER"};
};

// The views read the block itself: what the block gets after a view was
// made shows through it, and the view never takes a value.
TEST(ZOPDatenWrapper, ViewsReadThroughTheBlock)
{
    const MetaMitContainer meta;
    const ZOPIdentifier container("/EUER", {1, 1});
    const ZOPIdentifier feld("/EUER/X", {1, 1});
    const ZOPIdentifier unbekannt("6999999", {1, 1});
    const auto pruefe = [&](ZOPDaten& block, ZOPDaten& sicht) {
        block.setNutzdatenTicket("T7");
        block.addWert(feld, "42");
        block.addWert(unbekannt, "u");
        block.addZusatzInfo("Z");
        EXPECT_EQ(sicht.getWert(feld), "42");
        EXPECT_EQ(sicht.getWert(container), "x");
        EXPECT_EQ(block.getWert(container), "");
        EXPECT_EQ(sicht.getNutzdatenTicket(), "T7");
        EXPECT_EQ(sicht.getZusatzInfos(), (std::vector<std::string>{"Z"}));
        EXPECT_EQ(sicht.getPfad(feld), block.getPfad(feld));
        EXPECT_EQ(sicht.getPfad(unbekannt), block.getPfad(unbekannt));
        EXPECT_EQ(durchlaufe(sicht.createIterator()), durchlaufe(block.createIterator()));
        const std::unique_ptr<tavik::plugin2::iface::IPrintDatenIterator> druck(sicht.createPrintDatenIterator());
        ASSERT_TRUE(druck->hasNext());
        EXPECT_EQ(druck->getIdentifier().getName(), "/EUER/X");
        try {
            sicht.addWert(ZOPIdentifier("/EUER/Y", {1, 1}), "1");
            FAIL() << "the view took a value";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Die Methode 'addWert()' wird vom ZOPDatenWrapper nicht unterstuetzt");
        }
        EXPECT_FALSE(block.hasWert(ZOPIdentifier("/EUER/Y", {1, 1})));
    };
    {
        ZOPDaten block("/Praefix");
        ZOPDatenWrapper sicht(block, meta);
        pruefe(block, sicht);
        EXPECT_EQ(sicht.getPfad(feld), "/Praefix/EUER[1]/X[1]");
    }
    {
        ZOPErklDaten erkl;
        ZOPErklDatenWrapper sicht(erkl, meta);
        erkl.addUnbekanntesFeld("6999999");
        erkl.addPrivateKennnummer(feld, "K1");
        erkl.setStNr("9198012345670");
        pruefe(erkl, sicht);
        EXPECT_EQ(sicht.feldkennung(unbekannt), "6999999");
        EXPECT_EQ(sicht.getPfad(unbekannt), "6999999/1.1");
        EXPECT_EQ(sicht.getPrivateKennnummer(feld), "K1");
        EXPECT_EQ(sicht.getStNr(), "9198012345670");
    }
}

// A block read with many names out of order walks them in byte order: names
// that share long stems, that begin one another, that differ in a byte
// above 0x7f or in a zero byte.
TEST(ZOPDaten, ManyNamesReadOutOfOrderComeInByteOrder)
{
    const std::vector<std::string> staemme = {
        "/EUER/AnlEUER801/", "/EUER/AnlEUER80", "/Vorsatzdat/Vorsatzdaten/", "/A", "/A\xc3\xa4/", "6", ""};
    const std::string zeichen("0129Aaz/\xc3\xa4\0", 11);
    std::mt19937 zufall(11);
    std::vector<std::string> namen;
    for (int n = 0; n < 500; ++n) {
        std::string name = staemme[zufall() % staemme.size()];
        for (std::size_t k = zufall() % 5; k > 0; --k) name += zeichen[zufall() % zeichen.size()];
        if (!name.empty()) namen.push_back(name);
    }
    ZOPDaten block("");
    block.aufnehmen();
    for (const std::string& name : namen)
        block.insertWert(block.nameNummer(std::make_shared<const std::string>(name)), ZOPIdentifier::KEIN_USB, 1, 1,
                         "w");
    block.ordne();
    std::sort(namen.begin(), namen.end());
    namen.erase(std::unique(namen.begin(), namen.end()), namen.end());
    std::vector<std::string> gesehen;
    for (const auto& [name, usb, indices] : durchlaufe(block.createIterator())) gesehen.push_back(name);
    EXPECT_EQ(gesehen, namen);
}

// An iterator of another kind over a list of values, as given.
class DatenIterator : public kavronrules_48_0::IDatenIterator {
public:
    explicit DatenIterator(std::vector<std::pair<ZOPIdentifier, std::string>> werte) : werte_(std::move(werte)) {}
    bool hasNext() const override { return i_ < werte_.size(); }
    void next() override { ++i_; }
    const kavronrules_48_0::IIdentifier& getIdentifier() const override { return werte_[i_].first; }
    std::string getWert() const override { return werte_[i_].second; }

private:
    std::vector<std::pair<ZOPIdentifier, std::string>> werte_;
    std::size_t i_ = 0;
};

// The walk by name number sees the runs of names that the identifiers show,
// with each name's text and hash: for a block read out of order, one that
// gained a name after it was ordered, its view, and another kind of iterator.
TEST(ZOPDaten, WalkByNameNumberShowsTheRunsOfTheIdentifiers)
{
    using Laeufe = std::vector<std::pair<std::string, std::size_t>>;
    const auto laeufe = [](kavronrules_48_0::IDatenIterator* roh) {
        const std::unique_ptr<kavronrules_48_0::IDatenIterator> it(roh);
        FeldwertSpeicher kopie;
        std::size_t position = 99;
        const FeldwertSpeicher& werte = feldwerteVon(*it, kopie, position);
        Laeufe ergebnis;
        while (position < werte.size()) {
            const uint32_t nummer = werte.nameNummerAn(position);
            const std::size_t ende = werte.namensEnde(position);
            EXPECT_EQ(werte.nameStreuwert(nummer), tavik::util::hashText(werte.nameText(nummer)));
            for (std::size_t p = position; p < ende; ++p)
                EXPECT_EQ(werte.identifier(p).getName(), werte.nameText(nummer));
            ergebnis.emplace_back(werte.nameText(nummer), ende - position);
            position = ende;
        }
        return ergebnis;
    };
    const auto ausIds = [](const Kennungen& ids) {
        Laeufe ergebnis;
        for (const auto& [name, usb, indices] : ids) {
            if (ergebnis.empty() || ergebnis.back().first != name) ergebnis.emplace_back(name, 0);
            ++ergebnis.back().second;
        }
        return ergebnis;
    };

    ZOPErklDaten block;
    block.aufnehmen();
    const uint32_t c = block.nameNummer(std::make_shared<const std::string>("/C"));
    const uint32_t a = block.nameNummer(std::make_shared<const std::string>("/A"));
    block.insertWert(c, ZOPIdentifier::KEIN_USB, 1, 2, "c2");
    block.insertWert(a, ZOPIdentifier::KEIN_USB, 1, 1, "a1");
    block.insertWert(c, ZOPIdentifier::KEIN_USB, 1, 1, "c1");
    block.insertWert(a, 3, 1, 1, "a3");
    block.ordne();
    const Laeufe geordnet{{"/A", 2}, {"/C", 2}};
    EXPECT_EQ(laeufe(block.createIterator()), geordnet);

    block.addWert(ZOPIdentifier("/B", {1, 1}), "b");
    block.addWert(ZOPIdentifier("/D", {2, 1}), "d");
    const Laeufe mehr{{"/A", 2}, {"/B", 1}, {"/C", 2}, {"/D", 1}};
    EXPECT_EQ(laeufe(block.createIterator()), mehr);
    EXPECT_EQ(ausIds(durchlaufe(block.createIterator())), mehr);

    const MetaMitContainer meta;
    ZOPErklDatenWrapper sicht(block, meta);
    EXPECT_EQ(laeufe(sicht.createIterator()), mehr);

    EXPECT_EQ(laeufe(new DatenIterator({{ZOPIdentifier("/B", {1, 2}), "2"},
                                        {ZOPIdentifier("/A", {1, 1}), "1"},
                                        {ZOPIdentifier("/B", {1, 1}), "1"}})),
              (Laeufe{{"/A", 1}, {"/B", 2}}));
    EXPECT_TRUE(laeufe(ZOPDaten("").createIterator()).empty());
}

TEST(ZOPNutzdatenListe, OwnsItsBlocks)
{
    ZOPNutzdatenListe liste;
    EXPECT_EQ(liste.size(), 0u);
    auto block = std::make_unique<ZOPErklDaten>();
    auto* roh = block.get();
    liste.add(std::move(block));
    EXPECT_EQ(liste.at(0), roh);
    try {
        liste.at(1);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
}

} // namespace
} // namespace tavik::zop2
