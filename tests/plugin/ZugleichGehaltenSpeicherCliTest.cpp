// tavik-host check of declarations whose parts outside the data block the
// parser would hold at once, each part within its own bound: a start tag
// with sixty values of nearly 1 MiB, an internal subset of sixty thousand
// entities. The reader refuses them with 610301006, line and column, and
// the peak memory stays within 30 MB plus twice the input.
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
    const struct {
        const char* fall;
        std::string xml;
        const char* grund;
    } faelle[] = {
        {"sixty values of nearly 1 MiB on the root",
         beispiel.substr(0, wurzelName) + werte + beispiel.substr(wurzelName),
         "reason XML Reader: Zeile 2 (Spalte 3145453): Die Attributwerte eines Elements sind in der Eingabe zusammen "
         "länger als 2097152 Zeichen.\n"},
        {"an internal subset of sixty thousand entities",
         beispiel.substr(0, nachDeklaration) + entitaeten + beispiel.substr(nachDeklaration),
         "reason XML Reader: Zeile 1 (Spalte 2097194): Die Dokumenttyp-Deklaration ist in der Eingabe länger als "
         "2097152 Zeichen.\n"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        const std::string pfad = ::testing::TempDir() + "zugleich_" + std::to_string(::getpid()) + ".xml";
        std::ofstream(pfad, std::ios::binary) << fall.xml;
        const auto text = tavik::testing::tavikHost("check '" + pfad + "'");
        EXPECT_EQ(text.status, 2);
        EXPECT_NE(text.text.find("code 610301006\n"), std::string::npos) << text.text;
        EXPECT_NE(text.text.find(fall.grund), std::string::npos) << text.text;

        const auto gemessen = tavik::testing::spitzeVon("check '" + pfad + "'");
        std::remove(pfad.c_str());
        EXPECT_EQ(gemessen.status, 2);
        ASSERT_GE(gemessen.mib, 0.0);
        const double spitze = gemessen.mib;
        const double eingabe = static_cast<double>(fall.xml.size()) / (1024.0 * 1024.0);
        EXPECT_LE(spitze, 30.0 + 2.0 * eingabe) << "input " << eingabe << " MiB";
    }
}

} // namespace
