/*
 * Walks the index spaces over which rules are evaluated and checks which bindings come out, and in
 * which order. A RuleIterationContext holds a lower and an upper bound per level and hands out a
 * TemplateIterator, which yields bindings through next or step until hasNext is false. Filters,
 * caller indices, clamping and an occurrence index narrow a space before or during the walk. A
 * BoundFieldTemplate applies a parsed field template to one binding and yields identifiers, and an
 * OccurrenceCursor moves several such templates along together.
 */
#include "RegistryFixture.h"
#include "RuleFixtureMeta.h"

#include "rules/index/BoundFieldTemplate.h"
#include "rules/index/FieldStateRegistry.h"
#include "rules/index/RuleIteration.h"
#include "rules/value/DarstellungsInformation.h"
#include "rules/value/ValidierungsModus.h"

#include <gtest/gtest.h>

using namespace kavronrules_48_0;
using rulefixture::MetaDataValidierung;

namespace {

using Indizes = std::vector<int32_t>;

std::vector<Indizes> durchlaufe(const RuleIterationContext& context)
{
    std::vector<Indizes> out;
    // hasNext has to be asked before every next, because next throws at the end of the space.
    for (TemplateIterator it = context.iterator(); it.hasNext();) out.push_back(it.next().getIndices());
    return out;
}

std::vector<RtInternalIdentifier> durchlaufe(const BoundFieldTemplate& bound)
{
    std::vector<RtInternalIdentifier> out;
    for (auto it = bound.iterator(); it.hasNext();) out.push_back(it.next());
    return out;
}

// Accepts every binding or none.
class IterationFilter : public IIterationFilter {
public:
    explicit IterationFilter(bool alle) : alle_(alle) {}
    bool accepts(const IterationState&) const override { return alle_; }

private:
    bool alle_;
};

struct IterationFixture : rulefixture::RegistryFixture {};

} // namespace

