#pragma once

#include "rules/iface/IMetaContainer.h"
#include "rules/iface/IMetaEntity.h"
#include "rules/iface/IMetaFeld.h"

#include <string>
#include <vector>

namespace kavronrules_48_0 {

// The metadata of one data kind in one assessment year.
class IMetaDatenartVZApp : public IMetaEntity {
public:
    // Lookups that need a parameter: "MetaFeld" (a path name when the text
    // begins with '/', else a unique name) answers a const IMetaFeld*,
    // "MetaContainer" a const IMetaContainer*, each null when not found.
    virtual boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const = 0;
};

} // namespace kavronrules_48_0
