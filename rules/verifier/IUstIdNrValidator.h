#pragma once

#include <string>

namespace kavronrules_48_0 {

// The check of one state's VAT identification number. It receives the
// number without its two-letter prefix and answers true or false only; the
// verifier that calls it owns the error numbers.
class IUstIdNrValidator {
public:
    virtual ~IUstIdNrValidator() = default;
    virtual bool check(const std::string& nummer) const = 0;
    virtual std::string getLaenderkennung() const = 0;
};

} // namespace kavronrules_48_0
