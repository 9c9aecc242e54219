// tavik-host write-nds of a large declaration: the plug-in hands over the
// block whole, and the host writes it out during that call without a copy
// of its own, so the peak memory stays within that of check --all on the
// same declaration, the block once and 10 MB, wherever the block goes; and
// the file, standard output and the JSON text hold the same block.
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
        // Characters of two and three bytes all through the block, so that
        // the JSON text's slices come to end beside them.
        const std::string xml = grosseErklaerung(120'000);
        const std::string alt = "wert=\"Posten ";
        for (std::size_t von = 0;;) {
            const std::size_t stelle = xml.find(alt, von);
            xml_.append(xml, von, stelle == std::string::npos ? std::string::npos : stelle - von);
            if (stelle == std::string::npos) break;
            xml_ += "wert=\"P\xc3\xb6sten \xe2\x82\xac ";
            von = stelle + alt.size();
        }
        ASSERT_FALSE(xml_.empty());
        datei("gross.xml", xml_);
    }

    std::string xml_;
};

TEST_F(NdsSpeicherCli, WriteNdsTakesNoMoreThanTheCheckAndTheBlockWhereverTheBlockGoes)
{
    const std::string datei = "'" + pfad("gross.xml") + "'";
    const double pruefung = spitzeMiB("--log-level 4 check --all " + datei, 0, 1);
    ASSERT_GT(pruefung, 0) << "tavik-host check --all failed";
    ASSERT_EQ(tavik::testing::tavikHost("--log-level 4 write-nds " + datei + " -o '" + pfad("block.xml") + "'").status,
              0);
    const double block = static_cast<double>(tavik::testing::lies(pfad("block.xml")).size()) / (1024.0 * 1024.0);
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
        EXPECT_LE(spitze, pruefung + block + 10.0)
            << fall.name << ": check --all " << pruefung << " MiB, block " << block << " MiB";
    }
}

// The file, standard output and the JSON text hold the same bytes.
TEST_F(NdsSpeicherCli, TheBlockIsTheSameWhereverItGoes)
{
    const std::string datei = "'" + pfad("gross.xml") + "'";
    const auto text = tavik::testing::tavikHost("--log-level 4 write-nds " + datei);
    ASSERT_EQ(text.status, 0);
    ASSERT_EQ(tavik::testing::tavikHost("--log-level 4 write-nds " + datei + " -o '" + pfad("aus.xml") + "'").status,
              0);
    EXPECT_TRUE(tavik::testing::lies(pfad("aus.xml")) == text.text) << "the file holds another block";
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
    EXPECT_TRUE(json.text == "{\"code\":0,\"file\":null,\"nds\":\"" + erwartet + "\"}\n")
        << "the JSON text holds another block";
    EXPECT_GT(text.text.size(), 4u * 64 * 1024) << "the JSON text must come in several slices";
    EXPECT_NE(text.text.find("<Feld format=\"C\" index=\"99\" nr=\"6000202\" wert=\"P\xc3\xb6sten \xe2\x82\xac 99\"/>"),
              std::string::npos);
}

} // namespace
