#include "rules/index/FieldTemplate.h"
#include "rules/index/FieldStateRegistry.h"
#include "rules/index/IterationState.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

using namespace kavronrules_48_0;
using Ix = std::vector<int32_t>;

namespace {

FieldTemplate operand(int32_t last)
{
    return SemanticIndexTemplateBuilder()
        .setFeld("6000603")
        .setLineLevel(true)
        .setFirstIndex(-2)
        .addIndex(1)
        .addIndex(last)
        .build();
}

} // namespace

TEST(FieldTemplate, BuilderDefaults)
{
    FieldTemplate t = SemanticIndexTemplateBuilder().build();
    EXPECT_EQ(t.getFeldId(), "");
    EXPECT_EQ(t.getFirstLevel(), (IndexRange{0, 0}));
    EXPECT_TRUE(t.getLevels().empty());
    ASSERT_NE(t.getSemanticTemplate(), nullptr);
    EXPECT_EQ(t.getSemanticTemplate()->getKind(), 0);
    EXPECT_FALSE(t.hasLineLevel());
    EXPECT_FALSE(t.isUnset());
    EXPECT_FALSE(t.isRepeatable());
    EXPECT_TRUE(FieldTemplate().isUnset());
    EXPECT_EQ(FieldTemplate().getSemanticTemplate(), nullptr);
    try {
        t.getLevel(0);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
}

TEST(FieldTemplate, ResolvesRuleOperandsUnderABinding)
{
    IterationState binding({-2, 1, 7}, "");
    RtInternalIdentifier current = operand(-1).resolve(binding);
    EXPECT_EQ(current.getLfdNr(), -2);
    EXPECT_EQ(current.getIndices(), (Ix{1, 7}));
    EXPECT_EQ(operand(1).resolve(binding).getIndices(), (Ix{1, 1}));
    EXPECT_EQ(operand(1).toIdentifier(binding).getIndices(), (Ix{1, 7}));
    EXPECT_TRUE(operand(1).hasLineLevel());

    FieldTemplate partner = SemanticIndexTemplateBuilder().setFeld("K").setFirstIndex(-1).addIndex(1).build();
    EXPECT_EQ(partner.resolve(IterationState({3, 1}, "")).getLfdNr(), 3);
    // A binding shorter than the template is a generator fault, not a crash.
    EXPECT_THROW(operand(-1).resolve(IterationState({-2}, "")), std::runtime_error);
}

TEST(FieldTemplate, RangesMakeOperandsRepeatable)
{
    FieldTemplate alle =
        SemanticIndexTemplateBuilder().setFeld("K").setFirstIndex(-2).addIndex(1).addIndexRange(1, 99).build();
    EXPECT_TRUE(alle.isRepeatable());
    try {
        alle.resolve(IterationState({-2, 1, 1}, ""));
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Internal error: the method must not be called for repeatable templates!");
    }
    FieldTemplate semantisch =
        SemanticIndexTemplateBuilder().setFeld("K").addIndex(1).setSemanticTemplate(operand(1)).build();
    EXPECT_FALSE(semantisch.isRepeatable());
    // A range in the first level is not refused; its lower bound is used.
    FieldTemplate erste = parseFieldTemplate("K@1-3@1");
    EXPECT_TRUE(erste.isRepeatable());
    EXPECT_EQ(erste.resolve(IterationState({5, 1}, "")).getLfdNr(), 1);
}

TEST(FieldTemplate, NamesReachIdentifiersOnlyThroughSemanticLevels)
{
    IterationState binding({-2, 1}, "N");
    FieldTemplate nachName = SemanticIndexTemplateBuilder().setFeld("K").setFirstIndex(-2).addIndex(-6).build();
    RtInternalIdentifier id = nachName.resolve(binding);
    EXPECT_EQ(id.getIndices(), (Ix{-4}));
    EXPECT_TRUE(id.getSpec().isValue());
    EXPECT_EQ(id.getSpec().getValue(), "N");

    FieldTemplate explizit = SemanticIndexTemplateBuilder()
                                 .setFeld("K")
                                 .setFirstIndex(-2)
                                 .addIndex(-6)
                                 .setSemanticTemplate(std::string("X"))
                                 .build();
    EXPECT_EQ(explizit.resolve(binding).getSpec().getValue(), "X");

    FieldTemplate ausFeld = SemanticIndexTemplateBuilder()
                                .setFeld("K")
                                .setFirstIndex(-2)
                                .addIndex(-6)
                                .setSemanticTemplate(parseFieldTemplate("Art@-2@1"))
                                .build();
    RtInternalIdentifier mitFeld = ausFeld.resolve(binding);
    ASSERT_TRUE(mitFeld.getSpec().isIdentifier());
    EXPECT_EQ(*mitFeld.getSpec().getIdentifier(), RtInternalIdentifier("Art", {1}, -2));

    EXPECT_TRUE(operand(1).resolve(binding).getSpec().isPlain());
}

// The keyed reads stand in for the identifier: wherever the template gives
// its indices without one, resolving gives exactly the plain identifier of
// those indices; where it declines, resolving raises or gives a spec.
TEST(FieldTemplate, PlainIndicesAgreeWithTheResolvedIdentifier)
{
    const IterationState outer({4, 2, 7}, "");
    struct Fall {
        const char* vorlage;
        IterationState binding;
        bool plain;
    };
    const Fall faelle[] = {
        {"F@-2@1@3", IterationState({-2, 1, 1}, ""), true},
        {"F@e@e@e", IterationState({3, 2, 9}, ""), true},
        {"F@e@e@e@e", IterationState({3, 2, 9}, ""), false},    // binding too short: raises
        {"F@-2@1@1-99", IterationState({-2, 1, 1}, ""), false}, // a range: raises
        {"F@-2@-6", IterationState({-2, 1}, "N"), false},       // a level by name
        {"F@-2@e", IterationState({-2, -6}, "N"), false},       // the binding names the level
        {"F@-2@e", IterationState({-2, -4}, ""), false},        // a semantic index from the binding
        {"F@-2@1->Teil", IterationState({-2, 1}, ""), false},   // a projection
        {"F@-2@1#\"X\"", IterationState({-2, 1}, ""), false},   // an explicit semantic index
        {"F@e@1", IterationState({}, ""), false},               // empty binding: raises
        {"F@e", IterationState({5}, ""), true},
        // Levels that follow no binding give the same indices under any.
        {"F@4@2@3", IterationState({7, 7, 7}, ""), true},
        {"F@-2@1@3", IterationState({}, ""), true},
        {"F@-2@-4", IterationState({-2, 1}, ""), false}, // a semantic index in the template
        {"F@-4@1", IterationState({-2, 1}, ""), false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.vorlage);
        const FieldTemplate t = parseFieldTemplate(f.vorlage);
        EXPECT_EQ(t.getKey(), FieldStateRegistry::keyOf("F"));
        FieldTemplate::Resolution plain;
        ASSERT_EQ(t.resolvePlain(f.binding, plain), f.plain);
        // Copies, moves and assignments over a template of another kind
        // answer as the template itself.
        FieldTemplate kopie = t;
        FieldTemplate verschoben = std::move(kopie);
        FieldTemplate zugewiesen = parseFieldTemplate(f.plain ? "G@-2@-6" : "G@-2@1");
        zugewiesen = verschoben;
        for (const FieldTemplate* andere : {&verschoben, &zugewiesen}) {
            FieldTemplate::Resolution auch;
            ASSERT_EQ(andere->resolvePlain(f.binding, auch), f.plain);
            if (f.plain) {
                EXPECT_EQ(auch.lfdNr, plain.lfdNr);
                EXPECT_EQ(Ix(auch.begin(), auch.end()), Ix(plain.begin(), plain.end()));
            }
        }
        if (!f.plain) continue;
        const RtInternalIdentifier id = t.resolve(f.binding);
        EXPECT_EQ(id, RtInternalIdentifier("F", Ix(plain.begin(), plain.end()), plain.lfdNr));
        EXPECT_EQ(id.getLfdNr(), plain.lfdNr);
        EXPECT_TRUE(id.getSpec().isPlain());
        EXPECT_TRUE(id.getProjection().empty());
    }

    // The outer binding is read where the template asks for it, and its
    // absence is left to resolve, which raises.
    const FieldTemplate aussen =
        SemanticIndexTemplateBuilder().setFeld("F").setFirstIndex(-1).addIndex(-1).setUseOuterBinding(true).build();
    FieldTemplate::Resolution plain;
    ASSERT_TRUE(aussen.resolvePlain(IterationState({1, 1}, "", &outer), plain));
    EXPECT_EQ(aussen.resolve(IterationState({1, 1}, "", &outer)),
              RtInternalIdentifier("F", Ix(plain.begin(), plain.end()), plain.lfdNr));
    EXPECT_EQ(plain.lfdNr, 4);
    EXPECT_FALSE(aussen.resolvePlain(IterationState({1, 1}, ""), plain));
    EXPECT_THROW(aussen.resolve(IterationState({1, 1}, "")), std::runtime_error);
}

TEST(FieldTemplate, ParsesTemplateTexts)
{
    FieldTemplate a = parseFieldTemplate("unterfallart@-2@1@1");
    EXPECT_EQ(a.getFeldId(), "unterfallart");
    EXPECT_EQ(a.getFirstLevel(), (IndexRange{-2, -2}));
    EXPECT_EQ(a.getLevels(), (std::vector<IndexRange>{{1, 1}, {1, 1}}));
    EXPECT_FALSE(a.hasLineLevel());
    EXPECT_FALSE(a.isUnset());

    FieldTemplate b = parseFieldTemplate(" Kz@e@1@1-99->Bez ");
    EXPECT_EQ(b.getFeldId(), "Kz");
    EXPECT_EQ(b.getFirstLevel(), (IndexRange{-1, -1}));
    EXPECT_EQ(b.getLevel(1), (IndexRange{1, 99}));
    EXPECT_EQ(b.getProjection(), "Bez ");

    FieldTemplate c = parseFieldTemplate("K@-2@-6#\"Wert\"");
    EXPECT_EQ(c.getSemanticTemplate()->getKind(), 2);
    EXPECT_EQ(c.getSemanticTemplate()->getSpec().getValue(), "Wert");
    FieldTemplate d = parseFieldTemplate("K@-2@-6#Art@-2@1");
    EXPECT_EQ(d.getSemanticTemplate()->getKind(), 1);
    EXPECT_EQ(d.getSemanticTemplate()->getTemplate().getFeldId(), "Art");
    EXPECT_EQ(parseFieldTemplate("K@-2#").getSemanticTemplate()->getSpec().getValue(), "");
    EXPECT_EQ(parseFieldTemplate("K@-2#\"").getSemanticTemplate()->getSpec().getValue(), "");
}

TEST(FieldTemplate, RefusesMalformedTexts)
{
    for (const char* text : {"K@-1", "K@-3", "K@", "K@1-", "K@x", "K@1@99999999999"}) {
        EXPECT_THROW(parseFieldTemplate(text), boost::bad_lexical_cast) << text;
    }
    for (const char* text : {"K", "", "  ", "->Bez", "#\"x\""}) {
        EXPECT_THROW(parseFieldTemplate(text), std::runtime_error) << text;
    }
}

TEST(FieldTemplate, CopiesAndRoundTrips)
{
    FieldTemplate original = parseFieldTemplate("K@-2@1@e#Art@-2@1");
    FieldTemplate kopie(original);
    EXPECT_NE(kopie.getSemanticTemplate(), original.getSemanticTemplate());
    EXPECT_FALSE(kopie < original || original < kopie);
    FieldTemplate ziel;
    ziel = std::move(kopie);
    EXPECT_TRUE(kopie.isUnset());
    EXPECT_EQ(ziel.getFeldId(), "K");

    FieldTemplate rueck =
        FieldTemplate::fromIdentifier(RtInternalIdentifier("K", {1, 4}, 2, "Bez", SemanticIndexSpec("X")));
    EXPECT_EQ(rueck.getFirstLevel(), (IndexRange{2, 2}));
    EXPECT_EQ(rueck.getLevels(), (std::vector<IndexRange>{{1, 1}, {4, 4}}));
    EXPECT_EQ(rueck.getProjection(), "Bez");
    EXPECT_TRUE(rueck.hasLineLevel());
    EXPECT_EQ(rueck.getSemanticTemplate()->getKind(), 0);
    EXPECT_FALSE(FieldTemplate::fromIdentifier(RtInternalIdentifier("/A/B", {1}, -2)).hasLineLevel());

    SemanticIndexTemplateBuilder builder;
    builder.loadFrom(operand(-1)).replaceOpenLevels(5);
    FieldTemplate ersetzt = builder.build();
    EXPECT_EQ(ersetzt.getLevels(), (std::vector<IndexRange>{{1, 1}, {5, 5}}));
    EXPECT_TRUE(ersetzt.hasLineLevel());

    SemanticIndexTemplate ausSpec(SemanticIndexSpec(RtInternalIdentifier("Art", {1}, -2)));
    EXPECT_EQ(ausSpec.getKind(), 1);
    EXPECT_EQ(ausSpec.getTemplate().getFeldId(), "Art");
    EXPECT_TRUE(operand(1) < operand(2));

    // A plain semantic template survives copies and moves, and a template
    // with one still orders after the same template without any.
    const FieldTemplate plain = parseFieldTemplate("K@-2@1");
    FieldTemplate plainCopy(plain);
    const FieldTemplate moved(std::move(plainCopy));
    for (const FieldTemplate* t : {&plain, &moved}) {
        ASSERT_NE(t->getSemanticTemplate(), nullptr);
        EXPECT_EQ(t->getSemanticTemplate()->getKind(), 0);
    }
    EXPECT_FALSE(moved < plain || plain < moved);
    const FieldTemplate without("K", {-2, -2}, {{1, 1}}, nullptr, "", nullptr, FieldTemplate::NoLineLevel, false);
    EXPECT_TRUE(without < plain);
    EXPECT_FALSE(plain < without);
}
