// tavik-host check of declarations whose parts outside the data block the
// parser would hold at once: a start tag with sixty values of nearly 1 MiB,
// an internal subset of sixty thousand entities; in a document of 10 MiB, a
// value of 99 references to an entity of 0.04 times the document, and the
// same references in an attribute's default or as a parameter entity's
// text, which the parser would hold with the references replaced. Then
// what the parser would hold beyond its budget, or the look would keep: a
// value naming an entity whose length a
// notation's literal took before the entity it refers to was declared,
// blanks before and after the root element, a long value on the
// TransferHeader, the root or the DatenTeil (which tavik-host's first look
// hands its parser up to the look's fault), a hundred thousand small entity
// declarations, two values of nearly 1 MiB on one element; and an entity holding a
// partner's fields, brought in by 99 partners, far beyond what references
// may bring in. The reader refuses each with 610301006, line and column, in
// check, write-nds and print alike, and the peak memory stays within 30 MB
// plus twice the input.
#include "tests/TempDir.h"
#include "tests/plugin/Speicherspitze.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The place of the byte at `offset` of an ASCII document, as the reader
// names it.
std::string stelle(const std::string& xml, std::size_t offset)
{
    const std::size_t zeilenEnde = offset == 0 ? std::string::npos : xml.rfind('\n', offset - 1);
    const std::size_t spalte = zeilenEnde == std::string::npos ? offset + 1 : offset - zeilenEnde;
    const auto zeile = std::count(xml.begin(), xml.begin() + static_cast<std::ptrdiff_t>(offset), '\n') + 1;
    return "Zeile " + std::to_string(zeile) + " (Spalte " + std::to_string(spalte) + ")";
}

std::string mal(const std::string& text, int n)
{
    std::string aus;
    for (int i = 0; i < n; ++i) aus += text;
    return aus;
}

