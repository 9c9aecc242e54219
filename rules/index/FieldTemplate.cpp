/*
 * Turns field references whose index levels may be fixed, open, ranged or given by name into
 * internal identifiers for a binding. Text goes through parseFieldTemplate into the builder, whose
 * build() calls the constructor, and there setPlain works out once whether a quick resolution is
 * possible. resolvePlain then delivers bare indices without building an identifier; where it
 * answers false, resolve is the full way and raises for what it cannot resolve. A field template
 * may own a semantic template that holds a field template again, so parsing, copying, comparing
 * and resolving all recurse.
 */
#include "rules/index/FieldTemplate.h"

#include "rules/index/FieldStateRegistry.h"
#include "rules/index/IterationState.h"
#include "rules/value/RuntimeUtils.h"
#include "rules/value/StringHelpers.h"

#include <boost/lexical_cast.hpp>

#include <bit>
#include <stdexcept>
#include <typeinfo>

namespace kavronrules_48_0 {

namespace {

// Any difference of the bounds counts as a range, also a descending one.
bool hasArea(const IndexRange& r) { return r.lo != r.hi; }

// parseInt32 only reports failure through its flag; here a malformed number becomes
// boost::bad_lexical_cast, which therefore leaves the template parsers too.
int32_t lies(const std::string& teil)
{
    auto [ok, wert] = parseInt32(teil);
    if (!ok) {
        throw boost::bad_lexical_cast(typeid(std::string), typeid(int32_t));
    }
    return wert;
}

// One level of the text form: "7" gives {7, 7}, since the single part is both front and back,
// "2-4" gives {2, 4}, and "e" leaves the level open for the binding to fill.
IndexRange parseLevel(const std::string& teil)
{
    if (teil == "e") {
        return {kCurrentLevel, kCurrentLevel};
    }
    // These negative markers must be recognised before the split below, which would cut them at
    // their minus sign.
    if (teil == "-2" || teil == "-4" || teil == "-6") {
        int32_t v = lies(teil);
        return {v, v};
    }
    std::vector<std::string> grenzen = split(teil, '-');
    return {lies(grenzen.front()), lies(grenzen.back())};
}

// Position 0 of a binding is the occurrence, position i + 1 belongs to levels_[i]. Only an open
// level reads the binding, so a template with fixed levels alone also resolves against a binding
// that is too short.
int32_t toIndex(const std::string& feldId, int32_t lo, const IterationState& b, std::size_t position)
{
    if (lo == kIndexNachName) {
        return kIndexSemantisch;
    }
    if (lo != kCurrentLevel) {
        return lo;
    }
    if (position >= b.getIndices().size()) {
        throw std::runtime_error("Fehlerhafte Codeerzeugung: die Belegung hat keinen Index " +
                                 std::to_string(position) + " fuer das Feld " + feldId);
    }
    return b.getIndex(position);
}

} // namespace

// ---- FieldTemplate ----

FieldTemplate::FieldTemplate()
    : useOuterBinding_(false), repeatable_(false), levelKind_(Unset), filter_(nullptr), firstLevel_{0, 0}
{
}

// The flags depend on each other: a plain semantic template has to be dropped and the ranges and
// names collected before keyedPlain_ is decided, and setPlain reads that flag last.
FieldTemplate::FieldTemplate(std::string feldId, IndexRange firstLevel, std::vector<IndexRange> levels,
                             std::unique_ptr<SemanticIndexTemplate> semantic, std::string projection,
                             const IIterationFilter* filter, int32_t levelKind, bool useOuterBinding)
    : useOuterBinding_(useOuterBinding), repeatable_(hasArea(firstLevel)), levelKind_(int8_t(levelKind)),
      filter_(filter), firstLevel_(firstLevel), levels_(std::move(levels)), fieldId_(std::move(feldId)),
      semantic_(std::move(semantic)), projection_(std::move(projection))
{
    // A plain semantic template carries nothing but its kind.
    if (semantic_ && semantic_->getKind() == SemanticIndexSpec::Plain) {
        // The flag keeps the difference between a plain semantic template and none at all, which
        // the null pointer alone would lose.
        semantic_.reset();
        plainSemantic_ = true;
    }
    bool named = firstLevel_.lo == kIndexNachName;
    for (const IndexRange& r : levels_) {
        repeatable_ = repeatable_ || hasArea(r);
        named = named || r.lo == kIndexNachName;
    }
    if (!fieldId_.empty()) {
        key_ = FieldStateRegistry::keyOf(fieldId_);
        // Whatever a bare key with indices cannot express rules the quick way out: a semantic
        // template, a projection, a level by name, or more levels than the fixed index array of
        // Resolution holds.
        keyedPlain_ = !semantic_ && projection_.empty() && !named && levels_.size() <= Resolution::kMaxLevels;
    }
    setPlain();
}

// What resolvePlain reads of the levels, taken once: the indices the levels
// give themselves and the places the binding fills. A level with a range
// or a semantic index (below -2) rules the plain resolution out.
void FieldTemplate::setPlain()
{
    // Everything starts at the refusing values, so each early return below leaves a template that
    // resolvePlain rejects.
    traits_ = uint8_t((filter_ ? kWithFilter : 0) | (fieldId_.empty() ? kWithoutField : 0));
    constantPlain_ = false;
    neverPlain_ = true;
    boundPlaces_ = 0;
    plain_ = Resolution();
    if (!keyedPlain_) return;
    Resolution a;
    a.count = levels_.size();
    uint16_t belegt = 0;
    // An open level sets the bit of its binding position and is accepted; a fixed one stores its
    // value and is accepted only above kIndexSemantisch. For "F@1@e@3" this gives lfdNr 1,
    // indices[1] = 3 and the bit for position 1, so boundPlaces_ is 2.
    const auto level = [&](int32_t lo, std::size_t position, int32_t& v) {
        if (lo == kCurrentLevel) {
            belegt = uint16_t(belegt | (1u << position));
            return true;
        }
        v = lo;
        return v > kIndexSemantisch;
    };
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        if (hasArea(levels_[i]) || !level(levels_[i].lo, i + 1, a.indices[i])) return;
    }
    // Only the lower bound of the first level counts, as in resolve: a first level of 1-3 yields
    // lfdNr 1. Such a template stays repeatable_ and so does not get kSimplePlain below.
    if (!level(firstLevel_.lo, 0, a.lfdNr)) return;
    plain_ = a;
    boundPlaces_ = belegt;
    neverPlain_ = false;
    // With an outer binding the result is not constant even if no place is open, because
    // resolvePlain must still notice that the outer binding is missing.
    constantPlain_ = belegt == 0 && !useOuterBinding_;
    if (!filter_ && !repeatable_) traits_ = uint8_t(traits_ | kSimplePlain);
}

