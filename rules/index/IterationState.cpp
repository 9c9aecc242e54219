#include "rules/index/IterationState.h"

#include <algorithm>

namespace kavronrules_48_0 {

RtInternalIdentifier identifierAt(const std::string& feldId, const IterationState& binding,
                                  const std::string& projection, const SemanticIndexSpec& spec)
{
    const IndexList& gebunden = binding.getIndices();
    std::vector<int32_t> indices;
    // A binding without indices raises, as copySubVector does; any other
    // gives its indices after the first, taken without a copy in between.
    if (gebunden.empty())
        copySubVector(gebunden, 1, gebunden.size(), indices);
    else
        indices.assign(gebunden.begin() + 1, gebunden.end());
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
