/*
 * Computes with strings, rational numbers and dates that also carry how far they can be relied on:
 * absent fields stand in as defaults, and inaccessible ones mark the results they enter. Numbers
 * record in addition whether the true value may be larger or smaller, and the arithmetic derives
 * these bounds for its result. Numbers are built from strings and from dates, and a date can be
 * shifted by a number, so the flags travel across the types. Shared constant objects represent the
 * absent, inaccessible, empty and invalid values.
 */
#include "rules/value/ZOPValue.h"

#include "rules/iface/IFormatDefinition.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include <limits>

namespace kavronrules_48_0 {

namespace bg = boost::gregorian;
namespace bpt = boost::posix_time;

// ---------------------------------------------------------------- ZOPString

int ZOPString::compare(const ZOPString& a, const ZOPString& b)
{
    // Brings the result to exactly -1, 0 or 1; the flags play no part in it.
    const int c = a.text_.compare(b.text_);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The result still counts as a default only when both sides are defaults, while one inaccessible
// side is enough to mark it.
ZOPString ZOPString::operator+(const ZOPString& other) const
{
    return ZOPString(text_ + other.text_, defaultForAbsent_ && other.defaultForAbsent_,
                     inaccessible_ || other.inaccessible_);
}

ZOPString ZOPString::operator+(const std::string& text) const
{
    // Any added text makes the result more than a default; an empty one leaves the flag as it was.
    return ZOPString(text_ + text, defaultForAbsent_ && text.empty(), inaccessible_);
}

const ZOPString& ZOPString::absent()
{
    static const ZOPString value("", true, false);
    return value;
}

const ZOPString& ZOPString::inaccessible()
{
    static const ZOPString value("", false, true);
    return value;
}

// -------------------------------------------------------- ZOPRationalNumber

ZOPRationalNumber::ZOPRationalNumber()
    : number_(0), inaccessible_(false), mayBeLarger_(false), mayBeSmaller_(false), noValue_(false)
{
}

ZOPRationalNumber::ZOPRationalNumber(const char* literal)
    : number_(literal), inaccessible_(false), mayBeLarger_(false), mayBeSmaller_(false), noValue_(false)
{
}

ZOPRationalNumber::ZOPRationalNumber(const std::string& literal) : ZOPRationalNumber(literal.c_str()) {}

ZOPRationalNumber::ZOPRationalNumber(const RationalNumber& number, bool inaccessible, bool mayBeLarger,
                                     bool mayBeSmaller, bool noValue)
    : number_(number), inaccessible_(inaccessible), mayBeLarger_(mayBeLarger), mayBeSmaller_(mayBeSmaller),
      noValue_(noValue)
{
}

ZOPRationalNumber::ZOPRationalNumber(int32_t number, bool inaccessible, bool mayBeLarger, bool mayBeSmaller,
                                     bool noValue)
    : ZOPRationalNumber(RationalNumber(number), inaccessible, mayBeLarger, mayBeSmaller, noValue)
{
}

ZOPRationalNumber::ZOPRationalNumber(const ZOPString& field, const IFormatDefinition* format) : ZOPRationalNumber()
{
    const std::string& text = field.getValue();
    // Set from the text alone, before the flags are looked at, so it also holds for an accessible
    // field that is empty.
    noValue_ = text.empty();
    // The text of an absent or inaccessible field is not parsed; the number stays 0 and the flags
    // below say why.
    if (!field.isInaccessible() && !field.isDefaultForAbsent()) {
        if (!text.empty()) number_ = RationalNumber(text);
        return;
    }
    inaccessible_ = field.isInaccessible();
    mayBeLarger_ = field.isDefaultForAbsent();
    // Only a number format can rule out values below zero.
    mayBeSmaller_ = field.isDefaultForAbsent() && (format == nullptr || format->isVorzeichenErlaubt());
}

namespace {

// Flags of one factor, bundled so that divide can hand productBounds turned bounds in place of the
// divisor's own.
struct Merker {
    bool inaccessible;
    bool larger;
    bool smaller;
    bool noValue;
};

// The bounds of a product follow from the signs of the held numbers: a
// factor that may be larger pushes the product up when the other factor is
// positive and down when it is negative.
void productBounds(const RationalNumber& a, const Merker& fa, const RationalNumber& b, const Merker& fb, bool& larger,
                   bool& smaller)
{
    // Zero is neither positive nor negative here. Take a = 3 that may be larger and an exact b =
    // -2: only bNeg with fa.larger applies, so the product -6 may be smaller but not larger. An
    // absent factor, 0 and open both ways, times 5 stays open both ways, while an exact 0 times 5
    // is exact.
    const bool aPos = a > 0, aNeg = a<0, bPos = b> 0, bNeg = b < 0;
    larger = (fa.larger && fb.larger) || (fa.smaller && fb.smaller) || (bPos && fa.larger) || (bNeg && fa.smaller) ||
             (aPos && fb.larger) || (aNeg && fb.smaller);
    smaller = (fa.larger && fb.smaller) || (fa.smaller && fb.larger) || (bPos && fa.smaller) || (bNeg && fa.larger) ||
              (aPos && fb.smaller) || (aNeg && fb.larger);
}

} // namespace

ZOPRationalNumber ZOPRationalNumber::add(const ZOPRationalNumber& b) const
{
    // Invalid is tested first, so it wins over inaccessible, and the result carries none of the
    // operands' flags.
    if (isInvalid() || b.isInvalid()) return invalid();
    // A sum lacks a value only when both operands do; an empty one simply counts as 0.
    return ZOPRationalNumber(number_ + b.number_, inaccessible_ || b.inaccessible_, mayBeLarger_ || b.mayBeLarger_,
                             mayBeSmaller_ || b.mayBeSmaller_, noValue_ && b.noValue_);
}

ZOPRationalNumber ZOPRationalNumber::subtract(const ZOPRationalNumber& b) const
{
    if (isInvalid() || b.isInvalid()) return invalid();
    // The bounds of b change sides: if b may be larger, the difference may be smaller.
    return ZOPRationalNumber(number_ - b.number_, inaccessible_ || b.inaccessible_, mayBeLarger_ || b.mayBeSmaller_,
                             mayBeSmaller_ || b.mayBeLarger_, noValue_ && b.noValue_);
}

ZOPRationalNumber ZOPRationalNumber::multiply(const ZOPRationalNumber& b) const
{
    if (isInvalid() || b.isInvalid()) return invalid();
    bool larger = false, smaller = false;
    productBounds(number_, {inaccessible_, mayBeLarger_, mayBeSmaller_, noValue_}, b.number_,
                  {b.inaccessible_, b.mayBeLarger_, b.mayBeSmaller_, b.noValue_}, larger, smaller);
    return ZOPRationalNumber(number_ * b.number_, inaccessible_ || b.inaccessible_, larger, smaller,
                             noValue_ && b.noValue_);
}

ZOPRationalNumber ZOPRationalNumber::divide(const ZOPRationalNumber& b) const
{
    // A divisor of 0 gives invalid even when it is just the default of an absent field.
    if (isInvalid() || b.isInvalid() || b.number_ == 0) return invalid();
    // The reciprocal turns the divisor's bounds around: a divisor that may be
    // larger gives a quotient factor that may be smaller.
    const RationalNumber r = b.number_.reciprocal();
    // The second half of each bound covers a divisor that may cross zero. A divisor of 2 that may
    // be smaller could be 1, which raises the reciprocal, or -1, which makes it negative, so 6 / 2
    // = 3 ends up open both ways.
    const Merker fr{b.inaccessible_, b.mayBeSmaller_ || (b.number_ < 0 && b.mayBeLarger_),
                    b.mayBeLarger_ || (b.number_ > 0 && b.mayBeSmaller_), b.noValue_};
    bool larger = false, smaller = false;
    productBounds(number_, {inaccessible_, mayBeLarger_, mayBeSmaller_, noValue_}, r, fr, larger, smaller);
    return ZOPRationalNumber(number_ / b.number_, inaccessible_ || b.inaccessible_, larger, smaller,
                             noValue_ && b.noValue_);
}

ZOPRationalNumber ZOPRationalNumber::max(const ZOPRationalNumber& a, const ZOPRationalNumber& b)
{
    if (a.isInvalid() || b.isInvalid()) return invalid();
    // On equal numbers b is picked. Either operand can push the maximum up, so both upward flags
    // count, but it can drop only if the picked one does. min mirrors this.
    const ZOPRationalNumber& picked = a.number_ > b.number_ ? a : b;
    return ZOPRationalNumber(picked.number_, a.inaccessible_ || b.inaccessible_, a.mayBeLarger_ || b.mayBeLarger_,
                             picked.mayBeSmaller_, a.noValue_ && b.noValue_);
}

ZOPRationalNumber ZOPRationalNumber::min(const ZOPRationalNumber& a, const ZOPRationalNumber& b)
{
    if (a.isInvalid() || b.isInvalid()) return invalid();
    const ZOPRationalNumber& picked = a.number_ < b.number_ ? a : b;
    return ZOPRationalNumber(picked.number_, a.inaccessible_ || b.inaccessible_, picked.mayBeLarger_,
                             a.mayBeSmaller_ || b.mayBeSmaller_, a.noValue_ && b.noValue_);
}

ZOPRationalNumber ZOPRationalNumber::abs() const
{
    if (isInvalid()) return invalid();
    // A move in either direction may lead further away from zero, so both flags make the result
    // possibly larger. It may be smaller only if the number can move towards zero: 5 that may be
    // smaller, or -5 that may be larger.
    return ZOPRationalNumber(number_.abs(), inaccessible_, mayBeLarger_ || mayBeSmaller_,
                             (number_ > 0 && mayBeSmaller_) || (number_ < 0 && mayBeLarger_), noValue_);
}

ZOPRationalNumber ZOPRationalNumber::rounded(int32_t places, uint32_t mode) const
{
    if (isInvalid()) return invalid();
    // Rounding clears noValue_, so an empty number counts as a real 0 afterwards; the other flags
    // are kept.
    return ZOPRationalNumber(number_.runde(places, mode), inaccessible_, mayBeLarger_, mayBeSmaller_, false);
}

ZOPRationalNumber ZOPRationalNumber::round(int32_t places) const { return rounded(places, 0); }
ZOPRationalNumber ZOPRationalNumber::roundUp(int32_t places) const { return rounded(places, 1); }
ZOPRationalNumber ZOPRationalNumber::roundDown(int32_t places) const { return rounded(places, 2); }

// Answers 0 when the order of the two held numbers is certain and 1 when a flag could overturn it.
// For 2 and 5 that is a possibly larger 2 or a possibly smaller 5. Equal numbers take the second
// branch, as if a were the larger one.
int32_t ZOPRationalNumber::orderingCertainty(const ZOPRationalNumber& a, const ZOPRationalNumber& b)
{
    if (a.number_ < b.number_) return (a.mayBeLarger_ || b.mayBeSmaller_) ? 1 : 0;
    return (a.mayBeSmaller_ || b.mayBeLarger_) ? 1 : 0;
}

const ZOPRationalNumber& ZOPRationalNumber::zero()
{
    static const ZOPRationalNumber value(0, false, false, false, false);
    return value;
}

const ZOPRationalNumber& ZOPRationalNumber::absent()
{
    // Zero that is open in both directions, so a result built on it by add or subtract stays
    // uncertain.
    static const ZOPRationalNumber value(0, false, true, true, true);
    return value;
}

const ZOPRationalNumber& ZOPRationalNumber::inaccessible()
{
    static const ZOPRationalNumber value(0, true, false, false, false);
    return value;
}

const ZOPRationalNumber& ZOPRationalNumber::invalid()
{
    // The zero denominator marks the value as no number; all flags are off.
    static const ZOPRationalNumber value(RationalNumber(0, 0), false, false, false, false);
    return value;
}

// ------------------------------------------------------------------ dates

namespace {

constexpr int64_t kMikroProSekunde = 1000000;
constexpr int64_t kMikroProMinute = 60 * kMikroProSekunde;
constexpr int64_t kMikroProStunde = 60 * kMikroProMinute;
constexpr int64_t kMikroProTag = 24 * kMikroProStunde;

int lastDayOf(int year, int month) { return bg::gregorian_calendar::end_of_month_day(year, month); }

void checkYear(int64_t year)
{
    // Tested on the 64-bit year, before the callers narrow it to int.
    if (year < 1400 || year > 9999) throw bg::bad_year();
}

// Same day, or the target month's last day when it is shorter.
bpt::ptime shiftMonths(const bpt::ptime& t, int64_t months)
{
    const bg::date d = t.date();
    // Counts months from year 0: 31 January 2023 plus 1 gives 24277, that is year 2023 with
    // remainder 1, so February, and the day is cut from 31 to 28.
    const int64_t total = int64_t(d.year()) * 12 + (d.month() - 1) + months;
    // Rounds down for negative totals too, which keeps the remainder within 0 to 11; plain
    // division would round towards zero.
    const int64_t year = total >= 0 ? total / 12 : -((-total + 11) / 12);
    checkYear(year);
    const int month = int(total - year * 12) + 1;
    const int day = std::min<int>(d.day(), lastDayOf(int(year), month));
    return bpt::ptime(bg::date(int(year), month, day), t.time_of_day());
}

// Same month and day, but the last day of a month stays the last day.
bpt::ptime shiftYears(const bpt::ptime& t, int64_t years)
{
    const bg::date d = t.date();
    const int64_t year = int64_t(d.year()) + years;
    checkYear(year);
    // 28 February 2023 plus one year gives 29 February 2024, whereas shiftMonths by 12 gives 28
    // February 2024.
    const bool lastDay = d.day() == lastDayOf(d.year(), d.month());
    const int target = lastDayOf(int(year), d.month());
    const int day = lastDay ? target : std::min<int>(d.day(), target);
    return bpt::ptime(bg::date(int(year), d.month(), day), t.time_of_day());
}

// Zero point of the tick count. As a function-local static it exists by the time kLatestTicks is
// initialised from it.
const bpt::ptime& earliest()
{
    static const bpt::ptime value(bg::date(1400, 1, 1));
    return value;
}

const int64_t kLatestTicks = ZOPDate::ticks(bpt::ptime(bg::date(9999, 12, 31), bpt::hours(24) - bpt::microsec(1)));

bpt::ptime shiftMicros(const bpt::ptime& t, int64_t amount, int64_t unitMicros)
{
    int64_t delta = 0;
    int64_t result = 0;
    // Works on 64-bit ticks, so an overflow is noticed before a date is built. A result before
    // 1400 or after 9999 becomes not_a_date_time, while the month and year shifts raise bad_year.
    if (__builtin_mul_overflow(amount, unitMicros, &delta) ||
        __builtin_add_overflow(ZOPDate::ticks(t), delta, &result) || result < 0 || result > kLatestTicks)
        return bpt::ptime(bpt::not_a_date_time);
    return earliest() + bpt::microseconds(result);
}

// Whole years from s to e for e >= s.
int64_t wholeYears(const bpt::ptime& s, const bpt::ptime& e)
{
    int64_t y = int64_t(e.date().year()) - s.date().year();
    // The difference of the years is one too high while the anniversary is still ahead: from 15
    // June 2020 to 14 June 2023 it is 3, but the shifted start lies after the end, so the answer
    // is 2.
    if (shiftYears(s, y) > e) --y;
    return y;
}

int64_t wholeMonths(const bpt::ptime& s, const bpt::ptime& e)
{
    // Starts at the whole years and steps on until the shifted start passes the end. From 31
    // January to 30 March 2023 one month gives 28 February, two give 31 March, which is too late,
    // so m stops at 2 and the answer is 1.
    int64_t m = 12 * wholeYears(s, e);
    while (shiftMonths(s, m) <= e) ++m;
    return m - 1;
}

} // namespace

int64_t ZOPDate::ticks(const Zeit& time)
{
    // Special values get numbers at the edges, so ticks can be compared without a case
    // distinction: a date without a value sorts after every real one and just before positive
    // infinity.
    if (time.is_not_a_date_time()) return std::numeric_limits<int64_t>::max() - 1;
    if (time.is_pos_infinity()) return std::numeric_limits<int64_t>::max();
    if (time.is_neg_infinity()) return std::numeric_limits<int64_t>::min();
    return (time - earliest()).total_microseconds();
}

bpt::ptime shiftTime(const bpt::ptime& time, int64_t amount, int32_t unit)
{
    if (time.is_special()) return bpt::ptime(bpt::not_a_date_time);
    switch (unit) {
    case ZOPRationalNumber::Jahre: return shiftYears(time, amount);
    case ZOPRationalNumber::Monate: return shiftMonths(time, amount);
    case ZOPRationalNumber::Tage: return shiftMicros(time, amount, kMikroProTag);
    case ZOPRationalNumber::Stunden: return shiftMicros(time, amount, kMikroProStunde);
    case ZOPRationalNumber::Minuten: return shiftMicros(time, amount, kMikroProMinute);
    // Any other unit counts as seconds.
    default: return shiftMicros(time, amount, kMikroProSekunde);
    }
}

ZOPDate::ZOPDate(const ZOPDate& date, const ZOPRationalNumber& amount, int32_t unit)
    : time_(bpt::not_a_date_time), defaultForAbsent_(false), inaccessible_(false)
{
    // Inaccessible input wins over all else and gives the shared value without a time.
    if (date.isInaccessible() || amount.isInaccessible()) {
        *this = inaccessible();
        return;
    }
    // Set before the time is worked out, so the mark survives when the date has no value or the
    // amount is invalid. An amount that may be off makes the shifted date a mere default.
    defaultForAbsent_ = date.defaultForAbsent_ || amount.mayBeLarger() || amount.mayBeSmaller();
    if (date.hasValue() && !amount.isInvalid()) time_ = shiftTime(date.time_, amount.toInt(), unit);
}

bool ZOPDate::operator==(const ZOPDate& other) const
{
    // The flags count as well: an absent and an empty date have the same ticks but are not equal.
    return ticks(time_) == ticks(other.time_) && defaultForAbsent_ == other.defaultForAbsent_ &&
           inaccessible_ == other.inaccessible_;
}

bool ZOPDate::operator<(const ZOPDate& other) const
{
    const int64_t a = ticks(time_), b = ticks(other.time_);
    if (a != b) return a < b;
    // At equal ticks the date that is no default comes first, then the accessible one. The order
    // looks at the same three things as ==, so two dates of which neither is smaller are equal.
    if (defaultForAbsent_ != other.defaultForAbsent_) return !defaultForAbsent_;
    return !inaccessible_ && other.inaccessible_;
}

namespace {

ZOPDate pickDate(const ZOPDate& a, const ZOPDate& b, bool later)
{
    if (a.isInaccessible() || b.isInaccessible()) return ZOPDate::inaccessible();
    ZOPDate::Zeit time(bpt::not_a_date_time);
    if (a.hasValue() && b.hasValue()) {
        const bool aFirst = ZOPDate::ticks(a.getTime()) < ZOPDate::ticks(b.getTime());
        // With later unset the earlier date is taken, with later set the other one. If just one
        // side has a value, the branches below take that one; a default on either side still marks
        // the result.
        time = (aFirst != later) ? a.getTime() : b.getTime();
    } else if (a.hasValue()) {
        time = a.getTime();
    } else if (b.hasValue()) {
        time = b.getTime();
    }
    return ZOPDate(time, a.isDefaultForAbsent() || b.isDefaultForAbsent(), false);
}

} // namespace

ZOPDate ZOPDate::max(const ZOPDate& a, const ZOPDate& b) { return pickDate(a, b, true); }
ZOPDate ZOPDate::min(const ZOPDate& a, const ZOPDate& b) { return pickDate(a, b, false); }

const ZOPDate& ZOPDate::inaccessible()
{
    static const ZOPDate value(Zeit(bpt::not_a_date_time), false, true);
    return value;
}

const ZOPDate& ZOPDate::absent()
{
    static const ZOPDate value(Zeit(bpt::not_a_date_time), true, false);
    return value;
}

const ZOPDate& ZOPDate::empty()
{
    static const ZOPDate value(Zeit(bpt::not_a_date_time), false, false);
    return value;
}

// ------------------------------------------------- numbers from dates

ZOPRationalNumber::ZOPRationalNumber(const ZOPDate& start, const ZOPDate& end, int32_t unit) : ZOPRationalNumber()
{
    if (start.isInaccessible() || end.isInaccessible()) {
        *this = inaccessible();
        return;
    }
    mayBeLarger_ = mayBeSmaller_ = start.isDefaultForAbsent() || end.isDefaultForAbsent();
    // A missing date leaves the number at 0, with the bounds set above.
    if (!start.hasValue() || !end.hasValue()) return;
    const bpt::ptime& s = start.getTime();
    const bpt::ptime& e = end.getTime();
    int64_t units = 0;
    switch (unit) {
    // wholeYears needs its arguments in ascending order, so a reversed span is counted forwards
    // and negated.
    case Jahre: units = e >= s ? wholeYears(s, e) : -wholeYears(e, s); break;
    case Monate: units = e >= s ? wholeMonths(s, e) : -wholeMonths(e, s); break;
    // Counts full 24-hour spans, cut towards zero, not calendar days: 47 hours are 1 day.
    case Tage: units = (e - s).total_microseconds() / kMikroProTag; break;
    default: {
        const int64_t seconds = (e - s).total_seconds();
        // Also cut towards zero, so 7199 seconds are 1 hour.
        units = unit == Stunden ? seconds / 3600 : (unit == Minuten ? seconds / 60 : seconds);
        break;
    }
    }
    number_ = RationalNumber(units);
}

ZOPRationalNumber::ZOPRationalNumber(const ZOPDate& date, int32_t unit) : ZOPRationalNumber()
{
    if (date.isInaccessible()) {
        *this = inaccessible();
        return;
    }
    mayBeLarger_ = mayBeSmaller_ = date.isDefaultForAbsent();
    if (!date.hasValue()) return;
    const bpt::ptime& t = date.getTime();
    int32_t part = 0;
    // Here the unit selects a field of the date, not a length of time: for 14:35 Stunden gives 14
    // and Minuten 35.
    switch (unit) {
    case Jahre: part = t.date().year(); break;
    case Monate: part = t.date().month(); break;
    case Tage: part = t.date().day(); break;
    case Stunden: part = int32_t(t.time_of_day().hours()); break;
    case Minuten: part = int32_t(t.time_of_day().minutes()); break;
    default: part = int32_t(t.time_of_day().seconds()); break;
    }
    number_ = RationalNumber(part);
}

} // namespace kavronrules_48_0
