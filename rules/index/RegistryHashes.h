#pragma once

#include "util/Hash.h"

#include <cstddef>
#include <cstdint>

// The hashes the registry's tables share; internal to rules/index.

namespace kavronrules_48_0 {

// A field id's hash is tavik::util::hashText, shared by the key table and
// the slot table, so that a name new to the registry is hashed once.
using tavik::util::hashText;

// A hash of the same make for a key held in 16 or in 32 bits.
template <typename Int>
inline uint64_t hashInts(const Int* key, std::size_t length)
{
    uint64_t h = 0x9e3779b97f4a7c15ull ^ length;
    for (std::size_t i = 0; i < length; ++i) h = (h ^ (h >> 29) ^ uint32_t(int32_t(key[i]))) * 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 31);
}

} // namespace kavronrules_48_0
