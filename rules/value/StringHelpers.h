#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

// Byte-wise text helpers of the rule runtime. They take no locale except
// where said, never change their arguments, and keep the edges their callers
// rely on: an empty text splits into one empty piece, a trailing separator
// yields a trailing empty piece, trimming may leave an empty text.

std::string join(const std::vector<std::string>& texte, const std::string& trenner);
std::string joinWithChar(const std::vector<std::string>& texte, char trenner);
std::vector<std::string> split(const std::string& text, char trenner);

// Comma-separated signed 32-bit numbers; a piece that is none raises
// boost::bad_lexical_cast.
std::vector<int32_t> parseIndexList(const std::string& text);

std::size_t countChar(const std::string& text, char zeichen);
bool startsWith(const std::string& text, const std::string& praefix);
bool endsWith(const std::string& text, const std::string& suffix);
bool startsWithBlank(const std::string& text);
// Empty text answers false.
bool endsWithBlank(const std::string& text);
// Exactly "null" or empty; case matters.
bool isNullString(const std::string& text);
std::string stripFirstAndLast(const std::string& text);
std::string trimLeft(const std::string& text, const std::string& zeichen);
std::string trimRight(const std::string& text, const std::string& zeichen);
std::string trim(const std::string& text, const std::string& zeichen);
std::string trimWhitespace(const std::string& text);
// Strips blanks, then tabs, then line feeds, then carriage returns from both
// ends, one kind after the other, and tells whether nothing remains.
bool isBlank(const std::string& text);
std::string replaceChar(const std::string& text, char von, char nach);
std::string replaceChars(const std::string& text, const std::string& zeichen, const std::string& ersatz);
std::string replaceAll(const std::string& text, const std::string& suche, const std::string& ersatz);
std::string toLowerClassic(const std::string& text);
// The leading decimal number as a 32-bit value, saturated at the 32-bit
// limits; 0 when the text starts with none. Never fails.
int32_t toLong(const std::string& text);

} // namespace kavronrules_48_0
