#pragma once

#include <string>

namespace tavik::plugin2::iface {

// What the host knows of the delivery a request belongs to.
class Transmission {
public:
    virtual bool isAuthenticated() const = 0;
    // The sender's identification; a number in the host's own use.
    virtual std::string getKennung() const = 0;
    // The kind of transmission, such as "send-NoSig".
    virtual std::string getVorgang() const = 0;

protected:
    virtual ~Transmission() = default;
};

} // namespace tavik::plugin2::iface