// Copies the owned semantic template in depth, and takes over the derived plain fields instead of
// computing them again. A new member has to be added here and in swap.
FieldTemplate::FieldTemplate(const FieldTemplate& other)
    : plain_(other.plain_), key_(other.key_), boundPlaces_(other.boundPlaces_), keyedPlain_(other.keyedPlain_),
      constantPlain_(other.constantPlain_), neverPlain_(other.neverPlain_), useOuterBinding_(other.useOuterBinding_),
      repeatable_(other.repeatable_), plainSemantic_(other.plainSemantic_), levelKind_(other.levelKind_),
      traits_(other.traits_), filter_(other.filter_), firstLevel_(other.firstLevel_), levels_(other.levels_),
      fieldId_(other.fieldId_),
      semantic_(other.semantic_ ? std::make_unique<SemanticIndexTemplate>(*other.semantic_) : nullptr),
      projection_(other.projection_)
{
}

// Leaves the source as a default-constructed template, not merely in some valid state.
FieldTemplate::FieldTemplate(FieldTemplate&& other) noexcept : FieldTemplate() { swap(other); }

FieldTemplate& FieldTemplate::operator=(const FieldTemplate& other)
{
    if (this != &other) {
        // Copying first means that an exception while copying leaves this template unchanged.
        FieldTemplate kopie(other);
        swap(kopie);
    }
    return *this;
}