TEST(ZugleichGehaltenSpeicherCli, WhatTheParserHoldsAtOnceIsRefusedWithinTheMemoryBound)
{
    if (const std::string warum = tavik::testing::speicherNichtMessbar(); !warum.empty()) {
        GTEST_SKIP() << warum;
    }
    const std::string beispiel = tavik::testing::lies(TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml");
    const std::string gesellschaft = tavik::testing::lies(TAVIK_SOURCE_DIR "/examples/euer2019-gesellschaft-eds.xml");
    ASSERT_NE(beispiel.find("?>"), std::string::npos);
    ASSERT_NE(beispiel.find("<Kavron"), std::string::npos);
    const std::size_t nachDeklaration = beispiel.find("?>") + 2;
    const std::size_t wurzelName = beispiel.find("<Kavron") + 7;
    std::string werte;
    for (int i = 0; i < 60; ++i) werte += " a" + std::to_string(i) + "=\"" + std::string((1u << 20) - 100, 'v') + "\"";
    std::string entitaeten = "<!DOCTYPE Kavron [";
    for (int i = 0; i < 60000; ++i)
        entitaeten += "<!ENTITY e" + std::to_string(i) + " \"" + std::string(1000, 'y') + "\">";
    entitaeten += "]>";
    const std::string subset = beispiel.substr(0, nachDeklaration) + entitaeten + beispiel.substr(nachDeklaration);
    // Padded by a text of the envelope, which passes at any length.
    const auto gepolstert = [](std::string xml, std::size_t groesse) {
        const std::size_t kopf = xml.find("</TransferHeader>");
        return xml.insert(kopf, "<Info>" + std::string(groesse - xml.size() - 13, 'f') + "</Info>");
    };
    const std::size_t zehnMiB = 10u << 20;
    const std::size_t entitaet = zehnMiB / 25;
    const auto zehn = [&](const std::string& dtd, const std::string& wurzelWerte) {
        return gepolstert(beispiel.substr(0, nachDeklaration) + dtd +
                              beispiel.substr(nachDeklaration, wurzelName - nachDeklaration) + wurzelWerte +
                              beispiel.substr(wurzelName),
                          zehnMiB);
    };
    const std::string verweise = mal("&e;", 99);
    const std::string e = "<!ENTITY e \"" + std::string(entitaet, 'x') + "\">";
    // Six references pass what references may bring in, at the sixth one's
    // ";".
    const std::string spalte = std::to_string(std::string("<Kavron a=\"").size() + 6 * 3);

    const auto mitDtd = [](const std::string& basis, const std::string& dtd) {
        const std::size_t nach = basis.find("?>") + 2;
        return basis.substr(0, nach) + dtd + basis.substr(nach);
    };
    const std::string kopfTag = "<TransferHeader version=\"11\"";
    ASSERT_NE(beispiel.find(kopfTag + ">"), std::string::npos);
    const auto imKopfTag = [&](std::string xml, const std::string& werte) {
        return xml.insert(xml.find(kopfTag) + kopfTag.size(), werte);
    };
    // Entity a refers 99 times to b, declared after a notation's literal
    // names a; the TransferHeader names a too.
    const std::string notation =
        gepolstert(imKopfTag(mitDtd(beispiel, "<!DOCTYPE Kavron [<!ENTITY a \"" + mal("&b;", 99) +
                                                  "\"><!NOTATION n SYSTEM \"&a;\"><!ENTITY b \"" +
                                                  std::string(100000, 'x') + "\">]>"),
                             " extra=\"&a;\""),
                   3u << 20);
    const std::string leer(12u << 20, ' ');
    const auto langerWert = [&](const std::string& tag) {
        std::string xml = beispiel;
        return xml.insert(xml.find(tag) + tag.size(), " a=\"" + std::string(24u << 20, 'v') + "\"");
    };
    // Refused on the value's line, where the parser passes its budget.
    const auto aufDerZeile = [&](const std::string& xml, std::size_t offset) {
        const std::string ort = stelle(xml, offset);
        return "reason XML Reader: " + ort.substr(0, ort.find('(')) + "(Spalte ";
    };
    std::string kleine = "<!DOCTYPE Kavron [";
    for (int i = 0; i < 100000; ++i) kleine += "<!ENTITY e" + std::to_string(i) + " \"\">";
    kleine = mitDtd(beispiel, kleine + "]>");
    // A partner's fields, 200 KB of them, in an entity that 99 partners
    // refer to; padded to 6 MB.
    std::string felder;
    for (int i = 0; felder.size() < 200000; ++i) {
        felder += "<Feld nr=\"6507012\" lfdNr=\"" + std::to_string(i / 99 + 1) + "\" index=\"" +
                  std::to_string(i % 99 + 1) + "\" wert=\"" + std::to_string(i) + ",00\"/>\n";
    }
    std::string usbs;
    for (int i = 1; i <= 99; ++i) usbs += "<Usb nr=\"" + std::to_string(i) + "\">&p;</Usb>\n";
    const std::size_t ersterUsb = gesellschaft.find("<Usb nr=\"1\">");
    const std::size_t ende = gesellschaft.find("</Jahressteuererklaerung>");
    ASSERT_NE(ersterUsb, std::string::npos);
    const std::string partner = gepolstert(mitDtd(gesellschaft.substr(0, ersterUsb) + usbs + gesellschaft.substr(ende),
                                                  "<!DOCTYPE Kavron [<!ENTITY p '" + felder + "'>]>"),
                                           6'000'000);
    // The eleventh reference passes what references may bring in.
    std::size_t elfter = partner.find("&p;");
    for (int i = 1; i < 11; ++i) elfter = partner.find("&p;", elfter + 1);
    const std::string verweiseText =
        ": Die Verweise auf die Entitäten des Dokuments bringen zusammen mehr als 2097152 Zeichen ein.\n";
    const std::string budgetText = "): Der XML-Parser bräuchte zugleich mehr als 5242880 Bytes Arbeitsspeicher.\n";
    const std::string zweiWerte = imKopfTag(beispiel, " a=\"" + std::string((1u << 20) - 100, 'v') + "\" b=\"" +
                                                          std::string((1u << 20) - 100, 'v') + "\"");

    const struct {
        const char* fall;
        std::string xml;
        std::string grund;
    } faelle[] = {
        {"sixty values of nearly 1 MiB on the root",
         beispiel.substr(0, wurzelName) + werte + beispiel.substr(wurzelName), "reason XML Reader: Zeile 2 (Spalte "},
        {"an internal subset of sixty thousand entities", subset,
         "reason XML Reader: " + stelle(subset, subset.find("<!ENTITY e16384 \"") + 17 + 1000) +
             ": Die interne Teilmenge deklariert mehr als 16384 Entitäten.\n"},
        {"99 references to an entity of 400 KiB in a value of the root",
         zehn("<!DOCTYPE Kavron [" + e + "]>", " a=\"" + verweise + "\""),
         "reason XML Reader: Zeile 2 (Spalte " + spalte + ")" + verweiseText},
        {"the same in an attribute's default",
         zehn("<!DOCTYPE Kavron [" + e + "<!ATTLIST Kavron a CDATA \"" + verweise + "\">]>", ""), ")" + verweiseText},
        {"the same in a parameter entity's text",
         zehn("<!DOCTYPE Kavron [" + e + "<!ENTITY % p \"<!ATTLIST Kavron a CDATA '" + verweise.substr(0, 3 * 97) +
                  "'>\">%p;]>",
              ""),
         ")" + verweiseText},
        // Its length is not known before b is declared.
        {"a notation's literal naming an entity before the one it refers to is declared", notation,
         "reason XML Reader: " + stelle(notation, notation.find("SYSTEM \"&a;") + 10) + verweiseText},
        {"12 MiB of blanks before the root",
         beispiel.substr(0, wurzelName - 7) + leer + beispiel.substr(wurzelName - 7),
         "reason XML Reader: Zeile 2 (Spalte "},
        {"12 MiB of blanks after the root", beispiel + leer, "reason XML Reader: Zeile 97 (Spalte "},
        {"a value of 24 MiB on the TransferHeader", langerWert(kopfTag),
         aufDerZeile(langerWert(kopfTag), beispiel.find(kopfTag))},
        {"a value of 24 MiB on the root", langerWert("<Kavron"),
         aufDerZeile(langerWert("<Kavron"), beispiel.find("<Kavron"))},
        {"a value of 24 MiB on the DatenTeil", langerWert("<DatenTeil"),
         aufDerZeile(langerWert("<DatenTeil"), beispiel.find("<DatenTeil"))},
        {"100,000 entity declarations within the subset's bound", kleine,
         "reason XML Reader: " + stelle(kleine, kleine.find("<!ENTITY e16384 \"\"") + 17) +
             ": Die interne Teilmenge deklariert mehr als 16384 Entitäten.\n"},
        {"two values of nearly 1 MiB on the TransferHeader", zweiWerte, "reason XML Reader: Zeile 3 (Spalte "},
        {"an entity of a partner's fields in 99 partners", partner,
         "reason XML Reader: " + stelle(partner, elfter + 2) + verweiseText},
    };
    const tavik::testing::TempDir ordner("zugleich");
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        const std::string pfad = ordner / "zugleich.xml";
        std::ofstream(pfad, std::ios::binary) << fall.xml;
        const auto text = tavik::testing::tavikHost("check '" + pfad + "'");
        EXPECT_EQ(text.status, 2);
        EXPECT_NE(text.text.find("code 610301006\n"), std::string::npos) << text.text;
        EXPECT_NE(text.text.find(fall.grund), std::string::npos) << text.text;
        if (fall.grund.ends_with("(Spalte ")) {
            // The parser's place, beyond its budget.
            EXPECT_NE(text.text.find(budgetText), std::string::npos) << text.text;
        }

        const std::string aus = ordner / "zugleich.aus";
        for (const std::string befehl : {"check", "write-nds", "print"}) {
            SCOPED_TRACE(befehl);
            const std::string argumente = befehl + " '" + pfad + "'" + (befehl == "check" ? "" : " -o '" + aus + "'");
            const auto json = tavik::testing::tavikHost("--json " + argumente);
            EXPECT_EQ(json.status, 2);
            EXPECT_NE(json.text.find("\"code\":610301006,"), std::string::npos) << json.text;
            EXPECT_NE(json.text.find("\"line\":\""), std::string::npos) << json.text;
            const auto gemessen = tavik::testing::spitzeVon(argumente);
            EXPECT_EQ(gemessen.status, 2);
            ASSERT_GE(gemessen.mib, 0.0);
            const double spitze = gemessen.mib;
            const double eingabe = static_cast<double>(fall.xml.size()) / (1024.0 * 1024.0);
            EXPECT_LE(spitze, 30.0 + 2.0 * eingabe) << "input " << eingabe << " MiB";
        }
        EXPECT_NE(::access(aus.c_str(), F_OK), 0);
        std::remove(aus.c_str());
    }
}

} // namespace
