/*
 * Feeds hand-written XML through the test helpers into the reader and compares the code, the
 * message, the byte range of the data block and the stored values. Faults are matched down to
 * their line and column, and field values are looked up by path, indices and Usb under the two
 * dialects EDS and NDS. Some tests repeat a read under changed conditions: on a parser that has
 * already read other documents, or with the form's metadata hidden behind its generic interface.
 * These compare two results with each other, so they also pin a few results to fixed expectations.
 */
#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "comp/tavikzop2/xml/ErklaerungssteuerReader.h"
#include "erklxml/ErklXmlNamen.h"

#include "tests/frame/LeseHilfe.h"
#include "validator/Meta_tavik_77_2019.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <thread>

namespace tavik::zop2 {
namespace {

using tavik::testing::erklaerung;
using tavik::testing::leseEds;
using tavik::testing::leseNds;
using Dialekt = ErklaerungssteuerReader::Dialekt;

// Looks a value up by path, the pair of lfdNr and index, and Usb. The default Usb of -2 stands for
// a field outside any Usb, and both indices default to 1. An absent value comes back as the text
// "<fehlt>", so a failed comparison shows it instead of asking getWert for an id that hasWert
// denies.
std::string wert(const ZOPErklDaten& daten, const std::string& pfad, std::vector<int32_t> indices = {1, 1},
                 int32_t usb = -2)
{
    const ZOPIdentifier id(pfad, std::move(indices), usb);
    return daten.hasWert(id) ? daten.getWert(id) : "<fehlt>";
}

// The form files these fields under a path: a document says nr="6000201", and the value is found
// under "/EUER/AnlEUER801/6000201". A number the form does not know stays without a path, as
// 6999999 does further down.
const std::string EUER801 = "/EUER/AnlEUER801/";

// Documents that end reading, with the code and the message after the line
// and column.
TEST(ErklReader, StructuralErrors)
{
    // A complete Vordruck of its own, so that wrapping it in a second Vordruck yields the nested
    // case at the end of the table.
    const std::string ndsFeld = "<Vordruck lfdNr=\"1\"><Feld nr=\"6000201\" index=\"1\" wert=\"5\"/></Vordruck>";
    // Each document breaks one rule and has to end with exactly the fault listed. Some borders are
    // easy to miss: 2147483648 is one more than 32 signed bits hold, a Usb without nr counts as no
    // Usb and so collides with a field outside, and a Vordruck without lfdNr is reported as not
    // numeric rather than as missing.
    const struct {
        const char* fall;
        Dialekt dialekt;
        std::string xml;
        uint32_t code;
        std::string meldung;
    } faelle[] = {
        {"second data block", Dialekt::EDS, "<DatenTeil><Nutzdatenblock/><Nutzdatenblock/></DatenTeil>", 610301110,
         "Mehr als ein Nutzdatenblock gefunden. Sammeldaten sind bei dieser Datenart nicht erlaubt."},
        {"nested data block", Dialekt::EDS, "<Nutzdatenblock><Nutzdatenblock/></Nutzdatenblock>", 610301006,
         "Element Nutzdatenblock darf nicht verschachtelt werden"},
        {"second Nutzdaten", Dialekt::EDS, "<Nutzdatenblock><Nutzdaten/><Nutzdaten/></Nutzdatenblock>", 610301109,
         "Zu Viele Nutzdaten Elemente gefunden"},
        {"second header", Dialekt::NDS, "<Nutzdatenblock><NutzdatenHeader/><NutzdatenHeader/></Nutzdatenblock>",
         610301006, "Zu Viele NutzdatenHeader Elemente gefunden"},
        {"second Hersteller", Dialekt::EDS,
         "<Nutzdatenblock><NutzdatenHeader><Hersteller/><Hersteller/></NutzdatenHeader></Nutzdatenblock>", 610301006,
         "Zu Viele Hersteller Elemente gefunden"},
        {"second declaration", Dialekt::EDS,
         "<Nutzdatenblock><Nutzdaten><Jahressteuererklaerung/><Jahressteuererklaerung/></Nutzdaten></Nutzdatenblock>",
         610301006, "Zu Viele Jahressteuererklaerung Elemente gefunden"},
        {"nested Vorsatz", Dialekt::EDS, erklaerung("", "<Vorsatz/>"), 610301006,
         "Element Vorsatz darf nicht verschachtelt werden"},
        {"second Vorsatz", Dialekt::NDS, erklaerung("<Vorsatz/>"), 610301006, "Zu Viele Vorsatz Elemente gefunden"},
        {"second Rueckuebermittlung", Dialekt::EDS, erklaerung("", "<Rueckuebermittlung/><Rueckuebermittlung/>"),
         610301006, "Zu Viele Rueckuebermittlung Elemente gefunden"},
        {"nested Feld", Dialekt::EDS, erklaerung("<Feld nr=\"1\" lfdNr=\"1\" index=\"1\" wert=\"1\"><Feld/></Feld>"),
         610301006, "Element Feld darf nicht verschachtelt werden"},
        {"nested Usb", Dialekt::EDS, erklaerung("<Usb nr=\"1\"><Usb nr=\"2\"/></Usb>"), 610301006,
         "Element Usb darf nicht verschachtelt werden"},
        {"no index", Dialekt::EDS, erklaerung("<Feld nr=\"6000201\" lfdNr=\"1\" wert=\"1\"/>"), 610301006,
         "Feld 6000201 hat kein Attribut index."},
        {"no lfdNr", Dialekt::EDS, erklaerung("<Feld nr=\"6000201\" index=\"1\" wert=\"1\"/>"), 610301006,
         "Feld 6000201 hat kein Attribut lfdNr."},
        {"no nr", Dialekt::EDS, erklaerung("<Feld lfdNr=\"1\" index=\"1\" wert=\"1\"/>"), 610301006,
         "Feld hat kein Attribut nr."},
        {"no wert", Dialekt::EDS, erklaerung("<Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\"/>"), 610301006,
         "Feld 6000201 hat kein Attribut wert."},
        {"index twice under two prefixes", Dialekt::EDS,
         erklaerung("<Feld xmlns:a=\"urn:a\" nr=\"6000201\" lfdNr=\"1\" index=\"1\" a:index=\"2\" wert=\"1\"/>"),
         610301006, "Feld 6000201 hat kein Attribut index."},
        {"lfdNr not a number", Dialekt::EDS, erklaerung("<Feld nr=\"6000201\" lfdNr=\"x\" index=\"1\" wert=\"1\"/>"),
         610301006, "lfdNr in Feld 6000201 nicht numerisch"},
        {"index beyond 32 bits", Dialekt::EDS,
         erklaerung("<Feld nr=\"6000201\" lfdNr=\"1\" index=\"2147483648\" wert=\"1\"/>"), 610301006,
         "Index in Feld 6000201 nicht numerisch"},
        {"duplicate value", Dialekt::EDS,
         erklaerung("<Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"1\"/>"
                    "<Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"2\"/>"),
         610301006, "Feld 6000201 lfdNr 1 Index 1 doppelt vorhanden"},
        {"duplicate value after others, out of order", Dialekt::EDS,
         erklaerung("<Feld nr=\"6000201\" lfdNr=\"1\" index=\"3\" wert=\"1\"/>"
                    "<Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"1\"/>"
                    "<Feld nr=\"6000201\" lfdNr=\"1\" index=\"2\" wert=\"1\"/>"
                    "<Feld nr=\"6000201\" lfdNr=\"1\" index=\"4\" wert=\"1\"/>"
                    "<Feld nr=\"6000201\" lfdNr=\"1\" index=\"3\" wert=\"2\"/>"),
         610301006, "Feld 6000201 lfdNr 1 Index 3 doppelt vorhanden"},
        {"duplicate value in a Usb", Dialekt::EDS,
         erklaerung("<Usb nr=\"5\"><Feld nr=\"6300001\" lfdNr=\"1\" index=\"1\" wert=\"A\"/>"
                    "<Feld nr=\"6300001\" lfdNr=\"1\" index=\"1\" wert=\"B\"/></Usb>"),
         610301006, "Feld 6300001Usb 5 lfdNr 1 Index 1 doppelt vorhanden"},
        {"Usb without nr collides with no Usb", Dialekt::EDS,
         erklaerung("<Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"1\"/>"
                    "<Usb><Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"2\"/></Usb>"),
         610301006, "Feld 6000201 lfdNr 1 Index 1 doppelt vorhanden"},
        {"NDS without wert", Dialekt::NDS,
         erklaerung("<Vordruck lfdNr=\"1\"><Feld nr=\"6000201\" index=\"1\"/></Vordruck>"), 610301006,
         "Feld 6000201 hat kein Attribut wert."},
        {"NDS Vordruck without lfdNr", Dialekt::NDS,
         erklaerung("<Vordruck><Feld nr=\"6000201\" index=\"1\" wert=\"5\"/></Vordruck>"), 610301006,
         "lfdNr in Feld 6000201 nicht numerisch"},
        {"NDS two Kz", Dialekt::NDS,
         erklaerung("<Vordruck lfdNr=\"1\"><Feld nr=\"6300001\" index=\"1\" wert=\"A\"><Kz usb=\"1\"/><Kz usb=\"2\"/>"
                    "</Feld></Vordruck>"),
         610301006, "Zu Viele Kz Elemente gefunden"},
        {"NDS nested Vordruck", Dialekt::NDS, erklaerung("<Vordruck lfdNr=\"1\">" + ndsFeld + "</Vordruck>"), 610301006,
         "Element Vordruck darf nicht verschachtelt werden"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        // The dialect is part of the case, because the same fault arises differently: EDS carries
        // lfdNr on the Feld itself, whereas NDS takes it from the surrounding Vordruck.
        const auto gelesen = tavik::testing::lese(fall.xml, fall.dialekt);
        EXPECT_EQ(gelesen.code, fall.code);
        // rfind with position 0 can only match at the very start, so a result of 0 means that the
        // message begins with this prefix.
        EXPECT_EQ(gelesen.meldung.rfind("XML Reader: Zeile ", 0), 0u) << gelesen.meldung;
        // The reader's own faults put the colon straight after the bracket, "): ", while the
        // parser's faults have a blank before it, ") : ". Searching for the first form therefore
        // also proves that the reader itself raised the fault.
        const auto nachPosition = gelesen.meldung.find("): ");
        // This has to stop the test case: npos + 3 wraps round to 2, and the comparison below
        // would then run on a meaningless piece of the message.
        ASSERT_NE(nachPosition, std::string::npos) << gelesen.meldung;
        EXPECT_EQ(gelesen.meldung.substr(nachPosition + 3), fall.meldung);
    }
}

// The parser reads a list of schema locations that is not made of pairs as
// a fault of its own, before any other of the same element's; elsewhere
// its schema hints change nothing.
TEST(ErklReader, SchemaHintsBeforeTheParsersOtherFaults)
{
    // The attribute is 53 characters long, which the expected columns below build on.
    const std::string xsi = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
    const std::string keinePaare = "schemaLocation does not contain namespace-location pairs";
    // The columns name the place just behind the element. In the first document "<a " and the
    // declaration make 56 characters, the schemaLocation 23, the two b attributes 12 and "/>" 2,
    // together 93, hence column 94. In the third, "&#9;" becomes a tab that separates words, so
    // the list has three entries, urn:a, x and y, and cannot be split into pairs.
    const struct {
        std::string xml;
        std::string meldung;
    } faelle[] = {
        {"<a " + xsi + " xsi:schemaLocation=\"a\" b=\"1\" b=\"2\"/>", "Zeile 1 (Spalte 94) : " + keinePaare},
        {"<a " + xsi + " xsi:schemaLocation=\"a\" q:b=\"1\"/>", "Zeile 1 (Spalte 90) : " + keinePaare},
        {"<a " + xsi +
             ">\n<b xmlns:y=\"http://www.w3.org/2001/XMLSchema-instance\" y:schemaLocation=\" urn:a&#9;x y \"/></a>",
         "Zeile 2 (Spalte 91) : " + keinePaare},
        {"<a " + xsi +
             " xsi:schemaLocation=\"urn:a a.xsd\" xsi:noNamespaceSchemaLocation=\"a b c\" xsi:type=\"q:x\">"
             "<b xsi:nil=\"vielleicht\" xsi:schemaLocation=\" \"/></a>",
         ""},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.xml);
        const auto gelesen = leseEds(fall.xml);
        // An empty expected message marks the document that has to read without a fault. There a
        // noNamespaceSchemaLocation of three words, a blank schemaLocation, an odd nil and a type
        // with an undeclared prefix all go unnoticed.
        EXPECT_EQ(gelesen.code, fall.meldung.empty() ? 0u : 610301006u);
        EXPECT_EQ(gelesen.meldung, fall.meldung.empty() ? "" : "XML Reader: " + fall.meldung);
    }
}

TEST(ErklReader, ParserErrorsCarryLineAndColumn)
{
    const auto gelesen = leseEds("<a>\n  <b></a>");
    EXPECT_EQ(gelesen.code, 610301006u);
    EXPECT_EQ(gelesen.meldung.rfind("XML Reader: Zeile 2 (Spalte ", 0), 0u) << gelesen.meldung;
    EXPECT_NE(gelesen.meldung.find(") : "), std::string::npos) << gelesen.meldung;

    // Four inputs fail at different stages: nothing at all, text without markup, an encoding
    // nobody knows, and bytes that can never occur in UTF-8. Only the code and the general prefix
    // are compared, since not each of them need have a line and column.
    for (const std::string& xml :
         std::vector<std::string>{"", "kein xml", "<?xml version=\"1.0\" encoding=\"ganz-unbekannt\"?><a/>",
                                  std::string("<a>\xff\xfe</a>")}) {
        SCOPED_TRACE(xml);
        const auto fehler = leseEds(xml);
        EXPECT_EQ(fehler.code, 610301006u);
        EXPECT_EQ(fehler.meldung.rfind("XML Reader: ", 0), 0u) << fehler.meldung;
    }
}

TEST(ErklReader, EntitiesCannotBlowUpOrReachOutside)
{
    const auto lachen = tavik::testing::dateiInhalt(TAVIK_SOURCE_DIR "/examples/faulty/entity-expansion.xml");
    // An empty text is itself a document that fails with the same code, so a file that could not
    // be read has to be told apart here first.
    ASSERT_FALSE(lachen.empty());
    const auto gelesen = leseEds(lachen);
    EXPECT_EQ(gelesen.code, 610301006u);
    EXPECT_EQ(gelesen.meldung, "XML Reader: Zeile 17 (Spalte 24): Die Verweise auf die Entitäten des Dokuments "
                               "bringen zusammen mehr als 2097152 Zeichen ein.");
    // Short expansions are bounded by their number.
    std::string hundertEins;
    // 101 references of one character each bring in just 101 characters, far below the allowance
    // of 2097152, so only the bound on their number can refuse them.
    for (int i = 0; i < 101; ++i) hundertEins += "&n;";
    // The cut takes off the first 39 characters of what erklaerung returns, so that the document
    // type can stand in front of the root element. All documents with entities in these tests rely
    // on that length; if the opening of erklaerung changes, the cut has to change with it.
    const auto viele = leseEds("<!DOCTYPE x [<!ENTITY n \"E\">]>" +
                               erklaerung("", "<AbsName>" + hundertEins + "</AbsName>").substr(39));
    EXPECT_EQ(viele.code, 610301006u);
    EXPECT_NE(viele.meldung.find("100"), std::string::npos) << viele.meldung;

    // A few internal entities stay usable.
    const auto wenige =
        leseEds("<!DOCTYPE x [<!ENTITY n \"Erika\">]>" + erklaerung("", "<AbsName>&n; &n;</AbsName>").substr(39));
    EXPECT_EQ(wenige.code, 0u) << wenige.meldung;
    EXPECT_EQ(wenige.daten->getAbsName(), "Erika Erika");

    // The entity names a file in the source tree by its absolute path, so that a parser following
    // it would have something to bring in. Only the name is compared afterwards: it has to stay
    // empty, whatever code the read ends with.
    const auto aussen = leseEds("<!DOCTYPE x [<!ENTITY d SYSTEM \"file://" TAVIK_SOURCE_DIR "/examples/README.md\">]>" +
                                erklaerung("", "<AbsName>&d;</AbsName>").substr(39));
    EXPECT_EQ(aussen.daten->getAbsName(), "");
}

// The parser's cost grows with the square of the nesting depth, so depth is
// bounded; a declaration nests a handful of levels.
TEST(ErklReader, DeepNestingEndsReadingWithLineAndColumn)
{
    const auto verschachtelt = [](int tiefe) {
        std::string xml = "<?xml version=\"1.0\"?>\n";
        for (int i = 0; i < tiefe; ++i) xml += "<a>";
        for (int i = 0; i < tiefe; ++i) xml += "</a>";
        return xml;
    };
    // The bound is inclusive: 256 levels are still allowed and the 257th is refused. The test only
    // asks that the message does not speak of nesting.
    EXPECT_EQ(leseEds(verschachtelt(256)).meldung.find("verschachtelt"), std::string::npos);

    // The depth lies far beyond the bound, so reading has to stop at the start tag that passes it,
    // not once the whole tree has been walked.
    const auto tief = leseEds(verschachtelt(100000));
    EXPECT_EQ(tief.code, 610301006u);
    EXPECT_EQ(tief.meldung.rfind("XML Reader: Zeile 2 (Spalte ", 0), 0u) << tief.meldung;
    EXPECT_NE(tief.meldung.find("tiefer als 256 Ebenen verschachtelt"), std::string::npos) << tief.meldung;
    // The limit leaves real declarations alone.
    EXPECT_EQ(leseEds(erklaerung("<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"x\"/>")).code, 0u);
}

// What the references to the document's own entities bring in counts, all
// together over the document, against a fixed allowance, however large the
// document is; the predefined entities and character references bring in
// nothing of it. Refused at the reference that passes it, before the parser
// replaces any.
TEST(ErklReader, ReferencesBringInAFixedAllowanceWhateverTheDocumentsSize)
{
    // The length is chosen around the allowance of 2097152: ten references bring in 2,000,000
    // characters and pass, eleven bring in 2,200,000 and do not.
    const std::string g(200000, 'x');
    // One reference stands in an attribute value and the others follow in the text, so the test
    // also shows that both places draw on one sum. The string has 30 characters, from which the
    // expected column is worked out.
    const std::string vorne = "<TransferHeader><Info a=\"&g;\">";
    // On line 4, the transfer header with a value and a text of references;
    // padded by a text of the envelope after it.
    const auto mitVerweisen = [&](int imText, std::size_t polster) {
        std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE Kavron [<!ENTITY g \"" + g + "\">]>\n" +
                          erklaerung("<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"x\"/>").substr(39);
        std::string kopf = "\n" + vorne;
        for (int i = 0; i < imText; ++i) kopf += "&g;";
        // 200,000 further references, half of them predefined and half character references. If
        // either kind counted, the document with ten entity references would be refused too. They
        // stand behind the entity references, so they do not shift the expected column.
        for (int i = 0; i < 100000; ++i) kopf += "&lt;&#60;";
        kopf += "</Info><Info>" + std::string(polster, 'f') + "</Info></TransferHeader>";
        // 17 is the length of "<TransferHeader/>", so exactly the empty element is exchanged for
        // the filled one.
        return xml.replace(xml.find("<TransferHeader/>"), 17, kopf);
    };
    // Ten references in all: 2,000,000 characters.
    const auto zehn = leseEds(mitVerweisen(9, 0));
    EXPECT_EQ(zehn.code, 0u) << zehn.meldung;
    // The fault names the semicolon that closes the refused reference. The first 30 characters
    // already hold one reference; ten more of three characters each reach column 60, and that
    // tenth one in the text is the eleventh of the document.
    const std::string an11 = "XML Reader: Zeile 4 (Spalte " + std::to_string(vorne.size() + 3 * 10) +
                             "): Die Verweise auf die Entitäten des Dokuments bringen zusammen mehr als 2097152 "
                             "Zeichen ein.";
    // Once without padding and once with 20 MiB of it. An allowance that grew with the size of the
    // document would let the second one pass.
    for (const std::size_t polster : {std::size_t{0}, std::size_t{20} << 20}) {
        SCOPED_TRACE(polster);
        const auto elf = leseEds(mitVerweisen(10, polster));
        EXPECT_EQ(elf.code, 610301006u);
        EXPECT_EQ(elf.meldung, an11);
    }

    // Up to the allowance an entity is still expanded, in the data block too.
    const std::string klein(10000, 'y');
    // A single reference of 10,000 characters inside the Vorsatz is within the allowance, and its
    // whole text has to arrive in the field.
    const auto erlaubt =
        leseEds("<!DOCTYPE x [<!ENTITY k \"" + klein + "\">]>" + erklaerung("", "<AbsName>&k;</AbsName>").substr(39));
    EXPECT_EQ(erlaubt.code, 0u) << erlaubt.meldung;
    EXPECT_EQ(erlaubt.daten->getAbsName(), klein);
}

TEST(ErklReader, HeaderAndDataHeader)
{
    // Several elements are here to mislead: AbsName comes twice, a second StNr stands inside
    // Rueckuebermittlung, and an ArtRueckuebermittlung follows outside its parent. An element must
    // count only in its proper place, which a reader going by names alone would get wrong.
    const std::string xml =
        "<Kavron><DatenTeil><Nutzdatenblock><NutzdatenHeader version=\"11\">"
        "<NutzdatenTicket>T-1</NutzdatenTicket><Empfaenger id=\"F\">9198</Empfaenger>"
        "<Hersteller><ProduktName>P</ProduktName><ProduktVersion>1.0</ProduktVersion></Hersteller>"
        "<DatenLieferant>L</DatenLieferant><SigUser><Name>x</Name></SigUser></NutzdatenHeader>"
        "<Nutzdaten><Jahressteuererklaerung version=\"2\">"
        "<Vorsatz unterfallart=\"77\" ordNrArt=\"S\" vorgang=\"01\"><StNr>9198012345670</StNr>"
        "<ID>1</ID><IDEhefrau>2</IDEhefrau><Zeitraum>2019</Zeitraum><Erstelldatum>20200101</Erstelldatum>"
        "<Erstellzeit>120000</Erstellzeit><AbsName>erst</AbsName><AbsName> Erika &amp; Max </AbsName>"
        "<AbsStr>S</AbsStr><AbsPlz>12345</AbsPlz><AbsOrt>O</AbsOrt><Copyright>C</Copyright>"
        "<TeleNummer>089</TeleNummer>"
        "<Rueckuebermittlung bescheid=\"ja\"><ArtRueckuebermittlung>mail</ArtRueckuebermittlung>"
        "<SchluesselRueckuebermittlung>S1</SchluesselRueckuebermittlung>"
        "<AdresseRueckuebermittlung>a@example.org</AdresseRueckuebermittlung><StNr>0</StNr>"
        "</Rueckuebermittlung><ArtRueckuebermittlung>falsch</ArtRueckuebermittlung></Vorsatz>"
        "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil></Kavron>";
    // The header means the same in both dialects, so one document and one set of expectations
    // serve for both, except for the TeleNummer at the end.
    for (const auto dialekt : {Dialekt::EDS, Dialekt::NDS}) {
        const auto gelesen = tavik::testing::lese(xml, dialekt);
        ASSERT_EQ(gelesen.code, 0u) << gelesen.meldung;
        const ZOPErklDaten& d = *gelesen.daten;
        EXPECT_EQ(d.getNutzdatenHeaderVersion(), "11");
        EXPECT_EQ(d.getNutzdatenTicket(), "T-1");
        EXPECT_EQ(d.getEmpfaengerId(), "F");
        EXPECT_EQ(d.getEmpfaenger(), "9198");
        EXPECT_EQ(d.getProduktName(), "P");
        EXPECT_EQ(d.getProduktVersion(), "1.0");
        EXPECT_EQ(d.getDatenLieferant(), "L");
        EXPECT_EQ(d.getVersion(), "2");
        EXPECT_EQ(d.getUnterfallart(), "77");
        EXPECT_EQ(d.getOrdNrArt(), "S");
        EXPECT_EQ(d.getVorgang(), "01");
        // The StNr inside Rueckuebermittlung, with the value 0, comes later in the document and
        // must not replace this one.
        EXPECT_EQ(d.getStNr(), "9198012345670");
        EXPECT_EQ(d.getID(), "1");
        EXPECT_EQ(d.getIDEhefrau(), "2");
        EXPECT_EQ(d.getZeitraum(), "2019");
        EXPECT_EQ(d.getErstelldatum(), "20200101");
        EXPECT_EQ(d.getErstellzeit(), "120000");
        // The later of two AbsName elements wins over "erst", and the blanks at both ends belong
        // to the value: nothing is trimmed.
        EXPECT_EQ(d.getAbsName(), " Erika & Max ");
        EXPECT_EQ(d.getAbsStr(), "S");
        EXPECT_EQ(d.getAbsPlz(), "12345");
        EXPECT_EQ(d.getAbsOrt(), "O");
        EXPECT_EQ(d.getCopyright(), "C");
        EXPECT_EQ(d.getBescheid(), "ja");
        // The value "falsch" stands directly in the Vorsatz, after Rueckuebermittlung has closed,
        // and is ignored there.
        EXPECT_EQ(d.getArtRueckuebermittlung(), "mail");
        EXPECT_EQ(d.getSchluesselRueckuebermittlung(), "S1");
        EXPECT_EQ(d.getAdresseRueckuebermittlung(), "a@example.org");
        // The TeleNummer of an EDS delivery is formed by the library itself.
        EXPECT_EQ(d.getTeleNummer(), dialekt == Dialekt::NDS ? "089" : "");
    }
}

TEST(ErklReader, FieldValuesOfTheEdsDialect)
{
    // Numbers are read by value, not by spelling: "000000001" is 1, the ten digits "0000000002"
    // are 2, and "+2" is 2. Zero and negative indices are kept as they are. The word "null" is an
    // ordinary value. A Feld counts under a foreign namespace and inside an unknown element such
    // as Anlage as well.
    const auto gelesen = leseEds(erklaerung(
        "<Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"100,00\" alias=\"Z1\"/>"
        "<Feld nr=\"6000202\" lfdNr=\"1\" index=\"0\" wert=\"null\"/>"
        "<Feld nr=\"6000202\" lfdNr=\"1\" index=\"-1\" wert=\"minus\"/>"
        "<Feld nr=\"6000203\" lfdNr=\"000000001\" index=\"999999999\" wert=\"neun\"/>"
        "<Feld nr=\"6000203\" lfdNr=\"0000000002\" index=\"+2\" wert=\"zehn\"/>"
        "<Usb nr=\"3\"><Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"drei\"/></Usb>"
        "<Usb nr=\"-2\"><Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"minus zwei\"/></Usb>"
        "<Usb nr=\"-2147483648\"><Feld nr=\"6000201\" lfdNr=\"2\" index=\"1\" wert=\"weg\" alias=\"Z2\"/></Usb>"
        "<Usb nr=\"abc\"><Feld nr=\"6000301\" lfdNr=\"1\" index=\"1\" wert=\"weg\"/></Usb>"
        "<x:Feld xmlns:x=\"urn:anders\" nr=\"6999999\" lfdNr=\"7\" index=\"2\" wert=\"unbekannt\"/>"
        "<Anlage><Feld nr=\"6000011\" lfdNr=\"1\" index=\"1\" wert=\"tief\"/></Anlage>"
        "<Feld nr=\"6000011\" lfdNr=\"1\" index=\"2\" wert=\"Gr&#252;&#223;e &#8364; &#x1F600;&amp;\"/>"));
    ASSERT_EQ(gelesen.code, 0u) << gelesen.meldung;
    const ZOPErklDaten& d = *gelesen.daten;
    EXPECT_EQ(wert(d, EUER801 + "6000201"), "100,00");
    EXPECT_EQ(wert(d, EUER801 + "6000202", {1, 0}), "null");
    EXPECT_EQ(wert(d, EUER801 + "6000202", {1, -1}), "minus");
    EXPECT_EQ(wert(d, EUER801 + "6000203", {1, 999999999}), "neun");
    EXPECT_EQ(wert(d, EUER801 + "6000203", {2, 2}), "zehn");
    EXPECT_EQ(wert(d, EUER801 + "6000201", {1, 1}, 3), "drei");
    // A Usb numbered -2 in the document would coincide with the mark for no Usb, under which
    // "100,00" is already stored. It is therefore filed under INT32_MIN, and both values survive
    // side by side.
    EXPECT_EQ(wert(d, EUER801 + "6000201", {1, 1}, INT32_MIN), "minus zwei");
    // The form does not know this number, so the value is found under the bare number without a
    // path.
    EXPECT_EQ(wert(d, "6999999", {7, 2}), "unbekannt");
    EXPECT_EQ(wert(d, EUER801 + "6000011"), "tief");
    // The literal is split after \x9f because the following "e" is itself a hexadecimal digit and
    // would be taken into the escape. The references have to arrive as UTF-8, with up to four
    // bytes for one character.
    EXPECT_EQ(wert(d, EUER801 + "6000011", {1, 2}), "Gr\xc3\xbc\xc3\x9f"
                                                    "e \xe2\x82\xac \xf0\x9f\x98\x80&");
    EXPECT_EQ(d.getPrivateKennnummer(ZOPIdentifier(EUER801 + "6000201", {1, 1})), "Z1");

    // Untersachbereiche that are not numbers keep no value, only a record.
    EXPECT_EQ(wert(d, EUER801 + "6000301"), "<fehlt>");
    // INT32_MIN already stands for a Usb given as -2, so a document that names this number itself
    // is treated like one without a number: its value is not stored as a field.
    EXPECT_EQ(wert(d, EUER801 + "6000201", {2, 1}), "<fehlt>");
    std::vector<std::pair<std::string, std::string>> ohneUsb;
    // Each such record keeps the field's id, with the mark for no Usb, next to the text of the nr
    // attribute just as it was written. The order is compared too and follows the document.
    for (const auto& [id, text] : d.getFelderOhneUsb()) {
        EXPECT_EQ(id.getUsb(), -2);
        ohneUsb.emplace_back(getFeldkennung(id), text);
    }
    EXPECT_EQ(ohneUsb,
              (std::vector<std::pair<std::string, std::string>>{{"6000201", "-2147483648"}, {"6000301", "abc"}}));
    // The alias is kept even though the value is not. It is filed under the id with lfdNr 2 and no
    // Usb, the same id that has no value above.
    EXPECT_EQ(d.getPrivateKennnummer(ZOPIdentifier(EUER801 + "6000201", {2, 1})), "Z2");
}

TEST(ErklReader, FieldValuesOfTheNdsDialect)
{
    // In this dialect the Vordruck supplies lfdNr, and a Kz inside the Feld supplies the Usb. Both
    // 6300001 fields share number, lfdNr and index, and only their Kz differ, 4 against -2, so
    // they are no duplicates. The other attributes of Kz and the format attribute have no effect
    // on what is checked.
    const auto gelesen = leseNds(erklaerung(
        "<Vordruck lfdNr=\"1\" name=\"EUER\"><Feld format=\"P\" nr=\"6000201\" index=\"01\" wert=\"1\"/>"
        "<Feld nr=\"6300001\" index=\"1\" wert=\"A\" alias=\"K7\"><Kz usb=\"4\" nr=\"1\" sb=\"2\" wert=\"3\"/></Feld>"
        "<Feld nr=\"6300001\" index=\"1\" wert=\"B\"><Kz usb=\"-2\"/></Feld></Vordruck>"
        "<Vordruck lfdNr=\"2\"><Feld nr=\"6000201\" index=\"1\" wert=\"2\"/></Vordruck>"
        "<Feld nr=\"6000301\" index=\"1\" wert=\"draussen\"/>"));
    ASSERT_EQ(gelesen.code, 0u) << gelesen.meldung;
    const ZOPErklDaten& d = *gelesen.daten;
    EXPECT_EQ(wert(d, EUER801 + "6000201"), "1");
    EXPECT_EQ(wert(d, EUER801 + "6000201", {2, 1}), "2");
    EXPECT_EQ(wert(d, "/SE/SE_Beteiligter/6300001", {1, 1}, 4), "A");
    // As in EDS, a Usb of -2 from the document is filed under INT32_MIN, so it cannot be mistaken
    // for a field without a Usb.
    EXPECT_EQ(wert(d, "/SE/SE_Beteiligter/6300001", {1, 1}, INT32_MIN), "B");
    EXPECT_EQ(d.getPrivateKennnummer(ZOPIdentifier("/SE/SE_Beteiligter/6300001", {1, 1}, 4)), "K7");
    // A "Feld" outside any "Vordruck" is not a field of this dialect.
    EXPECT_EQ(wert(d, EUER801 + "6000301"), "<fehlt>");
}

TEST(ErklReader, TextsSplitByTheParserAreStoredWhole)
{
    // A SAX parser may hand over one text in several calls, and both a long run and references are
    // occasions for it. The reader has to append the pieces until the element ends; keeping just
    // the last one would leave only a fraction of the 20,002 characters.
    std::string lang(20000, 'x');
    lang += "&amp;&#252;";
    const auto gelesen = leseEds(erklaerung("", "<AbsName>" + lang + "</AbsName>"));
    ASSERT_EQ(gelesen.code, 0u) << gelesen.meldung;
    EXPECT_EQ(gelesen.daten->getAbsName(), std::string(20000, 'x') + "&\xc3\xbc");
}

// Texts and values are copied unit by unit while they are ASCII: a
// character beyond it anywhere in a longer text is converted in its place.
TEST(ErklReader, TextsAndValuesWithOneCharacterBeyondAsciiAnywhere)
{
    // The lengths lie on either side of 16 and just above 32, so a conversion that works in blocks
    // meets the odd character at the start, inside and at the end of a block as well as in the
    // remainder. With each position tried in turn this makes 121 documents.
    for (const std::size_t laenge : {15u, 16u, 17u, 33u, 40u}) {
        for (std::size_t stelle = 0; stelle < laenge; ++stelle) {
            SCOPED_TRACE(std::to_string(laenge) + " " + std::to_string(stelle));
            std::string text;
            for (std::size_t i = 0; i < laenge; ++i) {
                // The other letters run through the alphabet, so a unit that is lost, doubled or
                // moved changes the text. With a row of equal letters a shift would stay hidden.
                text += i == stelle ? std::string("\xc3\xbc") : std::string(1, static_cast<char>('a' + i % 26));
            }
            // The same text goes in as an attribute value and as element text, because the parser
            // delivers these two by different calls.
            const auto gelesen =
                leseEds(erklaerung("<Feld nr=\"6000011\" lfdNr=\"1\" index=\"1\" wert=\"" + text + "\"/>",
                                   "<AbsName>" + text + "</AbsName>"));
            ASSERT_EQ(gelesen.code, 0u) << gelesen.meldung;
            EXPECT_EQ(gelesen.daten->getAbsName(), text);
            EXPECT_EQ(wert(*gelesen.daten, EUER801 + "6000011"), text);
        }
    }
}

TEST(ErklReader, BlockRangeLiesInsideTheInput)
{
    const std::string xml = erklaerung("<Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"1\"/>");
    const auto gelesen = leseEds(xml);
    ASSERT_EQ(gelesen.code, 0u) << gelesen.meldung;
    // The two offsets count bytes of the input, with the end lying behind the last byte of the
    // block, so their difference is its length.
    const std::string block = xml.substr(gelesen.blockAnfang, gelesen.blockEnde - gelesen.blockAnfang);
    EXPECT_EQ(block.rfind("<Nutzdatenblock>", 0), 0u) << block;
    // "</Nutzdatenblock>" has 17 characters. Together with the check of the beginning this pins
    // down both ends: one byte too many or too few on either side fails.
    EXPECT_EQ(block.substr(block.size() - 17), "</Nutzdatenblock>");

    // Without an envelope, or without a data block, the range is empty; it
    // never runs backwards.
    for (const std::string& ohne : std::vector<std::string>{"<Nutzdatenblock><Nutzdaten/></Nutzdatenblock>",
                                                            "<Kavron><DatenTeil><Nichts/></DatenTeil></Kavron>",
                                                            "<Kavron><DatenTeil/><Nutzdatenblock/></Kavron>"}) {
        SCOPED_TRACE(ohne);
        const auto leer = leseEds(ohne);
        ASSERT_EQ(leer.code, 0u) << leer.meldung;
        // The three documents have a block without DatenTeil, a DatenTeil without a block, and a
        // block beside an empty DatenTeil. None is a fault, and in each the range has no length,
        // wherever it lies within the input.
        EXPECT_EQ(leer.blockAnfang, leer.blockEnde);
        EXPECT_LE(leer.blockAnfang, ohne.size());
    }
}

// Each thread keeps its parser between reads: whatever one document declared,
// counted or broke must not reach the next, so every read on a used parser
// gives what the first read on a fresh thread gives.
TEST(ErklReader, AKeptParserCarriesNothingIntoTheNextDocument)
{
    // With an empty declaration this makes a document that uses an entity it never declared, which
    // is how the third entry of the sequence checks for leftovers.
    const auto mitEntitaet = [](const std::string& deklaration, const std::string& name) {
        return deklaration + erklaerung("", "<AbsName>" + name + "</AbsName>").substr(39);
    };
    std::string sechzig;
    // Sixty references are within the bound of 100 for one document, but two such documents in a
    // row make 120. A count carried over would refuse the second one.
    for (int i = 0; i < 60; ++i) sechzig += "&n;";
    const std::string erika = "<!DOCTYPE x [<!ENTITY n \"Erika\">]>";
    const std::string kaputt = "<Kavron>\n  <DatenTeil><Nutzdatenblock></DatenTeil>";
    std::string tief;
    // These 300 start tags go past the bound of 256 levels and are never closed, so the read
    // breaks off with many elements still open. The good document after it has to start again at
    // depth zero.
    for (int i = 0; i < 300; ++i) tief += "<a>";
    std::string sechzigG;
    for (int i = 0; i < 60; ++i) sechzigG += "&g;";
    const auto imKopf = [](const std::string& kopf) {
        std::string xml = erklaerung("<Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"7\"/>");
        return xml.replace(xml.find("<TransferHeader/>"), 17, kopf);
    };
    // Sixty references to 20,000 characters in one value.
    const std::string ueberBudget = [&] {
        // The 60 references make 1,200,000 characters, still below the allowance of 2097152 and
        // below the bound of 100 references, so neither limit on references cuts this document
        // short.
        std::string xml = mitEntitaet("<!DOCTYPE x [<!ENTITY g \"" + std::string(20000, 'x') + "\">]>", "");
        return xml.replace(xml.find("<TransferHeader/>"), 17, "<TransferHeader a=\"" + sechzigG + "\"/>");
    }();
    const std::string langerWert = imKopf("<TransferHeader a=\"" + std::string(400000, 'v') + "\"/>");
    const std::string langerText = imKopf("<TransferHeader a=\"" + std::string(50000, 'v') + "\"><Info>" +
                                          std::string(2000000, 't') + "</Info></TransferHeader>");
    const std::string gut = erklaerung("<Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"7\"/>");
    // The order matters twice: each entry is meant to upset the one after it, with the good
    // document in between to show any damage, and the checks at the end address entries by their
    // position.
    const std::vector<std::string> folge = {
        // Expansions are bounded per document, not per parser.
        mitEntitaet(erika, sechzig),
        mitEntitaet(erika, sechzig),
        // An entity declared before is unknown to the next document.
        mitEntitaet("", "&n;"),
        // A document broken off, then one read whole, then the broken one again.
        kaputt,
        gut,
        kaputt,
        // A refused entity and the depth bound end a read from the handler.
        mitEntitaet("<!DOCTYPE x [<!ENTITY g \"" + std::string(200000, 'x') + "\">]>", "&g;"),
        gut,
        tief,
        gut,
        // A parser past its budget goes; so does one whose buffers grew for a
        // long value: a long text after a value reads as on a fresh parser.
        ueberBudget,
        gut,
        langerWert,
        langerText,
        gut,
    };
    // Folds the outcome of a read into one line: code, message, block range, name and every stored
    // field. Two reads can then be compared as a whole, also when they end in a fault.
    const auto lies = [&](const std::string& xml) {
        const auto gelesen = leseEds(xml);
        std::string befund = std::to_string(gelesen.code) + " " + gelesen.meldung + " [" +
                             std::to_string(gelesen.blockAnfang) + "," + std::to_string(gelesen.blockEnde) + "] " +
                             gelesen.daten->getAbsName();
        for (const auto& [id, wert] : gelesen.daten->getFeldwertMap()) {
            befund += " " + id.getName() + "=" + wert;
        }
        return befund;
    };
    std::vector<std::string> frisch;
    for (const auto& xml : folge) {
        // A new thread for each document gives each a parser that has read nothing before. Joining
        // at once keeps the results in the order of the sequence and means that no two threads
        // touch the vector at the same time.
        std::thread([&] { frisch.push_back(lies(xml)); }).join();
    }
    // This second pass runs entirely on the test's own thread, so each document meets the parser
    // that the one before it left behind.
    for (std::size_t i = 0; i < folge.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lies(folge[i]), frisch[i]);
    }
    EXPECT_EQ(frisch[0].rfind("0 ", 0), 0u) << frisch[0];
    std::string erikas;
    for (int i = 0; i < 60; ++i) erikas += "Erika";
    EXPECT_NE(frisch[0].find(erikas), std::string::npos) << frisch[0];
    EXPECT_EQ(frisch[2].rfind("610301006 ", 0), 0u) << frisch[2];
    EXPECT_EQ(frisch[3].rfind("610301006 XML Reader: Zeile 2 (Spalte ", 0), 0u) << frisch[3];
    EXPECT_NE(frisch[4].find("=7"), std::string::npos) << frisch[4];
}

} // namespace
} // namespace tavik::zop2

