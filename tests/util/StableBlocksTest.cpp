#include "util/StableBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using tavik::util::StableBlocks;
using tavik::util::StableRuns;

// Elements keep their address while the sequence grows over many blocks.
TEST(StableBlocks, ElementsStayInPlaceAsTheSequenceGrows)
{
    StableBlocks<std::string, 4> blocks;
    std::vector<const std::string*> addresses;
    for (int i = 0; i < 50; ++i) {
        std::string& element = blocks.emplace_back();
        EXPECT_TRUE(element.empty());
        element = "value " + std::to_string(i);
        addresses.push_back(&element);
    }
    blocks.push_back(std::string("last"));
    ASSERT_EQ(blocks.size(), 51u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(&blocks[std::size_t(i)], addresses[std::size_t(i)]);
        EXPECT_EQ(blocks[std::size_t(i)], "value " + std::to_string(i));
    }
    EXPECT_EQ(blocks[50], "last");
}

// Released blocks, up to the bound, serve the next sequence in their first
// state, at the same addresses; last sees every element before it goes.
TEST(StableBlocks, ReleasedBlocksServeTheNextSequenceInTheirFirstState)
{
    using Blocks = StableBlocks<std::string, 4>;
    std::vector<Blocks::Block> spare;
    const std::string* first = nullptr;
    {
        Blocks blocks;
        for (int i = 0; i < 14; ++i) // four blocks, the last one half full
            blocks.emplace_back() = std::string(40, char('a' + i));
        first = &blocks[0];
        std::string seen;
        blocks.release(spare, 2, [&](std::string& element) { seen += element[0]; });
        EXPECT_EQ(seen, "abcdefghijklmn");
        EXPECT_EQ(blocks.size(), 0u);
    }
    ASSERT_EQ(spare.size(), 2u);
    Blocks next;
    next.adopt(spare);
    EXPECT_TRUE(spare.empty());
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(next.emplace_back().empty()) << i;
    EXPECT_EQ(&next[0], first);
    // An empty sequence releases nothing but what it adopted.
    next.release(spare, 8);
    EXPECT_EQ(spare.size(), 3u);
}

// Runs keep their address and contents while more are stored, a run
// longer than a block among them; clearing keeps the first block only.
TEST(StableRuns, RunsStayInPlaceAndClearingKeepsTheFirstBlock)
{
    StableRuns<int32_t, 8> runs;
    std::vector<std::pair<const int32_t*, std::vector<int32_t>>> stored;
    for (int n = 1; n <= 20; ++n) {
        std::vector<int32_t> values;
        for (int k = 0; k < n; ++k) values.push_back(n * 100 + k);
        stored.emplace_back(runs.store(values.data(), values.size()), values);
    }
    int32_t* zeros = runs.reserve(5);
    for (const auto& [run, values] : stored) EXPECT_EQ(std::vector<int32_t>(run, run + values.size()), values);
    EXPECT_EQ(std::vector<int32_t>(zeros, zeros + 5), std::vector<int32_t>(5, 0));

    StableRuns<char, 64> texts;
    const char* firstRun = texts.store("abc", 3);
    for (int i = 0; i < 100; ++i) texts.store("0123456789", 10);
    texts.clear();
    EXPECT_EQ(texts.store("xyz", 3), firstRun);
    EXPECT_EQ(std::string(firstRun, 3), "xyz");

    // From a first block of 16, runs longer than the block due stay whole.
    StableRuns<char, 64, 16> growing;
    const std::string a(10, 'a'), b(40, 'b'), c(100, 'c');
    const char* ra = growing.store(a.data(), a.size());
    const char* rb = growing.store(b.data(), b.size());
    const char* rc = growing.store(c.data(), c.size());
    EXPECT_EQ(std::string(ra, a.size()), a);
    EXPECT_EQ(std::string(rb, b.size()), b);
    EXPECT_EQ(std::string(rc, c.size()), c);
}
