#pragma once

// Shared by the files of RuntimeController only: how walkOccurrences binds
// the operands it visits, and the walk itself, a member template every
// family of built-ins instantiates.

#include "rules/index/BoundFieldTemplate.h"
#include "rules/index/FieldStateRegistry.h"
#include "rules/run/RuntimeController.h"

#include <bit>
#include <concepts>

namespace kavronrules_48_0 {

namespace {

enum Walk { Full = 0, Clamped = 1, Precise = 2 };

// A bound operand of a clamped walk or of a fold over all its occurrences
// takes an occurrence index for a space of more than that many
// combinations, which passes over lines the data do not hold: a line walk
// that long takes the general path.
constexpr int64_t kNoOccurrenceIndex = 100;

// Whether every identifier an operand yields under the binding has a plain
// spec (no semantic template, no level iterated by name, which becomes a
// semantic index with the name as its spec) and no filter decides over its
// bindings. Read from the template, as the bound operand would take its
// levels; false where binding it would raise, so that it still does.
inline bool yieldsPlainIdentifiers(const FieldTemplate& t, const IterationState& b)
{
    if (t.getFilter()) return false;
    if (t.hasSemanticTemplate() && t.getSemanticTemplate()->getKind() != SemanticIndexSpec::Plain) return false;
    const IterationState& binding = t.useOuterBinding() && !b.isEmpty() && b.getOuter() ? *b.getOuter() : b;
    const IndexList& indices = binding.getIndices();
    const std::vector<IndexRange>& levels = t.getLevels();
    if (t.getFirstLevel().lo == kCurrentLevel && indices.empty()) return false;
    for (std::size_t i = 1; i <= levels.size(); ++i) {
        int32_t lower = levels[i - 1].lo;
        if (lower == kCurrentLevel) {
            if (i >= indices.size()) return false;
            lower = indices[i];
        }
        if (lower == kIndexNachName) return false;
    }
    return true;
}

// Whether an operand that names one value resolves under the binding without
// raising and to a plain identifier, so that a skip may stand in for its one
// visit: resolving it would raise where the outer binding is missing or a
// further level is a range, and the remaining cases are those above.
inline bool resolvesPlainly(const FieldTemplate& t, const IterationState& b)
{
    if (t.useOuterBinding() && (b.isEmpty() || !b.getOuter())) return false;
    // A simple plain template answers from its first cache line: only the
    // places the binding fills can rule it out, the first where the binding
    // has no index, a further one where it has none or a level by name.
    if (t.isSimplePlain()) {
        const IndexList& indices = (t.useOuterBinding() ? *b.getOuter() : b).getIndices();
        const uint32_t places = t.boundPlaces();
        if ((places & 1u) != 0 && indices.empty()) return false;
        for (uint32_t rest = places & ~1u; rest != 0; rest &= rest - 1) {
            const std::size_t position = std::size_t(std::countr_zero(rest));
            if (position >= indices.size() || indices[position] == kIndexNachName) return false;
        }
        return true;
    }
    for (const IndexRange& level : t.getLevels())
        if (level.lo != level.hi) return false;
    return yieldsPlainIdentifiers(t, b);
}

// For walks that look only for stored values: an operand whose field holds
// none cannot answer. byField is the field's half of the test, asked first
// as the cheaper one; the walk adds the plain half.
struct WithoutValues {
    const FieldStateRegistry& registry;
    bool byField(const FieldTemplate& t) const
    {
        return !registry.holdsAnyValue(FieldStateRegistry::FieldKey(t.getKey()));
    }
    bool operator()(const FieldTemplate& t, const IterationState& b) const
    {
        return byField(t) && yieldsPlainIdentifiers(t, b);
    }
};

// For walks that look for anything but absence: an operand whose field has
// nothing stored and nothing excluded reads Absent everywhere.
struct AbsentEverywhere {
    const FieldStateRegistry& registry;
    bool byField(const FieldTemplate& t) const
    {
        return registry.readsAbsentEverywhere(FieldStateRegistry::FieldKey(t.getKey()));
    }
    bool operator()(const FieldTemplate& t, const IterationState& b) const
    {
        return byField(t) && yieldsPlainIdentifiers(t, b);
    }
};

// Whether a skip splits into a field test and the plain test (both without
// side effects), so that the walk may order them.
template <typename Skip>
concept FieldSkip = requires(const Skip& s, const FieldTemplate& t)
{
    {
        s.byField(t)
        } -> std::convertible_to<bool>;
};

} // namespace

// Visits the occurrences of the operands in list order; a plain operand is
// its one resolved occurrence, keyed where it can be. visit(occurrence,
// filtered) answers whether to go on.
// skip(t, b) passes over an operand whose occurrences visit would all pass
// over; a plain operand is offered to it only where resolving could not
// raise, so that skipping it saves building the identifier and nothing else.
template <typename Visit>
void RuntimeController::walkOccurrences(const IterationState& b, const Operanden& ops, int mode, Visit visit) const
{
    walkOccurrences(
        b, ops, mode, [](const FieldTemplate&, const IterationState&) { return false; }, visit);
}

template <typename Skip, typename Visit>
void RuntimeController::walkOccurrences(const IterationState& b, const Operanden& ops, int mode, Skip skip,
                                        Visit visit) const
{
    for (const FieldTemplate& t : ops) {
        if (!t.isRepeatable()) {
            // resolvesPlainly includes the plain half of a field skip.
            if constexpr (FieldSkip<Skip>) {
                if (skip.byField(t) && resolvesPlainly(t, b)) continue;
            } else if (resolvesPlainly(t, b) && skip(t, b)) {
                continue;
            }
            const ResolvedOperand occurrence(t, b);
            if (!visit(occurrence, false)) return;
            continue;
        }
        if (skip(t, b)) continue;
        LineRun lines;
        if (lineRun(t, b, mode != Full, lines) &&
            (mode != Clamped || int64_t(lines.hi) - lines.lo + 1 <= kNoOccurrenceIndex)) {
            FieldTemplate::Resolution plain = lines.first;
            for (int64_t line = lines.lo; line <= lines.hi; ++line) {
                plain.indices[plain.count - 1] = int32_t(line);
                const ResolvedOperand occurrence(t, plain);
                if (!visit(occurrence, false)) return;
            }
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
        for (auto it = bound.iterator(); it.hasNext();) {
            const ResolvedOperand occurrence(t, it);
            if (!visit(occurrence, filtered)) return;
        }
    }
}

} // namespace kavronrules_48_0
