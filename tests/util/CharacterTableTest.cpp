/*
 * Checks the generated character table and the functions that read it. The ranges written out
 * below are the reference: the table must describe exactly those code points, in a layout of a
 * directly indexed part, a sorted part and a final hole. Later tests cover lookup, format
 * characters, validity checks, case mapping, filters and the index dump, which mostly work on
 * UTF-8 text and also get invalid bytes.
 */
#include "util/CharacterTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace tavik::util;

namespace {

// The position that isValidCharacterSet reports when it finds nothing wrong.
constexpr std::size_t none = std::string::npos;

using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

// The repertoire and the restricted subset as the table must describe them.
const Ranges kRepertoire = {
    {0x0009, 0x000A}, {0x000D, 0x000D}, {0x0020, 0x007E}, {0x00A1, 0x00AC}, {0x00AE, 0x0107}, {0x010A, 0x011B},
    {0x011E, 0x0123}, {0x0126, 0x0131}, {0x0134, 0x015B}, {0x015E, 0x016B}, {0x016E, 0x017E}, {0x018F, 0x018F},
    {0x01A0, 0x01A1}, {0x01AF, 0x01B0}, {0x01B7, 0x01B7}, {0x01CD, 0x01D4}, {0x01DE, 0x01DF}, {0x01E4, 0x01F0},
    {0x01F4, 0x01F5}, {0x01FA, 0x01FF}, {0x0218, 0x021B}, {0x021E, 0x021F}, {0x022A, 0x022B}, {0x022E, 0x0233},
    {0x0259, 0x0259}, {0x0292, 0x0292}, {0x1E02, 0x1E03}, {0x1E0A, 0x1E0B}, {0x1E10, 0x1E11}, {0x1E1E, 0x1E21},
    {0x1E24, 0x1E27}, {0x1E30, 0x1E31}, {0x1E40, 0x1E41}, {0x1E44, 0x1E45}, {0x1E56, 0x1E57}, {0x1E60, 0x1E63},
    {0x1E6A, 0x1E6B}, {0x1E80, 0x1E85}, {0x1E8C, 0x1E93}, {0x1E9E, 0x1E9E}, {0x1EA0, 0x1EA7}, {0x1EAA, 0x1EAC},
    {0x1EAE, 0x1EC1}, {0x1EC4, 0x1ED3}, {0x1ED6, 0x1EDD}, {0x1EE4, 0x1EF9}, {0x20AC, 0x20AC},
};
// Nearly the printable part of ISO-8859-15, but not all of it: the section sign 0x00A7 is in,
// while 0x00A9 and 0x00B6 are not. Tab and line feed are missing too, although the full repertoire
// has them.
const Ranges kRestricted = {
    {0x0020, 0x007E}, {0x00A1, 0x00A3}, {0x00A5, 0x00A5}, {0x00A7, 0x00A7}, {0x00AA, 0x00AC},
    {0x00AE, 0x00B3}, {0x00B5, 0x00B5}, {0x00B9, 0x00BB}, {0x00BF, 0x00FF}, {0x0152, 0x0153},
    {0x0160, 0x0161}, {0x0178, 0x0178}, {0x017D, 0x017E}, {0x20AC, 0x20AC},
};

// Both ends of a range belong to it, hence the <= in the loop.
std::set<uint32_t> expand(const Ranges& ranges)
{
    std::set<uint32_t> points;
    for (const auto& [lo, hi] : ranges) {
        for (uint32_t cp = lo; cp <= hi; ++cp) {
            points.insert(cp);
        }
    }
    return points;
}

// A hole is an entry without a character. All its fields are compared, so that a half-filled entry
// does not pass as one.
bool isHole(const CharacterInfo& r)
{
    return r.codePoint == 0xFFFF && r.category == 20 && r.subcategory == 20 && r.latin9Byte == 0 &&
           r.inLatin9Set == 0 && r.otherCase == 0;
}

} // namespace

