// tavik-host write-nds of a large declaration: the block goes out as the
// plug-in writes it, never held whole, so the peak memory stays within
// 30 MB plus twice the input wherever the block goes; and it is the block
// that the same declaration gives when written whole.
#include "tests/plugin/Speicherspitze.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tavik::testing::grosseErklaerung;
using tavik::testing::spitzeMiB;

class NdsSpeicherCli : public tavik::testing::SpeicherCli {
protected:
    NdsSpeicherCli() : SpeicherCli("nds_speicher") {}
    void SetUp() override
    {
        SpeicherCli::SetUp();
        if (IsSkipped()) return;
        xml_ = grosseErklaerung(120'000);
        ASSERT_FALSE(xml_.empty());
        datei("gross.xml", xml_);
    }

    std::string xml_;
};

TEST_F(NdsSpeicherCli, WriteNdsKeepsTheMemoryInProportionWhereverTheBlockGoes)
{
    const double eingabe = static_cast<double>(xml_.size()) / (1024.0 * 1024.0);
    const std::string datei = "'" + pfad("gross.xml") + "'";
    const struct {
        const char* name;
        std::string argumente;
    } faelle[] = {
        {"file", "write-nds " + datei + " -o '" + pfad("aus.xml") + "'"},
        {"standard output", "write-nds " + datei},
        {"JSON", "--json write-nds " + datei},
    };
    for (const auto& fall : faelle) {
        const double spitze = spitzeMiB("--log-level 4 " + fall.argumente, 0, 0);
        ASSERT_GT(spitze, 0) << fall.name << ": tavik-host write-nds failed";
        EXPECT_LE(spitze, 30.0 + 2.0 * eingabe) << fall.name << ": input " << eingabe << " MiB";
    }
}

// The block comes in many pieces, and they make one block wherever it
// goes: the file, standard output and the JSON text hold the same bytes.
TEST_F(NdsSpeicherCli, ThePiecesMakeTheWholeBlock)
{
    const std::string datei = "'" + pfad("gross.xml") + "'";
    const auto text = tavik::testing::tavikHost("--log-level 4 write-nds " + datei);
    ASSERT_EQ(text.status, 0);
    ASSERT_EQ(tavik::testing::tavikHost("--log-level 4 write-nds " + datei + " -o '" + pfad("aus.xml") + "'").status,
              0);
    EXPECT_EQ(tavik::testing::lies(pfad("aus.xml")), text.text);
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