namespace tavik::zop2 {
namespace {

// The form's metadata seen only through the generic interface, so the
// reader takes the property calls rather than the catalogue index.
class MetaDatenartVZApp : public kavronrules_48_0::IMetaDatenartVZApp {
public:
    // Inside the brackets echt means the parameter, which hides the member of the same name, so
    // the member is bound to the object handed in and not to itself.
    explicit MetaDatenartVZApp(const kavronrules_48_0::IMetaDatenartVZApp& echt) : echt(echt) {}
    const std::set<std::string>& getSchluessel() const override { return echt.getSchluessel(); }
    const std::string& getName() const override { return echt.getName(); }
    // Passes on a reference into the wrapped object instead of a copy, so what a caller holds
    // lives as long as that object, not as long as this wrapper.
    const boost::any& getWert(const std::string& key) const override { return echt.getWert(key); }
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override
    {
        return echt.getWertParams(key, params);
    }

private:
    // Held by reference and not owned: the wrapped metadata has to outlive this object. In the
    // tests it is the form's single instance.
    const kavronrules_48_0::IMetaDatenartVZApp& echt;
};

// Counts by walking through the entries, so it asks nothing more of the map than that it can be
// iterated.
std::size_t anzahl(const ZOPErklDaten& daten)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& eintrag : daten.getFeldwertMap()) ++n;
    return n;
}

