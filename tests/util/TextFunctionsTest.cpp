/*
 * Pins down the text helpers by fixed pairs of input and result, with empty, null and malformed
 * input among them, and checks escaping and scrambling by undoing them again. The display
 * functions are tested twice: a table fixes chosen results, then generated texts are compared with
 * sichtbarNachRegel, a slow and plain model of the same rule. A change to that rule therefore has
 * to be made in the model and the table as well. The tests share no changing state and can run in
 * any order.
 */
#include "util/TextFunctions.h"

#include "util/Utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <string>

using namespace tavik::util;

namespace {
// Serves both as the "not found" result of the searches and as "no limit" for the display
// functions.
constexpr std::size_t none = std::string::npos;
}

TEST(TextFunctions, ReplaceAndErase)
{
    EXPECT_EQ(replaceAll("ab", "a", "aa"), "aab");
    // Inserted text is not searched again: three letters become six, where a rescan would never
    // end.
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(replaceAll("1.234.5", ".", ","), "1,234,5");
    EXPECT_EQ(replaceAll("${wert} und ${wert}", "${wert}", "7"), "7 und 7");
    EXPECT_EQ(replaceAll("xyz", "q", "r"), "xyz");

    EXPECT_EQ(eraseAll("aabb", "ab"), "");
    // Erasing goes on where the closing gap forms a new match: aaabbbc, aabbc, abc, c.
    EXPECT_EQ(eraseAll("aaabbbc", "ab"), "c");
    EXPECT_EQ(eraseAll("xabcabcx", "abc"), "xx");
    EXPECT_EQ(eraseAll("abc", ""), "abc");
    EXPECT_EQ(removeChar("Größe größer", 0x00F6), "Grße grßer");

    std::string text = "a-b_c-ä€";
    removeAnyOf(text, "-_€");
    EXPECT_EQ(text, "abcä");
    EXPECT_EQ(withoutAnyOf("a b\tc", " \t"), "abc");
    // Both letters begin with the byte C3 (C3 A4 and C3 B6), so a removal byte by byte would leave
    // half of the first one behind.
    EXPECT_EQ(withoutAnyOf("äö", "ö"), "ä"); // removes whole characters only
    // A byte that decodes to no character stays. The literal is split because b is a hex digit and
    // would otherwise be read as part of the escape.
    EXPECT_EQ(withoutAnyOf("a\xFF"
                           "b",
                           "b"),
              "a\xFF");
    EXPECT_EQ(withoutAnyOf("abc", "\xC3"), "abc");
}

TEST(TextFunctions, SearchesAndTests)
{
    EXPECT_EQ(countOccurrences("a/b/c", '/'), 2u);
    EXPECT_TRUE(contains("abc", ""));
    EXPECT_TRUE(contains("abc", "bc"));
    EXPECT_FALSE(contains("abc", "cb"));
    EXPECT_EQ(lastIndexOf("abcabc", "bc"), 4u);
    EXPECT_EQ(lastIndexOf("abc", "x"), none);

    EXPECT_EQ(findInPrefix("abc", "", 0), 0u);
    EXPECT_EQ(findInPrefix("", "a", 5), none);
    EXPECT_EQ(findInPrefix("abc", "a", 0), none);
    // The limit counts characters while the result is a byte offset: the first two characters take
    // three bytes, b starts at byte 2, and c in the next line lies beyond the limit.
    EXPECT_EQ(findInPrefix("äbc", "b", 2), 2u);
    EXPECT_EQ(findInPrefix("äbc", "c", 2), none);

    EXPECT_TRUE(startsWith("abc", "ab"));
    EXPECT_TRUE(startsWith("abc", ""));
    EXPECT_FALSE(startsWith("a", "ab"));
    EXPECT_TRUE(endsWith("abc", "bc"));
    EXPECT_FALSE(endsWith("c", "bc"));

    // Matches are taken from the front without overlap: the one at 0 uses up two letters and
    // leaves a single a. With four letters the second match starts at 2 and reaches the end.
    EXPECT_FALSE(endsWithOccurrence("aaa", "aa")); // found from the front: at 0 only
    EXPECT_TRUE(endsWithOccurrence("aaaa", "aa"));
    EXPECT_TRUE(endsWithOccurrence("xab", "ab"));
    // A text that is nothing but the pattern does not count, nor does an empty pattern.
    EXPECT_FALSE(endsWithOccurrence("ab", "ab"));
    EXPECT_FALSE(endsWithOccurrence("abc", ""));
}

