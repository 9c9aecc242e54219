// Inputs that would cost the parser or the reader far more than their size,
// or that it would report at the wrong place: refused with line and column.

#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "comp/tavikzop2/xml/ErklaerungssteuerReader.h"
#include "erklxml/ErklGrenzen.h"
#include "erklxml/ErklVorpruefung.h"
#include "rules/iface/IFormatDefinition.h"
#include "rules/meta/MetaFeld.h"
#include "util/TextFunctions.h"

#include "tests/frame/LeseHilfe.h"
#include "validator/Meta_tavik_77_2019.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <algorithm>
#include <new>

namespace tavik::zop2 {
namespace {

using tavik::testing::erklaerung;
using tavik::testing::leseEds;
using tavik::testing::leseNds;
using Dialekt = ErklaerungssteuerReader::Dialekt;

const std::string FELD_OHNE_WERT = "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\"/>";

// The declaration behind a document type declaration of its own.
std::string mitDtd(const std::string& dtd, const std::string& felder, const std::string& vorsatz = "")
{
    std::string xml = erklaerung(felder, vorsatz.empty() ? "<Zeitraum>2019</Zeitraum>" : vorsatz);
    const auto nachDeklaration = xml.find('\n') + 1;
    return xml.substr(0, nachDeklaration) + "<!DOCTYPE Kavron [" + dtd + "]>\n" + xml.substr(nachDeklaration);
}

// An element with n attributes of one local name, each in a namespace of
// its own.
std::string vieleNamensraeume(int n)
{
    std::string feld = "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"x\"";
    for (int i = 0; i < n; ++i) {
        const std::string p = "p" + std::to_string(i);
        feld += " xmlns:" + p + "=\"urn:" + std::to_string(i) + "\" " + p + ":a=\"\"";
    }
    return feld + "/>";
}

std::string vieleAttribute(int n)
{
    std::string feld = "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"x\"";
    for (int i = 0; i < n; ++i) {
        feld += " a" + std::to_string(i) + "=\"\"";
    }
    return feld + "/>";
}

void erwarteAbweisung(const tavik::testing::Gelesen& gelesen, const std::string& text,
                      const std::string& position = "XML Reader: Zeile ")
{
    EXPECT_EQ(gelesen.code, 610301006u) << gelesen.meldung;
    EXPECT_EQ(gelesen.meldung.rfind(position, 0), 0u) << gelesen.meldung;
    EXPECT_NE(gelesen.meldung.find(text), std::string::npos) << gelesen.meldung;
}

// A value can never come from an attribute default; and thousands of
// defaulted attributes cost nothing, since the first declaration ends the
// read.
TEST(ErklReaderGrenzen, AttributeListDeclarationsAreRefused)
{
    for (const std::string& dtd : std::vector<std::string>{
             "<!ATTLIST Feld wert CDATA \"5\">", "<!ATTLIST Feld wert CDATA #FIXED \"5\">",
             "<!ATTLIST Feld b CDATA #IMPLIED>", "<!ENTITY % a \"<!ATTLIST Feld wert CDATA '5'>\"> %a;"}) {
        SCOPED_TRACE(dtd);
        const auto gelesen = leseEds(mitDtd(dtd, FELD_OHNE_WERT));
        erwarteAbweisung(gelesen, "ATTLIST");
        EXPECT_TRUE(gelesen.daten->getFeldwertMap().begin() == gelesen.daten->getFeldwertMap().end());
    }
    // Element declarations are no harm and still pass.
    EXPECT_EQ(
        leseEds(mitDtd("<!ELEMENT Feld EMPTY>", "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"x\"/>")).code, 0u);
}

TEST(ErklReaderGrenzen, ElementsWithFarMoreAttributesThanAnyOfTheDialects)
{
    EXPECT_EQ(leseEds(erklaerung(vieleAttribute(erklxml::READER_MAX_ATTRIBUTE - 4))).code, 0u);
    EXPECT_EQ(leseEds(erklaerung(vieleNamensraeume((erklxml::READER_MAX_ATTRIBUTE - 4) / 2))).code, 0u);

    const struct {
        const char* fall;
        std::string xml;
        std::string text;
    } faelle[] = {
        {"attributes", erklaerung(vieleAttribute(erklxml::READER_MAX_ATTRIBUTE)), "mehr als 64 Attribute"},
        {"one local name in many namespaces", erklaerung(vieleNamensraeume(40000)), "mehr als 64 Attribute"},
        {"namespace declarations in scope",
         erklaerung("<a xmlns:a1='u' xmlns:a2='u' xmlns:a3='u' xmlns:a4='u' xmlns:a5='u' xmlns:a6='u' xmlns:a7='u' "
                    "xmlns:a8='u' xmlns:a9='u' xmlns:a10='u' xmlns:a11='u' xmlns:a12='u' xmlns:a13='u' xmlns:a14='u' "
                    "xmlns:a15='u' xmlns:a16='u' xmlns:a17='u' xmlns:a18='u' xmlns:a19='u' xmlns:a20='u' "
                    "xmlns:a21='u' xmlns:a22='u' xmlns:a23='u' xmlns:a24='u' xmlns:a25='u' xmlns:a26='u' "
                    "xmlns:a27='u' xmlns:a28='u' xmlns:a29='u' xmlns:a30='u' xmlns:a31='u' xmlns:a32='u'>"
                    "<b xmlns='u' xmlns:b1='u' xmlns:b2='u' xmlns:b3='u' xmlns:b4='u' xmlns:b5='u' xmlns:b6='u' "
                    "xmlns:b7='u' xmlns:b8='u' xmlns:b9='u' xmlns:b10='u' xmlns:b11='u' xmlns:b12='u' xmlns:b13='u' "
                    "xmlns:b14='u' xmlns:b15='u' xmlns:b16='u' xmlns:b17='u' xmlns:b18='u' xmlns:b19='u' "
                    "xmlns:b20='u' xmlns:b21='u' xmlns:b22='u' xmlns:b23='u' xmlns:b24='u' xmlns:b25='u' "
                    "xmlns:b26='u' xmlns:b27='u' xmlns:b28='u' xmlns:b29='u' xmlns:b30='u' xmlns:b31='u' "
                    "xmlns:b32='u'/></a>"),
         "Mehr als 64 Namensraum-Deklarationen"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        erwarteAbweisung(leseEds(fall.xml), fall.text, "XML Reader: Zeile 2 (Spalte ");
        erwarteAbweisung(leseNds(fall.xml), fall.text, "XML Reader: Zeile 2 (Spalte ");
    }

    // Declarations that close with their element free their place again.
    std::string nacheinander;
    for (int i = 0; i < 10; ++i) {
        nacheinander += "<a xmlns:a1='u' xmlns:a2='u' xmlns:a3='u' xmlns:a4='u' xmlns:a5='u' xmlns:a6='u' "
                        "xmlns:a7='u' xmlns:a8='u' xmlns:a9='u' xmlns:a10='u'></a><b xmlns:a1='u' xmlns:a2='u' "
                        "xmlns:a3='u' xmlns:a4='u' xmlns:a5='u' xmlns:a6='u' xmlns:a7='u' xmlns:a8='u'/>";
    }
    EXPECT_EQ(leseEds(erklaerung(nacheinander)).code, 0u);

    // Names that only begin like "xmlns" declare nothing: 20 open elements
    // with four of them each stay far below the bound of declarations.
    std::string aehnlich;
    for (int i = 0; i < 20; ++i) aehnlich += "<a x='' xm='' xml='' xmln=''>";
    for (int i = 0; i < 20; ++i) aehnlich += "</a>";
    EXPECT_EQ(leseEds(erklaerung(aehnlich)).code, 0u);

    // Markup inside an entity is looked at before the parser expands it.
    std::string element = "<x";
    for (int i = 0; i < 100; ++i) element += " a" + std::to_string(i) + "=''";
    const auto entitaet = leseEds(mitDtd("<!ENTITY e \"" + element + "/>\">", "", "<AbsName>&e;</AbsName>"));
    erwarteAbweisung(entitaet, "In einer internen Entität: Ein Element hat mehr als 64 Attribute.");
}

// Bytes of one byte a character whose declaration names UTF-16 or UCS-4
// are read by the parser in the encoding the bytes show; so are they by
// the first look, which refuses what it would refuse under UTF-8.
TEST(ErklReaderGrenzen, DeclaredWidthOverBytesOfOneWidth)
{
    const std::string viele = erklaerung(vieleNamensraeume(100));
    const std::string erwartet = leseEds(viele).meldung;
    ASSERT_NE(erwartet.find("mehr als 64 Attribute"), std::string::npos) << erwartet;
    std::string felder;
    for (int i = 0; i < 40000; ++i) {
        felder += "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"" + std::to_string(i + 1) + "\" wert=\"\xC3\xA4\"/>\n";
    }
    const std::string gross = erklaerung(felder);
    ASSERT_GT(gross.size(), 2u << 20);
    for (const std::string name : {"UTF-16", "utf-16", "UCS-2", "ISO-10646-UCS-2", "UCS-4", "UTF-32"}) {
        for (const std::string marke : {"", "\xEF\xBB\xBF"}) {
            SCOPED_TRACE(name + (marke.empty() ? "" : " behind a byte order mark"));
            const auto genannt = [&](std::string xml) { return marke + xml.replace(xml.find("UTF-8"), 5, name); };
            const auto abgewiesen = leseEds(genannt(viele));
            EXPECT_EQ(abgewiesen.code, 610301006u);
            EXPECT_EQ(abgewiesen.meldung, erwartet);
            const auto gelesen = leseEds(genannt(gross));
            EXPECT_EQ(gelesen.code, 0u) << gelesen.meldung;
        }
    }
}

// The declaration may spread its pseudo-attributes over any amount of white
// space: its encoding and version count wherever they stand.
TEST(ErklReaderGrenzen, DeclarationIsReadToItsEnd)
{
    const std::string weit = "<?xml version=\"1.0\"" + std::string(600, ' ') + "encoding=\"ISO-8859-1\"?>";
    std::string latin = erklaerung("", "<AbsName>M\xFCller</AbsName>");
    latin.replace(0, latin.find('\n'), weit);
    const auto gelesen = leseEds(latin);
    EXPECT_EQ(gelesen.code, 0u) << gelesen.meldung;
    EXPECT_EQ(gelesen.daten->getAbsName(), "M\xC3\xBCller");

    std::string xml11 = erklaerung("");
    xml11.replace(0, xml11.find('\n'), "<?xml" + std::string(600, '\n') + "version=\"1.1\"?>");
    erwarteAbweisung(leseEds(xml11), "XML 1.1", "XML Reader: Zeile 1 (Spalte 1): ");
    std::string breit11 = "\xFF\xFE";
    for (const char c : xml11) breit11 += std::string{c, '\0'};
    erwarteAbweisung(leseEds(breit11), "XML 1.1", "XML Reader: Zeile 1 (Spalte 1): ");
}

// Outside the data block texts pass, whatever their length, as everything
// there passes; the bounds on structure hold everywhere, and so do the
// bounds on what the parser holds whole: a value, a comment, a processing
// instruction, a CDATA section.
TEST(ErklReaderGrenzen, TextsOutsideTheDataBlockPass)
{
    const std::string feld = "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"x\"/>";
    const auto imKopf = [&](const std::string& kopf) {
        std::string xml = erklaerung(feld);
        return xml.replace(xml.find("<TransferHeader/>"), 17, kopf);
    };
    const std::string mega(2'000'000, 'x');
    const char* const budget = "Der XML-Parser bräuchte zugleich mehr als 5242880 Bytes Arbeitsspeicher.";
    const struct {
        const char* fall;
        std::string xml;
        bool mitBlock;
    } durch[] = {
        {"a key of 70 KB in the transfer header",
         imKopf("<TransferHeader><TransportSchluessel>" + std::string(70'000, 'K') +
                "</TransportSchluessel></TransferHeader>"),
         true},
        // Within the parser's budget, which a value of 1 MiB passes.
        {"a value of 512 KiB in the transfer header",
         imKopf("<TransferHeader a=\"" + std::string(512u << 10, 'v') + "\"/>"), true},
        // The parser keeps the buffer of each beside the next: 512 KiB each
        // stay within its budget.
        {"a comment, an instruction and a section of 512 KiB each in the envelope",
         [&] {
             const std::size_t halb = erklxml::READER_MAX_ROH_LAENGE / 2;
             std::string xml = imKopf("<TransferHeader><![CDATA[" + std::string(halb, 's') + "]]></TransferHeader>");
             return xml.replace(xml.find('\n') + 1, 0,
                                "<!--" + std::string(halb, 'c') + "--><?pi " + std::string(halb - 3, 'p') + "?>");
         }(),
         true},
        {"a text of 2 MB after the data block",
         [&] {
             std::string xml = erklaerung(feld);
             return xml.replace(xml.find("</DatenTeil>"), 0, mega);
         }(),
         true},
        {"a data part of 100 KB text without a data block",
         "<Kavron><DatenTeil>" + std::string(100'000, 'd') + "</DatenTeil></Kavron>", false},
        {"a text of 10 MB in the envelope", "<a>" + std::string(10'000'000, '1') + "</a>", false},
        {"a text of 2 MB in an element whose name only begins like the block's",
         "<Kavron><Nutzdatenblockx>" + mega + "</Nutzdatenblockx><xNutzdatenblock>" + mega +
             "</xNutzdatenblock></Kavron>",
         false},
    };
    for (const auto& fall : durch) {
        SCOPED_TRACE(fall.fall);
        const auto gelesen = leseEds(fall.xml);
        ASSERT_EQ(gelesen.code, 0u) << gelesen.meldung;
        const std::string bereich = fall.xml.substr(gelesen.blockAnfang, gelesen.blockEnde - gelesen.blockAnfang);
        if (fall.mitBlock) {
            EXPECT_EQ(gelesen.daten->getNutzdatenTicket(), "T1");
            EXPECT_EQ(bereich.rfind("<Nutzdatenblock>", 0), 0u);
            EXPECT_TRUE(bereich.ends_with("</Nutzdatenblock>"));
        } else {
            EXPECT_EQ(bereich, "");
        }
    }

    const struct {
        const char* fall;
        std::string xml;
        const char* text;
    } abgewiesen[] = {
        {"a text of 2 MB in a data block with a prefix",
         "<Kavron><p:Nutzdatenblock xmlns:p=\"urn:p\">" + mega + "</p:Nutzdatenblock></Kavron>",
         "Ein Text ist in der Eingabe länger als 1048576 Zeichen."},
        {"a text of 70 KB in the data block", erklaerung(feld, "<AbsName>" + std::string(70'000, 'A') + "</AbsName>"),
         "Ein Text ist länger als 65536 Zeichen."},
        {"a value of 70 KB in the data block",
         erklaerung("<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"" + std::string(70'000, 'w') + "\"/>"),
         "Ein Attributwert ist länger als 65536 Zeichen."},
        {"too many attributes in the transfer header", imKopf(vieleAttribute(100)), "mehr als 64 Attribute"},
        // Beyond the parser's budget, wherever they stand.
        {"a value of 2 MB in the transfer header", imKopf("<TransferHeader a=\"" + mega + "\"/>"), budget},
        {"a comment of 2 MB in the transfer header", imKopf("<TransferHeader><!--" + mega + "--></TransferHeader>"),
         budget},
        {"an unclosed comment of 2 MB", "<!--" + mega, budget},
        {"an instruction of 2 MB after the envelope", erklaerung(feld) + "<?pi " + mega + "?>", budget},
        {"a section of 2 MB in the envelope", imKopf("<TransferHeader><![CDATA[" + mega + "]]></TransferHeader>"),
         budget},
        {"a comment of 2 MB in the data block", erklaerung("<!--" + mega + "-->" + feld), budget},
        {"a comment of 2 MB in the document type", mitDtd("<!--" + mega + "-->", feld), budget},
        {"an instruction of 2 MB in the document type", mitDtd("<?pi " + mega + "?>", feld), budget},
        {"a long name in the transfer header", imKopf("<" + std::string(2000, 'n') + "/>"), "Ein Name ist länger"},
        // An entity may be referred to anywhere, also inside the data block;
        // the parser holds its text whole, beyond its budget.
        {"an entity's text of 2 MB", mitDtd("<!ENTITY k \"" + mega + "\">", feld), budget},
    };
    for (const auto& fall : abgewiesen) {
        SCOPED_TRACE(fall.fall);
        const auto gelesen = leseEds(fall.xml);
        erwarteAbweisung(gelesen, fall.text);
        // Read in units of 16 bits, the same fault.
        std::string breit = fall.xml;
        if (breit.starts_with("<?xml")) breit.replace(breit.find("UTF-8"), 5, "UTF-16");
        erwarteAbweisung(leseEds("\xFF\xFE" + tavik::testing::inKodierung(breit, "UTF-16LE")), fall.text);
    }
}

// What the parser holds at once beside single items its budget bounds as
// it bounds them: the values of one start tag together, and the document
// type declaration with its internal subset, whose declarations the parser
// keeps (its comments and instructions it drops). Refused on the item's
// line, in either reader of the look.
TEST(ErklReaderGrenzen, WhatTheParserHoldsAtOnceIsBounded)
{
    const std::string feld = "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"x\"/>";
    const std::string mib(erklxml::READER_MAX_ROH_LAENGE, 'v');
    const std::string kib900(900u << 10, 'v');
    const auto imKopf = [&](const std::string& kopf) {
        std::string xml = erklaerung(feld);
        return xml.replace(xml.find("<TransferHeader/>"), 17, kopf);
    };
    std::string entitaeten;
    for (int i = 0; i < 1150; ++i) entitaeten += "<!ENTITY e" + std::to_string(i) + " \"" + mib.substr(0, 990) + "\">";
    std::string vieleEntitaeten;
    for (int i = 0; i < 3450; ++i)
        vieleEntitaeten += "<!ENTITY e" + std::to_string(i) + " \"" + mib.substr(0, 990) + "\">";
    const std::string kib450(450u << 10, 'v');
    const std::string kommentare =
        "<!--" + kib450 + "--><?pi " + std::string(60u << 10, 'v') + "?><!--" + kib450 + "-->";
    // Values of a start tag the parser holds; a subset of some 2 MiB with
    // its comments.
    const std::string kib200(200u << 10, 'v');
    for (const std::string& xml : {imKopf("<TransferHeader a=\"" + kib200 + "\" b=\"" + kib200 + "\"/>"),
                                   mitDtd(entitaeten + kommentare, feld)}) {
        const auto gelesen = leseEds(xml);
        EXPECT_EQ(gelesen.code, 0u) << gelesen.meldung;
    }

    // Each on a line of its own.
    const std::string dreiWerte = "<TransferHeader a=\"" + kib900 + "\" b=\"" + kib900 + "\" c=\"" + kib900 + "\"/>";
    const std::string dreiImFeld = "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"x\" a=\"" + kib900 + "\" b=\"" +
                                   kib900 + "\" c=\"" + kib900 + "\"/>";
    const std::string budget = "Der XML-Parser bräuchte zugleich mehr als 5242880 Bytes Arbeitsspeicher.";
    const std::string deklaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const struct {
        const char* fall;
        std::string xml;
        std::string position;
    } faelle[] = {
        {"three values of 900 KiB in the transfer header", imKopf("\n" + dreiWerte), "Zeile 3 (Spalte "},
        {"three values of 900 KiB in the data block", erklaerung("\n" + dreiImFeld), "Zeile 3 (Spalte "},
        {"entity declarations of 3.4 MB", deklaration + "<!DOCTYPE Kavron [" + vieleEntitaeten + "]>",
         "Zeile 2 (Spalte "},
        {"a system literal of 3 MB", deklaration + "<!DOCTYPE Kavron SYSTEM \"" + mib + mib + mib + "\">",
         "Zeile 2 (Spalte "},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        erwarteAbweisung(leseEds(fall.xml), budget, "XML Reader: " + fall.position);
        std::string breit = fall.xml;
        breit.replace(breit.find("UTF-8"), 5, "UTF-16");
        erwarteAbweisung(leseEds("\xFF\xFE" + tavik::testing::inKodierung(breit, "UTF-16LE")), budget,
                         "XML Reader: " + fall.position);
    }
}

// The values of a start tag count as the parser holds them, with every
// reference to an entity replaced (within it too), in the envelope as in
// the data block; so do the literals of the internal subset whose
// references the parser replaces (an attribute's default), and the text a
// parameter entity brings into it. What all references bring in counts
// together, texts among them. Refused at the reference that passes the
// bound; where the look cannot tell what a reference makes, at the first:
// also where an entity is named in the subset before every entity it
// refers to is declared, whose length is not known yet.
TEST(ErklReaderGrenzen, ReferencesCountAsTheParserReplacesThem)
{
    const std::string k(100u << 10, 'k');
    const auto mal = [](const std::string& text, int n) {
        std::string aus;
        for (int i = 0; i < n; ++i) aus += text;
        return aus;
    };
    // Some documents are padded by a text of 3 MiB in the envelope before
    // the data part, on the root's line: the document's size gives
    // references no more room.
    const std::string fuellung = "<Info>" + std::string(3u << 20, 'f') + "</Info>";
    const auto gross = [&](std::string xml) { return xml.replace(xml.find("<DatenTeil>"), 0, fuellung); };
    // The document with the subset `dtd` and, on line 4, the transfer header
    // `kopf`.
    const auto mitKopf = [&](const std::string& dtd, const std::string& kopf) {
        std::string xml = mitDtd(dtd, "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"x\"/>");
        return xml.replace(xml.find("<TransferHeader/>"), 17, "\n" + kopf);
    };
    const std::string e = "<!ENTITY e \"" + k + "\">";
    for (const std::string& xml : {
             // Values within the parser's budget; twenty references to 100 KiB
             // in all within what references may bring in (the predefined
             // entities and character references bring in nothing).
             mitKopf(e, "<TransferHeader a=\"" + mal("&e;", 2) + "\"/>"),
             mitKopf(e, "<TransferHeader a=\"&e;\" b=\"&e;\"/>"),
             mitKopf(e, "<TransferHeader>" + mal("&e;", 20) + "</TransferHeader>"),
             mitKopf(e + "<!ENTITY f \"&e;&e;&lt;\">",
                     "<TransferHeader a=\"&f;&lt;&#x26;&quot;\">" + mal("&f;&lt;&#60;", 9) + "</TransferHeader>"),
         }) {
        const auto gelesen = leseEds(xml);
        EXPECT_EQ(gelesen.code, 0u) << gelesen.meldung;
    }

    const std::string verweiseText =
        "Die Verweise auf die Entitäten des Dokuments bringen zusammen mehr als 2097152 Zeichen ein.";
    const std::string vorne = "<TransferHeader a=\"";
    const std::string imText = "<TransferHeader>";
    // An entity named in a literal before the one it refers to is declared.
    const std::string vorDeklaration =
        "<!DOCTYPE Kavron [<!ENTITY a \"" + mal("&b;", 30) + "\"><!NOTATION n SYSTEM \"&a";
    const struct {
        const char* fall;
        std::string xml;
        std::string position;
        const std::string& text;
    } faelle[] = {
        {"21 references to 100 KiB", mitKopf(e, vorne + mal("&e;", 21) + "\"/>"),
         "Zeile 4 (Spalte " + std::to_string(vorne.size() + 3 * 21) + ")", verweiseText},
        {"two values together", mitKopf(e, vorne + mal("&e;", 11) + "\" b=\"" + mal("&e;", 10) + "\"/>"),
         "Zeile 4 (Spalte " + std::to_string(vorne.size() + 3 * 11 + 5 + 3 * 10) + ")", verweiseText},
        {"in the data block",
         gross(mitDtd(e, "\n<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"" + mal("&e;", 21) + "\"/>")),
         "Zeile 4 (Spalte " +
             std::to_string(std::string("<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"").size() + 3 * 21) + ")",
         verweiseText},
        {"references within a reference",
         mitKopf(e + "<!ENTITY f \"&e;&e;&e;&e;&e;\">", vorne + mal("&f;", 5) + "\"/>"),
         "Zeile 4 (Spalte " + std::to_string(vorne.size() + 3 * 5) + ")", verweiseText},
        {"a reference that a character reference makes", mitKopf(e + "<!ENTITY f \"&#38;e;\">", vorne + "&f;\"/>"),
         "Zeile 4 (Spalte " + std::to_string(vorne.size() + 3) + ")", verweiseText},
        {"an entity a parameter entity may declare", mitKopf("<!ENTITY % p \"<!ENTITY g 'x'>\">%p;", vorne + "&g;\"/>"),
         "Zeile 4 (Spalte " + std::to_string(vorne.size() + 3) + ")", verweiseText},
        {"an attribute's default", gross(mitDtd(e + "\n<!ATTLIST Feld q CDATA \"" + mal("&e;", 21) + "\">", "")),
         "Zeile 3 (Spalte ", verweiseText},
        {"a parameter entity's text", gross(mitDtd("<!ENTITY % p \"" + k + "\">\n" + mal("%p;", 21), "")),
         "Zeile 3 (Spalte ", verweiseText},
        {"21 references to 100 KiB in a text", mitKopf(e, imText + mal("&e;", 21) + "</TransferHeader>"),
         "Zeile 4 (Spalte " + std::to_string(imText.size() + 3 * 21) + ")", verweiseText},
        {"in values and texts together",
         mitKopf(e, vorne + mal("&e;", 4) + "\"><Info a=\"" + mal("&e;", 4) + "\">" + mal("&e;", 13) +
                        "</Info></TransferHeader>"),
         "Zeile 4 (Spalte " + std::to_string(vorne.size() + 12 + 11 + 12 + 2 + 3 * 13) + ")", verweiseText},
        {"an entity named before an entity it refers to is declared",
         gross(mitDtd(vorDeklaration.substr(18) + ";\"><!ENTITY b \"" + k + "\">",
                      "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"&a;\"/>")),
         "Zeile 2 (Spalte " + std::to_string(vorDeklaration.size() + 1) + ")", verweiseText},
        {"the same entity named once it is known",
         gross(mitDtd(vorDeklaration.substr(18, vorDeklaration.find("<!NOTATION") - 18) + "<!ENTITY b \"" + k + "\">",
                      "\n<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"&a;\"/>")),
         "Zeile 4 (Spalte " +
             std::to_string(std::string("<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"&a;").size()) + ")",
         verweiseText},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        erwarteAbweisung(leseEds(fall.xml), fall.text, "XML Reader: " + fall.position);
        std::string breit = fall.xml;
        breit.replace(breit.find("UTF-8"), 5, "UTF-16");
        erwarteAbweisung(leseEds("\xFF\xFE" + tavik::testing::inKodierung(breit, "UTF-16LE")), fall.text,
                         "XML Reader: " + fall.position);
    }
}

// What the parser would hold beyond its budget: blanks outside the root
// element, a value, one made of references in a document of a few KiB, a
// comment, an instruction, a section. Refused with the budget and the place
// the parser had reached, inside the item, not at its end, where the
// parser would report it: an item that begins on line 2 and ends on line 5
// is refused on line 3, where it passes the budget. Alike over bytes and
// over units of 16 bits; the next document reads as ever.
TEST(ErklReaderGrenzen, WhatTheParserWouldHoldBeyondItsBudgetIsRefusedWhereItStood)
{
    const std::string feld = "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"x\"/>";
    const std::string xml = erklaerung(feld);
    const std::size_t wurzel = xml.find("<Kavron");
    const auto imKopf = [&](const std::string& kopf) {
        std::string aus = xml;
        return aus.replace(aus.find("<TransferHeader/>"), 17, "\n" + kopf);
    };
    std::string verweise;
    for (int i = 0; i < 60; ++i) verweise += "&g;";
    const std::string mitVerweisen = mitDtd("<!ENTITY g \"" + std::string(20000, 'g') + "\">", feld).replace(0, 0, "");
    const std::string zweiMiB(2u << 20, ' ');
    const std::string zeile3(3u << 20, 'x');
    const auto ueberZeilen = [&](const std::string& anfang, const std::string& ende) {
        return imKopf("<TransferHeader>" + anfang + "\n" + zeile3 + "\nzwei\ndrei" + ende + "</TransferHeader>");
    };
    const struct {
        const char* fall;
        std::string xml;
        // The line of the item, the columns it takes there (a start tag's
        // to its end, where the parser may copy its values).
        uint64_t zeile;
        uint64_t von;
        uint64_t bis;
    } faelle[] = {
        {"2 MiB of blanks before the root", xml.substr(0, wurzel) + zweiMiB + xml.substr(wurzel), 2, 1, 2u << 20},
        {"2 MiB of blanks after the root", xml + "\n" + zweiMiB, 3, 1, 2u << 20},
        {"a value of 1 MiB in the transfer header",
         imKopf("<TransferHeader a=\"" + std::string(erklxml::READER_MAX_ROH_LAENGE, 'v') + "\"/>"), 3, 20,
         20 + erklxml::READER_MAX_ROH_LAENGE + 3},
        {"two values of 600 KB",
         imKopf("<TransferHeader a=\"" + std::string(600000, 'v') + "\" b=\"" + std::string(600000, 'v') + "\"/>"), 3,
         20, 1200028},
        {"sixty references to 20,000 characters in a value",
         [&] {
             std::string aus = mitVerweisen;
             return aus.replace(aus.find("<TransferHeader/>"), 17, "\n<TransferHeader a=\"" + verweise + "\"/>");
         }(),
         4, 20, 20 + verweise.size() + 3},
        {"a comment over lines", ueberZeilen("<!--", "-->"), 4, 1, zeile3.size() + 1},
        {"a processing instruction over lines", ueberZeilen("<?pi", "?>"), 4, 1, zeile3.size() + 1},
        {"a CDATA section over lines", ueberZeilen("<![CDATA[", "]]>"), 4, 1, zeile3.size() + 1},
        {"a value over lines", imKopf("<TransferHeader a=\"\n" + zeile3 + "\nzwei\ndrei\"/>"), 4, 1, zeile3.size() + 1},
        {"a value of 1 MiB in the data block",
         erklaerung("<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\"\nwert='" +
                    std::string(erklxml::READER_MAX_ROH_LAENGE, 'x') + "\nyy'/>"),
         4, 1, erklxml::READER_MAX_ROH_LAENGE + 7},
    };
    const std::string budget = "): Der XML-Parser bräuchte zugleich mehr als 5242880 Bytes Arbeitsspeicher.";
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        std::string breit = fall.xml;
        breit.replace(breit.find("UTF-8"), 5, "UTF-16");
        for (const std::string& eingabe : {fall.xml, "\xFF\xFE" + tavik::testing::inKodierung(breit, "UTF-16LE")}) {
            const auto gelesen = leseEds(eingabe);
            const std::string vorne = "XML Reader: Zeile " + std::to_string(fall.zeile) + " (Spalte ";
            erwarteAbweisung(gelesen, budget, vorne);
            const uint64_t spalte = std::stoull(gelesen.meldung.substr(std::min(vorne.size(), gelesen.meldung.size())));
            EXPECT_GE(spalte, fall.von) << gelesen.meldung;
            EXPECT_LE(spalte, fall.bis) << gelesen.meldung;
            EXPECT_EQ(leseEds(xml).code, 0u);
        }
    }
}

// The pass that counts attributes reads the document in its own encoding
// and passes over what is no start tag.
TEST(ErklReaderGrenzen, AttributesAreCountedInEveryEncodingAndOnlyInStartTags)
{
    const std::string viele = vieleAttribute(100);
    std::string zitiert = viele;
    for (char& c : zitiert) {
        if (c == '"') c = '\'';
    }
    const std::string harmlos = "<!-- " + viele + " --><?pi " + viele + " ?><![CDATA[" + viele + "]]>";
    const auto gelesen = leseEds(mitDtd("<!-- \" ] > --><!ENTITY t \"" + zitiert.substr(1) + "\"><?pi ] ?>", harmlos,
                                        "<AbsName>&lt;a" + std::string(200, '=') + "</AbsName>"));
    EXPECT_EQ(gelesen.code, 0u) << gelesen.meldung;

    // UTF-16 in both byte orders and an encoding the parser transcodes.
    std::string xml = erklaerung(viele);
    xml.replace(xml.find("UTF-8"), 5, "UTF-16");
    const auto utf16 = [&](bool gross) {
        std::string text = gross ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : xml) {
            text += gross ? std::string{'\0', c} : std::string{c, '\0'};
        }
        return text;
    };
    erwarteAbweisung(leseEds(utf16(true)), "mehr als 64 Attribute", "XML Reader: Zeile 2 (Spalte ");
    erwarteAbweisung(leseEds(utf16(false)), "mehr als 64 Attribute", "XML Reader: Zeile 2 (Spalte ");
    std::string utf7 = erklaerung(viele);
    utf7.replace(utf7.find("UTF-8"), 5, "UTF-7");
    // In UTF-7 a "<" may hide in a base64 run: "+ADw-".
    const std::string versteckt = "+ADw-Feld";
    const auto stelle = utf7.find("<Feld");
    utf7.replace(stelle, 5, versteckt);
    erwarteAbweisung(leseEds(utf7), "mehr als 64 Attribute", "XML Reader: Zeile 2 (Spalte ");

    // A name that is none goes to no transcoder; the parser reports it.
    for (const std::string& name : {std::string("UTF-") + std::string(60, '\xFC') + "8", std::string(300, 'A')}) {
        std::string falsch = erklaerung(vieleAttribute(4));
        falsch.replace(falsch.find("UTF-8"), 5, name);
        EXPECT_EQ(leseEds(falsch).code, 610301006u);
    }
}

// Both readers of the look, over the bytes of UTF-8 and over the units of
// UTF-16, follow one grammar: an element with too many attributes counts
// only where it is markup, and an element's namespace declarations end
// with it. Where they refuse, they refuse alike.
TEST(ErklReaderGrenzen, BothReadersOfTheLookTellMarkupFromWhatTheyPassOver)
{
    const std::string viele = vieleAttribute(100);
    std::string vierzig;
    for (int i = 0; i < 40; ++i) {
        // Short enough for the look to read each as a whole.
        vierzig += " xmlns:p" + std::to_string(i) + "=\"u\"";
    }
    std::string inWert;
    for (int i = 0; i < 100; ++i) {
        inWert += " a" + std::to_string(i) + "=''";
    }
    const struct {
        const char* fall;
        std::string xml;
        const char* abgewiesen; // the refusal's text, or none
    } faelle[] = {
        {"a comment that \"<!-->\" begins", erklaerung("<!-->" + viele + "-->"), nullptr},
        {"a comment up to its first \"-->\"", erklaerung("<!-- - -- --->" + viele), "mehr als 64 Attribute"},
        {"an instruction", erklaerung("<?pi ?a>" + viele + "?>"), nullptr},
        {"an instruction up to its \"?>\"", erklaerung("<?pi ?\?>" + viele), "mehr als 64 Attribute"},
        {"\"<?>\"", erklaerung("<?>" + viele), "mehr als 64 Attribute"},
        {"a section", erklaerung("<AbsName><![CDATA[ ] ]> ]]" + viele + "]]></AbsName>"), nullptr},
        {"a section up to its \"]]>\"", erklaerung("<AbsName><![CDATA[]]]]></AbsName>" + viele),
         "mehr als 64 Attribute"},
        {"a value in either quotes",
         erklaerung("<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"" + inWert + "\"/>"), nullptr},
        {"the subset's comment, instruction and literal",
         mitDtd("<!-- ]> --><?pi ]> ?><!ENTITY t \"]>\"><!ENTITY u ']>'>", viele), "mehr als 64 Attribute"},
        {"an empty element's declarations", erklaerung("<e" + vierzig + "/><e" + vierzig + "/>"), nullptr},
        {"a closed element's declarations", erklaerung("<e" + vierzig + "></e><e" + vierzig + " />"), nullptr},
        {"an open element's declarations", erklaerung("<e" + vierzig + "><e" + vierzig + "/></e>"),
         "Namensraum-Deklarationen"},
        {"a '/' that ends no tag", erklaerung("<e" + vierzig + "/ ><e" + vierzig + "/>"), "Namensraum-Deklarationen"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        std::string breit = fall.xml;
        breit.replace(breit.find("UTF-8"), 5, "UTF-16");
        const auto bytes = leseEds(fall.xml);
        const auto einheiten = leseEds("\xFF\xFE" + tavik::testing::inKodierung(breit, "UTF-16LE"));
        if (fall.abgewiesen == nullptr) {
            EXPECT_EQ(bytes.meldung.find("als 64"), std::string::npos) << bytes.meldung;
            EXPECT_EQ(einheiten.meldung.find("als 64"), std::string::npos) << einheiten.meldung;
        } else {
            erwarteAbweisung(bytes, fall.abgewiesen);
            EXPECT_EQ(einheiten.meldung, bytes.meldung);
        }
    }
}

// A value or text far longer than any field of the catalogue allows.
TEST(ErklReaderGrenzen, OverlongValuesTextsAndNames)
{
    // The bound is far above the catalogue's longest field.
    const auto& form =
        dynamic_cast<const tavik_77_2019::Meta_tavik_77_2019&>(*tavik_77_2019::Meta_tavik_77_2019::getInstance());
    const auto& katalog = form.getMetaDatenartVZApp();
    int64_t laengstes = 0;
    for (uint32_t zeile = 0; zeile < katalog.getFeldAnzahl(); ++zeile) {
        const auto* format = katalog.getFeldNachZeile(zeile).getFormatDefinition();
        if (format == nullptr) continue;
        const boost::any& laenge = format->getProperty("MaxLaenge");
        if (const int* wert = boost::any_cast<int>(&laenge)) laengstes = std::max<int64_t>(laengstes, *wert);
        if (const long* wert = boost::any_cast<long>(&laenge)) laengstes = std::max<int64_t>(laengstes, *wert);
    }
    EXPECT_GE(laengstes, 999);
    // The header data's longest text is a certificate of 2997 characters.
    EXPECT_GE(static_cast<int64_t>(erklxml::READER_MAX_WERT_LAENGE), 16 * std::max<int64_t>(laengstes, 2997));

    const std::string amRand(erklxml::READER_MAX_WERT_LAENGE, 'x');
    const auto erlaubt = leseEds(erklaerung("<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"" + amRand + "\"/>",
                                            "<AbsName>" + amRand + "</AbsName>"));
    EXPECT_EQ(erlaubt.code, 0u) << erlaubt.meldung;
    EXPECT_EQ(erlaubt.daten->getAbsName(), amRand);

    const std::string gross(10'000'000, '1');
    const std::string k(10000, 'k');
    std::string siebenMal;
    for (int i = 0; i < 7; ++i) siebenMal += "&k;";
    const struct {
        const char* fall;
        std::string xml;
        std::string text;
    } faelle[] = {
        // Beyond the parser's budget while it reads the value.
        {"value of 10 MB", erklaerung("<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"" + gross + "\"/>"),
         "Der XML-Parser bräuchte zugleich mehr als 5242880 Bytes Arbeitsspeicher."},
        {"unknown field number of 10 MB", erklaerung("<Feld nr=\"" + gross + "\" lfdNr=\"1\" index=\"1\" wert=\"1\"/>"),
         "Der XML-Parser bräuchte zugleich mehr als 5242880 Bytes Arbeitsspeicher."},
        {"text of 10 MB", erklaerung("", "<AbsName>" + gross + "</AbsName>"),
         "Ein Text ist in der Eingabe länger als 1048576 Zeichen."},
        {"text of 10 MB in a data block of its own", "<Nutzdatenblock>" + gross + "</Nutzdatenblock>",
         "Ein Text ist in der Eingabe länger als 1048576 Zeichen."},
        {"name of 10 MB", "<a" + std::string(10'000'000, 'a') + "/>", "Ein Name ist länger als 1024 Zeichen."},
        {"value from entities",
         mitDtd("<!ENTITY k \"" + k + "\">",
                "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"" + siebenMal + "\"/>"),
         "Ein Attributwert ist länger als 65536 Zeichen."},
        {"text from entities", mitDtd("<!ENTITY k \"" + k + "\">", "", "<AbsName>" + siebenMal + "</AbsName>"),
         "Ein Text ist länger als 65536 Zeichen."},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        erwarteAbweisung(leseEds(fall.xml), fall.text);
    }
}

// An overlong text in the data block or an overlong name is refused where
// the reader passes the bound: at the end of a run of printable ASCII when
// the character beyond the bound stands in one, else at that character;
// lines inside the text count.
TEST(ErklReaderGrenzen, OverlongTextsAndNamesAreReportedWhereTheyPassTheBound)
{
    const std::size_t grenze = erklxml::READER_MAX_ROH_LAENGE;
    const std::string x(grenze - 1, 'x');
    const std::string block = "<Nutzdatenblock>";
    const struct {
        const char* fall;
        std::string xml;
        std::string position;
        const char* text;
    } faelle[] = {
        {"text, within a run", block + "<a>\n" + x + "xyz</a>", "Zeile 2 (Spalte " + std::to_string(grenze + 3) + ")",
         "Ein Text"},
        {"text, at a tab", block + "<a>\r\n" + x + "\tyz</a>", "Zeile 2 (Spalte " + std::to_string(grenze) + ")",
         "Ein Text"},
        {"text, at a letter beyond ASCII", block + "<a>\n" + x + "\xC3\xA4yz</a>",
         "Zeile 2 (Spalte " + std::to_string(grenze) + ")", "Ein Text"},
        {"text after a comment", block + "<a>\n" + x.substr(1) + "<!-- -->ab\xE2\x82\xAC</a>",
         "Zeile 2 (Spalte " + std::to_string(grenze + 9) + ")", "Ein Text"},
        {"name, at the end of its run", "<a\n\xC3\xA4" + std::string(1100, 'n') + "=\"1\"/>", "Zeile 2 (Spalte 1102)",
         "Ein Name"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        erwarteAbweisung(leseEds(fall.xml), fall.text, "XML Reader: " + fall.position + ": ");
    }
}

TEST(ErklReaderGrenzen, Xml11IsRefused)
{
    std::string xml = erklaerung("<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"a&#1;b\"/>");
    xml.replace(xml.find("1.0"), 3, "1.1");
    for (const Dialekt dialekt : {Dialekt::EDS, Dialekt::NDS}) {
        const auto gelesen = tavik::testing::lese(xml, dialekt);
        erwarteAbweisung(gelesen, "XML 1.1 wird nicht gelesen", "XML Reader: Zeile 1 (Spalte 1): ");
    }
    // Also without a character that only XML 1.1 allows.
    std::string ohne = erklaerung("");
    ohne.replace(ohne.find("1.0"), 3, "1.1");
    erwarteAbweisung(leseEds(ohne), "XML 1.1");
    // XML 1.0 does not allow the character at all.
    erwarteAbweisung(leseEds(erklaerung("<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"a&#1;b\"/>")),
                     "XML Reader: Zeile 2");
}

// A byte that is not UTF-8 is reported where it stands, also far from the
// start of the parser's read-ahead.
TEST(ErklReaderGrenzen, InvalidUtf8IsReportedAtItsByte)
{
    const struct {
        const char* fall;
        std::string bytes;
    } faelle[] = {
        {"lone continuation", "\x80"},
        {"overlong two bytes", "\xC0\xAF"},
        {"overlong three", "\xE0\x80\xAF"},
        {"surrogate", "\xED\xA0\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"five bytes", "\xF8\x88\x80\x80\x80"},
        {"cut short", "\xC3x"},
        {"byte FF", "\xFF"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        std::string vorne;
        for (int i = 0; i < 44; ++i)
            vorne += "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"" + std::to_string(i + 1) + "\" wert=\"äöü\"/>\n";
        const std::string xml =
            erklaerung(vorne + "<Feld nr=\"6000011\" lfdNr=\"1\" index=\"1\" wert=\"ab" + fall.bytes + "\"/>");
        const auto gelesen = leseEds(xml);
        erwarteAbweisung(gelesen, "UTF-8", "XML Reader: Zeile 46 (Spalte 4");
    }
    // Far down a long document.
    std::string lang;
    for (int i = 0; i < 4080; ++i)
        lang += "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"" + std::to_string(i + 1) + "\" wert=\"ä\"/>\n";
    erwarteAbweisung(leseEds(erklaerung(lang + "<AbsName>\xFF</AbsName>")), "UTF-8", "XML Reader: Zeile 4082 (Spalte ");
    // Latin-1 has no such fault.
    std::string latin = erklaerung("", "<AbsName>M\xFCller</AbsName>");
    latin.replace(latin.find("UTF-8"), 5, "ISO-8859-1");
    const auto gelesen = leseEds(latin);
    EXPECT_EQ(gelesen.code, 0u) << gelesen.meldung;
    EXPECT_EQ(gelesen.daten->getAbsName(), "Müller");
}

// Outside every element the parser takes a NUL for the end of the input:
// after the root element it read no further and took the declaration,
// whatever followed, without a fault. A NUL there is refused where it
// stands, in every encoding; inside the root the parser reports it itself.
TEST(ErklReaderGrenzen, ANulOutsideTheRootElementIsRefusedWhereItStands)
{
    const std::string xml = erklaerung("<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"x\"/>");
    ASSERT_EQ(leseEds(xml).code, 0u);
    const std::string deklaration = "<?xml version=\"1.0\"?>";
    const std::string wurzel = xml.substr(xml.find('\n') + 1);
    const std::string nul(1, '\0');
    const struct {
        const char* fall;
        std::string text;
        std::string stelle;
    } faelle[] = {
        {"right after the root", deklaration + "\n" + wurzel + nul + "<Kavron/>",
         "Zeile 2 (Spalte " + std::to_string(wurzel.size() + 1) + ")"},
        {"after blanks and a comment", deklaration + "\n" + wurzel + "\n <!-- c -->\r\n\t" + nul + " ",
         "Zeile 4 (Spalte 2)"},
        {"before the root", deklaration + "\r" + nul + wurzel, "Zeile 2 (Spalte 1)"},
        {"after an empty root", deklaration + "\n<Kavron/>\n\n" + nul + "x", "Zeile 4 (Spalte 1)"},
    };
    const struct {
        const char* kodierung;
        std::string marke;
    } kodierungen[] = {
        {"UTF-8", ""},
        {"ISO-8859-1", ""},
        {"UTF-16LE", "\xFF\xFE"},
        {"UCS-4BE", std::string("\0\0\xFE\xFF", 4)},
    };
    for (const auto& fall : faelle) {
        for (const auto& k : kodierungen) {
            SCOPED_TRACE(std::string(fall.fall) + " " + k.kodierung);
            std::string text = fall.text;
            if (std::string(k.kodierung) == "ISO-8859-1") {
                text.replace(deklaration.size() - 2, 0, " encoding=\"ISO-8859-1\"");
            }
            const auto gelesen = leseEds(k.marke + tavik::testing::inKodierung(text, k.kodierung));
            EXPECT_EQ(gelesen.code, 610301006u) << gelesen.meldung;
            EXPECT_EQ(gelesen.meldung, std::string("XML Reader: ") + fall.stelle +
                                           ": Ungültiges Zeichen 0x00 außerhalb des Wurzelelements.");
        }
    }
    // Inside the root the parser's own fault stands.
    const auto innen = leseEds(erklaerung("<AbsName>a" + nul + "b</AbsName>"));
    EXPECT_EQ(innen.code, 610301006u);
    EXPECT_EQ(innen.meldung.find("außerhalb"), std::string::npos) << innen.meldung;
}

// End tags move the column on like any other markup, with or without
// spaces or a non-ASCII letter in them; a bad byte inside one is found too.
TEST(ErklReaderGrenzen, ColumnsAfterEndTags)
{
    const std::string feld = "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"x\">";
    const std::string danach = "<Feld nr=\"6000011\" lfdNr=\"1\" index=\"1\" wert=\"ab";
    const struct {
        const char* fall;
        std::string vorne;
        std::size_t zeichen; // of `vorne`, where they differ from its bytes
    } faelle[] = {
        {"plain", feld + "</Feld>" + danach, 0},
        {"spaces", feld + "</Feld   >" + danach, 0},
        {"non-ASCII letter", feld + "</Feld\xC3\xA4 >" + danach, 1},
        {"inside the end tag", feld + "</Feld", 0},
    };
    // The column where the fields begin: a bad byte first of all.
    const std::string anfang = leseEds(erklaerung("\xFF")).meldung;
    const std::string vorSpalte = "XML Reader: Zeile 2 (Spalte ";
    ASSERT_EQ(anfang.rfind(vorSpalte, 0), 0u) << anfang;
    const std::size_t erste = std::stoul(anfang.substr(vorSpalte.size()));
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        const std::size_t spalte = erste + fall.vorne.size() - fall.zeichen;
        const auto gelesen = leseEds(erklaerung(fall.vorne + "\xFF\"/>"));
        erwarteAbweisung(gelesen, "UTF-8", vorSpalte + std::to_string(spalte) + "): ");
    }
}

// Lines end at LF, CR or CR LF, in texts, between tags and inside values.
// The look's message for a document, or an empty text.
std::string vorabMeldung(const std::string& xml)
{
    try {
        erklxml::pruefeVorab(xml);
    } catch (const erklxml::Vorabfehler& e) {
        return e.meldung;
    }
    return {};
}

// The place of byte `stelle` of a document of one line in UTF-8.
std::string stelleImText(const std::string& xml, std::size_t stelle)
{
    const auto zeichen = std::count_if(xml.begin(), xml.begin() + static_cast<std::ptrdiff_t>(stelle),
                                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return "Zeile 1 (Spalte " + std::to_string(zeichen + 1) + "): ";
}

// Start tags are read in pieces of a few bytes: a fault stands at its byte
// wherever the tag begins, with names and values of any length around the
// pieces' size, and with the input ending right behind the fault.
TEST(ErklReaderGrenzen, FaultsInStartTagsAtEveryOffset)
{
    for (std::size_t vorne = 0; vorne < 17; ++vorne) {
        for (const std::size_t name : {1, 4, 11, 12, 13, 14}) {
            for (const std::size_t wert : {0, 1, 8, 12, 13, 16}) {
                SCOPED_TRACE(std::to_string(vorne) + " " + std::to_string(name) + " " + std::to_string(wert));
                const std::string v(wert, 'v');
                const std::string anfang = "<r>" + std::string(vorne, ' ') + "<e";
                const std::string attribut = " " + std::string(name, 'n') + "=\"" + v + "\"";

                std::string attribute = anfang;
                for (uint32_t i = 0; i < erklxml::READER_MAX_ATTRIBUTE; ++i) attribute += attribut;
                EXPECT_EQ(vorabMeldung(attribute + "/></r>"), "");
                attribute += attribut;
                const std::size_t gleich = attribute.rfind('=');
                const std::string zuViele = stelleImText(attribute, gleich) + "Ein Element hat mehr als 64 Attribute.";
                EXPECT_EQ(vorabMeldung(attribute + "/></r>"), zuViele);
                EXPECT_EQ(vorabMeldung(attribute), zuViele);

                // 64 declarations in force, names that only begin like one,
                // then one more.
                std::string deklarationen = "<r";
                for (int i = 0; i < 40; ++i) deklarationen += " xmlns:a=\"" + v + "\"";
                deklarationen += ">" + anfang.substr(3);
                for (int i = 0; i < 24; ++i) deklarationen += " xmlns:b=\"" + v + "\"";
                deklarationen += " x=\"" + v + "\" xmln=\"\" xmlnsa=\"" + v + "\" xmlnx:a=\"\" " +
                                 std::string(name, 'n') + "=\"" + v + "\"";
                EXPECT_EQ(vorabMeldung(deklarationen + "/></r>"), "");
                deklarationen += " xmlns=\"" + v + "\"";
                const std::string zuVieleNamensraeume = stelleImText(deklarationen, deklarationen.rfind('=')) +
                                                        "Mehr als 64 Namensraum-Deklarationen gelten zugleich.";
                EXPECT_EQ(vorabMeldung(deklarationen + "/></r>"), zuVieleNamensraeume);
                EXPECT_EQ(vorabMeldung(deklarationen), zuVieleNamensraeume);

                // A bad byte in a value, behind a letter beyond ASCII or not.
                for (const std::string& davor : {std::string(), std::string("\xC3\xA4")}) {
                    const std::string xml = anfang + attribut + " n=\"" + davor + v + "\xFF\"/></r>";
                    const std::string falsch = stelleImText(xml, xml.find('\xFF')) + "Ungültiges UTF-8-Byte 0xFF.";
                    EXPECT_EQ(vorabMeldung(xml), falsch);
                    EXPECT_EQ(vorabMeldung(xml.substr(0, xml.find('\xFF') + 1)), falsch);
                    const std::string kurz = anfang + attribut + " n=\"" + davor + v + "\xE2\x82\"/></r>";
                    EXPECT_EQ(vorabMeldung(kurz), stelleImText(kurz, kurz.find("\"/>")) +
                                                      "Unvollständige UTF-8-Folge vor dem Zeichen 0x22.");
                }
            }
        }
    }
}

// The pass reads a long document a stretch at a time and looks for a schema
// location in each: a name across the end of a stretch is found as well, in
// a text, a value, a section or an instruction, behind a byte order mark
// or not.
TEST(ErklReaderGrenzen, SchemaLocationAcrossTheStretchesOfTheInput)
{
    for (const std::string& bom : {std::string(), std::string("\xEF\xBB\xBF")}) {
        for (std::size_t stelle = 16384 - 16; stelle <= 16384 + 16; ++stelle) {
            for (const auto& [vorher, nachher] : {std::pair<std::string, std::string>{"", ""},
                                                  {"<b a=\"", "\"/>"},
                                                  {"<![CDATA[", "]]>"},
                                                  {"<?pi ", "?>"}}) {
                SCOPED_TRACE(std::to_string(bom.size()) + " " + std::to_string(stelle) + " " + vorher);
                std::string xml = bom + "<r>" + std::string(8000, ' ') + "<b a=\"" + std::string(8000, 'x') + "\"/>";
                ASSERT_LT(xml.size() + vorher.size(), stelle);
                xml += std::string(stelle - xml.size() - vorher.size(), ' ') + vorher;
                for (const std::string name : {"chemaLocation", "chemaLocatioN"}) {
                    const erklxml::Vorabbefund befund = erklxml::pruefeVorab(xml + name + nachher + "</r>");
                    EXPECT_TRUE(befund.stellenAusZeilen);
                    EXPECT_EQ(befund.ohneSchemaverweis, name == "chemaLocatioN") << name;
                }
            }
        }
    }
}

TEST(ErklReaderGrenzen, LinesEndAsTheParserEndsThem)
{
    const std::string danach = "<Feld nr=\"6000011\" lfdNr=\"1\" index=\"1\" wert=\"ab";
    std::string vorne;
    for (int i = 0; i < 3; ++i) {
        vorne += "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"" + std::to_string(i + 1) + "\" wert=\"a\n\nb\"/>\n\n";
    }
    const std::string mitLf = erklaerung(vorne + danach + "\xFF\"/>");
    // Line 1 holds the XML declaration; the fields begin on a line of their own.
    const std::size_t zeile =
        static_cast<std::size_t>(std::count(mitLf.begin(), mitLf.end(), '\n')) -
        static_cast<std::size_t>(std::count(mitLf.begin() + mitLf.find(danach), mitLf.end(), '\n')) + 1;
    const std::string position =
        "XML Reader: Zeile " + std::to_string(zeile) + " (Spalte " + std::to_string(danach.size() + 1) + "): ";
    for (const char* ende : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(tavik::util::displayText(ende, 10));
        std::string xml;
        for (const char c : mitLf) {
            if (c == '\n')
                xml += ende;
            else
                xml += c;
        }
        erwarteAbweisung(leseEds(xml), "UTF-8", position);
    }
}

// Memory that runs out in the reader's own work is no fault of the
// document: it ends the read as the parser's own shortage does.
class MetaDatenartVZApp : public kavronrules_48_0::IMetaDatenartVZApp {
public:
    const std::set<std::string>& getSchluessel() const override { return schluessel; }
    const std::string& getName() const override { return name; }
    const boost::any& getWert(const std::string&) const override { return leer; }
    boost::any getWertParams(const std::string&, const std::vector<boost::any>&) const override
    {
        throw std::bad_alloc();
    }

private:
    std::set<std::string> schluessel;
    std::string name = "ohne Speicher";
    boost::any leer;
};

TEST(ErklReaderGrenzen, OutOfMemoryIsNoStructuralError)
{
    const MetaDatenartVZApp meta;
    ZOPErklDaten daten;
    ErklaerungssteuerReader reader(nullptr);
    EXPECT_THROW(reader.readErklXmlDaten(daten, Dialekt::EDS,
                                         erklaerung("<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"x\"/>"),
                                         &meta),
                 std::bad_alloc);
    EXPECT_EQ(reader.getLetzteMeldung(), "");
    // The next read on the thread is not disturbed.
    EXPECT_EQ(leseEds(erklaerung("<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"x\"/>")).code, 0u);
}

// Fields under a partner number that cannot be read stay in the model as
// delivered, value and private Kennnummer with them.
TEST(ErklReaderGrenzen, FieldsWithoutReadableUsbKeepTheirValues)
{
    const auto eds =
        leseEds(erklaerung("<Usb nr=\"1a\"><Feld nr=\"6300001\" lfdNr=\"1\" index=\"1\" wert=\"Anna\" alias=\"z7\"/>"
                           "<Feld nr=\"6300002\" lfdNr=\"1\" index=\"2\" wert=\"B\"/></Usb>"
                           "<Usb nr=\"2147483648\"><Feld nr=\"6300001\" lfdNr=\"1\" index=\"1\" wert=\"C\"/></Usb>"
                           "<Usb nr=\"\xD9\xA5\"><Feld nr=\"6300003\" lfdNr=\"1\" index=\"1\" wert=\"D\"/></Usb>"));
    ASSERT_EQ(eds.code, 0u) << eds.meldung;
    const auto& felder = eds.daten->getFelderOhneUsbMitWert();
    ASSERT_EQ(felder.size(), 4u);
    EXPECT_EQ(felder[0].id.getName(), "/SE/SE_Beteiligter/6300001");
    EXPECT_EQ(felder[0].usbText, "1a");
    EXPECT_EQ(felder[0].wert, "Anna");
    EXPECT_EQ(felder[0].privateKennnummer, "z7");
    EXPECT_EQ(felder[1].wert, "B");
    EXPECT_EQ(felder[1].id.getIndices(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(felder[2].usbText, "2147483648");
    EXPECT_EQ(felder[2].wert, "C");
    EXPECT_EQ(felder[3].usbText, "\xD9\xA5");
    // The steps report from the list of all four.
    EXPECT_EQ(eds.daten->getFelderOhneUsb().size(), 4u);

    const auto nds = leseNds(erklaerung("<Vordruck lfdNr=\"3\"><Feld nr=\"6300001\" index=\"1\" wert=\"E\">"
                                        "<Kz usb=\" 5\"/></Feld></Vordruck>"));
    ASSERT_EQ(nds.code, 0u) << nds.meldung;
    ASSERT_EQ(nds.daten->getFelderOhneUsbMitWert().size(), 1u);
    EXPECT_EQ(nds.daten->getFelderOhneUsbMitWert()[0].usbText, " 5");
    EXPECT_EQ(nds.daten->getFelderOhneUsbMitWert()[0].wert, "E");
    EXPECT_EQ(nds.daten->getFelderOhneUsbMitWert()[0].id.getIndices(), (std::vector<int32_t>{3, 1}));

    // A copy of the block keeps them.
    const ZOPErklDaten kopie(*eds.daten);
    EXPECT_EQ(kopie.getFelderOhneUsbMitWert().size(), 4u);
}

TEST(ErklReaderGrenzen, TextsForMessagesAreCutAndEscaped)
{
    EXPECT_EQ(tavik::util::displayText("6000016", tavik::util::kEchoBytes), "6000016");
    EXPECT_EQ(tavik::util::displayText(std::string(100, '9'), tavik::util::kEchoBytes), std::string(80, '9') + "…");
    EXPECT_EQ(tavik::util::displayText("a\nb\tc\x1b[31m\x7f", tavik::util::kEchoBytes), "a\\x0Ab\\x09c\\x1B[31m\\x7F");
    EXPECT_EQ(tavik::util::displayText("x\xC2\x85y", tavik::util::kEchoBytes), "x\\u0085y");
    // Never inside a character.
    EXPECT_EQ(tavik::util::displayText("ab\xC3\xA4", 3), "ab\xC3\xA4");
    EXPECT_EQ(tavik::util::displayText("ab\xC3\xA4z", 2), "ab…");
}

} // namespace
} // namespace tavik::zop2
