/*
 * Converts between text and numbers or booleans, with a decimal comma in the text. The strict
 * forms throw boost::bad_lexical_cast for an unreadable text; the forms with a second argument
 * return that default instead. Integers are read by readInteger, and floating values by
 * toFloating, which keeps the host's global locale out of the result. parseDecimal,
 * parseDecimalAsFloat and decimalToInt64 are a lenient path beside these: they answer 0 for a text
 * that is no number and do not refuse values out of range.
 */
#include "util/Conversions.h"

#include "util/CharacterTable.h"
#include "util/NumberText.h"
#include "util/TextFunctions.h"

#include <boost/lexical_cast.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>
#include <type_traits>
#include <typeinfo>

namespace tavik::util {

namespace {

template <typename T>
std::string integerText(T value)
{
    // std::to_chars writes exactly the classic locale's digits, no grouping.
    char buffer[24];
    // The longest results, such as -9223372036854775808, take 20 characters, so the buffer
    // suffices and the error code needs no test. No terminator is written; ptr marks the end.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <typename T>
std::string floatText(T value, int precision)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.exceptions(std::ios::badbit);
    // Counts significant digits, not decimals: with 4, the value 3.14159 becomes "3,142" and
    // 123456 becomes "1,235e+05".
    out.precision(precision);
    out << value;
    return replaceAll(out.str(), ".", ",");
}

template <typename T>
[[noreturn]] void refuse()
{
    // This type derives from std::bad_cast, which is what orDefault catches.
    throw boost::bad_lexical_cast(typeid(std::string), typeid(T));
}

// An optional sign and decimal digits, nothing else, within the range of T.
// Read without any locale: the lexical conversion would accept the thousands
// separators of a global locale that the host may have set. False, and the
// value untouched, for any other text; the forms with a default answer
// without an exception, because some callers meet unreadable texts on
// every run.
template <typename T>
bool readInteger(const std::string& text, T& value)
{
    const char* first = text.data();
    const char* const last = text.data() + text.size();
    // std::from_chars accepts a minus but no plus, so the plus is stepped over here. minusAllowed
    // then keeps "+-5" from being read as -5.
    const bool plus = first != last && *first == '+';
    if (plus) {
        ++first;
    }
    const bool minusAllowed = !plus && std::is_signed_v<T>;
    if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || (minusAllowed && *first == '-'))) {
        return false;
    }
    T read{};
    const auto result = std::from_chars(first, last, read);
    // ec reports an overflow, as for "2147483648" read into a 32-bit int; a ptr short of last
    // means trailing characters, as in "12a".
    if (result.ec != std::errc() || result.ptr != last) {
        return false;
    }
    value = read;
    return true;
}

template <typename T>
T strictInteger(const std::string& text)
{
    T value{};
    if (!readInteger(text, value)) {
        refuse<T>();
    }
    return value;
}

template <typename T>
T integerOr(const std::string& text, T defaultValue)
{
    T value = defaultValue;
    return readInteger(text, value) ? value : defaultValue;
}

template <typename T>
T toFloating(const std::string& text)
{
    const std::string prepared = replaceAll(prepareNumber(text), ",", ".");
    // lexical_cast follows the global locale, so it is used directly only while that is the
    // classic one.
    if (std::locale() == std::locale::classic()) {
        return boost::lexical_cast<T>(prepared);
    }
    // The lexical conversion would follow the global locale.
    if (prepared.empty() || !(std::isdigit(static_cast<unsigned char>(prepared.front())) || prepared.front() == '+' ||
                              prepared.front() == '-')) {
        // Extraction from a stream skips leading white space, so a text that starts with it has to
        // be turned away beforehand.
        refuse<T>();
    }
    std::istringstream in(prepared);
    in.imbue(std::locale::classic());
    in.exceptions(std::ios::badbit);
    T value{};
    in >> value;
    // Anything left behind the number refuses the whole text: "1.5x" fails although 1.5 was read.
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) {
        refuse<T>();
    }
    return value;
}

// Only a std::bad_cast leads to the default; other exceptions, such as a failed allocation, pass
// through to the caller.
template <typename T, typename Convert>
T orDefault(const std::string& text, T defaultValue, Convert convert)
{
    try {
        return convert(text);
    } catch (const std::bad_cast&) {
        return defaultValue;
    }
}

} // namespace

namespace detail {

// Pads with zeros up to digits places and widens when the value needs more: 0x1A3 with digits 2
// leaves 1 after the shift by 8, so a third place is added and the result is "1A3", while 0xF with
// 4 gives "000F". The test against 16 avoids a shift by 64 bits or more, which is undefined.
std::string hexDigits(uint64_t value, std::size_t digits, bool upperCase)
{
    const char* const alphabet = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    // digits is the least number written.
    for (uint64_t rest = digits < 16 ? value >> (4 * digits) : 0; rest != 0; rest >>= 4) {
        ++digits;
    }
    std::string out(digits, '0');
    for (std::size_t i = digits; i-- > 0 && value != 0; value >>= 4) {
        out[i] = alphabet[value & 0x0F];
    }
    return out;
}

} // namespace detail

