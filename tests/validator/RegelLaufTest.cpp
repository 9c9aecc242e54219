// The engine of the rule class in a real run of the runtime: a rule set of
// the test, written as the generated rules are (current rule, binding,
// report), dispatched by the form's lists through the runtime's controller;
// the order shows in the timing lines and in the findings.

#include "rules/iface/ILogger.h"
#include "rules/index/IterationState.h"
#include "rules/run/IValidatorIntern.h"
#include "rules/run/MainValidatorController.h"
#include "rules/run/ValidationCommand.h"
#include "rules/value/DatenImpl.h"
#include "rules/value/ErgebnisFacade.h"
#include "rules/value/ValidierungsModus.h"
#include "validator/Meta_tavik_77_2019.h"
#include "validator/RegelSatz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace kavronrules_48_0;
using namespace tavik_77_2019;

namespace {

class Logger;
// The logger of the run under way, which the rules below tell when they
// begin and end.
Logger* beobachter = nullptr;
void merke(const std::string& ereignis);

class ValidatorIntern : public IValidatorIntern {
public:
    using Satz = RegelSatz<MainValidatorController, ValidatorIntern>;

    ValidatorIntern()
        : satz_({{"Euer_600044", Fehler, "6000017", &ValidatorIntern::Euer_600044},
                 {"Euer_600013", Fehler, "6000016", &ValidatorIntern::Euer_600013},
                 {"Euer_600272", Hinweis, "6000601", &ValidatorIntern::Euer_600272},
                 {"Regel_670050", Fehler, "6700401", &ValidatorIntern::Regel_670050}},
                *meta())
    {
    }

    static IMetaDataValidierung* meta()
    {
        return dynamic_cast<const Meta_tavik_77_2019*>(Meta_tavik_77_2019::getInstance())->getMetaDataValidierung();
    }

    const Satz& regelSatz() const { return satz_; }

    void init(RuntimeController&) override {}
    void runRules(RuntimeController& c, const ValidierungsModus& m) override
    {
        satz_.alleRegeln(*this, dynamic_cast<MainValidatorController&>(c), static_cast<int32_t>(m.getRegelart()));
    }
    void runPartial(RuntimeController& c, const ValidierungsModus& m,
                    const std::map<std::string, RtInternalIdentifier>& felder) override
    {
        checkFelder(*this, dynamic_cast<MainValidatorController&>(c), static_cast<int32_t>(m.getRegelart()), felder,
                    *meta());
    }

private:
    static void melde(MainValidatorController& c, const char* pfad, uint32_t art, const char* feld, const char* nummer)
    {
        merke(std::string(nummer) + ">");
        c.setCurrentRule(pfad, art, false);
        c.report(feld, IterationState({-2, 1, 1}, ""), nummer, std::string("Befund ") + nummer);
        merke("<" + std::string(nummer));
    }
    void Euer_600044(MainValidatorController& c, const std::vector<int32_t>&)
    {
        melde(c, "/EUER/Signatur/Euer_600044", Fehler, "6000017", "600044");
    }
    void Euer_600013(MainValidatorController& c, const std::vector<int32_t>&)
    {
        melde(c, "/EUER/AnlEUER801/Allgemeine_Angaben/Euer_600013", Fehler, "6000016", "600013");
    }
    void Euer_600272(MainValidatorController& c, const std::vector<int32_t>&)
    {
        melde(c, "/EUER/AnlEUER801/Gewinnermittlung_Betriebseinnahmen/Euer_600272", Hinweis, "6000601", "600272");
    }
    void Regel_670050(MainValidatorController& c, const std::vector<int32_t>&)
    {
        melde(c, "/LuF/Allgemeine_Angaben/Regel_670050", Fehler, "6700401", "670050");
    }