TEST(CharacterTable, LayoutAndTotals)
{
    const std::set<uint32_t> repertoire = expand(kRepertoire);
    ASSERT_EQ(repertoire.size(), 481u);

    std::set<uint32_t> described, restricted;
    for (std::size_t i = 0; i < kCharacterTableSize; ++i) {
        const CharacterInfo& r = characterTable[i];
        if (r.codePoint == 0xFFFF) {
            EXPECT_TRUE(isHole(r)) << i;
            continue;
        }
        // insert() reports false for a code point that is already there, which exposes duplicates
        // across the direct and the sorted part.
        EXPECT_TRUE(described.insert(r.codePoint).second) << "twice: " << r.codePoint;
        if (r.inLatin9Set) {
            restricted.insert(r.codePoint);
        }
    }
    EXPECT_EQ(described, repertoire);
    EXPECT_EQ(restricted, expand(kRestricted));
    EXPECT_EQ(restricted.size(), 186u);

    // In the direct part the index is the code point, so gaps such as 0x00A0 must stay as holes;
    // removing one would shift every later entry.
    for (uint32_t i = 0; i < kCharacterTableDirect; ++i) {
        const CharacterInfo& r = characterTable[i];
        EXPECT_TRUE(r.codePoint == i || isHole(r)) << i;
    }
    // The remaining entries must rise strictly, starting above 0x1FF. The last entry is left out
    // because it is the hole, whose 0xFFFF is no character.
    for (std::size_t i = kCharacterTableDirect; i + 1 < kCharacterTableSize; ++i) {
        EXPECT_GT(characterTable[i].codePoint, i == kCharacterTableDirect ? 0x1FFu : characterTable[i - 1].codePoint)
            << i;
    }
    // 137 sorted entries lie between the direct part and the final hole. With the hole at index
    // 649 the table has 650 entries, which leaves 650 - 1 - 137 = 512 for the direct part.
    EXPECT_EQ(kCharacterTableSize - 1 - kCharacterTableDirect, 137u);
    EXPECT_EQ(characterTable[648].codePoint, 0x20ACu);
    EXPECT_TRUE(isHole(characterTable[649]));
}

TEST(CharacterTable, ClassesBytesAndCasePartners)
{
    const std::set<std::pair<uint32_t, uint32_t>> classes = {
        {0, 1},  {2, 0}, {2, 3}, {4, 0}, {4, 11}, {4, 12}, {4, 16}, {4, 17},  {4, 18},
        {4, 19}, {5, 6}, {5, 7}, {8, 0}, {8, 9},  {8, 10}, {8, 13}, {14, 15},
    };
    // Letters in category 5 whose other case is 0, such as the sharp s 0x00DF, for which the table
    // names no capital.
    const std::set<uint32_t> partnerless = {0x00AA, 0x00B5, 0x00BA, 0x00DF, 0x0130,
                                            0x0131, 0x0138, 0x0149, 0x01F0, 0x1EAC};
    for (const CharacterInfo& r : characterTable) {
        if (r.codePoint == 0xFFFF) {
            continue;
        }
        SCOPED_TRACE(r.codePoint);
        EXPECT_TRUE(classes.count({r.category, r.subcategory}));
        if (r.category != 5) {
            EXPECT_EQ(r.otherCase, 0u);
        } else if (partnerless.count(r.codePoint)) {
            EXPECT_EQ(r.otherCase, 0u);
        } else {
            const CharacterInfo& partner = lookupCharacter(static_cast<uint16_t>(r.otherCase));
            // Lookup returns the hole for an unknown code point, so this comparison also proves
            // that the partner is in the table.
            ASSERT_EQ(partner.codePoint, r.otherCase);
            EXPECT_EQ(partner.category, 5u);
            EXPECT_NE(partner.subcategory, r.subcategory);
            // Partners point at each other, with one exception: capital sharp s 0x1E9E leads to
            // 0x00DF, but 0x00DF leads nowhere.
            EXPECT_EQ(partner.otherCase, r.codePoint == 0x1E9E ? 0u : r.codePoint);
        }
        // The reverse does not hold: tab has the byte 9 but is outside the restricted set.
        if (r.inLatin9Set) {
            EXPECT_NE(r.latin9Byte, 0u);
        }
        // The test for a byte other than 0 skips characters such as 0x00A4, whose place in
        // ISO-8859-15 is taken by the euro sign.
        if (r.codePoint < 0x7F || (r.codePoint >= 0xA0 && r.codePoint <= 0xFF && r.latin9Byte != 0)) {
            EXPECT_EQ(r.latin9Byte, r.codePoint); // ISO-8859-15 agrees with Latin-1 there
        }
    }
    const struct {
        uint16_t cp;
        uint32_t category, subcategory;
        uint16_t latin9;
    } samples[] = {
        {'A', 5, 6, 'A'},      {'7', 2, 3, '7'},      {' ', 14, 15, ' '},    {'\t', 0, 1, 9},
        {0x00A7, 8, 0, 0xA7},  {0x00B6, 8, 0, 0xB6},  {0x00AA, 5, 7, 0xAA},  {0x00BA, 5, 7, 0xBA},
        {0x00AB, 4, 11, 0xAB}, {0x00BB, 4, 12, 0xBB}, {0x20AC, 8, 13, 0xA4}, {0x0160, 5, 6, 0xA6},
        {0x0178, 5, 6, 0xBE},  {0x00A4, 8, 13, 0},    {0x00BC, 2, 0, 0},     {0x1E9E, 5, 6, 0},
    };
    for (const auto& s : samples) {
        SCOPED_TRACE(s.cp);
        const CharacterInfo& r = lookupCharacter(s.cp);
        EXPECT_EQ(r.codePoint, s.cp);
        EXPECT_EQ(r.category, s.category);
        EXPECT_EQ(r.subcategory, s.subcategory);
        EXPECT_EQ(r.latin9Byte, s.latin9);
    }
    EXPECT_EQ(lookupCharacter(0x1E9E).otherCase, 0x00DFu);
    EXPECT_EQ(lookupCharacter(0x00FF).otherCase, 0x0178u);
}

