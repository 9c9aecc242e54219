/*
 * Checks the conversion between UTF-8 strings and the UTF-16 text of Xerces, in both directions
 * and for each way of handling a failure. A holder with a transcoder is passed into each call; it
 * may be empty, and several tests rely on what happens then. The last test runs appendUtf8 against
 * transcodeToUtf8 over a grid of inputs, so the two have to be changed together.
 */
#include "util/XmlTranscoding.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

using namespace tavik::util;

namespace {

class XmlTranscoding : public ::testing::Test {
protected:
    // Xerces counts its initialisations, so each suite may take its own.
    static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
    // The transcoders are locals of the tests and so are released before this runs.
    static void TearDownTestSuite() { xercesc::XMLPlatformUtils::Terminate(); }
};

// Copies up to the terminator into a type that compares with u"" literals. The text must not be
// null, as it is read at once.
std::u16string units(const XMLCh* text)
{
    std::u16string s;
    for (; *text != 0; ++text) {
        s += static_cast<char16_t>(*text);
    }
    return s;
}

} // namespace

TEST_F(XmlTranscoding, EncodingSelectors)
{
    EXPECT_STREQ(encodingName(0), "UTF-8");
    // A selector without an encoding gives an empty name and a null transcoder, not an exception;
    // an unknown name does the same in makeTranscoder.
    EXPECT_STREQ(encodingName(1), "");
    EXPECT_NE(createTranscoder(0), nullptr);
    EXPECT_EQ(createTranscoder(1), nullptr);
    EXPECT_EQ(makeTranscoder("no-such-encoding"), nullptr);
}

TEST_F(XmlTranscoding, RoundTripThroughUtf8)
{
    TranscoderHolder utf8 = createTranscoder(kEncodingUtf8);
    ASSERT_TRUE(utf8);
    const std::string texts[] = {"", "abc",
                                 "Gr\xC3\xBC\xC3\x9F"
                                 "e \xE2\x82\xAC",
                                 "\xF0\x9F\x98\x80 beyond the BMP"};
    for (const std::string& text : texts) {
        XmlStringHolder wide = transcodeFromUtf8(text, utf8);
        EXPECT_EQ(transcodeToUtf8(wide.get(), utf8, kTranscodeRaise), text);
        EXPECT_EQ(transcodeToUtf8(wide.get(), kUpToTerminator, utf8, kTranscodeRaise), text);
    }
    XmlStringHolder wide = transcodeFromUtf8("\xC3\xA4x", utf8);
    EXPECT_EQ(units(wide.get()), u"\u00e4x");
    // The length counts UTF-16 units, not bytes: one unit gives the two bytes of ä, and the x
    // stays out.
    EXPECT_EQ(transcodeToUtf8(wide.get(), 1, utf8, kTranscodeRaise), "\xC3\xA4");

    // A sequence cut off at the end is dropped; the rest survives.
    EXPECT_EQ(units(transcodeFromUtf8(std::string("ab\xC3"), utf8).get()), u"ab");
    EXPECT_EQ(units(transcodeFromUtf8(static_cast<const char*>(nullptr), utf8).get()), u"");

    // A long text is converted whole, not just the transcoder's first block.
    std::string longText(20000, 'x');
    // The umlaut stands at the very end, so a text cut short anywhere fails the comparison.
    longText += "\xC3\xBC";
    EXPECT_EQ(transcodeToUtf8(transcodeFromUtf8(longText, utf8).get(), utf8, kTranscodeRaise), longText);
}

TEST_F(XmlTranscoding, EmptyInputNeedsNoTranscoder)
{
    const XMLCh empty[] = {0};
    const XMLCh text[] = {'a', 0};
    // Even the raising mode must not fail here, because there is nothing to convert: the text is
    // null or empty, or the length is 0.
    TranscoderHolder none;
    EXPECT_EQ(transcodeToUtf8(nullptr, none, kTranscodeRaise), "");
    EXPECT_EQ(transcodeToUtf8(nullptr, kUpToTerminator, none, kTranscodeRaise), "");
    EXPECT_EQ(transcodeToUtf8(empty, none, kTranscodeRaise), "");
    EXPECT_EQ(transcodeToUtf8(text, 0, none, kTranscodeRaise), "");
}

TEST_F(XmlTranscoding, ResultEndsAtFirstZero)
{
    TranscoderHolder utf8 = createTranscoder(kEncodingUtf8);
    // The length 3 takes in the b, but a successful conversion stops at the zero.
    const XMLCh text[] = {'a', 0, 'b', 0};
    EXPECT_EQ(transcodeToUtf8(text, 3, utf8, kTranscodeRaise), "a");
}

