// The merge rule decides both what a chain reports and whether it goes on.
#include "comp/tavikzop2/basis/ResultCodes.h"

#include <gtest/gtest.h>

using namespace tavik::zop2;

TEST(ResultCodes, MergeKeepsTheHighestRankingCodeAndTheFirstFailure)
{
    // The ranks rise from 0 over 610001003 and 610001002 to the failures, so 610001002 replaces
    // 610001003 though its number is smaller. In the last row 610001865 meets a running 610001032
    // and loses though its number is larger: among failures the earlier one stays.
    struct Fall {
        uint32_t running, step, expected;
    } cases[] = {
        {0u, 0u, 0u},
        {0u, 610001003u, 610001003u},
        {0u, 610001032u, 610001032u},
        {610001003u, 0u, 610001003u},
        {610001003u, 610001002u, 610001002u},
        {610001003u, 610001032u, 610001032u},
        {610001002u, 0u, 610001002u},
        {610001002u, 610001003u, 610001002u},
        {610001002u, 610001032u, 610001032u},
        {610001032u, 0u, 610001032u},
        {610001032u, 610001865u, 610001032u},
    };
    for (const auto& c : cases) EXPECT_EQ(mergeResult(c.running, c.step), c.expected) << c.running << " + " << c.step;
}

TEST(ResultCodes, OnlySuccessHintsAndErrorsAreOk)
{
    EXPECT_TRUE(isResultOk(0u));
    EXPECT_TRUE(isResultOk(610001002u));
    EXPECT_TRUE(isResultOk(610001003u));
    EXPECT_FALSE(isResultOk(610001001u));
    EXPECT_FALSE(isResultOk(610001017u));
    // 1 lies between the accepted 0 and 610001002, so no single threshold can decide this.
    EXPECT_FALSE(isResultOk(1u));
}
