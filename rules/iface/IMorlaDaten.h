#pragma once

#include "rules/iface/IIdentifier.h"

#include <string>

namespace kavronrules_48_0 {

// Walks an IMorlaDaten in the same protocol as IDatenIterator.
class IMorlaDatenIterator {
public:
    virtual ~IMorlaDatenIterator() = default;
    virtual bool hasNext() const = 0;
    virtual void next() = 0;
    virtual const IIdentifier& getIdentifier() const = 0;
    virtual std::string getWert() const = 0;
};

// The second field map of a data block: texts by field identifier and two
// free texts. The print side reads it to mark fields.
class IMorlaDaten {
public:
    virtual ~IMorlaDaten() = default;

    // The print side hands over the result of a cross-cast untested, so a
    // null identifier is allowed and reads as the empty text.
    virtual std::string getWert(const IIdentifier* id) const = 0;
    virtual void setWert(const IIdentifier& id, const std::string& wert) = 0;
    virtual std::string getText1() const = 0;
    virtual void setText1(const std::string& text) = 0;
    virtual std::string getText2() const = 0;
    virtual void setText2(const std::string& text) = 0;
    // A new iterator on the first entry; the caller owns it.
    virtual IMorlaDatenIterator* createIterator() const = 0;
};

} // namespace kavronrules_48_0