TEST_F(XmlTranscoding, ErrorModesOfFailedConversion)
{
    // ASCII cannot hold the umlaut, so the library fails on it.
    TranscoderHolder ascii(makeTranscoder("US-ASCII"));
    ASSERT_TRUE(ascii);
    const XMLCh text[] = {'A', 0xE4, 'B', 0};

    EXPECT_EQ(transcodeToUtf8(text, ascii, kTranscodeReplace), "A?B");
    EXPECT_EQ(transcodeToUtf8(text, ascii, kTranscodeEmpty), "");
    // A mode that is none of the constants acts like kTranscodeEmpty.
    EXPECT_EQ(transcodeToUtf8(text, ascii, 7), "");
    // Replacing works unit by unit over the whole length, so here the zero stays, unlike in a
    // successful conversion. The expected string needs its length of 4, or it would end after the
    // A.
    const XMLCh withZero[] = {'A', 0, 0xE4, 'B'};
    EXPECT_EQ(transcodeToUtf8(withZero, 4, ascii, kTranscodeReplace), std::string("A\0?B", 4));
    try {
        transcodeToUtf8(text, ascii, kTranscodeRaise);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        std::string message = e.what();
        // Only the frame of the message is fixed; the quoted text and the code may differ.
        EXPECT_EQ(message.rfind("Fehler beim Transkodieren von Unicode: \"", 0), 0u) << message;
        EXPECT_NE(message.find("\" Fehlercode: "), std::string::npos) << message;
    }

    // Without a transcoder the modes behave the same way.
    TranscoderHolder none;
    EXPECT_EQ(transcodeToUtf8(text, none, kTranscodeReplace), "A?B");
    EXPECT_EQ(transcodeToUtf8(text, none, kTranscodeEmpty), "");
    EXPECT_THROW(transcodeToUtf8(text, none, kTranscodeRaise), std::runtime_error);
    // This direction takes no mode, so a missing transcoder raises.
    EXPECT_THROW(transcodeFromUtf8("a", none), std::runtime_error);
}

// Appending gives exactly what the converter gives, on every path: plain
// encoding, the library's conversion for surrogates, and its failures.
TEST_F(XmlTranscoding, AppendGivesWhatTheConverterGives)
{
    const TranscoderHolder holders[] = {createTranscoder(kEncodingUtf8), TranscoderHolder(makeTranscoder("US-ASCII")),
                                        TranscoderHolder()};
    ASSERT_TRUE(holders[0] && holders[1]);
    // Texts with a zero inside are built with a length, or the literal would end there. Read up to
    // the terminator, the same text shrinks to "a", so the lone surrogate behind it no longer
    // matters.
    const std::u16string texts[] = {
        u"",
        u"Feld 6000016 = 1234,56",
        u"Gr\u00fc\u00dfe \u20ac \u07ff \u0800 \uffff \ufffe",
        u"\U0001F600 beyond the BMP",
        u"lone \xD800 high",
        u"lone \xDC00 low",
        u"ends high \xD83D",
        std::u16string(u"a\0b\u00e4", 4),
        std::u16string(u"a\0\xD800", 3),
        std::u16string(20000, u'x') + u"\u00fc",
    };
    for (const TranscoderHolder& holder : holders) {
        for (const std::u16string& text : texts) {
            for (const int mode : {kTranscodeReplace, kTranscodeRaise, kTranscodeEmpty}) {
                for (const bool bisNull : {false, true}) {
                    SCOPED_TRACE(std::to_string(text.size()) + " units, mode " + std::to_string(mode));
                    const XMLSize_t length = bisNull ? kUpToTerminator : text.size();
                    // Both sides start with content, so that an append which overwrites or clears
                    // the string is noticed.
                    std::string erwartet = "vorher|";
                    std::string erwarteterFehler;
                    try {
                        erwartet += transcodeToUtf8(text.c_str(), length, holder, mode);
                    } catch (const std::runtime_error& e) {
                        erwarteterFehler = e.what();
                    }
                    std::string angehaengt = "vorher|";
                    std::string fehler;
                    try {
                        appendUtf8(angehaengt, text.c_str(), length, holder, mode);
                    } catch (const std::runtime_error& e) {
                        fehler = e.what();
                    }
                    EXPECT_EQ(fehler, erwarteterFehler);
                    // After a failure only the messages have to agree; what the target string
                    // holds then is not checked.
                    if (erwarteterFehler.empty()) {
                        EXPECT_EQ(angehaengt, erwartet);
                    }
                }
            }
        }
    }
    std::string out = "x";
    // A null text appends nothing even with a length of 3 and the raising mode.
    appendUtf8(out, nullptr, 3, holders[0], kTranscodeRaise);
    EXPECT_EQ(out, "x");
}