TEST(CharacterTable, LookupOutsideTheRepertoire)
{
    // The values sit at the edges: 0x0200 is just past the direct part, 0x20AB and 0x20AD surround
    // the last character, and 0xFFFF is the mark of the holes themselves.
    for (uint16_t cp : {0x0000, 0x00A0, 0x00AD, 0x0200, 0x2122, 0x1E9F, 0x20AB, 0x20AD, 0xFFFF}) {
        EXPECT_EQ(lookupCharacter(cp).codePoint, 0xFFFFu) << cp;
    }
    // Comparing addresses shows that a miss returns the shared final hole by reference, so callers
    // need no null test but must look at codePoint.
    EXPECT_EQ(&lookupCharacter(0x2122), &characterTable[649]);
    EXPECT_EQ(&lookupCharacter(0x1EF9), &characterTable[647]);
}

// Every plane's format characters, and nothing beside them: not the
// controls (Cc), the spaces (Zs) or a character next to a range.
TEST(CharacterTable, FormatCharactersAreTheUnicodeCategoriesCfZlAndZp)
{
    for (std::size_t i = 0; i < formatCharacterRangeCount; ++i) {
        const CodePointRange& r = formatCharacterRanges[i];
        EXPECT_LE(r.first, r.last) << i;
        if (i > 0) {
            // Neighbouring ranges must leave at least one code point between them; two that touch
            // would have to be merged into one.
            EXPECT_GT(r.first, formatCharacterRanges[i - 1].last + 1) << i;
        }
    }
    const std::pair<uint32_t, bool> cases[] = {
        {0x00AD, true},   {0x061C, true},    {0x200B, true},    {0x200E, true},  {0x200F, true},  {0x2028, true},
        {0x2029, true},   {0x202E, true},    {0x2066, true},    {0xFEFF, true},  {0xFFFB, true},  {0x110BD, true},
        {0xE0001, true},  {0xE007F, true},   {0x0000, false},   {0x001B, false}, {0x0085, false}, {'a', false},
        {0x00A0, false},  {0x00AC, false},   {0x200A, false},   {0x202F, false}, {0xFFFC, false}, {0x1F600, false},
        {0xE0080, false}, {0x10FFFF, false}, {0x110000, false},
    };
    for (const auto& [codePoint, format] : cases)
        EXPECT_EQ(isFormatCharacter(codePoint), format) << std::hex << codePoint;
}

// Runs the generator in check mode through the shell, so the test needs python3 on the path and
// the source tree in place. Editing the generated file by hand makes it fail.
TEST(CharacterTable, GeneratedFileIsCurrent)
{
    const std::string command = std::string("python3 ") + TAVIK_SOURCE_DIR + "/tools/gen_chartable.py --check " +
                                TAVIK_SOURCE_DIR + "/util/generiert/CharacterTableData.cpp";
    EXPECT_EQ(std::system(command.c_str()), 0) << "run tools/gen_chartable.py";
}

TEST(CharacterChecks, IsValidCharacterSet)
{
    struct Case {
        std::string text;
        bool latin9Only;
        bool valid;
        std::size_t position;
    };
    const Case cases[] = {
        {"", false, true, none},        {"D\u0302", false, true, none},
        {"J\u030C", false, true, none}, {"D\u0302\u0302", false, true, none}, // previous stays D
        {"n\u0302", false, true, none}, {"j\u030C", false, false, 1},
        {"\u0302", false, false, 0},    {"A\u0302", false, false, 1},
        {"D\u0302", true, false, 1},    {"€Ÿ", true, true, none},
        {"a\t", true, false, 1},        {"x©", true, false, 1},
        {"¶", true, false, 0},          {"Ş", true, false, 0},
        {"\u1E9E", true, false, 0},     {"\t©¶Ş\u1E9E", false, true, none},
        {"aä\u2122", false, false, 3},  {"aä\u2122", true, false, 3},
        {"ab\xFF", false, false, 2},    {"ab\xEF\xBF\xBF", true, false, 2},
        {"x\u00AD", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + (c.latin9Only ? " latin9" : " all"));
        // A preset that no case expects shows that the position is also written on success.
        std::size_t position = 77;
        EXPECT_EQ(isValidCharacterSet(c.text, c.latin9Only, position), c.valid);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(isValidCharacterSet(c.text, c.latin9Only), c.valid);
    }
}

