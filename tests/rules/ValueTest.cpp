/*
 * Checks the value types for numbers, strings and dates, above all how doubt about an input
 * travels through a calculation. A number carries its amount plus flags for inaccessible, may be
 * larger, may be smaller and no value; strings and dates carry a default-for-absent and an
 * inaccessible flag. The small builders below make operands, and erwarteZahl compares amount and
 * all four flags of a result, so a lost or extra flag fails as surely as a wrong amount. Numbers,
 * texts and formats become numbers first, then come arithmetic, comparison, and finally the
 * two-way traffic between dates and numbers.
 */
#include "rules/format/FormatDefinitionString.h"
#include "rules/format/FormatDefinitionZahl.h"
#include "rules/meta/MetaTabellen.h"
#include "rules/value/ZOPValue.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

using namespace kavronrules_48_0;
namespace bg = boost::gregorian;
namespace bpt = boost::posix_time;

namespace {

struct Merker {
    // The order matters: merkerVon and the braced expectations in the tests fill these four bools
    // by position, so swapping two members would still compile and silently change what is
    // compared. Four times false describes an exact, present number.
    bool inaccessible, larger, smaller, noValue;
};

Merker merkerVon(const ZOPRationalNumber& n)
{
    return {n.isInaccessible(), n.mayBeLarger(), n.mayBeSmaller(), !n.hasValue()};
}

// Compares amounts as RationalNumber, not as text, so "12.5" matches whatever spelling the number
// came from. Each flag has its own EXPECT, so a failing run shows which one differs.
void erwarteZahl(const ZOPRationalNumber& n, const char* value, Merker want)
{
    EXPECT_TRUE(n.getRationalNumber() == RationalNumber(value)) << n.getRationalNumber().toString() << " vs " << value;
    const Merker got = merkerVon(n);
    EXPECT_EQ(got.inaccessible, want.inaccessible);
    EXPECT_EQ(got.larger, want.larger);
    EXPECT_EQ(got.smaller, want.smaller);
    EXPECT_EQ(got.noValue, want.noValue);
}

// Builds a number that is accessible and present; only the two bound flags can be chosen. num("0",
// true) therefore means zero or more, and num("4", false, true) means four or less.
ZOPRationalNumber num(const char* v, bool larger = false, bool smaller = false)
{
    return ZOPRationalNumber(RationalNumber(v), false, larger, smaller, false);
}

// Without hours and minutes the date stands at midnight, which matters wherever days are counted
// from full 24-hour spans.
ZOPDate datumUm(int y, int m, int d, int hh = 0, int mm = 0)
{
    return ZOPDate(bpt::ptime(bg::date(y, m, d), bpt::hours(hh) + bpt::minutes(mm)));
}

} // namespace

TEST(ValueTest, FieldTextBecomesNumberByFormat)
{
    // The first member decides the outcome below: with true, an absent field read through this
    // format may turn out smaller than zero, with false it may only turn out larger.
    const FormatDefinitionZahl mitMinus(ZahlFormatDaten{true, true, false, 12, 2, -1, -1, 4, -1, 16, true, "", ""});
    const FormatDefinitionZahl ohneMinus(ZahlFormatDaten{false, true, false, 12, 2, -1, -1, 4, -1, 15, true, "", ""});
    const FormatDefinitionString text(StringFormatDaten{-1, 20, 0, 20, nullptr, nullptr, false, false});
    erwarteZahl(ZOPRationalNumber(ZOPString::absent(), &mitMinus), "0", {false, true, true, true});
    erwarteZahl(ZOPRationalNumber(ZOPString::absent(), &ohneMinus), "0", {false, true, false, true});
    erwarteZahl(ZOPRationalNumber(ZOPString("12,50"), &ohneMinus), "12.5", {false, false, false, false});
    // Empty text also gives 0 without a value, but none of the doubt of an absent field: the field
    // is known to be empty, so neither bound flag is set.
    erwarteZahl(ZOPRationalNumber(ZOPString(""), &ohneMinus), "0", {false, false, false, true});
    erwarteZahl(ZOPRationalNumber(ZOPString::inaccessible(), &mitMinus), "0", {true, false, false, true});
    // Only a number format can rule out values below zero.
    erwarteZahl(ZOPRationalNumber(ZOPString::absent(), &text), "0", {false, true, true, true});
}

