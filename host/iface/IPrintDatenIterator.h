#pragma once

#include "host/iface/IPrintIdentifier.h"

#include <string>

namespace tavik::plugin2::iface {

// Walks the field values of a data block for the print engine. It stands
// on the first entry when made: test hasNext, read, then call next. The
// operations match the rule runtime's data iterator (getIdentifier answers
// a reference there too), so that one iterator class can serve both walks
// through covariant answers.
class IPrintDatenIterator {
public:
    virtual ~IPrintDatenIterator() = default;
    virtual bool hasNext() const = 0;
    virtual void next() = 0;
    // Valid while the block lives.
    virtual const IPrintIdentifier& getIdentifier() const = 0;
    virtual std::string getWert() const = 0;
};

} // namespace tavik::plugin2::iface
