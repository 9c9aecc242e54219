#include "util/SimpleDate.h"

#include <ctime>

#include "util/Calendar.h"
#include "util/Conversions.h"
#include "util/NumberText.h"
#include "util/SimpleTime.h"
#include "util/TavikException.h"
#include "util/TextFunctions.h"
#include "util/Utf8.h"

namespace tavik::util {

using exception::TavikException;

namespace {

std::string zeroPad(uint32_t value, std::size_t width)
{
    return zeroPadNumber(std::to_string(static_cast<int32_t>(value)), width);
}

constexpr int64_t kDaysPer400Years = 146097;
constexpr int64_t kDaysPer100Years = 36524;
constexpr int64_t kDaysPer4Years = 1461;

std::string dateText(uint32_t year, uint32_t month, int64_t day)
{
    return std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year);
}

} // namespace

SimpleDate::SimpleDate() : year_(0), month_(0), day_(0) { setToday(); }

SimpleDate::SimpleDate(uint32_t year, uint32_t month, uint32_t day) : year_(year), month_(month), day_(day) {}

void SimpleDate::setToday()
{
    std::tm local{};
    localNow(local);
    year_ = static_cast<uint32_t>(local.tm_year + 1900);
    month_ = static_cast<uint32_t>(local.tm_mon + 1);
    day_ = static_cast<uint32_t>(local.tm_mday);
}

bool SimpleDate::isValid() const
{
    return year_ >= 1 && year_ <= kMaxYear && day_ >= 1 && day_ <= daysInMonth(month_, year_);
}

void SimpleDate::checkMonth(uint32_t year, uint32_t month, int64_t day)
{
    if (month < 1 || month > 12) {
        throw TavikException("Ungueltiger Monat " + std::to_string(month) + " im Datum " + dateText(year, month, day));
    }
}

int64_t SimpleDate::dayNumber(uint32_t year, uint32_t month, int64_t day)
{
    checkMonth(year, month, day);
    if (year > kMaxYear) {
        throw TavikException("Ungueltiges Jahr " + std::to_string(year) + " im Datum " + dateText(year, month, day));
    }
    // Truncating division, so year 0 (a duration) counts -365 days.
    int64_t y = static_cast<int64_t>(year) - 1;
    return 365 * y + y / 4 - y / 100 + y / 400 + daysBeforeMonth(month, year) + day;
}

int64_t SimpleDate::dayNumber() const { return dayNumber(year_, month_, day_); }

int64_t SimpleDate::milliseconds(uint32_t year, uint32_t month, int64_t day)
{
    return dayNumber(year, month, day) * SimpleTime::kMillisecondsPerDay;
}

int64_t SimpleDate::milliseconds() const { return milliseconds(year_, month_, day_); }

void SimpleDate::setFromMilliseconds(int64_t milliseconds)
{
    int64_t n = milliseconds / SimpleTime::kMillisecondsPerDay;
    if (n < 1) {
        throw TavikException("Das Datum liegt vor dem 01.01.0001");
    }
    int64_t d = n - 1;
    int64_t cycles400 = d / kDaysPer400Years;
    d %= kDaysPer400Years;
    // The last day of a 400-year cycle (and of a 4-year cycle) belongs to the
    // long final century (year).
    int64_t centuries = d / kDaysPer100Years;
    if (centuries == 4) {
        centuries = 3;
    }
    d -= centuries * kDaysPer100Years;
    int64_t cycles4 = d / kDaysPer4Years;
    d %= kDaysPer4Years;
    int64_t years = d / 365;
    if (years == 4) {
        years = 3;
    }
    d -= years * 365;
    int64_t year = 400 * cycles400 + 100 * centuries + 4 * cycles4 + years + 1;
    if (year > kMaxYear) {
        throw TavikException("Das Datum liegt nach dem 31.12.9999");
    }
    uint32_t dayOfYear0 = static_cast<uint32_t>(d);
    uint32_t month = monthOfDayOfYear(dayOfYear0, year);
    year_ = static_cast<uint32_t>(year);
    month_ = month;
    day_ = dayOfYear0 - daysBeforeMonth(month, year) + 1;
}

void SimpleDate::addDays(int32_t days) { setFromMilliseconds(milliseconds() + SimpleTime::daysToMilliseconds(days)); }

