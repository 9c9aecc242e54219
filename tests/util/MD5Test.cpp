/*
 * Checks MD5 against published digests and against itself when the input arrives in pieces. A
 * digest is obtained either by update calls followed by digest, or by one digest call that takes
 * the data. A new object is used for each message or way of splitting, so no state carries over
 * between computations.
 */
#include "util/MD5.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

using tavik::digest::MD5;

namespace {

// Expects 16 readable bytes. The buffer holds two digits and the terminating null, and %02x keeps
// leading zeros, so the text always has 32 characters.
std::string hex(const uint8_t* digest)
{
    std::string s;
    char buf[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", digest[i]);
        s += buf;
    }
    return s;
}

// The test suite of RFC 1321, appendix A.5.
struct Vector {
    const char* message;
    const char* digest;
};
const Vector kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

} // namespace

TEST(MD5, Rfc1321Suite)
{
    for (const Vector& v : kRfc1321) {
        std::string m = v.message;
        MD5 whole;
        whole.update(m.data(), static_cast<uint32_t>(m.size()));
        EXPECT_EQ(hex(whole.digest()), v.digest) << '"' << m << '"';

        MD5 atOnce;
        EXPECT_EQ(hex(atOnce.digest(m.data(), 0, static_cast<uint32_t>(m.size()))), v.digest);
    }
}

TEST(MD5, PiecesGiveTheSameDigestAsTheWhole)
{
    // 200 bytes: every split point, so pieces end before, on and after the
    // 64-byte block boundaries and the 56-byte padding limit.
    std::string m;
    // 7 is odd, so these 200 values stay distinct modulo 256, and a swapped or repeated byte
    // changes the input.
    for (int i = 0; i < 200; ++i) {
        m += static_cast<char>(i * 7 + 3);
    }
    MD5 reference;
    const std::string expected = hex(reference.digest(m.data(), 0, static_cast<uint32_t>(m.size())));
    // Splits at 0 and 200 are included, so an empty first or last piece must leave the digest
    // unchanged.
    for (uint32_t split = 0; split <= m.size(); ++split) {
        MD5 pieces;
        pieces.update(m.data(), split);
        pieces.update(m.data(), split, static_cast<uint32_t>(m.size()) - split);
        EXPECT_EQ(hex(pieces.digest()), expected) << split;
    }
    MD5 bytewise;
    for (uint32_t i = 0; i < m.size(); ++i) {
        bytewise.update(m.data(), i, 1);
    }
    EXPECT_EQ(hex(bytewise.digest()), expected);
}