TEST(ValueTest, ArithmeticCarriesBoundFlags)
{
    const ZOPRationalNumber absentLarger = num("0", true, false);
    // Zero or more, less 5, is -5 or more, so the flag keeps its direction. Subtracting the same
    // operand from 5 gives 5 or less, so there it turns into may be smaller.
    erwarteZahl(absentLarger.subtract(num("5")), "-5", {false, true, false, false});
    erwarteZahl(num("5").subtract(absentLarger), "5", {false, false, true, false});
    // The sign of the exact factor decides the direction: three times zero or more stays zero or
    // more, while -3 times zero or more is zero or less. The flag must survive although the
    // product itself is 0.
    erwarteZahl(num("3").multiply(absentLarger), "0", {false, true, false, false});
    erwarteZahl(num("-3").multiply(absentLarger), "0", {false, false, true, false});
    // Ten or more divided by -2 is -5 or less: a negative divisor turns the flag round just as a
    // negative factor does.
    erwarteZahl(num("10", true).divide(num("-2")), "-5", {false, false, true, false});
    // Inaccessibility spreads from one operand to the sum, which still counts the inaccessible
    // side as 0 and so holds 1.
    erwarteZahl(num("1").add(ZOPRationalNumber::inaccessible()), "1", {true, false, false, false});
    // No value survives only where both operands lack one.
    erwarteZahl(ZOPRationalNumber::absent().add(ZOPRationalNumber::absent()), "0", {false, true, true, true});
    erwarteZahl(ZOPRationalNumber::absent().add(num("2")), "2", {false, true, true, false});
}

TEST(ValueTest, InvalidOperandsAndZeroDivisorGiveInvalidNumber)
{
    // The stored amount decides, not the doubt: a divisor of 0 that may be larger still gives the
    // invalid number instead of throwing. The exception comes only when the invalid number is
    // turned into an integer.
    EXPECT_TRUE(num("10").divide(num("0", true)).isInvalid());
    EXPECT_TRUE(ZOPRationalNumber::invalid().add(num("1")).isInvalid());
    EXPECT_TRUE(num("1").multiply(ZOPRationalNumber::invalid()).isInvalid());
    EXPECT_TRUE(ZOPRationalNumber::invalid().abs().isInvalid());
    EXPECT_TRUE(ZOPRationalNumber::invalid().round(2).isInvalid());
    EXPECT_THROW(ZOPRationalNumber::invalid().toInt(), DivisionByZero);
    // Every comparison with the invalid number is false.
    EXPECT_FALSE(ZOPRationalNumber::invalid() == ZOPRationalNumber::invalid());
    // Because even equality of the invalid number with itself is false, == cannot be used to
    // detect it; isInvalid() must be asked.
    EXPECT_FALSE(ZOPRationalNumber::invalid() < num("1"));
}

