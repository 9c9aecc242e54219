#include "rules/index/OccurrenceIndex.h"

#include "rules/index/RegistryHashes.h"
#include "rules/value/RtIdentifier.h"

#include "util/OpenAddressing.h"
#include "util/ThreadSpare.h"

#include <algorithm>

namespace kavronrules_48_0 {

namespace {

using tavik::util::PositionIndex;

// Keys of one length packed in a pool, their numbers in an open index.
// Holds about a quarter of the bytes a node-based set of vectors does and
// probes without building a key object.
class PackedKeySet {
public:
    // length >= 1
    explicit PackedKeySet(std::size_t length) : length_(length) {}

    std::size_t size() const { return pool_.size() / length_; }
    const int32_t* at(std::size_t number) const { return pool_.data() + number * length_; }
    // Holds no key again; the room stays.
    void clear()
    {
        pool_.clear();
        table_.clear();
    }
    // The entries of room held, pool and table together.
    std::size_t room() const { return pool_.capacity() + table_.slots(); }

    bool contains(const int32_t* key) const { return find(key) != table_.kNone; }

    // Whether the key was new.
    bool insert(const int32_t* key)
    {
        const uint64_t hash = hashInts(key, length_);
        if (find(key, hash) != table_.kNone) return false;
        const auto number = uint32_t(size());
        pool_.insert(pool_.end(), key, key + length_);
        table_.add(hash, number, [this](uint32_t k) { return hashInts(at(k), length_); });
        return true;
    }

private:
    uint32_t find(const int32_t* key) const { return find(key, hashInts(key, length_)); }
    uint32_t find(const int32_t* key, uint64_t hash) const
    {
        return table_.find(hash, [&](uint32_t number) { return std::equal(key, key + length_, at(number)); });
    }

    std::size_t length_;
    std::vector<int32_t> pool_;
    PositionIndex<false> table_;
};

} // namespace

struct OccurrenceIndex::Sets {
    // sets[k - 1] holds the keys of length k.
    std::vector<PackedKeySet> sets;
    std::vector<std::size_t> widened; // ascending
    // The last key added: its prefixes, with their widened copies, are in
    // the sets already, and values of one row arrive one after the other.
    std::vector<int32_t> last;
    std::vector<int32_t> key;
    std::vector<int32_t> copies;

    void ensure(std::size_t count)
    {
        while (sets.size() < count) sets.emplace_back(sets.size() + 1);
    }

    // Sets of an index that ended are kept for the thread's next index up
    // to this room, in entries of all sets together: a check of a small
    // declaration then allocates none, and a large one leaves none behind.
    static constexpr std::size_t kKeptRoom = std::size_t(1) << 16;
    std::size_t room() const
    {
        std::size_t entries = 0;
        for (const PackedKeySet& set : sets) entries += set.room();
        return entries;
    }
    // As made, save that the room stays: a set that holds no key answers
    // as one not made yet.
    void clear()
    {
        for (PackedKeySet& set : sets) set.clear();
        widened.clear();
        last.clear();
        key.clear();
        copies.clear();
    }
    // The thread's kept sets, null once they ended.
    static std::unique_ptr<Sets>* spare() { return tavik::util::ThreadSpare<std::unique_ptr<Sets>>::get(); }
    void widen(std::size_t position)
    {
        const auto at = std::lower_bound(widened.begin(), widened.end(), position);
        if (at != widened.end() && *at == position) return;
        widened.insert(at, position);
        for (std::size_t k = position + 1; k <= sets.size(); ++k) {
            PackedKeySet& set = sets[k - 1];
            const std::size_t count = set.size();
            copies.clear();
            for (std::size_t i = 0; i < count; ++i) {
                const int32_t* key = set.at(i);
                copies.insert(copies.end(), key, key + k);
                copies[copies.size() - k + position] = kIndexSemantisch;
            }
            for (std::size_t i = 0; i < count; ++i) set.insert(copies.data() + i * k);
        }
    }
};

OccurrenceIndex::OccurrenceIndex()
{
    std::unique_ptr<Sets>* spare = Sets::spare();
    sets_ = spare && *spare ? std::move(*spare) : std::make_unique<Sets>();
}

OccurrenceIndex::~OccurrenceIndex()
{
    std::unique_ptr<Sets>* spare = Sets::spare();
    if (!spare || *spare || sets_->room() > Sets::kKeptRoom) return;
    sets_->clear();
    *spare = std::move(sets_);
}

void OccurrenceIndex::add(int32_t lfdNr, std::span<const int32_t> indices)
{
    Sets& s = *sets_;
    const std::size_t n = indices.size();
    // The values of one row follow each other: a key equal to the last one
    // adds nothing.
    if (s.last.size() == n + 1 && s.last[0] == lfdNr && std::equal(indices.begin(), indices.end(), s.last.begin() + 1))
        return;
    s.ensure(n + 1);
    s.key.assign(1, lfdNr);
    s.key.insert(s.key.end(), indices.begin(), indices.end());
    std::size_t known = 0;
    const std::size_t common = std::min(s.key.size(), s.last.size());
    while (known < common && s.key[known] == s.last[known]) ++known;
    for (std::size_t k = known + 1; k <= n + 1; ++k) {
        if (s.widened.empty() || s.widened.front() >= k) {
            s.sets[k - 1].insert(s.key.data());
            continue;
        }
        // Keys that arrive after a position was widened get their widened
        // copies at once, so a later query sees them too.
        s.copies.assign(s.key.begin(), s.key.begin() + std::ptrdiff_t(k));
        for (std::size_t position : s.widened) {
            if (position >= k) break;
            const std::size_t bisher = s.copies.size() / k;
            for (std::size_t i = 0; i < bisher; ++i) {
                s.copies.insert(s.copies.end(), s.copies.begin() + std::ptrdiff_t(i * k),
                                s.copies.begin() + std::ptrdiff_t((i + 1) * k));
                s.copies[s.copies.size() - k + position] = kIndexSemantisch;
            }
        }
        for (std::size_t i = 0; i < s.copies.size() / k; ++i) s.sets[k - 1].insert(s.copies.data() + i * k);
    }
    s.last.swap(s.key);
}

bool OccurrenceIndex::contains(std::span<const int32_t> key, int32_t level)
{
    if (key.empty()) return false;
    Sets& s = *sets_;
    if (level < 0) return key.size() <= s.sets.size() && s.sets[key.size() - 1].contains(key.data());
    const std::size_t position = std::size_t(level) + 1;
    s.widen(position);
    if (key.size() > s.sets.size()) return false;
    if (key.size() <= position + 1) return s.sets[key.size() - 1].contains(key.data());
    s.key.assign(key.begin(), key.end());
    s.key[position] = kIndexSemantisch;
    return s.sets[key.size() - 1].contains(s.key.data());
}

} // namespace kavronrules_48_0
