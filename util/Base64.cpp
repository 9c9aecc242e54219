#include "util/Base64.h"

#include <cstring>

#include <array>
#include <stdexcept>

namespace tavik::util {

namespace {

constexpr unsigned char kInvalid = 255;
constexpr unsigned char kFill = 64;
constexpr unsigned char kSpace = 254;

constexpr std::array<unsigned char, 128> makeTable()
{
    std::array<unsigned char, 128> t{};
    for (auto& v : t) {
        v = kInvalid;
    }
    for (int i = 0; i < 26; ++i) {
        t['A' + i] = static_cast<unsigned char>(i);
        t['a' + i] = static_cast<unsigned char>(26 + i);
    }
    for (int i = 0; i < 10; ++i) {
        t['0' + i] = static_cast<unsigned char>(52 + i);
    }
    t['+'] = 62;
    t['/'] = 63;
    t['='] = kFill;
    for (char c : {' ', '\t', '\n', '\v', '\f', '\r'}) {
        t[static_cast<unsigned char>(c)] = kSpace;
    }
    return t;
}

constexpr std::array<unsigned char, 128> kTable = makeTable();

const char kNotMultipleOf4[] = "Invalid source, size is not a multiple of 4";
const char kOutsideAlphabet[] = "Invalid source, character outside the Base64 alphabet";
const char kMisplacedFill[] = "Invalid source, misplaced fill character";

unsigned char lookUp(char c)
{
    auto byte = static_cast<unsigned char>(c);
    return byte < 128 ? kTable[byte] : kInvalid;
}

// Decodes one group of four values into out; returns the byte count 1 to 3.
// The fill character may stand only in the last place, or in the last two.
std::size_t decodeGroup(const unsigned char v[4], unsigned char out[3])
{
    if (v[0] >= kFill || v[1] >= kFill || (v[2] == kFill && v[3] != kFill)) {
        throw std::runtime_error(kMisplacedFill);
    }
    unsigned char c = v[2] == kFill ? 0 : v[2];
    unsigned char d = v[3] == kFill ? 0 : v[3];
    out[0] = static_cast<unsigned char>((v[0] << 2) | (v[1] >> 4));
    out[1] = static_cast<unsigned char>((v[1] << 4) | (c >> 2));
    out[2] = static_cast<unsigned char>((c << 6) | d);
    return v[2] == kFill ? 1 : v[3] == kFill ? 2 : 3;
}

// Walks the characters group by group, skipping white space, and hands each
// group's bytes to the sink.
template <typename Sink>
void decodeGroups(const char* characters, std::size_t count, Sink&& sink)
{
    unsigned char group[4];
    int filled = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Four characters of the alphabet in a row, at the start of a group,
        // make a whole group: the values of the alphabet are those below
        // kFill, and everything else has a higher bit set.
        if (filled == 0 && count - i >= 4) {
            const unsigned char a = lookUp(characters[i]);
            const unsigned char b = lookUp(characters[i + 1]);
            const unsigned char c = lookUp(characters[i + 2]);
            const unsigned char d = lookUp(characters[i + 3]);
            if ((a | b | c | d) < kFill) {
                const unsigned char bytes[3] = {static_cast<unsigned char>((a << 2) | (b >> 4)),
                                                static_cast<unsigned char>((b << 4) | (c >> 2)),
                                                static_cast<unsigned char>((c << 6) | d)};
                sink(bytes, 3);
                i += 3;
                continue;
            }
        }
        unsigned char v = lookUp(characters[i]);
        if (v == kSpace) {
            continue;
        }
        if (v == kInvalid) {
            throw std::runtime_error(kOutsideAlphabet);
        }
        group[filled++] = v;
        if (filled == 4) {
            unsigned char bytes[3];
            sink(bytes, decodeGroup(group, bytes));
            filled = 0;
        }
    }
    if (filled != 0) {
        throw std::runtime_error(kNotMultipleOf4);
    }
}

} // namespace

void base64DecodeAppend(const char* characters, std::size_t count, std::string& output)
{
    if (characters == nullptr) {
        return;
    }
    // The bytes go straight into room made beforehand; a text that fails
    // leaves the output with the groups before the fault, as appending
    // group by group would.
    const std::size_t start = output.size();
    output.resize(start + count / 4 * 3 + 3);
    std::size_t written = start;
    try {
        decodeGroups(characters, count, [&](const unsigned char* bytes, std::size_t n) {
            std::memcpy(output.data() + written, bytes, 3);
            written += n;
        });
    } catch (...) {
        output.resize(written);
        throw;
    }
    output.resize(written);
}

std::string base64Decode(const std::string& text)
{
    std::string result;
    base64DecodeAppend(text.data(), text.size(), result);
    return result;
}

std::size_t base64DecodeToBuffer(unsigned char* buffer, const char* characters, std::size_t count)
{
    if (buffer == nullptr || characters == nullptr) {
        throw std::runtime_error("Invalid parameter");
    }
    std::size_t written = 0;
    decodeGroups(characters, count, [&](const unsigned char* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            buffer[written++] = bytes[i];
        }
    });
    return written;
}

std::size_t base64DecodedSize(std::size_t count)
{
    if (count % 4 != 0) {
        throw std::runtime_error(kNotMultipleOf4);
    }
    return (count + 3) / 4 * 3;
}

} // namespace tavik::util
