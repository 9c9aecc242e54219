// The literal lists of the value-list tests and the state in which the
// operand builder starts.

#include "rules/FieldTemplate.h"
#include "validator/Wertelisten_tavik_77_2019.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace tavik_77_2019;

namespace {

template <class Liste>
std::set<std::string> menge(const Liste& liste)
{
    return std::set<std::string>(liste.begin(), liste.end());
}

} // namespace

TEST(Wertelisten, ListsAndTheirRelations)
{
    // No list holds a code twice, so none collapses in its set.
    EXPECT_EQ(menge(werteliste::D).size(), 7u);
    EXPECT_EQ(menge(werteliste::E).size(), 24u);
    EXPECT_EQ(menge(werteliste::F).size(), 34u);

    // F is "20" to "29" followed by E in E's order.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(werteliste::F[i], std::to_string(20 + i));
    for (std::size_t i = 0; i < werteliste::E.size(); ++i) EXPECT_STREQ(werteliste::F[10 + i], werteliste::E[i]);

    // Exact codes: neither padded nor numeric variants, and some codes in none.
    for (const char* nicht : {"30", "33", "34", "38", "40", "90", "92", " 19", "019", "19 "}) {
        for (const auto& liste : {menge(werteliste::D), menge(werteliste::E), menge(werteliste::F)}) {
            EXPECT_EQ(liste.count(nicht), 0u) << nicht;
        }
    }
    EXPECT_EQ(menge(werteliste::D).count("19"), 1u);
    EXPECT_EQ(menge(werteliste::C), (std::set<std::string>{"1", "2"}));
}

TEST(Operandenbauer, StartsEmptyAndIsNotChangedByBuild)
{
    kavronrules_48_0::SemanticIndexTemplateBuilder bauer;
    bauer.setFeld("6000602");
    const kavronrules_48_0::FieldTemplate t = bauer.build();
    EXPECT_EQ(t.getFeldId(), "6000602");
    EXPECT_EQ(t.getFirstLevel(), (kavronrules_48_0::IndexRange{0, 0}));
    EXPECT_TRUE(t.getLevels().empty());
    EXPECT_FALSE(t.hasLineLevel());
    // The semantic template is empty: no index given through another field.
    if (const auto* semantisch = t.getSemanticTemplate()) {
        EXPECT_EQ(semantisch->getKind(), 0);
        EXPECT_TRUE(semantisch->getSpec().isPlain());
        EXPECT_TRUE(semantisch->getTemplate().getFeldId().empty());
    }
    EXPECT_FALSE(t.isRepeatable());

    const kavronrules_48_0::FieldTemplate nochmal = bauer.build();
    EXPECT_FALSE(t < nochmal);
    EXPECT_FALSE(nochmal < t);

    // The shape every rule builds: occurrence, running number 1, all lines.
    const kavronrules_48_0::FieldTemplate zeilen =
        kavronrules_48_0::SemanticIndexTemplateBuilder().setFeld("6000203").setLineLevel(true).setFirstIndex(-2)
            .addIndex(1).addIndexRange(1, 99).build();
    EXPECT_TRUE(zeilen.hasLineLevel());
    EXPECT_TRUE(zeilen.isRepeatable());
    EXPECT_EQ(zeilen.getLevels().size(), 2u);
}