// Every sample, the faulty ones included, reads into the same block whether
// the form's metadata answers through its index or through the interface.
TEST(ErklReader, FormMetadataNamesFieldsAsTheGenericInterfaceDoes)
{
    // The wrapper forwards to this very object, so both reads see the same form data and can
    // differ only in the way the reader asks for it.
    const kavronrules_48_0::IMetaDatenartVZApp& form = *tavik_77_2019::Meta_tavik_77_2019::getInstance();
    const MetaDatenartVZApp generisch(form);
    int beispiele = 0;
    for (const auto& eintrag : std::filesystem::recursive_directory_iterator(TAVIK_SOURCE_DIR "/examples")) {
        const std::string name = eintrag.path().filename().string();
        if (!name.ends_with(".xml")) continue;
        SCOPED_TRACE(eintrag.path().string());
        ++beispiele;
        const std::string xml = tavik::testing::dateiInhalt(eintrag.path().string());
        // The dialect follows from the file name: names ending in "-nds.xml" are read as NDS,
        // every other .xml file as EDS. A new NDS sample without that ending would be read in the
        // wrong dialect.
        const Dialekt dialekt = name.ends_with("-nds.xml") ? Dialekt::NDS : Dialekt::EDS;
        const auto schnell = tavik::testing::lese(xml, dialekt, &form);
        const auto langsam = tavik::testing::lese(xml, dialekt, &generisch);
        EXPECT_EQ(schnell.code, langsam.code);
        EXPECT_EQ(schnell.meldung, langsam.meldung);
        // With equal counts, finding each slow entry among the fast ones is enough to show that
        // both hold the same fields; there is no need to search the other way round.
        ASSERT_EQ(anzahl(*schnell.daten), anzahl(*langsam.daten));
        for (const auto& [id, text] : langsam.daten->getFeldwertMap()) {
            SCOPED_TRACE(formatFeldText(id));
            ASSERT_TRUE(schnell.daten->hasWert(id));
            EXPECT_EQ(schnell.daten->getWert(id), text);
        }
    }
    // Without a lower bound the test would pass on a directory holding no samples, having compared
    // nothing.
    EXPECT_GE(beispiele, 3);
}

} // namespace
} // namespace tavik::zop2

