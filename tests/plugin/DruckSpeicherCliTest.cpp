// tavik-host print of a large declaration: the print holds little beyond
// what the check of the same declaration holds, at every size. Its peak
// stays within the peak of `check --all` plus 20 MB, and it grows with the
// declaration no faster than the check does: the growth of the print from
// one size to a larger one stays within the growth of the check plus a
// few bytes a value.
#include "tests/plugin/Befehl.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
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
// when it ended with another status (see speicherspitze).
double spitzeMiB(const std::string& argumente, int erwartet)
{
    const auto a = tavik::testing::ausfuehren("'" + kSpeicherspitze + "' '" + kProgram + "' --plugin '" + kPlugin +
                                              "' " + argumente);
    long spitzeKiB = 0;
    int ende = 0;
    if (a.status != 0 || std::sscanf(a.text.c_str(), "%ld %d", &spitzeKiB, &ende) != 2 || ende != erwartet) return -1;
    return static_cast<double>(spitzeKiB) / 1024.0;
}

// The single-owner sample with `anzahl` more values: the text and amount
// of four list fields, line after line, running number after running
// number.
std::string grosseErklaerung(int anzahl)
{
    std::string xml = tavik::testing::lies(TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml");
    const std::string anker = "</Vorsatz>";
    const auto stelle = xml.find(anker);
    if (stelle == std::string::npos) return {};
    std::string felder;
    felder.reserve(static_cast<std::size_t>(anzahl) * 64);
    const char* const nummern[] = {"6000202", "6000203", "6002302", "6002303"};
    int geschrieben = 0;
    for (int lfdNr = 2; geschrieben < anzahl; ++lfdNr) {
        for (int index = 1; index <= 99 && geschrieben < anzahl; ++index) {
            for (int f = 0; f < 4 && geschrieben < anzahl; ++f, ++geschrieben) {
                const std::string wert =
                    f % 2 == 0 ? "Posten " + std::to_string(index) : std::to_string(geschrieben % 100000) + ",00";
                felder += "<Feld nr=\"" + std::string(nummern[f]) + "\" lfdNr=\"" + std::to_string(lfdNr) +
                          "\" index=\"" + std::to_string(index) + "\" wert=\"" + wert + "\"/>\n";
            }
        }
    }
    xml.insert(stelle + anker.size(), felder);
    return xml;
}

class DruckSpeicherCli : public ::testing::Test {
protected:
    void SetUp() override
    {
#if defined(TAVIK_SPEICHER_VERFAELSCHT)
        GTEST_SKIP() << "AddressSanitizer's shadow memory is no measure of the program's";
#endif
        if (::access(kProgram.c_str(), X_OK) != 0 || ::access(kPlugin.c_str(), R_OK) != 0 ||
            ::access(kSpeicherspitze.c_str(), X_OK) != 0) {
            GTEST_SKIP() << "tavik-host, the plug-in or speicherspitze is not built";
        }
        ordner_ = ::testing::TempDir() + "druck_speicher_" + std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(ordner_);
    }
    void TearDown() override
    {
        if (!ordner_.empty()) std::filesystem::remove_all(ordner_);
    }

    // The peaks of check --all and of print of the declaration with
    // `anzahl` more values.
    struct Spitzen {
        double pruefung = -1;
        double druck = -1;
    };
    Spitzen messe(int anzahl)
    {
        const std::string datei = ordner_ + "gross" + std::to_string(anzahl) + ".xml";
        std::ofstream(datei, std::ios::binary) << grosseErklaerung(anzahl);
        Spitzen s;
        // The sample has one error finding: check ends with status 1.
        s.pruefung = spitzeMiB("--log-level 4 check --all '" + datei + "'", 1);
        s.druck = spitzeMiB("--log-level 4 print '" + datei + "' -o '" + ordner_ + "aus.pdf'", 0);
        return s;
    }

    std::string ordner_;
};

// Not met yet, hence disabled: the flow of the whole declaration (about 90
// bytes a value) and the identifiers that the print data keep for every
// value walked (about 130 bytes a value) still grow with the declaration.
// Run with --gtest_also_run_disabled_tests.
TEST_F(DruckSpeicherCli, DISABLED_PrintStaysBesideTheCheckAtEverySize)
{
    constexpr int kKlein = 15'000;
    constexpr int kGross = 45'000;
    const Spitzen klein = messe(kKlein);
    const Spitzen gross = messe(kGross);
    ASSERT_GT(klein.pruefung, 0);
    ASSERT_GT(klein.druck, 0) << "tavik-host print failed";
    ASSERT_GT(gross.pruefung, 0);
    ASSERT_GT(gross.druck, 0) << "tavik-host print failed";
    EXPECT_LE(gross.druck, gross.pruefung + 20.0) << "check --all " << gross.pruefung << " MiB";
    // 20 MB at a million values leave 20 bytes a value; the print's own
    // growth must not outrun the check's by more.
    const double jeWert = (gross.druck - klein.druck - (gross.pruefung - klein.pruefung)) * 1024.0 * 1024.0 /
                          static_cast<double>(kGross - kKlein);
    EXPECT_LE(jeWert, 20.0) << "print " << klein.druck << " -> " << gross.druck << " MiB, check --all "
                            << klein.pruefung << " -> " << gross.pruefung << " MiB";
}

} // namespace