TEST(CharacterChecks, FindInvalidCharacter)
{
    struct Case {
        std::string text;
        bool allowTabLfCr;
        int64_t result;
    };
    const Case cases[] = {
        {"", false, -1},       {"Grüße €", false, -1}, {"a\nb", true, -1},  {"a\nb", false, 2}, {"\t\r", true, -1},
        {"a\u2122", false, 4}, {"D\u0302", true, 3},   {"ab\xFF", true, 3}, {"a\x01", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(findInvalidCharacter(c.text, c.allowTabLfCr), c.result);
    }
}

// Mapping can change the length of the text: ǰ has no single capital, so it becomes J plus the
// combining caron. Invalid bytes and characters outside the table are copied unchanged.
TEST(CaseMapping, UpperAndLower)
{
    struct Case {
        std::string text;
        std::string upper;
        std::string lower;
    };
    const Case cases[] = {
        {"straße", "STRAßE", "straße"},
        {"ÄÖÜ", "ÄÖÜ", "äöü"},
        {"ǰ", "J\u030C", "ǰ"},
        {"İı", "İı", "İı"},
        {"ẞ", "ẞ", "ß"},
        {"ÿŸ", "ŸŸ", "ÿÿ"},
        {"ǅ1-€µ", "ǅ1-€µ", "ǅ1-€µ"}, // title case and µ have no partner here
        {"a\xFF"
         "b",
         "A\xFF"
         "B",
         "a\xFF"
         "b"},
        {"x\xF0\x9F\x98\x80y", "X\xF0\x9F\x98\x80Y", "x\xF0\x9F\x98\x80y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toUpper(c.text), c.upper);
        EXPECT_EQ(toLower(c.text), c.lower);
    }
    // J with caron survives a round trip through both cases.
    EXPECT_EQ(toLower(toUpper("ǰa")), "ǰa");
    EXPECT_EQ(toLower("J\u030C"), "ǰ");
    EXPECT_EQ(toLower("j\u030C"), "ǰ");
    // Only the caron directly after the J is merged; a second one is kept as it stands. In the
    // next line the x in between prevents the merge.
    EXPECT_EQ(toLower("J\u030C\u030C"), "ǰ\u030C");
    EXPECT_EQ(toLower("Jx\u030C"), "jx\u030C");
}

TEST(CharacterChecks, PredicatesAndFilters)
{
    EXPECT_TRUE(isDigit('0'));
    EXPECT_FALSE(isDigit(0x0660)); // Arabic-Indic zero
    EXPECT_TRUE(isAsciiLetter('z'));
    EXPECT_FALSE(isAsciiLetter(0x00E4));
    // '[' comes directly after 'Z' in ASCII, so this catches an upper bound that is one too high.
    EXPECT_FALSE(isAsciiLetter('['));
    EXPECT_TRUE(isAsciiLetterOrDigit('Q'));
    EXPECT_FALSE(isAsciiLetterOrDigit('-'));

    EXPECT_EQ(keepDigits("a1ä2\xFF"
                         "3 4"),
              "1234");
    EXPECT_EQ(keepLettersAndDigits("Ab-1ä_z"), "Ab1z");
    // Umlauts and sharp s are kept, but é is dropped although it is a letter in the table.
    EXPECT_EQ(keepGermanLettersAndDigits("Müßig-Ö 1é\xFF"), "MüßigÖ1");
    EXPECT_EQ(keepGermanLettersAndDigits(""), "");
}

TEST(CharacterChecks, DumpCharacterIndex)
{
    std::ostringstream out;
    dumpCharacterIndex(out);
    std::istringstream lines(out.str());
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) {
        all.push_back(line);
    }
    // Holes are not printed, so the number of lines equals the size of the repertoire. Each line
    // pairs a code point with its table index, which for U+0009 is 9 and for the last character
    // 648.
    ASSERT_EQ(all.size(), 481u);
    EXPECT_EQ(all.front(), "U+0009 9");
    EXPECT_EQ(all.back(), "U+20AC 648");
}
