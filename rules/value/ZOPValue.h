#pragma once

#include "rules/value/RationalNumber.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cstdint>
#include <string>

namespace kavronrules_48_0 {

class IFormatDefinition;

// A value of the rule language. Besides its content it remembers where it
// came from: a field the run may not read, and an absent field that a
// default stands in for. The built-in tests turn these flags into UNKNOWN.
class ZOPValue {
public:
    virtual ~ZOPValue() = default;
    virtual bool isInaccessible() const = 0;
    virtual bool isDefaultForAbsent() const = 0;
    virtual bool hasValue() const = 0;

protected:
    ZOPValue() = default;
    ZOPValue(const ZOPValue&) = default;
    ZOPValue& operator=(const ZOPValue&) = default;
};

class ZOPString : public ZOPValue {
public:
    explicit ZOPString(std::string text = std::string(), bool defaultForAbsent = false, bool inaccessible = false)
        : text_(std::move(text)), defaultForAbsent_(defaultForAbsent), inaccessible_(inaccessible)
    {
    }

    bool isInaccessible() const override { return inaccessible_; }
    bool isDefaultForAbsent() const override { return defaultForAbsent_; }
    bool hasValue() const override { return !text_.empty(); }
    const std::string& getValue() const { return text_; }

    // Byte-wise three-way comparison; flags play no part.
    static int compare(const ZOPString& a, const ZOPString& b);
    bool operator==(const ZOPString& other) const { return text_ == other.text_; }
    bool operator!=(const ZOPString& other) const { return text_ != other.text_; }

    ZOPString operator+(const ZOPString& other) const;
    ZOPString operator+(const std::string& text) const;

    static const ZOPString& absent();
    static const ZOPString& inaccessible();

private:
    std::string text_;
    bool defaultForAbsent_;
    bool inaccessible_;
};

class ZOPDate;

// An exact number with bound flags: "may be larger" and "may be smaller"
// say in which direction the true value can lie when a default stood in for
// an absent field; the arithmetic carries them through so that a test can
// tell a sure result from an unknown one.
class ZOPRationalNumber : public ZOPValue {
public:
    // Unit codes of the date operations; any other code means seconds.
    enum Einheit : int32_t { Jahre = 1, Monate = 2, Tage = 5, Stunden = 11, Minuten = 12, Sekunden = 13 };

    ZOPRationalNumber();
    // Numeric constants of the generated rules ("2050.00").
    explicit ZOPRationalNumber(const char* literal);
    explicit ZOPRationalNumber(const std::string& literal);
    ZOPRationalNumber(const RationalNumber& number, bool inaccessible, bool mayBeLarger, bool mayBeSmaller,
                      bool noValue);
    ZOPRationalNumber(int32_t number, bool inaccessible, bool mayBeLarger, bool mayBeSmaller, bool noValue);
    // A number field's value read through its format; the format decides
    // whether an absent field may also stand for a value below zero.
    ZOPRationalNumber(const ZOPString& field, const IFormatDefinition* format);
    // The whole units from start to end.
    ZOPRationalNumber(const ZOPDate& start, const ZOPDate& end, int32_t unit);
    // A part of a date: year, month, day, hour, minute or second.
    ZOPRationalNumber(const ZOPDate& date, int32_t unit);

    bool isInaccessible() const override { return inaccessible_; }
    bool isDefaultForAbsent() const override { return mayBeLarger_ || mayBeSmaller_; }
    bool hasValue() const override { return !noValue_; }
    bool isInvalid() const { return number_.isUngueltig(); }

    const RationalNumber& getRationalNumber() const { return number_; }
    bool mayBeLarger() const { return mayBeLarger_; }
    bool mayBeSmaller() const { return mayBeSmaller_; }
    int64_t toInt() const { return number_.toInt(); }

