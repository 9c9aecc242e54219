#pragma once

#include "rules/RtIdentifier.h"

#include <set>

namespace kavronrules_48_0 {

class IDaten;
class ILogger;

// A named precondition of rules that the caller of a validation supplies.
// The runtime relies only on the answer; it owns none of them.
class IApplikationsBed {
public:
    // requested: the identifiers a run over chosen fields asks for (empty in
    // a full run); rejected: those the formal check refused.
    virtual bool evaluate(IDaten* daten, const RtExternalIdentifier& id, const std::set<IIdentifier*>& requested,
                          const std::set<RtExternalIdentifier>& rejected, ILogger* logger) = 0;
    virtual ~IApplikationsBed() = default;
};

} // namespace kavronrules_48_0
