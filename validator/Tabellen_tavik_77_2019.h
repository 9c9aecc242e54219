#pragma once

// The generated constant tables of data kind 77 (validator/generiert/, made
// by tools/gen_validator_tables.py from validator/data/).

#include "rules/meta/MetaTabellen.h"

#include <cstddef>
#include <cstdint>

namespace tavik_77_2019 {

// The field catalogue as the metadata reads it: parts of rows, each part
// ended by a row without path, the list of parts ended by null.
extern const kavronrules_48_0::FeldKatalogEintrag* const FeldKatalog[];
extern const std::size_t FeldKatalogAnzahl;
extern const std::size_t FormatAnzahl;

// The catalogue's look-ups (name indices, rows by number) worked out in
// advance.
extern const kavronrules_48_0::KatalogIndex FeldKatalogIndex;

// The catalogue's field and container objects and its formats by number,
// made in advance as constant data.
extern const kavronrules_48_0::FesteMetadaten FeldKatalogObjekte;

// The rule-group tree in pre-order, ended by a row without path.
extern const kavronrules_48_0::Regelgruppe Regelgruppenbaum[];
extern const std::size_t RegelgruppenAnzahl;

// One rule of a dispatch list: the rule group it belongs to and its name.
struct RegelListenEintrag {
    const char* gruppe;
    const char* regel;
};

// A dispatch list of the rule class: the dispatcher's name, the data area
// whose wrapper calls it (null for the global lists) and the rules in the
// order in which they run.
struct RegelListe {
    const char* name;
    const char* bereich;
    const RegelListenEintrag* eintraege;
    std::size_t anzahl;
};

// The nine error lists (the global list first, then the areas in run order)
// and the two hint lists.
extern const RegelListe Regellisten[];
extern const std::size_t RegellistenAnzahl;

// A field whose partial-check rules run in a fixed order rather than by
// ascending rule number.
struct FeldRegelFolge {
    int32_t feldNummer;
    const char* uniqueName;
    const char* const* regeln;
    std::size_t anzahl;
};

extern const FeldRegelFolge FeldRegelFolgen[];
extern const std::size_t FeldRegelFolgenAnzahl;

} // namespace tavik_77_2019
