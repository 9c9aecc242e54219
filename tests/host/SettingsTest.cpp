#include "host/lib/Settings.h"

#include "tests/TempDir.h"
#include "util/TavikException.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using tavik::exception::TavikException;
using tavik::host::Settings;

TEST(Settings, ReadsKeyValueTextWithCommentsAndBlanks)
{
    Settings s;
    s.ladeText("# comment\n"
               "\n"
               "  tavik.betriebsmodus = client \r\n"
               "; another comment\n"
               "pfad=a=b\n"
               "leer=\n");
    std::string v;
    EXPECT_EQ(s.getString("tavik.betriebsmodus", v), 0u);
    EXPECT_EQ(v, "client");
    EXPECT_EQ(s.getString("pfad", v), 0u);
    EXPECT_EQ(v, "a=b");
    EXPECT_EQ(s.getString("leer", v), 0u);
    EXPECT_EQ(v, "");
}

TEST(Settings, UnknownSettingLeavesTheValueUntouched)
{
    Settings s;
    std::string v = "vorher";
    bool b = true;
    EXPECT_EQ(s.getString("fehlt", v), Settings::kNichtGesetzt);
    EXPECT_EQ(v, "vorher");
    EXPECT_EQ(s.getBool("fehlt", b), Settings::kNichtGesetzt);
    EXPECT_TRUE(b);
}

// A text setting that a part of the system reads is one the host knows:
// without a value it is read, as the empty text. A truth value has no
// empty value: it is not read.
TEST(Settings, AKnownSettingWithoutValueReadsAsEmpty)
{
    Settings s;
    for (const char* name : {"tavik.druckvorlage", "tavik.pruefung.datum", "host.print.fusstext"}) {
        std::string v = "vorher";
        EXPECT_EQ(s.getString(name, v), 0u) << name;
        EXPECT_EQ(v, "") << name;
    }
    bool b = true;
    EXPECT_EQ(s.getBool("tavik.zop.regelprotokoll", b), Settings::kNichtGesetzt);
    EXPECT_TRUE(b);
    std::string v = "vorher";
    EXPECT_EQ(s.getString("tavik.druckvorlage.x", v), Settings::kNichtGesetzt);
    EXPECT_EQ(v, "vorher");
}

TEST(Settings, TruthValues)
{
    struct Fall {
        const char* text;
        uint32_t answer;
        bool value;
    };
    const Fall cases[] = {
        {"true", 0, true},
        {"TRUE", 0, true},
        {"1", 0, true},
        {"ja", 0, true},
        {"on", 0, true},
        {"false", 0, false},
        {"0", 0, false},
        {"Nein", 0, false},
        {"off", 0, false},
        {"vielleicht", Settings::kKeinWahrheitswert, true},
        {"", Settings::kKeinWahrheitswert, true},
    };
    for (const auto& c : cases) {
        Settings s;
        s.set("x", c.text);
        bool b = true;
        EXPECT_EQ(s.getBool("x", b), c.answer) << c.text;
        EXPECT_EQ(b, c.value) << c.text;
    }
}

// getBool may keep its last answer per thread; every change must show.
TEST(Settings, TruthValueFollowsEveryChange)
{
    Settings a;
    Settings b;
    b.set("x", "ja");
    bool v = false;
    a.set("x", "true");
    EXPECT_EQ(a.getBool("x", v), 0u);
    EXPECT_TRUE(v);
    a.set("x", "off");
    EXPECT_EQ(a.getBool("x", v), 0u);
    EXPECT_FALSE(v);
    EXPECT_EQ(b.getBool("x", v), 0u);
    EXPECT_TRUE(v);
    a.ladeText("x=1\n");
    EXPECT_EQ(a.getBool("x", v), 0u);
    EXPECT_TRUE(v);
    a.entferne("x");
    EXPECT_EQ(a.getBool("x", v), Settings::kNichtGesetzt);
    a.wendeOptionAn("x=kaputt");
    EXPECT_EQ(a.getBool("x", v), Settings::kKeinWahrheitswert);
    a.leere();
    EXPECT_EQ(a.getBool("x", v), Settings::kNichtGesetzt);
}

// The kept answer belongs to one name: names of one length that differ in
// a single byte, in a full word or in the tail, and names too long to keep.
TEST(Settings, TruthValueKeepsNamesApart)
{
    const std::string lang(70, 'n');
    const std::vector<std::pair<std::string, bool>> werte = {
        {"tavik.zop.regelprotokoll", true},
        {"tavik.zop.regelprotokolx", false},
        {"tavik.zoq.regelprotokoll", false},
        {"tavik.zop.regelprotokoll.mehr", true},
        {lang, true},
        {lang.substr(0, 69) + "m", false},
        {"", true},
    };
    Settings s;
    for (const auto& [name, wert] : werte) s.set(name, wert ? "ja" : "nein");
    for (int runde = 0; runde < 2; ++runde) {
        for (const auto& [name, wert] : werte) {
            bool v = !wert;
            EXPECT_EQ(s.getBool(name, v), 0u) << name;
            EXPECT_EQ(v, wert) << name;
            EXPECT_EQ(s.getBool(name, v), 0u) << name;
            EXPECT_EQ(v, wert) << name;
        }
    }
    bool v = false;
    EXPECT_EQ(s.getBool("tavik.zop.regelprotokol", v), Settings::kNichtGesetzt);
    EXPECT_EQ(s.getBool(lang + "n", v), Settings::kNichtGesetzt);
}

// The kept name is compared in loads whose width follows the length: at
// every length it may keep, a name differing from the one asked before in
// any single byte gets its own answer.
TEST(Settings, TruthValueKeepsNamesApartAtEveryLengthAndPlace)
{
    for (std::size_t laenge = 1; laenge <= 64; ++laenge) {
        Settings s;
        const std::string name(laenge, 'a');
        s.set(name, "ja");
        std::vector<std::string> andere;
        for (std::size_t stelle = 0; stelle < laenge; ++stelle) {
            std::string anders = name;
            anders[stelle] = 'b';
            s.set(anders, "nein");
            andere.push_back(anders);
        }
        for (const std::string& anders : andere) {
            bool v = false;
            ASSERT_EQ(s.getBool(name, v), 0u);
            EXPECT_TRUE(v) << laenge;
            ASSERT_EQ(s.getBool(anders, v), 0u);
            EXPECT_FALSE(v) << anders;
        }
    }
}

TEST(Settings, FaultyLineRejectsTheWholeTextWithItsNumber)
{
    Settings s;
    try {
        s.ladeText("a=1\nohne gleichheitszeichen\n");
        FAIL() << "no exception";
    } catch (const TavikException& e) {
        EXPECT_NE(std::string(e.what()).find("line 2: a setting without '='"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(s.suche("a").has_value());
    EXPECT_THROW(s.wendeOptionAn("=wert"), TavikException);
    EXPECT_THROW(s.wendeOptionAn("kein"), TavikException);
}

TEST(Settings, OptionsOverrideTheFile)
{
    const tavik::testing::TempDir ordner("settings-test");
    const std::string path = ordner / "settings_test.conf";
    {
        std::ofstream f(path);
        f << "a=datei\nb=datei\n";
    }
    Settings s;
    s.ladeDatei(path);
    s.wendeOptionAn("b = option");
    EXPECT_EQ(s.suche("a").value_or(""), "datei");
    EXPECT_EQ(s.suche("b").value_or(""), "option");
    std::remove(path.c_str());
    EXPECT_THROW(s.ladeDatei(path), TavikException);
}

} // namespace
