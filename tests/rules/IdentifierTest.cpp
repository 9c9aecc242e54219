/*
 * Fixes how field identifiers are ordered, hashed, copied, moved, matched and derived from an
 * iteration binding. An identifier joins a field id, a running number (LfdNr) and a list of
 * indices; the internal kind also carries a projection and a semantic index spec, which is plain,
 * a value or a nested identifier. A binding supplies the running number and the indices in one
 * list, which identifierAt splits. In patterns a 0 stands for any number. The tests build their
 * own objects and share no state, so they can run in any order.
 */
#include "rules/index/IterationState.h"
#include "rules/value/RtIdentifier.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <unordered_set>

using namespace kavronrules_48_0;
using Ix = std::vector<int32_t>;

TEST(RtIdentifier, ExternalOrderIsBytewiseThenLfdNrThenIndices)
{
    EXPECT_TRUE(RtExternalIdentifier("AB", {1}, -2) < RtExternalIdentifier("B", {1}, -2));
    // The running number is compared before the indices: -2 is less than 1, so it does not matter
    // that 5 is greater than 1.
    EXPECT_TRUE(RtExternalIdentifier("K", {5, 9}, -2) < RtExternalIdentifier("K", {1, 1}, 1));
    EXPECT_TRUE(RtExternalIdentifier("K", {1}, -2) < RtExternalIdentifier("K", {1, 1}, -2));
    EXPECT_FALSE(RtExternalIdentifier("K", {1, 1}, -2) < RtExternalIdentifier("K", {1}, -2));
    // Bytes compare unsigned: a letter with umlaut comes after 'z'.
    EXPECT_TRUE(RtExternalIdentifier("z", {1}, -2) < RtExternalIdentifier("\xC3\xA4", {1}, -2));
    EXPECT_TRUE(RtExternalIdentifier("K", 1, 2, -2) == RtExternalIdentifier("K", {1, 2}, -2));
    EXPECT_FALSE(RtExternalIdentifier("K", {1, 2}, 3) == RtExternalIdentifier("K", {1, 2}, -2));
}

TEST(RtIdentifier, InternalOrderIsLengthFirst)
{
    EXPECT_TRUE(RtInternalIdentifier("B", {9, 9}, 5) < RtInternalIdentifier("AB", {1}, -2));
    // The number of indices counts before the running number and the index values: one index comes
    // before two, although 3 is greater than -2 and 7 greater than 1.
    EXPECT_TRUE(RtInternalIdentifier("K", {7}, 3) < RtInternalIdentifier("K", {1, 1}, -2));
    EXPECT_TRUE(RtInternalIdentifier("K", {7}, -2) < RtInternalIdentifier("K", {1}, 1));
    EXPECT_TRUE(RtInternalIdentifier("KA", {1}, 1) < RtInternalIdentifier("KB", {1}, 1));
    RtInternalIdentifier plain("K", {1}, 1);
    RtInternalIdentifier valued("K", {1}, 1, "", SemanticIndexSpec("X"));
    RtInternalIdentifier nested("K", {1}, 1, "", SemanticIndexSpec(RtInternalIdentifier("N", {1}, -2)));
    EXPECT_TRUE(plain < valued);
    EXPECT_TRUE(nested < valued); // kind 1 before kind 2
    // Nothing may be less than itself; ordered containers and sorting rely on that.
    EXPECT_FALSE(valued < valued);
}

