#pragma once

#include <cstdint>
#include <string>

namespace tavik::util {

// A time of day. The fields are not range-checked: components outside their
// range count as 0 in secondsOfDay.
class SimpleTime {
public:
    static constexpr int64_t kMillisecondsPerDay = 86400000;

    // The current local time.
    SimpleTime();
    SimpleTime(uint32_t hour, uint32_t minute, uint32_t second, uint32_t millisecond = 0);
    virtual ~SimpleTime() = default;

    void setNow();

    uint32_t getHour() const { return hour_; }
    uint32_t getMinute() const { return minute_; }
    uint32_t getSecond() const { return second_; }
    uint32_t getMillisecond() const { return millisecond_; }
    void setHour(uint32_t hour) { hour_ = hour; }
    void setMinute(uint32_t minute) { minute_ = minute; }
    void setSecond(uint32_t second) { second_ = second; }
    void setMillisecond(uint32_t millisecond) { millisecond_ = millisecond; }

    static uint32_t secondsOfDay(uint32_t hour, uint32_t minute, uint32_t second);
    uint32_t secondsOfDay() const;
    static uint32_t millisecondsOfDay(uint32_t hour, uint32_t minute, uint32_t second, uint32_t millisecond);
    uint32_t millisecondsOfDay() const;

    // Adds a duration; returns the whole days carried past midnight.
    int32_t add(uint32_t hour, uint32_t minute, uint32_t second, uint32_t millisecond);
    // Subtracts a duration, wrapping around midnight; returns the days moved,
    // negative when a later time of day is subtracted (-1 for a borrow).
    int32_t subtract(uint32_t hour, uint32_t minute, uint32_t second, uint32_t millisecond);

    // All fields 0 when the count reaches a whole day.
    void setFromMilliseconds(uint32_t milliseconds);
    void setFromSeconds(uint32_t seconds);
    static void splitMilliseconds(uint32_t milliseconds, uint32_t& hour, uint32_t& minute, uint32_t& second,
                                  uint32_t& millisecond);
    static void splitSeconds(uint32_t seconds, uint32_t& hour, uint32_t& minute, uint32_t& second);
    static int64_t daysToMilliseconds(int64_t days) { return days * kMillisecondsPerDay; }
    static int64_t millisecondsToDays(int64_t milliseconds) { return milliseconds / kMillisecondsPerDay; }

    // Reads HH:MM:SS (the millisecond becomes 0); raises boost::bad_lexical_cast
    // and leaves the object unchanged when a part is not a number.
    void parse(const std::string& text);

    std::string toString() const;
    // Replaces %H %I %M %p %r %R %S %T %X.
    std::string format(const std::string& pattern) const;

    std::string formatHour() const;
    std::string formatHour12() const;
    std::string formatMinute() const;
    std::string formatAmPm() const;
    std::string formatTime12() const;
    std::string formatHourMinute() const;
    std::string formatSecond() const;
    std::string formatTime() const;
    std::string formatMillisecond() const;

    bool operator==(const SimpleTime& other) const;
    bool operator!=(const SimpleTime& other) const;
    bool operator<(const SimpleTime& other) const;
    bool operator<=(const SimpleTime& other) const;
    bool operator>(const SimpleTime& other) const;
    bool operator>=(const SimpleTime& other) const;
    SimpleTime operator+(const SimpleTime& other) const;
    SimpleTime operator-(const SimpleTime& other) const;
    SimpleTime& operator+=(const SimpleTime& other);
    SimpleTime& operator-=(const SimpleTime& other);

protected:
    std::string formatTimeTokens(std::string text) const;

private:
    uint32_t millisecond_;
    uint32_t second_;
    uint32_t minute_;
    uint32_t hour_;
};

} // namespace tavik::util
