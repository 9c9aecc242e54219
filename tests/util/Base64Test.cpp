/*
 * Checks the Base64 decoder through its string, append and raw buffer functions. Generated cases
 * supply texts to decode and texts to refuse, and both lists go through the string and the buffer
 * function, so that the two cannot drift apart. Hand-written cases add the error messages, white
 * space, null pointers and the size calculation.
 */
#include "util/Base64.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace tavik::util;

namespace {

struct Base64Case {
    std::string encoded;
    std::string decoded;
};

#include "generiert/Base64Cases.inc"

// Returns the message of the exception, or a fixed text that matches no expected message when
// nothing was thrown.
std::string errorOf(const std::string& text)
{
    try {
        base64Decode(text);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST(Base64, DecodesWhatCoreutilsEncodes)
{
    for (const Base64Case& c : kBase64Decoded) {
        EXPECT_EQ(base64Decode(c.encoded), c.decoded) << c.encoded;

        // The three spare bytes keep the vector non-empty even for an empty text; data() might
        // otherwise be null, which the decoder refuses.
        std::vector<unsigned char> buffer(c.encoded.size() + 3);
        std::size_t n = base64DecodeToBuffer(buffer.data(), c.encoded.data(), c.encoded.size());
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + n), c.decoded) << c.encoded;
    }
}

TEST(Base64, RefusesWhatCoreutilsRefuses)
{
    for (const char* text : kBase64Refused) {
        EXPECT_THROW(base64Decode(text), std::runtime_error) << text;
        unsigned char buffer[16];
        EXPECT_THROW(base64DecodeToBuffer(buffer, text, std::char_traits<char>::length(text)), std::runtime_error)
            << text;
    }
    EXPECT_EQ(errorOf("TWF"), "Invalid source, size is not a multiple of 4");
    EXPECT_EQ(errorOf("TWF*"), "Invalid source, character outside the Base64 alphabet");
    EXPECT_EQ(errorOf("TW=u"), "Invalid source, misplaced fill character");
}

TEST(Base64, WhiteSpaceAnywhereIsSkipped)
{
    const char* texts[] = {"TW\r\nFu", " T W F u ", "\tTWFu\n", "TW\fFu\v"};
    for (const char* text : texts) {
        EXPECT_EQ(base64Decode(text), "Man") << text;
    }
    EXPECT_EQ(base64Decode(""), "");
    EXPECT_EQ(base64Decode("\r\n\r\n"), "");
}

TEST(Base64, AppendKeepsEarlierOutput)
{
    std::string out = "x";
    base64DecodeAppend("TWFu", 4, out);
    // A null source is ignored here whatever its length, whereas the buffer function throws for
    // it.
    base64DecodeAppend(nullptr, 4, out);
    EXPECT_EQ(out, "xMan");
    EXPECT_THROW(base64DecodeAppend("TWFuTW*u", 8, out), std::runtime_error);
    // There is no rollback: the group decoded before the bad character stays in the output.
    EXPECT_EQ(out, "xManMan");
}

TEST(Base64, BufferInterface)
{
    unsigned char buffer[3];
    EXPECT_THROW(base64DecodeToBuffer(nullptr, "TWFu", 4), std::runtime_error);
    EXPECT_THROW(base64DecodeToBuffer(buffer, nullptr, 4), std::runtime_error);
    EXPECT_EQ(base64DecodeToBuffer(buffer, "", 0), 0u);
    EXPECT_EQ(base64DecodeToBuffer(buffer, "TQ==", 4), 1u);
    EXPECT_EQ(buffer[0], 'M');

    EXPECT_EQ(base64DecodedSize(0), 0u);
    // Three bytes for every four characters: 8 / 4 * 3 = 6.
    EXPECT_EQ(base64DecodedSize(8), 6u);
    EXPECT_THROW(base64DecodedSize(6), std::runtime_error);
}