TEST(ValueTest, MaxMinAbsAndRounding)
{
    // The exact 3 holds the maximum at 3 even if the other operand is smaller, so the doubt
    // vanishes.
    erwarteZahl(ZOPRationalNumber::max(num("3", false, true), num("3")), "3", {false, false, false, false});
    erwarteZahl(ZOPRationalNumber::max(num("-7"), num("-2", false, true)), "-2", {false, false, true, false});
    // Both directions stay open: the result rises if the true value behind -7 is higher, and falls
    // below -7 if the one behind -2 is, say, -10.
    erwarteZahl(ZOPRationalNumber::min(num("-7", true), num("-2", false, true)), "-7", {false, true, true, false});
    // A value of -4 or more could be -1 or 9, so its absolute value may lie on either side of 4.
    // With -4 or less, as in the next case, the absolute value can only be 4 or more.
    erwarteZahl(num("-4", true).abs(), "4", {false, true, true, false});
    erwarteZahl(num("-4", false, true).abs(), "4", {false, true, false, false});
    erwarteZahl(num("4", false, true).abs(), "4", {false, true, true, false});

    // Rounding leaves the may-be-larger flag in place, and the rounded result counts as having a
    // value.
    const ZOPRationalNumber roh(RationalNumber("2.345"), false, true, false, true);
    erwarteZahl(roh.round(2), "2.35", {false, true, false, false});
    erwarteZahl(num("2.341").roundUp(2), "2.35", {false, false, false, false});
    // Halves go away from zero, so -2.345 becomes -2.35 just as 2.345 becomes 2.35; roundUp and
    // roundDown ignore the half and take 2.341 to 2.35 and 2.349 to 2.34.
    erwarteZahl(num("-2.345").round(2), "-2.35", {false, false, false, false});
    erwarteZahl(num("2.349").roundDown(2), "2.34", {false, false, false, false});
}

TEST(ValueTest, OrderingCertainty)
{
    // 0 means the flags cannot upset the order of the two amounts, 1 means they might. 1 or more
    // against 2 is open, since the left side could be 3; 3 or more against 2 is settled, since the
    // gap can only grow. An invalid operand counts as uncertain.
    EXPECT_EQ(ZOPRationalNumber::orderingCertainty(num("1"), num("2")), 0);
    EXPECT_EQ(ZOPRationalNumber::orderingCertainty(num("1", true), num("2")), 1);
    EXPECT_EQ(ZOPRationalNumber::orderingCertainty(num("1"), num("2", false, true)), 1);
    EXPECT_EQ(ZOPRationalNumber::orderingCertainty(num("3", true), num("2")), 0);
    EXPECT_EQ(ZOPRationalNumber::orderingCertainty(num("3", false, true), num("2")), 1);
    EXPECT_EQ(ZOPRationalNumber::orderingCertainty(ZOPRationalNumber::invalid(), num("2", true)), 1);
}

TEST(ValueTest, StringsConcatenateFlags)
{
    const ZOPString a("a", true, false), b("b", true, false);
    EXPECT_EQ((a + b).getValue(), "ab");
    // Default for absent survives only if both parts have it, whereas one inaccessible part is
    // enough to make the whole inaccessible.
    EXPECT_TRUE((a + b).isDefaultForAbsent());
    EXPECT_FALSE((a + ZOPString("x")).isDefaultForAbsent());
    EXPECT_TRUE((ZOPString("x") + ZOPString::inaccessible()).isInaccessible());
    // Appending an empty plain string adds nothing known and keeps the flag; appending "c" brings
    // in real text and clears it.
    EXPECT_TRUE((a + std::string()).isDefaultForAbsent());
    EXPECT_FALSE((a + std::string("c")).isDefaultForAbsent());
    // The comparison is case-sensitive by character code, so "B" (66) comes before "a" (97).
    EXPECT_LT(ZOPString::compare(ZOPString("B"), ZOPString("a")), 0);
    // Equality looks at the text alone; both flags differ here and are ignored.
    EXPECT_TRUE(ZOPString("x", true, true) == ZOPString("x"));
}

