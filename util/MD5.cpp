#include "util/MD5.h"

#include <cstring>

namespace tavik::digest {

namespace {

constexpr uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

uint32_t load32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void store32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// Per-step shift amounts and additive constants (the integer part of
// 2^32 * |sin(i + 1)|).
constexpr int kShift[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                            14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                            4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

} // namespace

MD5::MD5() : count_{0, 0}, state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, buffer_{}, digest_{} {}

void MD5::transform(const uint8_t block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = load32(block + 4 * i);
    }
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        switch (i / 16) {
        case 0:
            f = (b & c) | (~b & d);
            g = i;
            break;
        case 1:
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
            break;
        }
        uint32_t next = b + rotl(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void MD5::update(const void* data, uint32_t length)
{
    if (length == 0) {
        return;
    }
    const auto* input = static_cast<const uint8_t*>(data);
    uint32_t index = (count_[0] >> 3) & 0x3F;
    uint32_t bits = length << 3;
    count_[0] += bits;
    if (count_[0] < bits) {
        ++count_[1];
    }
    count_[1] += length >> 29;

    uint32_t room = 64 - index;
    uint32_t i = 0;
    if (length >= room) {
        std::memcpy(buffer_ + index, input, room);
        transform(buffer_);
        for (i = room; i + 63 < length; i += 64) {
            transform(input + i);
        }
        index = 0;
    }
    if (length > i) {
        std::memcpy(buffer_ + index, input + i, length - i);
    }
}

void MD5::update(const void* data, uint32_t offset, uint32_t length)
{
    update(static_cast<const uint8_t*>(data) + offset, length);
}

const uint8_t* MD5::digest()
{
    uint8_t bits[8];
    store32(bits, count_[0]);
    store32(bits + 4, count_[1]);

    static const uint8_t padding[64] = {0x80};
    uint32_t index = (count_[0] >> 3) & 0x3F;
    update(padding, index < 56 ? 56 - index : 120 - index);

    // The length goes into the last block without being counted as input.
    std::memcpy(buffer_ + 56, bits, 8);
    transform(buffer_);

    for (int i = 0; i < 4; ++i) {
        store32(digest_ + 4 * i, state_[i]);
    }
    return digest_;
}

const uint8_t* MD5::digest(const void* data, uint32_t offset, uint32_t length)
{
    update(data, offset, length);
    return digest();
}

} // namespace tavik::digest
