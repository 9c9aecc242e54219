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

namespace {
#include "validator/regeln/Plan.inc"
} // namespace

// The dispatch lists and the per-field lists of that table as constant rows,
// generated with it: nothing to build at the start, nothing to free at the
// end.
const PlanTabellen& R_tavik_77_2019::regelPlan()
{
    static constexpr PlanTabellen plan{listen,
                                       {fehlerRegeln, hinweisRegeln},
                                       {std::span<const PlanFeld>(fehlerFelder, fehlerFelderAnzahl),
                                        std::span<const PlanFeld>(hinweisFelder, hinweisFelderAnzahl)},
                                       fehlend,
                                       &waechter};
    return plan;
}

namespace {

// The keys of the guards' field ids are fixed as the library is loaded,
// before any key is given out, so that the rule set takes the guards as
// they stand.
[[maybe_unused]] const bool waechterFest = R_tavik_77_2019::Satz::festeSchluessel(waechter);

} // namespace

} // namespace tavik_77_2019
