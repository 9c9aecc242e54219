/*
 * Turns a rule's field operand into a concrete index space and walks its occurrences. Construction
 * replaces open levels by the binding's indices and keeps the bounds in a RuleIterationContext;
 * the clamp calls can then cut ranges to the run's data, and an iterator turns positions into
 * identifiers. OccurrenceCursor builds on this: it steps a leading template and pins its operands
 * to the leader's position before walking them in turn. Contexts and iterators hold plain pointers
 * into their owners, so copying and assigning have to repoint them. The registry decides what a
 * run may read and whether an operand's occurrences count as complete.
 */
#include "rules/index/BoundFieldTemplate.h"

#include "rules/index/FieldStateRegistry.h"

#include <algorithm>
#include <stdexcept>

namespace kavronrules_48_0 {

// Pairs the vectors by position. Passing the same vector twice, as the identifier constructor
// does, makes single-point levels: {3, 2} becomes (3,3), (2,2).
std::vector<IndexRange> startEndIndicesToLayerSpecs(const std::vector<int32_t>& starts,
                                                    const std::vector<int32_t>& ends)
{
    if (starts.size() != ends.size())
        throw std::invalid_argument("Internal error: the method startEndIndicesToLayerSpecs() must not be called "
                                    "with indices with different sizes!");
    std::vector<IndexRange> out;
    out.reserve(starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) out.push_back({starts[i], ends[i]});
    return out;
}

// Position i of the levels reads position i of the indices, and the lower bound alone marks a
// level as open. With indices {1, 4}, the levels (1,1), (-1,-1), (1,5) become (1,1), (4,4), (1,5).
// Indices may be shorter than the levels as long as no open level lies past their end.
std::vector<IndexRange> resolveOpenLevels(const std::vector<IndexRange>& levels, const IndexList& indices)
{
    std::vector<IndexRange> out = levels;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i].lo != kCurrentLevel) continue;
        if (i >= indices.size())
            throw std::invalid_argument(
                "given iteration state is insufficient to resolve all iterations in given layer spec");
        out[i] = {indices[i], indices[i]};
    }
    return out;
}

// Works through a chain of dependencies: the identifier that supplies the index value, then the
// index field that is searched for it, then the resolved target. Any link that is not accessible
// ends the check with false.
bool isAccessibleInRun(const FieldStateRegistry& registry, const RtInternalIdentifier& id, bool strict)
{
    const SemanticIndexSpec& spec = id.getSpec();
    if (spec.isPlain()) return registry.isAccessible(id, strict);
    if (spec.isIdentifier() && spec.getIdentifier() && !registry.isAccessible(*spec.getIdentifier(), strict))
        return false;
    const RtInternalIdentifier indexField = registry.indexFieldIdentifierOf(id);
    if (!registry.isAccessible(registry.resolveSemanticIndex(indexField), strict)) return false;
    const RtInternalIdentifier resolved = registry.resolveSemanticIndex(id);
    const auto& r = resolved.getIndices();
    // The marker for "no such row" can stand at any position of the resolved indices, so the whole
    // vector is searched.
    if (std::find(r.begin(), r.end(), kIndexNichtGefunden) != r.end()) {
        // The value names no row: that is a fact only when the rows of the
        // level are known to this run.
        bool known = registry.knowsIndexValues(indexField);
        // Without known index values, a partial run still counts the rows as known if the index
        // field is not relevant to the run. The query sets the second-to-last index to 0, so {2,
        // 5, 1} is asked as {2, 0, 1}; a vector with fewer than two indices is asked unchanged.
        if (!known && registry.isPartialRun()) {
            std::vector<int32_t> pattern = indexField.getIndices();
            if (pattern.size() >= 2) pattern[pattern.size() - 2] = 0;
            known =
                !registry.isRelevantIdentifier(RtInternalIdentifier(indexField.getFeldId(), pattern, kKeinVorkommen));
        }
        if (known) return false;
    }
    // Reached when the value named a row, or when the rows are unknown; in the second case the
    // registry judges an identifier that still carries the marker.
    return registry.isAccessible(resolved, strict);
}

// ------------------------------------------------------ BoundFieldTemplate

