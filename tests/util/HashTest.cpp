#include "util/Hash.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using tavik::util::hashText;
using tavik::util::mixBits;

// Every byte of a text counts, at every length up to past two words (the
// word loop and each branch of the tail), and so does the length: texts
// that differ in one byte, or only in trailing zero bytes, hash apart.
TEST(Hash, EveryByteAndTheLengthOfATextCount)
{
    std::set<uint64_t> hashes;
    std::size_t texts = 0;
    for (std::size_t length = 0; length <= 20; ++length) {
        const std::string base(length, '\0');
        hashes.insert(hashText(base));
        ++texts;
        for (std::size_t at = 0; at < length; ++at) {
            for (const char c : {'a', '\x80'}) {
                std::string text = base;
                text[at] = c;
                hashes.insert(hashText(text));
                ++texts;
            }
        }
    }
    EXPECT_EQ(hashes.size(), texts);
    // A hash depends on the bytes alone, not on where they lie.
    const std::string a = "xx6000103";
    EXPECT_EQ(hashText(std::string_view(a).substr(2)), hashText("6000103"));
}

// The mixer is fixed (hashes are kept across runs) and spreads a change of
// one input bit over about half the output bits.
TEST(Hash, MixerSpreadsEachInputBit)
{
    static_assert(mixBits(0) == 0);
    for (unsigned bit = 0; bit < 64; ++bit) {
        const int changed = __builtin_popcountll(mixBits(12345) ^ mixBits(12345 ^ (uint64_t(1) << bit)));
        EXPECT_GT(changed, 16) << bit;
        EXPECT_LT(changed, 48) << bit;
    }
}
