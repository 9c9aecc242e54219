#include "util/RandomId.h"
#include "util/TavikException.h"

#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace tavik::util;
using tavik::exception::TavikException;

TEST(RandomId, SymbolsComeFromTheAlphabet)
{
    const std::string alphabet = kRandomIdAlphabet;
    ASSERT_EQ(alphabet.size(), 34u);
    EXPECT_EQ(alphabet.find_first_of("0O"), std::string::npos);

    std::mt19937 engine;
    initRandomEngine(engine);
    std::set<char> seen;
    for (int i = 0; i < 500; ++i) {
        std::string id = randomId(engine, 3);
        ASSERT_EQ(id.size(), 3u);
        ASSERT_EQ(id.find_first_not_of(alphabet), std::string::npos) << id;
        seen.insert(id.begin(), id.end());
    }
    EXPECT_EQ(seen.size(), 34u);
}

TEST(RandomId, ExclusionsNeverSurvive)
{
    std::mt19937 engine(12345);
    // A small alphabet in effect: only A and B are allowed, never "AA" or "BB".
    std::set<std::string> exclusions = {"AA", "BB", ""};
    for (char c : std::string(kRandomIdAlphabet)) {
        if (c != 'A' && c != 'B') {
            exclusions.insert(std::string(1, c));
        }
    }
    std::set<std::string> results;
    for (int i = 0; i < 50; ++i) {
        results.insert(randomId(engine, 4, exclusions));
    }
    EXPECT_EQ(results, (std::set<std::string>{"ABAB", "BABA"}));

    std::mt19937 plain(7);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(randomId(plain, 8, {"AA"}).find("AA"), std::string::npos);
    }
}

TEST(RandomId, HopelessRequestsRaiseInsteadOfLooping)
{
    std::mt19937 engine(1);
    EXPECT_THROW(randomId(engine, 0), TavikException);

    std::set<std::string> everySymbol;
    for (char c : std::string(kRandomIdAlphabet)) {
        everySymbol.insert(std::string(1, c));
    }
    EXPECT_THROW(randomId(engine, 1, everySymbol), TavikException);
    // Two allowed symbols, but no pair of them may stand together.
    everySymbol.erase("A");
    everySymbol.erase("B");
    for (const char* pair : {"AA", "AB", "BA", "BB"}) {
        everySymbol.insert(pair);
    }
    EXPECT_EQ(randomId(engine, 1, everySymbol).size(), 1u);
    EXPECT_THROW(randomId(engine, 2, everySymbol), TavikException);
}

TEST(RandomId, RandomIntStaysInTheHalfOpenInterval)
{
    std::mt19937 engine(99);
    std::set<int32_t> seen;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(randomInt(engine, 5, 6), 5);
        int32_t v = randomInt(engine, -2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
        ASSERT_GE(randomNonNegative(engine), 0);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_NO_THROW(randomInt(engine, INT32_MIN, INT32_MAX));
    for (int32_t max : {6, 5}) {
        try {
            randomInt(engine, 6, max);
            ADD_FAILURE() << "no exception for max " << max;
        } catch (const std::range_error& e) {
            EXPECT_STREQ(e.what(), "Zufallszahl im ungueltigen Intervall angefordert: min ist nicht kleiner max");
        }
    }
}

TEST(RandomId, EachThreadDrawsFromAnEngineOfItsOwn)
{
    // One engine per thread, kept for the thread's life; threads started in
    // the same instant must still draw differently.
    std::mt19937* eigenes = &threadRandomEngine();
    EXPECT_EQ(&threadRandomEngine(), eigenes);
    std::vector<std::vector<uint32_t>> folgen(4);
    std::vector<std::mt19937*> engines(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < folgen.size(); ++i) {
        threads.emplace_back([&, i] {
            engines[i] = &threadRandomEngine();
            for (int k = 0; k < 4; ++k) folgen[i].push_back(static_cast<uint32_t>(threadRandomEngine()()));
        });
    }
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < folgen.size(); ++i) {
        EXPECT_NE(engines[i], eigenes);
        for (std::size_t j = i + 1; j < folgen.size(); ++j) EXPECT_NE(folgen[i], folgen[j]) << i << " " << j;
    }
}
