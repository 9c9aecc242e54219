#pragma once

#include <string>

namespace tavik::plugin2::iface {

// The host's check of a public key for the return transmission (service 6).
// The plug-in owns the object it gets and deletes it after use.
class SchluesselCheck {
public:
    virtual ~SchluesselCheck() = default;
    // The decoded key bytes; 0 when they hold a valid public key, otherwise
    // the host's result code.
    virtual int pruefeSchluessel(const std::string& schluessel) = 0;
};

} // namespace tavik::plugin2::iface