BoundFieldTemplate::BoundFieldTemplate(const FieldTemplate& vorlage, const IterationState& binding)
    : fieldId_(vorlage.getFeldId()), lineLevel_(vorlage.hasLineLevel()),
      semantic_(vorlage.getSemanticTemplate() ? *vorlage.getSemanticTemplate() : SemanticIndexTemplate()),
      projection_(vorlage.getProjection()), binding_(binding), useOuterBinding_(vorlage.useOuterBinding())
{
    // The bounds of every level, the first one first, an open level taken
    // from the binding (as resolveOpenLevels over getAllLevels, without the
    // vectors between: operands are bound at every test of a walk).
    const IterationState& b = effectiveBinding();
    // The template keeps its first level apart from the others, so levels[i] belongs to binding
    // position i + 1. A first level (1,1) with the levels open and (1,5), bound to {1, 3}, gives
    // the bounds (1,1), (3,3), (1,5).
    const IndexList& indices = b.getIndices();
    const std::vector<IndexRange>& levels = vorlage.getLevels();
    RuleIterationContext::Bounds lower;
    RuleIterationContext::Bounds upper;
    lower.reserve(levels.size() + 1);
    upper.reserve(levels.size() + 1);
    const auto fuegeAn = [&](IndexRange level, std::size_t i) {
        if (level.lo == kCurrentLevel) {
            if (i >= indices.size())
                throw std::invalid_argument(
                    "given iteration state is insufficient to resolve all iterations in given layer spec");
            level = {indices[i], indices[i]};
        }
        lower.push_back(level.lo);
        upper.push_back(level.hi);
    };
    fuegeAn(vorlage.getFirstLevel(), 0);
    for (std::size_t i = 0; i < levels.size(); ++i) fuegeAn(levels[i], i + 1);
    context_ = std::make_unique<RuleIterationContext>(std::span<const int32_t>(lower.data(), lower.size()),
                                                      std::span<const int32_t>(upper.data(), upper.size()),
                                                      vorlage.getFilter(), &b);
    context_->setFixedName(b.isEmpty() ? std::string() : b.getName());
    pointContext();
}

// For templates without open levels: the binding has no indices, so an open level raises
// std::invalid_argument.
BoundFieldTemplate::BoundFieldTemplate(const FieldTemplate& vorlage)
    : BoundFieldTemplate(vorlage, IterationState({}, ""))
{
}

// An identifier's indices become single points, with -1 filled from the binding. The line level is
// derived from the id: a path beginning with "/" has none, while any other id, the empty one
// included, has one. No filter applies, and the outer binding is not used.
BoundFieldTemplate::BoundFieldTemplate(const RtInternalIdentifier& id, const IterationState& binding)
    : fieldId_(id.getFeldId()), lineLevel_(id.getFeldId().empty() || id.getFeldId()[0] != '/'), semantic_(id.getSpec()),
      projection_(id.getProjection()), binding_(binding)
{
    const std::vector<int32_t> full = id.getFullIndices();
    auto [lower, upper] = RuleIterationContext::splitLevels(
        resolveOpenLevels(startEndIndicesToLayerSpecs(full, full), binding.getIndices()));
    context_ = std::make_unique<RuleIterationContext>(std::move(lower), std::move(upper), nullptr, &binding_);
    context_->setFixedName(binding.isEmpty() ? std::string() : binding.getName());
    pointContext();
}

BoundFieldTemplate::BoundFieldTemplate(const BoundFieldTemplate& other)
    : fieldId_(other.fieldId_), context_(std::make_unique<RuleIterationContext>(*other.context_)),
      lineLevel_(other.lineLevel_), semantic_(other.semantic_), projection_(other.projection_),
      binding_(other.binding_), useOuterBinding_(other.useOuterBinding_)
{
    // The copied context still refers to the source's binding and would dangle once the source is
    // gone.
    pointContext();
}

BoundFieldTemplate& BoundFieldTemplate::operator=(BoundFieldTemplate other)
{
    swap(other);
    // The swap brought over a context that points at the parameter's binding, which dies on
    // return, so it must be pointed at this object's own.
    pointContext();
    return *this;
}

