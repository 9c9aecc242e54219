// The guard of a full run: whether a rule's first presence test can only
// answer FALSE, asked of the registry's counts before any binding is built.

#include "rules/run/RuntimeController.h"

#include "rules/index/FieldStateRegistry.h"


namespace kavronrules_48_0 {

// In a full run an occurrence is Stored only where its field holds a value
// (holdsAnyValue counts exactly those): a field without any reads Absent or
// NotAccessible wherever a plain operand names it. allPresent then fails at
// that operand, anyPresent finds nothing, and presenceDiffers, which passes
// over NotAccessible, sees only Absent. A partial run reads through its
// relevant set and is not guarded.
bool RuntimeController::firstStepFalseEverywhere(FirstStep kind, std::span<const uint32_t> keys) const
{
    const FieldStateRegistry& registry = *registry_;
    if (keys.empty() || registry.isPartialRun() || hasLevelMask())
        return false;
    // allPresent fails at the first field without a value; the others need
    // every field without one.
    const bool allPresent = kind == FirstStep::AllPresent;
    for (const uint32_t key : keys) {
        if (registry.holdsAnyValue(FieldStateRegistry::FieldKey(key)) != allPresent)
            return allPresent;
    }
    return !allPresent;
}

} // namespace kavronrules_48_0
