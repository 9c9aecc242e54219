#include "util/SimpleTime.h"

#include <ctime>

#include "util/Calendar.h"
#include "util/Conversions.h"
#include "util/NumberText.h"
#include "util/TextFunctions.h"
#include "util/Utf8.h"

namespace tavik::util {

namespace {

// The value read as a signed 32-bit number, zero-filled to the width; wider
// values stay whole and a minus sign stays in front.
std::string zeroPad(uint32_t value, std::size_t width)
{
    return zeroPadNumber(std::to_string(static_cast<int32_t>(value)), width);
}

} // namespace

SimpleTime::SimpleTime() : millisecond_(0), second_(0), minute_(0), hour_(0) { setNow(); }

SimpleTime::SimpleTime(uint32_t hour, uint32_t minute, uint32_t second, uint32_t millisecond)
    : millisecond_(millisecond), second_(second), minute_(minute), hour_(hour)
{
}

void SimpleTime::setNow()
{
    std::tm local{};
    localNow(local);
    hour_ = static_cast<uint32_t>(local.tm_hour);
    minute_ = static_cast<uint32_t>(local.tm_min);
    second_ = static_cast<uint32_t>(local.tm_sec);
    millisecond_ = currentMillisecond();
}

uint32_t SimpleTime::secondsOfDay(uint32_t hour, uint32_t minute, uint32_t second)
{
    return (second <= 59 ? second : 0) + (minute < 60 ? 60 * minute : 0) + (hour <= 23 ? 3600 * hour : 0);
}

uint32_t SimpleTime::secondsOfDay() const { return secondsOfDay(hour_, minute_, second_); }

uint32_t SimpleTime::millisecondsOfDay(uint32_t hour, uint32_t minute, uint32_t second, uint32_t millisecond)
{
    return 1000 * secondsOfDay(hour, minute, second) + millisecond;
}

uint32_t SimpleTime::millisecondsOfDay() const { return millisecondsOfDay(hour_, minute_, second_, millisecond_); }

int32_t SimpleTime::add(uint32_t hour, uint32_t minute, uint32_t second, uint32_t millisecond)
{
    int64_t sum = static_cast<int64_t>(millisecondsOfDay()) + millisecondsOfDay(hour, minute, second, millisecond);
    int64_t days = sum / kMillisecondsPerDay;
    setFromMilliseconds(static_cast<uint32_t>(sum - days * kMillisecondsPerDay));
    return static_cast<int32_t>(days);
}

int32_t SimpleTime::subtract(uint32_t hour, uint32_t minute, uint32_t second, uint32_t millisecond)
{
    int64_t difference =
        static_cast<int64_t>(millisecondsOfDay()) - millisecondsOfDay(hour, minute, second, millisecond);
    // Floor division: a negative difference borrows whole days.
    int64_t days = difference / kMillisecondsPerDay;
    if (difference % kMillisecondsPerDay < 0) {
        --days;
    }
    setFromMilliseconds(static_cast<uint32_t>(difference - days * kMillisecondsPerDay));
    return static_cast<int32_t>(days);
}

void SimpleTime::splitMilliseconds(uint32_t milliseconds, uint32_t& hour, uint32_t& minute, uint32_t& second,
                                   uint32_t& millisecond)
{
    if (milliseconds >= kMillisecondsPerDay) {
        hour = minute = second = millisecond = 0;
        return;
    }
    hour = milliseconds / 3600000;
    uint32_t rest = milliseconds % 3600000;
    minute = rest / 60000;
    rest %= 60000;
    second = rest / 1000;
    millisecond = rest % 1000;
}

void SimpleTime::splitSeconds(uint32_t seconds, uint32_t& hour, uint32_t& minute, uint32_t& second)
{
    if (seconds >= 86400) {
        hour = minute = second = 0;
        return;
    }
    hour = seconds / 3600;
    minute = seconds % 3600 / 60;
    second = seconds % 60;
}

void SimpleTime::setFromMilliseconds(uint32_t milliseconds)
{
    splitMilliseconds(milliseconds, hour_, minute_, second_, millisecond_);
}

void SimpleTime::setFromSeconds(uint32_t seconds)
{
    splitSeconds(seconds, hour_, minute_, second_);
    millisecond_ = 0;
}

void SimpleTime::parse(const std::string& text)
{
    // The hour is only the two characters before the minute's colon.
    std::string rest = text;
    std::string secondText = cutAfterLast(rest, ":");
    std::string minuteText = cutAfterLast(rest, ":");
    std::string hourText = cutRight(rest, 2);

    uint32_t second = static_cast<uint32_t>(toInt(secondText));
    uint32_t minute = static_cast<uint32_t>(toInt(minuteText));
    uint32_t hour = static_cast<uint32_t>(toInt(hourText));
    hour_ = hour;
    minute_ = minute;
    second_ = second;
    millisecond_ = 0;
}

std::string SimpleTime::formatHour() const { return zeroPad(hour_, 2); }

std::string SimpleTime::formatHour12() const
{
    uint32_t hour = hour_ == 0 ? 12 : hour_ > 12 ? hour_ - 12 : hour_;
    return zeroPad(hour, 2);
}

std::string SimpleTime::formatMinute() const { return zeroPad(minute_, 2); }

// Noon and the hours after it are "pm", midnight and the morning "am".
std::string SimpleTime::formatAmPm() const { return hour_ >= 12 ? "pm" : "am"; }

std::string SimpleTime::formatTime12() const
{
    return formatHour12() + ":" + formatMinute() + ":" + formatSecond() + " " + formatAmPm();
}

std::string SimpleTime::formatHourMinute() const { return formatHour() + ":" + formatMinute(); }

std::string SimpleTime::formatSecond() const { return zeroPad(second_, 2); }

std::string SimpleTime::formatTime() const { return formatHourMinute() + ":" + formatSecond(); }

std::string SimpleTime::formatMillisecond() const { return zeroPad(millisecond_, 3); }

std::string SimpleTime::toString() const { return formatTime(); }

std::string SimpleTime::formatTimeTokens(std::string text) const
{
    text = replaceAll(text, "%H", formatHour());
    text = replaceAll(text, "%I", formatHour12());
    text = replaceAll(text, "%M", formatMinute());
    text = replaceAll(text, "%p", formatAmPm());
    text = replaceAll(text, "%r", formatTime12());
    text = replaceAll(text, "%R", formatHourMinute());
    text = replaceAll(text, "%S", formatSecond());
    text = replaceAll(text, "%T", formatTime());
    text = replaceAll(text, "%X", formatMillisecond());
    return text;
}

std::string SimpleTime::format(const std::string& pattern) const { return formatTimeTokens(pattern); }

bool SimpleTime::operator==(const SimpleTime& other) const { return millisecondsOfDay() == other.millisecondsOfDay(); }
bool SimpleTime::operator!=(const SimpleTime& other) const { return !(*this == other); }
bool SimpleTime::operator<(const SimpleTime& other) const
{
    return static_cast<int32_t>(millisecondsOfDay()) < static_cast<int32_t>(other.millisecondsOfDay());
}
bool SimpleTime::operator<=(const SimpleTime& other) const { return !(other < *this); }
bool SimpleTime::operator>(const SimpleTime& other) const { return other < *this; }
bool SimpleTime::operator>=(const SimpleTime& other) const { return !(*this < other); }

SimpleTime SimpleTime::operator+(const SimpleTime& other) const
{
    SimpleTime result(*this);
    result += other;
    return result;
}

SimpleTime SimpleTime::operator-(const SimpleTime& other) const
{
    SimpleTime result(*this);
    result -= other;
    return result;
}

SimpleTime& SimpleTime::operator+=(const SimpleTime& other)
{
    add(other.hour_, other.minute_, other.second_, other.millisecond_);
    return *this;
}

SimpleTime& SimpleTime::operator-=(const SimpleTime& other)
{
    subtract(other.hour_, other.minute_, other.second_, other.millisecond_);
    return *this;
}

} // namespace tavik::util
