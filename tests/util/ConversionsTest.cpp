/*
 * Checks the number, text and truth conversions by comparing results with literal texts and
 * values. The readers come in two kinds: strict ones that throw boost::bad_lexical_cast, or return
 * a default when given one, and lenient ones that yield zero. A locale guard swaps the
 * process-wide locale for one test, to show which results depend on it. A shared helper checks
 * refusals and names the offending text in the failure message.
 */
#include "util/Conversions.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <string>

using namespace tavik::util;

namespace {

// A German-style number punctuation: decimal comma, "." between thousands.
struct GermanPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds one byte of value 3, not the digit '3': groups of three, so a stream using
    // this locale writes 1234567 as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

// Sets a global locale that groups digits for the lifetime of the guard.
class GermanGlobalLocale {
public:
    // The new locale takes ownership of the facet, so nothing here deletes it. std::locale::global
    // returns the locale it replaces, which the destructor needs to put back for the tests that
    // follow.
    GermanGlobalLocale() : previous_(std::locale::global(std::locale(std::locale::classic(), new GermanPunct))) {}
    ~GermanGlobalLocale() { std::locale::global(previous_); }

private:
    std::locale previous_;
};

// The reader comes in as a callable so that one helper serves them all. The quotes in the trace
// make empty texts and outer blanks visible, and EXPECT_THROW lets a caller's loop go on after a
// failure.
template <typename F>
void expectRefused(const char* text, F convert)
{
    SCOPED_TRACE(std::string("\"") + text + "\"");
    EXPECT_THROW(convert(text), boost::bad_lexical_cast);
}

} // namespace

TEST(Conversions, NumbersToText)
{
    EXPECT_EQ(toString(static_cast<short>(SHRT_MIN)), "-32768");
    EXPECT_EQ(toString(static_cast<unsigned short>(65535)), "65535");
    EXPECT_EQ(toString(INT_MIN), "-2147483648");
    EXPECT_EQ(toString(4294967295u), "4294967295");
    EXPECT_EQ(toString(-5L), "-5");
    EXPECT_EQ(toString(LLONG_MIN), "-9223372036854775808");
    EXPECT_EQ(toString(ULLONG_MAX), "18446744073709551615");
    EXPECT_EQ(toString(true), "true");
    EXPECT_EQ(toString(false), "false");

    EXPECT_EQ(toString(0.1), "0,1");
    EXPECT_EQ(toString(1234567.891), "1234567,891");
    EXPECT_EQ(toString(-2.5), "-2,5");
    // A float is written with four significant digits, so 3.14159 becomes 3,142. 100000 has
    // exponent 5, too large for four digits, and switches to the exponent form.
    EXPECT_EQ(toString(100000.0f), "1e+05");
    EXPECT_EQ(toString(3.14159f), "3,142");
}

TEST(Conversions, TextsIgnoreTheGlobalLocale)
{
    GermanGlobalLocale german;
    // A stream that picked up the global locale would write 1.234.567 here.
    EXPECT_EQ(toString(1234567), "1234567");
    EXPECT_EQ(toString(1234.5), "1234,5");
    EXPECT_EQ(toInt("1234"), 1234);
    EXPECT_THROW(toInt("1.234"), boost::bad_lexical_cast);
    // The reading in the classic locale refuses grouped digits too.
    EXPECT_DOUBLE_EQ(toDouble("1234,5"), 1234.5);
    EXPECT_THROW(toDouble("1.234,5"), boost::bad_lexical_cast);
    EXPECT_THROW(toDouble("x1"), boost::bad_lexical_cast);
    EXPECT_THROW(toDouble("1,5x"), boost::bad_lexical_cast);
    EXPECT_THROW(toDouble("1e"), boost::bad_lexical_cast);
    EXPECT_THROW(toDouble(""), boost::bad_lexical_cast);
    EXPECT_DOUBLE_EQ(toDouble("-2,5e2"), -250.0);
    // parseDecimal reads in the global locale: the comma is its point.
    EXPECT_DOUBLE_EQ(parseDecimal("12,25"), 12.25);
}

