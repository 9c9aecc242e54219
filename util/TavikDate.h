#pragma once

#include <cstdint>
#include <string>

#include "util/SimpleDate.h"
#include "util/SimpleTime.h"

namespace tavik::util {

// The result of subtracting one TavikDate from another.
struct DateDifference {
    bool positive = true; // the first operand is not earlier than the second
    int32_t days = 0;
    uint32_t hours = 0;
    uint32_t seconds = 0;
    uint32_t minutes = 0;
    uint32_t milliseconds = 0;
};

// A date with a time of day.
class TavikDate : public SimpleDate, public SimpleTime {
public:
    // The current local date and time.
    TavikDate();
    TavikDate(const TavikDate& other) = default;
    TavikDate& operator=(const TavikDate& other) = default;
    // Reads "DD.MM.YYYY HH:MM:SS"; the time may be left out and is then
    // 00:00:00. Raises boost::bad_lexical_cast for a part that is no number.
    explicit TavikDate(const std::string& text);
    TavikDate(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second,
              uint32_t millisecond = 0);
    ~TavikDate() override = default;

    void now();

    int64_t totalMilliseconds() const;

    void add(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second,
             uint32_t millisecond);
    void subtract(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second,
                  uint32_t millisecond);

    // Move the date part; the time of day stays.
    TavikDate operator+(int32_t days) const;
    TavikDate operator-(int32_t days) const;
    TavikDate& operator+=(int32_t days);
    TavikDate& operator-=(int32_t days);

    // Raises boost::numeric::positive_overflow when the days do not fit 32 bits.
    DateDifference operator-(const TavikDate& other) const;

    bool operator==(const TavikDate& other) const;
    bool operator!=(const TavikDate& other) const;
    bool operator<(const TavikDate& other) const;
    bool operator<=(const TavikDate& other) const;
    bool operator>(const TavikDate& other) const;
    bool operator>=(const TavikDate& other) const;

    // The time first: "HH:MM:SS DD.MM.YYYY".
    std::string toString() const;
    // Replaces %c, then the time tokens, then the date tokens.
    std::string format(const std::string& pattern) const;

    // Reads up to fourteen digits, year first (YYYYMMDDhhmmss); digits left
    // out read as 0 and the millisecond becomes 0. A text that is empty, longer
    // than fourteen characters or holds anything but digits leaves the object
    // unchanged and gives false.
    bool parseCompact(const std::string& text);
};

} // namespace tavik::util
