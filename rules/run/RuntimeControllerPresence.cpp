// The built-ins of RuntimeController: presence and absence of operands and
// values, the duplicate and repetition tests.

#include "rules/run/RuntimeController.h"

#include "rules/iface/IMetaDataValidierung.h"
#include "rules/run/RuntimeControllerWalk.h"

#include <algorithm>

namespace kavronrules_48_0 {

// Answers questions about which occurrences of the operands hold a value, and which of those
// values or keys repeat. Most tests start from a default answer and walk the occurrences; the
// callback returns true to go on and false once the answer is settled. Operands that cannot change
// the answer are passed over through a predicate given to the walk. UNKNOWN marks a result that
// rests on a filtered operand or on absence, so the tests for absence do not answer TRUE. The
// repetition test instead compares whole keys once and keeps its findings in a cache supplied by
// the caller.
ValidationResult& RuntimeController::allPresent(ValidationResult& out, const IterationState& b,
                                                const Operanden& ops) const
{
    bool filtered = false;
    bool decided = false;
    // The walk in full, ended at the first occurrence not Stored. In a full
    // run an occurrence of a field without any value is never Stored: a
    // plain operand of such a field, which resolves without raising, decides
    // without being resolved and probed.
    const bool fullRun = !registry_->isPartialRun();
    for (const FieldTemplate& t : ops) {
        if (!t.isRepeatable()) {
            if (fullRun && !registry_->holdsAnyValue(FieldStateRegistry::FieldKey(t.getKey())) &&
                resolvesPlainly(t, b)) {
                decided = true;
                break;
            }
            const ResolvedOperand occurrence(t, b);
            if (fieldState(occurrence, false) != FieldStateRegistry::Stored) {
                decided = true;
                break;
            }
            continue;
        }
        BoundFieldTemplate bound(t, b);
        const bool f = t.getFilter() != nullptr;
        // A repeatable operand without occurrences contributes nothing: it neither fails the test
        // nor marks it as filtered.
        for (auto it = bound.iterator(); !decided && it.hasNext();) {
            const ResolvedOperand occurrence(t, it);
            filtered = filtered || f;
            decided = fieldState(occurrence, false) != FieldStateRegistry::Stored;
        }
        if (decided) break;
    }
    // The failure is looked at first, so a filter weakens a TRUE but not a FALSE. An empty operand
    // list gives TRUE.
    out = decided ? VR_FALSE : (filtered ? VR_UNKNOWN : VR_TRUE);
    return out;
}

ValidationResult& RuntimeController::anyPresent(ValidationResult& out, const IterationState& b,
                                                const Operanden& ops) const
{
    out = VR_FALSE;
    // The first stored occurrence settles the answer, so its own filter alone chooses between TRUE
    // and UNKNOWN. Operands in front of it that held nothing have no influence.
    walkOccurrences(b, ops, Clamped, WithoutValues{*registry_}, [&](const ResolvedOperand& id, bool f) {
        if (fieldState(id, false) == FieldStateRegistry::Stored) {
            out = f ? VR_UNKNOWN : VR_TRUE;
            return false;
        }
        return true;
    });
    return out;
}

ValidationResult& RuntimeController::allAbsent(ValidationResult& out, const IterationState& b,
                                               const Operanden& ops) const
{
    // The starting value is also the answer when no occurrence is visited.
    out = VR_UNKNOWN;
    walkOccurrences(b, ops, Precise, AbsentEverywhere{*registry_}, [&](const ResolvedOperand& id, bool) {
        // NotAccessible refutes absence just as Stored does, since nothing is known about such a
        // field.
        if (fieldState(id, true) != FieldStateRegistry::Absent) {
            out = VR_FALSE;
            return false;
        }
        return true;
    });
    return out;
}

ValidationResult& RuntimeController::anyAbsent(ValidationResult& out, const IterationState& b,
                                               const Operanden& ops) const
{
    out = VR_FALSE;
    // No predicate is given here: an operand without values is exactly what this test looks for
    // and must be visited.
    walkOccurrences(b, ops, Full, [&](const ResolvedOperand& id, bool) {
        if (fieldState(id, true) == FieldStateRegistry::Absent) {
            out = VR_UNKNOWN;
            return false;
        }
        return true;
    });
    return out;
}

ValidationResult& RuntimeController::presenceDiffers(ValidationResult& out, const IterationState& b,
                                                     const Operanden& ops) const
{
    out = VR_FALSE;
    // -1 stands for no state seen yet, which requires the states themselves to be non-negative.
    int32_t first = -1;
    // An operand that reads Absent everywhere only sets the first state, or
    // differs from it at its first occurrence, which the walk then visits.
    // A plain operand is its one occurrence.
    const auto absentOperand = [&](const FieldTemplate& t, const IterationState& binding) {
        // Once a state other than Absent is on record, the operand must not be passed over,
        // because its first occurrence is the difference being looked for.
        if (first >= 0 && first != FieldStateRegistry::Absent) return false;
        if (!AbsentEverywhere{*registry_}(t, binding)) return false;
        // A repeatable operand sets the state only if it has an occurrence; an empty one must not
        // make a later Stored look like a difference.
        if (first < 0 && (!t.isRepeatable() || BoundFieldTemplate(t, binding).iterator().hasNext()))
            first = FieldStateRegistry::Absent;
        return true;
    };
    walkOccurrences(b, ops, Full, absentOperand, [&](const ResolvedOperand& id, bool) {
        int32_t s = fieldState(id, false);
        // An Absent from the first query is asked again with the other setting, and the second
        // answer counts; it may turn out NotAccessible and is then passed over.
        if (s == FieldStateRegistry::Absent) s = fieldState(id, true);
        // With the states Absent, NotAccessible, Stored the middle one is ignored and the third
        // differs from the first, which gives UNKNOWN. With NotAccessible and Stored alone there
        // is nothing to differ from and the answer stays FALSE.
        if (s == FieldStateRegistry::NotAccessible) return true;
        if (first < 0) {
            first = s;
        } else if (s != first) {
            out = VR_UNKNOWN;
            return false;
        }
        return true;
    });
    return out;
}

ValidationResult& RuntimeController::severalPresent(ValidationResult& out, const IterationState& b,
                                                    const Operanden& ops) const
{
    out = VR_FALSE;
    int present = 0;
    bool filtered = false;
    walkOccurrences(b, ops, Clamped, WithoutValues{*registry_}, [&](const ResolvedOperand& id, bool f) {
        if (fieldState(id, false) != FieldStateRegistry::Stored) return true;
        filtered = filtered || f;
        // The walk ends at the second stored occurrence. Later ones could not change the answer,
        // and a filter on them is not taken into account.
        if (++present == 2) {
            out = filtered ? VR_UNKNOWN : VR_TRUE;
            return false;
        }
        return true;
    });
    return out;
}

ValidationResult& RuntimeController::duplicateValues(ValidationResult& out, const IterationState& b,
                                                     const Operanden& ops) const
{
    out = VR_FALSE;
    if (ops.empty()) return out;
    // The first operand alone decides for the whole list whether values are compared as numbers or
    // as texts, so the operands are expected to share one kind of format.
    const bool numeric = isNumberFormat(meta_->getUniqueName(ops.front().getFeldId()), *meta_);
    std::vector<std::string> texts;
    std::vector<RationalNumber> numbers;
    bool filtered = false;
    walkOccurrences(b, ops, Clamped, WithoutValues{*registry_}, [&](const ResolvedOperand& id, bool f) {
        if (fieldState(id, false) != FieldStateRegistry::Stored) return true;
        filtered = filtered || f;
        const std::string& value = findValue(id);
        bool seen = false;
        if (numeric) {
            const RationalNumber n(value);
            // Compared by value, so two spellings of one number count as a duplicate. In the text
            // branch they would differ.
            seen = std::any_of(numbers.begin(), numbers.end(), [&](const RationalNumber& x) { return x == n; });
            numbers.push_back(n);
        } else {
            seen = std::find(texts.begin(), texts.end(), value) != texts.end();
            texts.push_back(value);
        }
        if (seen) {
            // A filtered value seen anywhere up to here weakens the hit, even if the two equal
            // values are unfiltered.
            out = filtered ? VR_UNKNOWN : VR_TRUE;
            return false;
        }
        return true;
    });
    return out;
}

namespace {

// The share of one operand in the key of a repetition. For an absent operand number and text are
// mere fillers, which compareKeys does not read.
struct KeyEntry {
    bool present;
    bool numeric;
    RationalNumber number;
    std::string text;
};

// TRUE, UNKNOWN (equal where present, some entries absent in both) or FALSE.
ValidationResult compareKeys(const std::vector<KeyEntry>& a, const std::vector<KeyEntry>& b)
{
    if (a.size() != b.size()) return VR_FALSE;
    bool someAbsent = false, somePresent = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Absence has to match position by position: (5, absent) against (5, 7) is FALSE, against
        // (5, absent) it is UNKNOWN.
        if (a[i].present != b[i].present) return VR_FALSE;
        if (!a[i].present) {
            someAbsent = true;
            continue;
        }
        somePresent = true;
        const bool equal = a[i].numeric ? a[i].number == b[i].number : a[i].text == b[i].text;
        if (!equal) return VR_FALSE;
    }
    // Two keys that are absent throughout agree in nothing and do not count as a repetition.
    if (!somePresent) return VR_FALSE;
    return someAbsent ? VR_UNKNOWN : VR_TRUE;
}

} // namespace

