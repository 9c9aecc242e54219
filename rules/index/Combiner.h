/*
 * Folds the occurrences of an aggregate's operand into a sum, an extreme, a first value or a count
 * of distinct values. Each occurrence goes in through addValue or, when there is nothing to read,
 * through addMissing; result may then be asked without changing the fold. Missing operands do not
 * alter the accumulated number or date: they set latches, from which result derives the flags. The
 * number folds share NumberCombiner's bookkeeping and supply combine, first and the two answers on
 * which way a missing operand could move the outcome.
 */
#pragma once

#include "rules/format/FormatDefinitionZahl.h"
#include "rules/value/ZOPValue.h"

#include <set>

namespace kavronrules_48_0 {

class IFormatDefinition;

// Folds the values of all occurrences of an aggregate's operands into one
// value whose bound flags say whether the true aggregate may lie above or
// below it.
template <typename In, typename Out>
class Combiner {
public:
    virtual ~Combiner() = default;
    // What a loop returns when an operand cannot be read.
    virtual Out emptyResult() const = 0;
    virtual Out result(bool filtered) const = 0;
    // Only the number folds look at format and checkAbsent; the date, text and counting folds
    // ignore both.
    virtual void addValue(const In& value, const IFormatDefinition* format, bool checkAbsent) = 0;
    virtual void addMissing(const IFormatDefinition* format) = 0;
};

class NumberCombiner : public Combiner<ZOPRationalNumber, ZOPRationalNumber> {
public:
    ZOPRationalNumber emptyResult() const override { return ZOPRationalNumber::inaccessible(); }
    ZOPRationalNumber result(bool filtered) const override
    {
        const RationalNumber& n = acc_.getRationalNumber();
        // A filter may have left out operands of either sign or size, so both bounds open whatever
        // the fold is.
        if (filtered) return ZOPRationalNumber(n, false, true, true, false);
        // While nothing was combined, n is just the start value and both bounds are open. A
        // maximum over one missing operand gives 0 that may be larger or smaller; once a 5 is
        // combined as well it gives 5 that may only be larger.
        if (missing_)
            return ZOPRationalNumber(n, false, empty_ || missingMayIncrease(), missingSmaller_ || empty_, false);
        return acc_;
    }
    // The default of an absent field (0 with a bound flag) counts as missing;
    // a delivered 0 is combined.
    void addValue(const ZOPRationalNumber& value, const IFormatDefinition* format, bool checkAbsent) override
    {
        if (checkAbsent && value.getRationalNumber() == 0 &&
            (value.isInaccessible() || value.mayBeLarger() || value.mayBeSmaller())) {
            addMissing(format);
            return;
        }
        // empty_ is cleared after the fold, not before: it selects first for the first value, and
        // FirstValueCombinerNumber's combine reads it too.
        acc_ = empty_ ? first(value) : combine(acc_, value);
        empty_ = false;
    }
    void addMissing(const IFormatDefinition* format) override
    {
        // Set before missingMayDecrease is asked, because FirstValueCombinerNumber answers from
        // missing_.
        missing_ = true;
        // A latch: one missing operand that could lower the outcome is enough, and a later one
        // whose format rules that out must not take it back.
        if (!missingSmaller_) missingSmaller_ = missingMayDecrease(format);
    }

    virtual ZOPRationalNumber combine(const ZOPRationalNumber& acc, const ZOPRationalNumber& value) const = 0;
    virtual bool missingMayIncrease() const = 0;
    virtual bool missingMayDecrease(const IFormatDefinition* format) const = 0;

    class SummeCombiner;
    class MaxWertCombiner;
    class MinWertCombiner;
    class FirstValueCombinerNumber;

protected:
    // The first value a fold starts from. Sums fold from the zero they start
    // with; the extremes fold from the first value itself, since a start
    // value of 0 would win over every negative maximum or positive minimum.
    virtual ZOPRationalNumber first(const ZOPRationalNumber& value) const { return combine(acc_, value); }

