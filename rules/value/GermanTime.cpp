#include "rules/value/GermanTime.h"

#include <boost/date_time/local_time/local_time.hpp>

#include <atomic>
#include <ctime>
#include <optional>
#include <stdexcept>

namespace kavronrules_48_0 {

namespace {

std::atomic<UtcSekundenQuelle> quelle{nullptr};

int64_t systemSekunden() { return int64_t(std::time(nullptr)); }

const boost::local_time::time_zone_ptr& deutscheZone()
{
    // Standard time one hour ahead of UTC, summer time one more, from the
    // last Sunday of March 02:00 to the last Sunday of October 03:00.
    static const boost::local_time::time_zone_ptr zone(
        new boost::local_time::posix_time_zone("CET+01CEST+01,M3.5.0/02:00,M10.5.0/03:00"));
    return zone;
}

} // namespace

void setUtcSekundenQuelle(UtcSekundenQuelle neu) { quelle.store(neu); }

boost::posix_time::ptime germanTimeOf(const boost::posix_time::ptime& utc)
{
    boost::local_time::local_date_time lokal(utc, deutscheZone());
    return lokal.local_time();
}

boost::posix_time::ptime currentGermanTime()
{
    UtcSekundenQuelle q = quelle.load();
    std::time_t sekunden = std::time_t(q != nullptr ? q() : systemSekunden());
    // Every check run asks for the time, and working out the zone's summer
    // time for it is the dear part; the answer depends on the second alone,
    // so each thread keeps its last one.
    struct Zuletzt {
        std::time_t sekunden;
        boost::posix_time::ptime deutsch;
    };
    thread_local std::optional<Zuletzt> zuletzt;
    if (zuletzt && zuletzt->sekunden == sekunden) {
        return zuletzt->deutsch;
    }
    std::tm felder{};
    if (gmtime_r(&sekunden, &felder) == nullptr) {
        throw std::runtime_error("could not convert calendar time to UTC time");
    }
    boost::posix_time::ptime utc(boost::gregorian::date(static_cast<unsigned short>(felder.tm_year + 1900),
                                                        static_cast<unsigned short>(felder.tm_mon + 1),
                                                        static_cast<unsigned short>(felder.tm_mday)),
                                 boost::posix_time::time_duration(felder.tm_hour, felder.tm_min, felder.tm_sec));
    zuletzt = Zuletzt{sekunden, germanTimeOf(utc)};
    return zuletzt->deutsch;
}

boost::gregorian::date currentGermanDate() { return currentGermanTime().date(); }

} // namespace kavronrules_48_0
