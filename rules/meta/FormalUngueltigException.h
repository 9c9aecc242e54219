#pragma once

#include <stdexcept>
#include <string>

namespace kavronrules_48_0 {

// A value that cannot be converted because it is formally invalid; the
// message carries the value and the text of its first formal error.
class FormalUngueltigException : public std::runtime_error {
public:
    explicit FormalUngueltigException(const std::string& text) : std::runtime_error(text) {}
};

} // namespace kavronrules_48_0
