#pragma once

#include <cstdint>
#include <ctime>

// Gregorian month table and the readings of the clock that the date and time
// classes build on.
namespace tavik::util {

// Seconds since 1970-01-01 and microseconds, as the 32-bit record of the
// original platform.
struct TimeVal {
    int32_t tv_sec = 0;
    int32_t tv_usec = 0;
};

// Minutes west of UTC and the daylight-saving flag.
struct TimeZone {
    int32_t tz_minuteswest = 0;
    int32_t tz_dsttime = 0;
};

// A system file time: 100-nanosecond intervals since 1601-01-01 (UTC).
struct FileTime {
    uint64_t intervals = 0;
};

// Intervals between 1601-01-01 and 1970-01-01.
inline constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ull;

// Gregorian rule; years below 1 are never leap years.
bool isLeapYear(int64_t year);

// Days of the months before the month; 0 for months below 2, the whole year
// for 13. A month above 13 raises std::out_of_range.
uint32_t daysBeforeMonth(uint32_t month, int64_t year);

// Month 1 to 12 of a day of the year counted from 0; 12 for days past the end.
uint32_t monthOfDayOfYear(uint32_t day, int64_t year);

// Length of a month 1 to 12; 0 for any other month.
uint32_t daysInMonth(uint32_t month, int64_t year);

// Millisecond part (0 to 999) of the current time.
uint32_t currentMillisecond();

// Fills the broken-down local time and returns it as seconds since 1970.
int64_t localNow(std::tm& local);

// The current system time as a file time.
FileTime systemFileTime();

// Either argument may be null; returns 0.
int getTimeOfDay(TimeVal* time, TimeZone* zone);

// Nothing happens when either argument is null; returns 0.
int fileTimeToTimeval(TimeVal* time, const FileTime* fileTime);

} // namespace tavik::util
