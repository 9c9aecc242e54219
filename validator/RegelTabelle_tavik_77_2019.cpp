#include "validator/R_tavik_77_2019.h"

namespace tavik_77_2019 {

// One row per rule, generated from the rule sources: its name (that of its
// member operation), the kind it reports under, the field its findings name
// and the operation. The dispatch lists and the per-field lists of the
// partial run take the rule from this table; a listed rule without a row
// does not run (the rule plan names the rules still missing).
const std::vector<R_tavik_77_2019::Zeile>& R_tavik_77_2019::regelTabelle()
{
    static const std::vector<Zeile> tabelle = {
#include "validator/regeln/Zeilen.inc"
    };
    return tabelle;
}

} // namespace tavik_77_2019
