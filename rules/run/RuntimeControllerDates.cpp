// The built-ins of RuntimeController: overlaps of date ranges, today, building
// and taking apart dates and times.

#include "rules/run/RuntimeController.h"

#include "rules/iface/IMetaDataValidierung.h"
#include "rules/run/RuntimeControllerWalk.h"
#include "rules/value/DatumBereich.h"

#include <boost/date_time/posix_time/posix_time.hpp>

namespace kavronrules_48_0 {

namespace bpt = boost::posix_time;

// Tests date ranges for overlaps and builds, splits and joins dates and times. The overlap tests
// walk the occurrences of their operands, pass over those that are not Stored and stop at the
// first hit, which a filter weakens from TRUE to UNKNOWN. The building functions follow one
// pattern: an inaccessible part makes the result inaccessible, an absent part leaves its mark on
// the result, and parts that give no date leave not_a_date_time instead of raising an error. The
// run moment and the year from the metadata are the state they draw on.
ValidationResult& RuntimeController::dateRangesOverlap(ValidationResult& out, const IterationState& b,
                                                       const Operanden& ops) const
{
    out = VR_FALSE;
    std::vector<DatumBereich> seen;
    bool filtered = false;
    walkOccurrences(b, ops, Clamped, WithoutValues{*registry_}, [&](const RtInternalIdentifier& id, bool f) {
        if (fieldState(id, false) != FieldStateRegistry::Stored) return true;
        // Stays set once a stored range came from a filtered operand, so a later overlap is
        // UNKNOWN even if the two ranges that meet are themselves unfiltered.
        filtered = filtered || f;
        DatumBereich range(getDateRangeStart(id).getTime(), getDateRangeEnd(id).getTime(), *logger_);
        if (range.ueberschneidetEinen(seen)) {
            out = filtered ? VR_UNKNOWN : VR_TRUE;
            return false;
        }
        // Added after the test, since a range already in the list would be found to overlap
        // itself.
        seen.push_back(std::move(range));
        return true;
    });
    return out;
}

// Compares a single range, the first occurrence of the first operand in a, with the occurrences of
// others; further operands in a are not read. Without that range, or with an empty a, the answer
// is FALSE.
ValidationResult& RuntimeController::dateRangeOverlapsAny(ValidationResult& out, const IterationState& b,
                                                          const Operanden& a, const Operanden& others) const
{
    out = VR_FALSE;
    if (a.empty()) return out;
    const RtInternalIdentifier first =
        a.front().isRepeatable() ? BoundFieldTemplate(a.front(), b).firstIdentifier() : a.front().resolve(b);
    if (fieldState(first, false) != FieldStateRegistry::Stored) return out;
    const DatumBereich range(getDateRangeStart(first).getTime(), getDateRangeEnd(first).getTime(), *logger_);
    walkOccurrences(b, others, Clamped, WithoutValues{*registry_}, [&](const RtInternalIdentifier& id, bool f) {
        if (fieldState(id, false) != FieldStateRegistry::Stored) return true;
        if (range.ueberschneidet(
                DatumBereich(getDateRangeStart(id).getTime(), getDateRangeEnd(id).getTime(), *logger_))) {
            // The filter of the very operand that hit decides here; filtered ranges passed over
            // earlier do not weaken the answer.
            out = f ? VR_UNKNOWN : VR_TRUE;
            return false;
        }
        return true;
    });
    return out;
}

ZOPDate RuntimeController::today() const
{
    // A special moment has no calendar day to cut to, so it is handed on as it is. Otherwise the
    // result is midnight of the day of the run.
    if (runMoment_.is_special()) return ZOPDate(runMoment_);
    return ZOPDate(bpt::ptime(runMoment_.date()));
}

ZOPDate RuntimeController::makeDate(const ZOPRationalNumber& day, const ZOPRationalNumber& month,
                                    const ZOPRationalNumber& year)
{
    if (day.isInaccessible() || month.isInaccessible() || year.isInaccessible()) return ZOPDate::inaccessible();
    const bool defaulted = day.isDefaultForAbsent() || month.isDefaultForAbsent() || year.isDefaultForAbsent();
    ZOPDate::Zeit time(bpt::not_a_date_time);
    if (!day.isInvalid() && !month.isInvalid() && !year.isInvalid()) {
        const int64_t d = day.toInt(), m = month.toInt(), y = year.toInt();
        // The upper bounds protect the narrowing to 16 bits: a day of 65537 would otherwise turn
        // into 1. This is no calendar check, so a day of 32 is still passed to makeDatum.
        if (d > 0 && m > 0 && y > 0 && d <= 0xFFFF && m <= 0xFFFF && y <= 0xFFFF)
            time = makeDatum(uint16_t(d), uint16_t(m), uint16_t(y));
    }
    return ZOPDate(time, defaulted, false);
}

ZOPDate RuntimeController::dateOnly(const ZOPDate& d)
{
    if (!d.hasValue()) return d;
    return ZOPDate(bpt::ptime(d.getTime().date()), d.isDefaultForAbsent(), d.isInaccessible());
}

namespace {

// Stricter than a test for validity alone: a number that stands in for an absent field does not
// pass.
bool exact(const ZOPRationalNumber& n) { return !n.isInaccessible() && !n.isDefaultForAbsent() && !n.isInvalid(); }

} // namespace

ZOPDate RuntimeController::timeOfDay(const ZOPDate& d)
{
    if (!d.hasValue()) return d;
    const bpt::time_duration t = d.getTime().time_of_day();
    // Fractions of a second are dropped, as just hours, minutes and seconds are passed on.
    return ZOPDate(makeUhrzeit(uint32_t(t.hours()), uint32_t(t.minutes()), uint32_t(t.seconds())),
                   d.isDefaultForAbsent(), d.isInaccessible());
}

ZOPDate RuntimeController::makeDateFromCentury(const ZOPRationalNumber& day, const ZOPRationalNumber& month,
                                               const ZOPRationalNumber& century, const ZOPRationalNumber& yearInCentury)
{
    if (day.isInaccessible() || month.isInaccessible() || century.isInaccessible() || yearInCentury.isInaccessible())
        return ZOPDate::inaccessible();
    const bool defaulted = day.isDefaultForAbsent() || month.isDefaultForAbsent() || century.isDefaultForAbsent() ||
                           yearInCentury.isDefaultForAbsent();
    // An absent yearInCentury gives no date, whereas a real 0 is accepted: century 20 with year 0
    // gives 2000.
    if (day.isInvalid() || month.isInvalid() || century.isInvalid() || yearInCentury.isInvalid() ||
        yearInCentury.isDefaultForAbsent() || day.toInt() == 0 || month.toInt() == 0 || century.toInt() == 0)
        return ZOPDate(ZOPDate::Zeit(bpt::not_a_date_time), defaulted, false);
    // The century is the leading part of the year, not its ordinal number: 19 and 99 give 1999.
    // Negative or too large years are turned away by makeDate.
    const int64_t year = century.toInt() * 100 + yearInCentury.toInt();
    const ZOPDate d = makeDate(day, month, ZOPRationalNumber(RationalNumber(year), false, false, false, false));
    // The flag is set anew, because makeDate was given the year as an exact number and cannot know
    // that the century was absent.
    return ZOPDate(d.getTime(), defaulted, false);
}

ZOPDate RuntimeController::makeTime(const ZOPRationalNumber& hour, const ZOPRationalNumber& minute,
                                    const ZOPRationalNumber& second)
{
    if (hour.isInaccessible() || minute.isInaccessible() || second.isInaccessible()) return ZOPDate::inaccessible();
    const bool defaulted = hour.isDefaultForAbsent() || minute.isDefaultForAbsent() || second.isDefaultForAbsent();
    ZOPDate::Zeit time(bpt::not_a_date_time);
    // An hour, minute or second that is merely a default for an absent field gives no time; the
    // result then carries just the absent mark.
    if (exact(hour) && exact(minute) && exact(second)) {
        const int64_t h = hour.toInt(), m = minute.toInt(), s = second.toInt();
        // The signs are checked before the casts to unsigned. Hour 24 and second 60 are refused.
        if (h >= 0 && m >= 0 && s >= 0 && h < 24 && m < 60 && s < 60)
            time = makeUhrzeit(uint32_t(h), uint32_t(m), uint32_t(s));
    }
    return ZOPDate(time, defaulted, false);
}

ZOPDate RuntimeController::combineDateTime(const ZOPDate& date, const ZOPDate& time)
{
    if (date.isInaccessible() || time.isInaccessible()) return ZOPDate::inaccessible();
    const bool defaulted = date.isDefaultForAbsent() || time.isDefaultForAbsent();
    ZOPDate::Zeit combined(bpt::not_a_date_time);
    // Both halves must be there; a date alone is not completed with midnight.
    if (date.hasValue() && time.hasValue()) combined = makeDatumZeit(date.getTime(), time.getTime());
    return ZOPDate(combined, defaulted, false);
}

ZOPDate RuntimeController::parseDate(const std::string& text, const std::string& pattern) const
{
    if (text.empty()) return ZOPDate::empty();
    DatumText datum(text, pattern);
    return ZOPDate(parseDatum(datum, int32_t(meta_->getVZJahr())));
}

ZOPRationalNumber RuntimeController::quarterOf(const ZOPDate& d)
{
    const ZOPRationalNumber m = monthOf(d);
    const int64_t month = m.toInt();
    // Month 0 needs its own case, since (0 - 1) / 3 truncates to 0 and would give quarter 1. Month
    // 4 gives 3 / 3 + 1 = 2 and month 12 gives 11 / 3 + 1 = 4.
    const int32_t quarter = month == 0 ? 0 : int32_t((month - 1) / 3 + 1);
    return ZOPRationalNumber(quarter, m.isInaccessible(), m.mayBeLarger(), m.mayBeSmaller(), false);
}

} // namespace kavronrules_48_0
