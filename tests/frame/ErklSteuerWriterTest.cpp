#include "comp/tavikzop2/xml/ErklSteuerWriter.h"

#include "tests/frame/LeseHilfe.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

namespace tavik::zop2 {
namespace {

using tavik::testing::beispielMeta;
using tavik::testing::FeldDefinition;
using tavik::testing::MetaDatenartFake;

const ErklSteuerWriter::VordruckNamen OHNE_VORSATZ = {{"Vorsatzdat", ""}};

struct Geschrieben {
    uint32_t code = 0;
    std::string text;
};

Geschrieben schreibe(const ZOPErklDaten& block, const kavronrules_48_0::IMetaDatenartVZApp& meta = beispielMeta(),
                     const ErklSteuerWriter::VordruckNamen& namen = OHNE_VORSATZ)
{
    Geschrieben ergebnis;
    ergebnis.code = ErklSteuerWriter::schreibeNutzdatenblock(nullptr, block, meta, namen, ergebnis.text);
    return ergebnis;
}

ZOPErklDaten kopf()
{
    ZOPErklDaten block;
    block.setNutzdatenHeaderVersion("11");
    block.setNutzdatenTicket("T1");
    block.setEmpfaengerId("F");
    block.setEmpfaenger("9198");
    block.setOrdNrArt("S");
    block.setUnterfallart("77");
    block.setVorgang("01");
    block.setZeitraum("2019");
    block.setErstelldatum("20200315");
    block.setErstellzeit("101530");
    return block;
}

TEST(ErklSteuerWriter, WritesTheNdsDialect)
{
    ZOPErklDaten block = kopf();
    block.setVersion("2");
    block.setProduktName("P");
    block.setStNr("9198012345670");
    block.setAbsName("Erika & Max");
    block.addZusatzInfo("Z1");
    block.addWert(ZOPIdentifier("/EUER/AnlEUER801/6000201", {1, 7}), "5,00");
    block.addWert(ZOPIdentifier("/EUER/AnlEUER801/6000202", {1, 123}), "Text \"A\"");
    block.addWert(ZOPIdentifier("/SE/SE_Beteiligter/6300001", {1, 1}, 2), "B");
    block.addWert(ZOPIdentifier("/SE/SE_Beteiligter/6300001", {1, 1}, INT32_MIN), "M");

    const auto geschrieben = schreibe(block);
    ASSERT_EQ(geschrieben.code, 0u);
    EXPECT_EQ(geschrieben.text,
              "<Nutzdatenblock>\r\n"
              "\t<NutzdatenHeader version=\"11\">\r\n"
              "\t\t<NutzdatenTicket>T1</NutzdatenTicket>\r\n"
              "\t\t<Empfaenger id=\"F\">9198</Empfaenger>\r\n"
              "\t\t<Hersteller>\r\n"
              "\t\t\t<ProduktName>P</ProduktName>\r\n"
              "\t\t</Hersteller>\r\n"
              "\t\t<Zusatz>\r\n"
              "\t\t\t<Info>Z1</Info>\r\n"
              "\t\t</Zusatz>\r\n"
              "\t</NutzdatenHeader>\r\n"
              "\t<Nutzdaten>\r\n"
              "\t\t<Jahressteuererklaerung version=\"2\">\r\n"
              "\t\t\t<Vorsatz ordNrArt=\"S\" unterfallart=\"77\" vorgang=\"01\">\r\n"
              "\t\t\t\t<StNr>9198012345670</StNr>\r\n"
              "\t\t\t\t<Zeitraum>2019</Zeitraum>\r\n"
              "\t\t\t\t<Erstelldatum>20200315</Erstelldatum>\r\n"
              "\t\t\t\t<Erstellzeit>101530</Erstellzeit>\r\n"
              "\t\t\t\t<AbsName>Erika &amp; Max</AbsName>\r\n"
              "\t\t\t\t<Copyright/>\r\n"
              "\t\t\t\t<TeleNummer/>\r\n"
              "\t\t\t</Vorsatz>\r\n"
              "\t\t\t<Vordruck lfdNr=\"1\" name=\"SE\">\r\n"
              "\t\t\t\t<Feld format=\"C\" index=\"01\" nr=\"6300001\" wert=\"M\">\r\n"
              "\t\t\t\t\t<Kz usb=\"-2\"/>\r\n"
              "\t\t\t\t</Feld>\r\n"
              "\t\t\t</Vordruck>\r\n"
              "\t\t\t<Vordruck lfdNr=\"1\" name=\"EUER\">\r\n"
              "\t\t\t\t<Feld format=\"P\" index=\"07\" nr=\"6000201\" wert=\"5,00\"/>\r\n"
              "\t\t\t\t<Feld format=\"C\" index=\"123\" nr=\"6000202\" wert=\"Text &quot;A&quot;\"/>\r\n"
              "\t\t\t</Vordruck>\r\n"
              "\t\t\t<Vordruck lfdNr=\"1\" name=\"SE\">\r\n"
              "\t\t\t\t<Feld format=\"C\" index=\"01\" nr=\"6300001\" wert=\"B\">\r\n"
              "\t\t\t\t\t<Kz usb=\"2\"/>\r\n"
              "\t\t\t\t</Feld>\r\n"
              "\t\t\t</Vordruck>\r\n"
              "\t\t</Jahressteuererklaerung>\r\n"
              "\t</Nutzdaten>\r\n"
              "</Nutzdatenblock>");
}

TEST(ErklSteuerWriter, GroupsByUsbThenContainerThenLfdNrAndRenames)
{
    ZOPErklDaten block = kopf();
    block.addWert(ZOPIdentifier("/AVEUER/AnlEUERAnlV811/6007011", {1, 1}), "a");
    block.addWert(ZOPIdentifier("/EUER/AnlEUER801/6000201", {2, 1}), "e2");
    block.addWert(ZOPIdentifier("/EUER/AnlEUER802/6002201", {1, 1}), "e1b");
    block.addWert(ZOPIdentifier("/EUER/AnlEUER801/6000201", {1, 1}), "e1a");
    block.addWert(ZOPIdentifier("/SE/SE_Beteiligter/6300001", {1, 1}, 0), "s0");

    const auto geschrieben = schreibe(block, beispielMeta(), {{"Vorsatzdat", ""}, {"EUER", "X"}});
    ASSERT_EQ(geschrieben.code, 0u);
    // Each Vordruck as its name and lfdNr, each field as its value.
    const auto attribut = [](const std::string& zeile, const std::string& name) {
        const auto anfang = zeile.find(name + "=\"") + name.size() + 2;
        return zeile.substr(anfang, zeile.find('"', anfang) - anfang);
    };
    std::vector<std::string> folge;
    std::istringstream zeilen(geschrieben.text);
    for (std::string zeile; std::getline(zeilen, zeile);) {
        if (zeile.find("<Vordruck ") != std::string::npos) {
            folge.push_back(attribut(zeile, "name") + attribut(zeile, "lfdNr"));
        } else if (zeile.find("<Feld ") != std::string::npos) {
            folge.push_back(attribut(zeile, "wert"));
        }
    }
    EXPECT_EQ(folge, (std::vector<std::string>{"X1", "e1a", "e1b", "X2", "e2", "AVEUER1", "a", "SE1", "s0"}));
}

// The writer makes room for the fields at once, as their sizes tell it:
// the text is not copied as it grows, which would hold it twice. Room for
// more than was written would be a bound that fails, a text copied once
// has twice the room it needs.
TEST(ErklSteuerWriter, MakesRoomForTheFieldsAtOnce)
{
    ZOPErklDaten block = kopf();
    const std::string zeichen = "&<>\"\t\n\r\xc3\xa4";
    for (int lfdNr = 1; lfdNr <= 20; ++lfdNr) {
        for (int index = 1; index <= 120; ++index) {
            const ZOPIdentifier id("/EUER/AnlEUER801/6000202", {lfdNr, index});
            block.addWert(id, index % 3 == 0 ? zeichen + zeichen : index % 3 == 1 ? "x" : std::string(40, 'w'));
            if (index % 7 == 0) block.addPrivateKennnummer(id, "K" + zeichen);
            block.addWert(ZOPIdentifier("/SE/SE_Beteiligter/6300001", {lfdNr, index}, 2147483647 - index), "");
        }
    }
    const auto geschrieben = schreibe(block);
    ASSERT_EQ(geschrieben.code, 0u);
    EXPECT_GT(geschrieben.text.size(), 300'000u);
    EXPECT_LT(geschrieben.text.capacity(), geschrieben.text.size() * 5 / 4);
}

TEST(ErklSteuerWriter, CreationDateAndTimeAreNormalised)
{
    const struct {
        const char* datum;
        const char* zeit;
        const char* erwartetDatum;
        const char* erwartetZeit;
    } faelle[] = {
        {"20200315", "", "20200315", "000000"},
        {"2020315", "", "20203105", "000000"},
        {"abcdefgh", "xyz", "00000000", "000000"},
        {"20191231", "235959", "20191231", "235959"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.datum);
        ZOPErklDaten block = kopf();
        block.setErstelldatum(fall.datum);
        block.setErstellzeit(fall.zeit);
        const auto text = schreibe(block).text;
        EXPECT_NE(text.find(std::string("<Erstelldatum>") + fall.erwartetDatum + "</Erstelldatum>"), std::string::npos)
            << text;
        EXPECT_NE(text.find(std::string("<Erstellzeit>") + fall.erwartetZeit + "</Erstellzeit>"), std::string::npos);
    }

    ZOPErklDaten ohne = kopf();
    ohne.setErstelldatum("");
    const std::string jetzt = schreibe(ohne).text;
    const auto datum = jetzt.find("<Erstelldatum>") + 14;
    const auto zeit = jetzt.find("<Erstellzeit>") + 13;
    EXPECT_EQ(jetzt.substr(datum + 8, 15), "</Erstelldatum>");
    EXPECT_EQ(jetzt.substr(datum, 2), "20");
    EXPECT_EQ(jetzt.substr(zeit + 6, 14), "</Erstellzeit>");
    EXPECT_EQ(jetzt.substr(datum, 8).find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(jetzt.substr(zeit, 6).find_first_not_of("0123456789"), std::string::npos);

    ZOPErklDaten leer = kopf();
    leer.setErstelldatum("  ");
    leer.setErstellzeit("");
    EXPECT_EQ(schreibe(leer).code, 610301001u);
}

TEST(ErklSteuerWriter, FailuresGiveTheWriterCode)
{
    MetaDatenartFake meta(tavik::testing::beispielFelder());
    meta.hinzufuegen({"/EUER/AnlEUER801/6000099", "C", true});

    ZOPErklDaten transient = kopf();
    transient.addWert(ZOPIdentifier("/EUER/AnlEUER801/6000099", {1, 1}), "nie");
    const auto ohneTransient = schreibe(transient, meta);
    EXPECT_EQ(ohneTransient.code, 0u);
    EXPECT_EQ(ohneTransient.text.find("nie"), std::string::npos);

    // An unknown field is never written under a known field's number, not
    // even when its delivered text ends in one.
    for (const char* name : {"6999999", "x/6002302", "/EUER/x/6002302", "/EUER/AnlEUER801/6002302"}) {
        SCOPED_TRACE(name);
        ZOPErklDaten unbekannt = kopf();
        unbekannt.addWert(ZOPIdentifier(name, {1, 1}), "1");
        const auto ergebnis = schreibe(unbekannt);
        EXPECT_EQ(ergebnis.code, 610301001u);
        EXPECT_EQ(ergebnis.text.find("6002302"), std::string::npos);
    }

    ZOPErklDaten dreiIndices = kopf();
    dreiIndices.addWert(ZOPIdentifier("/EUER/AnlEUER801/6000201", {1, 1, 1}), "1");
    EXPECT_EQ(schreibe(dreiIndices).code, 610301001u);

    MetaDatenartFake ohneKennzeichen(tavik::testing::beispielFelder());
    ohneKennzeichen.hinzufuegen({"/EUER/AnlEUER801/6000201", ""});
    ZOPErklDaten block = kopf();
    block.addWert(ZOPIdentifier("/EUER/AnlEUER801/6000201", {1, 1}), "1");
    const auto mitC = schreibe(block, ohneKennzeichen);
    EXPECT_EQ(mitC.code, 0u);
    EXPECT_NE(mitC.text.find("<Feld format=\"C\" index=\"01\" nr=\"6000201\""), std::string::npos);
}

// An empty identification number or tax number is a value of its own (the
// check reports it as empty): it is written as an empty element, which
// reads back as the empty value. A header value never given stays out.
// Either way the check of the written declaration finds what it found.
TEST(ErklSteuerWriter, EmptyIdentificationNumbersAreWrittenAsEmptyElements)
{
    ZOPErklDaten block = kopf();
    block.setStNr("");
    block.setID("");
    block.setIDEhefrau("");
    const auto leer = schreibe(block);
    ASSERT_EQ(leer.code, 0u);
    for (const char* element : {"<StNr/>", "<ID/>", "<IDEhefrau/>"}) {
        EXPECT_NE(leer.text.find(element), std::string::npos) << element << "\n" << leer.text;
    }

    const auto ohne = schreibe(kopf());
    ASSERT_EQ(ohne.code, 0u);
    for (const char* element : {"<StNr", "<ID", "<IDEhefrau"}) {
        EXPECT_EQ(ohne.text.find(element), std::string::npos) << element;
    }
    // A missing version of the form data is written as the empty one, which
    // the check refuses as it refused the missing one.
    EXPECT_NE(ohne.text.find("<Jahressteuererklaerung version=\"\">"), std::string::npos) << ohne.text;
}

// What the NDS cannot hold as it was delivered is not written at all: a
// field under a partner number that cannot be read (it would be left out,
// and its finding with it), or a value with a character XML 1.0 forbids
// (the text could not be read back).
TEST(ErklSteuerWriter, RefusesWhatTheNdsCannotHold)
{
    ZOPErklDaten unlesbar = kopf();
    unlesbar.addWert(ZOPIdentifier("/EUER/AnlEUER801/6000201", {1, 1}), "5,00");
    unlesbar.addFeldOhneUsb(ZOPIdentifier("/SE/SE_Beteiligter/6300001", {1, 1}), "1a");
    const auto ohneUsb = schreibe(unlesbar);
    EXPECT_EQ(ohneUsb.code, 610301001u);
    EXPECT_TRUE(ohneUsb.text.empty());

    for (const std::string& wert : {std::string("a\x01b"), std::string("\x1f"), std::string(1, '\0'),
                                    std::string("\xEF\xBF\xBE"), std::string("x\xEF\xBF\xBF")}) {
        SCOPED_TRACE(::testing::PrintToString(wert));
        ZOPErklDaten block = kopf();
        block.addWert(ZOPIdentifier("/EUER/AnlEUER801/6000202", {1, 1}), wert);
        const auto ergebnis = schreibe(block);
        EXPECT_EQ(ergebnis.code, 610301001u);
        EXPECT_TRUE(ergebnis.text.empty());
    }
    // Tab, line feed, carriage return and the characters beside the two
    // forbidden ones are written (as references where white space would
    // otherwise be normalised).
    ZOPErklDaten erlaubt = kopf();
    erlaubt.addWert(ZOPIdentifier("/EUER/AnlEUER801/6000202", {1, 1}), "a\tb\nc\rd\x7f\xEF\xBF\xBD\xEF\xBE\xBF");
    EXPECT_EQ(schreibe(erlaubt).code, 0u);
}

} // namespace
} // namespace tavik::zop2
