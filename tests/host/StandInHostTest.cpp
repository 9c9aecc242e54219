#include "host/lib/StandInHost.h"
#include "host/iface/FactoryFunc.h"
#include "host/lib/ProgressReporterImpl.h"
#include "host/lib/Request.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

namespace iface = tavik::plugin2::iface;
using tavik::host::Protokollmitschnitt;
using tavik::host::StandInHost;

// Resetting on both sides keeps a test independent of whatever used the host before it, and leaves
// nothing behind for code that runs later in the same process.
class StandInHostTest : public testing::Test {
protected:
    void SetUp() override { StandInHost::instanz().setzeZurueck(); }
    void TearDown() override { StandInHost::instanz().setzeZurueck(); }
};

TEST_F(StandInHostTest, OffersEveryServiceByItsNumber)
{
    for (int id : {1, 3, 4, 6, 7, 8}) {
        EXPECT_NE(iface::getFactoryFuncById(id), nullptr) << id;
    }
    // The numbering has gaps: 2 and 5 lie between offered services and must still give null, as
    // must numbers outside the range.
    for (int id : {0, 2, 5, 9, -1}) {
        EXPECT_EQ(iface::getFactoryFuncById(id), nullptr) << id;
    }
    // Ownership differs by service. The file system object belongs to the caller and is deleted
    // here, while the settings factory hands out the host's own object, which must not be deleted.
    std::unique_ptr<iface::IFileSystemObject> fso(iface::getFactory<iface::kServiceFileSystem>()(nullptr));
    EXPECT_NE(fso, nullptr);
    EXPECT_EQ(iface::getFactory<iface::kServiceSettings>()(nullptr), &StandInHost::instanz().einstellungen());
}

// A request's own settings answer while the thread works on it, before the
// host's of the same name; outside its scope, and in other threads, the
// host's settings answer alone.
TEST_F(StandInHostTest, ARequestsOwnSettingsAnswerOnlyWithinItsScope)
{
    StandInHost::instanz().einstellungen().set("a", "host");
    StandInHost::instanz().einstellungen().set("b", "ja");
    tavik::host::Request erste;
    erste.setSetting("a", "erste");
    erste.setSetting("c", "nein");
    tavik::host::Request zweite;
    zweite.setSetting("a", "zweite");
    // Starts from "-" so that a missing setting, which leaves the text alone, can be told from one
    // that is empty. The service is fetched anew on every call, in the thread that asks.
    const auto lies = [](const std::string& name) {
        std::string wert = "-";
        iface::getFactory<iface::kServiceSettings>()(nullptr)->getString(name, wert);
        return wert;
    };
    EXPECT_EQ(lies("a"), "host");
    {
        const tavik::host::RequestScope rahmen(erste);
        EXPECT_EQ(lies("a"), "erste");
        EXPECT_EQ(lies("b"), "ja");
        bool c = true;
        EXPECT_EQ(iface::getFactory<iface::kServiceSettings>()(nullptr)->getBool("c", c), 0u);
        EXPECT_FALSE(c);
        {
            // The inner request replaces the outer one instead of stacking on it: "c" is set in
            // the first request but unknown here. When this scope ends, the first request answers
            // again.
            const tavik::host::RequestScope innen(zweite);
            EXPECT_EQ(lies("a"), "zweite");
            EXPECT_EQ(lies("c"), "-");
        }
        EXPECT_EQ(lies("a"), "erste");
        std::string anderer;
        // Joining at once makes the other thread's write to the string complete before it is
        // compared.
        std::thread([&] { anderer = lies("a"); }).join();
        EXPECT_EQ(anderer, "host");
    }
    EXPECT_EQ(lies("a"), "host");
    EXPECT_EQ(lies("c"), "-");
}