TEST(Conversions, HexText)
{
    // The width follows the argument's type, two digits per byte: 10 as one byte gives 0A, 255 as
    // two bytes gives 00ff. The flag selects upper case.
    EXPECT_EQ(toHexString(static_cast<uint8_t>(10), true), "0A");
    EXPECT_EQ(toHexString(static_cast<uint16_t>(255), false), "00ff");
    EXPECT_EQ(toHexString(static_cast<uint32_t>(0xDEADBEEF), true), "DEADBEEF");
    EXPECT_EQ(toHexString(static_cast<uint32_t>(0), false), "00000000");
    EXPECT_EQ(toHexString(static_cast<unsigned long long>(0xABC), false), "0000000000000abc");
    // unsigned long is written as a 32-bit number; a wider value loses nothing.
    EXPECT_EQ(toHexString(0xABCul, false), "00000abc");
    EXPECT_EQ(toHexString(0xFFFFFFFFul, true), "FFFFFFFF");
    // Nine digits, one more than the usual eight: eight is a minimum width for this type and not a
    // limit. The value needs a 64-bit unsigned long.
    EXPECT_EQ(toHexString(0x123456789ul, false), "123456789");
    EXPECT_EQ(toHexString(~0ul, false), "ffffffffffffffff");
}

TEST(Conversions, FormatFixed)
{
    EXPECT_EQ(formatFixed(1234.5678, 2), "1234,57");
    EXPECT_EQ(formatFixed(2.0, 0), "2");
    EXPECT_EQ(formatFixed(-0.125, 1), "-0,1");
    // A text this long shows that the result is not cut to a small fixed length: 301 + 1 + 2 = 304
    // characters.
    const std::string huge = formatFixed(1e300, 2);
    EXPECT_EQ(huge.size(), 304u); // 301 digits, comma, 2 decimals
    EXPECT_EQ(huge.substr(huge.size() - 3), ",00");
}

TEST(Conversions, StrictIntegerReaders)
{
    EXPECT_EQ(toInt("+0"), 0);
    EXPECT_EQ(toInt("-2147483648"), INT_MIN);
    EXPECT_EQ(toInt("2147483647"), INT_MAX);
    // Covers a missing number, a sign alone, outer blanks, one step past either int limit, other
    // notations and doubled signs. toLong gets the same list, so it must refuse 2147483648 as
    // well: its range is 32 bits even where long is wider.
    for (const char* bad :
         {"", "-", "+", " 1", "1 ", "2147483648", "-2147483649", "1.0", "0x10", "1e3", "+-1", "-+1", "--1", "++1"}) {
        expectRefused(bad, [](const std::string& t) { return toInt(t); });
        expectRefused(bad, [](const std::string& t) { return toLong(t); });
        // The default forms read without the throwing path: same verdicts.
        EXPECT_EQ(toInt(bad, 42), 42) << bad;
        EXPECT_EQ(toLong(bad, 42), 42) << bad;
    }
    EXPECT_EQ(toInt("-2147483648", 42), INT_MIN);
    EXPECT_EQ(toLong("-2147483648"), INT32_MIN);

    EXPECT_EQ(toUInt("+7"), 7u);
    EXPECT_EQ(toUInt("4294967295"), UINT32_MAX);
    // A minus sign is refused even before zero, so a negative text cannot wrap round to a large
    // unsigned value. 4294967296 is one past the 32-bit maximum.
    for (const char* bad : {"-0", " -0", "\t-1", "4294967296", "", "1 ", "+-0"}) {
        expectRefused(bad, [](const std::string& t) { return toUInt(t); });
        EXPECT_EQ(toUInt(bad, 42u), 42u) << bad;
    }
    EXPECT_EQ(toUInt("+7", 42u), 7u);
    EXPECT_EQ(toInt64("-9223372036854775808"), INT64_MIN);
    expectRefused("9223372036854775808", [](const std::string& t) { return toInt64(t); });
    EXPECT_EQ(toUInt64("18446744073709551615"), UINT64_MAX);
    for (const char* bad : {"-0", "  -1", "18446744073709551616"}) {
        expectRefused(bad, [](const std::string& t) { return toUInt64(t); });
        EXPECT_EQ(toUInt64(bad, 42u), 42u) << bad;
    }
    EXPECT_EQ(toInt64("9223372036854775808", 42), 42);
}

TEST(Conversions, TruthValues)
{
    for (const char* yes : {"true", "TRUE", "yes", "ja", "Ja", "Ok", "oK", "1"}) {
        SCOPED_TRACE(yes);
        EXPECT_TRUE(toBool(yes));
        EXPECT_TRUE(isTrue(yes));
    }
    for (const char* no : {"false", "No", "NEIN", "nEiN", "0"}) {
        SCOPED_TRACE(no);
        EXPECT_FALSE(toBool(no));
        EXPECT_FALSE(isTrue(no));
    }
    // Outer blanks are not trimmed and unknown words are not guessed. toBool throws on them, while
    // isTrue answers false, so a false from isTrue does not prove that the text was a valid "no".
    for (const char* bad : {" true", "true ", "2", "", "wahr"}) {
        expectRefused(bad, [](const std::string& t) { return toBool(t); });
        EXPECT_FALSE(isTrue(bad));
    }
    EXPECT_FALSE(isTrue(" 1"));
    // Opposite defaults for the same text show that the answer is the default and not a trimmed
    // reading of "true".
    EXPECT_TRUE(toBool(" true", true));
    EXPECT_FALSE(toBool(" true", false));
}

