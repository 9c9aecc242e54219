// The command line's first look at a declaration, tried as a hostile sender
// would: it reads, as the plug-in reads, by local names alone, the
// TransferHeader that is the root's child and the dialect that the
// elements show, under the bounds of the plug-in's reader, whatever
// surrounds them; it stops only where the reader refuses the document too,
// and refuses a header that it cannot take whole or where a second one
// leaves open which counts.
#include "host/cli/ErsterBlick.h"

#include "tests/host/Umkodierung.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tavik::host::cli::Ausgang;
using tavik::host::cli::Dialekt;
using tavik::host::cli::ersterBlick;

const std::string kForm = "http://www.kavron.example/kavronxml/schema/v11";
const std::string kKopf = "<Testmerker>700000004</Testmerker><HerstellerID>74931</HerstellerID>";

// A delivery: what stands before the root, the root's start tag, what
// stands before the header and in it, its values, and the declaration's
// fields.
struct Lieferung {
    std::string prolog;
    std::string wurzel = "<Kavron>";
    std::string vorKopf;
    std::string imKopf;
    std::string kopf = kKopf;
    std::string daten = "<Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\" wert=\"1\"/>";

    std::string xml() const
    {
        return prolog + wurzel + vorKopf + "<TransferHeader>" + imKopf + kopf + "</TransferHeader>" +
               "<DatenTeil><Nutzdatenblock><Nutzdaten><Jahressteuererklaerung>" + daten +
               "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil></Kavron>";
    }
};

std::string mal(const std::string& text, int n)
{
    std::string aus;
    for (int i = 0; i < n; ++i) aus += text;
    return aus;
}

