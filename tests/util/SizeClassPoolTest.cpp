#include "util/SizeClassPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

using Pool = tavik::util::SizeClassPool<16, 512, 4096>;
using HeaderPool = tavik::util::SizeClassPool<16, 512, 4096, 16>;

TEST(SizeClassPool, ClassesOfSixteenBytes)
{
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 1},  {1, 1},  {16, 1},   {17, 2},
                                                         {32, 2}, {33, 3}, {511, 32}, {512, 32}};
    for (const auto& [bytes, c] : cases) EXPECT_EQ(Pool::classOf(bytes), c) << bytes;
    EXPECT_EQ(Pool::kClasses, 32u);
}

// Blocks of every class are aligned and apart; a block given back serves
// the next block of its class, and no other.
TEST(SizeClassPool, BlocksStayApartAndComeBackToTheirClass)
{
    Pool pool;
    struct Held {
        unsigned char* p;
        std::size_t c;
    };
    std::vector<Held> held;
    for (int round = 0; round < 4; ++round)
        for (std::size_t c = 1; c <= Pool::kClasses; ++c) {
            auto* p = static_cast<unsigned char*>(pool.allocate(c));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
            std::memset(p, int(held.size() % 251), c * 16);
            held.push_back({p, c});
        }
    for (std::size_t i = 0; i < held.size(); ++i)
        for (std::size_t b = 0; b < held[i].c * 16; ++b)
            ASSERT_EQ(held[i].p[b], i % 251) << "block " << i << " byte " << b;

    pool.deallocate(held[3].p, held[3].c);
    pool.deallocate(held[40].p, held[40].c);
    EXPECT_EQ(pool.allocate(held[40].c), held[40].p);
    EXPECT_NE(pool.allocate(held[3].c + 1), held[3].p);
    EXPECT_EQ(pool.allocate(held[3].c), held[3].p);
}

// Beyond its bound of chunks the pool answers null, until blocks come back.
TEST(SizeClassPool, AnswersNullBeyondItsChunks)
{
    Pool pool(2);
    std::vector<void*> blocks;
    while (void* p = pool.allocate(32)) blocks.push_back(p);
    EXPECT_EQ(pool.chunks(), 2u);
    EXPECT_EQ(blocks.size(), 2 * (4096 / 512));
    pool.deallocate(blocks.back(), 32);
    EXPECT_EQ(pool.allocate(32), blocks.back());
    EXPECT_EQ(pool.allocate(1), nullptr);
}

// With a header a block tells its class, also when it comes back from its
// free list.
TEST(SizeClassPool, HeaderHoldsTheClass)
{
    HeaderPool pool;
    std::vector<std::pair<void*, std::size_t>> blocks;
    for (std::size_t c : {1u, 2u, 7u, 32u, 1u, 31u}) blocks.emplace_back(pool.allocate(c), c);
    for (const auto& [p, c] : blocks) {
        EXPECT_EQ(HeaderPool::classIn(p), c);
        std::memset(p, 0xff, c * 16);
    }
    for (const auto& [p, c] : blocks) EXPECT_EQ(HeaderPool::classIn(p), c);
    pool.deallocate(blocks[2].first, 7);
    void* again = pool.allocate(7);
    EXPECT_EQ(again, blocks[2].first);
    EXPECT_EQ(HeaderPool::classIn(again), 7u);
}

// Released chunks, up to the bound, serve the next pool before new ones.
TEST(SizeClassPool, ReleasedChunksServeTheNextPool)
{
    std::vector<void*> spare;
    {
        Pool first;
        for (int i = 0; i < 40; ++i) // five chunks of eight blocks
            first.allocate(32);
        EXPECT_EQ(first.chunks(), 5u);
        first.release(spare, 3);
        EXPECT_EQ(first.chunks(), 0u);
    }
    ASSERT_EQ(spare.size(), 3u);
    const std::set<void*> kept(spare.begin(), spare.end());
    Pool next;
    next.adopt(spare);
    // The first block is cut at the start of a kept chunk.
    EXPECT_EQ(kept.count(next.allocate(1)), 1u);
    EXPECT_EQ(next.chunks(), 1u);
    // The chunk in use and the two not yet cut come back.
    std::vector<void*> rest;
    next.release(rest, 8);
    EXPECT_EQ(std::set<void*>(rest.begin(), rest.end()), kept);
    for (void* chunk : rest) ::operator delete(chunk);
}