namespace tavik::zop2 {
namespace {

// Every element and attribute name the reader knows is told apart from the
// others and from names that differ in length, case or one unit.
TEST(ErklReader, KnownNamesAreToldApart)
{
    using erklxml::xmlnamen::Kennung;
    // ID and id, and likewise Usb and usb, are separate known names, while Id is none, so case
    // must not be ignored. The last entry has four units like "Feld", because U+1F600 takes two of
    // them in UTF-16, and it agrees in the first two. This catches a comparison that stops at the
    // length or the beginning.
    const struct {
        std::u16string name;
        Kennung kennung;
    } faelle[] = {
        {u"Nutzdatenblock", Kennung::Nutzdatenblock},
        {u"Nutzdaten", Kennung::Nutzdaten},
        {u"NutzdatenHeader", Kennung::NutzdatenHeader},
        {u"Feld", Kennung::Feld},
        {u"ID", Kennung::ID},
        {u"id", Kennung::id},
        {u"Usb", Kennung::Usb},
        {u"usb", Kennung::usb},
        {u"SchluesselRueckuebermittlung", Kennung::SchluesselRueckuebermittlung},
        {u"sb", Kennung::sb},
        {u"", Kennung::Fremd},
        {u"Nutzdate", Kennung::Fremd},
        {u"Nutzdatenn", Kennung::Fremd},
        {u"feld", Kennung::Fremd},
        {u"Feld ", Kennung::Fremd},
        {u"F\u00e9ld", Kennung::Fremd},
        {u"Id", Kennung::Fremd},
        {u"Fe\U0001F600", Kennung::Fremd},
    };
    for (const auto& fall : faelle) {
        // The name is handed over as pointer and length, so the lookup has to work without a
        // terminating zero. Narrowing the units to char concerns only the text shown on failure.
        EXPECT_EQ(erklxml::xmlnamen::kennungVon(fall.name.data(), fall.name.size()), fall.kennung)
            << std::string(fall.name.begin(), fall.name.end());
    }
    // Each name of the list finds itself.
    for (const auto& eintrag : erklxml::xmlnamen::detail::namen) {
        // Running through the list itself also covers names added later, and fails if two entries
        // were to be taken for each other.
        EXPECT_EQ(erklxml::xmlnamen::kennungVon(eintrag.text.data(), eintrag.text.size()), eintrag.kennung);
    }
}

// A field given once by its number and once by its path is one field given
// twice, whichever way the metadata answers.
TEST(ErklReader, NumberAndPathOfOneFieldAreOneField)
{
    // Another field, also given by its path, stands between the two, so the repetition has to be
    // found among all earlier fields and not just by looking at the one before.
    const std::string xml = erklaerung("<Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"a\"/>"
                                       "<Feld nr=\"/EUER/AnlEUER801/6000202\" lfdNr=\"1\" index=\"1\" wert=\"b\"/>"
                                       "<Feld nr=\"/EUER/AnlEUER801/6000201\" lfdNr=\"1\" index=\"1\" wert=\"c\"/>");
    const kavronrules_48_0::IMetaDatenartVZApp& form = *tavik_77_2019::Meta_tavik_77_2019::getInstance();
    const MetaDatenartVZApp generisch(form);
    const kavronrules_48_0::IMetaDatenartVZApp* metas[] = {&form, &generisch};
    // The form itself may answer through its index, the wrapper only through the interface calls.
    // Number and path have to lead to the same field either way.
    for (const kavronrules_48_0::IMetaDatenartVZApp* meta : metas) {
        const auto gelesen = tavik::testing::lese(xml, Dialekt::EDS, meta);
        EXPECT_EQ(gelesen.code, 610301006u);
        // The message names the field as the repeated element wrote it, here by its path. Where
        // the repetition uses the number, the message says "Feld 6000201" instead.
        EXPECT_NE(gelesen.meldung.find("Feld /EUER/AnlEUER801/6000201 lfdNr 1 Index 1 doppelt vorhanden"),
                  std::string::npos)
            << gelesen.meldung;
    }
}

// The fields of a table come in the same order line after line; a line
// that breaks the order, skips a field or names one by its path keeps every
// value under its own field.
TEST(ErklReader, FieldsOfATableKeepTheirNamesWhateverTheirOrder)
{
    const struct {
        const char* nr;
        int index;
    } folge[] = {
        {"6000201", 1}, {"6000202", 1},
        {"6000203", 1}, {"6000201", 2},
        {"6000202", 2}, {"6000203", 2},
        {"6000201", 3}, {"6000203", 3},
        {"6000202", 3}, {"6000203", 4},
        {"6000202", 4}, {"6000201", 4},
        {"6000201", 5}, {"/EUER/AnlEUER801/6000202", 5},
        {"6000203", 5}, {"6000201", 6},
        {"6000202", 6}, {"/EUER/AnlEUER801/6000203", 6},
    };
    std::string felder;
    for (const auto& f : folge) {
        // Each value spells out its own number and index, such as "6000203/3", so a value filed
        // under the wrong field shows where it came from.
        felder += std::string("<Feld nr=\"") + f.nr + "\" lfdNr=\"1\" index=\"" + std::to_string(f.index) +
                  "\" wert=\"" + f.nr + "/" + std::to_string(f.index) + "\"/>";
    }
    const auto gelesen = leseEds(erklaerung(felder));
    ASSERT_EQ(gelesen.code, 0u) << gelesen.meldung;
    const ZOPErklDaten& d = *gelesen.daten;
    // The block also holds the header's values.
    EXPECT_EQ(anzahl(d), anzahl(*leseEds(erklaerung("")).daten) + std::size(folge));
    for (const auto& f : folge) {
        const std::string nr = f.nr;
        // A field given by number is looked up under the form's path, one given by path under that
        // path as it stands. Both kinds therefore have to be stored in the same way.
        const std::string pfad = nr.starts_with('/') ? nr : EUER801 + nr;
        EXPECT_EQ(wert(d, pfad, {1, f.index}), nr + "/" + std::to_string(f.index)) << pfad << " " << f.index;
    }
}

} // namespace
} // namespace tavik::zop2
