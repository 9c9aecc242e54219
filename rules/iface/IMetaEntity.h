#pragma once

#include <boost/any.hpp>

#include <set>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

// Common base of the metadata of a data kind, its containers and fields.
// Values are read through string keys; a reader takes a value out with
// exactly the type that was stored (an int is not a long).
class IMetaEntity {
public:
    virtual ~IMetaEntity() = default;

    // The keys this entity accepts.
    virtual const std::set<std::string>& getSchluessel() const = 0;

    virtual const std::string& getName() const = 0;

    // The value held under the key: empty when the key is accepted but not
    // set; a key outside getSchluessel raises SchluesselNichtDefiniertException.
    virtual const boost::any& getWert(const std::string& key) const = 0;
};

} // namespace kavronrules_48_0
