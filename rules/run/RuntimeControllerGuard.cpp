// The guard of a full run: whether a rule's first presence test can only
// answer FALSE, asked of the registry's counts before any binding is built.

#include "rules/run/RuntimeController.h"

#include "rules/index/FieldStateRegistry.h"

#include <algorithm>

namespace kavronrules_48_0 {

// In a full run an occurrence is Stored only where its field holds a value
// (holdsAnyValue counts exactly those): a field without any reads Absent or
// NotAccessible wherever a plain operand names it. allPresent then fails at
// that operand, anyPresent finds nothing, and presenceDiffers, which passes
// over NotAccessible, sees only Absent. A partial run reads through its
// relevant set and is not guarded.
bool RuntimeController::firstStepFalseEverywhere(FirstStep kind, std::span<const uint32_t> keys) const
{
    if (keys.empty() || registry_->isPartialRun() || hasLevelMask())
        return false;
    const auto ohneWert = [this](uint32_t key) { return !registry_->holdsAnyValue(FieldStateRegistry::FieldKey(key)); };
    if (kind == FirstStep::AllPresent)
        return std::any_of(keys.begin(), keys.end(), ohneWert);
    return std::all_of(keys.begin(), keys.end(), ohneWert);
}

} // namespace kavronrules_48_0
