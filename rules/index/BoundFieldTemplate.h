#pragma once

#include "rules/index/FieldTemplate.h"
#include "rules/index/IterationState.h"
#include "rules/index/RuleIteration.h"
#include "rules/value/RtIdentifier.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

class FieldStateRegistry;

// Which levels a run over chosen fields leaves open: bit i allows the
// clamping of level i. Empty in a full run, where every level is open.
class LevelMask {
public:
    LevelMask() = default;
    explicit LevelMask(std::vector<bool> bits) : bits_(std::move(bits)) {}
    bool test(std::size_t i) const { return bits_.empty() || i + 1 >= bits_.size() || bits_[i]; }
    bool testLast() const { return bits_.empty() || bits_.back(); }
    bool isEmpty() const { return bits_.empty(); }
    bool nonEmpty() const { return !bits_.empty(); }
    const std::vector<bool>& bits() const { return bits_; }

private:
    std::vector<bool> bits_;
};

std::vector<IndexRange> startEndIndicesToLayerSpecs(const std::vector<int32_t>& starts,
                                                    const std::vector<int32_t>& ends);
// Levels -1 take the binding's index at their position.
std::vector<IndexRange> resolveOpenLevels(const std::vector<IndexRange>& levels, const IndexList& indices);

// Whether an identifier may be read in the current run, its semantic index
// taken into account.
bool isAccessibleInRun(const FieldStateRegistry& registry, const RtInternalIdentifier& id, bool strict);

class BoundFieldTemplateIterator;

// A field operand under a rule's binding: an index space of its own whose
// open levels follow the binding and whose range levels span the range.
class BoundFieldTemplate {
public:
    BoundFieldTemplate(const FieldTemplate& vorlage, const IterationState& binding);
    explicit BoundFieldTemplate(const FieldTemplate& vorlage);
    BoundFieldTemplate(const RtInternalIdentifier& id, const IterationState& binding);
    BoundFieldTemplate(const BoundFieldTemplate& other);
    BoundFieldTemplate& operator=(BoundFieldTemplate other);
    ~BoundFieldTemplate() = default;
    void swap(BoundFieldTemplate& other) noexcept;

    BoundFieldTemplateIterator iterator() const;
    RtInternalIdentifier firstIdentifier() const;

    const std::string& getFeldId() const { return fieldId_; }
    bool hasLineLevel() const { return lineLevel_; }
    std::size_t getLevelCount() const { return context_->getLevelCount(); }
    int32_t getCombinationCount() const { return context_->getCombinationCount(); }
    bool isLevelRange(std::size_t i) const;
    bool hasFirstLevelRange() const { return isLevelRange(0); }
    void setLevel(std::size_t i, int32_t v);
    const RuleIterationContext& getContext() const { return *context_; }

    bool clampLevel(std::size_t i, int32_t max) { return context_->clampLevel(i, max); }
    bool clampFirstLevel(const FieldStateRegistry& registry);
    bool clampLineLevel(const FieldStateRegistry& registry);
    bool clampToData(const FieldStateRegistry& registry, const LevelMask& mask, std::size_t from);
    bool useOccurrenceIndex(FieldStateRegistry& registry);
    // In a run over chosen fields: whether the occurrences cannot be taken
    // as complete.
    bool isRestricted(const FieldStateRegistry& registry, bool strict) const;

private:
    friend class BoundFieldTemplateIterator;
    const IterationState& effectiveBinding() const;
    void pointContext();
    bool isSelfRestricted(const FieldStateRegistry& registry, bool strict) const;

    std::string fieldId_;
    std::unique_ptr<RuleIterationContext> context_;
    bool lineLevel_ = false;
    SemanticIndexTemplate semantic_;
    std::string projection_;
    IterationState binding_;
    bool useOuterBinding_ = false;
};

class BoundFieldTemplateIterator {
public:
    explicit BoundFieldTemplateIterator(const BoundFieldTemplate& bound);
    bool hasNext() const { return iterator_.hasNext(); }
    RtInternalIdentifier next();
    // The next occurrence's indices where its identifier is a plain one (no
    // projection, a plain spec, no index standing for a semantic level);
    // otherwise false and the identifier next() would give, in id.
    bool nextPlain(FieldTemplate::Resolution& out, std::optional<RtInternalIdentifier>& id);
    void rebind(const BoundFieldTemplate& bound);

private:
    const BoundFieldTemplate* bound_;
    TemplateIterator iterator_;
    SemanticIndexSpec spec_;
};

// Walks several operands in step with a leading template: for each binding
// of the leader, every occurrence of the first operand, then of the second,
// and so on, each pinned to the leader's binding. An exhausted cursor
// yields the empty identifier.
class OccurrenceCursor {
public:
    OccurrenceCursor(const FieldTemplate& leading, const std::vector<FieldTemplate>& operands,
                     const IterationState& binding);
    OccurrenceCursor(const OccurrenceCursor& other);
    OccurrenceCursor& operator=(const OccurrenceCursor& other);
    ~OccurrenceCursor() = default;

    RtInternalIdentifier next();
    bool advanceOuter();
    int32_t getCombinationCount() const { return outerContext_->getCombinationCount(); }
    bool isRestricted(const FieldStateRegistry& registry, bool strict) const;
    void clampToData(FieldStateRegistry& registry, const LevelMask& mask);

    static RtInternalIdentifier emptyIdentifier();

private:
    void reposition(const IterationState& s);
    void restartIterators();

    IterationState binding_;
    std::unique_ptr<RuleIterationContext> outerContext_;
    std::unique_ptr<TemplateIterator> outerIterator_;
    std::vector<BoundFieldTemplate> operands_;
    std::vector<BoundFieldTemplateIterator> iterators_;
    IterationState position_;
    std::size_t operandPos_ = 0;
    bool more_ = true;
};

} // namespace kavronrules_48_0
