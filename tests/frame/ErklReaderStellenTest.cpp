#include "erklxml/ErklVorpruefung.h"
#include "erklxml/ErklZeilenstellen.h"
#include "erklxml/XercesPlattform.h"

#include "tests/frame/LeseHilfe.h"

#include <gtest/gtest.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavik::zop2 {
namespace {

// The parser's byte offset, line and column at each start and end of an
// element, as the parser keeps them itself.
struct Ort {
    uint64_t offset;
    uint64_t zeile;
    uint64_t spalte;
};

std::vector<Ort> orteDesParsers(const std::string& xml)
{
    struct Sammler : xercesc::DefaultHandler {
        xercesc::SAX2XMLReader* sax = nullptr;
        const xercesc::Locator* locator = nullptr;
        std::vector<Ort> orte;
        void setDocumentLocator(const xercesc::Locator* l) override { locator = l; }
        void merke() { orte.push_back({sax->getSrcOffset(), locator->getLineNumber(), locator->getColumnNumber()}); }
        void startElement(const XMLCh*, const XMLCh*, const XMLCh*, const xercesc::Attributes&) override { merke(); }
        void endElement(const XMLCh*, const XMLCh*, const XMLCh*) override { merke(); }
    };
    erklxml::XercesPlattform::sicherstellen();
    std::unique_ptr<xercesc::SAX2XMLReader> sax(xercesc::XMLReaderFactory::createXMLReader());
    sax->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
    sax->setFeature(xercesc::XMLUni::fgXercesCalculateSrcOfs, true);
    Sammler sammler;
    sammler.sax = sax.get();
    sax->setContentHandler(&sammler);
    const xercesc::MemBufInputSource quelle(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "test", false);
    sax->parse(quelle);
    return sammler.orte;
}

std::string latin1(const std::string& utf8)
{
    std::string aus;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        aus += b == 0xC3 ? static_cast<char>(static_cast<unsigned char>(utf8[++i]) + 0x40) : utf8[i];
    }
    return aus;
}

// The reader takes the byte offsets of the data block's range from the
// parser's line and column where the document allows it: they must be the
// offsets the parser itself would give, at every element, under every kind
// of line end and character before them.
TEST(ErklReaderStellen, OffsetsFromLineAndColumnAreTheParsersOwn)
{
    const std::string felder = "<Feld nr=\"1\" wert=\"\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80\"/>\xf0\x9f\x98\x80<b/>";
    const struct {
        const char* fall;
        std::string xml;
        bool ausZeilen;
    } faelle[] = {
        {"LF", "<?xml version=\"1.0\"?>\n<a>\n  <b x=\"1\"/>\n  <c>t</c>\n</a>\n", true},
        // The parser passes "<?xml" and the blank after it as columns of the
        // first line, also where that blank ends a line.
        {"LF right after <?xml", "<?xml\nversion=\"1.0\"\n?>\n<a>\n  <b x=\"1\"/>\n</a>\n", true},
        {"CR right after <?xml", "<?xml\rversion=\"1.0\"?><a>\r<b/>\n</a>", true},
        {"CR LF right after <?xml", "<?xml\r\nversion=\"1.0\"?>\r\n<a><b/>\n</a>", true},
        {"LF LF right after <?xml", "<?xml\n\nversion=\"1.0\"?><a>\n<b/></a>", true},
        {"LF right after <?xml behind a byte order mark",
         "\xef\xbb\xbf<?xml\nversion=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n " + felder + "</a>", true},
        {"CR LF, also in a tag and a value", "<a>\r\n<b\r\n x=\"1\r\n2\"/>\r\n<c>t\r\nu</c></a>\r\n", true},
        {"CR alone", "<a>\r<b x=\"1\"/>\r\r<c>x\ry</c>\r</a>", true},
        {"characters of two, three and four bytes on a line",
         "<a>\xc3\xa4\xe2\x82\xac" + felder + "\n\xc3\xa4" + felder + "</a>", true},
        {"byte order mark", "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>\n " + felder + "</a>", true},
        {"one byte a character",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>" +
             latin1("\xc3\xa4\xc3\xb6<b x=\"\xc3\xbc\"/>\xc3\xa4") + "<c/></a>",
         true},
        {"comment, instruction, CDATA and references over lines",
         "<!-- c\n<x> -->\n<?pi "
         "a\n>?>\n<a\tq=\"&lt;&#10;&#x1F600;\"\n><![CDATA[\n<b>]]>\n<b/><c\n/><d></d\n>&amp;&#x1F600;<e/></a>\n"
         "<!-- tail -->\n",
         true},
        {"lines of thousands of bytes, CR and CR LF far apart and at every distance from the start",
         "<a>" + std::string(5000, ' ') + "\r<b/>" + std::string(9000, ' ') + "\n<c/>\r\n" + std::string(4085, ' ') +
             "\r\n<d/>" + std::string(4093, ' ') + "\r\r\n<e/>\n" + std::string(12000, ' ') + "<f/></a>",
         true},
        {"a document type: the parser's offsets", "<!DOCTYPE a [<!ENTITY e \"<b/>\">]>\n<a>&e;\n<c/></a>", false},
        {"UTF-16: the parser's offsets", std::string("\xff\xfe<\0a\0/\0>\0", 10), false},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        const erklxml::Vorabbefund befund = erklxml::pruefeVorab(fall.xml);
        EXPECT_EQ(befund.stellenAusZeilen, fall.ausZeilen);
        if (!befund.stellenAusZeilen) {
            continue;
        }
        const std::vector<Ort> orte = orteDesParsers(fall.xml);
        ASSERT_GT(orte.size(), 2u);
        erklxml::Zeilenstellen stellen(fall.xml, befund);
        for (std::size_t i = 0; i < orte.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(stellen.offset(orte[i].zeile, orte[i].spalte), orte[i].offset);
        }
        // Asked for out of order, as for the range after the progress.
        erklxml::Zeilenstellen rueckwaerts(fall.xml, befund);
        for (std::size_t i = orte.size(); i-- > 0;) {
            EXPECT_EQ(rueckwaerts.offset(orte[i].zeile, orte[i].spalte), orte[i].offset) << i;
        }
    }
}

