/*
 * Implements two identifier kinds, each a field id or name with an occurrence number (lfdNr) and a
 * list of indices, plus the optional rule that tells how an index is found semantically. The
 * internal identifier owns such a rule, and the rule can own a further internal identifier, so
 * copying, comparing and hashing recurse from one type into the other. Equality, ordering and hash
 * have to stay in step, because sets and hash tables rely on them. The free functions at the end
 * cut index vectors, step up to a parent and match identifiers in which an index of 0 stands for
 * any.
 */
#include "rules/value/RtIdentifier.h"

#include "rules/value/RuntimeUtils.h"

#include <algorithm>
#include <stdexcept>

namespace kavronrules_48_0 {

namespace {

constexpr uint64_t kGoldenRatio = 0x9e3779b9u;

// Splitting the value by shifts, lowest byte first, makes the hash independent of the machine's
// byte order; a negative index goes through its two's complement form.
uint64_t hashInt32(int32_t v)
{
    uint32_t u = uint32_t(v);
    unsigned char bytes[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    return fnv1a(bytes, 4);
}

uint64_t hashUInt64(uint64_t u)
{
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = uint8_t(u >> (8 * i));
    }
    return fnv1a(bytes, 8);
}

// Bytes as unsigned, a prefix first.
int vergleicheBytes(const std::string& a, const std::string& b)
{
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

uint64_t fnv1a(const void* daten, std::size_t laenge)
{
    const unsigned char* p = static_cast<const unsigned char*>(daten);
    uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < laenge; ++i) {
        // The xor has to come before the multiplication, as FNV-1a demands; the product wraps
        // modulo 2^64, which is well defined for unsigned types. Empty input returns the start
        // value unchanged.
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

// Mixes h into seed in place. Both shifts read the old seed, so the result depends on the order of
// the calls: combining a then b generally differs from b then a.
void hashCombine(uint64_t& seed, uint64_t h) { seed ^= h + kGoldenRatio + (seed << 6) + (seed >> 2); }

// ---- SemanticIndexSpec ----

SemanticIndexSpec::SemanticIndexSpec() : kind_(Plain) {}

SemanticIndexSpec::SemanticIndexSpec(const RtInternalIdentifier& identifier)
    : kind_(Identifier), identifier_(std::make_unique<RtInternalIdentifier>(identifier))
{
}

SemanticIndexSpec::SemanticIndexSpec(std::string value) : kind_(Value), value_(std::move(value)) {}

// Deep copy: the nested identifier is cloned, so both objects own their own and neither sees later
// changes to the other.
SemanticIndexSpec::SemanticIndexSpec(const SemanticIndexSpec& other)
    : kind_(other.kind_),
      identifier_(other.identifier_ ? std::make_unique<RtInternalIdentifier>(*other.identifier_) : nullptr),
      value_(other.value_)
{
}

SemanticIndexSpec::SemanticIndexSpec(SemanticIndexSpec&& other) noexcept : kind_(Plain) { swap(other); }

SemanticIndexSpec& SemanticIndexSpec::operator=(const SemanticIndexSpec& other)
{
    if (this != &other) {
        // The copy is finished before anything is swapped, so if an allocation throws, this object
        // keeps its old content.
        SemanticIndexSpec kopie(other);
        swap(kopie);
    }
    return *this;
}

SemanticIndexSpec& SemanticIndexSpec::operator=(SemanticIndexSpec&& other) noexcept
{
    swap(other);
    // After the first swap, other holds this object's former content. Swapping it with a plain
    // temporary releases that content at the end of the statement and leaves other plain.
    SemanticIndexSpec().swap(other);
    return *this;
}

// Defined here, not in the header, because unique_ptr can destroy the nested identifier only where
// RtInternalIdentifier is a complete type.
SemanticIndexSpec::~SemanticIndexSpec() = default;

void SemanticIndexSpec::swap(SemanticIndexSpec& other) noexcept
{
    std::swap(kind_, other.kind_);
    identifier_.swap(other.identifier_);
    value_.swap(other.value_);
}

bool SemanticIndexSpec::operator==(const SemanticIndexSpec& other) const
{
    // Rejecting a pair in which just one side has a nested identifier lets the next test
    // dereference both pointers.
    if (kind_ != other.kind_ || bool(identifier_) != bool(other.identifier_)) {
        return false;
    }
    if (identifier_ && !(*identifier_ == *other.identifier_)) {
        return false;
    }
    return value_ == other.value_;
}

// Orders by kind, then nested identifier, then value bytes. A spec without a nested identifier
// comes before one that has it, which keeps the order total and in agreement with operator==.
bool SemanticIndexSpec::operator<(const SemanticIndexSpec& other) const
{
    if (kind_ != other.kind_) {
        return kind_ < other.kind_;
    }
    if (identifier_ && other.identifier_) {
        if (*identifier_ < *other.identifier_) {
            return true;
        }
        if (*other.identifier_ < *identifier_) {
            return false;
        }
        return vergleicheBytes(value_, other.value_) < 0;
    }
    if (bool(identifier_) != bool(other.identifier_)) {
        return !identifier_;
    }
    return vergleicheBytes(value_, other.value_) < 0;
}

uint64_t SemanticIndexSpec::hash() const
{
    if (kind_ == Value) {
        return fnv1a(value_.data(), value_.size()) + kGoldenRatio;
    }
    if (kind_ == Identifier && identifier_) {
        return hashUInt64(identifier_->hash()) + kGoldenRatio;
    }
    // A plain spec hashes to 0; the constant added in the other cases sets them apart from the
    // bare byte hash.
    return 0;
}

// ---- RtInternalIdentifier ----

RtInternalIdentifier::RtInternalIdentifier(std::string feldId, std::vector<int32_t> indices, int32_t lfdNr)
    : lfdNr_(lfdNr), indices_(std::move(indices)), feldId_(std::move(feldId))
{
}

RtInternalIdentifier::RtInternalIdentifier(std::string feldId, std::vector<int32_t> indices, int32_t lfdNr,
                                           std::string projection, const SemanticIndexSpec& spec)
    : lfdNr_(lfdNr), indices_(std::move(indices)), feldId_(std::move(feldId)), spec_(spec),
      projection_(std::move(projection))
{
}

// Splits the full vector: {3, 1, 2} gives lfdNr 3 and indices {1, 2}. For an empty vector the code
// sets lfdNr to kKeinVorkommen and leaves the indices empty, so begin() + 1 is never formed on it.
RtInternalIdentifier::RtInternalIdentifier(std::string feldId, const std::vector<int32_t>& fullIndices,
                                           std::string projection, const SemanticIndexSpec& spec)
    : lfdNr_(fullIndices.empty() ? kKeinVorkommen : fullIndices.front()),
      indices_(fullIndices.empty() ? fullIndices.begin() : fullIndices.begin() + 1, fullIndices.end()),
      feldId_(std::move(feldId)), spec_(spec), projection_(std::move(projection))
{
}

// The reverse of the constructor that takes a full vector: lfdNr goes back to the front, so the
// result has at least one element.
std::vector<int32_t> RtInternalIdentifier::getFullIndices() const
{
    std::vector<int32_t> voll;
    voll.reserve(indices_.size() + 1);
    voll.push_back(lfdNr_);
    voll.insert(voll.end(), indices_.begin(), indices_.end());
    return voll;
}

RtInternalIdentifier RtInternalIdentifier::withIndex(std::size_t level, int32_t value) const
{
    RtInternalIdentifier kopie(feldId_, indices_, lfdNr_, projection_, SemanticIndexSpec());
    // at() throws std::out_of_range when the level does not exist; the original is untouched
    // either way. The projection is kept.
    kopie.indices_.at(level) = value;
    return kopie;
}

bool RtInternalIdentifier::operator==(const RtInternalIdentifier& other) const
{
    return lfdNr_ == other.lfdNr_ && indices_ == other.indices_ && feldId_ == other.feldId_ && spec_ == other.spec_;
}

// Cheap integer comparisons come before the text, so "Z" sorts before "AA", and among ids of equal
// length lfdNr and indices decide before the bytes do. Identifiers of one field are therefore not
// necessarily neighbours in a sorted set. Neither side is less exactly when operator== holds.
bool RtInternalIdentifier::operator<(const RtInternalIdentifier& other) const
{
    if (feldId_.size() != other.feldId_.size()) {
        return feldId_.size() < other.feldId_.size();
    }
    if (indices_.size() != other.indices_.size()) {
        return indices_.size() < other.indices_.size();
    }
    if (lfdNr_ != other.lfdNr_) {
        return lfdNr_ < other.lfdNr_;
    }
    if (indices_ != other.indices_) {
        return indices_ < other.indices_;
    }
    int c = vergleicheBytes(feldId_, other.feldId_);
    if (c != 0) {
        return c < 0;
    }
    return spec_ < other.spec_;
}

// Covers the same members as operator==, so equal identifiers hash alike even if their projections
// differ. The indices are folded into a hash of their own first; changing the sequence of the
// combine steps changes every result.
uint64_t RtInternalIdentifier::hash() const
{
    uint64_t seed = 0;
    hashCombine(seed, fnv1a(feldId_.data(), feldId_.size()));
    uint64_t indexHash = 0;
    for (int32_t i : indices_) {
        hashCombine(indexHash, hashInt32(i));
    }
    hashCombine(seed, indexHash);
    hashCombine(seed, hashInt32(lfdNr_));
    hashCombine(seed, hashUInt64(spec_.hash()));
    return seed;
}

// ---- RtExternalIdentifier ----

RtExternalIdentifier::RtExternalIdentifier(std::string name, std::vector<int32_t> indices, int32_t lfdNr)
    : lfdNr_(lfdNr), indices_(std::move(indices)), name_(std::move(name))
{
}

RtExternalIdentifier::RtExternalIdentifier(const IIdentifier& other)
    : lfdNr_(other.getLfdNr()), indices_(other.getIndices()), name_(other.getName())
{
}

RtExternalIdentifier::RtExternalIdentifier(std::string name, int32_t i0, int32_t i1, int32_t lfdNr)
    : lfdNr_(lfdNr), indices_{i0, i1}, name_(std::move(name))
{
}

RtExternalIdentifier::RtExternalIdentifier(const RtExternalIdentifier& other)
    : IIdentifier(other), lfdNr_(other.lfdNr_), indices_(other.indices_), name_(other.name_)
{
}

RtExternalIdentifier& RtExternalIdentifier::operator=(const RtExternalIdentifier& other)
{
    lfdNr_ = other.lfdNr_;
    indices_ = other.indices_;
    name_ = other.name_;
    return *this;
}

// Unlike the internal order, the name's bytes decide first, so "AA" sorts before "Z"; lfdNr and
// then the indices break ties.
bool RtExternalIdentifier::operator<(const RtExternalIdentifier& other) const
{
    int c = vergleicheBytes(name_, other.name_);
    if (c != 0) {
        return c < 0;
    }
    if (lfdNr_ != other.lfdNr_) {
        return lfdNr_ < other.lfdNr_;
    }
    return indices_ < other.indices_;
}

bool RtExternalIdentifier::operator==(const RtExternalIdentifier& other) const
{
    return name_ == other.name_ && indices_ == other.indices_ && lfdNr_ == other.lfdNr_;
}

// ---- free operations ----

void copySubVector(const std::vector<int32_t>& source, std::size_t from, std::size_t to, std::vector<int32_t>& out)
{
    std::size_t size = source.size();
    // Checked before out is touched, so a throw leaves it as it was. An end beyond the source is
    // allowed.
    if (from > size || from > to) {
        throw std::invalid_argument("Value for params i_from (" + std::to_string(from) + "), i_to (" +
                                    std::to_string(to) + ") and the size of input vector i_source (" +
                                    std::to_string(size) + ") are incompatible.");
    }
    out.clear();
    if (from == size || from == to) {
        return;
    }
    out.assign(source.begin() + std::ptrdiff_t(from), source.begin() + std::ptrdiff_t(std::min(to, size)));
    // Pads with zeros when the end lies beyond the source: from {5, 6} with from 1 and to 4,
    // assign takes {6} and this makes it {6, 0, 0}.
    out.resize(to - from, 0);
}

// Clamps the end instead of padding: {7, 8, 9} from 1 to 5 gives {8, 9}. A negative start or an
// empty range yields an empty vector, and nothing is thrown for a bad range.
std::vector<int32_t> makeIndexVector(const std::vector<int32_t>& source, int32_t from, int32_t to)
{
    int64_t ende = std::min<int64_t>(to, int64_t(source.size()));
    if (from < 0 || ende <= from) {
        return {};
    }
    return std::vector<int32_t>(source.begin() + from, source.begin() + std::ptrdiff_t(ende));
}

std::optional<RtInternalIdentifier> parentIdentifier(const RtInternalIdentifier& identifier, const std::string& path)
{
    std::string parent = parentPath(path);
    if (parent.empty()) {
        return std::nullopt;
    }
    std::vector<int32_t> indices = identifier.getIndices();
    // The innermost level is dropped, but a sole index stays: {2, 3} becomes {2}, while {2}
    // remains {2}. The result has a plain spec and no projection.
    if (indices.size() >= 2) {
        indices.pop_back();
    }
    return RtInternalIdentifier(parent, std::move(indices), identifier.getLfdNr());
}

// Fills the pattern's zeros from the identifier and fails where both name different concrete
// values. Pattern lfdNr 0 with {0, 3} and identifier lfdNr 2 with {4, 0} give lfdNr 2 with {4, 3}.
// Field ids are not compared, so the caller has to pair suitable fields; the result carries the
// pattern's id, projection and spec.
std::optional<RtInternalIdentifier> mergeWildcards(const RtInternalIdentifier& pattern,
                                                   const RtInternalIdentifier& identifier)
{
    const std::vector<int32_t>& p = pattern.getIndices();
    const std::vector<int32_t>& v = identifier.getIndices();
    // The identifier may have more levels than the pattern, and the surplus is ignored; with
    // fewer, the loop below would read past its end.
    if (v.size() < p.size()) {
        return std::nullopt;
    }
    bool geaendert = false;
    int32_t lfdNr = pattern.getLfdNr();
    if (identifier.getLfdNr() != lfdNr && identifier.getLfdNr() != 0) {
        if (lfdNr != 0) {
            return std::nullopt;
        }
        lfdNr = identifier.getLfdNr();
        geaendert = true;
    }
    std::vector<int32_t> indices = p;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == v[i] || v[i] == 0) {
            continue;
        }
        if (p[i] != 0) {
            return std::nullopt;
        }
        indices[i] = v[i];
        geaendert = true;
    }
    if (!geaendert) {
        return pattern;
    }
    return RtInternalIdentifier(pattern.getFeldId(), std::move(indices), lfdNr, pattern.getProjection(),
                                pattern.getSpec());
}

namespace {

// Coverage runs one way: a 0 in the pattern accepts any value, but a 0 in the identifier is not
// accepted by a concrete pattern value, apart from the single-index case below. Spec and
// projection play no part. A null maxIndices, or one shorter than the indices, means the strict
// rule for the levels it does not describe.
bool deckt(const RtInternalIdentifier& pattern, const RtInternalIdentifier& identifier,
           const std::vector<long>* maxIndices)
{
    if (pattern.getLfdNr() != 0 && pattern.getLfdNr() != identifier.getLfdNr()) {
        return false;
    }
    if (pattern.getFeldId() != identifier.getFeldId() ||
        pattern.getIndices().size() != identifier.getIndices().size()) {
        return false;
    }
    for (std::size_t i = 0; i < pattern.getIndices().size(); ++i) {
        int32_t p = pattern.getIndices()[i];
        int32_t v = identifier.getIndices()[i];
        if (p == 0 || p == v) {
            continue;
        }
        // A level that has only one index: 1 and "any" mean the same.
        bool einzig = maxIndices != nullptr && i < maxIndices->size() && (*maxIndices)[i] == 1;
        // With maxIndices {1, 5}, pattern {1, 2} covers {0, 2}, because level 0 has one possible
        // index; it does not cover {1, 0}, because level 1 has five.
        if (!(einzig && p == 1 && v == 0)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool matchesWildcard(const RtInternalIdentifier& pattern, const RtInternalIdentifier& identifier)
{
    return deckt(pattern, identifier, nullptr);
}

bool matchesWildcard(const RtInternalIdentifier& pattern, const RtInternalIdentifier& identifier,
                     const std::vector<long>& maxIndices)
{
    return deckt(pattern, identifier, &maxIndices);
}

bool matchesAnyPattern(const IdentifierPatterns& patterns, const RtInternalIdentifier& identifier)
{
    const auto group = patterns.find(identifier.getFeldId());
    if (group == patterns.end()) return false;
    // A shortcut through the set's ordering for an identical entry. The scan after it finds
    // wildcard patterns, which the lookup cannot, and applies the strict rule without maximum
    // indices.
    if (group->second.count(identifier)) return true;
    for (const auto& pattern : group->second)
        if (matchesWildcard(pattern, identifier)) return true;
    return false;
}

} // namespace kavronrules_48_0