TEST(IterationTest, OdometerOrderAndEmptySpaces)
{
    // Bounds are inclusive and the last level turns fastest.
    EXPECT_EQ(durchlaufe(RuleIterationContext({1, 1}, {2, 2})), (std::vector<Indizes>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
    RuleIterationContext eins({-2, 1, 1}, {-2, 1, 1});
    TemplateIterator it = eins.iterator();
    EXPECT_EQ(it.next().getIndices(), (Indizes{-2, 1, 1}));
    EXPECT_THROW(it.next(), std::runtime_error);

    // One upper bound below its lower bound empties the whole space. firstOrDefaultState still
    // answers then, with the lower bounds and an empty name.
    RuleIterationContext leer({-2, 1, 1}, {-2, 1, 0});
    EXPECT_TRUE(durchlaufe(leer).empty());
    EXPECT_EQ(leer.firstOrDefaultState().getIndices(), (Indizes{-2, 1, 1}));
    EXPECT_EQ(leer.firstOrDefaultState().getName(), "");

    const IterationFilter keine(false);
    EXPECT_FALSE(RuleIterationContext({1, 1}, {2, 2}, &keine, nullptr).iterator().hasNext());
}

TEST(IterationTest, PlainSpacesWalkAsTheGeneralWalk)
{
    // Spaces without filter, named level or occurrence index take a shortcut;
    // an accepting filter sends the same space through the general walk.
    struct Fall {
        Indizes lower;
        Indizes upper;
        std::size_t count;
    };
    // The count is the product of the level widths: {1, 1, 1} to {3, 1, 2} gives 3 * 1 * 2 = 6. A
    // level whose upper bound lies below the lower one makes it 0, whichever position it has.
    const Fall faelle[] = {
        {{-2, 1, 1}, {-2, 1, 1}, 1},
        {{1, 1, 1}, {3, 1, 2}, 6},
        {{1, 1, 1}, {2, 0, 2}, 0},
        {{1, 1, 1}, {1, 1, 0}, 0},
        {{2, 1, 1}, {1, 1, 3}, 0},
        {{1, 1, 1, 1, 1}, {2, 1, 2, 1, 3}, 12},
        {{1, 5, -2}, {2, 6, -2}, 4},
        // More levels than a binding holds in place.
        {{1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 2, 1, 3}, 6},
    };
    const IterationFilter alle(true);
    for (const auto& f : faelle) {
        const auto kurz = durchlaufe(RuleIterationContext(f.lower, f.upper));
        EXPECT_EQ(kurz, durchlaufe(RuleIterationContext(f.lower, f.upper, &alle, nullptr)));
        EXPECT_EQ(kurz.size(), f.count);
        // back() must not be called on an empty vector, and some of the spaces are empty.
        if (!kurz.empty()) {
            EXPECT_EQ(kurz.back(), f.upper);
        }
    }
}

TEST(IterationTest, SteppingInPlaceGivesTheBindingsOfNext)
{
    // step() rebinds one slot: the same indices and names as next(), a name
    // cleared again where the walk's bindings carry none, and the same end.
    const IterationFilter alle(true);
    // The level marked kIndexNachName has the same value in both bounds, so it does not multiply
    // the walk; the fixed name travels with the bindings.
    RuleIterationContext benannt({1, kIndexNachName, 1}, {2, kIndexNachName, 2});
    benannt.setFixedName("Name");
    const RuleIterationContext raeume[] = {
        RuleIterationContext({1, 1, 1}, {2, 1, 3}), RuleIterationContext({1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 2, 2}),
        RuleIterationContext({1, 1}, {2, 2}, &alle, nullptr), benannt, RuleIterationContext({-2, 1, 1}, {-2, 1, 0})};
    for (const auto& raum : raeume) {
        std::vector<std::pair<IndexList, std::string>> erwartet;
        for (TemplateIterator it = raum.iterator(); it.hasNext();) {
            const IterationState s = it.next();
            erwartet.emplace_back(s.getIndices(), s.getName());
        }
        std::vector<std::pair<IndexList, std::string>> gestuft;
        TemplateIterator it = raum.iterator();
        while (it.hasNext()) {
            // step returns a reference to the one slot that the next step overwrites, so indices
            // and name are copied out before the walk goes on.
            const IterationState& s = it.step();
            gestuft.emplace_back(s.getIndices(), s.getName());
        }
        EXPECT_EQ(gestuft, erwartet);
        EXPECT_THROW(it.step(), std::runtime_error);
    }
    TemplateIterator it = benannt.iterator();
    ASSERT_TRUE(it.hasNext());
    EXPECT_EQ(it.step().getName(), "Name");
}

TEST(IterationTest, CallerIndexPinsLevels)
{
    struct Fall {
        Indizes caller;
        bool ok;
        std::vector<Indizes> walk;
    };
    const Fall faelle[] = {
        {{0, 5}, true, {{-2, 1, 5}}},
        {{2}, false, {}},
        {{0, 13}, false, {}},
        {{}, true, {{-2, 1, 1}, {-2, 1, 2}}},
    };
    for (const auto& f : faelle) {
        // The caller's entries start at the second level. {0, 5} leaves that level as it is and
        // pins the third to 5; {2} fails because the second level admits just 1, and {0, 13}
        // because 13 exceeds 12. Without caller indices the upper bound is 2 to keep the expected
        // walk short.
        RuleIterationContext c({-2, 1, 1}, {-2, 1, f.caller.empty() ? 2 : 12});
        EXPECT_EQ(c.applyCallerIndex(f.caller), f.ok);
        if (f.ok) {
            EXPECT_EQ(durchlaufe(c), f.walk);
        }
    }
    RuleIterationContext c({-2, 1, 1}, {-2, 1, 12});
    c.applyCallerIndex({0, 13});
    // A refused caller index leaves the bound as it was.
    EXPECT_EQ(c.getUpper(2), 12);
}

TEST(IterationTest, LargeSpacesUseTheOccurrenceIndex)
{
    OccurrenceIndex index;
    for (int32_t line = 1; line <= 5; ++line) index.add(1, {1, line});
    RuleIterationContext gross({1, 1, 1}, {3, 2, 99});
    // 3 * 2 * 99 = 594 combinations. The index is taken above 100 combinations: 99 and exactly 100
    // go without it, 101 uses it.
    EXPECT_EQ(gross.getCombinationCount(), 594);
    EXPECT_TRUE(gross.useOccurrenceIndexIfLarge(&index));
    RuleIterationContext klein({1, 1, 1}, {1, 1, 99});
    EXPECT_FALSE(klein.useOccurrenceIndexIfLarge(&index));
    RuleIterationContext hundert({1, 1}, {1, 100});
    EXPECT_FALSE(hundert.useOccurrenceIndexIfLarge(&index));
    RuleIterationContext hunderteins({1, 1}, {1, 101});
    EXPECT_TRUE(hunderteins.useOccurrenceIndexIfLarge(&index));
    EXPECT_LE(RuleIterationContext({1, 2}, {1, 1}).getCombinationCount(), 0);

    // The bounds span 3 * 1 * 5 = 15 combinations, but the index knows lines for running number 1
    // alone, so five bindings remain.
    RuleIterationContext c({1, 1, 1}, {3, 1, 5}, &index, -1);
    EXPECT_EQ(durchlaufe(c), (std::vector<Indizes>{{1, 1, 1}, {1, 1, 2}, {1, 1, 3}, {1, 1, 4}, {1, 1, 5}}));
}

TEST(IterationTest, LevelMaskAndClamping)
{
    const LevelMask mask({true, false, true});
    EXPECT_TRUE(mask.test(0));
    EXPECT_FALSE(mask.test(1));
    EXPECT_TRUE(mask.test(2));
    EXPECT_TRUE(mask.testLast());
    EXPECT_TRUE(LevelMask().test(1));

    RuleIterationContext c({5, 7}, {9, 7});
    // The upper bound never drops below the lower one: clamping 5 to 9 at 3 leaves 5 to 5. The
    // result tells whether the bound changed, hence false for the level that was 7 to 7 already.
    EXPECT_TRUE(c.clampLevel(0, 3));
    EXPECT_EQ(c.getUpper(0), 5);
    EXPECT_FALSE(c.clampLevel(1, 3));
    EXPECT_EQ(c.getUpper(1), 7);

    EXPECT_THROW(startEndIndicesToLayerSpecs({1}, {1, 2}), std::invalid_argument);
    EXPECT_THROW(resolveOpenLevels({{1, 1}, {-1, -1}}, {1}), std::invalid_argument);
}

TEST_F(IterationFixture, BoundTemplatesFollowTheBindingAndTheData)
{
    for (int32_t line = 1; line <= 12; ++line) registry.addField(RtInternalIdentifier("E110", {1, line}, -2), "1", "1");
    const FieldTemplate alle = parseFieldTemplate("E110@-2@1@1-99");
    BoundFieldTemplate bound(alle, IterationState({-2, 1, 4}, ""));
    EXPECT_EQ(bound.getContext().getUpper(2), 99);
    EXPECT_TRUE(bound.clampLineLevel(registry));
    const auto ids = durchlaufe(bound);
    ASSERT_EQ(ids.size(), 12u);
    EXPECT_EQ(ids.front().getIndices(), (Indizes{1, 1}));
    EXPECT_EQ(ids.back().getIndices(), (Indizes{1, 12}));
    EXPECT_EQ(ids.back().getLfdNr(), -2);

    // The e takes its number from the same level of the binding, here 4. The shorter binding below
    // has no such level, and construction throws.
    const auto eine = durchlaufe(BoundFieldTemplate(parseFieldTemplate("E110@-2@1@e"), IterationState({-2, 1, 4}, "")));
    ASSERT_EQ(eine.size(), 1u);
    EXPECT_EQ(eine[0].getIndices(), (Indizes{1, 4}));
    EXPECT_THROW(BoundFieldTemplate(parseFieldTemplate("E110@-2@1@e"), IterationState({-2, 1}, "")),
                 std::invalid_argument);
}

TEST_F(IterationFixture, PartialRunsRestrictRangesOnlyForSingleOccurrences)
{
    registry.setPartialRun();
    const FieldTemplate alle = parseFieldTemplate("E110@-2@1@1-99");
    const IterationState binding({-2, 1, 1}, "");
    EXPECT_TRUE(BoundFieldTemplate(alle, binding).isRestricted(registry, false)); // no pattern for the field
    registry.addRelevantIdentifier(RtInternalIdentifier("E110", {1, 0}, 0));
    EXPECT_FALSE(BoundFieldTemplate(alle, binding).isRestricted(registry, false));
    registry.addRelevantIdentifier(RtInternalIdentifier("E110", {1, 3}, 0));
    EXPECT_TRUE(BoundFieldTemplate(alle, binding).isRestricted(registry, false));
}

TEST(IterationTest, CursorWalksOperandsInStepWithTheLeader)
{
    // The leader's range 1-3 sets the length of the walk, not the 99 of the operands. For each
    // line the operands are served in turn, giving 3 * 2 = 6 identifiers; further calls return an
    // empty one instead of throwing.
    OccurrenceCursor cursor(parseFieldTemplate("E110@-2@1@1-3"),
                            {parseFieldTemplate("E110@-2@1@1-99"), parseFieldTemplate("E100@-2@1@1-99")},
                            IterationState({-2, 1, 1}, ""));
    std::vector<std::pair<std::string, Indizes>> got;
    for (int i = 0; i < 8; ++i) {
        const RtInternalIdentifier id = cursor.next();
        got.emplace_back(id.getFeldId(), id.getIndices());
    }
    const std::vector<std::pair<std::string, Indizes>> want{
        {"E110", {1, 1}}, {"E100", {1, 1}}, {"E110", {1, 2}}, {"E100", {1, 2}},
        {"E110", {1, 3}}, {"E100", {1, 3}}, {"", {}},         {"", {}},
    };
    EXPECT_EQ(got, want);

    OccurrenceCursor kopie(parseFieldTemplate("E110@-2@1@1-2"), {parseFieldTemplate("E110@-2@1@1-99")},
                           IterationState({-2, 1, 1}, ""));
    kopie.next();
    OccurrenceCursor zweite(kopie);
    EXPECT_EQ(zweite.next().getIndices(), (Indizes{1, 2}));
    EXPECT_TRUE(zweite.next().getFeldId().empty());
}
