#include "util/Utf8.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace tavik::util;

namespace {

constexpr std::size_t none = std::string::npos;
const std::string kEmoji = "\xF0\x9F\x98\x80"; // four bytes, beyond the BMP

struct Unit {
    uint16_t cp;
    std::size_t cursorAfter;
};

std::vector<Unit> decodeAll(const std::string& text)
{
    std::vector<Unit> units;
    for (std::size_t cursor = 0; cursor < text.size();) {
        const uint16_t cp = decodeNext(cursor, text);
        units.push_back({cp, cursor});
    }
    return units;
}

} // namespace

TEST(Utf8, DecodeNext)
{
    struct Case {
        std::string text;
        std::vector<uint16_t> cps;
        std::vector<std::size_t> cursors;
    };
    const Case cases[] = {
        {"\xC3\xA4", {0x00E4}, {2}},
        {"a\xE2\x82\xAC", {'a', 0x20AC}, {1, 4}},
        {"\xC3", {0xFFFF}, {1}},                // truncated at the end
        {"\xC3x", {0xFFFF, 'x'}, {1, 2}},       // continuation missing
        {"\xE2\x82", {0xFFFF, 0xFFFF}, {1, 2}}, // truncated three-byte form
        {"\x80", {0xFFFF}, {1}},                // stray continuation byte
        {kEmoji, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {1, 2, 3, 4}},
        {"\xEF\xBF\xBF", {0xFFFF}, {3}}, // U+FFFF itself
        {"\xC0\x80", {0x0000}, {2}},     // overlong forms are not refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<Unit> units = decodeAll(c.text);
        ASSERT_EQ(units.size(), c.cps.size());
        for (std::size_t i = 0; i < units.size(); ++i) {
            EXPECT_EQ(units[i].cp, c.cps[i]) << i;
            EXPECT_EQ(units[i].cursorAfter, c.cursors[i]) << i;
        }
    }
    std::size_t cursor = 5;
    EXPECT_EQ(decodeNext(cursor, std::string("abc")), 0xFFFF);
    EXPECT_EQ(cursor, none);
}

TEST(Utf8, EncodeCodePointRoundTrips)
{
    const struct {
        uint16_t cp;
        std::string bytes;
    } cases[] = {
        {0x41, "A"},         {0x7F, "\x7F"},          {0x80, "\xC2\x80"},       {0xE4, "\xC3\xA4"},
        {0x7FF, "\xDF\xBF"}, {0x800, "\xE0\xA0\x80"}, {0x20AC, "\xE2\x82\xAC"}, {0xFFFF, "\xEF\xBF\xBF"},
    };
    for (const auto& c : cases) {
        std::string out;
        encodeCodePoint(out, c.cp);
        EXPECT_EQ(out, c.bytes) << c.cp;
        std::ostringstream stream;
        encodeCodePoint(stream, c.cp);
        EXPECT_EQ(stream.str(), c.bytes) << c.cp;
        std::size_t cursor = 0;
        EXPECT_EQ(decodeNext(cursor, out), c.cp);
        EXPECT_EQ(cursor, out.size());
    }
}

TEST(Utf8, CharacterOffsets)
{
    const std::string text = "aä€"; // offsets 0, 1, 3; length 6
    EXPECT_EQ(nextCharOffset(0, text), 1u);
    EXPECT_EQ(nextCharOffset(1, text), 3u);
    EXPECT_EQ(nextCharOffset(3, text), 6u);
    EXPECT_EQ(nextCharOffset(2, text), 3u); // a continuation byte counts as one
    EXPECT_EQ(nextCharOffset(6, text), none);

    EXPECT_EQ(prevCharOffset(none, text), 3u);
    EXPECT_EQ(prevCharOffset(3, text), 1u);
    EXPECT_EQ(prevCharOffset(1, text), 0u);
    EXPECT_EQ(prevCharOffset(0, text), none);
    EXPECT_EQ(prevCharOffset(none, std::string()), none);
    EXPECT_EQ(prevCharOffset(2, std::string("\xE2\x82")), 1u);
}

