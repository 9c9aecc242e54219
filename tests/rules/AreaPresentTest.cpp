/*
 * Decides whether an area has data for a first index that is either a row number or one of the
 * markers -6 and -4, which stand for a row found by name. With -6 the name comes from the
 * iteration binding, with -4 from the semantic index of the field template, as fixed text or read
 * from another field. Both tests work on one shared rule run, which is built on first use and must
 * not be changed by a test.
 */
#include "RegellaufHilfe.h"

#include <gtest/gtest.h>

using namespace kavronrules_48_0;
using namespace rulefixture;

namespace {

// Turns a result into text for readable failures. The table follows the numeric order of the
// results, and a value outside it gives "?" instead of a read past the end.
const char* name(ValidationResult r)
{
    static const char* const names[] = {"TRUE", "UNKNOWN", "FALSE"};
    return r < 3 ? names[r] : "?";
}

// Area ZA has rows 2 ("Miete") and 4 ("Pacht", with an amount); E102 names
// a row the way a rule takes the name from another field.
Regellauf& bereich()
{
    // Rows 1 and 3 are left out on purpose of the lookup: "Pacht" is the second row stored but has
    // index 4, so a position in the list would not pass for the row index.
    static Regellauf h({{"/ZA/ZArt", {2, 1}, -2, "Miete"},
                        {"/ZA/ZArt", {4, 1}, -2, "Pacht"},
                        {"/ZA/ZBetrag", {4, 1}, -2, "1,00"},
                        {"/EUER/Allg/E102", {1, 1}, -2, "Pacht"},
                        {"/EUER/Allg/E103", {1, 1}, -2, "Zins"}});
    return h;
}

FieldTemplate benannt(const SemanticIndexTemplate& semantic)
{
    return SemanticIndexTemplateBuilder()
        .loadFrom(parseFieldTemplate("ZBetrag@-2@-4@1"))
        .setLineLevel(true)
        .setSemanticTemplate(semantic)
        .build();
}

} // namespace

TEST(AreaPresentTest, NamedRowsOfAnArea)
{
    Regellauf& h = bereich();
    // Stops here if building the run has logged anything. The message reads entry 0 only when the
    // check fails, that is, when there is an entry.
    ASSERT_TRUE(h.sink.getEntries().empty()) << h.sink.getEntries()[0].text;
    EXPECT_EQ(h.registry().lookupAggregate("ZA", "Pacht"), 4);
    EXPECT_EQ(h.registry().lookupAggregate("ZA", "Zins"), kIndexNichtGefunden);
    EXPECT_EQ(h.registry().lookupAggregate("AV", "Pacht"), kIndexNichtGefunden);

    const FieldTemplate ohne;
    const FieldTemplate explizit = benannt(SemanticIndexTemplate(std::string("Miete")));
    // An operand instead of a text makes the name a value read during the check: E102 holds
    // "Pacht" and leads to row 4, E103 holds "Zins", which no row carries, and E100 is not stored.
    const FieldTemplate ausFeld = benannt(SemanticIndexTemplate(op("E102@-2@1@1")));
    const FieldTemplate ausFeldUnbekannt = benannt(SemanticIndexTemplate(op("E103@-2@1@1")));
    const FieldTemplate ausFeldFehlt = benannt(SemanticIndexTemplate(op("E100@-2@1@1")));
    struct Fall {
        const char* was;
        int32_t firstIndex;
        int32_t lfdNr;
        IterationState binding;
        const FieldTemplate* vorlage;
        ValidationResult want;
    };
    const Fall faelle[] = {
        {"a plain first index", 4, -2, IterationState({-2, 1, 1}, ""), &ohne, VR_TRUE},
        {"a plain first index without data", 3, -2, IterationState({-2, 1, 1}, ""), &ohne, VR_FALSE},
        {"-6: the binding names row 4", -6, -2, IterationState({-2, 1, 1}, "Pacht"), &ohne, VR_TRUE},
        {"-6: the binding names row 2", -6, -2, IterationState({-2, 1, 1}, "Miete"), &ohne, VR_TRUE},
        {"-6: a name no row carries", -6, -2, IterationState({-2, 1, 1}, "Zins"), &ohne, VR_FALSE},
        {"-6: a binding without name", -6, -2, IterationState({-2, 1, 1}, ""), &ohne, VR_FALSE},
        {"-6: an occurrence the area lacks", -6, 1, IterationState({-2, 1, 1}, "Pacht"), &ohne, VR_FALSE},
        // With lfdNr 0 the first index is taken as it is.
        {"-6 under any occurrence", -6, 0, IterationState({-2, 1, 1}, "Pacht"), &ohne, VR_FALSE},
        {"-4: an explicit name", -4, -2, IterationState({-2, 1, 1}, ""), &explizit, VR_TRUE},
        {"-4: the name stored in another field", -4, -2, IterationState({-2, 1, 1}, ""), &ausFeld, VR_TRUE},
        {"-4: another field's name no row carries", -4, -2, IterationState({-2, 1, 1}, ""), &ausFeldUnbekannt,
         VR_FALSE},
        {"-4: the naming field is absent", -4, -2, IterationState({-2, 1, 1}, ""), &ausFeldFehlt, VR_FALSE},
        {"-4: a template without semantic index", -4, -2, IterationState({-2, 1, 1}, ""), &ohne, VR_FALSE},
    };
    for (const auto& f : faelle) {
        // 99 is no valid result, so name() would show "?" if the call handed the start value back.
        ValidationResult r = 99;
        EXPECT_EQ(name(h.controller->areaPresentInRange(r, "ZA", f.firstIndex, f.lfdNr, f.binding, *f.vorlage)),
                  name(f.want))
            << f.was;
    }
}

TEST(AreaPresentTest, AbsenceOfANamedRow)
{
    Regellauf& h = bereich();
    ValidationResult r = 99;
    // The name resolves to row 4, which is present: not absent.
    EXPECT_EQ(name(h.controller->areaAbsent(r, "ZA", -6, -2, IterationState({-2, 1, 1}, "Pacht"), FieldTemplate())),
              "FALSE");
    // Absence is not the negation of presence: a name that no row carries gives FALSE when asked
    // for presence, but UNKNOWN here, not TRUE.
    EXPECT_EQ(name(h.controller->areaAbsent(r, "ZA", -6, -2, IterationState({-2, 1, 1}, "Zins"), FieldTemplate())),
              "UNKNOWN");
}
