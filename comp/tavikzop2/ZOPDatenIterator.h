#pragma once

#include "comp/tavikzop2/ZOPIdentifier.h"
#include "host/iface/IPrintDatenIterator.h"
#include "rules/iface/IDaten.h"

#include <string>

namespace tavik::zop2 {

// Iterates the field values of one block for the rule runtime and for the
// print side; the key, a ZOPIdentifier, is both views' identifier. It keeps
// two positions in the block's map: the block must outlive it, insertions do
// not disturb it.
class ZOPDatenIterator : public kavronrules_48_0::IDatenIterator, public tavik::plugin2::iface::IPrintDatenIterator {
public:
    ZOPDatenIterator(FeldwertMap::const_iterator von, FeldwertMap::const_iterator ende);
    ~ZOPDatenIterator() override;

    bool hasNext() const override;
    void next() override;
    const ZOPIdentifier& getIdentifier() const override;
    std::string getWert() const override;
    const std::string* getWertInPlace() const override;

private:
    FeldwertMap::const_iterator position;
    FeldwertMap::const_iterator ende;
};

} // namespace tavik::zop2
