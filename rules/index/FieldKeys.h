#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The process's numbering of field ids, as the registry's store takes it;
// internal to rules/index. FieldStateRegistry::keyOf is the public face.

namespace kavronrules_48_0 {

// The key of the field id whose hashText is h.
uint32_t keyOfHashed(const std::string& feldId, uint64_t h);
// About how many keys there are so far (the fixed ones and those given out),
// at most limit.
std::size_t keysSoFar(std::size_t limit);

} // namespace kavronrules_48_0