TEST(TextFunctions, AffixesAndSeparators)
{
    EXPECT_EQ(ensurePrefix("/a", "/"), "/a");
    EXPECT_EQ(ensurePrefix("a", "/"), "/a");
    EXPECT_EQ(ensureSuffix("a/", "/"), "a/");
    EXPECT_EQ(ensureSuffix("a", "/"), "a/");

    EXPECT_EQ(prefixBefore("12,5,6", ","), "12");
    // Without the separator the whole text comes back, here and in the other cutting functions
    // below.
    EXPECT_EQ(prefixBefore("12", ","), "12");
    EXPECT_EQ(suffixFrom("12,5,6", ","), ",5,6");
    EXPECT_EQ(suffixFrom("12", ","), "12");
    EXPECT_EQ(beforeLast("a/b/c", "/"), "a/b");
    EXPECT_EQ(beforeLast("abc", "/"), "abc");
    EXPECT_EQ(afterLast("/x/y/datei.xml", "/"), "datei.xml");
    EXPECT_EQ(afterLast("datei.xml", "/"), "datei.xml");
    EXPECT_EQ(afterLast("a::b::c", "::"), "c");
    EXPECT_EQ(afterLast("abc", ""), "abc");

    // Both parts start with old content, so a part left unwritten would show; a missing separator
    // must empty the second one.
    std::string first = "old", second = "old";
    splitAtFirst("=", "key=value=x", first, second);
    EXPECT_EQ(first, "key");
    EXPECT_EQ(second, "value=x");
    splitAtFirst("=", "novalue", first, second);
    EXPECT_EQ(first, "novalue");
    EXPECT_EQ(second, "");
    std::string same = "a=b";
    // Writing the first part overwrites the text being split, so the second part has to be taken
    // from it before that.
    splitAtFirst("=", same, same, second); // the text may be one of the parts
    EXPECT_EQ(same, "a");
    EXPECT_EQ(second, "b");
}

TEST(TextFunctions, Joining)
{
    EXPECT_EQ(joinAlternatives({}), "{ leer! }");
    EXPECT_EQ(joinAlternatives({"a"}), "a");
    EXPECT_EQ(joinAlternatives({"a", "b"}), "a oder b");
    EXPECT_EQ(joinAlternatives({"a", "b", "c", "d"}), "a, b, c oder d");
    EXPECT_EQ(joinWithSeparator({}, ";"), "");
    // The items come out sorted, and the separator follows each of them, the last one included.
    EXPECT_EQ(joinWithSeparator({"b", "a"}, ";"), "a;b;");
}

TEST(TextFunctions, UrlEscaping)
{
    EXPECT_EQ(urlEscape(" "), "%20");
    EXPECT_EQ(urlEscape("%"), "%25");
    EXPECT_EQ(urlEscape("ä"), "%C3%A4");
    EXPECT_EQ(urlEscape("\n"), "%0A");
    EXPECT_EQ(urlEscape("~az09-_.!*'()\""), "~az09-_.!*'()\"");
    EXPECT_EQ(urlEscape("$&+,/:;=?@ #%"), "%24%26%2B%2C%2F%3A%3B%3D%3F%40%20%23%25");

    // Holds every byte value but zero. In rising order the bytes from 0x80 up form no valid UTF-8,
    // so the round trip must not depend on decoding.
    const std::string all = [] {
        std::string bytes;
        for (int b = 1; b < 256; ++b) {
            bytes.push_back(static_cast<char>(b));
        }
        return bytes;
    }();
    EXPECT_EQ(urlUnescape(urlEscape(all)), all);
    EXPECT_EQ(urlUnescape("%41%c3%A4x"), "Aäx");
    // One hex digit is enough and gives the byte 4; a percent sign without any digit throws.
    EXPECT_EQ(urlUnescape("%4"), std::string("\x04"));
    EXPECT_EQ(urlUnescape("%4z"), std::string("\x04z")); // z was not read as a digit
    EXPECT_THROW(urlUnescape("abc%"), std::invalid_argument);
    EXPECT_THROW(urlUnescape("%zz"), std::invalid_argument);
}

TEST(TextFunctions, Format)
{
    EXPECT_EQ(format(16, "%d-%s", 42, "x"), "42-x");
    // The first argument is only a size hint: 20 characters come out whole from a hint of 2.
    EXPECT_EQ(format(2, "%s", "longer than the hint"), "longer than the hint");
    EXPECT_EQ(format(0, "%d", 7), "7");
    EXPECT_EQ(format(8, nullptr), "");
    EXPECT_EQ(format(8, "%s", ""), "");
}

