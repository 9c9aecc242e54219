#include "util/OpenAddressing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

using tavik::util::kNoPosition;
using tavik::util::PlainNumbers;
using tavik::util::probe;
using tavik::util::probeAtMost;
using tavik::util::TaggedNumbers;

// Probing starts at the hash's position and wraps round past the end.
TEST(OpenAddressing, ProbesFromTheHashsPositionRoundPastTheEnd)
{
    std::vector<std::size_t> seen;
    const std::size_t found = probe(0x1234'0000'0006ull, 7, [&](std::size_t pos) {
        seen.push_back(pos);
        return pos == 1;
    });
    EXPECT_EQ(found, 1u);
    EXPECT_EQ(seen, (std::vector<std::size_t>{6, 7, 0, 1}));

    seen.clear();
    EXPECT_EQ(probeAtMost(5, 7, 4,
                          [&](std::size_t pos) {
                              seen.push_back(pos);
                              return false;
                          }),
              kNoPosition);
    EXPECT_EQ(seen, (std::vector<std::size_t>{5, 6, 7, 0}));
    EXPECT_EQ(probeAtMost(5, 7, 4, [](std::size_t pos) { return pos == 7; }), 7u);
}

// Many numbers on few positions (hashes that share their low bits) are
// all found, and a number not placed is not.
TEST(OpenAddressing, PlainNumbersFindsEveryNumberPlacedAmongCollisions)
{
    std::vector<uint32_t> table(64, 0);
    const auto hashOf = [](uint32_t n) { return uint64_t(n % 3) * 16 + 60; };
    for (uint32_t n = 0; n < 30; ++n) PlainNumbers::place(table, hashOf(n), n);
    for (uint32_t n = 0; n < 30; ++n)
        EXPECT_EQ(PlainNumbers::find(table, hashOf(n), [&](uint32_t k) { return k == n; }), int64_t(n));
    EXPECT_EQ(PlainNumbers::find(table, hashOf(31), [](uint32_t k) { return k == 31; }), -1);
    EXPECT_EQ(std::count(table.begin(), table.end(), 0u), 34);
}

// A tagged table compares only the numbers whose hash has the same upper
// half, and emptied entry by entry, in any order, it holds nothing.
TEST(OpenAddressing, TaggedNumbersComparesOnlyEqualTagsAndEmptiesEntryByEntry)
{
    std::vector<uint64_t> table(128, 0);
    const auto hashOf = [](uint32_t n) { return uint64_t(n % 5) << 32 | (n % 4); };
    for (uint32_t n = 0; n < 50; ++n) TaggedNumbers::place(table, hashOf(n), n);
    for (uint32_t n = 0; n < 50; ++n) {
        int compared = 0;
        const uint32_t found = TaggedNumbers::find(table, hashOf(n), [&](uint32_t k) {
            ++compared;
            EXPECT_EQ(hashOf(k) >> 32, hashOf(n) >> 32);
            return k == n;
        });
        EXPECT_EQ(found, n + 1);
        EXPECT_GE(compared, 1);
    }
    EXPECT_EQ(TaggedNumbers::find(table, uint64_t(7) << 32, [](uint32_t) { return true; }), 0u);
    EXPECT_EQ(TaggedNumbers::find(std::vector<uint64_t>{}, 1, [](uint32_t) { return true; }), 0u);

    std::vector<uint32_t> order(50);
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), std::mt19937(49));
    for (const uint32_t n : order) TaggedNumbers::erase(table, hashOf(n), n);
    EXPECT_EQ(std::count(table.begin(), table.end(), 0u), 128);
}

// Both kinds of index find every position added among hashes that collide
// (few distinct hashes, and for the tagged one hashes whose lower halves
// agree), across the growths from the first size on, compare only where
// the tags agree, and stay at most half full.
TEST(OpenAddressing, PositionIndexFindsEveryPositionAcrossGrowth)
{
    const auto hashOf = [](uint32_t n) { return uint64_t(n % 7) << 32 | (n % 5) * 16; };
    tavik::util::PositionIndex<true> tagged;
    tavik::util::PositionIndex<false> plain;
    EXPECT_EQ(tagged.find(1, [](uint32_t) { return true; }), tagged.kNone);
    EXPECT_EQ(plain.find(1, [](uint32_t) { return true; }), plain.kNone);
    std::vector<std::size_t> sizes;
    for (uint32_t n = 0; n < 300; ++n) {
        tagged.add(hashOf(n), n);
        plain.add(hashOf(n), n, hashOf);
        if (sizes.empty() || sizes.back() != plain.slots()) sizes.push_back(plain.slots());
        ASSERT_LE(2 * tagged.size(), tagged.slots());
        ASSERT_EQ(tagged.slots(), plain.slots());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{16, 32, 64, 128, 256, 512, 1024}));
    for (uint32_t n = 0; n < 300; ++n) {
        EXPECT_EQ(tagged.find(hashOf(n),
                              [&](uint32_t k) {
                                  EXPECT_EQ(uint32_t(hashOf(k)), uint32_t(hashOf(n)));
                                  return k == n;
                              }),
                  n);
        EXPECT_EQ(plain.find(hashOf(n), [&](uint32_t k) { return k == n; }), n);
    }
    EXPECT_EQ(tagged.find(hashOf(300), [](uint32_t k) { return k == 300; }), tagged.kNone);

    // Cleared, it holds nothing and keeps its room; released, it gives it back.
    plain.clear();
    EXPECT_EQ(plain.find(hashOf(3), [](uint32_t) { return true; }), plain.kNone);
    EXPECT_EQ(plain.slots(), 1024u);
    plain.add(hashOf(3), 0, hashOf);
    EXPECT_EQ(plain.find(hashOf(3), [](uint32_t k) { return k == 0; }), 0u);
    tagged.release();
    EXPECT_EQ(tagged.slots(), 0u);
    tagged.reserve(100);
    EXPECT_EQ(tagged.slots(), tavik::util::slotsFor(100));
    EXPECT_EQ(tagged.slots(), 256u);
}
