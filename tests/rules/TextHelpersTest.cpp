/*
 * Pins down the edge cases of the text, number, path and UTF-8 helpers: empty input, separators at
 * the ends, values at the 32-bit limits and broken byte sequences. The tests are independent of
 * each other and call free functions. Within the UTF-8 test, though, successive decode calls share
 * one position variable, so their order matters.
 */
#include "rules/value/RuntimeUtils.h"
#include "rules/value/StringHelpers.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavronrules_48_0;
using Texte = std::vector<std::string>;

TEST(StringHelpers, SplitKeepsEmptyPieces)
{
    EXPECT_EQ(split("a,,b", ','), (Texte{"a", "", "b"}));
    EXPECT_EQ(split("a,", ','), (Texte{"a", ""}));
    EXPECT_EQ(split(",", ','), (Texte{"", ""}));
    // A text with n separators gives n + 1 pieces, so empty text gives one empty piece and not an
    // empty list.
    EXPECT_EQ(split("", ','), (Texte{""}));
    EXPECT_EQ(split(",a", ','), (Texte{"", "a"}));
}

TEST(StringHelpers, JoinAndIndexLists)
{
    EXPECT_EQ(join({"a"}, "/"), "a");
    EXPECT_EQ(join({"a", ""}, "/"), "a/");
    EXPECT_EQ(join({}, "/"), "");
    EXPECT_EQ(joinWithChar({"1", "2", "3"}, ','), "1,2,3");
    EXPECT_EQ(parseIndexList("1,-2,+3"), (std::vector<int32_t>{1, -2, 3}));
    // The empty piece between the commas is no number, and one bad piece refuses the whole list.
    EXPECT_THROW(parseIndexList("1,,2"), boost::bad_lexical_cast);
    EXPECT_THROW(parseIndexList("1,x"), boost::bad_lexical_cast);
}

TEST(StringHelpers, TrimmingAndTests)
{
    EXPECT_EQ(trimLeft("000", "0"), "");
    EXPECT_EQ(trimRight("1,50", "0"), "1,5");
    EXPECT_EQ(trim("  a b \t", " \t"), "a b");
    EXPECT_EQ(trimWhitespace("\r\n\v\f x \t"), "x");
    EXPECT_TRUE(startsWith("/A/B", "/"));
    EXPECT_TRUE(startsWith("x", ""));
    EXPECT_FALSE(startsWith("a", "ab"));
    EXPECT_FALSE(endsWith("ab", "abc"));
    EXPECT_TRUE(endsWith("abc", "bc"));
    EXPECT_TRUE(endsWith("abc", ""));
    EXPECT_FALSE(isNullString("NULL"));
    EXPECT_TRUE(isNullString("null"));
    EXPECT_TRUE(isNullString(""));
    EXPECT_EQ(stripFirstAndLast("x"), "");
    EXPECT_EQ(stripFirstAndLast("\"ab\""), "ab");
    EXPECT_TRUE(startsWithBlank("\tx"));
    EXPECT_FALSE(startsWithBlank(""));
    EXPECT_TRUE(endsWithBlank("x "));
    // Blanks go first; the blank between the tabs survives the later passes.
    EXPECT_FALSE(isBlank("\t \t"));
    // The blanks at both ends go first, and then tab, carriage return and line feed leave nothing
    // behind.
    EXPECT_TRUE(isBlank(" \t\r\n "));
    EXPECT_TRUE(isBlank(""));
}

