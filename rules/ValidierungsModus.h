#pragma once

#include "rules/DarstellungsInformation.h"
#include "rules/GermanTime.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cstdint>

namespace kavronrules_48_0 {

class IDefdatenSteuernummer;

// The mode of one validation run. The date of zeitpunkt is the rules'
// "today"; a caller that wants a fixed day puts it there.
class ValidierungsModus {
public:
    // stopMode: 0 formal check only; 1 rules only when the formal check
    // found no error; any other value always runs the rules.
    enum StopMode : uint32_t { NurFormal = 0, OhneFormaleFehler = 1, Immer = 2 };
    // regelart: 0 error rules, 1 hint rules, 2 info rules, 3 all rules.
    enum Regelart : uint32_t { Fehler = 0, Hinweise = 1, Infos = 2, Alle = 3 };

    ValidierungsModus() : zeitpunkt(currentGermanTime()) {}
    ValidierungsModus(const ValidierungsModus&) = default;
    ValidierungsModus& operator=(const ValidierungsModus&) = default;
    virtual ~ValidierungsModus() = default;

    IDefdatenSteuernummer* steuernummerDaten = nullptr;
    DarstellungsInformation darstellungsInformation;
    uint32_t stopMode = Immer;
    uint32_t regelart = Alle;
    boost::posix_time::ptime zeitpunkt;
};

} // namespace kavronrules_48_0
