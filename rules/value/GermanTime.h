#pragma once

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cstdint>

namespace kavronrules_48_0 {

// "Now" and "today" in German civil time (CET/CEST), whatever the zone of
// the machine, to the second.
boost::posix_time::ptime currentGermanTime();
boost::gregorian::date currentGermanDate();

// The German civil time of a UTC moment.
boost::posix_time::ptime germanTimeOf(const boost::posix_time::ptime& utc);

// Source of the UTC clock in whole seconds since the epoch. Tests set their
// own to pin "now"; null restores the system clock.
using UtcSekundenQuelle = int64_t (*)();
void setUtcSekundenQuelle(UtcSekundenQuelle quelle);

} // namespace kavronrules_48_0