TEST_F(StandInHostTest, ServiceSwitchedOffHasNoFactoryAndKeptFactoriesAnswerNull)
{
    // The factory is fetched while the service is still on. A plug-in may keep such a pointer, so
    // the switch has to take effect at each call and not just at lookup.
    const auto logFactory = iface::getFactory<iface::kServiceLog>();
    ASSERT_NE(logFactory, nullptr);
    StandInHost::instanz().setDienstAngeboten(iface::kServiceLog, false);
    EXPECT_EQ(iface::getFactoryFuncById(iface::kServiceLog), nullptr);
    EXPECT_EQ(logFactory(), nullptr);
    StandInHost::instanz().setDienstAngeboten(iface::kServiceLog, true);
    EXPECT_NE(logFactory(), nullptr);

    // Blanks around an item are ignored, so 6 and 7 are off. Asking for 8 matches neither and
    // reads on to "x", which draws the warning expected last in the capture.
    StandInHost::instanz().einstellungen().set(tavik::host::kHostEinstellungDiensteAus, "6, 7 ,x");
    Protokollmitschnitt capture;
    EXPECT_EQ(iface::getFactoryFuncById(6), nullptr);
    EXPECT_EQ(iface::getFactoryFuncById(7), nullptr);
    EXPECT_NE(iface::getFactoryFuncById(8), nullptr);
    EXPECT_EQ(capture.zeilen().back().first, iface::kLogWarning);
}

// The setting is read again after every change; a text with faulty items
// warns at every factory call, a clean one never.
TEST_F(StandInHostTest, ServicesSwitchedOffBySettingFollowEveryChange)
{
    struct Fall {
        const char* text;
        std::vector<int> aus;
        // Each read stops at the first item that names the service asked for.
        std::size_t warnungen;
    };
    // The warnings add up over two rounds of six lookups. For "6,,7" the lookup of 6 stops before
    // the empty item and the other five pass it, giving 5 * 2 = 10. For "6, 7 ,x" the lookups of 6
    // and 7 stop early and four reach "x", giving 8. An entirely empty text and numbers that name
    // no service, such as 100 or -1, do not warn.
    const std::vector<Fall> faelle = {
        {"6,7", {6, 7}, 0},   {" 8 ", {8}, 0},        {"", {}, 0},   {"7", {7}, 0}, {"100,6", {6}, 0}, {"-1,7", {7}, 0},
        {"6,,7", {6, 7}, 10}, {"6, 7 ,x", {6, 7}, 8}, {"4", {4}, 0},
    };
    auto& settings = StandInHost::instanz().einstellungen();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        settings.set(tavik::host::kHostEinstellungDiensteAus, f.text);
        Protokollmitschnitt capture;
        // The second round asks again with the text unchanged, which shows that a remembered
        // reading does not swallow its warnings.
        for (int runde = 0; runde < 2; ++runde) {
            for (int id : {1, 3, 4, 6, 7, 8}) {
                const bool aus = std::find(f.aus.begin(), f.aus.end(), id) != f.aus.end();
                EXPECT_EQ(iface::getFactoryFuncById(id) == nullptr, aus) << id;
            }
        }
        std::size_t warnungen = 0;
        for (const auto& zeile : capture.zeilen()) warnungen += zeile.first == iface::kLogWarning ? 1 : 0;
        EXPECT_EQ(warnungen, f.warnungen);
    }
}

TEST_F(StandInHostTest, KeyChecksAnswerAsConfigured)
{
    auto& settings = StandInHost::instanz().einstellungen();
    {
        // With no answer configured, a key check returns 0 and the manufacturer check returns
        // true.
        std::unique_ptr<iface::SchluesselCheck> check(iface::getFactory<iface::kServiceSchluesselCheck>()(nullptr));
        EXPECT_EQ(check->pruefeSchluessel("abc"), 0);
        std::unique_ptr<iface::IHersteller> hersteller(iface::getFactory<iface::kServiceHersteller>()(nullptr));
        hersteller->setWert("12345");
        EXPECT_TRUE(hersteller->pruefe(4));
    }
    settings.set(tavik::host::kHostEinstellungSchluesselCheckAntwort, "610001048");
    settings.set(tavik::host::kHostEinstellungHerstellerAntwort, "false");
    // Both services are fetched again after the settings change, so this does not show whether one
    // fetched earlier would follow it.
    std::unique_ptr<iface::SchluesselCheck> check(iface::getFactory<iface::kServiceSchluesselCheck>()(nullptr));
    // The length is given explicitly because a plain C string would end at the zero byte. The
    // record must hold both bytes.
    EXPECT_EQ(check->pruefeSchluessel(std::string("\0\1", 2)), 610001048);
    std::unique_ptr<iface::IHersteller> hersteller(iface::getFactory<iface::kServiceHersteller>()(nullptr));
    EXPECT_FALSE(hersteller->pruefe(4));
    // The record lives in the host, not in the service: "abc" was checked through an object that
    // has since been deleted.
    EXPECT_EQ(StandInHost::instanz().gepruefteSchluessel(), (std::vector<std::string>{"abc", std::string("\0\1", 2)}));

    // A mistyped answer falls back to a valid key rather than throwing into
    // the plug-in.
    settings.set(tavik::host::kHostEinstellungSchluesselCheckAntwort, "fehler");
    std::unique_ptr<iface::SchluesselCheck> tolerant(iface::getFactory<iface::kServiceSchluesselCheck>()(nullptr));
    EXPECT_EQ(tolerant->pruefeSchluessel("k"), 0);
}

