#pragma once

#include "rules/verifier/IUstIdNrValidator.h"

#include <map>
#include <memory>
#include <string>

namespace kavronrules_48_0 {

// The country checks by two-letter code. The registry owns one validator
// object per code; Greece is registered as "EL" only, and "GB" and "XI" hold
// two distinct objects of the same class.
class UstIdNrValidatorRegistry {
public:
    static UstIdNrValidatorRegistry& getInstance();

    // The validator of exactly that code (case-sensitive), or null.
    IUstIdNrValidator* getValidator(const std::string& laenderkennung) const;

    UstIdNrValidatorRegistry(const UstIdNrValidatorRegistry&) = delete;
    UstIdNrValidatorRegistry& operator=(const UstIdNrValidatorRegistry&) = delete;

private:
    UstIdNrValidatorRegistry();

    std::map<std::string, std::unique_ptr<IUstIdNrValidator>> validatoren_;
};

} // namespace kavronrules_48_0
