/*
 * Combines two three-valued rule answers by or and and.
 */
#include "rules/value/ValidationResult.h"

#include <stdexcept>

namespace kavronrules_48_0 {

ValidationResult combineOr(ValidationResult a, ValidationResult b)
{
    switch (b) {
    case VR_TRUE: return VR_TRUE;
    // An unknown b cannot undo a TRUE a.
    case VR_UNKNOWN: return a == VR_TRUE ? VR_TRUE : VR_UNKNOWN;
    // FALSE is neutral for or, so a passes through unchecked, as it does for TRUE in combineAnd.
    case VR_FALSE: return a;
    default: throw std::invalid_argument("Invalid validation result type.");
    }
}

ValidationResult combineAnd(ValidationResult a, ValidationResult b)
{
    switch (b) {
    case VR_TRUE: return a;
    case VR_UNKNOWN: return a == VR_FALSE ? VR_FALSE : VR_UNKNOWN;
    case VR_FALSE: return VR_FALSE;
    default: throw std::invalid_argument("Invalid validation result type.");
    }
}

} // namespace kavronrules_48_0
