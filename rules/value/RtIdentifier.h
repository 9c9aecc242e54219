#pragma once

#include "rules/iface/IIdentifier.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

class RtInternalIdentifier;

// Index values: n >= 1 an occurrence; 0 any index (pattern identifiers of a
// partial run); -2 as lfdNr no data-area occurrence; -4 the level given by
// the semantic index; -5 a semantic index the registry did not find; -6 the
// level whose value is the binding's name.
inline constexpr int32_t kIndexBeliebig = 0;
inline constexpr int32_t kKeinVorkommen = -2;
inline constexpr int32_t kIndexSemantisch = -4;
inline constexpr int32_t kIndexNichtGefunden = -5;
inline constexpr int32_t kIndexNachName = -6;

// How the one level marked -4 gets its value: from another field's stored
// value (kind 1) or explicitly (kind 2). Owns its nested identifier.
class SemanticIndexSpec {
public:
    enum Kind : int32_t { Plain = 0, Identifier = 1, Value = 2 };

    SemanticIndexSpec();
    explicit SemanticIndexSpec(const RtInternalIdentifier& identifier);
    explicit SemanticIndexSpec(std::string value);
    SemanticIndexSpec(const SemanticIndexSpec& other);
    // Leaves other plain, as the move assignment does; being noexcept, it
    // lets containers of identifiers move them when they grow instead of
    // copying each name and index list.
    SemanticIndexSpec(SemanticIndexSpec&& other) noexcept;
    SemanticIndexSpec& operator=(const SemanticIndexSpec& other);
    SemanticIndexSpec& operator=(SemanticIndexSpec&& other) noexcept;
    virtual ~SemanticIndexSpec();

    void swap(SemanticIndexSpec& other) noexcept;

    int32_t getKind() const { return kind_; }
    bool isPlain() const { return kind_ == Plain; }
    bool isIdentifier() const { return kind_ == Identifier; }
    bool isValue() const { return kind_ == Value; }
    const RtInternalIdentifier* getIdentifier() const { return identifier_.get(); }
    const std::string& getValue() const { return value_; }

    bool operator==(const SemanticIndexSpec& other) const;
    bool operator!=(const SemanticIndexSpec& other) const { return !(*this == other); }
    bool operator<(const SemanticIndexSpec& other) const;
    uint64_t hash() const;

private:
    int32_t kind_;
    std::unique_ptr<RtInternalIdentifier> identifier_;
    std::string value_;
};

// The identifier inside the runtime: the key of the field-state registry
// and what a field template resolves to. Unlike the external identifier it
// orders by length first, and the projection takes no part in comparisons.
class RtInternalIdentifier {
public:
    RtInternalIdentifier(std::string feldId, std::vector<int32_t> indices, int32_t lfdNr);
    RtInternalIdentifier(std::string feldId, std::vector<int32_t> indices, int32_t lfdNr, std::string projection,
                         const SemanticIndexSpec& spec);
    // lfdNr is the first element of the full vector, which must not be empty.
    RtInternalIdentifier(std::string feldId, const std::vector<int32_t>& fullIndices, std::string projection,
                         const SemanticIndexSpec& spec);
    RtInternalIdentifier(const RtInternalIdentifier&) = default;
    RtInternalIdentifier& operator=(const RtInternalIdentifier&) = default;
    RtInternalIdentifier(RtInternalIdentifier&&) = default;
    RtInternalIdentifier& operator=(RtInternalIdentifier&&) = default;
    virtual ~RtInternalIdentifier() = default;

    RtInternalIdentifier* clone() const { return new RtInternalIdentifier(*this); }

    int32_t getLfdNr() const { return lfdNr_; }
    const std::vector<int32_t>& getIndices() const { return indices_; }
    const std::string& getFeldId() const { return feldId_; }
    const SemanticIndexSpec& getSpec() const { return spec_; }
    const std::string& getProjection() const { return projection_; }
    void setLfdNr(int32_t lfdNr) { lfdNr_ = lfdNr; }
    void setIndices(std::vector<int32_t> indices) { indices_ = std::move(indices); }

