#pragma once

namespace tavik::plugin2::iface {

// The data blocks of one delivery as the host holds them between requests.
// Reading hands the host a list that the plug-in made; the host owns it
// from then on, passes it back with every later request on the delivery,
// and deletes it through this destructor.
class INutzdaten {
public:
    virtual ~INutzdaten() = default;
    // Writes the list and its blocks to the host log.
    virtual void dump() const = 0;
};

} // namespace tavik::plugin2::iface