void BoundFieldTemplate::swap(BoundFieldTemplate& other) noexcept
{
    fieldId_.swap(other.fieldId_);
    context_.swap(other.context_);
    std::swap(lineLevel_, other.lineLevel_);
    semantic_.swap(other.semantic_);
    projection_.swap(other.projection_);
    binding_.swap(other.binding_);
    std::swap(useOuterBinding_, other.useOuterBinding_);
}

// The outer binding counts only if the template asks for it and the binding is non-empty and has
// one; otherwise the object's own copy is used. As the result may be the caller's object, that one
// has to outlive this operand.
const IterationState& BoundFieldTemplate::effectiveBinding() const
{
    if (useOuterBinding_ && !binding_.isEmpty() && binding_.getOuter()) return *binding_.getOuter();
    return binding_;
}

// The context's enclosing binding is this object's own copy unless the
// template reads the binding's outer one, which belongs to the caller.
void BoundFieldTemplate::pointContext()
{
    if (context_) context_->setOuter(&effectiveBinding());
}

BoundFieldTemplateIterator BoundFieldTemplate::iterator() const { return BoundFieldTemplateIterator(*this); }

RtInternalIdentifier BoundFieldTemplate::firstIdentifier() const
{
    const SemanticIndexSpec spec = semantic_.resolveSpec(effectiveBinding());
    TemplateIterator it(*context_);
    const IterationState s = it.next();
    return identifierAt(fieldId_, s, projection_, spec);
}

// A level pinned to one index, such as 3..3, is not a range, and neither is a position past the
// last level.
bool BoundFieldTemplate::isLevelRange(std::size_t i) const
{
    return i < context_->getLevelCount() && context_->getUpper(i) > context_->getLower(i);
}

void BoundFieldTemplate::setLevel(std::size_t i, int32_t v)
{
    context_->setLower(i, v);
    context_->setUpper(i, v);
}

bool BoundFieldTemplate::clampFirstLevel(const FieldStateRegistry& registry)
{
    return context_->getLevelCount() > 0 && clampLevel(0, registry.getMaxIndex(0));
}

// The line level is the last one and has its own limit, the highest line number, instead of the
// maximum index of its position.
bool BoundFieldTemplate::clampLineLevel(const FieldStateRegistry& registry)
{
    const std::size_t n = context_->getLevelCount();
    return n > 0 && clampLevel(n - 1, registry.getMaxZeile());
}

// The parameter from protects the leading levels, but not the line level, which is clamped
// whenever the mask's last bit allows it. With three levels, a line level and from = 1, the last
// is cut by the line limit, level 1 by the maximum index of level 1, and level 0 stays.
bool BoundFieldTemplate::clampToData(const FieldStateRegistry& registry, const LevelMask& mask, std::size_t from)
{
    bool changed = false;
    if (lineLevel_ && mask.testLast()) changed = clampLineLevel(registry);
    const std::size_t n = context_->getLevelCount();
    const std::size_t end = lineLevel_ && n > 0 ? n - 1 : n;
    // The clamp call stands before the "||" so that it still runs once an earlier level has
    // changed.
    for (std::size_t i = from; i < end; ++i)
        if (mask.test(i)) changed = clampLevel(i, registry.getMaxIndex(int32_t(i))) || changed;
    return changed;
}

bool BoundFieldTemplate::useOccurrenceIndex(FieldStateRegistry& registry)
{
    return context_->useOccurrenceIndexIfLarge(&registry.getOccurrenceIndex());
}

// Compares the operand's bounds with the patterns of the chosen fields. For a level 1..5, a
// pattern with 7 there is dropped as outside; one with 3 is kept and means restricted, since it
// covers just one of the five occurrences; one with 0 leaves the level unrestricted. A field
// without patterns is restricted. If no kept pattern restricts a range, the accessibility of the
// first occurrence decides.
bool BoundFieldTemplate::isSelfRestricted(const FieldStateRegistry& registry, bool strict) const
{
    const std::set<RtInternalIdentifier>* patterns = registry.relevantPatternsOf(fieldId_);
    if (!patterns) return true;
    const std::size_t levels = context_->getLevelCount();
    std::vector<std::vector<int32_t>> kept;
    for (const auto& pattern : *patterns) {
        const std::vector<int32_t> full = pattern.getFullIndices();
        bool outside = false;
        for (std::size_t i = 0; i < std::min(full.size(), levels) && !outside; ++i) {
            const int32_t lo = context_->getLower(i);
            // A bound or pattern index that is not positive excludes nothing; it stays open to any
            // number.
            outside = lo > 0 && full[i] > 0 && (full[i] < lo || full[i] > context_->getUpper(i));
        }
        if (!outside) kept.push_back(full);
    }
    for (std::size_t i = 0; i < levels; ++i) {
        if (!isLevelRange(i)) continue;
        for (const auto& full : kept)
            if (i < full.size() && full[i] != 0) return true;
    }
    return !isAccessibleInRun(registry, firstIdentifier(), strict);
}

