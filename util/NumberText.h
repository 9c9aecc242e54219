#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Number texts in the German form (digits, decimal comma, optional sign,
// possibly blanks around them), handled as text. Blanks are the blank set
// " \t\r\n"; widths count code points.
namespace tavik::util {

// The trimmed text without one leading "+" or "-", trimmed again.
std::string stripSign(const std::string& text);
// stripSign of the trimmed text; "0" when nothing is left.
std::string absText(const std::string& text);
// "-" when the trimmed text begins with "-", then absText.
std::string signedAbsText(const std::string& text);
// The form in which a number text is read: trimmed, sign in front, "0" in
// front of a rest that does not begin with a digit; "" stays "".
std::string prepareNumber(const std::string& text);
// The shortest form for printing: sign kept ("+" dropped), leading zeros
// removed, "0" in front of a leading comma that zeros stood before.
std::string normalizeNumber(const std::string& text);

std::string padLeft(const std::string& text, std::size_t width, uint16_t fill);
std::string padRight(const std::string& text, std::size_t width, uint16_t fill);
// absText padded with "0" to the width.
std::string zeroPadAbs(const std::string& text, std::size_t width);
// zeroPadAbs with the minus sign kept in front; the width counts the digits.
std::string zeroPadNumber(const std::string& text, std::size_t width);

// A "." between the groups of three of the integer part: 1234567,89 gives
// 1.234.567,89. A group counts characters, so a "." never falls inside a
// UTF-8 sequence. A sign ends the integer part; what stands before it is
// dropped.
std::string groupThousands(const std::string& text);

// An optional sign and one or more digits, blanks around them allowed.
bool isInteger(const std::string& text);
// An optional sign, then digits with at most one ",". A lone sign or a lone
// comma counts.
bool isDecimalNumber(const std::string& text);
// A decimal number with exactly two decimals.
bool isAmount(const std::string& text);
// Every byte an ASCII digit; true for the empty text.
bool allDigits(const std::string& text);
// The sum of the decimal digits among the code points.
int digitSum(const std::string& text);

} // namespace tavik::util