    std::vector<int32_t> getFullIndices() const;
    // A copy with indices[level] replaced and a plain spec.
    RtInternalIdentifier withIndex(std::size_t level, int32_t value) const;

    bool operator==(const RtInternalIdentifier& other) const;
    bool operator!=(const RtInternalIdentifier& other) const { return !(*this == other); }
    bool operator<(const RtInternalIdentifier& other) const;
    uint64_t hash() const;

private:
    int32_t lfdNr_;
    std::vector<int32_t> indices_;
    std::string feldId_;
    SemanticIndexSpec spec_;
    std::string projection_;
};

struct RtInternalIdentifierHash {
    std::size_t operator()(const RtInternalIdentifier& id) const { return std::size_t(id.hash()); }
};

// The identifier exchanged with the data and the result sink.
class RtExternalIdentifier : public IIdentifier {
public:
    RtExternalIdentifier(std::string name, std::vector<int32_t> indices, int32_t lfdNr);
    explicit RtExternalIdentifier(const IIdentifier& other);
    RtExternalIdentifier(std::string name, int32_t i0, int32_t i1, int32_t lfdNr);
    RtExternalIdentifier(const RtExternalIdentifier& other);
    RtExternalIdentifier& operator=(const RtExternalIdentifier& other);

    const std::string& getName() const override { return name_; }
    const std::vector<int32_t>& getIndices() const override { return indices_; }
    int32_t getLfdNr() const override { return lfdNr_; }
    RtExternalIdentifier* clone() const override { return new RtExternalIdentifier(*this); }
    virtual void setLfdNr(int32_t lfdNr) { lfdNr_ = lfdNr; }
    void setIndices(std::vector<int32_t> indices) { indices_ = std::move(indices); }

    bool operator<(const RtExternalIdentifier& other) const;
    bool operator==(const RtExternalIdentifier& other) const;

private:
    int32_t lfdNr_;
    std::vector<int32_t> indices_;
    std::string name_;
};

// 64-bit FNV-1a over bytes, and the seed combination the identifier hash uses.
// The identifier's hash is fixed as these make it, since registries may keep
// it; a table that needs only some hash takes tavik::util::hashText.
uint64_t fnv1a(const void* daten, std::size_t laenge);
void hashCombine(uint64_t& seed, uint64_t h);

// Elements [from, to) of source, filled up with zeros to the length
// to - from. Raises std::invalid_argument when from > size or from > to.
void copySubVector(const std::vector<int32_t>& source, std::size_t from, std::size_t to, std::vector<int32_t>& out);
std::vector<int32_t> makeIndexVector(const std::vector<int32_t>& source, int32_t from, int32_t to);

// The enclosing container's identifier; none when the path has no parent.
// The identifier must have at least one index.
std::optional<RtInternalIdentifier> parentIdentifier(const RtInternalIdentifier& identifier, const std::string& path);
// The more specific of two compatible identifiers (0 = any index), or none.
std::optional<RtInternalIdentifier> mergeWildcards(const RtInternalIdentifier& pattern,
                                                   const RtInternalIdentifier& identifier);
bool matchesWildcard(const RtInternalIdentifier& pattern, const RtInternalIdentifier& identifier);
// As above; in addition a pattern index 1 covers an identifier index 0 at a
// level whose maximum is 1. maxIndices are the maximum indices of the
// pattern's field per level (the metadata's "MaxIndices"), aligned with the
// identifiers' indices.
bool matchesWildcard(const RtInternalIdentifier& pattern, const RtInternalIdentifier& identifier,
                     const std::vector<long>& maxIndices);

// Pattern identifiers grouped by field id, as the partial run keeps the
// identifiers it was asked for.
using IdentifierPatterns = std::map<std::string, std::set<RtInternalIdentifier>>;
// Whether a pattern of the identifier's field is the identifier itself or
// covers it (0 = any index).
bool matchesAnyPattern(const IdentifierPatterns& patterns, const RtInternalIdentifier& identifier);

} // namespace kavronrules_48_0

template <>
struct std::hash<kavronrules_48_0::RtInternalIdentifier> {
    std::size_t operator()(const kavronrules_48_0::RtInternalIdentifier& id) const { return std::size_t(id.hash()); }
};
