#pragma once

#include "rules/value/RtIdentifier.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

class IterationState;
class SemanticIndexTemplate;

// One level of a field template (error messages call it a "layer spec"):
// n >= 1 that occurrence; lo < hi every occurrence from lo to hi; -1 the
// index of the current binding at that level; -2 no data-area occurrence;
// -4 given by the semantic index; -6 the level named by the binding.
struct IndexRange {
    int32_t lo;
    int32_t hi;

    bool operator<(const IndexRange& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
    bool operator==(const IndexRange& o) const { return lo == o.lo && hi == o.hi; }
    bool operator!=(const IndexRange& o) const { return !(*this == o); }
};

inline constexpr int32_t kCurrentLevel = -1;

// Decides for a complete binding whether an iteration produces it. No
// generated rule sets one.
class IIterationFilter {
public:
    virtual ~IIterationFilter() = default;
    virtual bool accepts(const IterationState& binding) const = 0;
};

// The field operand of a rule: the field and, per index level, which
// occurrence to read. Resolved against a binding into the identifier of
// one value; templates with a range level are bound and walked instead.
class alignas(64) FieldTemplate {
public:
    enum LevelKind : int32_t { Unset = 0, LineLevel = 1, NoLineLevel = 2 };

    FieldTemplate();
    FieldTemplate(std::string feldId, IndexRange firstLevel, std::vector<IndexRange> levels,
                  std::unique_ptr<SemanticIndexTemplate> semantic, std::string projection,
                  const IIterationFilter* filter, int32_t levelKind, bool useOuterBinding);
    FieldTemplate(const FieldTemplate& other);
    FieldTemplate& operator=(const FieldTemplate& other);
    FieldTemplate& operator=(FieldTemplate&& other) noexcept;
    FieldTemplate(FieldTemplate&& other) noexcept;
    ~FieldTemplate();

    void swap(FieldTemplate& other) noexcept;

    const std::string& getFeldId() const { return fieldId_; }
    const IndexRange& getFirstLevel() const { return firstLevel_; }
    const std::vector<IndexRange>& getLevels() const { return levels_; }
    // Raises std::out_of_range "invalid vector subscript" past the end.
    const IndexRange& getLevel(std::size_t i) const;
    std::vector<IndexRange> getAllLevels() const;
    const SemanticIndexTemplate* getSemanticTemplate() const
    {
        return semantic_ ? semantic_.get() : (plainSemantic_ ? plainSemanticTemplate() : nullptr);
    }
    // Whether the template has a semantic template other than the plain one.
    bool hasSemanticTemplate() const { return semantic_ != nullptr; }
    const std::string& getProjection() const { return projection_; }
    const IIterationFilter* getFilter() const { return filter_; }
    bool isRepeatable() const { return repeatable_; }
    bool hasLineLevel() const { return levelKind_ == LineLevel; }
    bool isUnset() const { return levelKind_ == Unset; }
    bool useOuterBinding() const { return useOuterBinding_; }

    // The identifier of the one value the template names under the binding.
    // A range in a further level raises std::invalid_argument; a binding
    // with fewer levels than the template raises std::runtime_error.
    RtInternalIdentifier resolve(const IterationState& binding) const;
    // The identifier a finding of the rule is attached to: all indices come
    // from the binding.
    RtInternalIdentifier toIdentifier(const IterationState& binding) const;

    // The field's number in the field-state registry, taken once when the
    // template is built so that reads by key need not hash the name.
    uint32_t getKey() const { return key_; }
    // The indices of the one plain identifier the template names under the
    // binding, when resolve would give one without raising: no projection,
    // no semantic spec, no level by name, no range in a further level. Where
    // it answers false the caller resolves, and resolve raises where it must.
    struct Resolution {
        static constexpr std::size_t kMaxLevels = 8;
        int32_t lfdNr = 0;
        std::size_t count = 0;
        std::array<int32_t, kMaxLevels> indices{};
        const int32_t* begin() const { return indices.data(); }
        const int32_t* end() const { return indices.data() + count; }
    };
    bool resolvePlain(const IterationState& binding, Resolution& out) const;
    // Whether every identifier the template gives is a plain one of its
    // field, by key: no projection, no semantic spec, no level by name.
    bool isKeyedPlain() const { return keyedPlain_; }
    // Read from the first cache line, as the walks test every operand:
    // whether a filter decides over the bindings, whether the template names
    // a field, and whether it is simple plain, that is without filter or
    // semantic spec, one value in every level and resolvable plainly under
    // a binding that fills the places of boundPlaces() (bit 0 the first
    // level, bit i + 1 level i) with indices above -4.
    bool hasFilter() const { return (traits_ & kWithFilter) != 0; }
    bool hasFeldId() const { return (traits_ & kWithoutField) == 0; }
    bool isSimplePlain() const { return (traits_ & kSimplePlain) != 0; }
    uint16_t boundPlaces() const { return boundPlaces_; }
    static FieldTemplate fromIdentifier(const RtInternalIdentifier& identifier);

