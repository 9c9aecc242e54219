/*
 * Checks fraction arithmetic on signed 64-bit parts, first against a table of reference results
 * and then with chosen cases at the limits. Results mostly go through passt, which reads "x" as
 * the invalid value and otherwise compares numerator and denominator. A result that does not fit
 * turns invalid, spreads through later operations and makes comparisons false. Exceptions are kept
 * for a negative number of decimal places and for turning an invalid value into an int.
 */
#include "rules/value/RationalNumber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

using kavronrules_48_0::DivisionByZero;
using kavronrules_48_0::RationalNumber;

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

RationalNumber frac(int64_t z, int64_t n) { return RationalNumber::fromFraction(z, n); }

// "x" is the invalid value, else "n/d" in lowest terms. A zero result is
// held with whatever denominator the operation had, so only its numerator
// is compared.
::testing::AssertionResult passt(const RationalNumber& r, const std::string& expected)
{
    if (expected == "x") {
        if (r.isUngueltig()) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "expected invalid, got " << r.toString();
    }
    if (r.isUngueltig()) {
        return ::testing::AssertionFailure() << "expected " << expected << ", got invalid";
    }
    // The expected text needs its slash: without one, npos + 1 wraps to 0 and "5" would be read as
    // 5/5.
    std::size_t slash = expected.find('/');
    int64_t z = std::stoll(expected.substr(0, slash));
    int64_t n = std::stoll(expected.substr(slash + 1));
    // For an expected zero the numerator decides alone, so "0/1" also accepts 0/100.
    if (z == 0 ? r.getZaehler() == 0 : (r.getZaehler() == z && r.getNenner() == n)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected " << expected << ", got " << r.toString();
}

} // namespace

// The table comes from Python's fractions module (tools/gen_rational_reference.py)
// and covers operands at and next to the 64-bit limits.
TEST(RationalNumber, AgreesWithReferenceArithmetic)
{
    std::ifstream in(TAVIK_SOURCE_DIR "/tests/rules/rational_reference.txt");
    ASSERT_TRUE(in) << "reference table missing";
    std::string line;
    int pairs = 0;
    int roundings = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream s(line);
        std::string kind;
        int64_t an, ad;
        // Both kinds of line start with the kind and the fraction a. A "pair" goes on with b, the
        // sign of the comparison and four results; a "round" with places, mode, the rounded
        // fraction and its text.
        s >> kind >> an >> ad;
        RationalNumber a = frac(an, ad);
        ASSERT_TRUE(a.isGueltig()) << line;
        if (kind == "pair") {
            int64_t bn, bd;
            int cmp;
            std::string add, sub, mul, div;
            s >> bn >> bd >> cmp >> add >> sub >> mul >> div;
            RationalNumber b = frac(bn, bd);
            EXPECT_TRUE(passt(a + b, add)) << "add " << line;
            EXPECT_TRUE(passt(a - b, sub)) << "sub " << line;
            EXPECT_TRUE(passt(a * b, mul)) << "mul " << line;
            EXPECT_TRUE(passt(a / b, div)) << "div " << line;
            // Works on a copy, because a is still needed unchanged for the comparisons below.
            RationalNumber c = a;
            c += b;
            EXPECT_TRUE(passt(c, add)) << "+= " << line;
            EXPECT_EQ(a < b, cmp < 0) << line;
            EXPECT_EQ(a > b, cmp > 0) << line;
            EXPECT_EQ(a <= b, cmp <= 0) << line;
            EXPECT_EQ(a >= b, cmp >= 0) << line;
            EXPECT_EQ(a == b, cmp == 0) << line;
            EXPECT_EQ(a != b, cmp != 0) << line;
            ++pairs;
        } else {
            ASSERT_EQ(kind, "round") << line;
            int32_t k;
            uint32_t mode;
            std::string result, text;
            s >> k >> mode >> result >> text;
            EXPECT_TRUE(passt(a.runde(k, mode), result)) << line;
            // The table writes "-" for the invalid text, since "Ungueltiger Wert" contains a blank
            // and >> would read just its first word.
            EXPECT_EQ(a.toString(k, mode), text == "-" ? "Ungueltiger Wert" : text) << line;
            ++roundings;
        }
    }
    // Without these lower bounds a table that was cut short would pass with hardly anything
    // compared.
    EXPECT_GT(pairs, 2000);
    EXPECT_GT(roundings, 3000);
}

