#pragma once

#include "rules/value/RtIdentifier.h"

#include <map>
#include <string>

namespace kavronrules_48_0 {

class RuntimeController;
class ValidierungsModus;

// The rule set of a form as the validation command runs it. Regelart values
// the rule set does not support raise std::runtime_error
// "Regelart <n> wird nicht unterstuetzt.".
class IValidatorIntern {
public:
    virtual ~IValidatorIntern() = default;
    // Once per full run, just before runRules.
    virtual void init(RuntimeController& controller) = 0;
    virtual void runRules(RuntimeController& controller, const ValidierungsModus& modus) = 0;
    // The rules of the fields of fieldMap (field id to the merged requested
    // identifier of that field).
    virtual void runPartial(RuntimeController& controller, const ValidierungsModus& modus,
                            const std::map<std::string, RtInternalIdentifier>& fieldMap) = 0;
};

} // namespace kavronrules_48_0
