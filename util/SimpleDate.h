#pragma once

#include <cstdint>
#include <string>

namespace tavik::util {

// A calendar date of the proleptic Gregorian calendar.
//
// Setting a field checks nothing; the day arithmetic (day numbers,
// comparisons, moving by days) needs a month from 1 to 12 and a year up to
// 9999, and raises TavikException otherwise. A day beyond the month's length
// counts on into the following months. Results before 01.01.0001 or after
// 31.12.9999 raise TavikException as well.
class SimpleDate {
public:
    static constexpr uint32_t kMaxYear = 9999;

    // The current local date.
    SimpleDate();
    SimpleDate(uint32_t year, uint32_t month, uint32_t day);
    virtual ~SimpleDate() = default;

    void setToday();

    uint32_t getYear() const { return year_; }
    uint32_t getMonth() const { return month_; }
    uint32_t getDay() const { return day_; }
    void setYear(uint32_t year) { year_ = year; }
    void setMonth(uint32_t month) { month_ = month; }
    void setDay(uint32_t day) { day_ = day; }

    // Year 1 or later, month 1 to 12 and a day within the month.
    bool isValid() const;

    // Days counted so that 01.01.0001 is day 1. Year 0 is accepted for the
    // triples that add and subtract take as durations.
    static int64_t dayNumber(uint32_t year, uint32_t month, int64_t day);
    int64_t dayNumber() const;
    static int64_t milliseconds(uint32_t year, uint32_t month, int64_t day);
    int64_t milliseconds() const;

    // The date of day number milliseconds / 86400000.
    void setFromMilliseconds(int64_t milliseconds);

    void addDays(int32_t days);
    void subtractDays(int32_t days);
    // Moves by the day number of the triple: (1, 1, n) moves by n days,
    // (2, 1, 0) by 365.
    void add(uint32_t year, uint32_t month, int64_t day);
    void subtract(uint32_t year, uint32_t month, int64_t day);

    // Days of the months before the month plus the day; raises TavikException
    // for a month outside 1 to 12.
    uint32_t dayOfYear() const;

    // Reads DD.MM.YYYY; raises boost::bad_lexical_cast and leaves the object
    // unchanged when a part is not a number.
    void parse(const std::string& text);

    std::string toString() const;
    // Replaces %C %d %D %e %F %m %y %Y.
    std::string format(const std::string& pattern) const;

    std::string formatCentury() const;
    std::string formatDay() const;
    std::string formatShortDate() const;
    std::string formatMonthPlain() const;
    std::string formatDate() const;
    std::string formatMonth() const;
    std::string formatYear2() const;
    std::string formatYear() const;

    bool operator==(const SimpleDate& other) const;
    bool operator!=(const SimpleDate& other) const;
    bool operator<(const SimpleDate& other) const;
    bool operator<=(const SimpleDate& other) const;
    bool operator>(const SimpleDate& other) const;
    bool operator>=(const SimpleDate& other) const;
    SimpleDate operator+(int32_t days) const;
    SimpleDate operator-(int32_t days) const;
    SimpleDate operator+(const SimpleDate& other) const;
    SimpleDate operator-(const SimpleDate& other) const;
    SimpleDate& operator+=(int32_t days);
    SimpleDate& operator-=(int32_t days);
    SimpleDate& operator+=(const SimpleDate& other);
    SimpleDate& operator-=(const SimpleDate& other);

protected:
    std::string formatDateTokens(std::string text) const;

private:
    static void checkMonth(uint32_t year, uint32_t month, int64_t day);

    uint32_t year_;
    uint32_t month_;
    uint32_t day_;
};

} // namespace tavik::util