TEST(RationalNumber, ParsesNumberTextsLeniently)
{
    // Comma and dot both start the decimals, blanks are skipped and a trailing minus negates. In
    // "1.2.3" the places count from the first separator, giving 123/100. Text without digits is
    // 0/1. Non-zero values are reduced: "0.0000000000000025" is 25/10^16, hence 1/400000000000000,
    // whereas "0.00" stays 0/100.
    struct Fall {
        const char* text;
        int64_t z;
        int64_t n;
    } cases[] = {
        {"1.005", 201, 200},
        {"-12,50", -25, 2},
        {"1 000,5", 2001, 2},
        {"5-", -5, 1},
        {"1.2.3", 123, 100},
        {"abc", 0, 1},
        {"", 0, 1},
        {"0.00", 0, 100},
        {"+7", 7, 1},
        {"2050.00", 2050, 1},
        {"0.19", 19, 100},
        {"0.25", 1, 4},
        {"-0.08", -2, 25},
        {"9223372036854775807", kMax, 1},
        {"-9223372036854775808", kMin, 1},
        {"999999999999999999", 999999999999999999, 1},
        {"0.0000000000000025", 1, 400000000000000},
    };
    for (const Fall& c : cases) {
        RationalNumber r(c.text);
        ASSERT_TRUE(r.isGueltig()) << c.text;
        EXPECT_EQ(r.getZaehler(), c.z) << c.text;
        EXPECT_EQ(r.getNenner(), c.n) << c.text;
    }
    EXPECT_TRUE(RationalNumber("0.00") == 0);
    EXPECT_EQ(RationalNumber("0.00").toString(), "0/100");
}

TEST(RationalNumber, NumberTextsBeyondSixtyFourBitsAreInvalid)
{
    // The first two lie one past either limit. The last two need a power of ten beyond 2^63 - 1 as
    // denominator, so even "1,000..." is invalid although its value is 1.
    for (const char* text : {"9223372036854775808", "-9223372036854775809", "123456789012345678901234",
                             "0.0000000000000000001", "1,0000000000000000000"}) {
        EXPECT_TRUE(RationalNumber(text).isUngueltig()) << text;
    }
}

TEST(RationalNumber, InvalidValuesPropagateAndCompareFalse)
{
    RationalNumber bad = RationalNumber(1) / RationalNumber(0);
    ASSERT_TRUE(bad.isUngueltig());
    EXPECT_TRUE(RationalNumber(1, 0).isUngueltig());
    EXPECT_TRUE((RationalNumber(kMax) * 2).isUngueltig());
    EXPECT_TRUE((bad + 1).isUngueltig());
    EXPECT_TRUE((RationalNumber(1) - bad).isUngueltig());
    EXPECT_TRUE(bad.reciprocal().isUngueltig());
    EXPECT_TRUE(RationalNumber(0).reciprocal().isUngueltig());
    // An invalid value is neither equal nor unequal to itself, as with a floating-point NaN, so
    // !(a == b) must not be used in place of a != b.
    EXPECT_FALSE(bad == bad);
    EXPECT_FALSE(bad != bad);
    EXPECT_FALSE(bad < 1);
    EXPECT_FALSE(bad >= 1);
    EXPECT_FALSE(RationalNumber(1) <= bad);
    EXPECT_EQ(bad.toString(), "Ungueltiger Wert");
    EXPECT_EQ(bad.toString(2, 0), "Ungueltiger Wert");
    // The invalid result keeps the left operand's parts.
    RationalNumber left = frac(kMax, 1) + frac(1, 1);
    EXPECT_EQ(left.getZaehler(), kMax);
    EXPECT_EQ(left.getNenner(), 1);
}

TEST(RationalNumber, LimitsOfTheNumeratorAreExact)
{
    // 2^63 - 1 leaves remainder 1 when divided by 3, so the sum stays kMax/3 and just fits. One
    // third more gives 2^63/3, which cannot be reduced either and is therefore invalid.
    EXPECT_TRUE(passt(frac(kMax - 1, 3) + frac(1, 3), std::to_string(kMax) + "/3"));
    EXPECT_TRUE(passt(frac(kMax, 3) + frac(1, 3), "x"));
    EXPECT_TRUE(passt(frac(kMin + 1, 1) - frac(1, 1), std::to_string(kMin) + "/1"));
    EXPECT_TRUE(passt(frac(kMin, 1) - frac(1, 1), "x"));
    // The sign of 2^63 has no room: negation, absolute value, reciprocal
    // and -2^63 / -1 give the invalid value instead of wrapping.
    EXPECT_TRUE((-frac(kMin, 1)).isUngueltig());
    EXPECT_TRUE(frac(kMin, 1).abs().isUngueltig());
    EXPECT_TRUE(frac(kMin, 1).reciprocal().isUngueltig());
    EXPECT_TRUE((frac(kMin, 1) / frac(-1, 1)).isUngueltig());
    // A negative denominator hands its sign to the numerator, as 3/-4 becomes -3/4; here that
    // would need the denominator +2^63.
    EXPECT_TRUE(frac(1, kMin).isUngueltig());
}