TEST(Utf8, IsValidUtf8)
{
    struct Case {
        std::string text;
        bool valid;
        std::size_t position;
    };
    const Case cases[] = {
        {"", true, none},
        {"abc", true, 2},
        {"Müller", true, 6},
        {"a\x80"
         "b",
         false, 1},
        {"a\xC3", false, 1}, // ends inside a sequence
        {"\xC3x", false, 1},
        {kEmoji, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::size_t position = 123;
        EXPECT_EQ(isValidUtf8(c.text, position), c.valid);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(isValidUtf8(c.text), c.valid);
    }
}

TEST(Utf8, LengthsAndSlices)
{
    EXPECT_EQ(utf8Length("Müller"), 6u);
    EXPECT_EQ(utf8Length(""), 0u);
    EXPECT_EQ(utf8Length("ab" + kEmoji), 6u); // bytes once a unit does not decode
    // ASCII runs of whole and broken eight-byte blocks before, after and
    // without other units.
    const std::pair<std::string, std::size_t> laengen[] = {
        {"abcdefgh", 8},
        {"abcdefg\xC3\xBC", 8},
        {"abcdefgh\xC3\xBC", 9},
        {"\xC3\xBC"
         "abcdefghij",
         11},
        {std::string(3000, 'k'), 3000},
        {std::string(17, 'k') + kEmoji, 21},
        {std::string(16, 'k') + "\xC3", 17},
    };
    for (const auto& [text, laenge] : laengen) EXPECT_EQ(utf8Length(text), laenge) << text;

    EXPECT_EQ(utf8Left("Straße", 5), "Straß");
    EXPECT_EQ(utf8Left("abc", 9), "abc");
    EXPECT_EQ(utf8From("Straße", 4), "ße");
    EXPECT_EQ(utf8From("abc", 3), "");
    EXPECT_EQ(utf8Right("Straße", 2), "ße");
    EXPECT_EQ(utf8Right("abc", 5), "abc");
    EXPECT_EQ(utf8DropRight("Straße", 2), "Stra");
    EXPECT_EQ(utf8DropRight("abc", 5), "");

    // Slices encode again: a unit that does not decode becomes U+FFFF, but a
    // text short enough for utf8Right comes back byte for byte.
    EXPECT_EQ(utf8Left("a\xFF"
                       "b",
                       3),
              "a\xEF\xBF\xBF"
              "b");
    EXPECT_EQ(utf8Right("a\xFF", 2), "a\xFF");
    EXPECT_EQ(utf8Right("xa\xFF", 2), "a\xEF\xBF\xBF");
}

// Characters as a reader sees them: four bytes are one, a stray byte is
// one, and a slice is the bytes as they stand, never cut inside a sequence.
TEST(Utf8, CharacterCountAndSlice)
{
    const struct {
        std::string text;
        std::size_t zeichen;
        std::size_t von, anzahl;
        std::string stueck;
    } faelle[] = {
        {"2019", 4, 2, 2, "19"},
        {"A" + kEmoji + "B", 3, 2, 2, "B"},
        {"A" + kEmoji + "B", 3, 1, 1, kEmoji},
        {"2ä19", 4, 2, 2, "19"},
        {"20ä9", 4, 2, 2, "ä9"},
        {"Größe", 5, 0, 3, "Grö"},
        {"ab", 2, 2, 2, ""},
        {"ab", 2, 5, 1, ""},
        {"", 0, 0, 2, ""},
        {"a\xFF\xC3"
         "b",
         4, 1, 2, "\xFF\xC3"},
        {"x\xE2\x82", 3, 1, 9, "\xE2\x82"},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(characterCount(f.text), f.zeichen) << f.text;
        EXPECT_EQ(characterSlice(f.text, f.von, f.anzahl), f.stueck) << f.text << " " << f.von << " " << f.anzahl;
    }
    EXPECT_EQ(characterSlice("Größe", 2), "öße");
}

TEST(Utf8, CutLeftAndRight)
{
    std::string text = "1234";
    EXPECT_EQ(cutRight(text, 2), "34");
    EXPECT_EQ(text, "12");

    // The rest is kept even when it happens to equal the piece.
    text = "1212";
    EXPECT_EQ(cutRight(text, 2), "12");
    EXPECT_EQ(text, "12");
    text = "abab";
    EXPECT_EQ(cutLeft(text, 2), "ab");
    EXPECT_EQ(text, "ab");

    text = "Straße";
    EXPECT_EQ(cutLeft(text, 5), "Straß");
    EXPECT_EQ(text, "e");
    text = "ab";
    EXPECT_EQ(cutRight(text, 5), "ab");
    EXPECT_EQ(text, "");
}

TEST(Utf8, CutToken)
{
    std::string text = "a/b/c";
    EXPECT_EQ(cutToken(text, "/"), "a");
    EXPECT_EQ(text, "b/c");
    EXPECT_EQ(cutToken(text, "/"), "b");
    EXPECT_EQ(text, "c");
    EXPECT_EQ(cutToken(text, "/"), "c");
    EXPECT_EQ(text, "");

    text = "/x/";
    EXPECT_EQ(cutToken(text, "/"), "");
    EXPECT_EQ(text, "x/");

    // The whole delimiter goes, not only its first character.
    text = "a::b";
    EXPECT_EQ(cutToken(text, "::"), "a");
    EXPECT_EQ(text, "b");
    text = "aäbäc";
    EXPECT_EQ(cutToken(text, "ä"), "a");
    EXPECT_EQ(text, "bäc");

    text = "abc";
    EXPECT_EQ(cutToken(text, ""), "abc");
    EXPECT_EQ(text, "");

    // The rest keeps its bytes, also those that do not decode.
    text = "a/\xFF"
           "b";
    EXPECT_EQ(cutToken(text, "/"), "a");
    EXPECT_EQ(text, "\xFF"
                    "b");
}

TEST(Utf8, CutAfterLast)
{
    struct Case {
        const char* text;
        const char* set;
        const char* piece;
        const char* left;
    };
    const Case cases[] = {
        {"12:34:56", ":", "56", "12:34"}, {":56", ":", "56", ""},     {"56", ":", "56", ""},  {"12:", ":", "", "12"},
        {"a.b:c", ":.", "c", "a.b"},      {"xäyäz", "ä", "z", "xäy"}, {"abc", "", "abc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        EXPECT_EQ(cutAfterLast(text, c.set), c.piece);
        EXPECT_EQ(text, c.left);
    }
}

TEST(Utf8, Searches)
{
    const std::string text = "a,ä;b,"; // offsets a0 ,1 ä2 ;4 b5 ,6
    EXPECT_EQ(findFirstOf(text, ";,"), 1u);
    EXPECT_EQ(findFirstOf(text, ";,", 2), 4u);
    EXPECT_EQ(findFirstOf(text, "ä"), 2u);
    EXPECT_EQ(findFirstOf(text, "xyz"), none);
    EXPECT_EQ(findFirstOf(text, ""), none);
    EXPECT_EQ(findFirstOf(text, ",", 7), none);
    EXPECT_EQ(findFirstOf(text, "\xC3"), none); // a malformed set finds nothing

    EXPECT_EQ(findFirstNotOf(text, "a,"), 2u);
    EXPECT_EQ(findFirstNotOf(text, "a,ä;b"), none);
    EXPECT_EQ(findFirstNotOf(text, "", 4), 4u);

    EXPECT_EQ(findLastOf(text, "ä;"), 4u);
    EXPECT_EQ(findLastOf(text, ","), 6u);
    EXPECT_EQ(findLastOf(text, ",", 7), none);
    EXPECT_EQ(findLastOf(text, ""), none);

    EXPECT_EQ(findLastNotOf(text, ","), 5u);
    EXPECT_EQ(findLastNotOf(text, ",b;"), 2u);
    for (std::size_t from : {std::size_t{0}, std::size_t{3}, std::size_t{9}, none}) {
        EXPECT_EQ(findLastNotOf("  \t ", " \t", from), none) << from;
    }
    EXPECT_EQ(findLastNotOf("ab", ""), 1u);
    // The empty set leaves every code point out, but the search still
    // looks only at or after from: nothing lies beyond the text.
    EXPECT_EQ(findLastNotOf("aä", ""), 1u);
    EXPECT_EQ(findLastNotOf("abc", "", 1), 2u);
    EXPECT_EQ(findLastNotOf("ab", "", 5), none);
    EXPECT_EQ(findLastNotOf("", ""), none);

    // A unit that does not decode never matches a member, and counts as a
    // non-member wherever it stands: the search does not give up at it (the
    // trim cases below rely on it).
    const std::string broken = "a\xFF"
                               " ";
    EXPECT_EQ(findFirstOf(broken, " "), 2u);
    EXPECT_EQ(findFirstNotOf(broken, "a"), 1u);
    EXPECT_EQ(findLastNotOf(broken, " "), 1u);
    EXPECT_EQ(findLastNotOf("ab\xC3", " "), 2u);
}

TEST(Utf8, Split)
{
    struct Case {
        const char* text;
        const char* set;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"a,b;c", ",;", {"a", "b", "c"}},
        {",a", ",", {"", "a"}},
        {"", ",", {""}},
        {"a,b", "", {"a,b"}},
        {"a,b", "\xE2", {"a,b"}},
        {"xäyäz", "ä", {"x", "y", "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split(c.text, c.set), c.pieces);
    }
}

TEST(Utf8, TrimRemovesOnlyTheSetAtBothEnds)
{
    struct Case {
        std::string text;
        std::string trimmed;
    };
    const Case cases[] = {
        {" \t\r\nx y\n \t", "x y"},
        {"   \t", ""},
        {"", ""},
        {"x", "x"},
        // Units that do not decode are text, not blanks.
        {"  " + kEmoji + "  ", kEmoji},
        {" a" + kEmoji, "a" + kEmoji},
        {" \xC3 ", "\xC3"},
        {"\xFF", "\xFF"},
        // Other white space is not in the set.
        {"\v\fx\xC2\xA0", "\v\fx\xC2\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trim(c.text, kBlankSet), c.trimmed);
        std::string inPlace = c.text;
        trimLeft(inPlace);
        trimRight(inPlace);
        EXPECT_EQ(inPlace, c.trimmed);
    }
    EXPECT_EQ(trimmedLeft("  a  ", kBlankSet), "a  ");
    EXPECT_EQ(trimmedRight("  a  ", kBlankSet), "  a");
}

TEST(Utf8, TrimWithCharactersOfSeveralBytes)
{
    // ö (C3 B6) shares its first byte with ä (C3 A4); ä must stay whole.
    EXPECT_EQ(trimmedLeft("äx", "ö"), "äx");
    EXPECT_EQ(trimmedLeft("öäx", "ö"), "äx");
    EXPECT_EQ(trimmedRight("xäöö", "ö"), "xä");
    EXPECT_EQ(trim("€ a €", "€ "), "a");
    EXPECT_EQ(trim("0012300", "0"), "123");
}