FieldTemplate& FieldTemplate::operator=(FieldTemplate&& other) noexcept
{
    swap(other);
    // After the first swap the source holds the old contents; this second one moves them into a
    // temporary, which releases them at once and leaves the source empty.
    FieldTemplate().swap(other);
    return *this;
}

// Defined here because the semantic template contains a FieldTemplate by value and is thus still
// incomplete inside this class, while unique_ptr needs the complete type to delete it.
FieldTemplate::~FieldTemplate() = default;

// The move constructor and both assignments rest on this, so it must cover every member. If key_,
// plain_ or boundPlaces_ stayed behind, they would describe the field id and levels of the other
// template.
void FieldTemplate::swap(FieldTemplate& other) noexcept
{
    fieldId_.swap(other.fieldId_);
    std::swap(firstLevel_, other.firstLevel_);
    levels_.swap(other.levels_);
    semantic_.swap(other.semantic_);
    std::swap(plainSemantic_, other.plainSemantic_);
    projection_.swap(other.projection_);
    std::swap(repeatable_, other.repeatable_);
    std::swap(filter_, other.filter_);
    std::swap(levelKind_, other.levelKind_);
    std::swap(useOuterBinding_, other.useOuterBinding_);
    std::swap(key_, other.key_);
    std::swap(keyedPlain_, other.keyedPlain_);
    std::swap(constantPlain_, other.constantPlain_);
    std::swap(neverPlain_, other.neverPlain_);
    std::swap(boundPlaces_, other.boundPlaces_);
    std::swap(plain_, other.plain_);
    std::swap(traits_, other.traits_);
}

// Does not count the first level: getLevel(0) is the level that binding position 1 fills.
const IndexRange& FieldTemplate::getLevel(std::size_t i) const
{
    if (i >= levels_.size()) {
        throw std::out_of_range("invalid vector subscript");
    }
    return levels_[i];
}

// Here the places do match the binding positions, with the first level at 0.
std::vector<IndexRange> FieldTemplate::getAllLevels() const
{
    std::vector<IndexRange> alle;
    alle.reserve(levels_.size() + 1);
    alle.push_back(firstLevel_);
    alle.insert(alle.end(), levels_.begin(), levels_.end());
    return alle;
}

// Raises when the outer binding is missing, when a level in levels_ is a range, or when an open
// level has no index in the binding.
RtInternalIdentifier FieldTemplate::resolve(const IterationState& binding) const
{
    const IterationState* b = &binding;
    if (useOuterBinding_) {
        b = binding.getOuter();
        if (b == nullptr) {
            throw std::runtime_error("Fehlerhafte Codeerzeugung: keine aeussere Belegung fuer das Feld " + fieldId_);
        }
    }
    std::vector<int32_t> werte;
    werte.reserve(levels_.size());
    bool semantisch = false;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        if (hasArea(levels_[i])) {
            throw std::invalid_argument("Internal error: the method must not be called for repeatable templates!");
        }
        int32_t v = toIndex(fieldId_, levels_[i].lo, *b, i + 1);
        semantisch = semantisch || v == kIndexSemantisch;
        werte.push_back(v);
    }
    int32_t erster = toIndex(fieldId_, firstLevel_.lo, *b, 0);
    SemanticIndexSpec spec = semantic_ ? semantic_->resolveSpec(*b) : SemanticIndexSpec();
    // A semantic index needs a name to stand for. If the template supplies none, the name of the
    // binding is used; this also covers an open level that took kIndexSemantisch from the binding.
    if (semantisch && spec.isPlain()) {
        spec = SemanticIndexSpec(b->getName());
    }
    return RtInternalIdentifier(fieldId_, std::move(werte), erster, projection_, spec);
}