void SimpleDate::subtractDays(int32_t days)
{
    setFromMilliseconds(milliseconds() - SimpleTime::daysToMilliseconds(days));
}

void SimpleDate::add(uint32_t year, uint32_t month, int64_t day)
{
    setFromMilliseconds(milliseconds() + milliseconds(year, month, day));
}

void SimpleDate::subtract(uint32_t year, uint32_t month, int64_t day)
{
    setFromMilliseconds(milliseconds() - milliseconds(year, month, day));
}

uint32_t SimpleDate::dayOfYear() const
{
    checkMonth(year_, month_, day_);
    return daysBeforeMonth(month_, year_) + day_;
}

void SimpleDate::parse(const std::string& text)
{
    std::string rest = text;
    std::string dayText = cutToken(rest, ".");
    std::string monthText = cutToken(rest, ".");
    const std::string& yearText = rest;

    uint32_t day = static_cast<uint32_t>(toInt(dayText));
    uint32_t month = static_cast<uint32_t>(toInt(monthText));
    uint32_t year = static_cast<uint32_t>(toInt(yearText));
    year_ = year;
    month_ = month;
    day_ = day;
}

std::string SimpleDate::formatCentury() const { return zeroPad(year_ / 100, 2); }
std::string SimpleDate::formatDay() const { return zeroPad(day_, 2); }
std::string SimpleDate::formatShortDate() const { return formatDay() + "." + formatMonth() + "." + formatYear2(); }
// The day without leading zeros.
std::string SimpleDate::formatMonthPlain() const { return std::to_string(static_cast<int32_t>(day_)); }
std::string SimpleDate::formatDate() const { return formatDay() + "." + formatMonth() + "." + formatYear(); }
std::string SimpleDate::formatMonth() const { return zeroPad(month_, 2); }
std::string SimpleDate::formatYear2() const { return zeroPad(year_ - 100 * (year_ / 100), 2); }
std::string SimpleDate::formatYear() const { return zeroPad(year_, 4); }

std::string SimpleDate::toString() const { return formatDate(); }

std::string SimpleDate::formatDateTokens(std::string text) const
{
    text = replaceAll(text, "%C", formatCentury());
    text = replaceAll(text, "%d", formatDay());
    text = replaceAll(text, "%D", formatShortDate());
    text = replaceAll(text, "%e", formatMonthPlain());
    text = replaceAll(text, "%F", formatDate());
    text = replaceAll(text, "%m", formatMonth());
    text = replaceAll(text, "%y", formatYear2());
    text = replaceAll(text, "%Y", formatYear());
    return text;
}

std::string SimpleDate::format(const std::string& pattern) const { return formatDateTokens(pattern); }

bool SimpleDate::operator==(const SimpleDate& other) const { return milliseconds() == other.milliseconds(); }
bool SimpleDate::operator!=(const SimpleDate& other) const { return !(*this == other); }
bool SimpleDate::operator<(const SimpleDate& other) const { return milliseconds() < other.milliseconds(); }
bool SimpleDate::operator<=(const SimpleDate& other) const { return !(other < *this); }
bool SimpleDate::operator>(const SimpleDate& other) const { return other < *this; }
bool SimpleDate::operator>=(const SimpleDate& other) const { return !(*this < other); }

SimpleDate SimpleDate::operator+(int32_t days) const
{
    SimpleDate result(*this);
    result.addDays(days);
    return result;
}
SimpleDate SimpleDate::operator-(int32_t days) const
{
    SimpleDate result(*this);
    result.subtractDays(days);
    return result;
}
SimpleDate SimpleDate::operator+(const SimpleDate& other) const
{
    SimpleDate result(*this);
    result += other;
    return result;
}
SimpleDate SimpleDate::operator-(const SimpleDate& other) const
{
    SimpleDate result(*this);
    result -= other;
    return result;
}
SimpleDate& SimpleDate::operator+=(int32_t days)
{
    addDays(days);
    return *this;
}
SimpleDate& SimpleDate::operator-=(int32_t days)
{
    subtractDays(days);
    return *this;
}
SimpleDate& SimpleDate::operator+=(const SimpleDate& other)
{
    add(other.year_, other.month_, other.day_);
    return *this;
}
SimpleDate& SimpleDate::operator-=(const SimpleDate& other)
{
    subtract(other.year_, other.month_, other.day_);
    return *this;
}

} // namespace tavik::util
