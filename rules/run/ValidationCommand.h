#pragma once

#include "rules/run/CheckCommand.h"

#include <map>
#include <set>
#include <string>

namespace kavronrules_48_0 {

class IApplikationsBed;

// One validation of one declaration: the formal check, then, unless the
// mode stops there, the form's rules in full or for requested fields only.
class ValidationCommand : public CheckCommand {
public:
    ValidationCommand(IValidatorIntern* rules, const ValidierungsModus& mode, IMetaDataValidierung* metadata,
                      ILogger* logger);
    ~ValidationCommand() override = default;

    void validate(IDaten* data, const std::map<std::string, IApplikationsBed*>& conditions, IErgebnis* result);
    // requested: identifiers of fields or containers; an index or lfdNr 0
    // means every occurrence.
    void validatePartially(IDaten* data, const std::set<IIdentifier*>& requested,
                           const std::map<std::string, IApplikationsBed*>& conditions, IErgebnis* result);
    bool continueAfterFormalCheck(IErgebnis* result);

private:
    void expandContainer(const std::string& pfad, const std::vector<int32_t>& prefix, int32_t lfdNr, bool allLfdNr,
                         std::set<RtInternalIdentifier>& out);
};

} // namespace kavronrules_48_0
