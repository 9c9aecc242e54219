#pragma once

// Shared by the files of RuntimeController only: how walkOccurrences binds
// the operands it visits, and the walk itself, a member template every
// family of built-ins instantiates.

#include "rules/index/BoundFieldTemplate.h"
#include "rules/index/FieldStateRegistry.h"
#include "rules/run/RuntimeController.h"

namespace kavronrules_48_0 {

namespace {

enum Walk { Full = 0, Clamped = 1, Precise = 2 };

} // namespace

// Visits the occurrences of the operands in list order; a plain operand is
// its one resolved identifier. visit(id, filtered) answers whether to go on.
template <typename Visit>
void RuntimeController::walkOccurrences(const IterationState& b, const Operanden& ops, int mode, Visit visit) const
{
    for (const FieldTemplate& t : ops) {
        if (!t.isRepeatable()) {
            if (!visit(t.resolve(b), false))
                return;
            continue;
        }
        BoundFieldTemplate bound(t, b);
        if (mode == Clamped) {
            clampPlain(bound);
            bound.useOccurrenceIndex(*registry_);
        } else if (mode == Precise) {
            clampPrecise(bound);
        }
        const bool filtered = t.getFilter() != nullptr;
        for (auto it = bound.iterator(); it.hasNext();)
            if (!visit(it.next(), filtered))
                return;
    }
}

} // namespace kavronrules_48_0