TEST(ValueTest, DateDifferencesAndParts)
{
    struct Fall {
        ZOPDate s, e;
        int32_t unit;
        int64_t want;
    };
    // Differences run from s to e and are cut toward zero: 47 hours 59 minutes are 1 day, and -1
    // day when swapped, not -2. Years and months differ at the month's end: from 28 February 2019
    // to 28 February 2020 are 12 months but 0 years, because a year added to that last day of
    // February leads to the 29th.
    const Fall faelle[] = {
        {datumUm(2019, 3, 1), datumUm(2019, 3, 2, 23, 59), ZOPRationalNumber::Tage, 1},
        {datumUm(2019, 3, 2, 23, 59), datumUm(2019, 3, 1), ZOPRationalNumber::Tage, -1},
        {datumUm(2019, 2, 28), datumUm(2020, 2, 28), ZOPRationalNumber::Jahre, 0},
        {datumUm(2019, 2, 28), datumUm(2020, 2, 28), ZOPRationalNumber::Monate, 12},
        {datumUm(2020, 2, 28), datumUm(2019, 2, 28), ZOPRationalNumber::Monate, -12},
        {datumUm(2019, 1, 31), datumUm(2019, 2, 28), ZOPRationalNumber::Monate, 1},
        {datumUm(2019, 1, 1), datumUm(2019, 1, 1, 2, 30), ZOPRationalNumber::Minuten, 150},
        {datumUm(2019, 1, 1), datumUm(2019, 1, 1, 2, 30), ZOPRationalNumber::Stunden, 2},
        {datumUm(2018, 6, 1), datumUm(2019, 5, 31), ZOPRationalNumber::Jahre, 0},
    };
    for (const auto& f : faelle) {
        const ZOPRationalNumber d(f.s, f.e, f.unit);
        EXPECT_EQ(d.toInt(), f.want) << f.unit;
        EXPECT_FALSE(d.isDefaultForAbsent());
    }
    const ZOPRationalNumber fehlt(ZOPDate::empty(), datumUm(2019, 1, 1), ZOPRationalNumber::Tage);
    // An empty date gives a plain 0 that counts as a value, while an absent one gives 0 with both
    // bounds open, since the missing date could lie on either side.
    erwarteZahl(fehlt, "0", {false, false, false, false});
    erwarteZahl(ZOPRationalNumber(ZOPDate::absent(), datumUm(2019, 1, 1), 5), "0", {false, true, true, false});
    erwarteZahl(ZOPRationalNumber(ZOPDate::inaccessible(), datumUm(2019, 1, 1), 5), "0", {true, false, false, false});

    // With a single date the unit selects a part of it instead of a span: month 7 and minute 5 of
    // 14 July 2019, 09:05.
    erwarteZahl(ZOPRationalNumber(datumUm(2019, 7, 14, 9, 5), ZOPRationalNumber::Monate), "7",
                {false, false, false, false});
    erwarteZahl(ZOPRationalNumber(datumUm(2019, 7, 14, 9, 5), ZOPRationalNumber::Minuten), "5",
                {false, false, false, false});
    erwarteZahl(ZOPRationalNumber(ZOPDate::empty(), ZOPRationalNumber::Monate), "0", {false, false, false, false});
    erwarteZahl(ZOPRationalNumber(ZOPDate::absent(), ZOPRationalNumber::Monate), "0", {false, true, true, false});
}

