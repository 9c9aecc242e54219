#include "RegellaufHilfe.h"

#include <gtest/gtest.h>

using namespace kavronrules_48_0;
using namespace rulefixture;

namespace {

const char* name(ValidationResult r)
{
    static const char* const names[] = {"TRUE", "UNKNOWN", "FALSE"};
    return r < 3 ? names[r] : "?";
}

struct IterationFilter : IIterationFilter {
    bool accepts(const IterationState&) const override { return true; }
};

// Amount lists E110 (10, -, 5) and E111 (5, 10, -, 7.5), text list E112
// (A, B, A), the single text E103 "C" and E102 refused by the formal check.
Regellauf& listen()
{
    static Regellauf h({{"/EUER/Posten/E110", {1, 1}, -2, "10,00"},
                        {"/EUER/Posten/E110", {1, 3}, -2, "5,00"},
                        {"/EUER/Posten/E111", {1, 1}, -2, "5,00"},
                        {"/EUER/Posten/E111", {1, 2}, -2, "10,00"},
                        {"/EUER/Posten/E111", {1, 4}, -2, "7,50"},
                        {"/EUER/Posten/E112", {1, 1}, -2, "A"},
                        {"/EUER/Posten/E112", {1, 2}, -2, "B"},
                        {"/EUER/Posten/E112", {1, 3}, -2, "A"},
                        {"/EUER/Allg/E103", {1, 1}, -2, "C"},
                        {"/EUER/Allg/E102", {1, 1}, -2, ""}});
    return h;
}

FieldTemplate gefiltert(const std::string& text)
{
    static const IterationFilter alle;
    return SemanticIndexTemplateBuilder().loadFrom(op(text)).setLineLevel(true).setFilter(&alle).build();
}

using Pruefung = ValidationResult& (RuntimeController::*)(ValidationResult&, const IterationState&, const Operanden&,
                                                          const Operanden&) const;

struct Fall {
    const char* was;
    Pruefung fn;
    Operanden a;
    Operanden b;
    ValidationResult want;
};

} // namespace

TEST(ListOfTest, MembershipInTheValuesOfOtherFields)
{
    Regellauf& h = listen();
    ASSERT_EQ(h.sink.getEntries().size(), 1u); // only E102 is refused
    const auto any = &RuntimeController::anyPresentInListOf;
    const auto notIn = &RuntimeController::anyPresentNotInListOf;
    const auto all = &RuntimeController::allPresentInListOf;
    const FieldTemplate texte = op("E112@-2@1@1-3"), refused = op("E102@-2@1@1");
    const Fall faelle[] = {
        // Amounts compare as numbers: "10,00" in E110 meets 10 in E111.
        {"any: a number in the other list", any, {op("E110@-2@1@1")}, {op("E111@-2@1@1-99")}, VR_TRUE},
        {"any: no number in the other list", any, {op("E110@-2@1@1")}, {op("E111@-2@1@4")}, VR_FALSE},
        {"any: a text in the other list", any, {op("E112@-2@1@1-99")}, {op("E112@-2@1@2")}, VR_TRUE},
        {"any: no text in the other list", any, {op("E112@-2@1@1-99")}, {op("E103@-2@1@1")}, VR_FALSE},
        {"any: only a refused value to compare with", any, {texte}, {refused}, VR_FALSE},
        {"any: the other list has a filter", any, {texte}, {gefiltert("E112@-2@1@2-3")}, VR_UNKNOWN},

        {"not in: a value outside", notIn, {texte}, {op("E112@-2@1@1")}, VR_TRUE},
        {"not in: every value inside", notIn, {texte}, {op("E112@-2@1@1-3")}, VR_FALSE},
        {"not in: numbers all inside", notIn, {op("E110@-2@1@1-99")}, {op("E111@-2@1@1-2")}, VR_FALSE},
        {"not in: a number outside", notIn, {op("E110@-2@1@1-99")}, {op("E111@-2@1@1")}, VR_TRUE},
        {"not in: an absent value in the list", notIn, {texte}, {op("E112@-2@1@1"), op("E112@-2@1@4")}, VR_UNKNOWN},
        {"not in: the list cannot be read", notIn, {texte}, {op("E112@-2@1@1"), refused}, VR_FALSE},
        {"not in: nothing present to test", notIn, {op("E112@-2@1@4")}, {op("E103@-2@1@1")}, VR_FALSE},

        {"all: every value inside", all, {texte}, {op("E112@-2@1@1-2")}, VR_TRUE},
        {"all: a value outside", all, {texte}, {op("E112@-2@1@1")}, VR_FALSE},
        {"all: an absent value in the list", all, {texte}, {op("E112@-2@1@1-4")}, VR_UNKNOWN},
        {"all: the list cannot be read", all, {texte}, {op("E112@-2@1@1-2"), refused}, VR_FALSE},
        {"all: a number inside", all, {op("E110@-2@1@1")}, {op("E111@-2@1@1-2")}, VR_TRUE},
        {"all: an absent line of the operand", all, {op("E110@-2@1@1-3")}, {op("E111@-2@1@1-2")}, VR_UNKNOWN},
        {"all: a filter on the list", all, {texte}, {gefiltert("E112@-2@1@1-2")}, VR_UNKNOWN},
    };
    for (const auto& f : faelle) {
        ValidationResult r = 99;
        EXPECT_EQ(name((h.controller.get()->*f.fn)(r, hauptBindung(), f.a, f.b)), name(f.want)) << f.was;
        EXPECT_EQ(r, f.want) << f.was << ": the answer is written into the slot";
    }
}