TEST(Conversions, DefaultFormsCatchOnlyConversionErrors)
{
    EXPECT_EQ(toInt("x", 7), 7);
    EXPECT_EQ(toInt("12", 7), 12);
    // Out of the 32-bit range counts as a conversion error too, so the default comes back and not
    // a clipped number.
    EXPECT_EQ(toLong("99999999999", -1), -1);
    EXPECT_EQ(toUInt("-1", 9u), 9u);
    EXPECT_EQ(toInt64("", 3), 3);
    EXPECT_EQ(toUInt64("-5", 4u), 4u);
    EXPECT_DOUBLE_EQ(toDouble("abc", 2.5), 2.5);
    EXPECT_FLOAT_EQ(toFloat("1.2.3", 1.5f), 1.5f);
}

TEST(Conversions, FloatingReaders)
{
    struct Case {
        const char* text;
        double value;
    };
    // Blanks are allowed around the number and after its sign, and digits before the comma may be
    // missing. A sign alone reads as zero. EXPECT_DOUBLE_EQ treats -0.0 and 0.0 as equal, so the
    // last case does not pin the sign.
    const Case cases[] = {
        {" - ,5 ", -0.5}, {"-", 0.0}, {"1,5", 1.5}, {"+ 2", 2.0}, {"1e3", 1000.0}, {"0,25E-1", 0.025}, {"-0", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(toDouble(c.text), c.value);
    }
    for (const char* bad : {"1.234,5", "", "1e", "1e+", "12abc", "1 2", "inf"}) {
        expectRefused(bad, [](const std::string& t) { return toDouble(t); });
    }
    EXPECT_FLOAT_EQ(toFloat("3,25"), 3.25f);
    // 1e40 lies above the largest float, about 3.4e38. The strict reader refuses it, whereas
    // parseDecimalAsFloat turns such a value into infinity.
    expectRefused("1e40", [](const std::string& t) { return toFloat(t); });
}

TEST(Conversions, LenientDecimalReaders)
{
    EXPECT_DOUBLE_EQ(parseDecimal("12,5"), 12.5);
    EXPECT_DOUBLE_EQ(parseDecimal(" -3 "), -3.0);
    EXPECT_DOUBLE_EQ(parseDecimal(",5"), 0.5);
    // The point is not accepted as a decimal sign, and the result is zero for the whole text, not
    // the 1 in front of it.
    EXPECT_DOUBLE_EQ(parseDecimal("1.5"), 0.0);
    EXPECT_DOUBLE_EQ(parseDecimal("abc"), 0.0);
    EXPECT_DOUBLE_EQ(parseDecimal(""), 0.0);

    const std::string big = "1" + std::string(50, '0');
    EXPECT_FLOAT_EQ(parseDecimalAsFloat("2,5"), 2.5f);
    EXPECT_EQ(parseDecimalAsFloat(big), std::numeric_limits<float>::infinity());
    EXPECT_EQ(parseDecimalAsFloat("-" + big), -std::numeric_limits<float>::infinity());

    struct Case {
        const char* text;
        int64_t value;
    };
    // The fraction is cut toward zero: -12,9 gives -12, not -13. The two limits must come back
    // exactly, which a detour through double would spoil, since its 53-bit mantissa cannot hold
    // 9223372036854775807.
    const Case cases[] = {
        {"-12,9", -12},
        {"12,9", 12},
        {" + 5 ", 5},
        {"abc", 0},
        {"", 0},
        {",7", 0},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decimalToInt64(c.text), c.value);
    }
}

TEST(Conversions, CompareIgnoreCase)
{
    EXPECT_EQ(compareIgnoreCase("ABC", "abc"), 0);
    EXPECT_EQ(compareIgnoreCase("ÄRGER", "ärger"), 0);
    // Case is folded before comparing, then the shorter text sorts first. Compared as raw bytes,
    // 'a' (97) would come after 'A' (65) and the sign would flip.
    EXPECT_LT(compareIgnoreCase("ab", "ABC"), 0);
    EXPECT_GT(compareIgnoreCase("b", "A"), 0);
    EXPECT_GT(compareIgnoreCase("ä", "z"), 0); // bytewise: UTF-8 lead bytes sort after ASCII
}