// The same through the reader: the data block's range is the one the parser
// places, with and without the parser's offsets.
TEST(ErklReaderStellen, BlockRangeUnderLineEndsAndCharacters)
{
    const std::string block =
        "<Nutzdatenblock>\r\n<NutzdatenHeader version=\"11\"><NutzdatenTicket>\xc3\xa4\xf0\x9f\x98\x80"
        "</NutzdatenTicket></NutzdatenHeader>\r<Nutzdaten/></Nutzdatenblock>";
    for (const std::string& vorher :
         {std::string("<?xml version=\"1.0\"?>\r\n"), std::string("<!DOCTYPE Kavron [<!ENTITY e \"x\">]>\n")}) {
        SCOPED_TRACE(vorher);
        const std::string xml = vorher +
                                "<Kavron>\n<T a=\"\xe2\x82\xac\n\"/><!-- \xf0\x9f\x98\x80 -->\r\n\xc3\xa4<DatenTeil>" +
                                block + "\n<!-- > -->\n</DatenTeil></Kavron>";
        const auto gelesen = tavik::testing::leseEds(xml);
        ASSERT_EQ(gelesen.code, 0u) << gelesen.meldung;
        EXPECT_EQ(xml.substr(gelesen.blockAnfang, gelesen.blockEnde - gelesen.blockAnfang), block);
    }
}

