/*
 * Replaces the UTC clock behind the German time functions with a fixed second count and checks the
 * local time and date they give, including both changes of summer time.
 */
#include "rules/value/GermanTime.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

using namespace kavronrules_48_0;
using boost::posix_time::ptime;
using boost::posix_time::time_from_string;

namespace {

int64_t festeSekunden = 0;
int64_t festeUhr() { return festeSekunden; }

int64_t sekundenVon(const char* utc)
{
    return (time_from_string(utc) - ptime(boost::gregorian::date(1970, 1, 1))).total_seconds();
}

class GermanTimeTest : public ::testing::Test {
protected:
    void SetUp() override { setUtcSekundenQuelle(&festeUhr); }
    // Puts the system clock back, so that the fixed count does not reach tests that run later.
    void TearDown() override { setUtcSekundenQuelle(nullptr); }
};

} // namespace

TEST_F(GermanTimeTest, ChangesOfSummerTime2019)
{
    // Both changes fall on 01:00 UTC. At that second the local clock skips from 01:59:59 to
    // 03:00:00 in March, and falls from 02:59:59 back to 02:00:00 in October.
    struct Fall {
        const char* utc;
        const char* german;
    } cases[] = {
        {"2019-03-31 00:59:59", "2019-03-31 01:59:59"}, {"2019-03-31 01:00:00", "2019-03-31 03:00:00"},
        {"2019-10-27 00:59:59", "2019-10-27 02:59:59"}, {"2019-10-27 01:00:00", "2019-10-27 02:00:00"},
        {"2019-07-01 12:00:00", "2019-07-01 14:00:00"}, {"2019-01-15 12:00:00", "2019-01-15 13:00:00"},
    };
    for (const Fall& c : cases) {
        festeSekunden = sekundenVon(c.utc);
        EXPECT_EQ(currentGermanTime(), time_from_string(c.german)) << c.utc;
    }
}

TEST_F(GermanTimeTest, DateTurnsAtGermanMidnight)
{
    festeSekunden = sekundenVon("2019-12-31 23:30:00");
    EXPECT_EQ(currentGermanTime(), time_from_string("2020-01-01 00:30:00"));
    EXPECT_EQ(currentGermanDate(), boost::gregorian::date(2020, 1, 1));
}

TEST(GermanTime, SystemClockIsUsedWithoutASource)
{
    ptime now = currentGermanTime();
    EXPECT_GE(now.date().year(), 2019);
    EXPECT_EQ(now.time_of_day().fractional_seconds(), 0);
}
