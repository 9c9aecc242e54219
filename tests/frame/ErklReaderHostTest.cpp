// The reader and the writer as the host meets them: warnings in its log,
// progress reports, and the request that receives the list and the range.

#include "comp/tavikzop2/daten/ZOPNutzdatenListe.h"
#include "comp/tavikzop2/xml/ErklSteuerWriter.h"
#include "comp/tavikzop2/xml/ErklaerungssteuerReader.h"
#include "host/iface/ProcessingRequest.h"
#include "host/lib/HostLogService.h"
#include "host/lib/StandInHost.h"

#include "tests/frame/LeseHilfe.h"

#include <gtest/gtest.h>

#include <tuple>

namespace tavik::zop2 {
namespace {

using tavik::testing::erklaerung;
using Dialekt = ErklaerungssteuerReader::Dialekt;

// Resets the one StandInHost of the process before and after each test. The progress tests install
// sinks there that capture local vectors by reference, so such a sink must not be called once its
// test has returned. The aliases further down reuse this class under several names, because TEST_F
// takes the suite name from the name it is given.
class StandInHostTest : public ::testing::Test {
protected:
    void SetUp() override { tavik::host::StandInHost::instanz().setzeZurueck(); }
    void TearDown() override { tavik::host::StandInHost::instanz().setzeZurueck(); }
};

// The warnings (level 3) a document gives, each without its position.
std::vector<std::string> warnungen(const std::string& xml, Dialekt dialekt)
{
    // Must exist before the read, since it records what is logged while it is alive.
    tavik::host::Protokollmitschnitt mitschnitt;
    const auto gelesen = tavik::testing::lese(xml, dialekt);
    // EXPECT and not ASSERT: gtest's fatal checks return without a value and so do not compile in
    // a function that returns the texts. After a failed read the warnings logged up to then are
    // still compared.
    EXPECT_EQ(gelesen.code, 0u) << gelesen.meldung;
    std::vector<std::string> texte;
    for (const auto& [level, text] : mitschnitt.zeilen()) {
        // Other levels are dropped here, so the table below says nothing about entry and exit
        // lines or errors.
        if (level != 3) {
            continue;
        }
        const auto ende = text.find("): ");
        // Cuts the position only from texts that begin with it. In "Zeile 2 (Spalte 13):
        // Unbekanntes ..." the "): " is found at 18 and the text is kept from 21 on. A "): "
        // within a text that has no position leaves that text whole.
        texte.push_back(text.rfind("Zeile ", 0) == 0 && ende != std::string::npos ? text.substr(ende + 3) : text);
    }
    return texte;
}

using TestWarnungen = StandInHostTest;

// Runs one document per row and compares the complete list of warnings, so a missing, additional
// or reordered warning fails the row.
TEST_F(TestWarnungen, ElementsAndAttributesOutOfPlace)
{
    // Two attributes in one string. On Rueckuebermittlung only schemaLocation is warned about, not
    // the xmlns:xsi declaration; on Nutzdatenblock, Jahressteuererklaerung, Vorsatz and Feld both
    // pass without a warning.
    const std::string xsi = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"urn:beispiel "
                            "schema-gibt-es-nicht.xsd\"";
    const struct {
        const char* fall;
        Dialekt dialekt;
        std::string xml;
        // The texts are compared character by character, including the two spaces after the
        // attribute name in the EDS field warning, where the NDS one has a single space. One
        // element may give two warnings: TeleNummer does in EDS, while in NDS it gives none. An
        // empty list demands that nothing is logged at level 3.
        std::vector<std::string> erwartet;
    } faelle[] = {
        {"data block attribute and child",
         Dialekt::EDS,
         "<Nutzdatenblock a=\"1\"><Quatsch/></Nutzdatenblock>",
         {"Unbekanntes Attribut a in Nutzdatenblock wird ignoriert",
          "Unbekanntes Element Quatsch in Nutzdatenblock wird ignoriert"}},
        {"data header",
         Dialekt::EDS,
         "<Nutzdatenblock><NutzdatenHeader version=\"11\" abc=\"1\"><NutzdatenTicket t=\"1\">T</NutzdatenTicket>"
         "<Empfaenger id=\"F\" x=\"1\">1</Empfaenger><Hersteller><Marke/></Hersteller><RC/>"
         "<Zusatz><Info>i</Info></Zusatz><SigUser><Wer/></SigUser></NutzdatenHeader></Nutzdatenblock>",
         {"Unbekanntes Attribut abc in Element Nutzdatenheader",
          "Unbekanntes Attribut t in NutzdatenTicket wird ignoriert", "Unbekanntes Attribut x in Element Empfaenger",
          "Unbekanntes Element Marke in Hersteller wird ignoriert",
          "Element RC soll nicht gesetzt werden - wird ignoriert", "Element Zusatz wird ignoriert",
          "Unbekanntes Element Info Nutzdatenheader wird ignoriert",
          "Unbekanntes Element Wer Nutzdatenheader wird ignoriert"}},
        {"foreign child of Nutzdaten",
         Dialekt::EDS,
         "<Nutzdatenblock><Nutzdaten><Fremd/></Nutzdaten></Nutzdatenblock>",
         {"Unbekanntes Element : Fremd wird ignoriert", "Unbekanntes Element Fremd in Nutzdaten wird ignoriert"}},
        {"header data",
         Dialekt::EDS,
         erklaerung("", "<AbsName a=\"1\">A</AbsName><ArtRueckuebermittlung>x</ArtRueckuebermittlung>"
                        "<Rueckuebermittlung bescheid=\"ja\" " +
                            xsi +
                            "><Falsch/></Rueckuebermittlung>"
                            "<TeleNummer>089</TeleNummer><Unbekannt/>"),
         {"Unbekanntes Attribut a in AbsName wird ignoriert",
          "Unbekanntes Element ArtRueckuebermittlung in Vorsatz wird ignoriert",
          "Unbekanntes Attribut schemaLocation in Element Rueckuebermittlung",
          "Unbekanntes Element Falsch in Rückübermittlung wird ignoriert",
          "Unbekanntes Element TeleNummer in Vorsatz wird ignoriert",
          "Element TeleNummer wird von Tavik gebildet und darf nicht übergeben werden. Wert 089 wird nicht verwendet.",
          "Unbekanntes Element Unbekannt in Vorsatz wird ignoriert"}},
        {"schema instance attributes pass",
         Dialekt::EDS,
         "<Nutzdatenblock " + xsi + "><Nutzdaten><Jahressteuererklaerung " + xsi + "><Vorsatz " + xsi + "/><Feld " +
             xsi +
             " nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"1\"/></Jahressteuererklaerung>"
             "</Nutzdaten></Nutzdatenblock>",
         {}},
        {"EDS fields",
         Dialekt::EDS,
         erklaerung("<Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"1\" farbe=\"rot\"><Kind/></Feld>"
                    "<Usb nr=\"1\" z=\"1\"/><Fremd/><Feld nr=\"6999999\" lfdNr=\"1\" index=\"1\" wert=\"1\"/>"),
         {"Unbekanntes Feldattribut farbe  wird ignoriert", "Unbekanntes Element Kind in Feld wird ignoriert",
          "Unbekanntes Attribut z in Element Usb", "Unbekanntes Element Fremd wird ignoriert",
          "Feld 6999999 unbekannt"}},
        {"NDS fields",
         Dialekt::NDS,
         erklaerung("<Vordruck lfdNr=\"1\" name=\"EUER\" v=\"1\"><Fremd/>"
                    "<Feld nr=\"6300001\" index=\"1\" wert=\"A\" format=\"C\" f=\"1\"><Kz usb=\"1\" sb=\"1\" k=\"1\">"
                    "<Tief/></Kz><Neben/></Feld></Vordruck><Lose/>"),
         {"Unbekanntes Attribut v in Vordruck wird ignoriert", "Unbekanntes Element Fremd in Vordruck wird ignoriert",
          "Unbekanntes Feldattribut f wird ignoriert", "Unbekanntes Attribut k in Kennzahl wird ignoriert",
          "Unbekanntes Element Tief in Kennzahl wird ignoriert", "Unbekanntes Element Neben in Feld wird ignoriert",
          "Unbekanntes Element Lose in Jahressteuer wird ignoriert"}},
        {"TeleNummer of an NDS delivery", Dialekt::NDS, erklaerung("", "<TeleNummer>Q7x</TeleNummer>"), {}},
        // Elements named "Feld" that are not field values of the dialect
        // are warned where they stand (or pass in the envelope) and never
        // end reading as a field without attributes.
        {"Feld outside the declaration",
         Dialekt::EDS,
         "<Kavron><TransferHeader><Feld/></TransferHeader><DatenTeil><Nutzdatenblock><Nutzdaten>"
         "<Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"1\"/></Nutzdaten></Nutzdatenblock></DatenTeil></Kavron>",
         {"Unbekanntes Element : Feld wird ignoriert", "Unbekanntes Element Feld in Nutzdaten wird ignoriert"}},
        {"Feld in the header data",
         Dialekt::NDS,
         erklaerung("", "<Feld/>"),
         {"Unbekanntes Element Feld in Vorsatz wird ignoriert"}},
    };
    for (const auto& fall : faelle) {
        // Names the row in a failure message. The check below is not fatal, so the remaining rows
        // still run.
        SCOPED_TRACE(fall.fall);
        EXPECT_EQ(warnungen(fall.xml, fall.dialekt), fall.erwartet);
    }
}

TEST_F(TestWarnungen, FieldsTheMetadataCannotPlaceKeepTheirNumber)
{
    // A metadata object of its own, because the test adds a field and later switches the answers
    // to a wrong type; the shared beispielMeta() stays as it is.
    tavik::testing::MetaDatenartFake meta(tavik::testing::beispielFelder());
    // 6000098 is made known to the metadata while 6999999 is not, which separates the two warnings
    // expected below: one about the value type, one about an unknown field.
    meta.hinzufuegen({"", "C", false, "6000098"});
    tavik::host::Protokollmitschnitt mitschnitt;
    const auto gelesen = tavik::testing::lese(erklaerung("<Feld nr=\"6000098\" lfdNr=\"1\" index=\"1\" wert=\"a\"/>"
                                                         "<Feld nr=\"6999999\" lfdNr=\"1\" index=\"1\" wert=\"b\"/>"),
                                              Dialekt::EDS, &meta);
    ASSERT_EQ(gelesen.code, 0u) << gelesen.meldung;
    // Both values stay readable under the bare number with lfdNr and index as the indices {1, 1}.
    // A field the metadata can place is found under its full path instead, such as
    // /EUER/AnlEUER801/6000201.
    EXPECT_EQ(gelesen.daten->getWert(ZOPIdentifier("6000098", {1, 1})), "a");
    EXPECT_EQ(gelesen.daten->getWert(ZOPIdentifier("6999999", {1, 1})), "b");
    std::vector<std::string> texte;
    for (const auto& text : mitschnitt.texte()) {
        // Selects by the position prefix and not by level, so lines such as the entry and exit of
        // the operation drop out.
        if (text.rfind("Zeile ", 0) == 0) {
            texte.push_back(text.substr(text.find("): ") + 3));
        }
    }
    EXPECT_EQ(texte, (std::vector<std::string>{"Feldwert-Typ vom Feld 6000098 unbekannt", "Feld 6999999 unbekannt"}));

    // The metadata answering in an unexpected type ends reading.
    meta.setFalscherTyp(true);
    // 6000201 is read without trouble in other tests, so the error code comes from the metadata's
    // answer and not from the document. Unlike an unknown field, this is no mere warning.
    EXPECT_EQ(tavik::testing::lese(erklaerung("<Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"1\"/>"),
                                   Dialekt::EDS, &meta)
                  .code,
              610301006u);
}

// Text of the declaration reaches the log cut to a fixed length and with
// its control characters written out.
TEST_F(TestWarnungen, EchoedTextsAreCutAndEscaped)
{
    const std::string lang(5000, '9');
    // The control characters are given as character references on purpose: XML turns a literal
    // line break or tab in an attribute value into a space, and only the references bring them
    // through the parser.
    const auto texte = warnungen(erklaerung("<Feld nr=\"69&#10;99&#155;[2J&#9;\" lfdNr=\"1\" index=\"1\" wert=\"1\"/>"
                                            "<Feld nr=\"" +
                                            lang +
                                            "\" lfdNr=\"1\" index=\"1\" wert=\"1\"/>"
                                            "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"1\" a" +
                                            std::string(300, 'b') + "=\"\"/>"),
                                 Dialekt::EDS);
    // Fatal, because the lines below index into the vector.
    ASSERT_EQ(texte.size(), 3u);
    EXPECT_EQ(texte[0], "Feld 69\\x0A99\\u009B[2J\\x09 unbekannt");
    // 80 of the 5000 characters remain, followed by an ellipsis that shows the cut.
    EXPECT_EQ(texte[1], "Feld " + std::string(80, '9') + "… unbekannt");
    // The same limit holds for attribute names: of 301 characters, the "a" and 79 times "b" make
    // up the 80.
    EXPECT_EQ(texte[2], "Unbekanntes Feldattribut a" + std::string(79, 'b') + "…  wird ignoriert");
}

TEST_F(TestWarnungen, WarningsCarryThePosition)
{
    tavik::host::Protokollmitschnitt mitschnitt;
    tavik::testing::leseEds("<Nutzdatenblock>\n  <Quatsch/></Nutzdatenblock>");
    EXPECT_TRUE(
        mitschnitt.enthaelt("Zeile 2 (Spalte 13): Unbekanntes Element Quatsch in Nutzdatenblock wird ignoriert"))
        << ::testing::PrintToString(mitschnitt.texte());
}

using ErklReaderFortschritt = StandInHostTest;

TEST_F(ErklReaderFortschritt, ReportsAtStartEvery128FieldsAndAtTheEnd)
{
    std::vector<std::tuple<int, uint32_t, uint32_t>> berichte;
    // The sink keeps a reference to berichte, which therefore has to outlive the read.
    tavik::host::StandInHost::instanz().setFortschrittSenke(
        [&](int art, uint32_t aktuell, uint32_t gesamt) { berichte.emplace_back(art, aktuell, gesamt); });
    std::string felder;
    // The index starts at 1, so it equals the ordinal of the field and can be used below to find
    // the tag again.
    for (int i = 1; i <= 300; ++i) {
        felder += "<Feld nr=\"6000202\" lfdNr=\"1\" index=\"" + std::to_string(i) + "\" wert=\"x\"/>";
    }
    const std::string xml = erklaerung(felder);
    ASSERT_EQ(tavik::testing::leseEds(xml).code, 0u);

    // Progress is measured in bytes of the document, so the size of the string is the expected
    // total.
    const auto n = static_cast<uint32_t>(xml.size());
    // One report at the start, one each at fields 1, 129 and 257, and one at the end. The next
    // would be due at field 385, beyond the 300 present.
    ASSERT_EQ(berichte.size(), 5u);
    EXPECT_EQ(berichte.front(), std::make_tuple(10, 0u, n));
    EXPECT_EQ(berichte.back(), std::make_tuple(10, n, n));
    // In between: the start-tag offsets of the 1st, 129th and 257th field.
    for (const auto& [nummer, bericht] : {std::pair{1, berichte[1]}, {129, berichte[2]}, {257, berichte[3]}}) {
        // The closing quote right after the number keeps the search for 1 from matching 129 or
        // 100.
        const std::string tag = "index=\"" + std::to_string(nummer) + "\" wert=\"x\"/>";
        // The offset expected is the one just behind the tag's closing bracket, hence the length
        // added to the place where it was found.
        EXPECT_EQ(std::get<1>(bericht), xml.find(tag) + tag.size()) << nummer;
        EXPECT_EQ(std::get<2>(bericht), n);
    }
}

// A request as the host makes it, recording what the plug-in hands over.
class Request : public tavik::plugin2::iface::ProcessingRequest {
public:
    // The request owns its text. The range the reader reports points into that text, so it is only
    // valid while the request lives and xml is unchanged.
    explicit Request(std::string xml) : xml(std::move(xml)) {}
    ~Request() override = default;