TEST(StringHelpers, ReplacingAndConversions)
{
    EXPECT_EQ(replaceChar("1.000.000", '.', ','), "1,000,000");
    // The second argument is a set of characters; each one found is replaced by the whole third
    // text.
    EXPECT_EQ(replaceChars("a-b_c", "-_", "::"), "a::b::c");
    // The search goes on behind a hit, so four letters hold two hits and not three.
    EXPECT_EQ(replaceAll("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(replaceAll("$X$ und $X$", "$X$", "1"), "1 und 1");
    // Empty search text would match at every position, so the input comes back unchanged.
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    // The two bytes of the umlaut stay as they are; lowering covers ASCII letters.
    EXPECT_EQ(toLowerClassic("AbC\xC3\x84"), "abc\xC3\x84");
    EXPECT_EQ(countChar("/a/b/c", '/'), 3u);
    EXPECT_EQ(toLong("42abc"), 42);
    EXPECT_EQ(toLong("  -7"), -7);
    EXPECT_EQ(toLong("abc"), 0);
    // A value that is too large stops at the 32-bit maximum instead of wrapping round.
    EXPECT_EQ(toLong("99999999999"), 2147483647);
}

TEST(RuntimeUtils, ParseInt32)
{
    struct Fall {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"-2147483648", true, -2147483648},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"+7", true, 7},
        {"007", true, 7},
        {"", false, 0},
        {"-", false, 0},
        {"1 ", false, 0},
        {"1.000", false, 0},
        {"0x1F", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Fall& c : cases) {
        auto [ok, value] = parseInt32(c.text);
        EXPECT_EQ(ok, c.ok) << c.text;
        // After a failed parse the value is left unchecked, so callers have to look at ok first.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    EXPECT_EQ(intToString(-6), "-6");
    EXPECT_EQ(intToString(0), "0");
}

TEST(RuntimeUtils, Paths)
{
    EXPECT_EQ(parentPath("/A/B/C"), "/A/B");
    EXPECT_EQ(parentPath("C"), "C");
    EXPECT_EQ(parentPath("/A"), "");
    EXPECT_EQ(parentPath(""), "");
    // The first slash does not count: three slashes give depth 2.
    EXPECT_EQ(pathDepth("/A/B/C"), 2u);
    const char* prefixes[] = {"/A", "/A/B", "/A/B/C", "/A/B/C/D", "/A/B/C/D"};
    for (uint32_t n = 0; n < 5; ++n) {
        // n counts from 0 and keeps n + 1 parts; n = 4 is past the last part and gives the full
        // path.
        EXPECT_EQ(pathPrefix("/A/B/C/D", n), prefixes[n]) << n;
    }
    EXPECT_EQ(pathPrefix("/A", 1), "/A");
    EXPECT_EQ(pathPrefix("/", 0), "/");
}

TEST(RuntimeUtils, Utf8)
{
    // The literal is split because a hex escape takes in all hex digits that follow, and the
    // letter e is one.
    EXPECT_EQ(utf8Length("Stra\xC3\x9F"
                         "e"),
              6u);
    EXPECT_EQ(utf8Length("a\x80"
                         "b"),
              3u);
    // A four-byte sequence is not read as one character: x plus four single bytes makes 5.
    EXPECT_EQ(utf8Length("x\xF0\x9F\x98\x80"), 5u);
    EXPECT_EQ(utf8Length("\xC3"), 1u);
    // The explicit length keeps the zero byte, at which a plain C string would end.
    EXPECT_EQ(utf8Length(std::string("a\0\xC3\xA4", 4)), 3u);
    EXPECT_EQ(utf8Substring("Gr\xC3\xB6\xC3\x9F"
                            "e",
                            2, 2),
              "\xC3\xB6\xC3\x9F");
    // npos as a count means up to the end; adding it to the start would wrap round to 0.
    EXPECT_EQ(utf8Substring("abc", 1, std::string::npos), "bc");
    EXPECT_EQ(utf8Substring("abc", 5, 2), "");

    std::size_t pos = 0;
    EXPECT_EQ(utf8DecodeChar(pos, "\xE2\x82\xAC"), 0x20AC);
    EXPECT_EQ(pos, 3u);
    // The position tells two failures apart: at the end of the text it becomes kKeinePosition,
    // while a cut-off sequence, as below, leaves it where it was.
    EXPECT_EQ(utf8DecodeChar(pos, "\xE2\x82\xAC"), kUngueltigesZeichen);
    EXPECT_EQ(pos, kKeinePosition);
    pos = 0;
    EXPECT_EQ(utf8DecodeChar(pos, "\xE2\x82"), kUngueltigesZeichen);
    EXPECT_EQ(pos, 0u);

    std::string out;
    // The three codes need one, two and three bytes.
    for (uint16_t code : {uint16_t(0x41), uint16_t(0xE4), uint16_t(0x20AC)}) {
        utf8AppendChar(out, code);
    }
    EXPECT_EQ(out, "A\xC3\xA4\xE2\x82\xAC");
}

// Invalid bytes are skipped one by one, so a huge count over broken text
// ends at the end of the text.
TEST(RuntimeUtils, Utf8SubstringEndsOnInvalidBytes)
{
    EXPECT_EQ(utf8Substring("a\x80"
                            "b",
                            0, std::string::npos),
              "a\xEF\xBF\xBF"
              "b");
    // An invalid byte counts as one character and comes out as the three bytes of U+FFFF, so start
    // 1 skips the first byte.
    EXPECT_EQ(utf8Substring("\xFF\xFE", 1, 1), "\xEF\xBF\xBF");
    EXPECT_EQ(utf8Substring("\xE2\x82", 0, 10), "\xEF\xBF\xBF\xEF\xBF\xBF");
}
