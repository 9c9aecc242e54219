#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Further functions over UTF-8 texts. Offsets are byte offsets, "none" is
// std::string::npos, and substrings are searched bytewise.
namespace tavik::util {

// Every occurrence replaced, from the front; the search goes on behind each
// replacement, so a replacement that holds the search is not replaced again.
std::string replaceAll(const std::string& text, const std::string& search, const std::string& replacement);
// Removes the search until it no longer occurs, also where a removal makes a
// new occurrence ("aabb" without "ab" is "").
std::string eraseAll(const std::string& text, const std::string& search);
std::string removeChar(const std::string& text, uint16_t codePoint);
// Removes every code point of the text that is in the set.
void removeAnyOf(std::string& text, const std::string& characterSet);
std::string withoutAnyOf(const std::string& text, const std::string& characterSet);

std::size_t countOccurrences(const std::string& text, char byte);
bool contains(const std::string& text, const std::string& substring);
std::size_t lastIndexOf(const std::string& text, const std::string& substring);
// The first occurrence within the first n code points of the text.
std::size_t findInPrefix(const std::string& text, const std::string& substring, std::size_t n);
bool startsWith(const std::string& text, const std::string& prefix);
bool endsWith(const std::string& text, const std::string& suffix);
// Whether the last of the non-overlapping occurrences found from the front
// ends the text; false for an empty substring or one not shorter than the
// text.
bool endsWithOccurrence(const std::string& text, const std::string& substring);

std::string ensurePrefix(const std::string& text, const std::string& prefix);
std::string ensureSuffix(const std::string& text, const std::string& suffix);
// Before / from the first occurrence of the separator; the whole text
// without one.
std::string prefixBefore(const std::string& text, const std::string& separator);
std::string suffixFrom(const std::string& text, const std::string& separator);
// Before / after the last occurrence of the separator; the whole text
// without one.
std::string beforeLast(const std::string& text, const std::string& separator);
std::string afterLast(const std::string& text, const std::string& separator);
// first gets what stands before the first separator, second what follows
// it; without a separator first gets the whole text and second is emptied.
void splitAtFirst(const std::string& separator, const std::string& text, std::string& first, std::string& second);

// The German list of alternatives: "a, b oder c"; "{ leer! }" for none.
std::string joinAlternatives(const std::vector<std::string>& items);
// Every element followed by the separator, the last one too.
std::string joinWithSeparator(const std::set<std::string>& items, const std::string& separator);

// Characters that change how a terminal shows the text around them without
// showing themselves: the C1 controls (U+0080 to U+009F), the marks and
// embeddings that turn the direction of the text (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069), and the line and paragraph
// separators (U+2028, U+2029).
bool isInvisibleControl(uint32_t c);

// A text from outside as it may stand in a message, a log line or on a
// terminal: every control character written as \xNN (C0, DEL, and the
// backslash itself, so that the form cannot be mistaken) or \uNNNN (C1
// as \u0085, and the characters that turn the direction of the text or
// break its line unseen: U+061C, U+200E, U+200F, U+2028 to U+202E, U+2066
// to U+2069), a byte that starts no well-formed UTF-8 sequence as \xNN;
// cut after maxBytes bytes on a character boundary with "…" as the mark.
std::string displayText(const std::string& text, std::size_t maxBytes = std::string::npos);
// The same, uncut, but with the backslash as it stands: for a text that
// holds names written out so already (a finding's text, a log line), which
// keep that form.
void appendOneLine(std::string& out, std::string_view text);
// The bytes of out from `from` on made as appendOneLine writes them, in
// place: what needs no escape is not copied.
void makeOneLine(std::string& out, std::size_t from);
std::string oneLine(std::string_view text);
// Where a message echoes a name or value from outside, it is cut to this
// many bytes.
inline constexpr std::size_t kEchoBytes = 80;

// Bytes outside 32..127 and the characters "$&+,/:;=?@ #%" as "%XX".
std::string urlEscape(const std::string& text);
// "%" and up to two hexadecimal digits become that byte. A "%" without a
// number throws std::invalid_argument.
std::string urlUnescape(const std::string& text);

// C-style formatting; the empty text for a null format, a failure or an empty
// result. The size hint is the room tried first; a longer result is still
// returned whole.
std::string format(std::size_t sizeHint, const char* formatText, ...) __attribute__((format(printf, 2, 3)));

// Whether the string begins with a UTF-8, UTF-16, UTF-1, UTF-7 or UTF-EBCDIC
// byte order mark; false for null.
bool hasByteOrderMark(const char* text);

// A copy in zero-filled memory that the caller releases with free(); null
// for null. Throws std::bad_alloc when no memory can be had.
char16_t* duplicateWideString(const char16_t* text);

// A reversible scrambling of the system's own (not a cipher): n bytes become
// 2n printable bytes. unscramble gives "" for an empty text, one of odd
// length, or one that scramble cannot have made.
std::string scramble(const std::string& text);
std::string unscramble(const std::string& text);

} // namespace tavik::util