    const std::string& getXml() const override { return xml; }
    tavik::plugin2::iface::ProcessingEnvironment* getEnvironment() override { return nullptr; }
    // Lends the list out; ownership stays with the request, and the pointer ends with the next
    // setNutzdaten.
    tavik::plugin2::iface::INutzdaten* getNutzdaten() override { return nutzdaten.get(); }
    void setNutzdaten(std::unique_ptr<tavik::plugin2::iface::INutzdaten> liste) override
    {
        nutzdaten = std::move(liste);
    }
    void setNutzdatenblock(const char* anfang, std::size_t laenge) override
    {
        // Keeps the pointer itself and not a copy, so that a test can check that it lies within
        // xml.
        beginn = anfang;
        this->laenge = laenge;
    }
    void setResultXml(const std::string& text) override
    {
        ergebnis = text;
        // A later call would overwrite the text of an earlier one, so the count is what shows a
        // delivery in several pieces.
        ++aufrufe;
    }

    std::string xml;
    std::unique_ptr<tavik::plugin2::iface::INutzdaten> nutzdaten;
    // Null until the reader hands over a range, which is how a test recognises that nothing
    // arrived.
    const char* beginn = nullptr;
    std::size_t laenge = 0;
    std::string ergebnis;
    int aufrufe = 0;
};

using ErklReaderAnfrage = StandInHostTest;

TEST_F(ErklReaderAnfrage, HandsTheHostOneBlockAndItsRange)
{
    tavik::host::Protokollmitschnitt mitschnitt;
    Request anfrage(erklaerung("<Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"7\"/>"));
    ErklaerungssteuerReader reader(nullptr);
    // One call fills both nutzdaten and the range of the request.
    ASSERT_EQ(reader.readEds(&anfrage, &tavik::testing::beispielMeta()), 0u);

    auto* liste = dynamic_cast<ZOPNutzdatenListe*>(anfrage.nutzdaten.get());
    ASSERT_NE(liste, nullptr);
    ASSERT_EQ(liste->size(), 1u);
    // The document names only the number 6000201; the reader has resolved it through the metadata
    // to the full path.
    EXPECT_EQ(liste->at(0)->getWert(ZOPIdentifier("/EUER/AnlEUER801/6000201", {1, 1})), "7");
    ASSERT_GE(anfrage.beginn, anfrage.xml.data());
    const std::string block(anfrage.beginn, anfrage.laenge);
    EXPECT_EQ(block.rfind("<Nutzdatenblock>", 0), 0u);
    EXPECT_TRUE(block.ends_with("</Nutzdatenblock>"));

    // Taken while readEds is the only operation recorded, so that its entry and exit are the first
    // and last lines.
    const auto texte = mitschnitt.texte();
    EXPECT_EQ(texte.front(), "{{ Einstieg >>tavik::zop2::ErklaerungssteuerReader::readEds<<");
    EXPECT_EQ(texte.back(), "}} Ausstieg >>tavik::zop2::ErklaerungssteuerReader::readEds<<");

    // Written back as NDS and read again through the other operation.
    ASSERT_EQ(ErklSteuerWriter::schreibeNds(nullptr, &anfrage, tavik::testing::beispielMeta(), {{"Vorsatzdat", ""}}),
              0u);
    // The written text becomes the document of a second request, which the same reader object then
    // reads. The value must still be found under the same path, which ties the EDS reader, the NDS
    // writer and the NDS reader together.
    Request nds(anfrage.ergebnis);
    ASSERT_EQ(reader.readNds(&nds, &tavik::testing::beispielMeta()), 0u);
    auto* zurueck = dynamic_cast<ZOPNutzdatenListe*>(nds.nutzdaten.get());
    ASSERT_NE(zurueck, nullptr);
    EXPECT_EQ(zurueck->at(0)->getWert(ZOPIdentifier("/EUER/AnlEUER801/6000201", {1, 1})), "7");
}

TEST_F(ErklReaderAnfrage, AFailedReadHandsOverNothing)
{
    tavik::host::Protokollmitschnitt mitschnitt;
    // Two blocks in one DatenTeil make the read fail.
    Request anfrage("<DatenTeil><Nutzdatenblock/><Nutzdatenblock/></DatenTeil>");
    ErklaerungssteuerReader reader(nullptr);
    EXPECT_EQ(reader.readNds(&anfrage, &tavik::testing::beispielMeta()), 610301110u);
    // List and range both stay unset, so the host never sees half a result.
    EXPECT_EQ(anfrage.nutzdaten, nullptr);
    EXPECT_EQ(anfrage.beginn, nullptr);
    EXPECT_TRUE(mitschnitt.enthaelt(reader.getLetzteMeldung()));
    for (const auto& [level, text] : mitschnitt.zeilen()) {
        if (text == reader.getLetzteMeldung()) {
            // The message that ends a read is logged at level 4, above the 3 of warnings.
            EXPECT_EQ(level, 4);
        }
    }
}

// A large block goes to the request whole, in one call, once it is
// written; a block that cannot be written whole hands over nothing, however
// late its fault stands.
TEST_F(ErklReaderAnfrage, WriterHandsOverTheWholeBlockInOneCallOnlyWhenItCanWriteIt)
{
    tavik::host::Protokollmitschnitt mitschnitt;
    // Builds a fresh block per call, because the list takes ownership of it and the same content
    // is needed three times.
    const auto grosserBlock = [](const std::string& letzterWert) {
        auto block = std::make_unique<ZOPErklDaten>();
        block->setNutzdatenTicket("T1");
        block->setErstelldatum("20200315");
        block->setErstellzeit("101530");
        for (int lfdNr = 1; lfdNr <= 50; ++lfdNr) {
            for (int index = 1; index <= 99; ++index) {
                // Of the 50 × 99 = 4950 values only the very last one is the caller's. A bad
                // character there is met after 4949 writable values.
                block->addWert(ZOPIdentifier("/EUER/AnlEUER801/6000202", {lfdNr, index}),
                               lfdNr == 50 && index == 99 ? letzterWert : "Posten " + std::to_string(index));
            }
        }
        return block;
    };
    const auto schreibe = [&](const std::string& letzterWert, Request& anfrage) {
        auto liste = std::make_unique<ZOPNutzdatenListe>();
        liste->add(grosserBlock(letzterWert));
        anfrage.nutzdaten = std::move(liste);
        return ErklSteuerWriter::schreibeNds(nullptr, &anfrage, tavik::testing::beispielMeta(), {});
    };

    Request gut("");
    ASSERT_EQ(schreibe("Ende", gut), 0u);
    std::string ganz;
    // Writes the same content straight into a string, as the reference for what the request
    // received.
    ASSERT_EQ(ErklSteuerWriter::schreibeNutzdatenblock(nullptr, *grosserBlock("Ende"), tavik::testing::beispielMeta(),
                                                       {}, ganz),
              0u);
    // Makes sure the block exceeds 262144 bytes; otherwise the single call checked below would
    // prove little about large texts.
    EXPECT_GT(ganz.size(), 4u * 64 * 1024);
    // A plain truth check, since EXPECT_EQ would print both large texts on failure.
    EXPECT_TRUE(gut.ergebnis == ganz) << "the request holds another text than the block written whole";
    EXPECT_EQ(gut.aufrufe, 1);

    Request schlecht("");
    // U+0001 is not allowed in XML 1.0, not even as a character reference, so the writer cannot
    // escape it and has to refuse the block.
    EXPECT_EQ(schreibe("a\x01", schlecht), 610301001u);
    EXPECT_EQ(schlecht.aufrufe, 0);
    EXPECT_TRUE(mitschnitt.enthaelt(
        "Fehler beim Schreiben der NDS-XML: ein Wert enthält das in XML 1.0 unzulässige Zeichen U+0001"));
}

TEST_F(ErklReaderAnfrage, WriterRefusesListsItCannotWrite)
{
    tavik::host::Protokollmitschnitt mitschnitt;
    Request ohne("");
    // A request without a list and one with two blocks return the same code, 610001001. Only the
    // logged message tells them apart.
    EXPECT_EQ(ErklSteuerWriter::schreibeNds(nullptr, &ohne, tavik::testing::beispielMeta(), {}), 610001001u);
    EXPECT_TRUE(mitschnitt.enthaelt("Nutzdatenliste entspricht nicht dem richtigen Typ"));

    auto zwei = std::make_unique<ZOPNutzdatenListe>();
    zwei->add(std::make_unique<ZOPErklDaten>());
    zwei->add(std::make_unique<ZOPErklDaten>());
    ohne.nutzdaten = std::move(zwei);
    EXPECT_EQ(ErklSteuerWriter::schreibeNds(nullptr, &ohne, tavik::testing::beispielMeta(), {}), 610001001u);
    EXPECT_TRUE(mitschnitt.enthaelt("Falsche Anzahl an Nutzdaten Elementen in der Nutzdatenliste"));
    EXPECT_EQ(ohne.ergebnis, "");

    auto fehlerhaft = std::make_unique<ZOPNutzdatenListe>();
    auto block = std::make_unique<ZOPErklDaten>();
    // The block accepts a number the metadata does not know, and the fault shows only on writing.
    // The reader is more lenient: it warns about such a field and keeps its value.
    block->addWert(ZOPIdentifier("6999999", {1, 1}), "1");
    fehlerhaft->add(std::move(block));
    ohne.nutzdaten = std::move(fehlerhaft);
    EXPECT_EQ(ErklSteuerWriter::schreibeNds(nullptr, &ohne, tavik::testing::beispielMeta(), {}), 610301001u);
    EXPECT_TRUE(mitschnitt.enthaelt(
        "Fehler beim Schreiben der NDS-XML: Metainformationen für Feld \"6999999\" nicht gefunden"));
    EXPECT_EQ(ohne.ergebnis, "");
}

// One reporter for the write, as the host sees it: a report before each
// Vordruck and one after the last, of the number of Vordrucke.
TEST_F(ErklReaderAnfrage, WriterReportsProgressPerVordruck)
{
    std::vector<std::tuple<int, uint32_t, uint32_t>> berichte;
    tavik::host::StandInHost::instanz().setFortschrittSenke(
        [&](int art, uint32_t aktuell, uint32_t gesamt) { berichte.emplace_back(art, aktuell, gesamt); });
    Request anfrage("");
    auto liste = std::make_unique<ZOPNutzdatenListe>();
    auto eigener = std::make_unique<ZOPErklDaten>();
    // Taken before the pointer moves into the list. The object itself stays where it is, so values
    // can still be added through this reference as long as the request keeps the list.
    ZOPErklDaten& block = *eigener;
    liste->add(std::move(eigener));
    anfrage.nutzdaten = std::move(liste);
    ASSERT_EQ(ErklSteuerWriter::schreibeNds(nullptr, &anfrage, tavik::testing::beispielMeta(), {}), 0u);
    // Without a Vordruck only the closing report remains, 0 of 0.
    EXPECT_EQ(berichte, (std::vector<std::tuple<int, uint32_t, uint32_t>>{{20, 0, 0}}));

    // The sink stays installed and goes on appending, so the reports of the first write have to
    // go.
    berichte.clear();
    block.addWert(ZOPIdentifier("/EUER/AnlEUER801/6000201", {1, 1}), "1");
    // The second lfdNr opens a second Vordruck. That gives 0 and 1 of 2 before the two forms and 2
    // of 2 at the end. Write reports carry the kind 20, read reports 10.
    block.addWert(ZOPIdentifier("/EUER/AnlEUER801/6000201", {2, 1}), "2");
    ASSERT_EQ(ErklSteuerWriter::schreibeNds(nullptr, &anfrage, tavik::testing::beispielMeta(), {}), 0u);
    EXPECT_EQ(berichte, (std::vector<std::tuple<int, uint32_t, uint32_t>>{{20, 0, 2}, {20, 1, 2}, {20, 2, 2}}));
}

using ZOPDatenDump = StandInHostTest;

TEST_F(ZOPDatenDump, OneLinePerItemAtItsLevel)
{
    tavik::host::Protokollmitschnitt mitschnitt;
    auto block = std::make_unique<ZOPErklDaten>();
    // The value must not reach the log: the expected lines name path, indices, Usb and delivery
    // index, but neither "geheim" nor "x".
    block->addWert(ZOPIdentifier("/A/B", {1, 2}), "geheim");
    // The third argument appears as Usb, even at the smallest 32-bit number. The identifier above,
    // built without one, shows -2.
    block->addWert(ZOPIdentifier("/A/C", std::vector<int32_t>{3}, INT32_MIN), "x");
    ZOPNutzdatenListe liste;
    // An empty list logs its heading alone, with the count 0.
    liste.dump();
    liste.add(std::move(block));
    liste.dump();
    // Compares the whole recording with its levels, so any further line would fail. The heading of
    // the list and that of the block stand at level 2, the entries at level 1, and blocks are
    // numbered from 1.
    EXPECT_EQ(mitschnitt.zeilen(),
              (std::vector<std::pair<int, std::string>>{
                  {2, "ZOPNutzdatenListe  Nutzdatenliste mit 0 Nutzdatensaetzen:"},
                  {2, "ZOPNutzdatenListe  Nutzdatenliste mit 1 Nutzdatensaetzen:"},
                  {1, "ZOPNutzdatenListe  - 1. Nutzdatensatz:"},
                  {2, "ZOPErklDaten  Nutzdaten eines Erklaerungssteuerfalls inklusive Vorsatzdaten"},
                  {1, "ZOPDaten  Nutzdaten mit 2 Feldern."},
                  {1, "ZOPDaten  /A/B (1, 2), Usb: -2, Index Lieferung: DEFAULT"},
                  {1, "ZOPDaten  /A/C (3), Usb: -2147483648, Index Lieferung: DEFAULT"},
              }));
}

} // namespace
} // namespace tavik::zop2