// False means that the caller has to go through resolve, not that the field is missing. By then
// out may already be partly filled and must not be read.
bool FieldTemplate::resolvePlain(const IterationState& binding, Resolution& out) const
{
    if (constantPlain_) {
        out = plain_;
        return true;
    }
    if (neverPlain_) return false;
    const IterationState* b = useOuterBinding_ ? binding.getOuter() : &binding;
    if (b == nullptr) return false;
    const IndexList& belegung = b->getIndices();
    out = plain_;
    // Indices below -2 stand for semantic levels, which only the identifier
    // path reads.
    for (uint32_t bits = boundPlaces_; bits != 0; bits &= bits - 1) {
        // Visits the set bits from the lowest up, clearing one per round: for places 0b101 first
        // position 0, which fills lfdNr, then position 2, which fills indices[1].
        const std::size_t position = std::size_t(std::countr_zero(bits));
        if (position >= belegung.size()) return false;
        const int32_t v = belegung[position];
        if (v <= kIndexSemantisch) return false;
        (position == 0 ? out.lfdNr : out.indices[position - 1]) = v;
    }
    return true;
}

// Uses nothing of the template but its field id: levels, projection, semantic template and the
// outer-binding flag have no influence here.
RtInternalIdentifier FieldTemplate::toIdentifier(const IterationState& binding) const
{
    return identifierAt(fieldId_, binding, std::string(), SemanticIndexSpec());
}

// Each index becomes a level with equal bounds. The semantic spec of the identifier is not carried
// over, and a line level is assumed unless the field id starts with "/".
FieldTemplate FieldTemplate::fromIdentifier(const RtInternalIdentifier& identifier)
{
    SemanticIndexTemplateBuilder builder;
    builder.setProjection(identifier.getProjection())
        .setLineLevel(!startsWith(identifier.getFeldId(), "/"))
        .setFeld(identifier.getFeldId())
        .setFirstIndex(identifier.getLfdNr());
    for (int32_t i : identifier.getIndices()) {
        builder.addIndex(i);
    }
    return builder.build();
}

// The filter takes no part in the order, so two templates differing only in it count as the same
// key in a set or map. The members derived from the compared ones need no comparison.
bool FieldTemplate::operator<(const FieldTemplate& o) const
{
    if (fieldId_ != o.fieldId_) {
        return fieldId_ < o.fieldId_;
    }
    if (firstLevel_ != o.firstLevel_) {
        return firstLevel_ < o.firstLevel_;
    }
    if (levels_ != o.levels_) {
        return levels_ < o.levels_;
    }
    const SemanticIndexTemplate* semantic = getSemanticTemplate();
    const SemanticIndexTemplate* otherSemantic = o.getSemanticTemplate();
    if (semantic && otherSemantic) {
        if (*semantic < *otherSemantic) {
            return true;
        }
        if (*otherSemantic < *semantic) {
            return false;
        }
    } else if (bool(semantic) != bool(otherSemantic)) {
        // A template without a semantic template sorts before one that has it.
        return !semantic;
    }
    if (projection_ != o.projection_) {
        return projection_ < o.projection_;
    }
    if (levelKind_ != o.levelKind_) {
        return levelKind_ < o.levelKind_;
    }
    return useOuterBinding_ < o.useOuterBinding_;
}

// One shared object for the whole process, created on the first call; callers must not delete it.
const SemanticIndexTemplate* FieldTemplate::plainSemanticTemplate()
{
    static const SemanticIndexTemplate plain;
    return &plain;
}

// ---- SemanticIndexTemplate ----

SemanticIndexTemplate::SemanticIndexTemplate() : kind_(SemanticIndexSpec::Plain) {}

SemanticIndexTemplate::SemanticIndexTemplate(const FieldTemplate& vorlage)
    : kind_(SemanticIndexSpec::Identifier), template_(vorlage)
{
}

// An identifier spec that holds no identifier keeps its kind but leaves template_
// default-constructed.
SemanticIndexTemplate::SemanticIndexTemplate(const SemanticIndexSpec& spec) : kind_(spec.getKind())
{
    if (spec.isIdentifier()) {
        if (spec.getIdentifier() != nullptr) {
            template_ = FieldTemplate::fromIdentifier(*spec.getIdentifier());
        }
    } else if (spec.isValue()) {
        spec_ = spec;
    }
}

