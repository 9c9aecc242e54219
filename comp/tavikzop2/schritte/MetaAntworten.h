#pragma once

#include "util/NameTable.h"

#include <cstddef>
#include <cstdint>

namespace tavik::zop2 {

// What the steps of a chain ask the metadata by name, kept for every chain
// that one service builds: the metadata do not change, so an answer is the
// same whichever call asked first. Shared by concurrent calls. Only names
// the metadata answered are kept, no more than a catalogue's worth.
struct MetaAntworten {
    // The catalogue holds about a thousand fields and containers.
    static constexpr std::size_t kMaxNamen = 8192;

    enum class Feldart : uint8_t { Unbekannt, Eingefuegt, Gewoehnlich };
    tavik::util::SharedNameTable<Feldart> feldarten{kMaxNamen};
    tavik::util::SharedNameTable<bool> container{kMaxNamen};
};

} // namespace tavik::zop2