    bool operator==(const ZOPRationalNumber& b) const { return number_ == b.number_; }
    bool operator!=(const ZOPRationalNumber& b) const { return number_ != b.number_; }
    bool operator<(const ZOPRationalNumber& b) const { return number_ < b.number_; }
    bool operator<=(const ZOPRationalNumber& b) const { return number_ <= b.number_; }
    bool operator>(const ZOPRationalNumber& b) const { return number_ > b.number_; }
    bool operator>=(const ZOPRationalNumber& b) const { return number_ >= b.number_; }

    ZOPRationalNumber add(const ZOPRationalNumber& b) const;
    ZOPRationalNumber subtract(const ZOPRationalNumber& b) const;
    ZOPRationalNumber multiply(const ZOPRationalNumber& b) const;
    ZOPRationalNumber divide(const ZOPRationalNumber& b) const;
    static ZOPRationalNumber max(const ZOPRationalNumber& a, const ZOPRationalNumber& b);
    static ZOPRationalNumber min(const ZOPRationalNumber& a, const ZOPRationalNumber& b);
    ZOPRationalNumber abs() const;
    ZOPRationalNumber round(int32_t places) const;
    ZOPRationalNumber roundUp(int32_t places) const;
    ZOPRationalNumber roundDown(int32_t places) const;

    // Whether "a < b" (or its negation) holds for sure: 0 TRUE, 1 UNKNOWN;
    // never FALSE.
    static int32_t orderingCertainty(const ZOPRationalNumber& a, const ZOPRationalNumber& b);

    static const ZOPRationalNumber& zero();
    static const ZOPRationalNumber& absent();
    static const ZOPRationalNumber& inaccessible();
    static const ZOPRationalNumber& invalid();

private:
    ZOPRationalNumber rounded(int32_t places, uint32_t mode) const;

    RationalNumber number_;
    bool inaccessible_;
    bool mayBeLarger_;
    bool mayBeSmaller_;
    bool noValue_;
};

class ZOPDate : public ZOPValue {
public:
    using Zeit = boost::posix_time::ptime;

    explicit ZOPDate(Zeit time = Zeit(boost::posix_time::not_a_date_time), bool defaultForAbsent = false,
                     bool inaccessible = false)
        : time_(time), defaultForAbsent_(defaultForAbsent), inaccessible_(inaccessible)
    {
    }
    // The date shifted by the number of units (truncated toward zero).
    ZOPDate(const ZOPDate& date, const ZOPRationalNumber& amount, int32_t unit);
    ZOPDate(const ZOPDate&) = default;
    ZOPDate& operator=(const ZOPDate&) = default;

    bool isInaccessible() const override { return inaccessible_; }
    bool isDefaultForAbsent() const override { return defaultForAbsent_; }
    bool hasValue() const override { return !time_.is_not_a_date_time(); }
    const Zeit& getTime() const { return time_; }

    ZOPDate asDefaultForAbsent() const { return ZOPDate(time_, true, inaccessible_); }

    // A total order over time, then the two flags, for sets of dates.
    bool operator==(const ZOPDate& other) const;
    bool operator!=(const ZOPDate& other) const { return !(*this == other); }
    bool operator<(const ZOPDate& other) const;

    static ZOPDate max(const ZOPDate& a, const ZOPDate& b);
    static ZOPDate min(const ZOPDate& a, const ZOPDate& b);

    static const ZOPDate& inaccessible();
    static const ZOPDate& absent();
    static const ZOPDate& empty();

    // The time as the signed 64-bit count of microseconds the date library
    // keeps; special values map to their own counts.
    static int64_t ticks(const Zeit& time);

private:
    Zeit time_;
    bool defaultForAbsent_;
    bool inaccessible_;
};

// Date shifts of the rule language. Years and months keep the day, except
// that the last day of a month stays the last day (years) or that a day the
// target month lacks becomes its last day (months); outside the years 1400
// to 9999 they raise the date library's range error. Shifts by days, hours,
// minutes or seconds that leave the representable range give
// not-a-date-time.
ZOPDate::Zeit shiftTime(const ZOPDate::Zeit& time, int64_t amount, int32_t unit);

} // namespace kavronrules_48_0