SemanticIndexTemplate::SemanticIndexTemplate(const std::string& value) : kind_(SemanticIndexSpec::Value), spec_(value)
{
}

void SemanticIndexTemplate::swap(SemanticIndexTemplate& other) noexcept
{
    std::swap(kind_, other.kind_);
    spec_.swap(other.spec_);
    template_.swap(other.template_);
}

// A value resolves without looking at the binding. A template needs a binding that is not empty,
// otherwise the result is a plain spec instead of an exception.
SemanticIndexSpec SemanticIndexTemplate::resolveSpec(const IterationState& binding) const
{
    if (kind_ == SemanticIndexSpec::Value) {
        return spec_;
    }
    if (kind_ == SemanticIndexSpec::Identifier && !binding.isEmpty()) {
        return SemanticIndexSpec(template_.resolve(binding));
    }
    return SemanticIndexSpec();
}

// A leading quote marks a literal name, so "\"abc\"" without its outer characters gives the value
// abc; other non-empty text is read as a field template, which may carry a semantic part of its
// own.
SemanticIndexTemplate SemanticIndexTemplate::parse(const std::string& text)
{
    if (text.empty()) {
        return SemanticIndexTemplate(std::string());
    }
    if (text[0] == '"') {
        return SemanticIndexTemplate(stripFirstAndLast(text));
    }
    return SemanticIndexTemplate(parseFieldTemplate(text));
}

bool SemanticIndexTemplate::operator<(const SemanticIndexTemplate& o) const
{
    if (kind_ != o.kind_) {
        return kind_ < o.kind_;
    }
    if (spec_ < o.spec_) {
        return true;
    }
    if (o.spec_ < spec_) {
        return false;
    }
    return template_ < o.template_;
}

// ---- SemanticIndexTemplateBuilder ----

SemanticIndexTemplateBuilder::SemanticIndexTemplateBuilder()
    : firstLevel_{0, 0}, lineLevel_(false), filter_(nullptr), useOuterBinding_(false)
{
}

SemanticIndexTemplateBuilder& SemanticIndexTemplateBuilder::setFeld(const std::string& feldId)
{
    fieldId_ = feldId;
    return *this;
}

SemanticIndexTemplateBuilder& SemanticIndexTemplateBuilder::setLineLevel(bool lineLevel)
{
    lineLevel_ = lineLevel;
    return *this;
}

SemanticIndexTemplateBuilder& SemanticIndexTemplateBuilder::setFirstIndex(int32_t v)
{
    return setFirstIndexRange(v, v);
}

SemanticIndexTemplateBuilder& SemanticIndexTemplateBuilder::setFirstIndexRange(int32_t lo, int32_t hi)
{
    firstLevel_ = {lo, hi};
    return *this;
}

SemanticIndexTemplateBuilder& SemanticIndexTemplateBuilder::addIndex(int32_t v) { return addIndexRange(v, v); }

// Appends, so the order of the calls decides which binding position a level gets.
SemanticIndexTemplateBuilder& SemanticIndexTemplateBuilder::addIndexRange(int32_t lo, int32_t hi)
{
    levels_.push_back({lo, hi});
    return *this;
}

SemanticIndexTemplateBuilder& SemanticIndexTemplateBuilder::setProjection(const std::string& projection)
{
    projection_ = projection;
    return *this;
}

SemanticIndexTemplateBuilder& SemanticIndexTemplateBuilder::setSemanticTemplate(const SemanticIndexTemplate& semantic)
{
    semantic_ = semantic;
    return *this;
}

SemanticIndexTemplateBuilder& SemanticIndexTemplateBuilder::setSemanticTemplate(const std::string& value)
{
    return setSemanticTemplate(SemanticIndexTemplate(value));
}