std::string toString(short value) { return integerText(value); }
std::string toString(unsigned short value) { return integerText(value); }
std::string toString(int value) { return integerText(value); }
std::string toString(unsigned int value) { return integerText(value); }
std::string toString(long value) { return integerText(value); }
std::string toString(unsigned long value) { return integerText(value); }
std::string toString(long long value) { return integerText(value); }
std::string toString(unsigned long long value) { return integerText(value); }
std::string toString(bool value) { return value ? "true" : "false"; }
std::string toString(float value) { return floatText(value, 4); }
std::string toString(double value) { return floatText(value, 13); }

std::string formatFixed(double value, int decimals)
{
    // The first call only measures. The second needs one more byte for the terminator, which the
    // resize then cuts off: 2.5 with two decimals measures 4, is written into 5 bytes and comes
    // out as "2,50".
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    if (length <= 0) {
        return {};
    }
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%.*f", decimals, value);
    out.resize(static_cast<std::size_t>(length));
    return replaceAll(out, ".", ",");
}

int toInt(const std::string& text) { return strictInteger<int>(text); }
int toInt(const std::string& text, int d) { return integerOr(text, d); }

int32_t toLong(const std::string& text) { return strictInteger<int32_t>(text); }
int32_t toLong(const std::string& text, int32_t d) { return integerOr(text, d); }

uint32_t toUInt(const std::string& text) { return strictInteger<uint32_t>(text); }
uint32_t toUInt(const std::string& text, uint32_t d) { return integerOr(text, d); }

int64_t toInt64(const std::string& text) { return strictInteger<int64_t>(text); }
int64_t toInt64(const std::string& text, int64_t d) { return integerOr(text, d); }

uint64_t toUInt64(const std::string& text) { return strictInteger<uint64_t>(text); }
uint64_t toUInt64(const std::string& text, uint64_t d) { return integerOr(text, d); }

bool toBool(const std::string& text)
{
    const std::string lower = toLower(text);
    if (lower == "true" || lower == "yes" || lower == "ja" || lower == "ok" || lower == "1") {
        return true;
    }
    if (lower == "false" || lower == "no" || lower == "nein" || lower == "0") {
        return false;
    }
    // refuse does not return, so no value has to follow; the form with a default turns its
    // exception into d.
    refuse<bool>();
}
bool toBool(const std::string& text, bool d)
{
    return orDefault(text, d, [](const std::string& t) { return toBool(t); });
}

double toDouble(const std::string& text) { return toFloating<double>(text); }
double toDouble(const std::string& text, double d)
{
    return orDefault(text, d, [](const std::string& t) { return toDouble(t); });
}

float toFloat(const std::string& text) { return toFloating<float>(text); }
float toFloat(const std::string& text, float d)
{
    return orDefault(text, d, [](const std::string& t) { return toFloat(t); });
}

// Accepts the same words for true as toBool but refuses nothing: "nein", an empty text and an
// unknown word are all false.
bool isTrue(const std::string& text)
{
    if (text == "1") {
        return true;
    }
    const std::string lower = toLower(text);
    return lower == "true" || lower == "yes" || lower == "ja" || lower == "ok";
}

double parseDecimal(const std::string& text)
{
    if (!isDecimalNumber(text) && !isInteger(text)) {
        return 0;
    }
    // Copies the global locale of this moment. The separator put into the text and the stream that
    // reads it both come from this copy, so they agree; if it uses a point, "1,5" is read as
    // "1.5".
    const std::locale global;
    const char point = std::use_facet<std::numpunct<char>>(global).decimal_point();
    std::istringstream in(replaceAll(prepareNumber(text), ",", std::string(1, point)));
    in.imbue(global);
    in.exceptions(std::ios::badbit);
    // A failed reading stores 0; one out of range the largest value of its
    // sign, which is the better answer for a long run of digits.
    double value = 0;
    in >> value;
    return value;
}

float parseDecimalAsFloat(const std::string& text)
{
    const double value = parseDecimal(text);
    // Converting a double beyond the range of float is undefined, so such a value becomes an
    // infinity of its sign. This includes the largest double, which parseDecimal returns for an
    // overlong run of digits.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

int64_t decimalToInt64(const std::string& text)
{
    std::string digits;
    if (isInteger(text)) {
        digits = signedAbsText(text);
    } else if (isDecimalNumber(text)) {
        // Decimals are dropped, not rounded: "12,9" gives 12.
        digits = signedAbsText(prefixBefore(text, ","));
    } else {
        return 0;
    }
    // strtoll clamps: a number too large gives 9223372036854775807, where toInt64 would throw. The
    // fixed base 10 keeps a leading zero from meaning octal.
    return std::strtoll(digits.c_str(), nullptr, 10);
}

int compareIgnoreCase(const std::string& left, const std::string& right)
{
    // compare promises only a sign, which is reduced to -1, 0 or 1 below. The order is that of the
    // lowered UTF-8 bytes, not of a dictionary, so "ä" sorts after "z"; J with a combining caron
    // equals U+01F0, because toLower joins the two.
    const int order = toLower(left).compare(toLower(right));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace tavik::util