    Satz satz_;
};

// Answers the tracing query with an; every query and every begin and end
// of a rule is an event ("?", "600044>", "<600044"). The first rule to
// begin switches tracing on where einschaltenIn names it.
class Logger : public LoggerImpl {
public:
    bool isRuleTraced() const override
    {
        ereignisse.push_back("?");
        return an;
    }
    void logDebug(const std::string& text) override
    {
        if (text.rfind("mvk_", 0) == 0) zeiten.push_back(text.substr(0, text.find(':')));
    }
    std::vector<std::string> zeiten;
    mutable std::vector<std::string> ereignisse;
    bool an = true;
    std::string einschaltenIn;
};

void merke(const std::string& ereignis)
{
    if (beobachter == nullptr) return;
    beobachter->ereignisse.push_back(ereignis);
    if (ereignis == beobachter->einschaltenIn + ">") beobachter->an = true;
}

struct Lauf {
    std::vector<std::string> zeiten;
    std::vector<std::string> befunde;
};

// The values are formally right for their fields, so every field reaches
// the registry.
Lauf laufe(uint32_t regelart, const std::vector<std::pair<const char*, const char*>>& werte,
           const std::set<IIdentifier*>* teil = nullptr, Logger* eigener = nullptr)
{
    DatenImpl daten;
    for (const auto& [pfad, wert] : werte) daten.addWert(RtExternalIdentifier(pfad, {1, 1}, -2), wert);
    ValidatorIntern regeln;
    ErgebnisFacade sink;
    Logger standard;
    Logger& logger = eigener != nullptr ? *eigener : standard;
    beobachter = &logger;
    ValidierungsModus modus;
    modus.regelart = regelart;
    ValidationCommand command(&regeln, modus, ValidatorIntern::meta(), &logger);
    if (teil != nullptr) {
        command.validatePartially(&daten, *teil, {}, &sink);
    } else {
        command.validate(&daten, {}, &sink);
    }
    beobachter = nullptr;
    Lauf l;
    l.zeiten = logger.zeiten;
    for (const auto& e : sink.getEntries()) l.befunde.push_back(e.regelId + "@" + e.feld.getFeldId());
    return l;
}

} // namespace

TEST(RegelLauf, AreasPresentAndKindsDecideTheRulesThatRun)
{
    // Only the main form is present: the global rule with index 0, then the
    // EUER rule with index 1; LuF is absent.
    const Lauf fehler = laufe(0, {{"/EUER/AnlEUER801/6000016", "Name"}});
    EXPECT_EQ(fehler.zeiten, (std::vector<std::string>{"mvk_Euer_600044(0)", "mvk_Euer_600013"}));
    EXPECT_EQ(fehler.befunde.size(), 2u);

    const Lauf alle = laufe(3, {{"/EUER/AnlEUER801/6000016", "Name"}, {"/LuF/Allgemeine_Angaben/6700401", "1"}});
    EXPECT_EQ(alle.zeiten, (std::vector<std::string>{"mvk_Euer_600044(0)", "mvk_Euer_600013", "mvk_Euer_600272",
                                                     "mvk_Regel_670050"}));

    const Lauf hinweise = laufe(1, {{"/EUER/AnlEUER801/6000016", "Name"}});
    EXPECT_EQ(hinweise.zeiten, (std::vector<std::string>{"mvk_Euer_600272"}));
    EXPECT_EQ(hinweise.befunde.size(), 1u);

    const Lauf leer = laufe(0, {});
    EXPECT_EQ(leer.zeiten, (std::vector<std::string>{"mvk_Euer_600044(0)"}));
}

TEST(RegelLauf, PartialRunRunsTheRulesOfTheRequestedField)
{
    RtExternalIdentifier gefragt("/EUER/AnlEUER801/6000601", {1, 1}, -2);
    const std::set<IIdentifier*> teil{&gefragt};
    const Lauf l = laufe(3, {{"/EUER/AnlEUER801/6000601", "1,00"}, {"/EUER/AnlEUER801/6000016", "Name"}}, &teil);
    EXPECT_EQ(l.zeiten, (std::vector<std::string>{"mvk_Euer_600272"}));
    ASSERT_EQ(l.befunde.size(), 1u);
    EXPECT_EQ(l.befunde[0].rfind("600272@", 0), 0u) << l.befunde[0];
}

// Both hooks ask the logger around every rule, also while tracing is off:
// between the end of one rule and the begin of the next stand exactly the
// end hook's and the begin hook's query. Tracing switched on inside a rule
// gives that rule its timing line from the end hook, and every later rule
// its own.
TEST(RegelLauf, BothHooksAskTheLoggerAroundEveryRule)
{
    Logger aus;
    aus.an = false;
    const Lauf still = laufe(0, {{"/EUER/AnlEUER801/6000016", "Name"}}, nullptr, &aus);
    EXPECT_TRUE(still.zeiten.empty());
    const auto& e = aus.ereignisse;
    const auto ende = std::find(e.begin(), e.end(), "<600044");
    const auto beginn = std::find(e.begin(), e.end(), "600013>");
    ASSERT_NE(ende, e.end());
    ASSERT_NE(beginn, e.end());
    EXPECT_EQ(std::vector<std::string>(ende + 1, beginn), (std::vector<std::string>{"?", "?"}));
    const auto erster = std::find(e.begin(), e.end(), "600044>");
    ASSERT_NE(erster, e.begin());
    EXPECT_EQ(*(erster - 1), "?");

    Logger spaet;
    spaet.an = false;
    spaet.einschaltenIn = "600044";
    const Lauf l = laufe(0, {{"/EUER/AnlEUER801/6000016", "Name"}}, nullptr, &spaet);
    EXPECT_EQ(l.zeiten, (std::vector<std::string>{"mvk_Euer_600044(0)", "mvk_Euer_600013"}));
}
