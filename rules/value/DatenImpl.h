#pragma once

#include "rules/iface/IDaten.h"
#include "rules/value/RtIdentifier.h"

#include <map>
#include <string>

namespace kavronrules_48_0 {

// The runtime's own field data: a map from identifier to value text.
class DatenImpl : public IDaten {
public:
    using Werte = std::map<RtExternalIdentifier, std::string>;

    std::string getWert(const IIdentifier& id) const override;
    // "/[lfdNr]/A[i]/B[j]": the lfdNr is left out when it is -2; inner
    // components carry their index only when there is one per component.
    std::string getPfad(const IIdentifier& id) const override;
    IDatenIterator* createIterator() const override;
    // The first value stored for an identifier stays.
    void addWert(const IIdentifier& id, std::string value) override;

private:
    Werte values_;
};

class DatenIteratorImpl : public IDatenIterator {
public:
    DatenIteratorImpl(const DatenImpl& daten, DatenImpl::Werte::const_iterator position,
                      DatenImpl::Werte::const_iterator ende)
        : daten_(daten), position_(position), ende_(ende)
    {
    }
    bool hasNext() const override { return position_ != ende_; }
    void next() override { ++position_; }
    const IIdentifier& getIdentifier() const override { return position_->first; }
    std::string getWert() const override { return daten_.getWert(position_->first); }
    const std::string* getWertInPlace() const override { return &position_->second; }

private:
    const DatenImpl& daten_;
    DatenImpl::Werte::const_iterator position_;
    DatenImpl::Werte::const_iterator ende_;
};

} // namespace kavronrules_48_0