TEST(RtIdentifier, ProjectionTakesNoPartInEqualityOrHash)
{
    RtInternalIdentifier a("K", {1, 2}, -2, "Bez", SemanticIndexSpec("X"));
    RtInternalIdentifier b("K", {1, 2}, -2, "", SemanticIndexSpec("X"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_NE(a, RtInternalIdentifier("K", {1, 2}, -2, "", SemanticIndexSpec("Y")));
    // The two identifiers that differ in projection alone fall together, so three entries leave
    // two.
    std::unordered_set<RtInternalIdentifier> set{a, b, RtInternalIdentifier("K", {1, 3}, -2)};
    EXPECT_EQ(set.size(), 2u);
}

// The hash is stable across runs: registries may rely on it; the value is
// FNV-1a over the parts, combined as the runtime's hash says.
TEST(RtIdentifier, HashOfAPlainIdentifier)
{
    // The steps below must keep this order, since combining is not symmetric here: the field id,
    // then the indices gathered under a seed of their own, then the running number, then eight
    // zero bytes for an identifier with a plain spec.
    uint64_t seed = 0;
    hashCombine(seed, fnv1a("K", 1));
    uint64_t indices = 0;
    int32_t eins = 1;
    hashCombine(indices, fnv1a(&eins, 4));
    hashCombine(seed, indices);
    int32_t lfd = -2;
    hashCombine(seed, fnv1a(&lfd, 4));
    uint64_t null = 0;
    hashCombine(seed, fnv1a(&null, 8));
    EXPECT_EQ(RtInternalIdentifier("K", {1}, -2).hash(), seed);
    EXPECT_EQ(fnv1a("", 0), 0xcbf29ce484222325ull);
    EXPECT_EQ(fnv1a("a", 1), 0xaf63dc4c8601ec8cull);
}

TEST(RtIdentifier, SpecsCopyDeeplyAndMoveOut)
{
    SemanticIndexSpec s(RtInternalIdentifier("N", {1}, -2));
    SemanticIndexSpec copy(s);
    ASSERT_NE(copy.getIdentifier(), nullptr);
    // The nested identifier is owned by its spec, so a copy must hold one of its own and not point
    // to the source's.
    EXPECT_NE(copy.getIdentifier(), s.getIdentifier());
    EXPECT_EQ(copy, s);
    SemanticIndexSpec target("v");
    target = std::move(copy);
    EXPECT_TRUE(target.isIdentifier());
    // Reading the source after the move is intended: it is promised to be plain, not merely in
    // some valid state.
    EXPECT_TRUE(copy.isPlain());
    EXPECT_EQ(copy.getIdentifier(), nullptr);
}

// Moving a spec out hands over what it holds and leaves it plain, as the
// move assignment does; a growing vector of identifiers keeps their specs.
TEST(RtIdentifier, SpecsMoveConstructOut)
{
    // A growing std::vector moves its elements only if the move constructor cannot throw;
    // otherwise it copies them where it can.
    static_assert(std::is_nothrow_move_constructible_v<RtInternalIdentifier>);
    const SemanticIndexSpec kinds[] = {SemanticIndexSpec(), SemanticIndexSpec(RtInternalIdentifier("N", {1}, -2)),
                                       SemanticIndexSpec(std::string("v"))};
    for (const SemanticIndexSpec& kind : kinds) {
        SemanticIndexSpec source(kind);
        const SemanticIndexSpec moved(std::move(source));
        EXPECT_EQ(moved, kind);
        EXPECT_TRUE(source.isPlain());
        EXPECT_EQ(source.getIdentifier(), nullptr);
        EXPECT_EQ(source.getValue(), "");
    }
    std::vector<RtInternalIdentifier> ids;
    for (int32_t k = 0; k < 100; ++k) ids.emplace_back("F", Ix{k}, k, "", kinds[std::size_t(k) % 3]);
    for (int32_t k = 0; k < 100; ++k) {
        EXPECT_EQ(ids[std::size_t(k)].getSpec(), kinds[std::size_t(k) % 3]) << k;
        EXPECT_EQ(ids[std::size_t(k)].getIndices(), Ix{k}) << k;
    }
}

TEST(RtIdentifier, SubVectors)
{
    Ix out;
    // The range is half open and is filled up with zeros past the end of the source: from 1 to 5
    // gives four entries, 6, 7, 0, 0. A start equal to the source size gives an empty result, and
    // a start beyond it throws, as does an end before the start.
    copySubVector({5, 6, 7}, 1, 5, out);
    EXPECT_EQ(out, (Ix{6, 7, 0, 0}));
    copySubVector({5, 6, 7}, 3, 5, out);
    EXPECT_TRUE(out.empty());
    try {
        copySubVector({5, 6, 7}, 4, 5, out);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Value for params i_from (4), i_to (5) and the size of input vector i_source (3) are "
                               "incompatible.");
    }
    EXPECT_THROW(copySubVector({5, 6, 7}, 2, 1, out), std::invalid_argument);
    // Unlike copySubVector, this cuts the range at the end of the source, and answers a negative
    // start with an empty vector instead of an exception.
    EXPECT_EQ(makeIndexVector({5, 6, 7}, 1, 10), (Ix{6, 7}));
    EXPECT_TRUE(makeIndexVector({5, 6, 7}, 2, 2).empty());
    EXPECT_TRUE(makeIndexVector({5, 6, 7}, -1, 2).empty());
}

TEST(RtIdentifier, IdentifierAtABinding)
{
    // The first entry of the binding becomes the running number and the rest become the indices.
    RtInternalIdentifier a = identifierAt("K", IterationState({-2, 1, 7}, ""), "", SemanticIndexSpec());
    EXPECT_EQ(a.getLfdNr(), -2);
    EXPECT_EQ(a.getIndices(), (Ix{1, 7}));
    EXPECT_TRUE(a.getSpec().isPlain());

    // An index of -6 arrives as -4, and the binding's name becomes the value of the spec. A spec
    // passed by the caller, as with Y below, takes precedence over that name.
    RtInternalIdentifier b = identifierAt("K", IterationState({-2, -6, 3}, "X"), "", SemanticIndexSpec());
    EXPECT_EQ(b.getIndices(), (Ix{-4, 3}));
    EXPECT_TRUE(b.getSpec().isValue());
    EXPECT_EQ(b.getSpec().getValue(), "X");

    RtInternalIdentifier c = identifierAt("K", IterationState({-2, -6, 3}, "X"), "", SemanticIndexSpec("Y"));
    EXPECT_EQ(c.getSpec().getValue(), "Y");
    EXPECT_THROW(identifierAt("K", IterationState({}, "X"), "", SemanticIndexSpec()), std::invalid_argument);
}

TEST(RtIdentifier, WildcardsAndParents)
{
    // At each level the 0 gives way to the other side's number. The field ids are not compared,
    // and the result takes the first one; two different numbers, such as 2 and 1 below, give no
    // result.
    auto merged = mergeWildcards(RtInternalIdentifier("P", {1, 0}, 0), RtInternalIdentifier("Q", {1, 4}, 3));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->getFeldId(), "P");
    EXPECT_EQ(merged->getLfdNr(), 3);
    EXPECT_EQ(merged->getIndices(), (Ix{1, 4}));
    EXPECT_FALSE(mergeWildcards(RtInternalIdentifier("P", {2, 0}, -2), RtInternalIdentifier("P", {1, 4}, -2)));
    // The second identifier may have more indices than the first but not fewer: {1, 2} merges with
    // {1, 0, 9}, while {1, 0} does not merge with {1}.
    EXPECT_FALSE(mergeWildcards(RtInternalIdentifier("P", {1, 0}, -2), RtInternalIdentifier("P", {1}, -2)));
    auto same = mergeWildcards(RtInternalIdentifier("P", {1, 2}, 1, "x", SemanticIndexSpec()),
                               RtInternalIdentifier("P", {1, 0, 9}, 0));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->getProjection(), "x");

    EXPECT_TRUE(matchesWildcard(RtInternalIdentifier("P", {0, 3}, 0), RtInternalIdentifier("P", {1, 3}, 4)));
    EXPECT_FALSE(matchesWildcard(RtInternalIdentifier("P", {0, 3}, 0), RtInternalIdentifier("P", {1, 2}, 4)));
    EXPECT_FALSE(matchesWildcard(RtInternalIdentifier("P", {0}, 0), RtInternalIdentifier("P", {1, 2}, 4)));
    EXPECT_FALSE(matchesWildcard(RtInternalIdentifier("P", {0}, 2), RtInternalIdentifier("P", {1}, 4)));
    // With the field's maxima, 1 covers 0 only where a level has one index.
    EXPECT_FALSE(matchesWildcard(RtInternalIdentifier("P", {1, 3}, 0), RtInternalIdentifier("P", {0, 3}, 4)));
    // The first level has a maximum of 1, so pattern index 1 covers 0 there. On the second level
    // the maximum is 99, and the next line finds no match.
    EXPECT_TRUE(matchesWildcard(RtInternalIdentifier("P", {1, 3}, 0), RtInternalIdentifier("P", {0, 3}, 4), {1, 99}));
    EXPECT_FALSE(matchesWildcard(RtInternalIdentifier("P", {1, 1}, 0), RtInternalIdentifier("P", {1, 0}, 4), {1, 99}));
    EXPECT_FALSE(matchesWildcard(RtInternalIdentifier("P", {1}, 0), RtInternalIdentifier("P", {0}, 4), {}));

    // The parent drops the last part of the path and the last index. A path with a single part has
    // nothing to drop and gives the field itself, and an empty path gives no parent.
    auto parent = parentIdentifier(RtInternalIdentifier("C", {1, 3}, -2), "/A/B/C");
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->getFeldId(), "/A/B");
    EXPECT_EQ(parent->getIndices(), (Ix{1}));
    EXPECT_EQ(parentIdentifier(RtInternalIdentifier("C", {4}, 2), "C")->getIndices(), (Ix{4}));
    EXPECT_EQ(parentIdentifier(RtInternalIdentifier("C", {4}, 2), "C")->getFeldId(), "C");
    EXPECT_FALSE(parentIdentifier(RtInternalIdentifier("C", {4}, 2), ""));
}

TEST(RtIdentifier, FullIndicesAndWithIndex)
{
    RtInternalIdentifier a("K", Ix{3, 1, -4}, "", SemanticIndexSpec("X"));
    EXPECT_EQ(a.getLfdNr(), 3);
    EXPECT_EQ(a.getIndices(), (Ix{1, -4}));
    EXPECT_EQ(a.getFullIndices(), (Ix{3, 1, -4}));
    // The position counts from 0 within the indices, without the running number. The result loses
    // the spec.
    RtInternalIdentifier b = a.withIndex(1, 7);
    EXPECT_EQ(b.getIndices(), (Ix{1, 7}));
    EXPECT_TRUE(b.getSpec().isPlain());
    std::unique_ptr<RtInternalIdentifier> c(a.clone());
    EXPECT_EQ(*c, a);
}