    bool missing_ = false;
    bool missingSmaller_ = false;
    // Stays true while only missing operands were seen; a combined 0 clears it, which is how a
    // real 0 differs from the start value.
    bool empty_ = true;
    ZOPRationalNumber acc_ = ZOPRationalNumber::zero();
};

class NumberCombiner::SummeCombiner : public NumberCombiner {
public:
    ZOPRationalNumber combine(const ZOPRationalNumber& acc, const ZOPRationalNumber& v) const override
    {
        return acc.add(v);
    }
    bool missingMayIncrease() const override { return true; }
    bool missingMayDecrease(const IFormatDefinition* format) const override
    {
        // The cast gives null both for no format and for a format of another kind. Either way a
        // negative operand cannot be ruled out, so the sum may be smaller; only a number format
        // without a sign excludes it.
        const auto* zahl = dynamic_cast<const FormatDefinitionZahl*>(format);
        return zahl == nullptr || zahl->isVorzeichenErlaubt();
    }
};

class NumberCombiner::MaxWertCombiner : public NumberCombiner {
public:
    ZOPRationalNumber combine(const ZOPRationalNumber& acc, const ZOPRationalNumber& v) const override
    {
        return ZOPRationalNumber::max(acc, v);
    }
    // Another operand can raise a maximum or leave it alone, never lower it; MinWertCombiner is
    // the mirror image.
    bool missingMayIncrease() const override { return true; }
    bool missingMayDecrease(const IFormatDefinition*) const override { return false; }

protected:
    ZOPRationalNumber first(const ZOPRationalNumber& value) const override { return value; }
};

class NumberCombiner::MinWertCombiner : public NumberCombiner {
public:
    ZOPRationalNumber combine(const ZOPRationalNumber& acc, const ZOPRationalNumber& v) const override
    {
        return ZOPRationalNumber::min(acc, v);
    }
    bool missingMayIncrease() const override { return false; }
    bool missingMayDecrease(const IFormatDefinition*) const override { return true; }

protected:
    ZOPRationalNumber first(const ZOPRationalNumber& value) const override { return value; }
};

class NumberCombiner::FirstValueCombinerNumber : public NumberCombiner {
public:
    ZOPRationalNumber combine(const ZOPRationalNumber& acc, const ZOPRationalNumber& v) const override
    {
        // addValue reaches this only after first has taken a value, so it keeps acc and drops
        // every later one.
        return empty_ ? v : acc;
    }
    bool missingMayIncrease() const override { return empty_ && missing_; }
    bool missingMayDecrease(const IFormatDefinition*) const override { return empty_ && missing_; }

protected:
    ZOPRationalNumber first(const ZOPRationalNumber& value) const override { return value; }
};

// There is no separate first step here: the first value is combined with ZOPDate::empty(), so the
// outcome relies on how ZOPDate::max and min treat an empty date. A missing operand or a filter
// turns the whole result into a default for absent instead of setting a direction.
class DateCombiner : public Combiner<ZOPDate, ZOPDate> {
public:
    ZOPDate emptyResult() const override { return ZOPDate::inaccessible(); }
    ZOPDate result(bool filtered) const override { return filtered || missing_ ? acc_.asDefaultForAbsent() : acc_; }
    void addValue(const ZOPDate& value, const IFormatDefinition*, bool) override { acc_ = combine(acc_, value); }
    void addMissing(const IFormatDefinition*) override { missing_ = true; }
    virtual ZOPDate combine(const ZOPDate& acc, const ZOPDate& v) const = 0;

