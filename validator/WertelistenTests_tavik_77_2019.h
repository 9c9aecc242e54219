#pragma once

// The value-list tests of the form's rules: a fixed list of code literals
// becomes a set of rule-language strings, built anew for each call, and the
// runtime answers whether the operand's value is (or is not) one of them.
// Written once for any number of literals; the numbered names are the sizes
// the rules use.

#include "rules/run/RuntimeController.h"
#include "rules/value/ValidationResult.h"

#include <string>

namespace tavik_77_2019 {

// Fills menge with the literals, none of them marked as a default for an
// absent field or as inaccessible.
template <class... Literale>
kavronrules_48_0::StringListe& makeWerteliste(const kavronrules_48_0::RuntimeController&,
                                              kavronrules_48_0::StringListe& menge, Literale... literale)
{
    (menge.insert(kavronrules_48_0::ZOPString(std::string(literale), false, false)), ...);
    return menge;
}

template <class... Literale>
kavronrules_48_0::ValidationResult* inWerteliste(kavronrules_48_0::RuntimeController& c,
                                                 kavronrules_48_0::ValidationResult& result,
                                                 const kavronrules_48_0::IterationState& binding,
                                                 const kavronrules_48_0::FieldTemplate& operand, Literale... literale)
{
    kavronrules_48_0::StringListe menge;
    c.inList(result, binding, operand, makeWerteliste(c, menge, literale...));
    return &result;
}

template <class... Literale>
kavronrules_48_0::ValidationResult*
nichtInWerteliste(kavronrules_48_0::RuntimeController& c, kavronrules_48_0::ValidationResult& result,
                  const kavronrules_48_0::IterationState& binding, const kavronrules_48_0::FieldTemplate& operand,
                  Literale... literale)
{
    kavronrules_48_0::StringListe menge;
    c.notInList(result, binding, operand, makeWerteliste(c, menge, literale...));
    return &result;
}

#define TAVIK_77_2019_WERTELISTE(name, basis, anzahl)                                                                  \
    template <class... Literale>                                                                                       \
    kavronrules_48_0::ValidationResult* name(kavronrules_48_0::RuntimeController& c,                                   \
                                             kavronrules_48_0::ValidationResult& result,                               \
                                             const kavronrules_48_0::IterationState& binding,                          \
                                             const kavronrules_48_0::FieldTemplate& operand, Literale... literale)     \
    {                                                                                                                  \
        static_assert(sizeof...(Literale) == anzahl, #name " takes " #anzahl " literals");                             \
        return basis(c, result, binding, operand, literale...);                                                        \
    }

TAVIK_77_2019_WERTELISTE(inWerteliste1, inWerteliste, 1)
TAVIK_77_2019_WERTELISTE(inWerteliste7, inWerteliste, 7)
TAVIK_77_2019_WERTELISTE(inWerteliste24, inWerteliste, 24)
TAVIK_77_2019_WERTELISTE(inWerteliste34, inWerteliste, 34)
TAVIK_77_2019_WERTELISTE(nichtInWerteliste1, nichtInWerteliste, 1)
TAVIK_77_2019_WERTELISTE(nichtInWerteliste2, nichtInWerteliste, 2)
TAVIK_77_2019_WERTELISTE(nichtInWerteliste7, nichtInWerteliste, 7)
TAVIK_77_2019_WERTELISTE(nichtInWerteliste24, nichtInWerteliste, 24)

#undef TAVIK_77_2019_WERTELISTE

} // namespace tavik_77_2019