// A host that checks declarations without end keeps only the newest keys.
TEST_F(StandInHostTest, KeyCheckRecordStaysBounded)
{
    std::unique_ptr<iface::SchluesselCheck> check(iface::getFactory<iface::kServiceSchluesselCheck>()(nullptr));
    for (int i = 0; i < 1000; ++i) {
        check->pruefeSchluessel("k" + std::to_string(i));
    }
    const std::vector<std::string> keys = StandInHost::instanz().gepruefteSchluessel();
    ASSERT_EQ(keys.size(), StandInHost::kMaxGepruefteSchluessel);
    // The oldest keys go first and the order of checking is kept. With a bound of 100, for
    // instance, k0 to k899 would be gone and k900 would lead.
    EXPECT_EQ(keys.front(), "k" + std::to_string(1000 - StandInHost::kMaxGepruefteSchluessel));
    EXPECT_EQ(keys.back(), "k999");
}

TEST_F(StandInHostTest, ProgressGoesToTheSink)
{
    std::vector<std::tuple<int, uint32_t, uint32_t>> reports;
    // The sink writes into a local vector by reference, so nothing may report progress once this
    // test body has returned.
    StandInHost::instanz().setFortschrittSenke(
        [&reports](int kind, uint32_t current, uint32_t total) { reports.emplace_back(kind, current, total); });
    std::unique_ptr<iface::ProgressReporter> reporter(iface::getFactory<iface::kServiceProgress>()(nullptr));
    reporter->report(30, 0, 3);
    reporter->report(30, 3, 3);
    EXPECT_EQ(reports, (std::vector<std::tuple<int, uint32_t, uint32_t>>{{30, 0, 3}, {30, 3, 3}}));
}

TEST_F(StandInHostTest, LogWritesFromTheThresholdUpAndCapturesEveryLevel)
{
    auto& log = StandInHost::instanz().protokolldienst();
    const tavik::testing::TempDir ordner("host-log-test");
    const std::string path = ordner / "host_log_test.txt";
    ASSERT_TRUE(log.setDatei(path));
    // The threshold governs the file alone: levels 0 and 1 are missing from it, yet the capture
    // below sees them.
    log.setSchwelle(2);
    Protokollmitschnitt capture;
    for (int level = 0; level <= 4; ++level) {
        log.log(level, "zeile " + std::to_string(level));
    }
    // A level above the highest named one is written as ERROR and not dropped.
    log.log(7, "zu hoch");
    // The log leaves the file before it is read back, so the comparison sees the finished text.
    log.setDatei("");

    std::ifstream in(path);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), "[NOTICE] zeile 2\n[WARNING] zeile 3\n[ERROR] zeile 4\n[ERROR] zu hoch\n");
    // Levels 0 to 4 and the 7 make six captured lines, against four in the file.
    EXPECT_EQ(capture.zeilen().size(), 6u);
    EXPECT_EQ(capture.zeilen().front(), (std::pair<int, std::string>{0, "zeile 0"}));

    // A path in a missing directory is reported by the return value, without an exception.
    EXPECT_FALSE(log.setDatei(ordner / "fehlt/nirgends/log.txt"));
}

} // namespace
