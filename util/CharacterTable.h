#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace tavik::util {

// One record of the character table. category/subcategory pairs:
//  0/1 control, 2/0 other number, 2/3 decimal digit, 4/0 other punctuation,
//  4/11 opening quote, 4/12 closing quote, 4/16 opening bracket,
//  4/17 closing bracket, 4/18 dash, 4/19 connector, 5/6 upper-case letter,
//  5/7 lower-case letter, 8/0 other symbol, 8/9 modifier symbol,
//  8/10 mathematical symbol, 8/13 currency symbol, 14/15 space,
//  20/20 no character (a hole or the end marker).
struct CharacterInfo {
    uint32_t codePoint; // 0xFFFF in a record that describes no character
    uint32_t category;
    uint32_t subcategory;
    uint16_t latin9Byte;  // the ISO-8859-15 byte, 0 when that code lacks it
    uint16_t inLatin9Set; // 1 for the restricted ISO-8859-15 subset
    uint32_t otherCase;   // the case partner, 0 when there is none
};

inline constexpr uint32_t kSubcategoryUpper = 6;
inline constexpr uint32_t kSubcategoryLower = 7;

// Records 0..511 are indexed by code point (holes for code points outside
// the repertoire); 512..648 hold the higher characters in ascending order;
// 649 is the end marker at which the search of the higher part stops.
inline constexpr std::size_t kCharacterTableSize = 650;
inline constexpr std::size_t kCharacterTableDirect = 512;
extern const CharacterInfo characterTable[kCharacterTableSize];

// The record of a code point; outside the repertoire one whose codePoint is
// 0xFFFF.
const CharacterInfo& lookupCharacter(uint16_t codePoint);

// Code points from first to last, both included.
struct CodePointRange {
    uint32_t first;
    uint32_t last;
};
// The format characters of every plane, which change how the text around
// them is shown without showing themselves (the marks and overrides of the
// text's direction, zero-width characters, the byte order mark, tags): the
// Unicode general categories Cf, Zl and Zp, in ascending ranges.
extern const CodePointRange formatCharacterRanges[];
extern const std::size_t formatCharacterRangeCount;
bool isFormatCharacter(uint32_t codePoint);

// Whether every character of the text is in the repertoire (latin9Only
// false) or in the restricted ISO-8859-15 subset (latin9Only true). Without
// latin9Only a combining circumflex may follow D, L, M, N, d, l, m, n and a
// combining caron may follow J. position becomes npos, or the byte offset of
// the first character that is not allowed.
bool isValidCharacterSet(const std::string& text, bool latin9Only);
bool isValidCharacterSet(const std::string& text, bool latin9Only, std::size_t& position);

// -1 when every character is in the restricted subset (tab, line feed and
// carriage return allowed too with allowTabLfCr); otherwise the byte offset
// just after the first character that is not.
int64_t findInvalidCharacter(const std::string& text, bool allowTabLfCr);

// Case mapping through the table. Bytes that do not decode are copied as
// they are. J with caron has no single upper-case character: toUpper writes
// J and a combining caron, and toLower joins the two again.
std::string toUpper(const std::string& text);
std::string toLower(const std::string& text);

bool isDigit(uint16_t codePoint);
bool isAsciiLetter(uint16_t codePoint);
bool isAsciiLetterOrDigit(uint16_t codePoint);

// Filters: the code points of the given kind, in order; bytes that do not
// decode are dropped.
std::string keepDigits(const std::string& text);
std::string keepLettersAndDigits(const std::string& text);
std::string keepGermanLettersAndDigits(const std::string& text);

// Developer aid: for every character of the repertoire, its code point and
// the number of its record, one per line.
void dumpCharacterIndex();
void dumpCharacterIndex(std::ostream& out);

} // namespace tavik::util