TEST(ValueTest, DateShifts)
{
    struct Fall {
        ZOPDate d;
        const char* n;
        int32_t unit;
        ZOPDate want;
    };
    // A year's shift keeps the last day of February the last day, so 28 February 2019 goes to the
    // 29th and back from there to the 28th. Month shifts keep the day number and shorten it only
    // where needed: 31 January goes to 28 February, but 30 April to 30 May, not the 31st.
    // Fractions are cut, so 1.9 days move the date by one.
    const Fall faelle[] = {
        {datumUm(2019, 2, 28), "12", ZOPRationalNumber::Monate, datumUm(2020, 2, 28)},
        {datumUm(2019, 2, 28), "1", ZOPRationalNumber::Jahre, datumUm(2020, 2, 29)},
        {datumUm(2020, 2, 29), "1", ZOPRationalNumber::Jahre, datumUm(2021, 2, 28)},
        {datumUm(2019, 1, 31), "1", ZOPRationalNumber::Monate, datumUm(2019, 2, 28)},
        {datumUm(2019, 4, 30, 8), "1", ZOPRationalNumber::Monate, datumUm(2019, 5, 30, 8)},
        {datumUm(2019, 3, 15), "-14", ZOPRationalNumber::Monate, datumUm(2018, 1, 15)},
        {datumUm(2019, 12, 31), "1.9", ZOPRationalNumber::Tage, datumUm(2020, 1, 1)},
        {datumUm(2019, 1, 1), "-90", ZOPRationalNumber::Minuten, datumUm(2018, 12, 31, 22, 30)},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ZOPDate(f.d, num(f.n), f.unit).getTime(), f.want.getTime()) << f.n << " " << f.unit;

    // Shifts beyond the calendar's range: years and months raise the range
    // error, the other units give no date instead of overflowing.
    EXPECT_THROW(ZOPDate(datumUm(9999, 1, 1), num("1"), ZOPRationalNumber::Jahre), std::out_of_range);
    // Boost's calendar begins in 1400 and ends with 9999, so one step out of either end is enough.
    EXPECT_THROW(ZOPDate(datumUm(1400, 1, 1), num("-1"), ZOPRationalNumber::Monate), std::out_of_range);
    for (const char* n : {"9223372036854775807", "-9223372036854775807", "3000000"})
        EXPECT_FALSE(ZOPDate(datumUm(2019, 1, 1), num(n), ZOPRationalNumber::Tage).hasValue()) << n;
    // The number itself still fits into 64 bits, so the guard has to act on the shift and not
    // merely on the conversion to an integer.
    EXPECT_FALSE(ZOPDate(datumUm(2019, 1, 1), num("9223372036854775807"), ZOPRationalNumber::Sekunden).hasValue());

    // Doubt in the shift becomes doubt in the date: a number that may be larger yields a date
    // marked as default for absent.
    const ZOPDate ungenau(datumUm(2019, 1, 1), num("1", true), ZOPRationalNumber::Tage);
    EXPECT_TRUE(ungenau.isDefaultForAbsent());
    EXPECT_TRUE(ZOPDate(datumUm(2019, 1, 1), ZOPRationalNumber::inaccessible(), 5).isInaccessible());
    EXPECT_FALSE(ZOPDate(datumUm(2019, 1, 1), ZOPRationalNumber::invalid(), 5).hasValue());
}

TEST(ValueTest, DateMaxMinAndOrder)
{
    // Inaccessible outranks absent and the two marks are not combined.
    EXPECT_TRUE(ZOPDate::max(ZOPDate::absent(), ZOPDate::inaccessible()).isInaccessible());
    EXPECT_FALSE(ZOPDate::max(ZOPDate::absent(), ZOPDate::inaccessible()).isDefaultForAbsent());
    const ZOPDate frueh = datumUm(2019, 1, 1), spaet = datumUm(2019, 6, 1);
    EXPECT_EQ(ZOPDate::max(frueh, spaet).getTime(), spaet.getTime());
    EXPECT_EQ(ZOPDate::min(frueh, spaet).getTime(), frueh.getTime());
    // The absent operand supplies no time, so the other date wins both min and max by default, but
    // the mark stays as a sign that the answer could change.
    const ZOPDate einer = ZOPDate::min(ZOPDate::absent(), spaet);
    EXPECT_EQ(einer.getTime(), spaet.getTime());
    EXPECT_TRUE(einer.isDefaultForAbsent());
    EXPECT_FALSE(ZOPDate::max(ZOPDate::empty(), ZOPDate::empty()).hasValue());

    EXPECT_TRUE(frueh < spaet);
    // At equal times the exact date sorts before the marked one, and the two are not equal. Dates
    // without a value sort last, and an empty date is not less than itself, as a strict ordering
    // for sorting requires.
    EXPECT_TRUE(frueh < frueh.asDefaultForAbsent());
    EXPECT_FALSE(frueh == frueh.asDefaultForAbsent());
    EXPECT_TRUE(spaet < ZOPDate::empty());
    EXPECT_FALSE(ZOPDate::empty() < ZOPDate::empty());
}