// The first call compares all repetitions and fills the cache; later calls merely look up their
// own indices. The findings hold for the operands, levels and outer indices of the filling call,
// so a call with other ones needs a cache that is not yet filled.
ValidationResult& RuntimeController::repetitionNotUnique(ValidationResult& out, const IterationState& b,
                                                         const Operanden& ops, const std::vector<int32_t>& levels,
                                                         RepetitionNotUniqueErrorCache& cache,
                                                         bool useOccurrenceIndex) const
{
    if (!cache.isFilled()) {
        std::vector<int32_t> lower = b.getIndices();
        std::vector<int32_t> upper = b.getIndices();
        // Only the listed levels are opened from 1 to their maximum, the others stay fixed at the
        // indices of b. With three indices and the levels 1 and 2 the search runs over (i,
        // 1..maxIndex(1), 1..maxZeile).
        for (int32_t level : levels) {
            if (level < 0 || std::size_t(level) >= lower.size()) continue;
            lower[std::size_t(level)] = 1;
            upper[std::size_t(level)] =
                std::size_t(level) + 1 == lower.size() ? registry_->getMaxZeile() : registry_->getMaxIndex(level);
        }
        RuleIterationContext context(lower, upper, useOccurrenceIndex ? &registry_->getOccurrenceIndex() : nullptr, -1);
        std::vector<std::pair<std::vector<int32_t>, std::vector<KeyEntry>>> keys;
        for (TemplateIterator it = context.iterator(); it.hasNext();) {
            const IterationState s = it.next();
            std::vector<KeyEntry> key;
            bool usable = false;
            for (const FieldTemplate& t : ops) {
                const RtInternalIdentifier id = t.resolve(s);
                const int32_t state = fieldState(id, false);
                if (state == FieldStateRegistry::NotAccessible) {
                    // One inaccessible operand discards the whole repetition, including the
                    // entries already gathered, as equality could not be judged.
                    usable = false;
                    key.clear();
                    break;
                }
                const bool numeric = isNumberFormat(meta_->getUniqueName(id.getFeldId()), *meta_);
                if (state == FieldStateRegistry::Stored) {
                    const std::string& value = findValue(id);
                    key.push_back({true, numeric, numeric ? RationalNumber(value) : RationalNumber(0), value});
                    usable = true;
                } else {
                    // The absent entry is kept as a placeholder, so that equal positions in two
                    // keys belong to the same operand.
                    key.push_back({false, numeric, RationalNumber(0), std::string()});
                }
            }
            if (!usable) continue;
            for (const auto& [indices, earlier] : keys)
                if (compareKeys(earlier, key) != VR_FALSE) cache.add(indices, s.getIndices());
            keys.emplace_back(s.getIndices(), std::move(key));
        }
        // Set last, so a fill ended by an exception is not taken for a complete one.
        cache.setFilled(true);
    }
    out = cache.contains(b.getIndices()) ? VR_TRUE : VR_FALSE;
    return out;
}

ValidationResult& RuntimeController::notExactlyOnePresent(ValidationResult& out, const IterationState& b,
                                                          const Operanden& ops) const
{
    ValidationResult absent = VR_FALSE;
    // Covers the case of none present; severalPresent covers two or more. A single stored
    // occurrence makes both FALSE, and so does a list with nothing but inaccessible fields.
    if (allAbsent(absent, b, ops) != VR_FALSE) {
        out = VR_UNKNOWN;
        return out;
    }
    return severalPresent(out, b, ops);
}

ValidationResult& RuntimeController::valuePresent(ValidationResult& out, const ZOPValue& value) const
{
    out = value.hasValue() && !value.isInaccessible() && !value.isDefaultForAbsent() ? VR_TRUE : VR_FALSE;
    return out;
}

// Not the opposite of valuePresent: an inaccessible value fails both tests, and a default for an
// absent field gives UNKNOWN here if it holds no value.
ValidationResult& RuntimeController::valueAbsent(ValidationResult& out, const ZOPValue& value) const
{
    if (value.hasValue() || value.isInaccessible())
        out = VR_FALSE;
    else
        out = value.isDefaultForAbsent() ? VR_UNKNOWN : VR_TRUE;
    return out;
}

} // namespace kavronrules_48_0