TEST(TextFunctions, ByteOrderMarks)
{
    for (const char* text : {"\xEF\xBB\xBF<a/>", "\xFE\xFF",
                             "\xFF\xFE"
                             "x",
                             "\xF7\x64\x4C", "+/v8", "+/v9", "+/v+", "+/v/", "\xDD\x73\x66\x73"}) {
        EXPECT_TRUE(hasByteOrderMark(text)) << text;
    }
    // Marks cut one byte short do not count, and +/v needs one of 8, 9, + or / behind it.
    for (const char* text : {"", "<a/>", "\xEF\xBB", "+/v", "+/vx", "\xDD\x73\x66"}) {
        EXPECT_FALSE(hasByteOrderMark(text)) << text;
    }
    EXPECT_FALSE(hasByteOrderMark(nullptr));
}

TEST(TextFunctions, DuplicateWideString)
{
    // The caller owns the copy and gives it back with std::free. An empty text still yields a
    // block holding the terminator; only null yields null.
    char16_t* copy = duplicateWideString(u"Grüße");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::u16string(copy), u"Grüße");
    std::free(copy);
    char16_t* empty = duplicateWideString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], u'\0');
    std::free(empty);
    EXPECT_EQ(duplicateWideString(nullptr), nullptr);
}

TEST(TextFunctions, ScrambleRoundTrips)
{
    // The length is passed along with the text that starts with a zero byte, since a plain literal
    // would end there.
    for (const std::string& text : std::initializer_list<std::string>{
             "a", "tavik.testdatum", "Grüße €", std::string("\0\xFF\x01", 3), std::string(300, 'x')}) {
        const std::string scrambled = scramble(text);
        EXPECT_EQ(scrambled.size(), 2 * text.size());
        EXPECT_EQ(scrambled.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"), std::string::npos);
        EXPECT_EQ(unscramble(scrambled), text);
    }
    EXPECT_NE(scramble("ab"), scramble("ba"));
    EXPECT_EQ(scramble(""), "");
    EXPECT_EQ(unscramble(""), "");
    EXPECT_EQ(unscramble("ABC"), ""); // odd length
    EXPECT_EQ(unscramble("a!"), "");  // not letters scramble writes
    std::string tampered = scramble("abc");
    // The flip can produce another permitted letter, as A (0x41) turns into Q (0x51), so looking
    // at the alphabet alone would not detect it.
    tampered[0] = static_cast<char>(tampered[0] ^ 0x10); // flip a half-range choice
    EXPECT_EQ(unscramble(tampered), "");
}

// What a text from outside becomes in a message: controls of either range,
// the characters that turn a line's direction or break it unseen, and
// bytes that start no character are written out; the rest stands as it is.
TEST(TextFunctions, DisplayTextWritesOutWhatWouldNotShow)
{
    // eineZeile is compared only in rows without a limit, so the rows that cut leave it empty.
    struct Fall {
        std::string text;
        std::size_t maxBytes;
        std::string anzeige;
        std::string eineZeile;
    };
    // The limit counts written bytes and is tested before each character: with 3, the first umlaut
    // makes 2 bytes, the second is still begun and makes 4, then the ellipsis follows. Only
    // displayText writes out the backslash; oneLine keeps it.
    const Fall faelle[] = {
        {"Müller & Söhne", none, "Müller & Söhne", "Müller & Söhne"},
        {"a\tb\nc\x7F", none, "a\\x09b\\x0Ac\\x7F", "a\\x09b\\x0Ac\\x7F"},
        {"C:\\pfad", none, "C:\\x5Cpfad", "C:\\pfad"},
        {"x\xC2\x85y", none, "x\\u0085y", "x\\u0085y"},
        {"99\xE2\x80\xAE"
         "1234",
         none, "99\\u202E1234", "99\\u202E1234"},
        {"\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xA8\xE2\x81\xA6\xE2\x81\xA9", none,
         "\\u061C\\u200E\\u200F\\u2028\\u2066\\u2069", "\\u061C\\u200E\\u200F\\u2028\\u2066\\u2069"},
        {"a\xFF"
         "b\xC3",
         none, "a\\xFFb\\xC3", "a\\xFFb\\xC3"},
        {"\xE2\x80\x8B", none, "\xE2\x80\x8B", "\xE2\x80\x8B"},
        {"äöü", 3, "äö…", ""},
        {"ab\x01"
         "cd",
         4, "ab\\x01…", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(displayText(f.text, f.maxBytes), f.anzeige);
        if (f.maxBytes == none) {
            EXPECT_EQ(oneLine(f.text), f.eineZeile);
        }
    }
}

namespace {

// The rule of displayText, one character at a time: the model the text is
// written to, whatever pieces it is taken in.
std::string sichtbarNachRegel(std::string_view text, std::size_t maxBytes, bool backslash)
{
    static const char ziffern[] = "0123456789ABCDEF";
    std::string out;
    std::size_t i = 0;
    while (i < text.size() && out.size() < maxBytes) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8SequenceLength(text, i);
        // A length of 0 means that no character starts here. Just this one byte is written out,
        // and the next is judged afresh.
        if (n == 0 || c < 0x20 || c == 0x7F || (backslash && c == '\\')) {
            out += "\\x";
            out += ziffern[c >> 4];
            out += ziffern[c & 0xF];
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte. For E2 80 AE, n is 3 and the mask
        // 0x0F, which leaves 2; adding six bits twice gives 0x80 and then 0x202E.
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
            (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) {
            out += "\\u";
            // Four digits suffice, as every code point in the condition lies below 0x10000.
            for (int s = 12; s >= 0; s -= 4) out += ziffern[(cp >> s) & 0xF];
        } else {
            out.append(text, i, n);
        }
        i += n;
    }
    // Marks a cut only if input is left over: "ab" with a limit of 2 stays as it is.
    if (i < text.size()) out += "…";
    return out;
}

} // namespace

// Texts of every kind of piece in every mix and at every place in a word
// of eight bytes, cut at every kind of place: written out as the rule says,
// and so in place behind bytes that are left as they are.
TEST(TextFunctions, DisplayTextFollowsTheRuleWhereverAPieceStands)
{
    // Valid characters stand beside broken sequences, and the plain runs of 16 and 8 bytes fill
    // whole words. The zero byte needs the count constructor, because a literal would give an
    // empty string.
    const std::string stuecke[] = {"a",
                                   "Z",
                                   " ",
                                   "~",
                                   "\\",
                                   "\x01",
                                   "\x1F",
                                   "\x7F",
                                   "\t",
                                   std::string(1, '\0'),
                                   "\xC3\xBC",
                                   "\xE2\x82\xAC",
                                   "\xF0\x9F\x98\x80",
                                   "\xC2\x85",
                                   "\xD8\x9C",
                                   "\xDF\xBF",
                                   "\xC2\xA0",
                                   "\xE2\x80\xAE",
                                   "\xE2\x81\xA9",
                                   "\xE2\x80\x8B",
                                   "\xFF",
                                   "\xC3",
                                   "\xE2\x82",
                                   "\xED\xA0\x80",
                                   "\xF4\x90\x80\x80",
                                   "\xC0\xAF",
                                   "Laufende Nummer ",
                                   "01234567"};
    // Covers no limit, a limit of 0, which leaves just the ellipsis of any text that is not empty,
    // and the places around an eight-byte word.
    const std::size_t schnitte[] = {none, 0, 1, 2, 3, 7, 8, 9, 16, 40};
    uint64_t zufall = 69;
    const auto naechste = [&zufall](uint64_t bis) {
        // Unsigned arithmetic wraps by definition, so the fixed start gives the same texts
        // everywhere. The shift drops the low bits, which repeat after short periods in such a
        // generator.
        zufall = zufall * 6364136223846793005ull + 1442695040888963407ull;
        return (zufall >> 33) % bis;
    };
    for (int runde = 0; runde < 3000; ++runde) {
        std::string text;
        for (uint64_t k = naechste(24); k > 0; --k) text += stuecke[naechste(std::size(stuecke))];
        SCOPED_TRACE(text);
        ASSERT_EQ(oneLine(text), sichtbarNachRegel(text, none, false));
        // The two bytes before the start offset must survive untouched, although the second would
        // be written out if it were part of the range.
        std::string davor = "x\xC3";
        davor += text;
        makeOneLine(davor, 2);
        ASSERT_EQ(davor, "x\xC3" + sichtbarNachRegel(text, none, false));
        for (const std::size_t schnitt : schnitte) {
            ASSERT_EQ(displayText(text, schnitt), sichtbarNachRegel(text, schnitt, true)) << schnitt;
        }
    }
}
