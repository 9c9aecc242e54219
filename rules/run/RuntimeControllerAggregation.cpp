// The built-ins of RuntimeController: sums, extremes, distinct counts, first
// values and counts over operands.

#include "rules/run/RuntimeController.h"

#include "rules/run/RuntimeControllerWalk.h"

#include <algorithm>
#include <type_traits>

namespace kavronrules_48_0 {

namespace {

// The read of the number folds: one occurrence in its field's format.
template <typename Controller>
struct NumberRead {
    // Only borrowed, so a reader must not outlive its controller; the folds below make one for a
    // single aggregate call.
    const Controller& c;
    ZOPRationalNumber operator()(const ResolvedOperand& o, const IFormatDefinition* format) const
    {
        return c.readNumber(o, format);
    }
};

// Deduces the controller type without its const, so the reader's type is exactly the one aggregate
// compares against to switch on its one-probe read. A lambda doing the same read would compile but
// take the general route.
template <typename Controller>
NumberRead<Controller> numberReader(const Controller& c)
{
    return {c};
}

} // namespace

// Feeds the occurrences of the operands, in the order given, into one combiner. An operand takes
// the first route that fits: one plain value, a run of lines, or the bound iteration. One
// inaccessible occurrence drops what was folded so far and returns emptyResult. With completeness,
// combinations that were not walked are reported to the combiner as a missing value; the
// first-value folds pass false.
template <typename C, typename Read>
auto RuntimeController::aggregate(const IterationState& b, const Operanden& ops, C& combiner, bool completeness,
                                  Read read) const
{
    // A number fold over a keyed occurrence of a full run reads state and
    // text in one probe; an absent value, whose read is the default 0 with
    // its bound flag, goes where addValue would send it, to addMissing.
    constexpr bool numberFold =
        std::is_base_of_v<NumberCombiner, C> && std::is_same_v<Read, NumberRead<RuntimeController>>;
    const bool fullRun = !registry_->isPartialRun();
    // False where the occurrence cannot be read and the fold is over. format
    // gives the operand's format; a number fold asks it only for a missing
    // value, as a value read from its text carries no flag that would send
    // it to addMissing.
    const auto add = [&](const ResolvedOperand& o, const auto& format) {
        // Decided at compile time, so folds over strings and dates, whose value type differs,
        // never compile this block.
        if constexpr (numberFold) {
            if (fullRun && o.isKeyed()) {
                const std::string* text = nullptr;
                const int32_t state = registry_->readInRun(o.key(), o.lfdNr(), o.indices(), strictInRun(false), text);
                if (state == FieldStateRegistry::NotAccessible) return false;
                // No text and an empty text both count as missing. Only the missing case calls
                // format(), which spares a plain operand the look-up of its format when a value is
                // stored.
                if (text == nullptr || text->empty())
                    combiner.addMissing(format());
                else
                    combiner.addValue(ZOPRationalNumber(RationalNumber(*text), false, false, false, false), nullptr,
                                      true);
                return true;
            }
        }
        // Access is settled before the read, so a value that may not be seen never reaches the
        // combiner.
        if (!accessible(o)) return false;
        const IFormatDefinition* f = format();
        combiner.addValue(read(o, f), f, true);
        return true;
    };
    // One operand with a filter marks the result of the whole fold. Only the general route sets
    // this; the plain route takes no operand with a filter.
    bool filtered = false;
    for (const FieldTemplate& t : ops) {
        // An operand naming one plain value, in a run over all fields: bound,
        // it spans one combination that no clamp or occurrence index changes,
        // so its one visit is the keyed occurrence.
        if (!hasLevelMask() && !t.isRepeatable() && !t.hasFilter() && !t.useOuterBinding()) {
            ResolvedOperand o;
            // If the binding fails, the operand is not dropped but falls through to the routes
            // below.
            if (o.bindPlain(t, b)) {
                if (!add(o, [&] { return formatOf(t); })) return combiner.emptyResult();
                continue;
            }
        }
        // The lines of an operand whose one range is its line level: as the
        // bound operand below, clamped to the data's lines, a missing value
        // for the lines cut off, and one for those never walked.
        LineRun lines;
        // The length is taken in 64 bits so that it cannot overflow. With completeness, a run
        // longer than kNoOccurrenceIndex is left to the general route, which puts the occurrence
        // index to use; without completeness that route uses no index either, so the length does
        // not matter.
        if (lineRun(t, b, true, lines) && (!completeness || int64_t(lines.hi) - lines.lo + 1 <= kNoOccurrenceIndex)) {
            const IFormatDefinition* format = formatOf(t);
            const int32_t combinations = int32_t(t.getLevels().back().hi) - lines.lo + 1;
            if (lines.hi < t.getLevels().back().hi) combiner.addMissing(format);
            FieldTemplate::Resolution plain = lines.first;
            int64_t walked = 0;
            // A 64-bit counter, so a run that ends at the largest int32_t still leaves the loop
            // instead of overflowing.
            for (int64_t line = lines.lo; line <= lines.hi; ++line, ++walked) {
                // Only the last index moves from line to line; the outer indices stay as lineRun
                // resolved them.
                plain.indices[plain.count - 1] = int32_t(line);
                const ResolvedOperand o(t, plain);
                if (!add(o, [format] { return format; })) return combiner.emptyResult();
            }
            if (completeness && walked < combinations) combiner.addMissing(format);
            continue;
        }
        BoundFieldTemplate bound(t, b);
        // Taken before the clamps and the occurrence index can shorten the walk, so the check
        // after the loop measures against the operand's full extent.
        const int64_t combinations = bound.getCombinationCount();
        const IFormatDefinition* format = formatOf(t);
        if (bound.hasFirstLevelRange() && bound.clampFirstLevel(*registry_)) {
            // Asked before the cut is booked as a missing value: a restricted operand ends the
            // fold instead.
            if (hasLevelMask() && bound.isRestricted(*registry_, false)) return combiner.emptyResult();
            combiner.addMissing(format);
        }
        // Independent of the first-level clamp, so besides its single occurrences an operand can
        // add three missing values: one for each clamp and one after the walk.
        if (clampPrecise(bound)) combiner.addMissing(format);
        if (t.getFilter()) filtered = true;
        if (completeness) {
            // Reserved for folds with completeness, because combinations the index passes over are
            // accounted for only by the check after the loop.
            bound.useOccurrenceIndex(*registry_);
            if (hasLevelMask() && bound.isRestricted(*registry_, false)) return combiner.emptyResult();
        }
        int64_t walked = 0;
        for (auto it = bound.iterator(); it.hasNext(); ++walked) {
            // Building the operand from the iterator also moves it on; nothing else in the loop
            // does, so exactly one must be built per pass.
            const ResolvedOperand o(t, it);
            if (!add(o, [format] { return format; })) return combiner.emptyResult();
        }
        // One missing value stands for the whole shortfall: 5 combinations with 3 walked add one,
        // not two.
        if (completeness && walked < combinations) combiner.addMissing(format);
    }
    return combiner.result(filtered);
}

ZOPRationalNumber RuntimeController::sum(const IterationState& b, const Operanden& ops) const
{
    NumberCombiner::SummeCombiner c;
    return aggregate(b, ops, c, true, numberReader(*this));
}

ZOPRationalNumber RuntimeController::maxOperands(const IterationState& b, const Operanden& ops) const
{
    NumberCombiner::MaxWertCombiner c;
    return aggregate(b, ops, c, true, numberReader(*this));
}

ZOPRationalNumber RuntimeController::minOperands(const IterationState& b, const Operanden& ops) const
{
    NumberCombiner::MinWertCombiner c;
    return aggregate(b, ops, c, true, numberReader(*this));
}

// The reader is a lambda, so dates go through accessible and readDate and never through the
// one-probe read.
ZOPDate RuntimeController::maxDateOperands(const IterationState& b, const Operanden& ops) const
{
    DateCombiner::MaxValueCombiner c;
    return aggregate(b, ops, c, true,
                     [this](const ResolvedOperand& o, const IFormatDefinition* format) { return readDate(o, format); });
}

ZOPDate RuntimeController::minDateOperands(const IterationState& b, const Operanden& ops) const
{
    DateCombiner::MinValueCombiner c;
    return aggregate(b, ops, c, true,
                     [this](const ResolvedOperand& o, const IFormatDefinition* format) { return readDate(o, format); });
}

// The read ignores the format, but aggregate still looks it up and hands it to the combiner.
ZOPRationalNumber RuntimeController::countDistinctStrings(const IterationState& b, const Operanden& ops) const
{
    NumberOfDifferentValuesCombiner<ZOPString> c;
    return aggregate(b, ops, c, true,
                     [this](const ResolvedOperand& o, const IFormatDefinition*) { return readString(o); });
}

// Shares the reader of the sums, yet the one-probe read also needs a combiner derived from
// NumberCombiner; the reader alone does not switch it on.
ZOPRationalNumber RuntimeController::countDistinctNumbers(const IterationState& b, const Operanden& ops) const
{
    NumberOfDifferentValuesCombiner<ZOPRationalNumber> c;
    return aggregate(b, ops, c, true, numberReader(*this));
}

ZOPRationalNumber RuntimeController::countDistinctDates(const IterationState& b, const Operanden& ops) const
{
    NumberOfDifferentValuesCombiner<ZOPDate> c;
    return aggregate(b, ops, c, true,
                     [this](const ResolvedOperand& o, const IFormatDefinition* format) { return readDate(o, format); });
}

// The fold does not stop at the first value. aggregate walks on through the remaining operands, so
// an inaccessible occurrence behind the first value still leads to emptyResult. Cuts by the clamps
// are still reported as missing, even without completeness.
ZOPString RuntimeController::firstString(const IterationState& b, const Operanden& ops) const
{
    FirstValueCombinerString c;
    return aggregate(b, ops, c, false,
                     [this](const ResolvedOperand& o, const IFormatDefinition*) { return readString(o); });
}

ZOPDate RuntimeController::firstDate(const IterationState& b, const Operanden& ops) const
{
    FirstValueCombinerDate c;
    return aggregate(b, ops, c, false,
                     [this](const ResolvedOperand& o, const IFormatDefinition* format) { return readDate(o, format); });
}

ZOPRationalNumber RuntimeController::firstNumber(const IterationState& b, const Operanden& ops) const
{
    NumberCombiner::FirstValueCombinerNumber c;
    return aggregate(b, ops, c, false, numberReader(*this));
}

// The extremes of a set fold from its first element, not from a start
// value, so that all-negative maxima and all-positive minima come out right.
namespace {

// The values in ascending order, equal ones kept in the order given; the
// invalid number has no place in that order and makes the fold invalid.
bool sortedAscending(const ZahlenFolge& werte, ZahlenFolge& sortiert)
{
    // Checked before anything is copied, so on false sortiert is left as it was.
    for (const auto& w : werte)
        if (w.isInvalid()) return false;
    sortiert = werte;
    std::stable_sort(sortiert.begin(), sortiert.end(), [](const ZOPRationalNumber& a, const ZOPRationalNumber& b) {
        // Compares the bare numbers and ignores the flags; equal numbers with different flags
        // therefore rely on the stable sort for a fixed order.
        return a.getRationalNumber() < b.getRationalNumber();
    });
    return true;
}

} // namespace

ZOPRationalNumber RuntimeController::max(const ZahlenFolge& werte)
{
    // Must come before front(), which is undefined on an empty sequence.
    if (werte.empty()) return ZOPRationalNumber::zero();
    ZahlenFolge sortiert;
    if (!sortedAscending(werte, sortiert)) return ZOPRationalNumber::invalid();
    ZOPRationalNumber acc = sortiert.front();
    // For -5, -2, -9 the sorted order is -9, -5, -2; the fold starts at -9 and ends at -2, where a
    // start value of 0 would have won. Each element passes through ZOPRationalNumber::max, so that
    // function decides the result, not the sort.
    for (auto it = std::next(sortiert.begin()); it != sortiert.end(); ++it) acc = ZOPRationalNumber::max(acc, *it);
    return acc;
}

ZOPRationalNumber RuntimeController::min(const ZahlenFolge& werte)
{
    if (werte.empty()) return ZOPRationalNumber::zero();
    ZahlenFolge sortiert;
    if (!sortedAscending(werte, sortiert)) return ZOPRationalNumber::invalid();
    // For 7, 3, 5 the fold starts at 3 and stays there; a start value of 0 would have won instead.
    ZOPRationalNumber acc = sortiert.front();
    for (auto it = std::next(sortiert.begin()); it != sortiert.end(); ++it) acc = ZOPRationalNumber::min(acc, *it);
    return acc;
}

ZOPDate RuntimeController::maxDate(const std::vector<ZOPDate>& werte)
{
    DateCombiner::MaxValueCombiner c;
    // The dates come without a format and with the last argument false, where aggregate passes
    // true. For an empty list the result is whatever the combiner gives without any value.
    for (const auto& d : werte) c.addValue(d, nullptr, false);
    return c.result(false);
}

ZOPDate RuntimeController::minDate(const std::vector<ZOPDate>& werte)
{
    DateCombiner::MinValueCombiner c;
    for (const auto& d : werte) c.addValue(d, nullptr, false);
    return c.result(false);
}

// Counts stored occurrences and compares them with the number of combinations: 3 stored out of 5
// give the value 3 with the third argument set, 5 out of 5 give 5 without it.
ZOPRationalNumber RuntimeController::countPresent(const IterationState& b, const Operanden& ops) const
{
    int64_t count = 0, total = 0;
    bool filteredCount = false;
    for (const FieldTemplate& t : ops) {
        BoundFieldTemplate bound(t, b);
        // Without any combination a count of 0 would look certain; while the registry holds
        // restricted occurrences, the answer is inaccessible instead.
        if (bound.getCombinationCount() <= 0 && registry_->hasRestrictedOccurrences())
            return ZOPRationalNumber::inaccessible();
        if (hasLevelMask() && bound.isRestricted(*registry_, false)) return ZOPRationalNumber::inaccessible();
        // Added before clamping and indexing, so combinations these skip still count as not
        // stored. That is why the result of clampPrecise can be ignored here.
        total += std::max(0, bound.getCombinationCount());
        clampPrecise(bound);
        bound.useOccurrenceIndex(*registry_);
        for (auto it = bound.iterator(); it.hasNext();) {
            const RtInternalIdentifier id = it.next();
            int32_t s = fieldState(id, false);
            // An absent occurrence is asked for a second time with the flag set, and only this
            // second answer decides; it can still end the count as inaccessible.
            if (s == FieldStateRegistry::Absent) s = fieldState(id, true);
            if (s == FieldStateRegistry::NotAccessible) return ZOPRationalNumber::inaccessible();
            if (s == FieldStateRegistry::Stored) {
                ++count;
                // A filter matters only once one of its occurrences is counted; a filtered operand
                // without a hit leaves the flags to total.
                filteredCount = filteredCount || t.getFilter() != nullptr;
            }
        }
    }
    const RationalNumber n(count);
    if (filteredCount) return ZOPRationalNumber(n, false, true, true, false);
    return ZOPRationalNumber(n, false, total > count, false, false);
}

ZOPRationalNumber RuntimeController::countPresentCursors(const IterationState& b,
                                                         const std::map<FieldTemplate, Operanden>& cursors) const
{
    int64_t count = 0, total = 0;
    for (const auto& [leading, operands] : cursors) {
        OccurrenceCursor cursor(leading, operands, b);
        if (hasLevelMask() && cursor.isRestricted(*registry_, false)) return ZOPRationalNumber::inaccessible();
        // Each cursor combination yields one occurrence per operand: 4 combinations of 3 operands
        // add 12. The product is formed in 64 bits.
        total += std::max(0, cursor.getCombinationCount()) * int64_t(operands.size());
        // The cursor signals its end with an identifier whose field id is empty, so that must be
        // tested before the identifier is used.
        for (RtInternalIdentifier id = cursor.next(); !id.getFeldId().empty(); id = cursor.next()) {
            const int32_t s = fieldState(id, false);
            if (s == FieldStateRegistry::NotAccessible) return ZOPRationalNumber::inaccessible();
            if (s == FieldStateRegistry::Stored) ++count;
        }
    }
    return ZOPRationalNumber(RationalNumber(count), false, total > count, false, false);
}

ZOPRationalNumber RuntimeController::getUsbCount() const
{
    if (hasLevelMask()) return ZOPRationalNumber::inaccessible();
    return ZOPRationalNumber(registry_->getUsbCount(), false, true, false, false);
}

// Calls equal only for occurrences that are neither inaccessible nor absent, so a predicate may
// count on that. For the text A, the values A, B, A and one absent occurrence give 2 with larger
// set.
template <typename Equal>
ZOPRationalNumber RuntimeController::countEqual(const IterationState& b, const Operanden& ops, Equal equal) const
{
    int64_t count = 0;
    bool larger = false, filteredCount = false;
    for (const FieldTemplate& t : ops) {
        BoundFieldTemplate bound(t, b);
        if (bound.getCombinationCount() <= 0 && registry_->hasRestrictedOccurrences())
            return ZOPRationalNumber::inaccessible();
        // clampPrecise stands on the left so that it runs for each operand; behind a larger that
        // is already true, the short circuit would skip the clamp.
        larger = clampPrecise(bound) || larger;
        larger = larger || t.getFilter() != nullptr;
        for (auto it = bound.iterator(); it.hasNext();) {
            const RtInternalIdentifier id = it.next();
            const int32_t s = fieldState(id, false);
            if (s == FieldStateRegistry::NotAccessible) return ZOPRationalNumber::inaccessible();
            if (s == FieldStateRegistry::Absent) {
                larger = true;
            } else if (equal(id)) {
                ++count;
                filteredCount = filteredCount || t.getFilter() != nullptr;
            }
        }
    }
    return ZOPRationalNumber(RationalNumber(count), false, larger || filteredCount, filteredCount, false);
}

ZOPRationalNumber RuntimeController::countEqualText(const std::string& text, const IterationState& b,
                                                    const Operanden& ops) const
{
    // Compares the text as stored, without reading it as a number, so "1.0" does not match "1".
    return countEqual(b, ops, [&](const RtInternalIdentifier& id) { return registry_->findValue(id) == text; });
}

ZOPRationalNumber RuntimeController::countEqualNumber(const ZOPRationalNumber& number, const IterationState& b,
                                                      const Operanden& ops) const
{
    return countEqual(b, ops, [&](const RtInternalIdentifier& id) {
        // Only the numeric values are compared; the flags on either side play no part.
        return getNumberValue(id).getRationalNumber() == number.getRationalNumber();
    });
}

// Walks the first and the last operand in step and adds up the products of their pairs: 2, 3
// against 10, 20 gives 20 + 60 = 80. The walk ends with the shorter of the two.
ZOPRationalNumber RuntimeController::sumOfProducts(const IterationState& b, const Operanden& ops) const
{
    if (ops.empty()) return ZOPRationalNumber::zero();
    std::vector<BoundFieldTemplate> bound;
    bool marked = false;
    for (const FieldTemplate& t : ops) {
        bound.emplace_back(t, b);
        marked = clampPrecise(bound.back()) || marked;
        marked = marked || t.getFilter() != nullptr;
    }
    ZOPRationalNumber total = ZOPRationalNumber::zero();
    // Both iterators are taken only after the vector is filled, since emplace_back may move its
    // elements.
    auto first = bound.front().iterator();
    auto last = bound.back().iterator();
    while (first.hasNext() && last.hasNext()) {
        const RtInternalIdentifier a = first.next();
        const RtInternalIdentifier z = last.next();
        // Both sides are checked before either is read; one inaccessible factor voids the whole
        // sum.
        if (!isAccessible(a, false) || !isAccessible(z, false)) return ZOPRationalNumber::inaccessible();
        total = total.add(getStoredNumber(a).multiply(getStoredNumber(z)));
    }
    // Rebuilds the total to set the marks for a clamp or filter while keeping its inaccessible
    // flag.
    if (marked) return ZOPRationalNumber(total.getRationalNumber(), total.isInaccessible(), true, true, false);
    return total;
}

ZOPRationalNumber RuntimeController::countFirstIndices(const std::string& area, int32_t lfdNr) const
{
    if (hasLevelMask()) return ZOPRationalNumber::inaccessible();
    return ZOPRationalNumber(registry_->getOccurrenceSize(area, lfdNr), false, true, false, false);
}

// Compares the highest last index that is stored with the highest one walked. With 1 and 3 stored
// and a walk up to 5, the result is 3 with the third argument set; the gap at 2 has no influence.
ZOPRationalNumber RuntimeController::highestPresentIndex(const IterationState& b, const Operanden& ops) const
{
    int32_t highest = 0, reached = 0;
    bool inaccessible = false;
    walkOccurrences(b, ops, Full, [&](const RtInternalIdentifier& id, bool) {
        const int32_t last = id.getIndices().empty() ? 0 : id.getIndices().back();
        reached = std::max(reached, last);
        const int32_t s = fieldState(id, false);
        if (s == FieldStateRegistry::NotAccessible) {
            // The callback can only stop the walk, so the reason is carried out through this flag.
            inaccessible = true;
            return false;
        }
        if (s == FieldStateRegistry::Stored) highest = std::max(highest, last);
        return true;
    });
    if (inaccessible) return ZOPRationalNumber::inaccessible();
    return ZOPRationalNumber(highest, false, reached > highest, false, false);
}

} // namespace kavronrules_48_0
