#pragma once

#include "util/Hash.h"

#include <cstddef>
#include <cstdint>

// The hashes the registry's tables share; internal to rules/index.

namespace kavronrules_48_0 {

// A field id's hash is tavik::util::hashText, shared by the key table and
// the slot table, so that a name new to the registry is hashed once.
using tavik::util::hashText;

// The hash of a key of numbers, the same whether it is held in 16 or in 32
// bits: each part mixed in with tavik::util::mixBits.
template <typename Int>
inline uint64_t hashInts(const Int* key, std::size_t length)
{
    uint64_t h = length;
    for (std::size_t i = 0; i < length; ++i) h = tavik::util::mixBits(h ^ uint32_t(int32_t(key[i])));
    return h;
}

} // namespace kavronrules_48_0