// The range handed to the host is the data block's bytes in the input as
// it was handed over: behind a byte order mark, in every width, and where
// the declaration names an encoding other than the one its bytes show, or
// names it far from the start.
TEST(ErklReaderStellen, BlockRangeIsTheDataBlockInTheInputsOwnBytes)
{
    const std::string block = "<Nutzdatenblock><NutzdatenHeader version=\"11\"><NutzdatenTicket>\xc3\xa4\xc3\xb6"
                              "</NutzdatenTicket></NutzdatenHeader><Nutzdaten/></Nutzdatenblock>";
    const std::string dokument =
        "<Kavron>\n<T a=\"\xc3\xa4\"/>\xc3\xbc\xc3\xa4<DatenTeil>" + block + "\n</DatenTeil></Kavron>";
    const auto deklaration = [](const std::string& kodierung, std::size_t leer = 1) {
        return "<?xml version=\"1.0\"" + std::string(leer, ' ') + "encoding=\"" + kodierung + "\"?>\n";
    };
    const std::string bom8 = "\xEF\xBB\xBF";
    const struct {
        const char* fall;
        std::string bom;
        std::string vorher; // in UTF-8, before the document
        const char* kodierung;
        std::string ticket; // as read
    } faelle[] = {
        {"UTF-8 behind a byte order mark", bom8, deklaration("UTF-8"), "UTF-8", "\xc3\xa4\xc3\xb6"},
        {"the same with a document type", bom8, "<!DOCTYPE Kavron [<!ENTITY e \"x\">]>\n", "UTF-8", "\xc3\xa4\xc3\xb6"},
        {"UTF-16LE behind its mark", "\xFF\xFE", deklaration("UTF-16"), "UTF-16LE", "\xc3\xa4\xc3\xb6"},
        {"UTF-16BE behind its mark", "\xFE\xFF", "", "UTF-16BE", "\xc3\xa4\xc3\xb6"},
        {"UTF-16LE without a mark", "", deklaration("UTF-16"), "UTF-16LE", "\xc3\xa4\xc3\xb6"},
        {"UCS-4LE behind its mark", std::string("\xFF\xFE\0\0", 4), "", "UCS-4LE", "\xc3\xa4\xc3\xb6"},
        {"UCS-4BE behind its mark", std::string("\0\0\xFE\xFF", 4), "", "UCS-4BE", "\xc3\xa4\xc3\xb6"},
        {"8-bit bytes declared UTF-16", "", deklaration("UTF-16"), "UTF-8", "\xc3\xa4\xc3\xb6"},
        {"the same behind a mark of UTF-8", bom8, deklaration("UCS-2"), "UTF-8", "\xc3\xa4\xc3\xb6"},
        {"8-bit bytes declared UCS-4", bom8, deklaration("ISO-10646-UCS-4"), "UTF-8", "\xc3\xa4\xc3\xb6"},
        {"Latin-1 named past byte 512", "", deklaration("ISO-8859-1", 600), "ISO-8859-1", "\xc3\xa4\xc3\xb6"},
        {"Latin-1 behind a mark of UTF-8", bom8, deklaration("ISO-8859-1"), "ISO-8859-1", "\xc3\xa4\xc3\xb6"},
        {"an instruction that only begins like the declaration", "", "<?xml-stylesheet encoding=\"ISO-8859-1\"?>\n",
         "UTF-8", "\xc3\xa4\xc3\xb6"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        const std::string xml = fall.bom + tavik::testing::inKodierung(fall.vorher + dokument, fall.kodierung);
        const auto gelesen = tavik::testing::leseEds(xml);
        ASSERT_EQ(gelesen.code, 0u) << gelesen.meldung;
        EXPECT_EQ(gelesen.daten->getNutzdatenTicket(), fall.ticket);
        ASSERT_LE(gelesen.blockAnfang, gelesen.blockEnde);
        EXPECT_EQ(xml.substr(gelesen.blockAnfang, gelesen.blockEnde - gelesen.blockAnfang),
                  tavik::testing::inKodierung(block, fall.kodierung));
    }
    // Latin-1 whose high bytes happen to form UTF-8, named past byte 512.
    const std::string utf8Artig = tavik::testing::inKodierung(
        deklaration("ISO-8859-1", 600) + "<Kavron><T>\xc3\x83\xc2\xa4</T><DatenTeil>" + block + "</DatenTeil></Kavron>",
        "ISO-8859-1");
    const auto gelesen = tavik::testing::leseEds(utf8Artig);
    ASSERT_EQ(gelesen.code, 0u) << gelesen.meldung;
    EXPECT_EQ(utf8Artig.substr(gelesen.blockAnfang, gelesen.blockEnde - gelesen.blockAnfang),
              tavik::testing::inKodierung(block, "ISO-8859-1"));
}

// Faults that the first look finds and faults that the parser finds count
// their columns alike: in units of UTF-16, so that a character beyond 16
// bits takes two, in every encoding.
TEST(ErklReaderStellen, ColumnsAreCountedAlikeInEveryMessage)
{
    const std::string langerName = "<" + std::string(1100, 'n') + "/>";
    for (const auto& [kodierung, marke] : {std::pair<std::string, std::string>{"UTF-8", ""},
                                           {"UTF-16LE", "\xFF\xFE"},
                                           {"UCS-4BE", std::string("\0\0\xFE\xFF", 4)}}) {
        for (const std::string& fehler : {langerName, std::string("<b></c>"), std::string("\xFF")}) {
            if (fehler == "\xFF" && kodierung != "UTF-8") {
                continue;
            }
            SCOPED_TRACE(kodierung + " " + fehler.substr(0, 8));
            const auto mit = [&](const std::string& vorne) {
                const std::string text = "<a>\n<x/>" + vorne + "<y/>" + fehler + "</a>";
                return tavik::testing::leseEds(marke + tavik::testing::inKodierung(text, kodierung)).meldung;
            };
            const std::string breit = mit("\xf0\x9f\x98\x80\xc3\xa4\xf0\x9f\x98\x80");
            EXPECT_EQ(breit.rfind("XML Reader: Zeile 2 (Spalte ", 0), 0u) << breit;
            EXPECT_EQ(breit, mit("xxxxx"));
        }
    }
}

// A line end right after "<?xml" ends no line for the parser (it passes
// "<?xml" and that blank as columns): the look before the parse counts its
// lines alike, in every encoding, so that its faults and the parser's name
// the same line.
TEST(ErklReaderStellen, ALineEndRightAfterTheDeclarationsNameEndsNoLine)
{
    const std::string langerName = "<" + std::string(1100, 'n') + "/>";
    for (const auto& [kodierung, marke] : {std::pair<std::string, std::string>{"UTF-8", ""},
                                           {"UTF-8", "\xEF\xBB\xBF"},
                                           {"UTF-16LE", "\xFF\xFE"},
                                           {"UCS-4BE", std::string("\0\0\xFE\xFF", 4)}}) {
        for (const std::string leer : {" ", "\n", "\r", "\r\n", "\n\n", "\n\r"}) {
            SCOPED_TRACE(kodierung + " " + std::to_string(marke.size()) + " " + std::to_string(leer[0]) + " " +
                         std::to_string(leer.size()));
            const auto zeile = [&](const std::string& fehler) {
                const std::string text = "<?xml" + leer + "version=\"1.0\"?>\n<a>\n<x/>" + fehler + "</a>";
                const std::string meldung =
                    tavik::testing::leseEds(marke + tavik::testing::inKodierung(text, kodierung)).meldung;
                return meldung.substr(0, meldung.find(" (Spalte"));
            };
            const std::string vorab = zeile(langerName);
            EXPECT_EQ(vorab.rfind("XML Reader: Zeile ", 0), 0u) << vorab;
            EXPECT_EQ(vorab, zeile("<b></c>"));
        }
    }
}

// The bytes of an ASCII text in the code page IBM037, with LF and CR.
std::string ebcdic(const std::string& ascii)
{
    static const std::string oben = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string aus;
    for (const char c : ascii) {
        unsigned char b = 0x6F; // '?'
        if (c >= 'a' && c <= 'i')
            b = static_cast<unsigned char>(0x81 + (c - 'a'));
        else if (c >= 'j' && c <= 'r')
            b = static_cast<unsigned char>(0x91 + (c - 'j'));
        else if (c >= 's' && c <= 'z')
            b = static_cast<unsigned char>(0xA2 + (c - 's'));
        else if (c >= 'A' && c <= 'I')
            b = static_cast<unsigned char>(0xC1 + (c - 'A'));
        else if (c >= 'J' && c <= 'R')
            b = static_cast<unsigned char>(0xD1 + (c - 'J'));
        else if (c >= 'S' && c <= 'Z')
            b = static_cast<unsigned char>(0xE2 + (c - 'S'));
        else if (c >= '0' && c <= '9')
            b = static_cast<unsigned char>(0xF0 + (c - '0'));
        else {
            switch (c) {
            case ' ': b = 0x40; break;
            case '<': b = 0x4C; break;
            case '>': b = 0x6E; break;
            case '?': b = 0x6F; break;
            case '/': b = 0x61; break;
            case '=': b = 0x7E; break;
            case '"': b = 0x7F; break;
            case '.': b = 0x4B; break;
            case '-': b = 0x60; break;
            case '!': b = 0x5A; break;
            case '[': b = 0xBA; break;
            case ']': b = 0xBB; break;
            case '\n': b = 0x25; break;
            case '\r': b = 0x0D; break;
            default: break;
            }
        }
        aus.push_back(static_cast<char>(b));
    }
    return aus;
}

// The look before the parse keeps its place by the parser's rules, over
// bytes as over decoded units: its fault at the end of an overlong name is
// the place the parser's own locator names at that element, less the "/>"
// after the name, whatever line ends and characters stand before it (the
// line end right after "<?xml" among them) and in every encoding.
TEST(ErklReaderStellen, TheLooksPlaceIsTheParsersOwnInEveryEncoding)
{
    struct Ort {
        uint64_t zeile = 0;
        uint64_t spalte = 0;
        bool operator==(const Ort&) const = default;
    };
    const auto ortDesParsers = [](const std::string& xml) {
        struct Sammler : xercesc::DefaultHandler {
            const xercesc::Locator* locator = nullptr;
            Ort ort;
            void setDocumentLocator(const xercesc::Locator* l) override { locator = l; }
            void startElement(const XMLCh*, const XMLCh* name, const XMLCh*, const xercesc::Attributes&) override
            {
                if (std::u16string_view(name).size() > 1000) {
                    ort = {locator->getLineNumber(), locator->getColumnNumber() - 2};
                }
            }
        };
        erklxml::XercesPlattform::sicherstellen();
        std::unique_ptr<xercesc::SAX2XMLReader> sax(xercesc::XMLReaderFactory::createXMLReader());
        Sammler sammler;
        sax->setContentHandler(&sammler);
        sax->setErrorHandler(&sammler);
        const xercesc::MemBufInputSource quelle(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "test",
                                                false);
        try {
            sax->parse(quelle);
        } catch (const xercesc::SAXParseException& e) {
            ADD_FAILURE() << erklxml::XercesPlattform::text(e.getMessage());
        }
        return sammler.ort;
    };
    const auto ortDesBlicks = [](const std::string& xml) {
        try {
            erklxml::pruefeVorab(xml);
        } catch (const erklxml::Vorabfehler& e) {
            Ort ort;
            EXPECT_EQ(std::sscanf(e.meldung.c_str(), "Zeile %" SCNu64 " (Spalte %" SCNu64 ")", &ort.zeile, &ort.spalte),
                      2)
                << e.meldung;
            EXPECT_NE(e.meldung.find("Ein Name ist länger"), std::string::npos) << e.meldung;
            return ort;
        }
        ADD_FAILURE() << "no fault";
        return Ort{};
    };
    const std::string name = "<" + std::string(1100, 'n') + "/>";
    // Each with the declaration's place for an encoding's name; ASCII first.
    const std::vector<std::string> vorne = {
        "<?xml\nversion=\"1.0\"?>\n<a>\n",
        "<?xml\r\nversion=\"1.0\"?>\r\n<a>\r\n",
        "<?xml\rversion=\"1.0\"?>\r<a>\r",
        "<?xml\n\nversion=\"1.0\"?><a>\n\r\n",
        "<?xml version=\"1.0\"?><a>\r\n\r\n\n\r",
        "<?xml version=\"1.0\"?><!-- \n\r\n --><?pi \r?><a><![CDATA[\r\n]]>\n<b x=\"1\r\n2\"/>",
        "<?xml version=\"1.0\"?><a>\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80\n<b x=\"\xf0\x9f\x98\x80\"/>\xf0\x9f\x98\x80",
    };
    const std::size_t ascii = 6;
    const struct {
        const char* kodierung;
        std::string marke;
        // The name the declaration gives, where it needs one.
        const char* genannt;
    } kodierungen[] = {
        {"UTF-8", "", nullptr},
        {"UTF-8", "\xEF\xBB\xBF", nullptr},
        {"ISO-8859-1", "", "ISO-8859-1"},
        {"UTF-16LE", "\xFF\xFE", nullptr},
        {"UTF-16BE", "\xFE\xFF", nullptr},
        {"UTF-16LE", "", "UTF-16"},
        {"UCS-4LE", std::string("\xFF\xFE\0\0", 4), nullptr},
        {"UCS-4BE", std::string("\0\0\xFE\xFF", 4), nullptr},
        {"IBM037", "", "IBM037"},
    };
    for (const auto& k : kodierungen) {
        for (std::size_t v = 0; v < vorne.size(); ++v) {
            if (std::string(k.kodierung) == "IBM037" && v >= ascii) {
                continue;
            }
            // Without a mark the library's own parser takes the declaration
            // of UTF-16 or EBCDIC only with a blank after "<?xml".
            if (k.marke.empty() && k.genannt != nullptr && std::string(k.genannt) != "ISO-8859-1" &&
                vorne[v][5] != ' ') {
                continue;
            }
            SCOPED_TRACE(std::string(k.kodierung) + " " + std::to_string(k.marke.size()) + " " + std::to_string(v));
            std::string text = vorne[v] + name + "</a>";
            if (k.genannt != nullptr) {
                text.replace(text.find("?>"), 0, std::string(" encoding=\"") + k.genannt + "\"");
            }
            const std::string xml =
                k.marke +
                (std::string(k.kodierung) == "IBM037" ? ebcdic(text) : tavik::testing::inKodierung(text, k.kodierung));
            const Ort parser = ortDesParsers(xml);
            ASSERT_GT(parser.zeile, 0u);
            EXPECT_EQ(ortDesBlicks(xml), parser) << parser.zeile << " " << parser.spalte;
        }
    }
}

} // namespace

} // namespace tavik::zop2