// If the semantic index is read from another field, that field must be complete too. It is bound
// to the same binding and tested one step deep, without following a semantic index of its own.
bool BoundFieldTemplate::isRestricted(const FieldStateRegistry& registry, bool strict) const
{
    if (isSelfRestricted(registry, strict)) return true;
    if (semantic_.getKind() == SemanticIndexSpec::Identifier && !semantic_.getTemplate().isUnset())
        return BoundFieldTemplate(semantic_.getTemplate(), binding_).isSelfRestricted(registry, strict);
    return false;
}

// ----------------------------------------------- BoundFieldTemplateIterator

BoundFieldTemplateIterator::BoundFieldTemplateIterator(const BoundFieldTemplate& bound)
    : bound_(&bound), iterator_(*bound.context_), spec_(bound.semantic_.resolveSpec(bound.binding_))
{
}

// Moves the iterator onto a copy of its operand. The semantic spec is not resolved again, so the
// copy must have the same binding as the operand the iterator was made for.
void BoundFieldTemplateIterator::rebind(const BoundFieldTemplate& bound)
{
    bound_ = &bound;
    iterator_.rebind(*bound.context_);
}

RtInternalIdentifier BoundFieldTemplateIterator::next()
{
    const IterationState& s = iterator_.step();
    return identifierAt(bound_->fieldId_, s, bound_->projection_, spec_);
}

// Steps once whichever way it returns, so a caller must not call next() for the same occurrence.
// Indices {1, 4, 2} give lfdNr 1, count 2 and the indices 4, 2; entries past count are left as
// they were. On false, out is untouched.
bool BoundFieldTemplateIterator::nextPlain(FieldTemplate::Resolution& out, std::optional<RtInternalIdentifier>& id)
{
    const IterationState& s = iterator_.step();
    const IndexList& v = s.getIndices();
    bool plain = spec_.isPlain() && bound_->projection_.empty() && !v.empty() &&
                 v.size() - 1 <= FieldTemplate::Resolution::kMaxLevels;
    for (std::size_t i = 0; plain && i < v.size(); ++i) plain = v[i] > kIndexSemantisch;
    if (!plain) {
        id.emplace(identifierAt(bound_->fieldId_, s, bound_->projection_, spec_));
        return false;
    }
    out.lfdNr = v[0];
    out.count = v.size() - 1;
    std::copy(v.begin() + 1, v.end(), out.indices.begin());
    return true;
}

// ---------------------------------------------------------- OccurrenceCursor

OccurrenceCursor::OccurrenceCursor(const FieldTemplate& leading, const std::vector<FieldTemplate>& operands,
                                   const IterationState& binding)
    : binding_(binding), position_({}, "")
{
    const BoundFieldTemplate lead(leading, binding_);
    // The leader is a local object, so its context is copied and pointed at the cursor's own
    // binding.
    outerContext_ = std::make_unique<RuleIterationContext>(lead.getContext());
    outerContext_->setOuter(&binding_);
    outerIterator_ = std::make_unique<TemplateIterator>(*outerContext_);
    // BoundFieldTemplate has no move constructor, so a growing vector copies its elements, and the
    // copy constructor repoints their contexts.
    for (const auto& op : operands) operands_.emplace_back(op, binding_);
    reposition(outerIterator_->next());
}

