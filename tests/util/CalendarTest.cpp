/*
 * Compares the project's calendar functions with the C library's, which serves as the independent
 * reference. The table functions are checked for every month of a long span of years, then at
 * their edges; the file time conversion and the clock functions follow with fixed values and range
 * checks.
 */
#include "util/Calendar.h"

#include <ctime>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace tavik::util;

namespace {

// The system calendar's day of the year (from 0) of a date.
int systemDayOfYear(int year, int month, int day)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    std::time_t t = timegm(&tm);
    std::tm out{};
    gmtime_r(&t, &out);
    return out.tm_yday;
}

} // namespace

TEST(Calendar, LeapYearsAndMonthTableAgreeWithSystemCalendar)
{
    for (int year = 1583; year <= 2500; ++year) {
        // Days count from 0, so 31 December is day 365 only in a leap year.
        bool leap = systemDayOfYear(year, 12, 31) == 365;
        ASSERT_EQ(isLeapYear(year), leap) << year;
        // Month 13 is a valid argument and yields the length of the year; 14 throws.
        EXPECT_EQ(daysBeforeMonth(13, year), leap ? 366u : 365u);
        for (uint32_t month = 1; month <= 12; ++month) {
            int first = systemDayOfYear(year, static_cast<int>(month), 1);
            ASSERT_EQ(daysBeforeMonth(month, year), static_cast<uint32_t>(first)) << year;
            uint32_t length = daysInMonth(month, year);
            ASSERT_EQ(monthOfDayOfYear(static_cast<uint32_t>(first), year), month);
            // Together with the line above this tests the first and last day of each month, where
            // an off-by-one error would show.
            ASSERT_EQ(monthOfDayOfYear(static_cast<uint32_t>(first) + length - 1, year), month);
        }
    }
}

TEST(Calendar, EdgesOfTheTable)
{
    // Zero and negative years are never leap years here, even when divisible by 400.
    for (int64_t year : {0, -4, -400}) {
        EXPECT_FALSE(isLeapYear(year)) << year;
    }
    EXPECT_TRUE(isLeapYear(2000));
    EXPECT_FALSE(isLeapYear(1900));
    EXPECT_EQ(daysBeforeMonth(0, 2020), 0u);
    EXPECT_EQ(daysBeforeMonth(1, 2020), 0u);
    EXPECT_EQ(daysBeforeMonth(3, 2019), 59u);
    EXPECT_EQ(daysBeforeMonth(3, 2020), 60u);
    EXPECT_THROW(daysBeforeMonth(14, 2020), std::out_of_range);
    // Day 59 is 29 February in 2020 but 1 March in 2019.
    EXPECT_EQ(monthOfDayOfYear(59, 2020), 2u);
    EXPECT_EQ(monthOfDayOfYear(59, 2019), 3u);
    // A day past the end of the year yields December, not an error.
    EXPECT_EQ(monthOfDayOfYear(400, 2019), 12u);
    EXPECT_EQ(daysInMonth(0, 2019), 0u);
    EXPECT_EQ(daysInMonth(13, 2019), 0u);
}

TEST(Calendar, FileTimeConversion)
{
    // Intervals are 100 ns long, so 15000009 are 1 second and 500000 microseconds; the remaining 9
    // intervals are dropped, not rounded.
    struct Case {
        uint64_t intervals;
        int32_t seconds;
        int32_t micro;
    };
    const Case cases[] = {
        {kFileTimeUnixEpoch, 0, 0},
        {kFileTimeUnixEpoch + 15000009, 1, 500000},
        // 2019-03-05 07:08:09 UTC
        {kFileTimeUnixEpoch + 1551769689ull * 10000000ull + 1230, 1551769689, 123},
    };
    for (const Case& c : cases) {
        TimeVal tv;
        FileTime ft{c.intervals};
        EXPECT_EQ(fileTimeToTimeval(&tv, &ft), 0);
        EXPECT_EQ(tv.tv_sec, c.seconds);
        EXPECT_EQ(tv.tv_usec, c.micro);
    }
    // A null source returns 0 and leaves the target as it was.
    TimeVal untouched{7, 8};
    EXPECT_EQ(fileTimeToTimeval(&untouched, nullptr), 0);
    EXPECT_EQ(untouched.tv_sec, 7);
    FileTime ft{kFileTimeUnixEpoch};
    EXPECT_EQ(fileTimeToTimeval(nullptr, &ft), 0);
}

TEST(Calendar, ClockReadingsAreConsistent)
{
    EXPECT_LT(currentMillisecond(), 1000u);

    std::tm local{};
    // The returned seconds and the filled structure must come from one clock reading, otherwise
    // these comparisons could fail at a change of second.
    std::time_t seconds = static_cast<std::time_t>(localNow(local));
    std::tm expected{};
    localtime_r(&seconds, &expected);
    EXPECT_EQ(local.tm_year, expected.tm_year);
    EXPECT_EQ(local.tm_yday, expected.tm_yday);
    EXPECT_EQ(local.tm_hour, expected.tm_hour);
    EXPECT_EQ(local.tm_sec, expected.tm_sec);

    TimeVal tv;
    TimeZone tz;
    EXPECT_EQ(getTimeOfDay(&tv, &tz), 0);
    EXPECT_GE(tv.tv_usec, 0);
    EXPECT_LT(tv.tv_usec, 1000000);
    EXPECT_EQ(tz.tz_minuteswest, static_cast<int32_t>(::timezone / 60));
    EXPECT_EQ(getTimeOfDay(nullptr, nullptr), 0);
}