SemanticIndexTemplateBuilder& SemanticIndexTemplateBuilder::setSemanticTemplate(const FieldTemplate& vorlage)
{
    return setSemanticTemplate(SemanticIndexTemplate(vorlage));
}

SemanticIndexTemplateBuilder& SemanticIndexTemplateBuilder::setFilter(const IIterationFilter* filter)
{
    filter_ = filter;
    return *this;
}

SemanticIndexTemplateBuilder& SemanticIndexTemplateBuilder::setUseOuterBinding(bool useOuter)
{
    useOuterBinding_ = useOuter;
    return *this;
}

// Closes the open levels with a fixed value: levels e and 2 become 5 and 2 for v = 5. The first
// level stays open if it was.
SemanticIndexTemplateBuilder& SemanticIndexTemplateBuilder::replaceOpenLevels(int32_t v)
{
    for (IndexRange& r : levels_) {
        if (r.lo == kCurrentLevel) {
            r = {v, v};
        }
    }
    return *this;
}

// Neither the semantic template nor the filter is taken from the source; what the builder held for
// them before remains in force.
SemanticIndexTemplateBuilder& SemanticIndexTemplateBuilder::loadFrom(const FieldTemplate& vorlage)
{
    fieldId_ = vorlage.getFeldId();
    firstLevel_ = vorlage.getFirstLevel();
    levels_ = vorlage.getLevels();
    projection_ = vorlage.getProjection();
    useOuterBinding_ = vorlage.useOuterBinding();
    lineLevel_ = vorlage.hasLineLevel();
    return *this;
}

// Leaves the builder unchanged, so it can be altered and built again; each result owns its own
// copy of the semantic template.
FieldTemplate SemanticIndexTemplateBuilder::build() const
{
    const bool plain = semantic_.getKind() == SemanticIndexSpec::Plain;
    FieldTemplate built(
        fieldId_, firstLevel_, levels_,
        plain ? std::unique_ptr<SemanticIndexTemplate>() : std::make_unique<SemanticIndexTemplate>(semantic_),
        projection_, filter_, lineLevel_ ? FieldTemplate::LineLevel : FieldTemplate::NoLineLevel, useOuterBinding_);
    // The constructor received a null pointer for the plain kind, which spares an allocation, and
    // so could not set this flag itself.
    built.plainSemantic_ = plain;
    return built;
}

// ---- text form ----

FieldTemplate parseFieldTemplate(const std::string& text)
{
    // For "F@1@2-4->p#G@e@3" the steps below give the semantic template G@e@3, the projection p,
    // the field F, the first level {1, 1} and one further level {2, 4}. Line level, filter and
    // outer binding keep the builder's defaults.
    SemanticIndexTemplateBuilder builder;
    std::string rest = text;
    // The semantic part has to go first, since it may contain "->" and "@" itself. Cutting at the
    // first "#" leaves any later one to the nested template.
    std::size_t raute = rest.find('#');
    if (raute != std::string::npos) {
        builder.setSemanticTemplate(SemanticIndexTemplate::parse(rest.substr(raute + 1)));
        rest.erase(raute);
    }
    std::size_t pfeil = rest.find("->");
    if (pfeil != std::string::npos) {
        // The projection is taken as it stands, blanks included; only what remains before the
        // arrow is trimmed.
        builder.setProjection(rest.substr(pfeil + 2));
        rest.erase(pfeil);
    }
    std::vector<std::string> teile = split(trim(rest, " "), '@');
    // A field id and a first level are the minimum: "F@1" is accepted and has no further levels.
    if (teile.size() < 2) {
        throw std::runtime_error("Fehlerhafte Codeerzeugung: Feldvorlage ohne Indexebene: '" + text + "'");
    }
    builder.setFeld(teile[0]);
    IndexRange erste = parseLevel(teile[1]);
    builder.setFirstIndexRange(erste.lo, erste.hi);
    for (std::size_t i = 2; i < teile.size(); ++i) {
        IndexRange r = parseLevel(teile[i]);
        builder.addIndexRange(r.lo, r.hi);
    }
    return builder.build();
}

} // namespace kavronrules_48_0
