#pragma once

#include "rules/format/DefaultFehlerLookup.h"

#include <string>

namespace kavronrules_48_0 {

// The catalogue texts without their leading field reference ("Feld '...':"),
// so that a conversion can put them behind words of its own.
class UtilFehlerLookup : public DefaultFehlerLookup {
public:
    std::string getFehlertext(const std::string& errorKey, int fehlerId) const override;
};

} // namespace kavronrules_48_0