OccurrenceCursor::OccurrenceCursor(const OccurrenceCursor& other)
    : binding_(other.binding_), outerContext_(std::make_unique<RuleIterationContext>(*other.outerContext_)),
      outerIterator_(std::make_unique<TemplateIterator>(*other.outerIterator_)), operands_(other.operands_),
      iterators_(other.iterators_), position_(other.position_), operandPos_(other.operandPos_), more_(other.more_)
{
    // Three sets of pointers still refer to the source: the context to its binding, the outer
    // iterator to its context, and the operand iterators to its operands.
    outerContext_->setOuter(&binding_);
    outerIterator_->rebind(*outerContext_);
    for (std::size_t i = 0; i < iterators_.size(); ++i) iterators_[i].rebind(operands_[i]);
}

OccurrenceCursor& OccurrenceCursor::operator=(const OccurrenceCursor& other)
{
    if (this != &other) {
        OccurrenceCursor copy(other);
        binding_ = copy.binding_;
        outerContext_ = std::move(copy.outerContext_);
        outerIterator_ = std::move(copy.outerIterator_);
        operands_ = std::move(copy.operands_);
        iterators_ = std::move(copy.iterators_);
        position_ = copy.position_;
        operandPos_ = copy.operandPos_;
        more_ = copy.more_;
        // The context taken over points at the binding of the local copy, which has just been
        // destroyed.
        outerContext_->setOuter(&binding_);
        outerIterator_->rebind(*outerContext_);
        for (std::size_t i = 0; i < iterators_.size(); ++i) iterators_[i].rebind(operands_[i]);
    }
    return *this;
}

RtInternalIdentifier OccurrenceCursor::emptyIdentifier()
{
    return RtInternalIdentifier(std::string(), std::vector<int32_t>(), kKeinVorkommen);
}

// Overwrites the levels an operand shares with the leader and leaves deeper ones as ranges. With
// the leader at (1, 3), an operand with a third level 1..4 walks (1,3,1) to (1,3,4). The iterators
// are made anew because the old ones were walking the former bounds.
void OccurrenceCursor::reposition(const IterationState& s)
{
    position_ = s;
    iterators_.clear();
    for (auto& op : operands_) {
        const std::size_t n = std::min(s.getIndices().size(), op.getLevelCount());
        for (std::size_t i = 0; i < n; ++i) op.setLevel(i, s.getIndex(i));
        iterators_.push_back(op.iterator());
    }
    operandPos_ = 0;
}

// For two leader positions and operands A and B with two and one occurrences, the order is A, A,
// B, A, A, B, then the empty identifier. An operand without occurrences is skipped, and without
// operands the leader simply runs to its end.
RtInternalIdentifier OccurrenceCursor::next()
{
    while (more_) {
        if (operandPos_ == operands_.size()) {
            if (outerIterator_->hasNext())
                reposition(outerIterator_->next());
            else
                more_ = false;
            continue;
        }
        if (iterators_[operandPos_].hasNext()) return iterators_[operandPos_].next();
        ++operandPos_;
    }
    return emptyIdentifier();
}

// Drops whatever is left at the current leader position. If the leader has no further position,
// the cursor is finished as well, and next() no longer delivers the remaining occurrences.
bool OccurrenceCursor::advanceOuter()
{
    if (more_ && outerIterator_->hasNext()) {
        reposition(outerIterator_->next());
        return true;
    }
    more_ = false;
    return false;
}

bool OccurrenceCursor::isRestricted(const FieldStateRegistry& registry, bool strict) const
{
    for (const auto& op : operands_)
        if (op.isRestricted(registry, strict)) return true;
    return false;
}

// Restarts the cursor from the leader's first position, so it belongs before the first next();
// called later, it would deliver occurrences again.
void OccurrenceCursor::clampToData(FieldStateRegistry& registry, const LevelMask& mask)
{
    for (std::size_t i = 0; i < outerContext_->getLevelCount(); ++i)
        if (mask.test(i)) outerContext_->clampLevel(i, registry.getMaxIndex(int32_t(i)));
    outerContext_->useOccurrenceIndexIfLarge(&registry.getOccurrenceIndex());
    for (auto& op : operands_) {
        // Starts after the leader's levels, because reposition() pins those anyway.
        op.clampToData(registry, mask, outerContext_->getLevelCount());
        op.useOccurrenceIndex(registry);
    }
    outerIterator_ = std::make_unique<TemplateIterator>(*outerContext_);
    more_ = true;
    if (outerIterator_->hasNext())
        reposition(outerIterator_->next());
    else
        more_ = false;
}

} // namespace kavronrules_48_0
