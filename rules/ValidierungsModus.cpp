/*
 * Stamps a new validation mode with the current German time.
 */
#include "rules/ValidierungsModus.h"

#include "rules/GermanTime.h"

namespace kavronrules_48_0 {

ValidierungsModus::ValidierungsModus() : zeitpunkt(currentGermanTime()) {}

} // namespace kavronrules_48_0
