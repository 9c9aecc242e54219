#pragma once

#include "comp/tavikzop2/daten/ZOPDatenSpeicher.h"
#include "comp/tavikzop2/daten/ZOPIdentifier.h"
#include "host/iface/IPrintDatenIterator.h"
#include "rules/iface/IDaten.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace tavik::zop2 {

// Iterates the field values of one block for the rule runtime and for the
// print side; a ZOPIdentifier is both views' identifier. The block holds no
// identifier objects, so the iterator makes them: for the rule runtime one,
// valid until the next step; for the print side one per value, kept as long
// as the iterator lives, since the print engine keeps them while it holds
// the iterator. The block must outlive the iterator and stay unchanged.
class ZOPDatenIterator : public kavronrules_48_0::IDatenIterator, public tavik::plugin2::iface::IPrintDatenIterator {
public:
    ZOPDatenIterator(const FeldwertSpeicher& werte, std::size_t von, bool behalten);
    ~ZOPDatenIterator() override;

    bool hasNext() const override;
    void next() override;
    const ZOPIdentifier& getIdentifier() const override;
    std::string getWert() const override;
    // The text in the store's arena.
    bool getWertBytes(std::string_view& bytes) const override;

    // The store walked (the block's, or the wrapped block's for a view) and
    // the position the iterator stands at, for a walk by name number.
    const FeldwertSpeicher& getSpeicher() const { return *werte; }
    std::size_t getPosition() const { return position; }

private:
    const FeldwertSpeicher* werte;
    std::size_t position;
    bool behalten;
    // The identifier of the current position, made when first asked for.
    mutable std::optional<ZOPIdentifier> aktuell;
    mutable std::size_t aktuellePosition = FeldwertSpeicher::KEINER;
    // Made with the first identifier kept: a deque allocates when made, and
    // most iterators keep none.
    mutable std::unique_ptr<std::deque<ZOPIdentifier>> behaltene;
};

// The store an iterator walks, for a walk by name number: the block's own
// for an iterator of a block, else `kopie`, filled with what the iterator
// gives. `von` is set to the position the walk starts at.
const FeldwertSpeicher& feldwerteVon(kavronrules_48_0::IDatenIterator& it, FeldwertSpeicher& kopie, std::size_t& von);

} // namespace tavik::zop2
