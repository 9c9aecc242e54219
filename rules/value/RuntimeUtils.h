#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace kavronrules_48_0 {

// Field paths have the form /A/B/C: the enclosing containers, the field last.

// The part before the last '/'; the whole path when it has none; empty for
// "/A" and for the empty path.
std::string parentPath(const std::string& pfad);
std::size_t countSlashes(const std::string& pfad);
uint32_t pathDepth(const std::string& pfad);
// The path up to, not including, the (n + 1)-th '/' after the first byte;
// the whole path when there are not that many.
std::string pathPrefix(const std::string& pfad, uint32_t n);

// Optional sign and decimal digits only, within the signed 32-bit range.
std::pair<bool, int32_t> parseInt32(std::string_view text);
std::string intToString(int32_t v);

// UTF-8 of the Basic Multilingual Plane; four-byte sequences count as
// invalid. Positions count bytes.
inline constexpr uint16_t kUngueltigesZeichen = 0xFFFF;
inline constexpr std::size_t kKeinePosition = static_cast<std::size_t>(-1);

// Decodes one character at pos and moves pos past it. An invalid sequence
// answers 0xFFFF and leaves pos; at or past the end pos becomes
// kKeinePosition.
uint16_t utf8DecodeChar(std::size_t& pos, const std::string& text);
// Characters in the text; the byte length when any sequence is invalid.
std::size_t utf8Length(const std::string& text);
// count characters from character start. An invalid byte counts as one
// character and contributes U+FFFF.
std::string utf8Substring(const std::string& text, std::size_t start, std::size_t count);
void utf8AppendChar(std::string& out, uint16_t code);

} // namespace kavronrules_48_0
