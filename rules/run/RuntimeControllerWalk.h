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

// Whether every identifier a bound operand yields has a plain spec (no
// semantic template, no level iterated by name, which becomes a semantic
// index with the name as its spec) and no filter decides over its bindings.
inline bool yieldsPlainIdentifiers(const FieldTemplate& t, const BoundFieldTemplate& bound)
{
    if (t.getFilter())
        return false;
    if (const SemanticIndexTemplate* semantic = t.getSemanticTemplate();
        semantic && semantic->getKind() != SemanticIndexSpec::Plain)
        return false;
    const RuleIterationContext& context = bound.getContext();
    for (std::size_t i = 1; i < context.getLevelCount(); ++i)
        if (context.getLower(i) == kIndexNachName)
            return false;
    return true;
}

// For walks that look only for stored values: an operand whose field holds
// none cannot answer.
struct WithoutValues {
    const FieldStateRegistry& registry;
    bool operator()(const FieldTemplate& t, const BoundFieldTemplate& bound) const
    {
        return yieldsPlainIdentifiers(t, bound) && !registry.holdsAnyValue(t.getFeldId());
    }
};

// For walks that look for anything but absence: an operand whose field has
// nothing stored and nothing excluded reads Absent everywhere.
struct AbsentEverywhere {
    const FieldStateRegistry& registry;
    bool operator()(const FieldTemplate& t, const BoundFieldTemplate& bound) const
    {
        return yieldsPlainIdentifiers(t, bound) && registry.readsAbsentEverywhere(t.getFeldId());
    }
};

} // namespace

// Visits the occurrences of the operands in list order; a plain operand is
// its one resolved identifier. visit(id, filtered) answers whether to go on.
template <typename Visit>
void RuntimeController::walkOccurrences(const IterationState& b, const Operanden& ops, int mode, Visit visit) const
{
    walkOccurrences(
        b, ops, mode, [](const FieldTemplate&, const BoundFieldTemplate&) { return false; }, visit);
}

template <typename Skip, typename Visit>
void RuntimeController::walkOccurrences(const IterationState& b, const Operanden& ops, int mode, Skip skip,
                                        Visit visit) const
{
    for (const FieldTemplate& t : ops) {
        if (!t.isRepeatable()) {
            if (!visit(t.resolve(b), false))
                return;
            continue;
        }
        BoundFieldTemplate bound(t, b);
        // The clamping only narrows what the visits would see, so an operand
        // that cannot answer is passed over first.
        if (skip(t, bound))
            continue;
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
