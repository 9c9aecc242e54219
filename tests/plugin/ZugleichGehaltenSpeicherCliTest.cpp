// tavik-host check of declarations whose parts outside the data block the
// parser would hold at once, each part within its own bound: a start tag
// with sixty values of nearly 1 MiB, an internal subset of sixty thousand
// entities. The reader refuses them with 610301006, line and column, and
// the peak memory stays within 30 MB plus twice the input.
#include "tests/plugin/Befehl.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using tavik::testing::kPlugin;
using tavik::testing::kProgram;

const std::string kSpeicherspitze = TAVIK_BINARY_DIR "/bin/speicherspitze";

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVIK_SPEICHER_VERFAELSCHT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TAVIK_SPEICHER_VERFAELSCHT 1
#endif

TEST(ZugleichGehaltenSpeicherCli, WhatTheParserHoldsAtOnceIsRefusedWithinTheMemoryBound)
{
#if defined(TAVIK_SPEICHER_VERFAELSCHT)
    GTEST_SKIP() << "AddressSanitizer's shadow memory is no measure of the program's";
#endif
    if (::access(kProgram.c_str(), X_OK) != 0 || ::access(kPlugin.c_str(), R_OK) != 0 ||
        ::access(kSpeicherspitze.c_str(), X_OK) != 0) {
        GTEST_SKIP() << "tavik-host, the plug-in or speicherspitze is not built";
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

        const auto gemessen = tavik::testing::ausfuehren("'" + kSpeicherspitze + "' '" + kProgram + "' --plugin '" +
                                                         kPlugin + "' check '" + pfad + "'");
        std::remove(pfad.c_str());
        long spitzeKiB = 0;
        int ende = 0;
        ASSERT_EQ(std::sscanf(gemessen.text.c_str(), "%ld %d", &spitzeKiB, &ende), 2) << gemessen.text;
        EXPECT_EQ(ende, 2);
        const double spitze = static_cast<double>(spitzeKiB) / 1024.0;
        const double eingabe = static_cast<double>(fall.xml.size()) / (1024.0 * 1024.0);
        EXPECT_LE(spitze, 30.0 + 2.0 * eingabe) << "input " << eingabe << " MiB";
    }
}

} // namespace
