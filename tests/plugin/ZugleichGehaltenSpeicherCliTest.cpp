// tavik-host check of declarations whose parts outside the data block the
// parser would hold at once, each part within its own bound: a start tag
// with sixty values of nearly 1 MiB, an internal subset of sixty thousand
// entities; and, in a document of 10 MiB, a value of 99 references to an
// entity of 0.04 times the document (the most the entities' bound lets
// through), and the same references in an attribute's default or as a
// parameter entity's text, which the parser would hold with the references
// replaced. The reader refuses them with 610301006, line and column, in
// check, write-nds and print alike, and the peak memory stays within 30 MB
// plus twice the input.
#include "tests/TempDir.h"
#include "tests/plugin/Speicherspitze.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

TEST(ZugleichGehaltenSpeicherCli, WhatTheParserHoldsAtOnceIsRefusedWithinTheMemoryBound)
{
    if (const std::string warum = tavik::testing::speicherNichtMessbar(); !warum.empty()) {
        GTEST_SKIP() << warum;
    }
    const std::string beispiel = tavik::testing::lies(TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml");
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
    // Padded to 10 MiB by a text of the envelope, which passes at any length.
    const std::size_t zehnMiB = 10u << 20;
    const std::size_t entitaet = zehnMiB / 25;
    const auto zehn = [&](const std::string& dtd, const std::string& wurzelWerte) {
        std::string xml = beispiel.substr(0, nachDeklaration) + dtd +
                          beispiel.substr(nachDeklaration, wurzelName - nachDeklaration) + wurzelWerte +
                          beispiel.substr(wurzelName);
        const std::size_t kopf = xml.find("</TransferHeader>");
        return xml.insert(kopf, "<Info>" + std::string(zehnMiB - xml.size() - 13, 'f') + "</Info>");
    };
    std::string verweise;
    for (int i = 0; i < 99; ++i) verweise += "&e;";
    const std::string e = "<!ENTITY e \"" + std::string(entitaet, 'x') + "\">";
    // Five references pass the bound of 2 MiB, at the fifth one's ";".
    const std::string spalte = std::to_string(std::string("<Kavron a=\"").size() + 5 * 3);
    const struct {
        const char* fall;
        std::string xml;
        std::string grund;
    } faelle[] = {
        {"sixty values of nearly 1 MiB on the root",
         beispiel.substr(0, wurzelName) + werte + beispiel.substr(wurzelName),
         "reason XML Reader: Zeile 2 (Spalte 3145453): Die Attributwerte eines Elements sind in der Eingabe zusammen "
         "länger als 2097152 Zeichen.\n"},
        {"an internal subset of sixty thousand entities",
         beispiel.substr(0, nachDeklaration) + entitaeten + beispiel.substr(nachDeklaration),
         "reason XML Reader: Zeile 1 (Spalte 2097194): Die Dokumenttyp-Deklaration ist in der Eingabe länger als "
         "2097152 Zeichen.\n"},
        {"99 references to an entity of 400 KiB in a value of the root",
         zehn("<!DOCTYPE Kavron [" + e + "]>", " a=\"" + verweise + "\""),
         "reason XML Reader: Zeile 2 (Spalte " + spalte +
             "): Die Attributwerte eines Elements sind mit ihren Entitäten zusammen länger als 2097152 Zeichen.\n"},
        {"the same in an attribute's default",
         zehn("<!DOCTYPE Kavron [" + e + "<!ATTLIST Kavron a CDATA \"" + verweise + "\">]>", ""),
         "): Die Dokumenttyp-Deklaration ist mit ihren Entitäten länger als 2097152 Zeichen.\n"},
        {"the same in a parameter entity's text",
         zehn("<!DOCTYPE Kavron [" + e + "<!ENTITY % p \"<!ATTLIST Kavron a CDATA '" + verweise.substr(0, 3 * 97) +
                  "'>\">%p;]>",
              ""),
         "): Die Dokumenttyp-Deklaration ist mit ihren Entitäten länger als 2097152 Zeichen.\n"},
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
    }
}

} // namespace
