#include "rules/index/IterationState.h"

#include <algorithm>

namespace kavronrules_48_0 {

RtInternalIdentifier identifierAt(const std::string& feldId, const IterationState& binding,
                                  const std::string& projection, const SemanticIndexSpec& spec)
{
    std::vector<int32_t> indices;
    copySubVector(binding.getIndices(), 1, binding.getIndices().size(), indices);
    SemanticIndexSpec abgeleitet;
    auto it = std::find(indices.begin(), indices.end(), kIndexNachName);
    if (it != indices.end()) {
        *it = kIndexSemantisch;
        abgeleitet = SemanticIndexSpec(binding.getName());
    }
    return RtInternalIdentifier(feldId, std::move(indices), binding.getIndex(0), projection,
                                spec.isPlain() ? abgeleitet : spec);
}

} // namespace kavronrules_48_0
