#pragma once

#include <cstdint>

namespace kavronrules_48_0 {

// The answer of a rule test. UNKNOWN rests on absent fields (or the
// defaults standing for them); a rule reports whenever its chain of tests is
// not FALSE.
using ValidationResult = uint32_t;

inline constexpr ValidationResult VR_TRUE = 0;
inline constexpr ValidationResult VR_UNKNOWN = 1;
inline constexpr ValidationResult VR_FALSE = 2;

// Kleene or and and; both look at b first and raise std::invalid_argument
// "Invalid validation result type." for a b outside 0 to 2.
ValidationResult combineOr(ValidationResult a, ValidationResult b);
ValidationResult combineAnd(ValidationResult a, ValidationResult b);

} // namespace kavronrules_48_0