TEST(ErsterBlick, ReadsTheFormsHeaderWhateverSurroundsItOrSaysWhyNot)
{
    const std::string mib(1u << 20, 'x');
    const std::string kib900(900u << 10, 'x');
    const std::string deklaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const auto mit = [](auto aendern) {
        Lieferung l;
        aendern(l);
        return l.xml();
    };
    const std::string eds = Lieferung{}.daten;
    const std::string nds = "<Vordruck lfdNr=\"1\"><Feld nr=\"6000201\" index=\"1\" wert=\"1\"/></Vordruck>";
    std::string namensraeume;
    for (int i = 0; i < 15000; ++i) {
        namensraeume +=
            " xmlns:q" + std::to_string(i) + "=\"u" + std::to_string(i) + "\" q" + std::to_string(i) + ":a=\"\"";
    }
    std::string entitaeten;
    for (int i = 0; i < 1000; ++i) entitaeten += "<!ENTITY e" + std::to_string(i) + " \"" + mib.substr(0, 1000) + "\">";
    // Each a name of its own: the parser keeps the first of a name.
    std::string dreitausend;
    for (int i = 0; i < 3000; ++i)
        dreitausend += "<!ENTITY e" + std::to_string(i) + " \"" + mib.substr(0, 1000) + "\">";

    struct Fall {
        const char* name;
        std::string xml;
        Ausgang ausgang;
        Dialekt dialekt;
        std::string testmerker;
        const char* grund = "";
        // Of a refusal: the start tag that the place follows, its last one.
        const char* ort = "";
    };
    const Ausgang G = Ausgang::Gelesen;
    const Ausgang L = Ausgang::Lesefehler;
    const Ausgang A = Ausgang::Abgewiesen;
    const std::string M = "700000004";
    const std::vector<Fall> cases = {
        // Pieces that the parser streams, or holds whole within the bounds.
        {"a 70 KB attribute value",
         mit([&](Lieferung& l) { l.imKopf = "<TransportSchluessel a=\"" + mib.substr(0, 70000) + "\"/>"; }), G,
         Dialekt::EDS, M},
        {"a 1 MiB comment", mit([&](Lieferung& l) { l.vorKopf = "<!--" + mib + "-->"; }), G, Dialekt::EDS, M},
        {"a text of 8 MiB", mit([&](Lieferung& l) { l.imKopf = "<Info>" + mal(mib, 8) + "</Info>"; }), G, Dialekt::EDS,
         M},
        {"a text of 3 Mi characters in three bytes each",
         mit([&](Lieferung& l) { l.imKopf = "<Info>" + mal("\xe2\x82\xac", 3 << 20) + "</Info>"; }), G, Dialekt::EDS,
         M},
        // Padding before the header, where the parser reports nothing.
        {"512 KiB of blank lines after the XML declaration",
         mit([&](Lieferung& l) { l.prolog = deklaration + std::string(512u << 10, '\n'); }), G, Dialekt::EDS, M},
        {"three comments of 900 KiB before the root",
         mit([&](Lieferung& l) { l.prolog = mal("<!--" + kib900 + "-->", 3); }), G, Dialekt::EDS, M},
        {"three processing instructions of 900 KiB before the root",
         mit([&](Lieferung& l) { l.prolog = mal("<?p " + kib900 + "?>", 3); }), G, Dialekt::EDS, M},
        {"an internal subset with three comments of 900 KiB and 1 MB of entities", mit([&](Lieferung& l) {
             l.prolog = "<!DOCTYPE Kavron [" + mal("<!--" + kib900 + "-->", 3) + entitaeten + "]>";
         }),
         G, Dialekt::EDS, M},
        {"a root with two attributes of 200 KiB behind three comments of 900 KiB", mit([&](Lieferung& l) {
             l.prolog = mal("<!--" + kib900 + "-->", 3);
             l.wurzel = "<Kavron a=\"" + mib.substr(0, 200u << 10) + "\" b=\"" + mib.substr(0, 200u << 10) + "\">";
         }),
         G, Dialekt::EDS, M},
        // The root's child TransferHeader counts, by its local name alone.
        {"the form's namespace as the default",
         mit([&](Lieferung& l) { l.wurzel = "<Kavron xmlns=\"" + kForm + "\">"; }), G, Dialekt::EDS, M},
        {"the form's namespace by a prefix",
         "<k:Kavron xmlns:k=\"" + kForm +
             "\"><k:TransferHeader><k:Testmerker>700000004</k:Testmerker><k:HerstellerID>74931</k:HerstellerID></"
             "k:TransferHeader><k:DatenTeil><k:Nutzdatenblock><k:Nutzdaten><k:Jahressteuererklaerung><k:Feld "
             "nr=\"6000201\" lfdNr=\"1\" index=\"1\" "
             "wert=\"1\"/></k:Jahressteuererklaerung></k:Nutzdaten></k:Nutzdatenblock></k:DatenTeil></k:Kavron>",
         G, Dialekt::EDS, M},
        {"a root of another namespace",
         "<x:Kavron xmlns:x=\"urn:x\"><TransferHeader>" + kKopf +
             "</TransferHeader><DatenTeil><Nutzdatenblock><Nutzdaten><Jahressteuererklaerung>" + nds +
             "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil></x:Kavron>",
         G, Dialekt::NDS, M},
        {"a prefixed root whose children have none",
         mit([&](Lieferung& l) { l.wurzel = "<k:Kavron xmlns:k=\"" + kForm + "\">"; }) + "", G, Dialekt::EDS, M},
        {"a header out of the root's namespace", mit([&](Lieferung& l) {
             l.wurzel = "<Kavron xmlns=\"" + kForm + "\">";
             l.imKopf = "<Info xmlns=\"\"/>";
         }),
         G, Dialekt::EDS, M},
        {"a header of no namespace under the form's",
         "<Kavron xmlns=\"" + kForm + "\"><TransferHeader xmlns=\"\">" + kKopf +
             "</TransferHeader><DatenTeil><Nutzdatenblock><Nutzdaten><Jahressteuererklaerung>" + eds +
             "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil></Kavron>",
         G, Dialekt::EDS, M},
        {"an Usb of another namespace before an NDS Vordruck",
         "<Kavron><TransferHeader>" + kKopf +
             "</TransferHeader><DatenTeil><Nutzdatenblock><x:Usb xmlns:x=\"urn:x\"/><NutzdatenHeader/><Nutzdaten>"
             "<Jahressteuererklaerung>" +
             nds + "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil></Kavron>",
         G, Dialekt::NDS, M},
        // A second TransferHeader, or a second value of it, leaves open which
        // one counts, wherever it stands among the root's children.
        {"a header of another namespace first", mit([&](Lieferung& l) {
             l.wurzel = "<Kavron xmlns=\"" + kForm + "\">";
             l.vorKopf = "<TransferHeader xmlns=\"urn:other\"><Testmerker>0</Testmerker></TransferHeader>";
         }),
         A, Dialekt::EDS, "", "the root element holds a second TransferHeader", "<TransferHeader>"},
        {"a second header behind the DatenTeil", mit([&](Lieferung& l) {
             l.daten += "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock>"
                        "</DatenTeil><TransferHeader/><DatenTeil>"
                        "<Nutzdatenblock><Nutzdaten><Jahressteuererklaerung>";
         }),
         A, Dialekt::EDS, "", "the root element holds a second TransferHeader", "<TransferHeader/>"},
        {"a second header of another namespace behind the DatenTeil", mit([&](Lieferung& l) {
             l.daten += "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil><x:TransferHeader "
                        "xmlns:x=\"urn:x\"/><DatenTeil><Nutzdatenblock><Nutzdaten><Jahressteuererklaerung>";
         }),
         A, Dialekt::EDS, "", "the root element holds a second TransferHeader",
         "<x:TransferHeader xmlns:x=\"urn:x\"/>"},
        {"a second header made by an entity behind the DatenTeil",
         "<!DOCTYPE Kavron [<!ENTITY k \"<TransferHeader/>\">]>" +
             Lieferung{}.xml().replace(Lieferung{}.xml().rfind("</Kavron>"), 9, "&k;</Kavron>"),
         A, Dialekt::EDS, "", "the root element holds a second TransferHeader", "&k;"},
        {"a header in a comment, a section and a value behind the DatenTeil",
         Lieferung{}
             .xml()
             .replace(Lieferung{}.xml().rfind("</Kavron>"), 9,
                      "<!--<TransferHeader/>--><a b=\"<TransferHeader/>\"/>"
                      "<c><![CDATA[<TransferHeader/>]]></c></Kavron>")
             .replace(4, 0, ""),
         G, Dialekt::EDS, M},
        {"a header further down behind the DatenTeil",
         Lieferung{}.xml().replace(Lieferung{}.xml().rfind("</Kavron>"), 9, "<c><TransferHeader/></c></Kavron>"), G,
         Dialekt::EDS, M},
        {"a marker of another namespace", mit([&](Lieferung& l) {
             l.wurzel = "<Kavron xmlns:k=\"urn:k\">";
             l.imKopf = "<k:Testmerker>0</k:Testmerker>";
         }),
         A, Dialekt::EDS, "", "the TransferHeader holds a second Testmerker", "<Testmerker>"},
        {"a second producer", mit([&](Lieferung& l) { l.imKopf = "<HerstellerID>1</HerstellerID>"; }), A, Dialekt::EDS,
         "", "the TransferHeader holds a second HerstellerID", "<HerstellerID>"},
        // Markup inside a value leaves open which text counts.
        {"the marker in an element",
         mit([&](Lieferung& l) { l.kopf = "<Testmerker><x>700000004</x></Testmerker><HerstellerID>1</HerstellerID>"; }),
         A, Dialekt::EDS, "", "the Testmerker of the TransferHeader holds an element: which text counts cannot be told",
         "<x>"},
        {"a header in a foreign element first", mit([&](Lieferung& l) {
             l.vorKopf = "<Info xmlns=\"urn:other\"><TransferHeader><Testmerker>0</Testmerker></TransferHeader></Info>";
         }),
         G, Dialekt::EDS, M},
        {"a header below the root's child first", mit([&](Lieferung& l) {
             l.vorKopf = "<Info><TransferHeader><Testmerker>0</Testmerker></TransferHeader></Info>";
         }),
         G, Dialekt::EDS, M},
        {"the header after the DatenTeil",
         "<Kavron><DatenTeil><Nutzdatenblock><Nutzdaten><Jahressteuererklaerung>" + eds +
             "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil><TransferHeader>" + kKopf +
             "</TransferHeader></Kavron>",
         G, Dialekt::EDS, M},

        {"a TransferHeader in a bare data block",
         "<Nutzdatenblock><TransferHeader>" + kKopf +
             "</TransferHeader><NutzdatenHeader/><Nutzdaten><Jahressteuererklaerung>" + nds +
             "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock>",
         G, Dialekt::NDS, ""},
        // The whole value decides, up to the reader's bound on values.
        {"a marker of 0, 60,000 blanks and a test code", mit([&](Lieferung& l) {
             l.kopf = "<Testmerker> 0" + std::string(60000, ' ') + "7 </Testmerker><HerstellerID>74931</HerstellerID>";
         }),
         G, Dialekt::EDS, "0" + std::string(60000, ' ') + "7"},
        {"a marker of 0, 1 MiB of blanks and a test code",
         mit([&](Lieferung& l) { l.kopf = "<Testmerker>0" + std::string(1u << 20, ' ') + "700000004</Testmerker>"; }),
         A, Dialekt::EDS, "", "the Testmerker of the TransferHeader is longer than 65536 characters", "<Testmerker>"},
        {"a producer of 70,000 characters",
         mit([&](Lieferung& l) { l.kopf = "<HerstellerID>" + mib.substr(0, 70000) + "</HerstellerID>"; }), A,
         Dialekt::EDS, "", "the HerstellerID of the TransferHeader is longer than 65536 characters", "<HerstellerID>"},
        // What the reader refuses before the parser reads on stops the look.
        {"nesting 2000 deep", mit([&](Lieferung& l) { l.vorKopf = mal("<a>", 2000) + mal("</a>", 2000); }), L,
         Dialekt::Unbekannt, "", "tiefer als 256 Ebenen"},
        {"30,000 namespaced attributes on the TransferHeader",
         "<Kavron><TransferHeader" + namensraeume + ">" + kKopf + "</TransferHeader></Kavron>", L, Dialekt::Unbekannt,
         "", "mehr als 64 Attribute"},
        {"30,000 namespaced attributes on a field in 8-bit bytes declared UTF-16", mit([&](Lieferung& l) {
             l.prolog = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
             l.daten = "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"x\"" + namensraeume + "/>";
         }),
         L, Dialekt::Unbekannt, M, "mehr als 64 Attribute"},
        {"an attribute-list declaration",
         mit([&](Lieferung& l) { l.prolog = "<!DOCTYPE Kavron [<!ATTLIST Testmerker a CDATA \"1\">]>"; }), L,
         Dialekt::Unbekannt, "", "ATTLIST"},
        {"references that bring in more than 2 MiB together", mit([&](Lieferung& l) {
             l.prolog = "<!DOCTYPE Kavron [<!ENTITY e \"" + mib.substr(0, 400000) + "\">]>";
             l.imKopf = "<Info>" + mal("&e;", 3) + "</Info><Info a=\"" + mal("&e;", 3) + "\"/>";
         }),
         L, Dialekt::Unbekannt, "", "Die Verweise auf die Entitäten des Dokuments bringen zusammen mehr als 2097152"},
        // What the parser would hold beyond its budget.
        {"a 3 MiB attribute value", mit([&](Lieferung& l) { l.imKopf = "<Info a=\"" + mal(mib, 3) + "\"/>"; }), L,
         Dialekt::Unbekannt, "", "Der XML-Parser bräuchte zugleich mehr als 5242880 Bytes Arbeitsspeicher."},
        {"a 3 MiB comment", mit([&](Lieferung& l) { l.vorKopf = "<!--" + mal(mib, 3) + "-->"; }), L, Dialekt::Unbekannt,
         "", "Der XML-Parser bräuchte zugleich mehr als 5242880 Bytes Arbeitsspeicher."},
        {"a 3 MiB CDATA section", mit([&](Lieferung& l) { l.imKopf = "<Info><![CDATA[" + mal(mib, 3) + "]]></Info>"; }),
         L, Dialekt::Unbekannt, "", "Der XML-Parser bräuchte zugleich mehr als 5242880 Bytes Arbeitsspeicher."},
        {"a root with three attributes of 900 KiB", mit([&](Lieferung& l) {
             l.wurzel = "<Kavron a=\"" + kib900 + "\" b=\"" + kib900 + "\" c=\"" + kib900 + "\">";
         }),
         L, Dialekt::Unbekannt, "", "Der XML-Parser bräuchte zugleich mehr als 5242880 Bytes Arbeitsspeicher."},
        {"an internal subset of 3 MB", mit([&](Lieferung& l) { l.prolog = "<!DOCTYPE Kavron [" + dreitausend + "]>"; }),
         L, Dialekt::Unbekannt, "", "Der XML-Parser bräuchte zugleich mehr als 5242880 Bytes Arbeitsspeicher."},
        {"3 MiB of blank lines after the XML declaration",
         mit([&](Lieferung& l) { l.prolog = deklaration + std::string(3u << 20, '\n'); }), L, Dialekt::Unbekannt, "",
         "Der XML-Parser bräuchte zugleich mehr als 5242880 Bytes Arbeitsspeicher."},
        {"a value of sixty references to 20,000 characters", mit([&](Lieferung& l) {
             l.prolog = "<!DOCTYPE Kavron [<!ENTITY e \"" + mib.substr(0, 20000) + "\">]>";
             l.imKopf = "<Info a=\"" + mal("&e;", 60) + "\"/>";
         }),
         L, Dialekt::Unbekannt, "", "Der XML-Parser bräuchte zugleich mehr als 5242880 Bytes Arbeitsspeicher."},
        {"a document that breaks off in the header", "<Kavron><TransferHeader><Testmerker>700000004</Testmerker><Her",
         L, Dialekt::Unbekannt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto blick = ersterBlick(c.xml);
        EXPECT_EQ(blick.ausgang, c.ausgang) << blick.grund;
        EXPECT_EQ(blick.dialekt, c.dialekt);
        EXPECT_EQ(blick.transferHeader.testmerker, c.testmerker);
        EXPECT_EQ(blick.transferHeader.hersteller, c.testmerker.empty() ? "" : "74931");
        EXPECT_NE(blick.grund.find(c.grund), std::string::npos) << blick.grund;
        if (c.ausgang == A) {
            // Named behind the start tag of the header or value refused,
            // where a value begins.
            const std::string tag = c.ort;
            EXPECT_EQ(blick.zeile, 1u);
            EXPECT_EQ(blick.spalte, c.xml.rfind(tag) + tag.size() + 1);
        }
    }
}

// The dialect is the one whose handler takes the first field, each handler
// following its own grammar: a field where the grammar enters none, or one
// that the handler refuses, decides nothing, and where both handlers take
// the first field, or both refuse the document before one, no dialect is
// told.
TEST(ErsterBlick, TakesTheDialectFromTheFirstFieldAHandlerTakes)
{
    const std::string eds = Lieferung{}.daten;
    const std::string ndsFeld = "<Feld nr=\"6000201\" index=\"1\" wert=\"1\"/>";
    const std::string nds = "<Vordruck lfdNr=\"1\">" + ndsFeld + "</Vordruck>";
    const struct {
        const char* name;
        std::string daten;
        Dialekt dialekt;
    } cases[] = {
        {"an EDS field", eds, Dialekt::EDS},
        {"an NDS field", nds, Dialekt::NDS},
        {"an EDS field in a Vordruck", "<Vordruck lfdNr=\"1\">" + eds + "</Vordruck>", Dialekt::Unbekannt},
        {"an EDS field in a Vordruck without lfdNr", "<Vordruck>" + eds + "</Vordruck>" + nds, Dialekt::EDS},
        {"an NDS field in a Vordruck without lfdNr", "<Vordruck>" + ndsFeld + "</Vordruck>" + eds + nds,
         Dialekt::Unbekannt},
        {"an EDS field without wert, then an NDS field", "<Feld nr=\"6000201\" lfdNr=\"1\" index=\"1\"/>" + nds,
         Dialekt::NDS},
        {"an EDS field with lfdNr under two prefixes",
         "<Feld xmlns:a=\"urn:a\" nr=\"6000201\" lfdNr=\"1\" a:lfdNr=\"1\" index=\"1\" wert=\"1\"/>" + nds,
         Dialekt::NDS},
        {"an Usb in an Usb, then an NDS field", "<Usb><Usb/></Usb>" + nds, Dialekt::NDS},
        {"a Vordruck in a Vordruck, then an EDS field", "<Vordruck><Vordruck/></Vordruck>" + eds, Dialekt::EDS},
        {"both refused before any field", "<Usb><Usb/></Usb><Vordruck><Vordruck/></Vordruck>" + eds + nds,
         Dialekt::Unbekannt},
        {"fields in the Vorsatz and in an open Vorsatz's Rueckuebermittlung",
         "<Vorsatz>" + eds + nds + "<Rueckuebermittlung>" + eds + "</Rueckuebermittlung></Vorsatz>" + nds,
         Dialekt::NDS},
        {"an EDS field in the NutzdatenHeader of the declaration",
         "<NutzdatenHeader>" + eds + "</NutzdatenHeader>" + nds, Dialekt::NDS},
        {"an NDS field in an Usb", "<Usb nr=\"1\">" + nds + "</Usb>", Dialekt::NDS},
        {"no field at all", "<Usb nr=\"1\"/><Vordruck lfdNr=\"1\"/>", Dialekt::Unbekannt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lieferung l;
        l.daten = c.daten;
        const auto blick = ersterBlick(l.xml());
        EXPECT_EQ(blick.ausgang, Ausgang::Gelesen) << blick.grund;
        EXPECT_EQ(blick.dialekt, c.dialekt);
        EXPECT_EQ(blick.transferHeader.testmerker, "700000004");
    }
    // Fields outside the data block, in a block without a declaration.
    EXPECT_EQ(ersterBlick("<Kavron><TransferHeader><Jahressteuererklaerung>" + eds +
                          "</Jahressteuererklaerung></TransferHeader><DatenTeil><Jahressteuererklaerung>" + nds +
                          "</Jahressteuererklaerung><Nutzdatenblock><Nutzdaten>" + eds +
                          "</Nutzdaten></Nutzdatenblock></DatenTeil></Kavron>")
                  .dialekt,
              Dialekt::Unbekannt);
}

// The parser reads the XML declaration in the encoding the first bytes
// show and only then turns to the one it names: the look hands it the
// declaration whole, however long its blanks, and so reads the header as
// the plug-in's reader does, in every encoding and around the size of the
// look's first piece (a marker beyond ASCII shows the encoding it was read
// in; bytes of UTF-8 declared as Latin-1 read as Latin-1).
TEST(ErsterBlick, ReadsALongXmlDeclarationWholeInEveryEncoding)
{
    const std::string merker = "7\xc3\xa4"
                               "00000004";
    const struct {
        const char* name;
        const char* deklariert;
        const char* umsetzer; // iconv's name; none for the bytes of UTF-8
        std::string marke;
        std::string gelesen;
    } kodierungen[] = {
        {"UTF-8", "UTF-8", nullptr, "", merker},
        {"UTF-8 behind its mark", "UTF-8", nullptr, "\xEF\xBB\xBF", merker},
        {"Latin-1", "ISO-8859-1", "ISO-8859-1", "", merker},
        {"bytes of UTF-8 declared Latin-1", "ISO-8859-1", nullptr, "",
         "7\xc3\x83\xc2\xa4"
         "00000004"},
        {"windows-1252", "windows-1252", "WINDOWS-1252", "", merker},
        {"UTF-16LE behind its mark", "UTF-16", "UTF-16LE", "\xFF\xFE", merker},
        {"UTF-16BE behind its mark", "UTF-16", "UTF-16BE", "\xFE\xFF", merker},
        {"UTF-16LE without a mark", "UTF-16", "UTF-16LE", "", merker},
        {"EBCDIC", "IBM037", "IBM037", "", merker},
        {"EBCDIC with the euro", "IBM1140", "IBM1140", "", merker},
    };
    for (const auto& k : kodierungen) {
        for (const std::size_t leer : {1, 500, 1000, 1010, 1020, 1024, 1030, 1100, 2000, 5000, 16000}) {
            SCOPED_TRACE(std::string(k.name) + ", " + std::to_string(leer) + " blanks");
            Lieferung l;
            l.prolog = "<?xml version=\"1.0\"" + std::string(leer, ' ') + "encoding=\"" + k.deklariert + "\"?>\n";
            l.kopf = "<Testmerker>" + merker + "</Testmerker><HerstellerID>74931</HerstellerID>";
            const std::string utf8 = l.xml();
            const auto blick =
                ersterBlick(k.marke + (k.umsetzer != nullptr ? tavik::testing::umkodiert(utf8, k.umsetzer) : utf8));
            EXPECT_EQ(blick.ausgang, Ausgang::Gelesen) << blick.grund;
            EXPECT_EQ(blick.dialekt, Dialekt::EDS);
            EXPECT_EQ(blick.transferHeader.testmerker, k.gelesen);
            EXPECT_EQ(blick.transferHeader.hersteller, "74931");
        }
    }
}

// The root says whether the document is a bare data block, as write-nds
// writes it: it is one in any namespace, as the plug-in reads it.
TEST(ErsterBlick, KnowsABareDataBlockByItsRoot)
{
    EXPECT_TRUE(ersterBlick("<Nutzdatenblock><Nutzdaten><Vordruck/></Nutzdaten></Nutzdatenblock>").isNutzdatenblock);
    EXPECT_TRUE(ersterBlick("<p:Nutzdatenblock xmlns:p=\"urn:p\"/>").isNutzdatenblock);
    EXPECT_FALSE(ersterBlick(Lieferung{}.xml()).isNutzdatenblock);
    EXPECT_FALSE(ersterBlick("<foo><Nutzdatenblock/></foo>").isNutzdatenblock);
}

} // namespace
