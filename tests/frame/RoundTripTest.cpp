#include "comp/tavikzop2/xml/ErklSteuerWriter.h"

#include "tests/frame/LeseHilfe.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tavik::zop2 {
namespace {

using tavik::testing::beispielMeta;
using Dialekt = ErklaerungssteuerReader::Dialekt;

std::string alsNds(const ZOPErklDaten& block)
{
    std::string text;
    const uint32_t code =
        ErklSteuerWriter::schreibeNutzdatenblock(nullptr, block, beispielMeta(), {{"Vorsatzdat", ""}}, text);
    EXPECT_EQ(code, 0u);
    return text;
}

void vergleiche(const ZOPErklDaten& vorher, const ZOPErklDaten& nachher)
{
    for (const auto& [id, wert] : vorher.getFeldwertMap()) {
        SCOPED_TRACE(formatFeldText(id));
        ASSERT_TRUE(nachher.hasWert(id));
        EXPECT_EQ(nachher.getWert(id), wert);
    }
    // Nothing is added but the creation date and time, which are always
    // written.
    for (const auto& [id, wert] : nachher.getFeldwertMap()) {
        if (!vorher.hasWert(id)) {
            EXPECT_TRUE(id.getName() == ZOPErklDaten::vorsatzPfad("Erstelldatum") ||
                        id.getName() == ZOPErklDaten::vorsatzPfad("Erstellzeit"))
                << formatFeldText(id) << " = '" << wert << "'";
        }
    }
    EXPECT_EQ(nachher.getPrivateKennnummern(), vorher.getPrivateKennnummern());
    EXPECT_EQ(nachher.getVersion(), vorher.getVersion());
    EXPECT_EQ(nachher.getBescheid(), vorher.getBescheid());
    EXPECT_EQ(nachher.getArtRueckuebermittlung(), vorher.getArtRueckuebermittlung());
    EXPECT_EQ(nachher.getSchluesselRueckuebermittlung(), vorher.getSchluesselRueckuebermittlung());
    EXPECT_EQ(nachher.getAdresseRueckuebermittlung(), vorher.getAdresseRueckuebermittlung());
    EXPECT_EQ(nachher.getCopyright(), vorher.getCopyright());
    EXPECT_EQ(nachher.getTeleNummer(), vorher.getTeleNummer());
    EXPECT_EQ(nachher.getNutzdatenTicket(), vorher.getNutzdatenTicket());
    EXPECT_EQ(nachher.getNutzdatenHeaderVersion(), vorher.getNutzdatenHeaderVersion());
    EXPECT_EQ(nachher.getEmpfaengerId(), vorher.getEmpfaengerId());
    EXPECT_EQ(nachher.getEmpfaenger(), vorher.getEmpfaenger());
    EXPECT_EQ(nachher.getProduktName(), vorher.getProduktName());
    EXPECT_EQ(nachher.getProduktVersion(), vorher.getProduktVersion());
    EXPECT_EQ(nachher.getDatenLieferant(), vorher.getDatenLieferant());
}

// Every sample declaration survives reading, writing as NDS and reading
// again, and the written NDS is a fixed point of that road.
TEST(RoundTrip, EverySampleKeepsItsValues)
{
    int beispiele = 0;
    for (const auto& eintrag : std::filesystem::directory_iterator(TAVIK_SOURCE_DIR "/examples")) {
        const std::string name = eintrag.path().filename().string();
        const bool eds = name.ends_with("-eds.xml");
        if (!eds && !name.ends_with("-nds.xml")) {
            continue;
        }
        SCOPED_TRACE(name);
        ++beispiele;
        const auto original = tavik::testing::lese(tavik::testing::dateiInhalt(eintrag.path().string()),
                                                   eds ? Dialekt::EDS : Dialekt::NDS);
        ASSERT_EQ(original.code, 0u) << original.meldung;
        ASSERT_FALSE(original.daten->getFeldwertMap().empty());

        const std::string nds = alsNds(*original.daten);
        const auto zurueck = tavik::testing::leseNds(nds);
        ASSERT_EQ(zurueck.code, 0u) << zurueck.meldung;
        vergleiche(*original.daten, *zurueck.daten);
        EXPECT_EQ(alsNds(*zurueck.daten), nds);
    }
    EXPECT_GE(beispiele, 3);
}

// A header without sender, period or kind of order number comes back without them, not with empty
// values that the check would refuse in place of the missing ones.
TEST(RoundTrip, AbsentHeaderValuesStayAbsent)
{
    std::string xml = tavik::testing::erklaerung("", "<AbsOrt></AbsOrt>");
    xml.replace(xml.find(" ordNrArt=\"S\""), 13, "");
    const auto original = tavik::testing::leseEds(xml);
    ASSERT_EQ(original.code, 0u) << original.meldung;
    const std::string nds = alsNds(*original.daten);
    for (const char* fehlt : {"AbsName", "Zeitraum", "ordNrArt"}) {
        EXPECT_EQ(nds.find(fehlt), std::string::npos) << fehlt << "\n" << nds;
    }
    const auto zurueck = tavik::testing::leseNds(nds);
    ASSERT_EQ(zurueck.code, 0u) << zurueck.meldung;
    vergleiche(*original.daten, *zurueck.daten);
    EXPECT_TRUE(zurueck.daten->hasVorsatzWert("AbsOrt"));
    EXPECT_FALSE(zurueck.daten->hasVorsatzWert("AbsName"));
}

// An empty tax number or identification number comes back as the empty
// value, so the check reports it as empty again, not as missing.
TEST(RoundTrip, EmptyIdentificationNumbersComeBackEmpty)
{
    const auto original = tavik::testing::leseEds(
        tavik::testing::erklaerung("", "<StNr/><ID></ID><IDEhefrau/><Zeitraum>2019</Zeitraum>"));
    ASSERT_EQ(original.code, 0u) << original.meldung;
    const auto zurueck = tavik::testing::leseNds(alsNds(*original.daten));
    ASSERT_EQ(zurueck.code, 0u) << zurueck.meldung;
    vergleiche(*original.daten, *zurueck.daten);
    for (const char* name : {"StNr", "ID", "IDEhefrau"}) {
        EXPECT_TRUE(zurueck.daten->hasVorsatzWert(name)) << name;
    }
    EXPECT_EQ(zurueck.daten->getStNr(), "");
}

// Tabs and line breaks inside a value are kept: the attribute they travel in
// would otherwise be normalised to blanks on reading.
TEST(RoundTrip, WhiteSpaceInsideAValueSurvives)
{
    const auto original = tavik::testing::leseEds(tavik::testing::erklaerung(
        "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"Muster&#9;mann&#13;&#10;GmbH\"/>"));
    ASSERT_EQ(original.code, 0u) << original.meldung;
    const auto zurueck = tavik::testing::leseNds(alsNds(*original.daten));
    ASSERT_EQ(zurueck.code, 0u) << zurueck.meldung;
    bool gefunden = false;
    for (const auto& [id, wert] : zurueck.daten->getFeldwertMap()) {
        gefunden = gefunden || wert == "Muster\tmann\r\nGmbH";
    }
    EXPECT_TRUE(gefunden);
}

} // namespace
} // namespace tavik::zop2
