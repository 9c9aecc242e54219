#pragma once

#include "comp/tavikzop2/daten/ZOPDaten.h"
#include "host/iface/INutzdaten.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace tavik::zop2 {

// The data blocks of one delivery, handed to the host as INutzdaten and
// recovered from it by a checked down-cast. It owns its blocks.
class ZOPNutzdatenListe : public tavik::plugin2::iface::INutzdaten {
public:
    ZOPNutzdatenListe();
    ZOPNutzdatenListe(const ZOPNutzdatenListe&) = delete;
    ZOPNutzdatenListe& operator=(const ZOPNutzdatenListe&) = delete;
    ~ZOPNutzdatenListe() override;

    void dump() const override;

    void add(std::unique_ptr<ZOPDaten> block);
    size_t size() const;
    // std::out_of_range "invalid vector subscript" past the end.
    ZOPDaten* at(size_t index);
    const ZOPDaten* at(size_t index) const;

private:
    std::vector<std::unique_ptr<ZOPDaten>> bloecke;
};

} // namespace tavik::zop2
