#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

// The two ways of reading the numbers of a date value by its pattern. The
// direct one covers patterns made only of fixed-width parts ("dd", "MM",
// "yyyy", "HH", "mm", "ss", each at most once) and plain separators; it gives
// nullopt for any other pattern, which the expression then reads. Both give
// an empty list for a value that does not fit.
std::optional<std::vector<uint16_t>> leseZahlenDirekt(const std::string& wert, const std::string& muster);
std::vector<uint16_t> leseZahlenPerAusdruck(const std::string& wert, const std::string& muster);

} // namespace kavronrules_48_0
