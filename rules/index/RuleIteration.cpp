/*
 * Enumerates the index bindings of a bounded space, the last level moving fastest. The context
 * holds the bounds and whatever narrows or extends them: a filter, an occurrence index, or one
 * level walked by name. The iterator holds a position and works one binding ahead, so hasNext() is
 * already decided when it is asked. Spaces with none of those extras take a flat loop, the others
 * a recursive descent. Bounds, filter and index have to be set before an iterator is made, because
 * its constructor already looks for the first binding.
 */
#include "rules/index/RuleIteration.h"

#include "rules/index/FieldStateRegistry.h"
#include "rules/index/FieldTemplate.h"

#include <algorithm>
#include <stdexcept>

namespace kavronrules_48_0 {

namespace {

constexpr int64_t kLargeRoom = 100;

// Gives the first level whose lower bound is -6, or -1 when there is none; upper bounds are not
// looked at. The constructors store the result once, so a later setLower() does not turn a level
// into a named one.
int32_t firstNamedLevel(const RuleIterationContext::Bounds& lower)
{
    const auto hit = std::find(lower.begin(), lower.end(), kIndexNachName);
    return hit == lower.end() ? -1 : int32_t(hit - lower.begin());
}

void checkLengths(const RuleIterationContext::Bounds& lower, const RuleIterationContext::Bounds& upper)
{
    // Later loops run over lower_ and read upper_ at the same position without a check, so equal
    // lengths have to be settled at construction.
    if (upper.size() != lower.size())
        throw std::invalid_argument("Fehlerhafte Codeerzeugung: Unter- und Obergrenzen haben verschiedene Laengen");
}

IndexList asIndices(const RuleIterationContext::Bounds& indices) { return IndexList(indices.begin(), indices.end()); }

} // namespace

RuleIterationContext::RuleIterationContext(std::initializer_list<int32_t> lower, std::initializer_list<int32_t> upper)
    : lower_(lower), upper_(upper), semanticPos_(firstNamedLevel(lower_))
{
    checkLengths(lower_, upper_);
}

RuleIterationContext::RuleIterationContext(std::vector<int32_t> lower, std::vector<int32_t> upper)
    : lower_(lower.begin(), lower.end()), upper_(upper.begin(), upper.end()), semanticPos_(firstNamedLevel(lower_))
{
    checkLengths(lower_, upper_);
}

RuleIterationContext::RuleIterationContext(std::vector<int32_t> lower, std::vector<int32_t> upper,
                                           OccurrenceIndex* occurrenceIndex, int32_t prefixLevel)
    : RuleIterationContext(std::move(lower), std::move(upper))
{
    occurrenceIndex_ = occurrenceIndex;
    prefixLevel_ = prefixLevel;
}

RuleIterationContext::RuleIterationContext(std::vector<int32_t> lower, std::vector<int32_t> upper,
                                           const IIterationFilter* filter, const IterationState* outer)
    : RuleIterationContext(std::move(lower), std::move(upper))
{
    filter_ = filter;
    outer_ = outer;
}

RuleIterationContext::RuleIterationContext(std::span<const int32_t> lower, std::span<const int32_t> upper,
                                           const IIterationFilter* filter, const IterationState* outer)
    : lower_(lower.begin(), lower.end()), upper_(upper.begin(), upper.end()), semanticPos_(firstNamedLevel(lower_)),
      filter_(filter), outer_(outer)
{
    checkLengths(lower_, upper_);
}

RuleIterationContext::RuleIterationContext(std::vector<int32_t> lower, std::vector<int32_t> upper,
                                           OccurrenceIndex* occurrenceIndex, std::vector<std::string> valueFields,
                                           const FieldStateRegistry* valueSource)
    : RuleIterationContext(std::move(lower), std::move(upper))
{
    occurrenceIndex_ = occurrenceIndex;
    valueFields_ = std::move(valueFields);
    valueSource_ = valueSource;
}

RuleIterationContext::RuleIterationContext(std::vector<int32_t> lower, std::vector<int32_t> upper,
                                           std::vector<std::string> valueFields, const FieldStateRegistry* valueSource)
    : RuleIterationContext(std::move(lower), std::move(upper), nullptr, std::move(valueFields), valueSource)
{
}

// Level 0 cannot be pinned from here, as element i goes to level i + 1. With {0, 3}, level 1 stays
// open and level 2 becomes 3..3. The zero test comes before the length test, so zeros beyond the
// last level are accepted. Levels pinned before a failing element stay pinned.
bool RuleIterationContext::applyCallerIndex(const std::vector<int32_t>& callerIndices)
{
    for (std::size_t i = 0; i < callerIndices.size(); ++i) {
        const int32_t v = callerIndices[i];
        const std::size_t l = i + 1;
        if (v == 0) continue;
        if (l >= lower_.size() || v < lower_[l] || v > upper_[l]) return false;
        lower_[l] = upper_[l] = v;
    }
    return true;
}

TemplateIterator RuleIterationContext::iterator() const { return TemplateIterator(*this); }

IterationState RuleIterationContext::firstOrDefaultState() const
{
    TemplateIterator it(*this);
    if (it.hasNext()) return it.next();
    // The walk found nothing, so the lower bounds serve as the binding, with 1 in place of a named
    // level's -6.
    IndexList indices = asIndices(lower_);
    if (semanticPos_ >= 0) indices[std::size_t(semanticPos_)] = 1;
    return IterationState(std::move(indices), "");
}

int32_t RuleIterationContext::getCombinationCount() const
{
    int64_t product = 1;
    // Bounds are inclusive: {1, 1, 1} to {1, 3, 4} give 1 * 3 * 4 = 12. Filter and occurrence
    // index do not lower the count.
    for (std::size_t i = 0; i < lower_.size(); ++i) product *= int64_t(upper_[i]) - lower_[i] + 1;
    return int32_t(product);
}

bool RuleIterationContext::clampLevel(std::size_t level, int32_t max)
{
    if (lower_.at(level) == upper_.at(level) || max >= upper_[level]) return false;
    // Bounds 2..9 with max 4 become 2..4, and with max 1 they become 2..2, so clamping never
    // empties a level.
    upper_[level] = std::max(max, lower_[level]);
    return true;
}

bool RuleIterationContext::useOccurrenceIndexIfLarge(OccurrenceIndex* index)
{
    int64_t product = 1;
    for (std::size_t i = 0; i < lower_.size(); ++i) {
        const int64_t width = int64_t(upper_[i]) - lower_[i] + 1;
        // An empty level is left out rather than bringing the product to zero, so the other levels
        // decide.
        if (width <= 0) continue;
        product *= width;
        // Leaving at the first product above the limit also keeps the multiplication in range: at
        // most 100 times a 32-bit width fits in 64 bits.
        if (product > kLargeRoom) {
            occurrenceIndex_ = index;
            return true;
        }
    }
    return false;
}

std::pair<std::vector<int32_t>, std::vector<int32_t>>
RuleIterationContext::splitLevels(const std::vector<IndexRange>& levels)
{
    std::pair<std::vector<int32_t>, std::vector<int32_t>> out;
    out.first.reserve(levels.size());
    out.second.reserve(levels.size());
    for (const auto& l : levels) {
        out.first.push_back(l.lo);
        out.second.push_back(l.hi);
    }
    return out;
}

// ------------------------------------------------------- TemplateIterator

TemplateIterator::TemplateIterator(const RuleIterationContext& context) : context_(&context), current_(context.lower_)
{
    const RuleIterationContext& c = context;
    if (c.semanticPos_ >= 0 || c.filter_ || c.occurrenceIndex_) {
        // The lower bounds alone may not be a valid binding here: a name has to be fetched first,
        // or the filter may reject them.
        hasNext_ = advance(0, true);
        return;
    }
    // The plain odometer starts at the lower bounds, which current_ holds.
    hasNext_ = true;
    // One empty level empties the whole space. With no levels at all the loop does nothing, and
    // the walk gives one binding without indices.
    for (std::size_t i = 0; i < c.lower_.size(); ++i)
        if (c.lower_[i] > c.upper_[i]) hasNext_ = false;
}

IterationState TemplateIterator::next()
{
    if (!hasNext_) throw std::runtime_error("NoSuchElement");
    // Copied before advance() runs, which overwrites current_ and name_ with the binding after
    // this one.
    IterationState result(asIndices(current_), name_.empty() ? std::string() : name_);
    hasNext_ = advance(0, false);
    return result;
}

const IterationState& TemplateIterator::step()
{
    if (!hasNext_) throw std::runtime_error("NoSuchElement");
    state_.assign(current_.begin(), current_.end(), name_);
    const RuleIterationContext& c = *context_;
    hasNext_ = c.semanticPos_ < 0 && !c.filter_ && !c.occurrenceIndex_ ? advancePlain(false) : advance(0, false);
    return state_;
}

bool TemplateIterator::prefixPresent(std::size_t level) const
{
    if (!context_->occurrenceIndex_) return true;
    std::vector<int32_t> prefix(current_.begin(), current_.begin() + std::ptrdiff_t(level) + 1);
    int32_t handed = context_->prefixLevel_;
    if (context_->semanticPos_ >= 0) {
        // contains() widens position handed + 1, which is the named level, but replaces that entry
        // itself only in keys that reach beyond it. With semanticPos_ 2, a prefix of three entries
        // is looked up as it stands, so its last entry has to be set to -4 here.
        handed = context_->semanticPos_ - 1;
        if (std::size_t(context_->semanticPos_) < prefix.size())
            prefix[std::size_t(context_->semanticPos_)] = kIndexSemantisch;
    }
    return context_->occurrenceIndex_->contains(prefix, handed);
}

bool TemplateIterator::advancePlain(bool fresh)
{
    const RuleIterationContext& c = *context_;
    const std::size_t count = c.lower_.size();
    if (fresh) {
        if (current_.size() == count)
            std::copy(c.lower_.begin(), c.lower_.end(), current_.begin());
        else
            current_.assign(c.lower_.begin(), c.lower_.end());
        for (std::size_t i = 0; i < count; ++i)
            if (c.lower_[i] > c.upper_[i]) return false;
        return true;
    }
    int32_t* const current = current_.data();
    const int32_t* const lower = c.lower_.data();
    const int32_t* const upper = c.upper_.data();
    // Finds the last level with room, raises it and resets the levels behind it. With bounds {1,
    // 1, 1} to {1, 2, 3}, {1, 1, 3} is followed by {1, 2, 1}. When no level has room the walk is
    // over.
    for (std::size_t i = count; i-- > 0;) {
        if (current[i] < upper[i]) {
            ++current[i];
            for (std::size_t j = i + 1; j < count; ++j) current[j] = lower[j];
            return true;
        }
    }
    return false;
}

// Looks for the next binding from this level down. A fresh call starts the level at its first
// value; otherwise the deeper levels are stepped first, and this one moves only when they are used
// up. False sends the level above to its next value.
bool TemplateIterator::advance(std::size_t level, bool fresh)
{
    const RuleIterationContext& c = *context_;
    if (level == 0 && c.semanticPos_ < 0 && !c.filter_ && !c.occurrenceIndex_) return advancePlain(fresh);
    const std::size_t count = c.lower_.size();
    if (level == count) {
        if (!c.filter_) return true;
        return c.filter_->accepts(IterationState(asIndices(current_), name_, c.outer_));
    }
    if (!fresh && level + 1 < count && advance(level + 1, false)) return true;

    if (int32_t(level) == c.semanticPos_) {
        std::size_t start = 0;
        if (fresh) {
            name_.clear();
            values_.clear();
            if (!c.fixedName_.empty()) {
                values_.push_back(c.fixedName_);
            } else if (c.valueSource_) {
                // The lookup sees the current values of the outer levels, so the names are fetched
                // again whenever an outer level moves.
                const auto found =
                    c.valueSource_->valuesOfIndexFields(c.valueFields_, IterationState(asIndices(current_), ""));
                values_.assign(found.begin(), found.end());
            }
        }
        if (!name_.empty()) {
            // The position is not stored but found again by the name, so the values must be
            // distinct: a repeated one would lead back to its first place.
            const auto hit = std::find(values_.begin(), values_.end(), name_);
            if (hit == values_.end()) throw std::runtime_error("Current value not in iteration interval?!?");
            start = std::size_t(hit - values_.begin()) + 1;
        }
        for (std::size_t i = start; i < values_.size(); ++i) {
            name_ = values_[i];
            if (advance(level + 1, true)) return true;
        }
        return false;
    }

    // Held in 64 bits so that stepping past an upper bound at the 32-bit maximum ends the loop
    // instead of overflowing.
    int64_t v = fresh ? c.lower_[level] : int64_t(current_[level]) + 1;
    for (; v <= c.upper_[level]; ++v) {
        current_[level] = int32_t(v);
        // Skipping here saves the whole subtree below the prefix. Only a call that steps on asks
        // the occurrence index; a level entered fresh takes its values unchecked.
        if (!fresh && !prefixPresent(level)) continue;
        if (advance(level + 1, true)) return true;
    }
    return false;
}

} // namespace kavronrules_48_0
