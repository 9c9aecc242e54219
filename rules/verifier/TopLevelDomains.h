#pragma once

#include <set>
#include <string>

namespace kavronrules_48_0 {

// The top-level domains of the DNS root zone that the e-mail verifier
// accepts, in small letters; the library carries the published list.
const std::set<std::string>& getTopLevelDomains();

// The version line of the carried list ("# Version ...").
const std::string& getTopLevelDomainsVersion();

} // namespace kavronrules_48_0
