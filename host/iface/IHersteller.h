#pragma once

#include <string>

namespace tavik::plugin2::iface {

// The host's check of short return-transmission keys against the sender's
// registration (service 7): set a value, then test it with a check kind.
// The plug-in owns the object it gets and deletes it after use.
class IHersteller {
public:
    virtual ~IHersteller() = default;
    virtual void setWert(const std::string& wert) = 0;
    virtual bool pruefe(int art) = 0;
};

} // namespace tavik::plugin2::iface
