#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The hashes the registry's tables share; internal to rules/index.

namespace kavronrules_48_0 {

// The hash of a field id, shared by the key table and the slot table, so
// that a name new to the registry is hashed once.
inline uint64_t textHash(std::string_view name)
{
    uint64_t h = 0x9e3779b97f4a7c15ull ^ name.size();
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, name.data() + i, 8);
        h = (h ^ word) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    // The last bytes, the first of them lowest: two loads that may overlap
    // instead of a step per byte.
    const char* rest = name.data() + i;
    const std::size_t r = name.size() - i;
    uint64_t tail = 0;
    if (r >= 4) {
        uint32_t a;
        uint32_t b;
        std::memcpy(&a, rest, 4);
        std::memcpy(&b, rest + r - 4, 4);
        tail = uint64_t(a) | uint64_t(b) << (8 * (r - 4));
    } else if (r >= 2) {
        uint16_t a;
        uint16_t b;
        std::memcpy(&a, rest, 2);
        std::memcpy(&b, rest + r - 2, 2);
        tail = uint64_t(a) | uint64_t(b) << (8 * (r - 2));
    } else if (r == 1) {
        tail = uint8_t(rest[0]);
    }
    h = (h ^ tail) * 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 29);
}

// The same hash for a key held in 16 or in 32 bits.
template <typename Int>
inline uint64_t hashInts(const Int* key, std::size_t length)
{
    uint64_t h = 0x9e3779b97f4a7c15ull ^ length;
    for (std::size_t i = 0; i < length; ++i) h = (h ^ (h >> 29) ^ uint32_t(int32_t(key[i]))) * 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 31);
}

} // namespace kavronrules_48_0
