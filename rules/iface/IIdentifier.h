#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

// The identifier of one field value as the rule runtime sees it. The
// declaration's own identifier and the runtime's identifiers implement it,
// so values can be looked up across the boundary by name, occurrence and
// indices alone.
class IIdentifier {
public:
    virtual ~IIdentifier() = default;

    // The field's path name, or its field number when the metadata lacks it.
    virtual const std::string& getName() const = 0;

    // Running number first, then the line and further levels; never empty
    // for identifiers that come from a declaration.
    virtual const std::vector<int32_t>& getIndices() const = 0;

    // Number of the data-area occurrence; -2 when the value lies in none.
    virtual int32_t getLfdNr() const = 0;

    // A heap copy of the same dynamic type; the caller owns it.
    virtual IIdentifier* clone() const = 0;

protected:
    IIdentifier() = default;
    IIdentifier(const IIdentifier&) = default;
    IIdentifier& operator=(const IIdentifier&) = default;
};

} // namespace kavronrules_48_0