    bool operator<(const FieldTemplate& other) const;

private:
    friend class SemanticIndexTemplateBuilder;

    // The one plain semantic template every template given a plain one
    // shares, so that building and copying operands allocates none.
    static const SemanticIndexTemplate* plainSemanticTemplate();

    // First, in one cache line: what resolvePlain and the walks read of
    // every operand. plain_ holds the indices resolvePlain gives, those
    // the binding fills (the bits of boundPlaces_: bit 0 the first level, bit
    // i + 1 level i) aside.
    Resolution plain_;
    uint32_t key_ = 0;
    uint16_t boundPlaces_ = 0;
    // Whether resolving can only give plain identifiers (see resolvePlain).
    bool keyedPlain_ = false;
    // Whether no level follows the binding, so that resolvePlain gives
    // plain_ under every binding.
    bool constantPlain_ = false;
    // Whether a level rules out a plain resolution under any binding.
    bool neverPlain_ = true;
    bool useOuterBinding_;
    bool repeatable_;
    bool plainSemantic_ = false;
    int8_t levelKind_;
    enum : uint8_t { kWithFilter = 1, kWithoutField = 2, kSimplePlain = 4 };
    uint8_t traits_ = kWithoutField;
    const IIterationFilter* filter_;
    IndexRange firstLevel_;
    std::vector<IndexRange> levels_;
    std::string fieldId_;
    std::unique_ptr<SemanticIndexTemplate> semantic_;
    std::string projection_;
    void setPlain();
};

// Gives the value of a level addressed by a name: the stored value of
// another field (kind 1) or an explicit value (kind 2).
class SemanticIndexTemplate {
public:
    SemanticIndexTemplate();
    explicit SemanticIndexTemplate(const FieldTemplate& vorlage);
    // Kind 0 stays 0, kind 1 takes the template of the spec's identifier,
    // kind 2 copies the spec.
    explicit SemanticIndexTemplate(const SemanticIndexSpec& spec);
    explicit SemanticIndexTemplate(const std::string& value);
    SemanticIndexTemplate(const SemanticIndexTemplate&) = default;
    SemanticIndexTemplate& operator=(const SemanticIndexTemplate&) = default;
    virtual ~SemanticIndexTemplate() = default;

    void swap(SemanticIndexTemplate& other) noexcept;

    int32_t getKind() const { return kind_; }
    const SemanticIndexSpec& getSpec() const { return spec_; }
    const FieldTemplate& getTemplate() const { return template_; }

    SemanticIndexSpec resolveSpec(const IterationState& binding) const;
    // "" and "\"text\"" give explicit values, anything else a field template.
    static SemanticIndexTemplate parse(const std::string& text);

    bool operator<(const SemanticIndexTemplate& other) const;

private:
    int32_t kind_;
    SemanticIndexSpec spec_;
    FieldTemplate template_;
};

// Builds one operand; every setter returns the builder so calls chain.
class SemanticIndexTemplateBuilder {
public:
    SemanticIndexTemplateBuilder();

    SemanticIndexTemplateBuilder& setFeld(const std::string& feldId);
    SemanticIndexTemplateBuilder& setLineLevel(bool lineLevel);
    SemanticIndexTemplateBuilder& setFirstIndex(int32_t v);
    SemanticIndexTemplateBuilder& setFirstIndexRange(int32_t lo, int32_t hi);
    SemanticIndexTemplateBuilder& addIndex(int32_t v);
    SemanticIndexTemplateBuilder& addIndexRange(int32_t lo, int32_t hi);
    SemanticIndexTemplateBuilder& setProjection(const std::string& projection);
    SemanticIndexTemplateBuilder& setSemanticTemplate(const SemanticIndexTemplate& semantic);
    SemanticIndexTemplateBuilder& setSemanticTemplate(const std::string& value);
    SemanticIndexTemplateBuilder& setSemanticTemplate(const FieldTemplate& vorlage);
    SemanticIndexTemplateBuilder& setFilter(const IIterationFilter* filter);
    SemanticIndexTemplateBuilder& setUseOuterBinding(bool useOuter);
    // Every level of -1 becomes v.
    SemanticIndexTemplateBuilder& replaceOpenLevels(int32_t v);
    // Field, levels, projection and outer flag of a template; not its
    // semantic template or filter.
    SemanticIndexTemplateBuilder& loadFrom(const FieldTemplate& vorlage);

    FieldTemplate build() const;

private:
    std::string fieldId_;
    IndexRange firstLevel_;
    std::vector<IndexRange> levels_;
    SemanticIndexTemplate semantic_;
    bool lineLevel_;
    std::string projection_;
    const IIterationFilter* filter_;
    bool useOuterBinding_;
};

// Reads "field@level@level...[->projection][#semantic]", a level being
// "e", "-2", "-4", "-6", "n" or "lo-hi". A malformed level raises
// boost::bad_lexical_cast; a text without any level std::runtime_error.
FieldTemplate parseFieldTemplate(const std::string& text);

} // namespace kavronrules_48_0
