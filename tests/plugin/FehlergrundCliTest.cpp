// tavik-host --json over the real plug-in when a command fails: one JSON
// object with the reason as it is, however long, and "line" and "column"
// only for the reader's own failure.
#include "tests/plugin/Befehl.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

namespace {

using tavik::testing::ausfuehren;
using tavik::testing::Ausgabe;
using tavik::testing::kPlugin;
using tavik::testing::kProgram;

const std::string kEinzel = TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml";

// A word of the commands below, quoted for the shell.
const auto q = tavik::testing::inAnfuehrung;

class FehlergrundCli : public tavik::testing::CliMitOrdner {
protected:
    FehlergrundCli() : CliMitOrdner("fehlergrund-cli") {}
};

// A reason of 100,000 characters (a file argument, a plug-in path) is
// reported whole; a template path of as many from a settings file fails the
// print with the plug-in's line, which names the path by its start and its
// length; a file name that reads like the reader's place gives no place; the
// reader's failure does.
TEST_F(FehlergrundCli, EveryFailureIsOneObjectAndOnlyTheReaderNamesAPlace)
{
    const std::string lang(100000, 'a');
    const std::string einstellungen = datei("lang.conf", "tavik.druckvorlage=" + lang + "\n");
    struct Fall {
        std::string argumente;
        std::string grund; // a part of the reason
        std::optional<std::pair<int, int>> stelle;
    };
    const Fall faelle[] = {
        {"--json check " + lang, "cannot read " + lang + " (", std::nullopt},
        {"--json --plugin " + lang + " info", "cannot load the plug-in " + lang, std::nullopt},
        {"--json --settings " + q(einstellungen) + " print " + q(kEinzel) + " -o " + q(pfad("a.pdf")),
         "Die Druckvorlage \"" + lang.substr(0, 256) + "… (100000 Bytes)\" aus den Einstellungen ist nicht lesbar",
         std::nullopt},
        {"--json check " + q(pfad("x: Zeile 3 (Spalte 4).xml")), "Zeile 3 (Spalte 4).xml", std::nullopt},
        {"--json --plugin " + q(pfad("x: Zeile 3 (Spalte 4).so")) + " info", "Zeile 3 (Spalte 4).so", std::nullopt},
        {"--json check " + q(datei("kaputt.xml", "<a>\n  <b>")), "XML Reader: Zeile 2", std::pair{2, 6}},
        {"--json write-nds " + q(datei("kaputt2.xml", "<a>\n  <b>")), "XML Reader: Zeile 2", std::pair{2, 6}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.argumente.substr(0, 200));
        // A plug-in path of its own replaces the built plug-in's.
        const bool eigenesPlugin = fall.argumente.find("--plugin") != std::string::npos;
        const Ausgabe a = ausfuehren(q(kProgram) + (eigenesPlugin ? "" : " --plugin " + q(kPlugin)) + " " +
                                     fall.argumente + " 2>/dev/null");
        EXPECT_EQ(a.status, 2);
        ASSERT_FALSE(a.text.empty());
        EXPECT_EQ(a.text.find('\n'), a.text.size() - 1);
        boost::property_tree::ptree json;
        std::istringstream in(a.text);
        ASSERT_NO_THROW(boost::property_tree::read_json(in, json)) << a.text.substr(0, 300);
        EXPECT_EQ(json.get<int>("exitCode"), 2);
        EXPECT_NE(json.get<std::string>("reason").find(fall.grund), std::string::npos);
        EXPECT_EQ(json.count("line"), fall.stelle ? 1u : 0u);
        EXPECT_EQ(json.count("column"), fall.stelle ? 1u : 0u);
        if (fall.stelle) {
            EXPECT_EQ(json.get<int>("line"), fall.stelle->first);
            EXPECT_EQ(json.get<int>("column"), fall.stelle->second);
        }
    }
}

} // namespace
