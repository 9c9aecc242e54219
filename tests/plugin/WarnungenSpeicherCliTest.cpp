// tavik-host check of a declaration that gives millions of warnings: the
// run's log goes out line by line, and the peak memory stays within 30 MB
// plus twice the input.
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

// The peak resident memory of tavik-host with these arguments in MiB, -1
// when it did not end with the result of a check (exit status 0 or 1).
// speicherspitze runs it: a program spawned from this process would count
// this process's peak too.
double spitzeMiB(const std::string& argumente)
{
    const auto a = tavik::testing::ausfuehren("'" + kSpeicherspitze + "' '" + kProgram + "' --plugin '" + kPlugin +
                                              "' " + argumente);
    long spitzeKiB = 0;
    int ende = 0;
    if (a.status != 0 || std::sscanf(a.text.c_str(), "%ld %d", &spitzeKiB, &ende) != 2 || ende > 1) return -1;
    return static_cast<double>(spitzeKiB) / 1024.0;
}

TEST(WarnungenSpeicherCli, MillionsOfWarningsKeepTheMemoryInProportion)
{
#if defined(TAVIK_SPEICHER_VERFAELSCHT)
    GTEST_SKIP() << "AddressSanitizer's shadow memory is no measure of the program's";
#endif
    if (::access(kProgram.c_str(), X_OK) != 0 || ::access(kPlugin.c_str(), R_OK) != 0 ||
        ::access(kSpeicherspitze.c_str(), X_OK) != 0) {
        GTEST_SKIP() << "tavik-host, the plug-in or speicherspitze is not built";
    }
    // Two million unknown elements, one warning each, in the single-owner
    // sample; the log level keeps them off the terminal, not out of the log.
    std::string xml = tavik::testing::lies(TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml");
    const std::string anker = "<Jahressteuererklaerung version=\"2\">";
    const auto stelle = xml.find(anker);
    ASSERT_NE(stelle, std::string::npos);
    std::string fremde;
    constexpr int kAnzahl = 2'000'000;
    fremde.reserve(kAnzahl * 8);
    for (int i = 0; i < kAnzahl; ++i) fremde += "<Fremd/>";
    xml.insert(stelle + anker.size(), fremde);
    const std::string pfad = ::testing::TempDir() + "warnungen_" + std::to_string(::getpid()) + ".xml";
    std::ofstream(pfad, std::ios::binary) << xml;

    const double spitze = spitzeMiB("--log-level 4 check '" + pfad + "'");
    std::remove(pfad.c_str());
    const double eingabe = static_cast<double>(xml.size()) / (1024.0 * 1024.0);
    ASSERT_GT(spitze, 0) << "tavik-host check did not end with the check's result";
    EXPECT_LE(spitze, 30.0 + 2.0 * eingabe) << "input " << eingabe << " MiB";
}

} // namespace
