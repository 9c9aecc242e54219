// tavik-host write-nds of a large declaration: the block goes out as the
// plug-in writes it, never held whole, so the peak memory stays within
// 30 MB plus twice the input wherever the block goes; and it is the block
// that the same declaration gives when written whole.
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
// when it did not succeed. speicherspitze runs it: a program spawned from
// this process would count this process's peak too.
double spitzeMiB(const std::string& argumente)
{
    const auto a = tavik::testing::ausfuehren("'" + kSpeicherspitze + "' '" + kProgram + "' --plugin '" + kPlugin +
                                              "' " + argumente);
    long spitzeKiB = 0;
    int ende = 0;
    if (a.status != 0 || std::sscanf(a.text.c_str(), "%ld %d", &spitzeKiB, &ende) != 2 || ende != 0) return -1;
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

class NdsSpeicherCli : public ::testing::Test {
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
        ordner_ = ::testing::TempDir() + "nds_speicher_" + std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(ordner_);
        xml_ = grosseErklaerung(120'000);
        ASSERT_FALSE(xml_.empty());
        std::ofstream(ordner_ + "gross.xml", std::ios::binary) << xml_;
    }
    void TearDown() override
    {
        if (!ordner_.empty()) std::filesystem::remove_all(ordner_);
    }

    std::string ordner_;
    std::string xml_;
};

TEST_F(NdsSpeicherCli, WriteNdsKeepsTheMemoryInProportionWhereverTheBlockGoes)
{
    const double eingabe = static_cast<double>(xml_.size()) / (1024.0 * 1024.0);
    const std::string datei = "'" + ordner_ + "gross.xml'";
    const struct {
        const char* name;
        std::string argumente;
    } faelle[] = {
        {"file", "write-nds " + datei + " -o '" + ordner_ + "aus.xml'"},
        {"standard output", "write-nds " + datei},
        {"JSON", "--json write-nds " + datei},
    };
    for (const auto& fall : faelle) {
        const double spitze = spitzeMiB("--log-level 4 " + fall.argumente);
        ASSERT_GT(spitze, 0) << fall.name << ": tavik-host write-nds failed";
        EXPECT_LE(spitze, 30.0 + 2.0 * eingabe) << fall.name << ": input " << eingabe << " MiB";
    }
}

// The block comes in many pieces, and they make one block wherever it
// goes: the file, standard output and the JSON text hold the same bytes.
TEST_F(NdsSpeicherCli, ThePiecesMakeTheWholeBlock)
{
    const std::string datei = "'" + ordner_ + "gross.xml'";
    const auto text = tavik::testing::tavikHost("--log-level 4 write-nds " + datei);
    ASSERT_EQ(text.status, 0);
    ASSERT_EQ(tavik::testing::tavikHost("--log-level 4 write-nds " + datei + " -o '" + ordner_ + "aus.xml'").status, 0);
    EXPECT_EQ(tavik::testing::lies(ordner_ + "aus.xml"), text.text);
    const auto json = tavik::testing::tavikHost("--log-level 4 --json write-nds " + datei);
    ASSERT_EQ(json.status, 0);
    std::string erwartet;
    for (const char c : text.text) {
        erwartet += c == '\r'   ? std::string("\\r")
                    : c == '\n' ? std::string("\\n")
                    : c == '\t' ? std::string("\\t")
                    : c == '"'  ? std::string("\\\"")
                                : std::string(1, c);
    }
    EXPECT_EQ(json.text, "{\"code\":0,\"file\":null,\"nds\":\"" + erwartet + "\"}\n");
    EXPECT_GT(text.text.size(), 4u * 64 * 1024) << "the block must come in several pieces";
    EXPECT_NE(text.text.find("<Feld format=\"C\" index=\"99\" nr=\"6000202\" wert=\"Posten 99\"/>"), std::string::npos);
}

} // namespace
