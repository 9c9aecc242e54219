// The form's own rule class over its rule table: which listed rules are
// still missing.

#include "validator/Meta_tavik_77_2019.h"
#include "validator/R_tavik_77_2019.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace tavik_77_2019;

TEST(RegelKlasse, TheRuleTableAndTheRulesStillMissing)
{
    const auto* meta = dynamic_cast<const Meta_tavik_77_2019*>(Meta_tavik_77_2019::getInstance());
    const R_tavik_77_2019 regeln(meta);
    const RegelPlan& plan = regeln.regelSatz().plan();

    // Every row of the table stands in a list (the plan refuses any other),
    // so table and missing names together are the whole rule set.
    const auto& tabelle = R_tavik_77_2019::regelTabelle();
    EXPECT_EQ(tabelle.size() + plan.fehlendeRegeln().size(), 1470u);

    // The missing rules per dispatch list, for the record of the run.
    std::set<std::string> fehlend(plan.fehlendeRegeln().begin(), plan.fehlendeRegeln().end());
    for (std::size_t l = 0; l < RegellistenAnzahl; ++l) {
        std::size_t n = 0;
        for (std::size_t k = 0; k < Regellisten[l].anzahl; ++k) n += fehlend.count(Regellisten[l].eintraege[k].regel);
        ::testing::Test::RecordProperty(std::string("fehlend_") + Regellisten[l].name, static_cast<int>(n));
        EXPECT_EQ(n + plan.liste(static_cast<ListeId>(l)).size(), Regellisten[l].anzahl) << Regellisten[l].name;
    }
}
