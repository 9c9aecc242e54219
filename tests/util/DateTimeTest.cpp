/*
 * Checks dates, times of day and their combination, largely through day numbers, formatted texts
 * and carries across midnight. The date arithmetic is compared with the system calendar over the
 * years 1 to 9999, and tables of cases cover the edges. Several tests reuse an object after a
 * failed parse, because a refused text must leave the earlier value in place. Bad texts raise
 * boost::bad_lexical_cast, while impossible months and days out of range raise TavikException.
 */
#include "util/SimpleDate.h"
#include "util/SimpleTime.h"
#include "util/TavikDate.h"
#include "util/TavikException.h"

#include <ctime>

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

using namespace tavik::util;
using tavik::exception::TavikException;

namespace {

// Day number of 01.01.1970, so that the system calendar's day count can be compared.
const int64_t kUnixEpochDay = SimpleDate::dayNumber(1970, 1, 1);

// Works in UTC, so no time zone or daylight saving shifts the day. Days before 1970 are negative:
// day number 1 becomes -719162 days, or -62135596800 seconds, which needs a 64-bit time_t.
std::tm systemDate(int64_t daysSinceEpoch)
{
    std::time_t t = static_cast<std::time_t>(daysSinceEpoch * 86400);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

// toString leaves out the milliseconds, so they are appended here to let one text comparison cover
// the whole time.
std::string hms(const SimpleTime& t) { return t.toString() + "." + t.formatMillisecond(); }

} // namespace

TEST(SimpleDate, DayNumbersAndWeekdaysAgreeWithSystemCalendar)
{
    // Day numbers start at 1, not 0. Year 1 has 365 days, so the next year begins with day 366.
    EXPECT_EQ(SimpleDate::dayNumber(1, 1, 1), 1);
    EXPECT_EQ(SimpleDate::dayNumber(2, 1, 1), 366);
    EXPECT_EQ(kUnixEpochDay, 719163);

    // Every 97th day from 01.01.0001 to 31.12.9999, and every day around 1900 to 2100.
    auto check = [](int64_t n) {
        std::tm tm = systemDate(n - kUnixEpochDay);
        // std::tm counts years from 1900, and months and days of the year from 0, hence the
        // additions here and in the dayOfYear check.
        uint32_t year = static_cast<uint32_t>(tm.tm_year + 1900);
        uint32_t month = static_cast<uint32_t>(tm.tm_mon + 1);
        uint32_t day = static_cast<uint32_t>(tm.tm_mday);
        // A failing ASSERT leaves just this lambda, so the loops below go on and report further
        // bad days.
        ASSERT_EQ(SimpleDate::dayNumber(year, month, day), n) << year << "-" << month << "-" << day;
        // 01.01.0001 was a Monday, so the day number modulo 7 counts from Sunday.
        ASSERT_EQ(n % 7, tm.tm_wday) << n;
        SimpleDate date(0, 0, 0);
        // The extra 5 milliseconds must not affect the date: a time within day n still belongs to
        // day n.
        date.setFromMilliseconds(n * SimpleTime::kMillisecondsPerDay + 5);
        ASSERT_EQ(date.getYear(), year);
        ASSERT_EQ(date.getMonth(), month);
        ASSERT_EQ(date.getDay(), day);
        ASSERT_EQ(date.dayOfYear(), static_cast<uint32_t>(tm.tm_yday + 1));
    };
    const int64_t last = SimpleDate::dayNumber(9999, 12, 31);
    for (int64_t n = 1; n <= last; n += 97) {
        check(n);
    }
    // Steps of 97 starting from day 1 do not land on the last day, so it is checked on its own.
    check(last);
    for (int64_t n = SimpleDate::dayNumber(1899, 12, 1); n <= SimpleDate::dayNumber(2100, 3, 1); ++n) {
        check(n);
    }
}

TEST(SimpleDate, MovingByDays)
{
    struct Case {
        SimpleDate from;
        int32_t days;
        SimpleDate to;
    };
    const Case cases[] = {
        {{2019, 1, 31}, 0, {2019, 1, 31}},
        {{2019, 12, 31}, 0, {2019, 12, 31}},
        {{2019, 2, 28}, 1, {2019, 3, 1}},
        {{2020, 2, 28}, 1, {2020, 2, 29}},
        {{2000, 2, 28}, 1, {2000, 2, 29}},
        {{1900, 2, 28}, 1, {1900, 3, 1}},
        {{2019, 12, 31}, 1, {2020, 1, 1}},
        {{2020, 3, 1}, -1, {2020, 2, 29}},
        {{2019, 1, 1}, 365, {2020, 1, 1}},
        {{1, 1, 1}, 0, {1, 1, 1}},
        // A day past the month's end counts on.
        {{2019, 1, 32}, 0, {2019, 2, 1}},
    };
    for (const Case& c : cases) {
        SimpleDate moved = c.from + c.days;
        EXPECT_EQ(moved.toString(), c.to.toString()) << c.from.toString() << " + " << c.days;
        // Compares day numbers and not texts, because 32.01.2019 comes back normalised as
        // 01.02.2019.
        EXPECT_EQ((moved - c.days).dayNumber(), c.from.dayNumber());
    }

    SimpleDate d(2019, 3, 5);
    // The operand acts like a date whose day number is added, so year 1 and month 1 stand for
    // nothing and the 10 adds ten days. Year 2 below therefore adds 365 days, not a calendar year:
    // 15.03.2019 becomes 14.03.2020 because a leap day lies between.
    d.add(1, 1, 10);
    EXPECT_EQ(d.toString(), "15.03.2019");
    d.add(2, 1, 0);
    EXPECT_EQ(d.toString(), "14.03.2020");
    d -= SimpleDate(1, 1, 14);
    EXPECT_EQ(d.toString(), "29.02.2020");

    EXPECT_TRUE(SimpleDate(2000, 2, 29).isValid());
    EXPECT_FALSE(SimpleDate(1900, 2, 29).isValid());
    EXPECT_LT(SimpleDate(2019, 12, 31), SimpleDate(2020, 1, 1));
    EXPECT_EQ(SimpleDate(2019, 1, 32), SimpleDate(2019, 2, 1));
}

TEST(SimpleDate, InvalidMonthsAndRangeLimitsRaise)
{
    // The constructor takes any month and getMonth returns it unchanged. The exception comes once
    // a day number is needed, which includes comparing two dates. The failed addDays must not
    // alter the month either.
    for (uint32_t month : {0u, 13u, 14u, 4000000000u}) {
        SimpleDate d(2019, month, 1);
        EXPECT_FALSE(d.isValid());
        EXPECT_THROW(d.dayNumber(), TavikException) << month;
        EXPECT_THROW(d.addDays(1), TavikException) << month;
        EXPECT_THROW(d.dayOfYear(), TavikException) << month;
        EXPECT_THROW((void)(d < SimpleDate(2019, 1, 1)), TavikException) << month;
        EXPECT_EQ(d.getMonth(), month);
    }
    EXPECT_THROW(SimpleDate(10000, 1, 1).dayNumber(), TavikException);
    EXPECT_THROW(SimpleDate(1, 1, 1).addDays(-1), TavikException);
    EXPECT_THROW(SimpleDate(9999, 12, 31).addDays(1), TavikException);
    // A huge day field stays within the arithmetic's range.
    EXPECT_THROW(SimpleDate(9999, 12, 4000000000u).addDays(0), TavikException);
}

TEST(SimpleDate, FormatAndParse)
{
    SimpleDate d(2019, 3, 5);
    // The codes are the class's own and differ from strftime in places: %D puts the day first, and
    // %% stays as two characters. An unknown code such as %q is copied through.
    EXPECT_EQ(d.format("%C|%d|%D|%e|%F|%m|%y|%Y|%%|%q"), "20|05|05.03.19|5|05.03.2019|03|19|2019|%%|%q");
    EXPECT_EQ(SimpleDate(5, 11, 23).format("%Y %e %y"), "0005 23 05");

    d.parse("24.12.19");
    // The year is taken literally: 19 means the year 19, not 2019.
    EXPECT_EQ(d.getYear(), 19u);
    EXPECT_EQ(d.getMonth(), 12u);
    EXPECT_EQ(d.getDay(), 24u);
    for (const char* bad : {"", "24.12", "24.12.", "x.12.2019", "24. 12.2019", "24.12.2019."}) {
        EXPECT_THROW(d.parse(bad), boost::bad_lexical_cast) << bad;
        EXPECT_EQ(d.toString(), "24.12.0019") << bad;
    }
}

TEST(SimpleTime, ArithmeticWrapsAroundMidnight)
{
    // Hour, minute and second are out of range here and count as zero instead of carrying over,
    // which leaves just the 5 milliseconds.
    EXPECT_EQ(SimpleTime(25, 70, 80, 5).millisecondsOfDay(), 5u);
    EXPECT_EQ(SimpleTime::secondsOfDay(23, 59, 59), 86399u);

    struct Case {
        SimpleTime start;
        bool subtract;
        SimpleTime operand;
        const char* result;
        int32_t days;
    };
    // The last column is the day carry: 23:30 plus one hour gives 00:30 and 1, while 01:00 minus
    // two hours gives 23:00 and -1.
    const Case cases[] = {
        {{23, 30, 0}, false, {1, 0, 0}, "00:30:00.000", 1},
        {{10, 0, 0}, false, {1, 2, 3, 4}, "11:02:03.004", 0},
        {{23, 59, 59, 999}, false, {0, 0, 0, 1}, "00:00:00.000", 1},
        {{2, 0, 0}, true, {1, 0, 0}, "01:00:00.000", 0},
        {{1, 0, 0}, true, {2, 0, 0}, "23:00:00.000", -1},
        {{0, 0, 0}, true, {0, 0, 0, 1}, "23:59:59.999", -1},
        {{5, 0, 0}, true, {5, 0, 0}, "00:00:00.000", 0},
    };
    for (const Case& c : cases) {
        SimpleTime t = c.start;
        const SimpleTime& o = c.operand;
        // Both calls change t in place and return the carry. The operators checked below yield
        // just the time, so a caller who needs the day change must use add or subtract.
        int32_t days = c.subtract ? t.subtract(o.getHour(), o.getMinute(), o.getSecond(), o.getMillisecond())
                                  : t.add(o.getHour(), o.getMinute(), o.getSecond(), o.getMillisecond());
        EXPECT_EQ(hms(t), c.result) << hms(c.start) << (c.subtract ? " - " : " + ") << hms(o);
        EXPECT_EQ(days, c.days) << hms(c.start);
        EXPECT_EQ(hms(c.subtract ? c.start - o : c.start + o), c.result);
    }

    uint32_t h, m, s, ms;
    SimpleTime::splitMilliseconds(86400000, h, m, s, ms);
    EXPECT_EQ(h + m + s + ms, 0u);
    SimpleTime::splitMilliseconds(86399999, h, m, s, ms);
    // The weights fold four fields into one comparison: 23, 59, 59 and 999 give 23000 + 5900 + 590
    // + 999.
    EXPECT_EQ(h * 1000 + m * 100 + s * 10 + ms, 23000u + 5900 + 590 + 999);
    // Division cuts toward zero: one millisecond beyond a full day back is still -1, where
    // rounding down would give -2.
    EXPECT_EQ(SimpleTime::millisecondsToDays(-86400001), -1);
    EXPECT_LT(SimpleTime(1, 0, 0), SimpleTime(2, 0, 0));
}

TEST(SimpleTime, FormatAndParse)
{
    struct Case {
        uint32_t hour;
        const char* text;
    };
    // The 12-hour dial: noon is pm, midnight am.
    const Case dial[] = {{0, "12am"}, {1, "01am"}, {11, "11am"}, {12, "12pm"}, {13, "01pm"}, {23, "11pm"}};
    for (const Case& c : dial) {
        EXPECT_EQ(SimpleTime(c.hour, 0, 0).format("%I%p"), c.text) << c.hour;
    }
    EXPECT_EQ(SimpleTime(7, 8, 9, 7).format("%H|%M|%S|%X|%R|%T|%r"), "07|08|09|007|07:08|07:08:09|07:08:09 am");

    // Starts with 4 milliseconds so that the first parse can be seen to clear them. A leading T
    // and a one-digit hour are accepted.
    SimpleTime t(1, 2, 3, 4);
    t.parse("T12:05:09");
    EXPECT_EQ(hms(t), "12:05:09.000");
    t.parse("5:06:07");
    EXPECT_EQ(hms(t), "05:06:07.000");
    for (const char* bad : {"120509", "05:09", "12:05:", "12:x5:09", ":05:09"}) {
        EXPECT_THROW(t.parse(bad), boost::bad_lexical_cast) << bad;
        EXPECT_EQ(hms(t), "05:06:07.000") << bad;
    }
}

TEST(TavikDate, TextForms)
{
    TavikDate d(2019, 3, 5, 7, 8, 9);
    EXPECT_EQ(d.toString(), "07:08:09 05.03.2019");
    EXPECT_EQ(d.format("%D %T"), "05.03.19 07:08:09");
    EXPECT_EQ(d.format("[%c] %e"), "[07:08:09 05.03.2019] 5");
    EXPECT_EQ(d.format("%Y%m%d%H%M%S"), "20190305070809");

    EXPECT_EQ(TavikDate("05.03.2019 07:08:09"), d);
    TavikDate midnight("05.03.2019");
    EXPECT_EQ(midnight.toString(), "00:00:00 05.03.2019");
    // A time that is present but incomplete is refused; it does not fall back to midnight like a
    // missing one.
    EXPECT_THROW(TavikDate("05.03.2019 7:8"), boost::bad_lexical_cast);
    EXPECT_THROW(TavikDate("05-03-2019"), boost::bad_lexical_cast);
}

TEST(TavikDate, ParseCompact)
{
    struct Case {
        const char* text;
        bool read;
        const char* result;
    };
    // Eight, ten and fourteen digits are read, with missing time fields set to zero. 2019-03-05
    // also has ten characters, so its dashes and not its length must get it refused.
    const Case cases[] = {
        {"20190305070809", true, "07:08:09 05.03.2019"},
        {"20190305", true, "00:00:00 05.03.2019"},
        {"2019030507", true, "07:00:00 05.03.2019"},
        {"", false, nullptr},
        {"   ", false, nullptr},
        {"abcdefghijklmn", false, nullptr},
        {"2019-03-05", false, nullptr},
        {"20190305 070809", false, nullptr},
        {" 20190305070809", false, nullptr},
        {"201903050708091", false, nullptr},
    };
    for (const Case& c : cases) {
        // The start value has every field set, including 7 milliseconds, so that a success which
        // fails to clear them or a failure which changes anything shows up.
        TavikDate d(2001, 2, 3, 4, 5, 6, 7);
        EXPECT_EQ(d.parseCompact(c.text), c.read) << '"' << c.text << '"';
        if (c.read) {
            EXPECT_EQ(d.toString(), c.result) << c.text;
            EXPECT_EQ(d.getMillisecond(), 0u);
        } else {
            EXPECT_EQ(d.toString(), "04:05:06 03.02.2001") << c.text;
            EXPECT_EQ(d.getMillisecond(), 7u);
        }
    }
}

TEST(TavikDate, ArithmeticAndDifference)
{
    TavikDate d(2019, 12, 31, 23, 30, 0);
    // Year 1, month 1, day 0 stands for no days at all, so this adds one hour. Passing midnight
    // moves the date on, here into the next year.
    d.add(1, 1, 0, 1, 0, 0, 0);
    EXPECT_EQ(d.toString(), "00:30:00 01.01.2020");
    d.subtract(1, 1, 0, 1, 0, 0, 0);
    EXPECT_EQ(d.toString(), "23:30:00 31.12.2019");
    d.subtract(1, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(d.toString(), "23:30:00 30.12.2019");
    EXPECT_EQ((d + 2).toString(), "23:30:00 01.01.2020");

    TavikDate later(2020, 1, 2, 1, 2, 3, 4);
    // From 30.12.2019 23:30 two full days reach 01.01.2020 23:30, and 1:32:03.004 remains.
    DateDifference diff = later - d;
    EXPECT_TRUE(diff.positive);
    EXPECT_EQ(diff.days, 2);
    EXPECT_EQ(diff.hours, 1u);
    EXPECT_EQ(diff.minutes, 32u);
    EXPECT_EQ(diff.seconds, 3u);
    EXPECT_EQ(diff.milliseconds, 4u);
    // The sign lives in the flag alone and the days stay a magnitude. Equal dates count as
    // positive.
    DateDifference back = d - later;
    EXPECT_FALSE(back.positive);
    EXPECT_EQ(back.days, 2);
    EXPECT_EQ((d - d).positive, true);
    EXPECT_LT(d, later);

    DateDifference widest = TavikDate(9999, 12, 31, 0, 0, 0) - TavikDate(1, 1, 1, 0, 0, 0);
    EXPECT_EQ(widest.days, 3652058);
}
