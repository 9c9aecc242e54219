#pragma once

#include <string>

namespace tavik::plugin2::iface {

// One data block of a delivery as the host sees it.
class INutzdatenblock {
public:
    virtual ~INutzdatenblock() = default;
    // The ticket under which the host files every result of the block.
    virtual const std::string& getNutzdatenTicket() const = 0;
};

} // namespace tavik::plugin2::iface