TEST(RationalNumber, SignsAndReciprocals)
{
    EXPECT_TRUE(passt(RationalNumber(1, 3) + RationalNumber(1, 6), "1/2"));
    EXPECT_TRUE(passt(RationalNumber(1, 2) - RationalNumber(1, 3), "1/6"));
    EXPECT_TRUE(passt(RationalNumber(3, 4) / RationalNumber(-3, 8), "-2/1"));
    EXPECT_TRUE(passt(RationalNumber(3, -4), "-3/4"));
    EXPECT_TRUE(passt(RationalNumber(-3, 4).reciprocal(), "-4/3"));
    EXPECT_TRUE(passt(RationalNumber(-3, 4).abs(), "3/4"));
    EXPECT_EQ(RationalNumber(3, 2).toString(), "3/2");
    // toInt cuts towards zero, as integer division does: 3.5 gives 3 and -3.5 gives -3, not -4.
    EXPECT_EQ(RationalNumber(7, 2).toInt(), 3);
    EXPECT_EQ(RationalNumber(-7, 2).toInt(), -3);
}

TEST(RationalNumber, RoundingModes)
{
    // Mode 0 rounds halves away from zero (-2.5 to -3), mode 1 rounds up (2.1 to 3, -2.5 to -2)
    // and mode 2 rounds down (-2.1 to -3). The unknown mode 9 gives 3 for 2.5, as mode 0 does. A
    // value rounded to zero loses its minus: -0.001 becomes "0,00".
    struct Fall {
        const char* value;
        int32_t places;
        uint32_t mode;
        const char* text;
    } cases[] = {
        {"2.5", 0, 0, "3"},   {"-2.5", 0, 0, "-3"},     {"-2.5", 0, 1, "-2"}, {"2.1", 0, 1, "3"},
        {"-2.1", 0, 2, "-3"}, {"2.9", 0, 2, "2"},       {"2.5", 0, 9, "3"},   {"-0.005", 2, 0, "-0,01"},
        {"0", 2, 0, "0,00"},  {"-0.001", 2, 0, "0,00"},
    };
    for (const Fall& c : cases) {
        EXPECT_EQ(RationalNumber(c.value).toString(c.places, c.mode), c.text) << c.value << " " << c.mode;
    }
    EXPECT_EQ(RationalNumber(1, 3).toString(2, 0), "0,33");
    // 2.345 rounds to 235/100, which is reduced by 5 to 47/20.
    EXPECT_TRUE(passt(RationalNumber("2.345").runde(2, 0), "47/20"));
}

TEST(RationalNumber, FailuresOfConversions)
{
    EXPECT_THROW(RationalNumber(1).runde(-1, 0), std::runtime_error);
    EXPECT_THROW(RationalNumber(1).toString(-1, 0), std::runtime_error);
    // Dividing by zero does not throw by itself; the conversion to int does. The message shows the
    // left operand's 1/1 together with the invalid flag.
    try {
        (RationalNumber(1) / 0).toInt();
        FAIL() << "no exception";
    } catch (const DivisionByZero& e) {
        EXPECT_STREQ(e.what(), "In Class RationalNumber. [Zaehler=1, Nenner=1, Gekuerzt=1, WertUngueltig=1]");
    }
    try {
        RationalNumber(1).runde(-2, 0);
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Fehlerhafter Aufruf: die Methode RationalNumber::runde darf nicht mit "
                                         "einem negativen Wert fuer 'kommastellen' aufgerufen werden.");
    }
    EXPECT_EQ(RationalNumber::zehnHoch(7), 10000000);
    // The sign of the exponent is dropped: -3 gives 10^3, not a fraction.
    EXPECT_EQ(RationalNumber::zehnHoch(-3), 1000);
}
