#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tavik::util {

// The hashes of the code's tables: one of a text, one that mixes an
// integer. Both are the same in every run and on every machine of one byte
// order, so nothing that keeps a hash has to make it again.

// The bits of x spread over all 64, each input bit reaching every output
// bit: for keys made of numbers (a pair of numbers, a name's number with
// its indices), one mix per part.
constexpr uint64_t mixBits(uint64_t x)
{
    x ^= x >> 31;
    x *= 0x7fb5d329728ea185ull;
    x ^= x >> 27;
    x *= 0x81dadef4bc2dd44dull;
    x ^= x >> 33;
    return x;
}

// The hash of a text, over all its bytes: eight at a time, the last ones in
// two loads that may overlap instead of a step per byte, the length mixed
// in, so that texts of field names and findings (mostly short, differing at
// their ends) cost a few instructions.
inline uint64_t hashText(std::string_view text)
{
    uint64_t h = 0x9e3779b97f4a7c15ull ^ text.size();
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        h = (h ^ word) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    // The last bytes, the first of them lowest.
    const char* rest = text.data() + i;
    const std::size_t r = text.size() - i;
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

// hashText as a hasher of the standard containers.
struct TextHash {
    std::size_t operator()(std::string_view text) const noexcept { return std::size_t(hashText(text)); }
};

} // namespace tavik::util
