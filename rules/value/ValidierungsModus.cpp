/*
 * Stamps a run's mode with the German time at construction.
 */
#include "rules/value/ValidierungsModus.h"

#include "rules/value/GermanTime.h"

namespace kavronrules_48_0 {

ValidierungsModus::ValidierungsModus() : zeitpunkt(currentGermanTime()) {}

} // namespace kavronrules_48_0
