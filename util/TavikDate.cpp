/*
 * Joins a calendar date and a time of day, both held as base classes, into one point in time.
 * Arithmetic with a full duration runs on the time part first, and the days it carries or borrows
 * then go into the date part, so that order matters. Comparisons and differences don't look at
 * single fields: they reduce both sides to one millisecond count. Text is read either as date and
 * time parts split at a blank, or as a bare run of digits cut by fixed widths.
 */
#include "util/TavikDate.h"

#include <boost/numeric/conversion/cast.hpp>

#include "util/TextFunctions.h"

namespace tavik::util {

// The zeros only keep the bases from reading the clock themselves; now() overwrites every field.
TavikDate::TavikDate() : SimpleDate(0, 0, 0), SimpleTime(0, 0, 0, 0) { now(); }

TavikDate::TavikDate(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second,
                     uint32_t millisecond)
    : SimpleDate(year, month, day), SimpleTime(hour, minute, second, millisecond)
{
}

TavikDate::TavikDate(const std::string& text) : SimpleDate(0, 0, 0), SimpleTime(0, 0, 0, 0)
{
    std::string dateText;
    std::string timeText;
    // Without a blank the whole text lands in dateText and timeText stays empty, which the last
    // line turns into midnight.
    splitAtFirst(" ", text, dateText, timeText);
    SimpleDate::parse(dateText);
    SimpleTime::parse(timeText.empty() ? std::string("00:00:00") : timeText);
}

void TavikDate::now()
{
    setNow();
    setToday();
}

int64_t TavikDate::totalMilliseconds() const { return SimpleDate::milliseconds() + SimpleTime::millisecondsOfDay(); }

void TavikDate::add(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second,
                    uint32_t millisecond)
{
    // 23:30 plus one hour leaves 00:30 and carries 1, so the date moves by day + 1.
    int32_t carried = SimpleTime::add(hour, minute, second, millisecond);
    SimpleDate::add(year, month, static_cast<int64_t>(day) + carried);
}

void TavikDate::subtract(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second,
                         uint32_t millisecond)
{
    // A borrow (-1) makes the date go back one day further.
    int32_t moved = SimpleTime::subtract(hour, minute, second, millisecond);
    // Widened before the subtraction, since a negative moved would wrap in unsigned arithmetic:
    // 00:10 less 20 minutes gives 23:50 and -1, so day 0 becomes 1.
    SimpleDate::subtract(year, month, static_cast<int64_t>(day) - moved);
}

TavikDate TavikDate::operator+(int32_t days) const
{
    TavikDate result(*this);
    result.addDays(days);
    return result;
}

TavikDate TavikDate::operator-(int32_t days) const
{
    TavikDate result(*this);
    result.subtractDays(days);
    return result;
}

TavikDate& TavikDate::operator+=(int32_t days)
{
    addDays(days);
    return *this;
}

TavikDate& TavikDate::operator-=(int32_t days)
{
    subtractDays(days);
    return *this;
}

DateDifference TavikDate::operator-(const TavikDate& other) const
{
    // The sign goes into positive and the parts hold the magnitude: -90000000 ms gives positive
    // false, 1 day and a rest of 3600000, which is 1 hour.
    int64_t d = totalMilliseconds() - other.totalMilliseconds();
    DateDifference result;
    result.positive = d >= 0;
    if (d < 0) {
        d = -d;
    }
    result.days = boost::numeric_cast<int32_t>(d / kMillisecondsPerDay);
    uint32_t rest = static_cast<uint32_t>(d % kMillisecondsPerDay);
    splitMilliseconds(rest, result.hours, result.minutes, result.seconds, result.milliseconds);
    return result;
}

bool TavikDate::operator==(const TavikDate& other) const { return totalMilliseconds() == other.totalMilliseconds(); }
bool TavikDate::operator!=(const TavikDate& other) const { return !(*this == other); }
bool TavikDate::operator<(const TavikDate& other) const { return totalMilliseconds() < other.totalMilliseconds(); }
bool TavikDate::operator<=(const TavikDate& other) const { return !(other < *this); }
bool TavikDate::operator>(const TavikDate& other) const { return other < *this; }
bool TavikDate::operator>=(const TavikDate& other) const { return !(*this < other); }

// The base names are needed; a plain toString() would call this method again.
std::string TavikDate::toString() const { return SimpleTime::toString() + " " + SimpleDate::toString(); }

std::string TavikDate::format(const std::string& pattern) const
{
    return formatDateTokens(formatTimeTokens(replaceAll(pattern, "%c", toString())));
}

bool TavikDate::parseCompact(const std::string& text)
{
    // Fourteen is the sum of the widths below. With digits only and at most four per group, stoul
    // can neither throw nor overflow.
    if (text.empty() || text.size() > 14 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // Widths of year, month, day, hour, minute and second.
    static constexpr std::size_t kWidths[6] = {4, 2, 2, 2, 2, 2};
    uint32_t values[6] = {0, 0, 0, 0, 0, 0};
    std::size_t pos = 0;
    // The last group may be short and counts as the number it spells: "20241" gives month 1, not
    // 10, and day 0. Ranges are not checked here.
    for (int i = 0; i < 6 && pos < text.size(); ++i) {
        std::string digits = text.substr(pos, kWidths[i]);
        values[i] = static_cast<uint32_t>(std::stoul(digits));
        pos += digits.size();
    }
    setYear(values[0]);
    setMonth(values[1]);
    setDay(values[2]);
    setHour(values[3]);
    setMinute(values[4]);
    setSecond(values[5]);
    setMillisecond(0);
    return true;
}

} // namespace tavik::util
