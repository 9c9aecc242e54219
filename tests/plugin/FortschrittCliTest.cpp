// tavik-host's progress over the real plug-in: nothing into a pipe unless
// --progress asks for it, and on a terminal one line that is gone before
// anything else is written.
#include "tests/host/Bildschirm.h"
#include "tests/plugin/Befehl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tavik::testing::Ausgabe;

const std::string kBeispiele = TAVIK_SOURCE_DIR "/examples/";

// A folder of its own for the PDF of a print.
class FortschrittCli : public tavik::testing::CliMitOrdner {
protected:
    FortschrittCli() : CliMitOrdner("fortschritt_cli") {}
};

// What tavik-host wrote to standard error, without what the leak checker
// of a sanitizer build adds at the end where it kept the font library's own
// leaks out of its report.
std::string ohneLeckbericht(std::string text)
{
    const auto bericht = text.find("-----------------------------------------------------\nSuppressions used:");
    if (bericht != std::string::npos) text.erase(bericht);
    return text;
}

std::vector<std::string> zeilenVon(const std::string& text)
{
    std::vector<std::string> zeilen;
    std::istringstream in(text);
    for (std::string zeile; std::getline(in, zeile);) zeilen.push_back(zeile);
    return zeilen;
}

using tavik::testing::amTerminal;
using tavik::testing::bildschirm;

TEST_F(FortschrittCli, APipeGetsTheProgressOnlyWhenAskedFor)
{
    const std::string einzel = "'" + kBeispiele + "euer2019-einzel-eds.xml'";
    const std::string pdf = tavik::testing::inAnfuehrung(pfad("einzel.pdf"));
    for (const std::string& befehl :
         {"check " + einzel, "write-nds " + einzel, "check --json " + einzel, "print " + einzel + " -o " + pdf}) {
        const Ausgabe still = tavik::testing::tavikHost(befehl, "2>&1 >/dev/null");
        EXPECT_EQ(ohneLeckbericht(still.text), "") << befehl;
    }

    const Ausgabe check = tavik::testing::tavikHost("--progress check " + einzel, "2>&1 >/dev/null");
    EXPECT_EQ(check.status, 1);
    const std::vector<std::string> zeilen = zeilenVon(check.text);
    ASSERT_GE(zeilen.size(), 4u) << check.text;
    EXPECT_EQ(zeilen.front(), "progress: reading 0%");
    EXPECT_EQ(zeilen[zeilen.size() - 3], "progress: reading 100%");
    EXPECT_EQ(zeilen[zeilen.size() - 2], "progress: checking 0%");
    EXPECT_EQ(zeilen.back(), "progress: checking 100%");
    for (const auto& zeile : zeilen) EXPECT_EQ(zeile.rfind("progress: ", 0), 0u) << zeile;

    const Ausgabe nds = tavik::testing::tavikHost("write-nds --progress " + einzel, "2>&1 >/dev/null");
    EXPECT_EQ(nds.status, 0);
    EXPECT_NE(nds.text.find("progress: reading 100%\nprogress: writing NDS 0%\n"), std::string::npos) << nds.text;
    EXPECT_EQ(nds.text.substr(nds.text.size() - 27), "progress: writing NDS 100%\n") << nds.text;

    // The print engine's own: the values it prints, then the pages it
    // writes, each from 0% to 100%, after the check.
    Ausgabe druck = tavik::testing::tavikHost("print --progress " + einzel + " -o " + pdf, "2>&1 >/dev/null");
    druck.text = ohneLeckbericht(druck.text);
    EXPECT_EQ(druck.status, 0) << druck.text;
    std::vector<std::string> phasen;
    for (const auto& zeile : zeilenVon(druck.text)) {
        ASSERT_EQ(zeile.rfind("progress: ", 0), 0u) << zeile;
        const std::string phase = zeile.substr(10, zeile.rfind(' ') - 10);
        if (phasen.empty() || phasen.back() != phase) phasen.push_back(phase);
    }
    EXPECT_EQ(phasen, (std::vector<std::string>{"reading", "checking", "printing", "writing PDF"})) << druck.text;
    for (const char* phase : {"printing", "writing PDF"}) {
        EXPECT_NE(druck.text.find(std::string("progress: ") + phase + " 0%\n"), std::string::npos) << phase;
        EXPECT_NE(druck.text.find(std::string("progress: ") + phase + " 100%\n"), std::string::npos) << phase;
    }
    EXPECT_EQ(druck.text.substr(druck.text.size() - 27), "progress: writing PDF 100%\n") << druck.text;
}

// The plug-in's warnings come while it reads, its errors while it checks:
// each stands on a line of its own, and no progress stays on the screen.
TEST_F(FortschrittCli, ATerminalShowsOneLineThatIsGoneBeforeTheResult)
{
    const Ausgabe a = amTerminal({"check", kBeispiele + "faulty/unbekanntes-element.xml"});
    EXPECT_EQ(a.status, 1) << a.text;
    EXPECT_NE(a.text.find("\rreading 0%"), std::string::npos) << a.text;
    EXPECT_NE(a.text.find("\rchecking 0%"), std::string::npos) << a.text;
    const std::vector<std::string> zeilen = bildschirm(a.text);
    for (const auto& zeile : zeilen) {
        EXPECT_EQ(zeile.find("reading"), std::string::npos) << zeile;
        EXPECT_EQ(zeile.find("checking"), std::string::npos) << zeile;
    }
    const auto steht = [&zeilen](const std::string& zeile) {
        return std::find(zeilen.begin(), zeilen.end(), zeile) != zeilen.end();
    };
    EXPECT_TRUE(steht("[WARNING] Zeile 16 (Spalte 31): Unbekanntes Element Anlage wird ignoriert")) << a.text;
    EXPECT_TRUE(steht("[ERROR] \"Copyright\" ist leer")) << a.text;
    EXPECT_TRUE(steht("code 610001002")) << a.text;

    // A print's own progress, after the check's, goes before its result too.
    const std::string pdf = pfad("einzel.pdf");
    const Ausgabe druck = amTerminal({"print", kBeispiele + "euer2019-einzel-eds.xml", "-o", pdf});
    EXPECT_EQ(druck.status, 0) << druck.text;
    EXPECT_NE(druck.text.find("\rprinting 0%"), std::string::npos) << druck.text;
    EXPECT_NE(druck.text.find("\rwriting PDF 0%"), std::string::npos) << druck.text;
    const std::vector<std::string> seite = bildschirm(druck.text);
    for (const auto& zeile : seite) {
        EXPECT_EQ(zeile.find("printing"), std::string::npos) << zeile;
        EXPECT_EQ(zeile.find("writing PDF"), std::string::npos) << zeile;
    }
    EXPECT_NE(std::find(seite.begin(), seite.end(), "PDF " + pdf + " (4 pages)"), seite.end()) << druck.text;
}

} // namespace
