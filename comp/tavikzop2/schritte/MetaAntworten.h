#pragma once

#include "comp/tavikzop2/adapter/ZopErgebnisAdapter.h"
#include "comp/tavikzop2/daten/ZOPIdentifier.h"
#include "util/NameTable.h"

#include <cstddef>
#include <cstdint>
#include <string>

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
    // The path names of the field numbers the steps themselves fill in.
    tavik::util::SharedNameTable<std::string> pfadNamen{kMaxNamen};
    // The index fields on the paths of findings.
    ZopBefundNamen::Pfade befundPfade;
};

// The path name of a field number as getPfadName gives it, kept in
// `antworten` (when given) once the metadata gave it; raises what
// getPfadName raises.
inline std::string pfadNameVon(const std::string& nr, const kavronrules_48_0::IMetaDatenartVZApp& meta,
                               MetaAntworten* antworten)
{
    if (antworten == nullptr) return getPfadName(nr, meta);
    if (std::optional<std::string> name = antworten->pfadNamen.find(nr)) return std::move(*name);
    std::string name = getPfadName(nr, meta);
    antworten->pfadNamen.remember(nr, name);
    return name;
}

} // namespace tavik::zop2
