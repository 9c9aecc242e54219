#pragma once

#include "comp/tavikzop2/daten/ZOPDatenSpeicher.h"
#include "comp/tavikzop2/daten/ZOPIdentifier.h"
#include "host/iface/IPrintDatenIterator.h"
#include "rules/iface/IDaten.h"

#include <cstddef>
#include <optional>
#include <string>

namespace tavik::zop2 {

// Iterates the field values of one block for the rule runtime. The block
// holds no identifier objects, so the iterator makes the current one when
// asked for it, valid until the iterator moves on or is deleted: the rule
// runtime and the plug-in's own steps read it during the step and copy what
// they keep. The block must outlive the iterator and stay unchanged.
class ZOPDatenIterator : public kavronrules_48_0::IDatenIterator {
public:
    ZOPDatenIterator(const FeldwertSpeicher& werte, std::size_t von);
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
    // The identifier of the current position, made when first asked for.
    mutable std::optional<ZOPIdentifier> aktuell;
    mutable std::size_t aktuellePosition = FeldwertSpeicher::KEINER;
};

// Iterates the field values of one block for the print side. Its
// identifiers are the block's own: each value's is made when first asked
// for and then kept with the block, so every iterator of the block hands
// out the same object for a value, valid and unchanged while the block
// lives, past next and past the iterator. The block must outlive the
// iterator and stay unchanged while it walks.
class ZOPPrintDatenIterator : public tavik::plugin2::iface::IPrintDatenIterator {
public:
    ZOPPrintDatenIterator(const FeldwertSpeicher& werte, std::size_t von);
    ~ZOPPrintDatenIterator() override;

    bool hasNext() const override;
    void next() override;
    const BlockIdentifier& getIdentifier() const override;
    std::string getWert() const override;

private:
    const FeldwertSpeicher* werte;
    std::size_t position;
};

// The store an iterator walks, for a walk by name number: the block's own
// for an iterator of a block, else `kopie`, filled with what the iterator
// gives. `von` is set to the position the walk starts at.
const FeldwertSpeicher& feldwerteVon(kavronrules_48_0::IDatenIterator& it, FeldwertSpeicher& kopie, std::size_t& von);

} // namespace tavik::zop2
