#pragma once

#include "rules/iface/IIdentifier.h"

#include <string>
#include <string_view>

namespace kavronrules_48_0 {

// Walks the stored values of an IDaten. It stands on the first entry when
// created: test hasNext, read getIdentifier and getWert, then call next.
class IDatenIterator {
public:
    virtual ~IDatenIterator() = default;
    virtual bool hasNext() const = 0;
    virtual void next() = 0;
    // Not owned by the caller. Valid until the iterator moves on or dies:
    // data that holds no identifier objects makes them as it walks.
    virtual const IIdentifier& getIdentifier() const = 0;
    virtual std::string getWert() const = 0;
    // The value text in place, valid while the data it came from lives;
    // null where the data holds no such text, and then getWert is the way.
    virtual const std::string* getWertInPlace() const { return nullptr; }
    // The value's bytes where the data holds them in place of a string
    // object, valid while the data it came from lives and takes no value;
    // false where it holds no such bytes.
    virtual bool getWertBytes(std::string_view& bytes) const
    {
        (void)bytes;
        return false;
    }
};

// The field values the rules read. Implemented over the declaration by the
// plug-in and by the runtime's own small map for single-value checks.
class IDaten {
public:
    virtual ~IDaten() = default;

    // The stored value text; empty when nothing is stored for the identifier.
    virtual std::string getWert(const IIdentifier& id) const = 0;

    // A readable path of the value for log lines and message placeholders.
    virtual std::string getPfad(const IIdentifier& id) const = 0;

    // A new iterator over all stored values; the caller owns and deletes it.
    virtual IDatenIterator* createIterator() const = 0;

    // Data that cannot take values keep this body, which drops the value.
    virtual void addWert(const IIdentifier& id, std::string value)
    {
        (void)id;
        (void)value;
    }
};

} // namespace kavronrules_48_0
