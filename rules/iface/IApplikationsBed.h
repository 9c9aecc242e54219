#pragma once

#include <set>

namespace kavronrules_48_0 {

class IDaten;
class IIdentifier;
class ILogger;
class RtExternalIdentifier;

// A named precondition of a rule that the caller of a validation supplies,
// for facts that lie outside the field values. The runtime looks it up by
// the name the rule gives and owns none of them.
class IApplikationsBed {
public:
    // True when the condition holds for the field at hand. requested holds
    // the identifiers of a run over chosen fields (empty in a full run);
    // rejected the identifiers that the formal check refused.
    virtual bool evaluate(IDaten* daten, const RtExternalIdentifier& id, const std::set<IIdentifier*>& requested,
                          const std::set<RtExternalIdentifier>& rejected, ILogger* logger) = 0;

    virtual ~IApplikationsBed() = default;
};

} // namespace kavronrules_48_0
