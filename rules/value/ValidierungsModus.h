#pragma once

#include "rules/value/DarstellungsInformation.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <cstdint>

namespace kavronrules_48_0 {

class IDefdatenSteuernummer;

// The mode of one validation run, built by the caller, who keeps it; the
// runtime copies it into its command.
class ValidierungsModus {
public:
    // The moment of the run is the German civil time of this construction.
    ValidierungsModus();
    virtual ~ValidierungsModus() = default;
    ValidierungsModus(const ValidierungsModus&) = default;
    ValidierungsModus& operator=(const ValidierungsModus&) = default;

    uint32_t getRegelart() const { return regelart; }

    // Tax-number definition data for the conversions and the formal check;
    // may be null, then the checks that need it pass.
    IDefdatenSteuernummer* steuernummerDaten = nullptr;
    DarstellungsInformation darstellungsInformation;
    // 0: the formal check only; 1: the rules only when the formal check found
    // no error; any other value: always the rules.
    uint32_t stopMode = 2;
    // The rule kinds that run: 0 errors, 1 hints, 2 infos, 3 all.
    uint32_t regelart = 3;
    // Its date is the rules' "today".
    boost::posix_time::ptime zeitpunkt;
};

} // namespace kavronrules_48_0
