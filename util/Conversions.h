#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>

// Numbers and truth values to text and back. Texts for the machine follow
// the classic locale whatever the process has set; decimal numbers for
// people are written with a decimal comma. A text that does not convert
// raises boost::bad_lexical_cast; every reader also has a form with a
// default that is returned instead.
namespace tavik::util {

std::string toString(short value);
std::string toString(unsigned short value);
std::string toString(int value);
std::string toString(unsigned int value);
std::string toString(long value);
std::string toString(unsigned long value);
std::string toString(long long value);
std::string toString(unsigned long long value);
std::string toString(bool value); // "true" or "false"
// General format with 4 (float) or 13 (double) significant digits, "." as
// ",": 0.1 gives "0,1", 100000.0f gives "1e+05".
std::string toString(float value);
std::string toString(double value);
// A character string would otherwise become a truth value.
std::string toString(const char*) = delete;

namespace detail {
std::string hexDigits(uint64_t value, std::size_t digits, bool upperCase);
}

// Zero-filled to twice the byte width of the argument's type (2, 4, 8 or 16
// digits), unsigned long as a 32-bit number (8 digits), as the framework's
// texts have it; a value wider than that keeps every digit. 16 digits for a
// 64-bit value: pass it as unsigned long long.
template <std::unsigned_integral T>
requires(!std::same_as<T, bool>) std::string toHexString(T value, bool upperCase)
{
    constexpr std::size_t bytes = std::same_as<T, unsigned long> ? 4 : sizeof(T);
    return detail::hexDigits(static_cast<uint64_t>(value), 2 * bytes, upperCase);
}

// printf's "%.*f" with "," as decimal separator.
std::string formatFixed(double value, int decimals);

// Strict readers: an optional sign and digits, nothing else, within range.
// toUInt and toUInt64 refuse a minus sign, also one after blanks.
int toInt(const std::string& text);
int toInt(const std::string& text, int defaultValue);
int32_t toLong(const std::string& text);
int32_t toLong(const std::string& text, int32_t defaultValue);
uint32_t toUInt(const std::string& text);
uint32_t toUInt(const std::string& text, uint32_t defaultValue);
int64_t toInt64(const std::string& text);
int64_t toInt64(const std::string& text, int64_t defaultValue);
uint64_t toUInt64(const std::string& text);
uint64_t toUInt64(const std::string& text, uint64_t defaultValue);
// "true", "yes", "ja", "ok", "1" and "false", "no", "nein", "0" in any case;
// blanks are not removed.
bool toBool(const std::string& text);
bool toBool(const std::string& text, bool defaultValue);
// A number text prepared (blanks and sign, "," as decimal point) and then
// read whole.
double toDouble(const std::string& text);
double toDouble(const std::string& text, double defaultValue);
float toFloat(const std::string& text);
float toFloat(const std::string& text, float defaultValue);

// Readers that never throw a conversion error.
// True for "true", "yes", "ja", "ok" in any case, and for "1".
bool isTrue(const std::string& text);
// The value of an integer or decimal number text (German comma), else 0.
double parseDecimal(const std::string& text);
// parseDecimal narrowed; beyond the range of float the infinity of its sign.
float parseDecimalAsFloat(const std::string& text);
// The integer part of an integer or decimal number text, cut towards zero;
// 0 for anything else.
int64_t decimalToInt64(const std::string& text);
// Both texts lower-cased, then compared bytewise: -1, 0 or 1.
int compareIgnoreCase(const std::string& left, const std::string& right);

} // namespace tavik::util
