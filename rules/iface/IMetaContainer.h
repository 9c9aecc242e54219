#pragma once

#include "rules/iface/IMetaEntity.h"

#include <string>
#include <vector>

namespace kavronrules_48_0 {

// The metadata of a container: a data area such as "/EUER" or a section
// inside it.
class IMetaContainer : public IMetaEntity {
public:
    // Questions that need parameters ("Annotation"); any other key answers a
    // copy of getWert.
    virtual boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const = 0;
};

} // namespace kavronrules_48_0
