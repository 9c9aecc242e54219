#pragma once

#include "rules/index/IterationState.h"

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

class FieldStateRegistry;
class IIterationFilter;
class OccurrenceIndex;
struct IndexRange;
class TemplateIterator;

// The index space of one rule evaluation or one bound operand: per level a
// lower and an upper bound. Bindings are produced as an odometer, the last
// level fastest; one level may be iterated by name (pattern value -6).
class RuleIterationContext {
public:
    // Rules have three levels, operands a few more: that many bounds live in
    // the object itself, since every rule call builds a context.
    using Bounds = boost::container::small_vector<int32_t, 4>;

    RuleIterationContext(std::initializer_list<int32_t> lower, std::initializer_list<int32_t> upper);
    RuleIterationContext(std::vector<int32_t> lower, std::vector<int32_t> upper);
    RuleIterationContext(std::vector<int32_t> lower, std::vector<int32_t> upper, OccurrenceIndex* occurrenceIndex,
                         int32_t prefixLevel);
    RuleIterationContext(std::vector<int32_t> lower, std::vector<int32_t> upper, const IIterationFilter* filter,
                         const IterationState* outer);
    // The same from bounds the caller holds, without a vector between.
    RuleIterationContext(std::span<const int32_t> lower, std::span<const int32_t> upper, const IIterationFilter* filter,
                         const IterationState* outer);
    RuleIterationContext(std::vector<int32_t> lower, std::vector<int32_t> upper, OccurrenceIndex* occurrenceIndex,
                         std::vector<std::string> valueFields, const FieldStateRegistry* valueSource);
    RuleIterationContext(std::vector<int32_t> lower, std::vector<int32_t> upper, std::vector<std::string> valueFields,
                         const FieldStateRegistry* valueSource);

    // Pins level i + 1 to element i of the caller's index (0 leaves a level
    // open); false when an element lies outside its level's bounds.
    bool applyCallerIndex(const std::vector<int32_t>& callerIndices);
    TemplateIterator iterator() const;
    // The first binding, or the pattern itself when the space is empty: the
    // binding an evaluation error is reported under.
    IterationState firstOrDefaultState() const;

    std::size_t getLevelCount() const { return lower_.size(); }
    int32_t getCombinationCount() const;
    int32_t getLower(std::size_t level) const { return lower_.at(level); }
    int32_t getUpper(std::size_t level) const { return upper_.at(level); }
    void setLower(std::size_t level, int32_t v) { lower_.at(level) = v; }
    void setUpper(std::size_t level, int32_t v) { upper_.at(level) = v; }
    // Lowers the upper bound of a range level to max, never below its lower
    // bound; single-value levels stay.
    bool clampLevel(std::size_t level, int32_t max);
    bool hasSemanticLevel() const { return semanticPos_ >= 0; }
    void setFixedName(std::string name) { fixedName_ = std::move(name); }
    // Spaces of more than 100 combinations skip index prefixes the data do
    // not hold.
    bool useOccurrenceIndexIfLarge(OccurrenceIndex* index);
    void setOuter(const IterationState* outer) { outer_ = outer; }

    static std::pair<std::vector<int32_t>, std::vector<int32_t>> splitLevels(const std::vector<IndexRange>& levels);

private:
    friend class TemplateIterator;

    Bounds lower_;
    Bounds upper_;
    int32_t prefixLevel_ = -1;
    int32_t semanticPos_ = -1;
    std::vector<std::string> valueFields_;
    const FieldStateRegistry* valueSource_ = nullptr;
    OccurrenceIndex* occurrenceIndex_ = nullptr;
    std::string fixedName_;
    const IIterationFilter* filter_ = nullptr;
    const IterationState* outer_ = nullptr;
};

// One pass over a context, which must outlive it.
class TemplateIterator {
public:
    explicit TemplateIterator(const RuleIterationContext& context);
    bool hasNext() const { return hasNext_; }
    // A copied owner points its copy of the iterator at its copy of the
    // context; the position stays.
    void rebind(const RuleIterationContext& context) { context_ = &context; }
    // Raises std::runtime_error "NoSuchElement" when exhausted.
    IterationState next();
    // The same binding as next() in the iterator's own slot, which the next
    // call overwrites: a walk that uses each binding before it steps on
    // builds none.
    const IterationState& step();

private:
    bool advance(std::size_t level, bool fresh);
    // The odometer of a space with no named level, filter or occurrence
    // index: what nearly every rule walks.
    bool advancePlain(bool fresh);
    bool prefixPresent(std::size_t level) const;

    const RuleIterationContext* context_;
    bool hasNext_ = false;
    std::vector<std::string> values_;
    RuleIterationContext::Bounds current_;
    std::string name_;
    IterationState state_;
};

} // namespace kavronrules_48_0
