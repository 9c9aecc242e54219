// tavik-host check of a declaration that gives millions of warnings: the
// run's log goes out line by line, and the peak memory stays within 30 MB
// plus twice the input.
#include "tests/TempDir.h"
#include "tests/plugin/Speicherspitze.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using tavik::testing::spitzeMiB;

TEST(WarnungenSpeicherCli, MillionsOfWarningsKeepTheMemoryInProportion)
{
    if (const std::string warum = tavik::testing::speicherNichtMessbar(); !warum.empty()) {
        GTEST_SKIP() << warum;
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
    const tavik::testing::TempDir ordner("warnungen");
    const std::string pfad = ordner.datei("warnungen.xml", xml);

    const double spitze = spitzeMiB("--log-level 4 check '" + pfad + "'", 0, 1);
    const double eingabe = static_cast<double>(xml.size()) / (1024.0 * 1024.0);
    ASSERT_GT(spitze, 0) << "tavik-host check did not end with the check's result";
    EXPECT_LE(spitze, 30.0 + 2.0 * eingabe) << "input " << eingabe << " MiB";
}

} // namespace