    class MaxValueCombiner;
    class MinValueCombiner;

protected:
    ZOPDate acc_ = ZOPDate::empty();
    bool missing_ = false;
};

class DateCombiner::MaxValueCombiner : public DateCombiner {
public:
    ZOPDate combine(const ZOPDate& acc, const ZOPDate& v) const override { return ZOPDate::max(acc, v); }
};

class DateCombiner::MinValueCombiner : public DateCombiner {
public:
    ZOPDate combine(const ZOPDate& acc, const ZOPDate& v) const override { return ZOPDate::min(acc, v); }
};

// Takes the first date that has a time. Flags of valueless dates before it are kept, so a default
// without a time followed by a delivered date yields that date marked as default; whatever follows
// the taken date is ignored.
class FirstValueCombinerDate : public Combiner<ZOPDate, ZOPDate> {
public:
    ZOPDate emptyResult() const override { return ZOPDate::inaccessible(); }
    ZOPDate result(bool filtered) const override
    {
        // An inaccessible operand met before or with the taken date outranks it, since the true
        // first value may be the one that could not be read.
        if (inaccessibleSeen_) return ZOPDate::inaccessible();
        const bool taken = !time_.is_not_a_date_time();
        // Missing operands count only while no date was taken; defaults and a filter count in
        // either case.
        return ZOPDate(time_, defaultSeen_ || filtered || (!taken && missing_), false);
    }
    void addValue(const ZOPDate& v, const IFormatDefinition*, bool) override
    {
        if (!time_.is_not_a_date_time()) return;
        // Both flags are noted before time_ is set, so the taken date's own flags are included.
        defaultSeen_ = defaultSeen_ || v.isDefaultForAbsent();
        inaccessibleSeen_ = inaccessibleSeen_ || v.isInaccessible();
        if (v.hasValue()) time_ = v.getTime();
    }
    void addMissing(const IFormatDefinition*) override { missing_ = true; }

private:
    ZOPDate::Zeit time_{boost::posix_time::not_a_date_time};
    bool defaultSeen_ = false, inaccessibleSeen_ = false, missing_ = false;
};

// Keeps the first text that is not empty. Empty and missing operands are passed over without a
// trace, a filter does not show in the result, and with no text at all the result is
// ZOPString::absent().
class FirstValueCombinerString : public Combiner<ZOPString, ZOPString> {
public:
    ZOPString emptyResult() const override { return ZOPString::inaccessible(); }
    ZOPString result(bool) const override { return acc_; }
    void addValue(const ZOPString& v, const IFormatDefinition*, bool) override
    {
        if (empty_ && !v.getValue().empty()) {
            acc_ = v;
            empty_ = false;
        }
    }
    void addMissing(const IFormatDefinition*) override {}

private:
    ZOPString acc_ = ZOPString::absent();
    bool empty_ = true;
};

// Counts distinct values by keeping them in a set ordered by Order. Two "A", one "B" and one
// missing operand give 2 that may be larger, because the missing one could be a third value.
template <typename T>
class NumberOfDifferentValuesCombiner : public Combiner<T, ZOPRationalNumber> {
public:
    ZOPRationalNumber emptyResult() const override { return ZOPRationalNumber::inaccessible(); }
    ZOPRationalNumber result(bool filtered) const override
    {
        bool inaccessible = false, someDefault = false;
        for (const T& v : values_) {
            inaccessible = inaccessible || v.isInaccessible();
            someDefault = someDefault || v.isDefaultForAbsent();
        }
        const RationalNumber n(int64_t(values_.size()));
        if (filtered) return ZOPRationalNumber(n, inaccessible, true, true, false);
        if (!incomplete_ && !someDefault) return ZOPRationalNumber(n, inaccessible, false, false, false);
        // The count can also be too high when the set holds a default for an absent field, as its
        // true value may equal one already counted.
        return ZOPRationalNumber(n, inaccessible, true, someDefault, false);
    }
    void addValue(const T& v, const IFormatDefinition*, bool) override
    {
        if (v.hasValue())
            values_.insert(v);
        else
            incomplete_ = true;
    }
    void addMissing(const IFormatDefinition*) override { incomplete_ = true; }

private:
    struct Order {
        bool operator()(const T& a, const T& b) const { return less(a, b); }
    };
    // Texts that compare equal are still told apart by their flags, delivered before default and
    // accessible before inaccessible. A delivered "A" and a default "A" are therefore two entries,
    // and the default opens the lower bound in result.
    static bool less(const ZOPString& a, const ZOPString& b)
    {
        const int c = ZOPString::compare(a, b);
        if (c != 0) return c < 0;
        if (a.isDefaultForAbsent() != b.isDefaultForAbsent()) return !a.isDefaultForAbsent();
        return !a.isInaccessible() && b.isInaccessible();
    }
    static bool less(const ZOPRationalNumber& a, const ZOPRationalNumber& b) { return a < b; }
    static bool less(const ZOPDate& a, const ZOPDate& b) { return a < b; }

    std::set<T, Order> values_;
    bool incomplete_ = false;
};

} // namespace kavronrules_48_0
