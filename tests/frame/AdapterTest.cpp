// The logger adapter over the host's log and the application condition
// registry of the validator step.
#include "FakeHost.h"

#include "comp/tavikzop2/adapter/ZopApplikationsbedingung.h"
#include "comp/tavikzop2/adapter/ZopLoggerAdapter.h"
#include "host/iface/FactoryFunc.h"
#include "host/lib/HostLogService.h"
#include "host/lib/StandInHost.h"
#include "rules/value/RtIdentifier.h"

#include <gtest/gtest.h>

using namespace tavik::zop2;

// Compares level and text of all lines in order. Rule information shares level 1 with logInfo, and
// fatal lines share level 4 with errors.
TEST(ZopLoggerAdapter, PrefixesEveryLineAndChoosesTheLevel)
{
    ZopLoggerAdapter logger(nullptr);
    // Stands before the first log call so that it catches every line compared below.
    tavik::host::Protokollmitschnitt log;
    logger.logWarning("abc");
    logger.logDebug("d");
    logger.logInfo("i");
    logger.logRuleInfo("r");
    logger.logError("e");
    logger.logFatal("f");
    // Lines are built in a reused buffer: a long one, and the short one
    // after it, come out whole.
    const std::string lang(5000, 'x');
    logger.logRuleInfo(lang);
    logger.logRuleInfo("nach der langen Zeile");
    const std::vector<std::pair<int, std::string>> erwartet{
        {3, "ZOP  abc"}, {0, "ZOP  d"}, {1, "ZOP  i"},       {1, "ZOP  r"},
        {4, "ZOP  e"},   {4, "ZOP  f"}, {1, "ZOP  " + lang}, {1, "ZOP  nach der langen Zeile"}};
    EXPECT_EQ(log.zeilen(), erwartet);
}

TEST(ZopLoggerAdapter, DebugFollowsTheHostsLoggingOption)
{
    auto& host = tavik::host::StandInHost::instanz();
    host.setzeZurueck();
    {
        ZopLoggerAdapter logger(nullptr);
        EXPECT_FALSE(logger.isDebugEnabled());
        EXPECT_FALSE(logger.isRuleTraced());
        EXPECT_TRUE(logger.isRuleInfoEnabled());
        EXPECT_TRUE(logger.isWarningEnabled());
        EXPECT_TRUE(logger.isErrorEnabled());
        EXPECT_TRUE(logger.isFatalEnabled());
        // The option changes while the logger already exists, so the logger has to read it at each
        // query and not just when it is built.
        host.einstellungen().set(ZopLoggerAdapter::kLogOption, "true");
        EXPECT_TRUE(logger.isDebugEnabled());
        EXPECT_TRUE(logger.isRuleTraced());
        // A text that is no truth value counts as switched off and raises nothing.
        host.einstellungen().set(ZopLoggerAdapter::kLogOption, "kein Wahrheitswert");
        EXPECT_FALSE(logger.isDebugEnabled());
    }
    // The option is set to "true" again before the settings service is withdrawn, so the false
    // below can come only from the missing service.
    host.einstellungen().set(ZopLoggerAdapter::kLogOption, "true");
    host.setDienstAngeboten(tavik::plugin2::iface::kServiceSettings, false);
    ZopLoggerAdapter ohneEinstellungen(nullptr);
    EXPECT_FALSE(ohneEinstellungen.isDebugEnabled());
    host.setzeZurueck();
}

namespace {

// Counts its own destructions in a counter of the test, which must outlive every object. That
// shows when the registry lets go of a condition.
class Applikationsbedingung : public ZopApplikationsbedingung {
public:
    explicit Applikationsbedingung(int& geloescht) : geloescht_(geloescht) {}
    ~Applikationsbedingung() override { ++geloescht_; }
    bool evaluate(kavronrules_48_0::IDaten*, const kavronrules_48_0::RtExternalIdentifier&,
                  const std::set<kavronrules_48_0::IIdentifier*>&,
                  const std::set<kavronrules_48_0::RtExternalIdentifier>&, kavronrules_48_0::ILogger*) override
    {
        return true;
    }

private:
    int& geloescht_;
};

// Evaluates the condition with null as the data argument, so the block under test reaches it
// through setKontext alone.
bool bescheid(ZOPDaten* daten)
{
    CheckBescheid bedingung;
    bedingung.setKontext(nullptr, daten, nullptr, nullptr);
    const kavronrules_48_0::RtExternalIdentifier id("/A", {1, 1}, -2);
    return bedingung.evaluate(nullptr, id, {}, {}, nullptr);
}

} // namespace

// The second registration takes over the name, but the first object must stay alive and still
// receive the context. The counter stands at 0 inside the scope and at 2 once the registry is
// gone.
TEST(ApplikationsbedingungRegistry, LaterRegistrationWinsAndBothLiveAndGetTheirContext)
{
    int geloescht = 0;
    {
        ApplikationsbedingungRegistry registry;
        auto erste = std::make_unique<Applikationsbedingung>(geloescht);
        auto zweite = std::make_unique<Applikationsbedingung>(geloescht);
        // Plain pointers are taken before the moves, since the unique_ptrs are empty afterwards.
        // Reading through e later relies on the registry keeping the replaced object.
        Applikationsbedingung* e = erste.get();
        Applikationsbedingung* z = zweite.get();
        registry.add("Bescheid_gewuenscht", std::move(erste));
        registry.add("Bescheid_gewuenscht", std::move(zweite));
        ASSERT_EQ(registry.getBedingungen().size(), 1u);
        EXPECT_EQ(registry.getBedingungen().at("Bescheid_gewuenscht"), z);
        ZOPErklDaten erkl;
        registry.setKontext(nullptr, &erkl, nullptr, nullptr);
        EXPECT_EQ(e->getDaten(), &erkl);
        EXPECT_EQ(z->getDaten(), &erkl);
        EXPECT_EQ(geloescht, 0);
    }
    EXPECT_EQ(geloescht, 2);
}

TEST(CheckBescheid, OnlyExactlyJaHolds)
{
    tavik::host::Protokollmitschnitt log;
    for (const auto& [text, erwartet] :
         std::vector<std::pair<std::string, bool>>{{"ja", true}, {"nein", false}, {"Ja", false}, {"", false}}) {
        ZOPErklDaten erkl;
        erkl.setBescheid(text);
        EXPECT_EQ(bescheid(&erkl), erwartet) << text;
    }
    // Of the four texts, "Ja" and the empty one are neither "ja" nor "nein", hence two messages;
    // "nein" is a valid refusal and logs none.
    int weder = 0;
    for (const auto& t : log.texte())
        if (t == "Attribut bescheid im Vorsatz-Element Rueckuebermittlung ist weder gleich ja noch gleich nein")
            ++weder;
    EXPECT_EQ(weder, 2);

    // A plain ZOPDaten is no ZOPErklDaten, so the condition answers false and logs the reason.
    ZOPDaten block("");
    EXPECT_FALSE(bescheid(&block));
    EXPECT_TRUE(log.enthaelt("Nutzdaten liegen nicht im erwarteten Format vor"));
}
