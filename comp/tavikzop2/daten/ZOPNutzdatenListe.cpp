/*
 * Collects the data blocks of a delivery in the order they are added, gives access by index and
 * logs them one after another. The list owns the blocks, so pointers from at are valid only while
 * it lives.
 */
#include "comp/tavikzop2/daten/ZOPNutzdatenListe.h"

#include "comp/tavikzop2/basis/HostLog.h"

#include <sstream>
#include <stdexcept>

namespace tavik::zop2 {

ZOPNutzdatenListe::ZOPNutzdatenListe() = default;
ZOPNutzdatenListe::~ZOPNutzdatenListe() = default;

void ZOPNutzdatenListe::dump() const
{
    {
        std::ostringstream zeile;
        // The classic locale keeps digit grouping out of the count, whatever the global locale is.
        zeile.imbue(std::locale::classic());
        zeile << "ZOPNutzdatenListe  Nutzdatenliste mit " << bloecke.size() << " Nutzdatensaetzen:";
        writeLog(2, zeile.str());
    }
    size_t nummer = 0;
    for (const auto& block : bloecke) {
        std::ostringstream zeile;
        zeile.imbue(std::locale::classic());
        zeile << "ZOPNutzdatenListe  - " << ++nummer << ". Nutzdatensatz:";
        writeLog(1, zeile.str());
        block->dump();
    }
}

// The block must not be null, because dump dereferences each entry.
void ZOPNutzdatenListe::add(std::unique_ptr<ZOPDaten> block) { bloecke.push_back(std::move(block)); }

size_t ZOPNutzdatenListe::size() const { return bloecke.size(); }

namespace {

// Serves both at overloads; a const unique_ptr still yields a mutable pointer, so the const
// overload adds const through its return type.
template <typename Bloecke>
auto* blockAn(Bloecke& bloecke, size_t index)
{
    if (index >= bloecke.size()) {
        throw std::out_of_range("invalid vector subscript");
    }
    return bloecke[index].get();
}

} // namespace

ZOPDaten* ZOPNutzdatenListe::at(size_t index) { return blockAn(bloecke, index); }

const ZOPDaten* ZOPNutzdatenListe::at(size_t index) const { return blockAn(bloecke, index); }

} // namespace tavik::zop2
