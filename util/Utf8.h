#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 text of the Basic Multilingual Plane held in std::string. A code
// point is 16 bits wide; 0xFFFF stands for a unit that does not decode (a
// stray byte, a truncated sequence, or each byte of a four-byte sequence).
// Offsets are byte offsets; "none" is std::string::npos.
namespace tavik::util {

inline constexpr uint16_t kInvalidCodePoint = 0xFFFF;

// The blank set that every trimming in the system passes: the blanks of
// XML.
inline constexpr const char* kBlankSet = " \t\r\n";
// Whether the character is one of kBlankSet.
constexpr bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// What the first byte of a well-formed UTF-8 sequence says of it: how many
// bytes it has (1 for ASCII, 0 for a byte that begins none) and the range
// of its second byte; every further byte is one of 0x80 to 0xBF.
struct Utf8Lead {
    uint8_t length;
    uint8_t secondMin;
    uint8_t secondMax;
};
constexpr Utf8Lead utf8Lead(unsigned char c)
{
    if (c < 0x80) return {1, 0, 0};
    if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
    if (c >= 0xE0 && c <= 0xEF)
        return {3, c == 0xE0 ? uint8_t{0xA0} : uint8_t{0x80}, c == 0xED ? uint8_t{0x9F} : uint8_t{0xBF}};
    if (c >= 0xF0 && c <= 0xF4)
        return {4, c == 0xF0 ? uint8_t{0x90} : uint8_t{0x80}, c == 0xF4 ? uint8_t{0x8F} : uint8_t{0xBF}};
    return {0, 0, 0};
}

// The code point that begins at cursor; the cursor moves past the bytes
// consumed, by one byte for a unit that does not decode, and becomes npos
// when it was not inside the text.
uint16_t decodeNext(std::size_t& cursor, const std::string& text);

// Appends the one-, two- or three-byte UTF-8 form of the code point.
void encodeCodePoint(std::ostream& out, uint16_t codePoint);
void encodeCodePoint(std::string& out, uint16_t codePoint);
// Appends the UTF-8 form of any code point up to U+10FFFF, four bytes for
// one beyond the BMP.
void appendUtf8(std::string& out, char32_t codePoint);

// The offset after the character at offset, judged by its first byte only;
// npos when offset is not inside the text.
std::size_t nextCharOffset(std::size_t offset, const std::string& text);
// The offset of the character before offset (npos for the end of the text);
// npos when offset is 0 or the text is empty.
std::size_t prevCharOffset(std::size_t offset, const std::string& text);

// Whether the text is made of well-formed one-, two- and three-byte
// sequences. position becomes npos for the empty text, the offending byte on
// failure, else the offset of the last byte.
bool isValidUtf8(const std::string& text);
bool isValidUtf8(const std::string& text, std::size_t& position);
// The length of the well-formed UTF-8 sequence at text[i], four-byte
// sequences too (a byte below 0x80 is one), or 0 for a byte that starts none.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i);
// The code point, of any plane, of the well-formed sequence of n bytes at
// text[i], as utf8SequenceLength measured it.
uint32_t codePointAt(std::string_view text, std::size_t i, std::size_t n);

// Characters as a reader sees them: each well-formed sequence is one, four
// bytes too, and so is each byte that starts none. Unlike the slices
// below, characterSlice hands back the bytes as they stand and never cuts
// inside a sequence.
std::size_t characterCount(std::string_view text);
// The characters from the one at `from` (counted from 0) on, at most
// `count` of them; empty when the text has no more than `from`.
std::string characterSlice(std::string_view text, std::size_t from, std::size_t count = std::string::npos);

// The number of code points; the number of bytes as soon as one unit does
// not decode.
std::size_t utf8Length(const std::string& text);

// Slices counted in code points. Each code point is decoded and encoded
// again, so a unit that does not decode comes out as U+FFFF.
std::string utf8Left(const std::string& text, std::size_t n);
std::string utf8From(const std::string& text, std::size_t n);
std::string utf8Right(const std::string& text, std::size_t n); // the text itself when it has <= n
std::string utf8DropRight(const std::string& text, std::size_t n);

// Cut a piece off the caller's text and return it; the text keeps the rest.
std::string cutLeft(std::string& text, std::size_t n);
std::string cutRight(std::string& text, std::size_t n);
// The bytes before the first occurrence of the delimiter; the text keeps what
// follows the delimiter. Without an occurrence (or with an empty delimiter)
// the whole text is returned and the text emptied.
std::string cutToken(std::string& text, std::string delimiter);
// The bytes after the last character of the text that is in the set; the
// text keeps the bytes before that character. Without one the whole text is
// returned and the text emptied.
std::string cutAfterLast(std::string& text, std::string characterSet);

// Searches among the code points that begin at or after from. npos when the
// set is not valid UTF-8, when from is not inside the text, or when no code
// point qualifies. A unit that does not decode is never a member of the set
// in findFirstOf; the others compare it as 0xFFFF.
std::size_t findFirstOf(const std::string& text, const std::string& characterSet, std::size_t from = 0);
std::size_t findFirstNotOf(const std::string& text, const std::string& characterSet, std::size_t from = 0);
std::size_t findLastOf(const std::string& text, const std::string& characterSet, std::size_t from = 0);
std::size_t findLastNotOf(const std::string& text, const std::string& characterSet, std::size_t from = 0);

// The pieces between members of the set, empty pieces included; the empty
// text gives one empty piece, an empty or malformed set the whole text.
std::vector<std::string> split(const std::string& text, const std::string& characterSet);

// Remove the characters of the set at the start, the end or both ends.
// Units that do not decode are never removed.
void trimLeft(std::string& text, const std::string& characterSet = kBlankSet);
void trimRight(std::string& text, const std::string& characterSet = kBlankSet);
std::string trim(const std::string& text, const std::string& characterSet = kBlankSet);
std::string trimmedLeft(const std::string& text, const std::string& characterSet = kBlankSet);
std::string trimmedRight(const std::string& text, const std::string& characterSet = kBlankSet);

} // namespace tavik::util
