#include "comp/tavikzop2/daten/ZOPIdentifier.h"

#include "tests/frame/MetaFake.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace tavik::zop2 {
namespace {

using tavik::testing::MetaDatenartFake;

// Another implementation of the runtime's identifier, to show that the order
// and the lookups read only the interface.
class Identifier : public kavronrules_48_0::IIdentifier {
public:
    Identifier(std::string name, std::vector<int32_t> indices, int32_t lfdNr)
        : name(std::move(name)), indices(std::move(indices)), lfdNr(lfdNr)
    {
    }
    const std::string& getName() const override { return name; }
    const std::vector<int32_t>& getIndices() const override { return indices; }
    int32_t getLfdNr() const override { return lfdNr; }
    IIdentifier* clone() const override { return new Identifier(*this); }

private:
    std::string name;
    std::vector<int32_t> indices;
    int32_t lfdNr;
};

TEST(ZOPIdentifier, ConstructorsFillIndicesAndRefuseEmptyOnes)
{
    const ZOPIdentifier stnr("/Vorsatzdat/Vorsatzdaten/StNr", false);
    EXPECT_EQ(stnr.getIndices(), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(stnr.getLfdNr(), -2);
    EXPECT_EQ(ZOPIdentifier("/A/B/C", true).getIndices(), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(ZOPIdentifier("/A", std::vector<int32_t>{4}).getUsb(), -2);

    const auto leer = [](auto&&... argumente) {
        try {
            ZOPIdentifier(argumente...);
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("kein Fehler");
    };
    const std::string meldung = "Es muss immer mindestens ein Index angegeben werden";
    EXPECT_EQ(leer(std::string("/A"), std::vector<int32_t>{}), meldung);
    EXPECT_EQ(leer(std::string("/A"), std::vector<int32_t>{}, 3), meldung);
    EXPECT_EQ(leer(std::string("6000027"), true), meldung);
    EXPECT_EQ(leer(Identifier("/A", {}, -2)), meldung);
}

TEST(ZOPIdentifier, CloneKeepsEverythingAndBothViewsAgree)
{
    const ZOPIdentifier id("/X/Betrag", {2, 1}, 3);
    const std::unique_ptr<kavronrules_48_0::IIdentifier> kopie(id.clone());
    ASSERT_NE(dynamic_cast<ZOPIdentifier*>(kopie.get()), nullptr);
    EXPECT_EQ(kopie->getName(), "/X/Betrag");
    EXPECT_EQ(kopie->getIndices(), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(kopie->getLfdNr(), 3);

    const tavik::plugin2::iface::IPrintIdentifier& druck = id;
    EXPECT_EQ(druck.getUsb(), 3);
    EXPECT_EQ(druck.getIndexLieferung(), "DEFAULT");
    EXPECT_EQ(&druck.getIndexLieferung(), &ZOPIdentifier("/Y", false).getIndexLieferung());
}

TEST(ZOPIdentifier, OrdersByNameBytesThenUsbThenIndices)
{
    // Each row: the first identifier comes strictly before the second.
    const struct {
        ZOPIdentifier vorher;
        ZOPIdentifier nachher;
    } faelle[] = {
        {{"/A", {1, 1}}, {"/A/B", {1, 1}}},
        {{"/A/B", {1, 1}}, {"/A/b", {1, 1}}},
        {{"/A/\x7f", {1, 1}}, {"/A/\xc3\xa4", {1, 1}}},
        {{"/A", {9, 9}, INT32_MIN}, {"/A", {1, 1}, -2}},
        {{"/A", {9, 9}, -2}, {"/A", {1, 1}, 0}},
        {{"/A", {1, 2}}, {"/A", {1, 10}}},
        {{"/A", {1}}, {"/A", {1, 1}}},
        {{"/A", {-1, 5}}, {"/A", {0, 1}}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.vorher.getName() + " / " + fall.nachher.getName());
        EXPECT_TRUE(fall.vorher < fall.nachher);
        EXPECT_FALSE(fall.nachher < fall.vorher);
        // The order between two of ours is the order of the interface.
        EXPECT_TRUE(isKleiner(fall.vorher, fall.nachher));
        EXPECT_FALSE(isKleiner(fall.nachher, fall.vorher));
    }

    // Identifiers sharing one name object order like ones with equal names.
    const ZOPIdentifier::Name geteilt = std::make_shared<const std::string>("/A");
    const ZOPIdentifier a(geteilt, {1, 2}, -2);
    const ZOPIdentifier b(geteilt, {1, 10}, -2);
    const ZOPIdentifier c(geteilt, {1, 1}, 0);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(b < c);
    EXPECT_FALSE(a < ZOPIdentifier(geteilt, {1, 2}, -2));
    EXPECT_TRUE(a == ZOPIdentifier("/A", {1, 2}));
    EXPECT_FALSE(a == b);
}

// The maps find identifiers of another implementation without a copy, and
// refuse one without indices as a copy would.
TEST(ZOPIdentifier, MapsFindAnyImplementation)
{
    FeldwertMap werte;
    werte.emplace(ZOPIdentifier("/A/B", {1, 2}, 3), "ab");
    werte.emplace(ZOPIdentifier("/A/C", {1, 1}), "ac");
    const ZOPIdentifier eigener("/A/B", {1, 2}, 3);
    const kavronrules_48_0::IIdentifier& alsInterface = eigener;
    ASSERT_NE(findeFeld(werte, Identifier("/A/B", {1, 2}, 3)), werte.end());
    EXPECT_EQ(findeFeld(werte, Identifier("/A/B", {1, 2}, 3))->second, "ab");
    EXPECT_EQ(findeFeld(werte, alsInterface)->second, "ab");
    EXPECT_EQ(findeFeld(werte, Identifier("/A/B", {1, 2}, -2)), werte.end());
    EXPECT_EQ(findeAbFeld(werte, Identifier("/A/B", {9, 9}, 3))->second, "ac");
    EXPECT_THROW(findeFeld(werte, Identifier("/A/B", {}, 3)), std::invalid_argument);
    EXPECT_THROW(findeAbFeld(werte, Identifier("/A/B", {}, 3)), std::invalid_argument);

    // A moved-from identifier still reads as a name.
    ZOPIdentifier quelle("/A/B", {1, 1});
    const ZOPIdentifier ziel(std::move(quelle));
    EXPECT_EQ(ziel.getName(), "/A/B");
    EXPECT_EQ(quelle.getName(), "/A/B");
    EXPECT_THROW(ZOPIdentifier(ZOPIdentifier::Name(), {1, 1}, -2), std::invalid_argument);
}

TEST(ZOPIdentifier, EqualsAnotherImplementationWithSameParts)
{
    const ZOPIdentifier eigener("/A/B", {1, 2}, 3);
    const Identifier fremder("/A/B", {1, 2}, 3);
    EXPECT_FALSE(eigener < fremder);
    EXPECT_FALSE(isKleiner(fremder, eigener));
    EXPECT_TRUE(isKleiner(Identifier("/A/B", {1, 2}, 2), eigener));
}

TEST(ZOPIdentifier, TextForms)
{
    const struct {
        ZOPIdentifier id;
        const char* feldkennung;
        const char* pfad;
        const char* feldText;
    } faelle[] = {
        {{"/A/B/C", {3, 4}}, "C", "/A[3]/B[*]/C[4]", "C/3.4"},
        {{"/A/B", {3, 4}}, "B", "/A[3]/B[4]", "B/3.4"},
        {{"/A/B", {1, 2, 3}}, "B", "/A[1]/B[3]", "B/1.3"},
        {{"/A/B", std::vector<int32_t>{5}}, "B", "/A[*]/B[5]", "B/5.5"},
        {{"/A/B", {-5, -5}}, "B", "/A[0]/B[0]", "B/-5.-5"},
        {{"6000027", {1, 1}}, "6000027", "", "6000027/1.1"},
        {{"/A/", {1, 1}}, "", "/A[1]/[1]", "/1.1"},
        {{"/Vorsatzdat/Vorsatzdaten/StNr", false}, "StNr", "/Vorsatzdat[1]/Vorsatzdaten[*]/StNr[1]", "StNr/1.1"},
        {{"/X/Betrag", {2, 1}, 3}, "Betrag", "/X[2]/Betrag[1]", "Betrag/2.1@3"},
        {{"/X/Betrag", {2, 1}, INT32_MIN}, "Betrag", "/X[2]/Betrag[1]", "Betrag/2.1@-2"},
        {{"/X/Betrag", {INT32_MIN, INT32_MAX}, INT32_MAX},
         "Betrag",
         "/X[-2147483648]/Betrag[2147483647]",
         "Betrag/-2147483648.2147483647@2147483647"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.id.getName());
        EXPECT_EQ(getFeldkennung(fall.id), fall.feldkennung);
        EXPECT_EQ(formatPfadMitIndizes(fall.id), fall.pfad);
        EXPECT_EQ(formatFeldText(fall.id), fall.feldText);
    }
}

TEST(ZOPIdentifier, PfadNameFromMetadataAndItsFailures)
{
    MetaDatenartFake meta(std::vector<tavik::testing::FeldDefinition>{{"/EUER/AnlEUER801/6000016", "C"}});
    EXPECT_EQ(getPfadName("6000016", meta), "/EUER/AnlEUER801/6000016");

    const auto fehler = [&](const std::string& nr) {
        try {
            getPfadName(nr, meta);
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("kein Fehler");
    };
    EXPECT_EQ(fehler("6999999"), "Es liegen keine entsprechenden Meta-Informationen zum Feld \"6999999\" vor: "
                                 "Meta-Informationen zum Feld \"6999999\" koennen nicht geladen werden");
    meta.setFalscherTyp(true);
    EXPECT_EQ(
        fehler("6000016").rfind("Meta-Informationen zum Feld \"6000016\" liegen nicht im richtigen Format vor: ", 0),
        0u);
}

} // namespace
} // namespace tavik::zop2
