/*
 * Finds month lengths and positions in the year from one table with a common and a leap row, and
 * reads the system clock in several forms. isLeapYear picks the row for all month functions. A
 * clock reading runs from systemFileTime through fileTimeToTimeval into getTimeOfDay. The zone
 * settings are loaded before local time or the zone globals are read.
 */
#include "util/Calendar.h"

#include <mutex>
#include <stdexcept>
#include <string>

#include <time.h>

namespace tavik::util {

namespace {

constexpr uint32_t kMonthLengths[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

const uint32_t* monthTable(int64_t year) { return kMonthLengths[isLeapYear(year) ? 1 : 0]; }

// The zone settings of the C library are read once per process.
void loadZoneOnce()
{
    // POSIX does not oblige localtime_r to load the zone, and tzset is what fills ::timezone and
    // ::daylight, so both users call this first.
    static std::once_flag once;
    std::call_once(once, [] { tzset(); });
}

} // namespace

bool isLeapYear(int64_t year) { return year >= 1 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

uint32_t daysBeforeMonth(uint32_t month, int64_t year)
{
    if (month > 13) {
        throw std::out_of_range("Monat ausserhalb von 1 bis 13: " + std::to_string(month));
    }
    const uint32_t* lengths = monthTable(year);
    uint32_t days = 0;
    for (uint32_t m = 1; m < month; ++m) {
        days += lengths[m - 1];
    }
    return days;
}

uint32_t monthOfDayOfYear(uint32_t day, int64_t year)
{
    const uint32_t* lengths = monthTable(year);
    uint32_t end = 0;
    for (uint32_t m = 1; m <= 12; ++m) {
        end += lengths[m - 1];
        // Day 59 is 1 March in a common year (59 < 59 fails, 59 < 90 holds) and 29 February in a
        // leap year (59 < 60).
        if (day < end) {
            return m;
        }
    }
    return 12;
}

uint32_t daysInMonth(uint32_t month, int64_t year)
{
    return month >= 1 && month <= 12 ? monthTable(year)[month - 1] : 0;
}

uint32_t currentMillisecond()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint32_t>(now.tv_nsec / 1000000);
}

int64_t localNow(std::tm& local)
{
    loadZoneOnce();
    std::time_t now = std::time(nullptr);
    localtime_r(&now, &local);
    return static_cast<int64_t>(now);
}

FileTime systemFileTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    FileTime ft;
    ft.intervals =
        kFileTimeUnixEpoch + static_cast<uint64_t>(now.tv_sec) * 10000000u + static_cast<uint64_t>(now.tv_nsec) / 100u;
    return ft;
}

int fileTimeToTimeval(TimeVal* time, const FileTime* fileTime)
{
    if (time == nullptr || fileTime == nullptr) {
        return 0;
    }
    // Two's complement arithmetic, so a time before 1970 comes out negative.
    int64_t micro = static_cast<int64_t>(fileTime->intervals - kFileTimeUnixEpoch) / 10;
    // Both parts carry the sign of micro: -1500000 gives -1 and -500000.
    time->tv_sec = static_cast<int32_t>(micro / 1000000);
    time->tv_usec = static_cast<int32_t>(micro % 1000000);
    return 0;
}

int getTimeOfDay(TimeVal* time, TimeZone* zone)
{
    if (time != nullptr) {
        FileTime now = systemFileTime();
        fileTimeToTimeval(time, &now);
    }
    if (zone != nullptr) {
        loadZoneOnce();
        zone->tz_minuteswest = static_cast<int32_t>(::timezone / 60);
        // Nonzero when the zone has daylight-saving rules at all, not only while they are in
        // force.
        zone->tz_dsttime = static_cast<int32_t>(::daylight);
    }
    return 0;
}

} // namespace tavik::util
