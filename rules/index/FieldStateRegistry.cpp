#include "rules/index/FieldStateRegistry.h"

#include "rules/index/BoundFieldTemplate.h"

#include "rules/value/DarstellungsInformation.h"
#include "rules/iface/IFormatDefinition.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/iface/IMetaFeld.h"
#include "rules/meta/MetaDataValidierungIntern.h"
#include "rules/meta/MetaDatenartVZApp.h"
#include "rules/meta/MetaFeld.h"
#include "rules/value/RuntimeUtils.h"
#include "rules/value/ValidierungsModus.h"

#include "util/OpenAddressing.h"
#include "util/SizeClassPool.h"
#include "util/StableBlocks.h"
#include "util/ThreadSpare.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <limits>
#include <memory_resource>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace kavronrules_48_0 {

namespace {

const std::string& leererText()
{
    static const std::string leer;
    return leer;
}

// The same hash for a key held in 16 or in 32 bits.
template <typename Int>
uint64_t hashInts(const Int* key, std::size_t length)
{
    uint64_t h = 0x9e3779b97f4a7c15ull ^ length;
    for (std::size_t i = 0; i < length; ++i)
        h = (h ^ (h >> 29) ^ uint32_t(int32_t(key[i]))) * 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 31);
}

// Small arrays from shared chunks, larger ones from the heap: most fields
// hold a handful of values, and their arrays then cost neither an
// allocation each nor a free when the run ends. A small array given back
// is kept for the next one of its size class, so the chunks hold little
// more than the live arrays. One per registry, used by one thread.
class SmallArrays final : public std::pmr::memory_resource {
public:
    SmallArrays() = default;
    SmallArrays(const SmallArrays&) = delete;
    SmallArrays& operator=(const SmallArrays&) = delete;
    // From now on small arrays given back are not kept for reuse: the
    // chunks go as a whole when the resource ends.
    void ending() { ending_ = true; }
    // Chunks to cut before allocating new ones; taken before any array is.
    void adopt(std::vector<void*>& spare) { pool_.adopt(spare); }
    // Once ending: at most keep chunks into spare, which is empty; the
    // rest go, and every array with them.
    void release(std::vector<void*>& spare, std::size_t keep) { pool_.release(spare, keep); }

private:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kSmall = 512;
    using Pool = tavik::util::SizeClassPool<kGrain, kSmall, 32768>;

    static bool small(std::size_t bytes, std::size_t alignment)
    {
        return bytes != 0 && bytes <= kSmall && alignment <= kGrain;
    }
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        if (!small(bytes, alignment))
            return std::pmr::new_delete_resource()->allocate(bytes, alignment);
        return pool_.allocate(Pool::classOf(bytes));
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override
    {
        if (!small(bytes, alignment)) {
            std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
            return;
        }
        if (ending_)
            return;
        pool_.deallocate(p, Pool::classOf(bytes));
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    Pool pool_;
    bool ending_ = false;
};

using tavik::util::PlainNumbers;
using tavik::util::probe;
using tavik::util::probeAtMost;
using tavik::util::kNoPosition;
using tavik::util::StableBlocks;
using tavik::util::TaggedNumbers;

// Keys of one length packed in a pool, hashed open: entry = key number + 1,
// 0 an empty entry. Holds about a quarter of the bytes a node-based set of
// vectors does and probes without building a key object.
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
        std::fill(table_.begin(), table_.end(), 0u);
    }
    // The entries of room held, pool and table together.
    std::size_t room() const { return pool_.capacity() + table_.size(); }

    bool contains(const int32_t* key) const { return find(key) >= 0; }

    // Whether the key was new.
    bool insert(const int32_t* key)
    {
        if (find(key) >= 0)
            return false;
        pool_.insert(pool_.end(), key, key + length_);
        const std::size_t count = pool_.size() / length_;
        if (count * 2 > table_.size())
            rehash(std::max<std::size_t>(16, table_.size() * 2));
        else
            place(uint32_t(count - 1));
        return true;
    }

private:
    int64_t find(const int32_t* key) const
    {
        if (table_.empty())
            return -1;
        return PlainNumbers::find(table_, hashInts(key, length_),
                                  [&](uint32_t number) { return std::equal(key, key + length_, at(number)); });
    }
    void place(uint32_t number) { PlainNumbers::place(table_, hashInts(at(number), length_), number); }
    void rehash(std::size_t capacity)
    {
        table_.assign(capacity, 0);
        const std::size_t count = pool_.size() / length_;
        for (uint32_t k = 0; k < count; ++k)
            place(k);
    }

    std::size_t length_;
    std::vector<int32_t> pool_;
    std::vector<uint32_t> table_;
};

} // namespace

// ------------------------------------------------------- OccurrenceIndex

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
        while (sets.size() < count)
            sets.emplace_back(sets.size() + 1);
    }

    // Sets of an index that ended are kept for the thread's next index up
    // to this room, in entries of all sets together: a check of a small
    // declaration then allocates none, and a large one leaves none behind.
    static constexpr std::size_t kKeptRoom = std::size_t(1) << 16;
    std::size_t room() const
    {
        std::size_t entries = 0;
        for (const PackedKeySet& set : sets)
            entries += set.room();
        return entries;
    }
    // As made, save that the room stays: a set that holds no key answers
    // as one not made yet.
    void clear()
    {
        for (PackedKeySet& set : sets)
            set.clear();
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
        if (at != widened.end() && *at == position)
            return;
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
            for (std::size_t i = 0; i < count; ++i)
                set.insert(copies.data() + i * k);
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
    if (!spare || *spare || sets_->room() > Sets::kKeptRoom)
        return;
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
    while (known < common && s.key[known] == s.last[known])
        ++known;
    for (std::size_t k = known + 1; k <= n + 1; ++k) {
        if (s.widened.empty() || s.widened.front() >= k) {
            s.sets[k - 1].insert(s.key.data());
            continue;
        }
        // Keys that arrive after a position was widened get their widened
        // copies at once, so a later query sees them too.
        s.copies.assign(s.key.begin(), s.key.begin() + std::ptrdiff_t(k));
        for (std::size_t position : s.widened) {
            if (position >= k)
                break;
            const std::size_t bisher = s.copies.size() / k;
            for (std::size_t i = 0; i < bisher; ++i) {
                s.copies.insert(s.copies.end(), s.copies.begin() + std::ptrdiff_t(i * k),
                                s.copies.begin() + std::ptrdiff_t((i + 1) * k));
                s.copies[s.copies.size() - k + position] = kIndexSemantisch;
            }
        }
        for (std::size_t i = 0; i < s.copies.size() / k; ++i)
            s.sets[k - 1].insert(s.copies.data() + i * k);
    }
    s.last.swap(s.key);
}

bool OccurrenceIndex::contains(std::span<const int32_t> key, int32_t level)
{
    if (key.empty())
        return false;
    Sets& s = *sets_;
    if (level < 0)
        return key.size() <= s.sets.size() && s.sets[key.size() - 1].contains(key.data());
    const std::size_t position = std::size_t(level) + 1;
    s.widen(position);
    if (key.size() > s.sets.size())
        return false;
    if (key.size() <= position + 1)
        return s.sets[key.size() - 1].contains(key.data());
    s.key.assign(key.begin(), key.end());
    s.key[position] = kIndexSemantisch;
    return s.sets[key.size() - 1].contains(s.key.data());
}

// ------------------------------------------------------------ field keys

namespace {

// The hash of a field id, shared by the key table and the slot table, so
// that a name new to the registry is hashed once.
uint64_t textHash(std::string_view name)
{
    uint64_t h = 0x9e3779b97f4a7c15ull ^ name.size();
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, name.data() + i, 8);
        h = (h ^ word) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    // The last bytes, the first of them lowest: two loads that may overlap
    // instead of a step per byte.
    const char* rest = name.data() + i;
    const std::size_t r = name.size() - i;
    uint64_t tail = 0;
    if (r >= 4) {
        uint32_t a;
        uint32_t b;
        std::memcpy(&a, rest, 4);
        std::memcpy(&b, rest + r - 4, 4);
        tail = uint64_t(a) | uint64_t(b) << (8 * (r - 4));
    } else if (r >= 2) {
        uint16_t a;
        uint16_t b;
        std::memcpy(&a, rest, 2);
        std::memcpy(&b, rest + r - 2, 2);
        tail = uint64_t(a) | uint64_t(b) << (8 * (r - 2));
    } else if (r == 1) {
        tail = uint8_t(rest[0]);
    }
    h = (h ^ tail) * 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 29);
}

// Every field id ever asked for, numbered in order of first asking after
// the fixed ones. Lives as long as the library: the form fixes its keys
// when the library is loaded, so a table made then and never torn down
// would be lost with every unload. Each thread keeps the numbers it has
// seen, so only a thread's first question for a name takes the lock, and
// none for a fixed one.
struct KeyTable {
    std::mutex mutex;
    std::unordered_map<std::string, uint32_t> numbers;
    std::deque<const std::string*> names;
    // How many numbers names holds, readable without the lock.
    std::atomic<std::size_t> given{0};
    // Set once, under the lock, before any number is given out.
    std::atomic<const FieldStateRegistry::FixedKeys*> fixed{nullptr};
    // The fixed names by textHash, hashed open, made before fixed is set
    // and never changed after: the upper half of the hash above the key
    // + 1, 0 for a free entry. A first question for a fixed name then
    // hashes once and compares one name instead of searching the sorted
    // table, which compared a dozen.
    std::vector<uint64_t> fixedByHash;
};

KeyTable& keyTable()
{
    static KeyTable table;
    return table;
}

// Whether the text is the name, byte for byte; a text holding a zero byte
// is no name.
bool sameName(const std::string& feldId, const char* name)
{
    for (std::size_t i = 0; i < feldId.size(); ++i)
        if (name[i] == '\0' || name[i] != feldId[i])
            return false;
    return name[feldId.size()] == '\0';
}

// The entries of fixedByHash for the fixed names.
std::vector<uint64_t> hashFixed(const FieldStateRegistry::FixedKeys& fixed)
{
    std::size_t capacity = 16;
    while (capacity < 2 * fixed.count)
        capacity *= 2;
    std::vector<uint64_t> entries(capacity, 0);
    for (std::size_t k = 0; k < fixed.count; ++k)
        TaggedNumbers::place(entries, textHash(fixed.names[k]), uint32_t(k));
    return entries;
}

// The fixed key of a name with the hash h, or -1.
int64_t fixedKeyOf(const KeyTable& table, const FieldStateRegistry::FixedKeys& fixed, const std::string& feldId,
                   uint64_t h)
{
    return int64_t(TaggedNumbers::find(table.fixedByHash, h,
                                       [&](uint32_t k) { return sameName(feldId, fixed.names[k]); })) -
           1;
}

// A thread's copy of the numbers it has seen, fixed ones included, hashed
// open by textHash; the names are the key table's own or the fixed table's,
// which never move or end. A short name, as most field ids are, is kept in
// the entry too, so that a lookup compares it without reading either.
class SeenKeys {
public:
    const uint32_t* find(const std::string& feldId, uint64_t h) const
    {
        if (table_.empty())
            return nullptr;
        const Entry& e = table_[probe(h, table_.size() - 1, [&](std::size_t pos) {
            const Entry& at = table_[pos];
            return !at.name || (at.hash == h && at.length == feldId.size() &&
                                std::memcmp(at.length <= kInPlace ? at.text : at.name, feldId.data(), at.length) == 0);
        })];
        return e.name ? &e.key : nullptr;
    }
    void add(const char* name, std::size_t length, uint64_t h, uint32_t key)
    {
        if (2 * (count_ + 1) > table_.size()) {
            std::vector<Entry> old(std::max<std::size_t>(256, 2 * table_.size()));
            old.swap(table_);
            for (const Entry& e : old)
                if (e.name)
                    place(e);
        }
        if (length > UINT32_MAX)
            return; // looked up in the key table each time
        Entry e;
        e.hash = h;
        e.name = name;
        e.key = key;
        e.length = uint32_t(length);
        if (length <= kInPlace)
            std::memcpy(e.text, name, length);
        place(e);
        ++count_;
    }

private:
    static constexpr std::size_t kInPlace = 8;
    struct alignas(32) Entry {
        uint64_t hash = 0;
        const char* name = nullptr;
        uint32_t length = 0;
        uint32_t key = 0;
        char text[kInPlace] = {};
    };
    static_assert(sizeof(Entry) == 32);
    void place(const Entry& e)
    {
        table_[probe(e.hash, table_.size() - 1, [&](std::size_t pos) { return !table_[pos].name; })] = e;
    }

    std::vector<Entry> table_;
    std::size_t count_ = 0;
};

uint32_t keyOfHashed(const std::string& feldId, uint64_t h)
{
    thread_local SeenKeys seen;
    if (const uint32_t* known = seen.find(feldId, h))
        return *known;
    KeyTable& table = keyTable();
    const FieldStateRegistry::FixedKeys* fixed = table.fixed.load(std::memory_order_acquire);
    if (fixed != nullptr) {
        const int64_t key = fixedKeyOf(table, *fixed, feldId, h);
        if (key >= 0) {
            seen.add(fixed->names[key], feldId.size(), h, uint32_t(key));
            return uint32_t(key);
        }
    }
    uint32_t number;
    const std::string* name;
    {
        std::lock_guard<std::mutex> lock(table.mutex);
        // Fixed only while nothing was given out, so the first look stands.
        const uint32_t first = fixed != nullptr ? uint32_t(fixed->count) : 0;
        const auto [entry, inserted] = table.numbers.try_emplace(feldId, first + uint32_t(table.numbers.size()));
        if (inserted) {
            table.names.push_back(&entry->first);
            table.given.store(table.names.size(), std::memory_order_relaxed);
        }
        number = entry->second;
        name = &entry->first;
    }
    seen.add(name->data(), name->size(), h, number);
    return number;
}

// About how many keys there are so far (the fixed ones and those given out),
// at most limit.
std::size_t keysSoFar(std::size_t limit)
{
    const KeyTable& table = keyTable();
    const FieldStateRegistry::FixedKeys* fixed = table.fixed.load(std::memory_order_acquire);
    const std::size_t n = (fixed != nullptr ? fixed->count : 0) + table.given.load(std::memory_order_relaxed);
    return std::min(n, limit);
}

} // namespace

FieldStateRegistry::FieldKey FieldStateRegistry::keyOf(const std::string& feldId)
{
    return keyOfHashed(feldId, textHash(feldId));
}

std::string FieldStateRegistry::nameOfKey(FieldKey key)
{
    KeyTable& table = keyTable();
    const FixedKeys* fixed = table.fixed.load(std::memory_order_acquire);
    const std::size_t first = fixed != nullptr ? fixed->count : 0;
    if (key < first)
        return fixed->names[key];
    std::lock_guard<std::mutex> lock(table.mutex);
    if (key - first >= table.names.size())
        throw std::out_of_range("field key " + std::to_string(key) + " was never given out");
    return *table.names[key - first];
}

bool FieldStateRegistry::fixKeys(const FixedKeys* keys)
{
    KeyTable& table = keyTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const FixedKeys* fixed = table.fixed.load(std::memory_order_relaxed);
    if (fixed != nullptr || keys == nullptr)
        return fixed == keys;
    if (!table.numbers.empty())
        return false;
    table.fixedByHash = hashFixed(*keys);
    table.fixed.store(keys, std::memory_order_release);
    return true;
}

const FieldStateRegistry::FixedKeys* FieldStateRegistry::fixedKeys()
{
    return keyTable().fixed.load(std::memory_order_acquire);
}

// ------------------------------------------------------------ the store

namespace {

// A growable array of plain values whose room comes from a memory resource
// its owner passes in: a pointer and two counts, half the bytes of a pmr
// vector, as the owner keeps the resource once for all its arrays. It
// frees nothing by itself: the owner releases it.
template <typename T>
class ResourceArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    ResourceArray() = default;
    ResourceArray(ResourceArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          room_(std::exchange(other.room_, 0))
    {
    }
    ResourceArray(const ResourceArray&) = delete;
    ResourceArray& operator=(const ResourceArray&) = delete;
    ResourceArray& operator=(ResourceArray&&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T* data() const { return data_; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& operator[](std::size_t i) { return data_[i]; }

    // Room for count more elements, growing by half rather than doubling:
    // the value arrays are the registry's bulk, and a doubled block stands
    // half empty on average.
    void makeRoom(std::size_t count, std::pmr::memory_resource* arrays)
    {
        if (size_ + count > room_)
            grow(std::max<std::size_t>(size_ + count, room_ + room_ / 2 + 8), arrays);
    }
    // After makeRoom.
    void push_back(T value) { data_[size_++] = value; }
    template <typename From>
    void append(const From* first, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            data_[size_ + i] = T(first[i]);
        size_ += uint32_t(count);
    }
    // count elements converted from first on, in room of exactly that many
    // where the room held is too small.
    template <typename From>
    void assign(const From* first, std::size_t count, std::pmr::memory_resource* arrays)
    {
        size_ = 0;
        if (count > room_) {
            release(arrays);
            grow(count, arrays);
        }
        append(first, count);
    }
    // count copies of value, the same way.
    void assign(std::size_t count, T value, std::pmr::memory_resource* arrays)
    {
        size_ = 0;
        if (count > room_) {
            release(arrays);
            grow(count, arrays);
        }
        std::fill(data_, data_ + count, value);
        size_ = uint32_t(count);
    }
    void release(std::pmr::memory_resource* arrays)
    {
        if (data_)
            arrays->deallocate(data_, std::size_t(room_) * sizeof(T), alignof(T));
        data_ = nullptr;
        size_ = 0;
        room_ = 0;
    }

private:
    void grow(std::size_t room, std::pmr::memory_resource* arrays)
    {
        if (room > std::numeric_limits<uint32_t>::max())
            throw std::length_error("ResourceArray: more elements than a group holds");
        T* fresh = static_cast<T*>(arrays->allocate(room * sizeof(T), alignof(T)));
        if (size_ != 0)
            std::memcpy(fresh, data_, std::size_t(size_) * sizeof(T));
        if (data_)
            arrays->deallocate(data_, std::size_t(room_) * sizeof(T), alignof(T));
        data_ = fresh;
        room_ = uint32_t(room);
    }

    T* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t room_ = 0;
};

// The plain values of one field whose keys (lfdNr, then the indices) have
// one length, in arrival order, each with the code of its delivered and
// converted text (Store::textsCode).
// Values arrive ascending per field, and rules read them mostly in that
// order: while the keys ascend, a lookup tries the neighbour of the last
// hit and else searches the field's own keys, which lie together. The
// first key out of order turns the group to a hash over its keys.
class ValueGroup {
public:
    ValueGroup(std::size_t length, std::pmr::memory_resource* arrays) : length_(uint32_t(length)), arrays_(arrays) {}
    ValueGroup(ValueGroup&& other) noexcept
        : length_(other.length_), cursor_(other.cursor_), wide_(other.wide_), sorted_(other.sorted_),
          narrowKeys_(std::move(other.narrowKeys_)), texts_(std::move(other.texts_)),
          wideKeys_(std::move(other.wideKeys_)), table_(std::move(other.table_)), arrays_(other.arrays_)
    {
    }
    ValueGroup(const ValueGroup&) = delete;
    ValueGroup& operator=(const ValueGroup&) = delete;
    ValueGroup& operator=(ValueGroup&&) = delete;
    ~ValueGroup()
    {
        narrowKeys_.release(arrays_);
        texts_.release(arrays_);
        wideKeys_.release(arrays_);
        table_.release(arrays_);
    }

    std::size_t length() const { return length_; }
    std::size_t size() const { return texts_.size(); }
    uint32_t textsOf(std::size_t value) const { return texts_[value]; }

    // The value's number, -1 when the key is not stored.
    int64_t find(const int32_t* key) const
    {
        const std::size_t n = size();
        if (n == 0)
            return -1;
        if (!sorted_)
            return findHashed(key);
        const std::size_t next = cursor_ + 1;
        if (next < n && equal(key, next)) {
            cursor_ = uint32_t(next);
            return int64_t(next);
        }
        if (equal(key, cursor_))
            return int64_t(cursor_);
        std::size_t lo = 0;
        std::size_t hi = n;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (storedLess(mid, key))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < n && equal(key, lo)) {
            cursor_ = uint32_t(lo);
            return int64_t(lo);
        }
        // A walk asks for the next key soon: it would sit at lo.
        cursor_ = lo > 0 ? uint32_t(lo - 1) : 0;
        return -1;
    }

    // Stores the key with its texts unless it is stored already.
    bool insert(const int32_t* key, uint32_t texts)
    {
        const std::size_t n = size();
        if (sorted_ && n != 0 && !storedLess(n - 1, key)) {
            if (equal(key, n - 1) || find(key) >= 0)
                return false;
            turnHashed();
        } else if (!sorted_ && findHashed(key) >= 0) {
            return false;
        }
        if (!wide_ && !std::all_of(key, key + length_, [](int32_t k) { return k == int16_t(k); }))
            widen();
        if (wide_) {
            wideKeys_.makeRoom(length_, arrays_);
            wideKeys_.append(key, length_);
        } else {
            narrowKeys_.makeRoom(length_, arrays_);
            narrowKeys_.append(key, length_);
        }
        texts_.makeRoom(1, arrays_);
        texts_.push_back(texts);
        if (!sorted_) {
            if (size() * 2 > table_.size())
                rehash(table_.size() * 2);
            else
                place(uint32_t(size() - 1));
        }
        return true;
    }

private:
    // Keys are held in 16 bits while every part of them fits, the usual
    // case (occurrences and indices are small), else in 32.
    template <typename Visit>
    auto withStored(std::size_t value, Visit visit) const
    {
        return wide_ ? visit(wideKeys_.data() + value * length_) : visit(narrowKeys_.data() + value * length_);
    }
    bool equal(const int32_t* key, std::size_t value) const
    {
        return withStored(value, [&](const auto* stored) {
            for (std::size_t i = 0; i < length_; ++i)
                if (int32_t(stored[i]) != key[i])
                    return false;
            return true;
        });
    }
    // Whether the stored key comes before the given one.
    bool storedLess(std::size_t value, const int32_t* key) const
    {
        return withStored(value, [&](const auto* stored) {
            for (std::size_t i = 0; i < length_; ++i)
                if (int32_t(stored[i]) != key[i])
                    return int32_t(stored[i]) < key[i];
            return false;
        });
    }
    uint64_t storedHash(std::size_t value) const
    {
        return withStored(value, [&](const auto* stored) { return hashInts(stored, length_); });
    }
    void widen()
    {
        wideKeys_.assign(narrowKeys_.data(), narrowKeys_.size(), arrays_);
        narrowKeys_.release(arrays_);
        wide_ = true;
    }
    int64_t findHashed(const int32_t* key) const
    {
        return PlainNumbers::find(table_, hashInts(key, length_), [&](uint32_t value) { return equal(key, value); });
    }
    void place(uint32_t value) { PlainNumbers::place(table_, storedHash(value), value); }
    void rehash(std::size_t capacity)
    {
        table_.assign(std::max<std::size_t>(16, capacity), 0u, arrays_);
        for (uint32_t k = 0; k < size(); ++k)
            place(k);
    }
    void turnHashed()
    {
        sorted_ = false;
        std::size_t capacity = 16;
        while (capacity < 2 * (size() + 1))
            capacity *= 2;
        rehash(capacity);
    }

    // What a lookup of ascending keys reads lies first, together: behind
    // a slot's counts, in the slot's first cache line. Keys that need 32
    // bits, the hash and the resource follow.
    uint32_t length_;
    mutable uint32_t cursor_ = 0;
    bool wide_ = false;
    bool sorted_ = true;
    ResourceArray<int16_t> narrowKeys_;
    ResourceArray<uint32_t> texts_;
    ResourceArray<int32_t> wideKeys_;
    ResourceArray<uint32_t> table_;
    std::pmr::memory_resource* arrays_;
};

struct AreaNote;

// What few slots need: the path where no catalogue row gives it, the
// container, and the groups after the first.
struct FieldSlotRest {
    std::string path;
    std::string container;
    std::vector<ValueGroup> more;
};

// What the run knows of one field id: counts of its stored values and
// exclusions, its plain values, and its metadata, read once when first
// needed. Aligned to the cache line, so that what the slot's end reads
// (its first four lines) and what a lookup reads (its first two) span no
// more.
struct alignas(64) FieldSlot {
    // What a lookup reads lies first: the counts and the first group, its
    // key length beside them (0 while there is none). What ending the slot
    // reads follows: the members that own memory and what clearing its
    // table entries reads. What storing a value reads comes after them.
    uint32_t stored = 0;
    uint32_t excluded = 0;
    uint32_t ancestors = 0;
    uint32_t groupLength = 0;
    // Usually one group: every value of a field has as many indices. The
    // first is kept in place (group), the others in rest.
    std::optional<ValueGroup> group;
    std::string name;
    uint64_t hash = 0;
    uint32_t number = 0;
    uint32_t key = 0;
    std::unique_ptr<FieldSlotRest> rest;
    std::string area;
    bool flagsKnown = false;
    bool unique = false;
    bool multiOccurrence = false;
    bool indexField = false;
    bool pathKnown = false;
    bool containerKnown = false;
    bool feldKnown = false;
    bool areaNoted = false;
    // Whether index fields above the field's container have rows to
    // record (-1 not yet asked).
    int8_t rowPaths = -1;
    // The data area's occurrences, and the last (lfdNr, first index) noted
    // there, which the next value of the field usually repeats.
    int32_t lastAreaLfdNr = 0;
    int32_t lastAreaIndex = 0;
    AreaNote* areaNote = nullptr;
    // The runtime's own metadata, where the registry has it: it answers
    // the flags and the path from the field's row, found once.
    const MetaDatenartVZApp* datenart = nullptr;
    const MetaFeld* feld = nullptr;
    // The path: the row's own text or the copy in rest.
    const std::string* pathOf = nullptr;
    // The row's path where a caller handed it over, before pathOf is set.
    const std::string* rowPath = nullptr;
    // Where the groups' value arrays come from: the registry's small arrays.
    std::pmr::memory_resource* arrays = nullptr;

    FieldSlotRest& restOf()
    {
        if (!rest)
            rest = std::make_unique<FieldSlotRest>();
        return *rest;
    }
    const ValueGroup* groupOf(std::size_t length) const
    {
        if (groupLength == length)
            return &*group;
        if (rest)
            for (const ValueGroup& g : rest->more)
                if (g.length() == length)
                    return &g;
        return nullptr;
    }
    ValueGroup& groupFor(std::size_t length)
    {
        if (!group) {
            groupLength = uint32_t(length);
            return group.emplace(length, arrays);
        }
        if (groupLength == length)
            return *group;
        std::vector<ValueGroup>& more = restOf().more;
        for (ValueGroup& g : more)
            if (g.length() == length)
                return g;
        return more.emplace_back(length, arrays);
    }
};

// The numbers of texts (or pairs) met, by their hash: open addressing over
// entries of 32 bits, the number + 1 in the low kNumberBits and a tag of
// the hash above it, so that only an entry whose tag agrees is compared.
// It grows to stay at most three quarters full until it has kLargest
// entries; then it forgets: an entry whose few places are taken replaces
// the first of them, and numbers beyond the entries' width are not noted.
// Values repeat mostly close together or very often (the "X" of every
// container, defaults, zero amounts), but amounts also repeat far apart:
// a text kept once more costs a string of 32 bytes, a text noted 5 to 11
// bytes of table. So the table finds nearly every text met before up to
// some 750,000 distinct ones, which at a million values saves far more
// than it takes; beyond that it holds four megabytes, and a text met again
// after it was forgotten is merely kept once more. Once the values are
// stored the table is given up.
class RecentNumbers {
public:
    // The number whose entry matches, -1 for none.
    template <typename Matches>
    int64_t find(uint64_t h, Matches matches) const
    {
        if (table_.empty())
            return -1;
        const uint32_t tag = tagOf(h);
        int64_t found = -1;
        probeAtMost(h, table_.size() - 1, kPlaces, [&](std::size_t pos) {
            const uint32_t entry = table_[pos];
            if (entry == 0)
                return true;
            if ((entry & ~kNumberMask) == tag && matches((entry & kNumberMask) - 1)) {
                found = int64_t((entry & kNumberMask) - 1);
                return true;
            }
            return false;
        });
        return found;
    }
    // hashOf gives the hash of a number noted before, for growing.
    template <typename HashOf>
    void note(uint64_t h, uint32_t number, HashOf hashOf)
    {
        if (number >= kNumberMask)
            return;
        if (4 * (held_ + 1) > 3 * table_.size() && table_.size() < kLargest) {
            std::vector<uint32_t> old(std::max<std::size_t>(64, 2 * table_.size()), 0);
            old.swap(table_);
            held_ = 0;
            for (const uint32_t entry : old)
                if (entry != 0)
                    place(hashOf((entry & kNumberMask) - 1), (entry & kNumberMask) - 1);
        }
        place(h, number);
    }
    // Forgets every number and gives back the table's memory.
    void clear()
    {
        std::vector<uint32_t>().swap(table_);
        held_ = 0;
    }

private:
    static constexpr unsigned kNumberBits = 20;
    static constexpr uint32_t kNumberMask = (uint32_t(1) << kNumberBits) - 1;
    static constexpr std::size_t kPlaces = 8;
    static constexpr std::size_t kLargest = std::size_t(1) << 20;

    // Bits of the hash that the table's position does not use.
    static uint32_t tagOf(uint64_t h) { return uint32_t(h >> 32) << kNumberBits; }

    void place(uint64_t h, uint32_t number)
    {
        const std::size_t mask = table_.size() - 1;
        const uint32_t entry = tagOf(h) | (number + 1);
        const std::size_t pos = probeAtMost(h, mask, kPlaces, [&](std::size_t at) { return table_[at] == 0; });
        if (pos != kNoPosition) {
            table_[pos] = entry;
            ++held_;
            return;
        }
        table_[std::size_t(h) & mask] = entry;
    }

    std::vector<uint32_t> table_;
    std::size_t held_ = 0;
};

// One data area's occurrences, and the last (lfdNr, first index) noted
// there: the values of one row of the area follow each other in
// identifier order, whatever their field.
struct AreaNote {
    FieldStateRegistry::AreaOccurrences* occurrences = nullptr;
    bool noted = false;
    int32_t lfdNr = 0;
    int32_t first = 0;
};

// The tables by key of a thread's last registry that ended, cleared, for
// its next one: a check of a small declaration then neither clears nor
// grows a table over every key again. Only tables up to kLargest keys are
// kept.
struct SpareKeyTables {
    static constexpr std::size_t kLargest = 1 << 16;
    std::vector<FieldSlot*> slotByKey;
    std::vector<uint8_t> holdsByKey;
    // The size the last registry's slot table grew to, at most
    // kLargestSlotTable: the next one starts there instead of growing
    // through the same steps again.
    static constexpr std::size_t kLargestSlotTable = 4096;
    std::size_t slotTableSize = 0;
    // The last registry's slot table, cleared, where it had at most
    // kLargestSlotTable entries.
    std::vector<uint64_t> slotTable;
    // The blocks of its slots and texts, and the chunks of its value
    // arrays, emptied, up to a bound each: a small declaration's registry
    // then allocates little, and a large one leaves no more behind.
    static constexpr std::size_t kSlotBlocks = 16;
    static constexpr std::size_t kTextBlocks = 8;
    static constexpr std::size_t kArrayChunks = 8;
    std::vector<std::unique_ptr<FieldSlot[]>> slotBlocks;
    std::vector<std::unique_ptr<std::string[]>> textBlocks;
    std::vector<void*> arrayChunks;
    // The room of the pairs of texts, emptied, where it held at most
    // kPairs of them.
    static constexpr std::size_t kPairs = 4096;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    ~SpareKeyTables()
    {
        for (void* chunk : arrayChunks)
            ::operator delete(chunk);
    }
};

// The thread's spare tables, null once they ended, for a registry that
// ends after them.
SpareKeyTables* spareKeyTables() { return tavik::util::ThreadSpare<SpareKeyTables>::get(); }

} // namespace

struct FieldStateRegistry::Store {
    struct Texts {
        const std::string* delivered;
        const std::string* converted;
    };

    // The value arrays' memory; declared first, as the slots' arrays go
    // back to it when the slots end.
    SmallArrays arrays;
    // The slots by field id, hashed open: a probe for a field without a
    // slot, the usual case of a walk, ends at the first empty entry. The
    // blocks keep every slot in place, so slotByKey may point at them.
    StableBlocks<FieldSlot, 32> slots;
    // Entries: the name hash's upper half above the slot number + 1, so
    // that a probe touches a slot only where the hashes agree.
    std::vector<uint64_t> slotTable;
    std::vector<FieldSlot*> slotByKey;
    // By key, beside slotByKey: what the slot holds (kHoldsValues,
    // kHoldsExcluded, kHoldsAncestors), 0 for a key without slot. The rules
    // probe many fields that hold nothing, and this answers them without
    // touching the slot.
    static constexpr uint8_t kHoldsValues = FieldStateRegistry::kHoldsValues;
    static constexpr uint8_t kHoldsExcluded = 2;
    static constexpr uint8_t kHoldsAncestors = 4;
    std::vector<uint8_t> holdsByKey;
    // Where the registry reads holdsByKey in line; set again whenever the
    // table moves.
    const uint8_t** holdsView = nullptr;
    std::size_t* holdsViewSize = nullptr;
    void showHolds() const
    {
        if (holdsView) {
            *holdsView = holdsByKey.data();
            *holdsViewSize = holdsByKey.size();
        }
    }
    static constexpr std::size_t kFirstKeyTable = 4096;
    // The areas met, with the blocks keeping each in place for the slots
    // that point at it; few, so found by a short list.
    StableBlocks<AreaNote, 16> areaNotes;
    std::vector<std::pair<std::string, AreaNote*>> areaNoteByName;
    // The texts of the plain values and the pairs of delivered and
    // converted text the values refer to; values repeat a lot ("X" for
    // every container, amounts, dates, defaults), and a text or pair the
    // memo still knows is not kept again.
    StableBlocks<std::string, 256> texts;
    RecentNumbers textNumbers;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    RecentNumbers pairNumbers;
    // Identifiers stored with a semantic spec, which no plain lookup meets.
    std::unordered_map<RtInternalIdentifier, std::pair<std::string, std::string>, RtInternalIdentifierHash> specValues;
    std::set<RtInternalIdentifier> excluded;
    std::set<RtInternalIdentifier> ancestors;
    std::map<RtInternalIdentifier, std::string> projected;
    // The largest occurrence per area name (0 when none), as rules ask
    // for it once per call; forgotten whenever an occurrence is noted.
    // A declaration touches only a handful of areas, so a short list
    // compared by length first beats hashing the name on every call.
    std::vector<std::pair<std::string, int32_t>> areaMaxima;
    // Set where the registry's metadata is the runtime's own view, not a
    // kind derived from it.
    const MetaDatenartVZApp* datenart = nullptr;
    // The key of a lookup: lfdNr, then the indices; keys of every usual
    // length fit the array, longer ones go to the vector.
    static constexpr std::size_t kProbeInPlace = 16;
    mutable int32_t probeInPlace[kProbeInPlace] = {};
    mutable std::vector<int32_t> probe;

    static uint64_t nameHash(std::string_view name);

    Store()
    {
        if (SpareKeyTables* spare = spareKeyTables()) {
            slotByKey.swap(spare->slotByKey);
            holdsByKey.swap(spare->holdsByKey);
            if (!spare->slotTable.empty())
                slotTable.swap(spare->slotTable);
            else if (spare->slotTableSize != 0)
                slotTable.assign(spare->slotTableSize, 0);
            slots.adopt(spare->slotBlocks);
            texts.adopt(spare->textBlocks);
            arrays.adopt(spare->arrayChunks);
            pairs.swap(spare->pairs);
        }
    }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store()
    {
        arrays.ending();
        SpareKeyTables* spare = spareKeyTables();
        if (!spare)
            return;
        spare->slotTableSize = std::min(slotTable.size(), SpareKeyTables::kLargestSlotTable);
        // Every entry set in the tables belongs to a slot: each slot clears
        // its own as it is put back, so that it is read only once.
        const bool keepTable = spare->slotTable.empty() && slotTable.size() <= SpareKeyTables::kLargestSlotTable;
        const bool keepByKey = spare->slotByKey.empty() && slotByKey.size() <= SpareKeyTables::kLargest;
        const auto clearEntries = [&](const FieldSlot& slot) {
            if (keepTable)
                TaggedNumbers::erase(slotTable, slot.hash, slot.number);
            if (keepByKey) {
                slotByKey[slot.key] = nullptr;
                holdsByKey[slot.key] = 0;
            }
        };
        if (spare->slotBlocks.empty())
            slots.release(spare->slotBlocks, SpareKeyTables::kSlotBlocks, clearEntries);
        else if (keepTable || keepByKey)
            for (std::size_t k = 0; k < slots.size(); ++k)
                clearEntries(slots[k]);
        if (keepTable)
            spare->slotTable.swap(slotTable);
        if (keepByKey) {
            spare->slotByKey.swap(slotByKey);
            spare->holdsByKey.swap(holdsByKey);
        }
        if (spare->textBlocks.empty())
            texts.release(spare->textBlocks, SpareKeyTables::kTextBlocks);
        // The slots that end after this give their small arrays back
        // without touching them, as arrays is ending.
        if (spare->arrayChunks.empty())
            arrays.release(spare->arrayChunks, SpareKeyTables::kArrayChunks);
        if (spare->pairs.capacity() == 0 && pairs.capacity() <= SpareKeyTables::kPairs) {
            pairs.clear();
            spare->pairs.swap(pairs);
        }
    }

    FieldSlot& slotOf(const std::string& feldId);
    // The slot's number + 1, 0 when the field has none.
    uint32_t slotEntry(const std::string& feldId) const { return slotEntry(feldId, nameHash(feldId)); }
    uint32_t slotEntry(const std::string& feldId, uint64_t h) const;
    const FieldSlot* findSlot(const std::string& feldId) const
    {
        const uint32_t entry = slotEntry(feldId);
        return entry != 0 ? &slots[entry - 1] : nullptr;
    }
    const FieldSlot* slotOfKey(FieldKey key) const { return key < slotByKey.size() ? slotByKey[key] : nullptr; }
    uint8_t holdsOfKey(FieldKey key) const { return key < holdsByKey.size() ? holdsByKey[key] : 0; }
    // After a count of the slot changed.
    void noteHolds(const FieldSlot& slot)
    {
        holdsByKey[slot.key] = uint8_t((slot.stored != 0 ? kHoldsValues : 0) | (slot.excluded != 0 ? kHoldsExcluded : 0) |
                                       (slot.ancestors != 0 ? kHoldsAncestors : 0));
    }
    AreaNote& areaNoteOf(const std::string& area, std::map<std::string, AreaOccurrences>& areas)
    {
        for (const auto& [name, note] : areaNoteByName)
            if (name.size() == area.size() && name == area)
                return *note;
        AreaNote& note = areaNotes.emplace_back();
        note.occurrences = &areas[area];
        areaNoteByName.emplace_back(area, &note);
        return note;
    }
    void placeSlot(uint32_t slot);

    const int32_t* probeKey(int32_t lfdNr, std::span<const int32_t> indices) const
    {
        int32_t* key = probeInPlace;
        if (indices.size() + 1 > kProbeInPlace) {
            probe.resize(indices.size() + 1);
            key = probe.data();
        }
        key[0] = lfdNr;
        // Keys are short: a loop, not a call to copy them.
        for (std::size_t i = 0; i < indices.size(); ++i)
            key[i + 1] = indices[i];
        return key;
    }
    uint32_t internText(std::string_view text);
    // A value's texts in one number: twice the text when delivered and
    // converted agree, else twice the pair's number + 1.
    uint32_t textsCode(std::string_view delivered, std::string_view converted);
    Texts textsOf(uint32_t code) const
    {
        if (code % 2 == 0)
            return Texts{&texts[code / 2], &texts[code / 2]};
        const auto& [delivered, converted] = pairs[code / 2];
        return Texts{&texts[delivered], &texts[converted]};
    }
    std::optional<Texts> storedIn(const FieldSlot& slot, int32_t lfdNr, std::span<const int32_t> indices) const
    {
        if (slot.stored == 0)
            return std::nullopt;
        const ValueGroup* group = slot.groupOf(indices.size() + 1);
        if (!group)
            return std::nullopt;
        const int64_t value = group->find(probeKey(lfdNr, indices));
        if (value < 0)
            return std::nullopt;
        return textsOf(group->textsOf(std::size_t(value)));
    }
    std::optional<Texts> storedPlain(const RtInternalIdentifier& id) const
    {
        const FieldSlot* slot = findSlot(id.getFeldId());
        return slot ? storedIn(*slot, id.getLfdNr(), id.getIndices()) : std::nullopt;
    }
    // Whether the plain identifier (id, when given, else built from the
    // slot's name) is excluded or, strict, lies above an excluded one.
    bool refused(const FieldSlot& slot, const RtInternalIdentifier* id, int32_t lfdNr,
                 std::span<const int32_t> indices, bool strict) const
    {
        // Most fields have nothing refused: answered here, without a call.
        if (slot.excluded == 0 && (!strict || slot.ancestors == 0))
            return false;
        return refusedAmong(slot, id, lfdNr, indices, strict);
    }
    bool refusedAmong(const FieldSlot& slot, const RtInternalIdentifier* id, int32_t lfdNr,
                      std::span<const int32_t> indices, bool strict) const;
    // The state of a plain identifier in a full run.
    int32_t plainState(const FieldSlot* slot, const RtInternalIdentifier* id, int32_t lfdNr,
                       std::span<const int32_t> indices, bool strict) const
    {
        if (!slot)
            return Absent;
        if (refused(*slot, id, lfdNr, indices, strict))
            return NotAccessible;
        return storedIn(*slot, lfdNr, indices) ? Stored : Absent;
    }
};

namespace {

// The field's row in the runtime's own metadata, null without it or for
// a name that is no unique name (a container).
const MetaFeld* feldOf(FieldSlot& slot)
{
    if (!slot.feldKnown) {
        slot.feld = slot.datenart ? slot.datenart->getMetaFeldNachUniqueName(slot.name) : nullptr;
        slot.feldKnown = true;
    }
    return slot.feld;
}

void loadFlags(FieldSlot& slot, const IMetaDataValidierung& meta)
{
    if (slot.flagsKnown)
        return;
    // As istUniqueName, getMaxUSB and isIndexField of the runtime's own
    // metadata answer for a unique name.
    if (const MetaFeld* feld = feldOf(slot)) {
        slot.unique = true;
        slot.multiOccurrence = feld->getMaxUsb() != kKeinVorkommen;
        slot.indexField = feld->istIndexFeld();
        slot.flagsKnown = true;
        return;
    }
    slot.unique = meta.istUniqueName(slot.name);
    slot.multiOccurrence = meta.getMaxUSB(slot.name) != kKeinVorkommen;
    slot.indexField = slot.unique && meta.isIndexField(slot.name);
    slot.flagsKnown = true;
}

void loadPath(FieldSlot& slot, const IMetaDataValidierung& meta)
{
    if (slot.pathKnown)
        return;
    const MetaFeld* feld = slot.rowPath ? slot.feld : feldOf(slot);
    const std::string& pfad = slot.rowPath ? *slot.rowPath : feld ? feld->getPfadNameText() : meta.getPfadName(slot.name);
    const std::size_t start = !pfad.empty() && pfad[0] == '/' ? 1 : 0;
    const std::size_t ende = pfad.find('/', start);
    slot.area = pfad.substr(start, ende == std::string::npos ? std::string::npos : ende - start);
    // The row's own path lives as long as the metadata; other metadata
    // may answer from a buffer of its own, so its answer is copied.
    if (feld) {
        slot.pathOf = &pfad;
    } else {
        FieldSlotRest& rest = slot.restOf();
        rest.path = pfad;
        slot.pathOf = &rest.path;
    }
    slot.pathKnown = true;
}

const std::string& containerOf(FieldSlot& slot, const IMetaDataValidierung& meta)
{
    if (!slot.containerKnown) {
        loadPath(slot, meta);
        const std::string& pfad = *slot.pathOf;
        slot.restOf().container = meta.istContainer(pfad) ? pfad : parentPath(pfad);
        slot.containerKnown = true;
    }
    return slot.rest->container;
}

} // namespace

uint64_t FieldStateRegistry::Store::nameHash(std::string_view name) { return textHash(name); }

void FieldStateRegistry::Store::placeSlot(uint32_t slot) { TaggedNumbers::place(slotTable, slots[slot].hash, slot); }

FieldSlot& FieldStateRegistry::Store::slotOf(const std::string& feldId)
{
    const uint64_t h = nameHash(feldId);
    if (const uint32_t known = slotEntry(feldId, h))
        return slots[known - 1];
    FieldSlot& slot = slots.emplace_back();
    slot.name = feldId;
    slot.hash = h;
    slot.number = uint32_t(slots.size() - 1);
    slot.datenart = datenart;
    slot.arrays = &arrays;
    if (slots.size() * 4 > slotTable.size()) {
        slotTable.assign(std::max<std::size_t>(256, slotTable.size() * 2), 0);
        for (uint32_t k = 0; k < slots.size(); ++k)
            placeSlot(k);
    } else {
        placeSlot(slot.number);
    }
    const FieldKey key = keyOfHashed(feldId, h);
    slot.key = key;
    if (slotByKey.size() <= key) {
        // The first table covers the keys known so far, as the fields of
        // a check mostly have keys already: it need not grow and be copied
        // again for each key above the last. Bounded, as a process may
        // have asked for many more names than any one check meets.
        const std::size_t size = std::max<std::size_t>(
            {key + 1, slotByKey.size() * 2, slotByKey.empty() ? keysSoFar(kFirstKeyTable) : 0});
        slotByKey.resize(size, nullptr);
        holdsByKey.resize(size, 0);
        showHolds();
    }
    slotByKey[key] = &slot;
    return slot;
}

uint32_t FieldStateRegistry::Store::slotEntry(const std::string& feldId, uint64_t h) const
{
    return TaggedNumbers::find(slotTable, h, [&](uint32_t number) { return slots[number].name == feldId; });
}

namespace {

uint64_t pairHash(uint32_t a, uint32_t b) { return (uint64_t(a) << 32 | b) * 0x9e3779b97f4a7c15ull >> 17; }

} // namespace

uint32_t FieldStateRegistry::Store::internText(std::string_view text)
{
    const uint64_t h = nameHash(text);
    const int64_t known = textNumbers.find(h, [&](uint32_t k) { return texts[k] == text; });
    if (known >= 0)
        return uint32_t(known);
    const uint32_t number = uint32_t(texts.size());
    texts.push_back(text);
    textNumbers.note(h, number, [this](uint32_t k) { return nameHash(texts[k]); });
    return number;
}

uint32_t FieldStateRegistry::Store::textsCode(std::string_view deliveredText, std::string_view convertedText)
{
    const uint32_t delivered = internText(deliveredText);
    if (convertedText == deliveredText)
        return 2 * delivered;
    const uint32_t converted = internText(convertedText);
    const uint64_t h = pairHash(delivered, converted);
    const int64_t known =
        pairNumbers.find(h, [&](uint32_t k) { return pairs[k].first == delivered && pairs[k].second == converted; });
    if (known >= 0)
        return 2 * uint32_t(known) + 1;
    const uint32_t number = uint32_t(pairs.size());
    pairs.emplace_back(delivered, converted);
    pairNumbers.note(h, number, [this](uint32_t k) { return pairHash(pairs[k].first, pairs[k].second); });
    return 2 * number + 1;
}

bool FieldStateRegistry::Store::refusedAmong(const FieldSlot& slot, const RtInternalIdentifier* id, int32_t lfdNr,
                                             std::span<const int32_t> indices, bool strict) const
{
    const bool askExcluded = slot.excluded != 0;
    const bool askAncestors = strict && slot.ancestors != 0;
    if (!askExcluded && !askAncestors)
        return false;
    // Rare: only fields with a refused value or one below them get here.
    std::optional<RtInternalIdentifier> built;
    if (!id)
        id = &built.emplace(slot.name, std::vector<int32_t>(indices.begin(), indices.end()), lfdNr);
    return (askExcluded && excluded.count(*id)) || (askAncestors && ancestors.count(*id));
}

// ---------------------------------------------------- FieldStateRegistry

FieldStateRegistry::FieldStateRegistry(const IMetaDataValidierung& meta, const ValidierungsModus& modus,
                                       const DarstellungsInformationIntern& darstellung)
    : store_(std::make_unique<Store>()), meta_(meta), modus_(modus), darstellung_(darstellung), usb_(meta),
      indexRecords_(meta)
{
    if (typeid(meta) == typeid(MetaDataValidierungIntern))
        store_->datenart = &static_cast<const MetaDataValidierungIntern&>(meta).getMetaDatenart();
    store_->holdsView = &holds_;
    store_->holdsViewSize = &holdsSize_;
    store_->showHolds();
}

FieldStateRegistry::~FieldStateRegistry() = default;

const std::string& FieldStateRegistry::pathOfField(const std::string& feldId) const
{
    FieldSlot& slot = store_->slotOf(feldId);
    loadPath(slot, meta_);
    return *slot.pathOf;
}

const std::string& FieldStateRegistry::areaOfField(const std::string& feldId) const
{
    FieldSlot& slot = store_->slotOf(feldId);
    loadPath(slot, meta_);
    return slot.area;
}

void FieldStateRegistry::addField(const RtInternalIdentifier& id, const std::string& delivered,
                                  const std::string& converted)
{
    addStored(store_->slotOf(id.getFeldId()).number, id.getLfdNr(), id.getIndices(), &id, delivered, converted);
}

void FieldStateRegistry::addPlainField(const std::string& feldId, int32_t lfdNr, std::span<const int32_t> indices,
                                       const std::string& delivered, const std::string& converted)
{
    addStored(store_->slotOf(feldId).number, lfdNr, indices, nullptr, delivered, converted);
}

FieldStateRegistry::PlainTarget FieldStateRegistry::plainTarget(const std::string& feldId, const MetaFeld* row)
{
    FieldSlot& slot = store_->slotOf(feldId);
    if (row && slot.datenart && !slot.feldKnown) {
        slot.feld = row;
        slot.feldKnown = true;
    }
    PlainTarget target;
    target.entry_ = slot.number + 1;
    return target;
}

FieldStateRegistry::PlainTarget FieldStateRegistry::plainTarget(const std::string& feldId, const RowFacts& facts)
{
    FieldSlot& slot = store_->slotOf(feldId);
    if (facts.row && slot.datenart && (!slot.feldKnown || slot.feld == facts.row)) {
        slot.feld = facts.row;
        slot.feldKnown = true;
        // As loadFlags and loadPath read them from the row.
        if (!slot.flagsKnown) {
            slot.unique = true;
            slot.multiOccurrence = facts.maxUsb != kKeinVorkommen;
            slot.indexField = facts.indexField;
            slot.flagsKnown = true;
        }
        if (!slot.pathKnown && facts.path)
            slot.rowPath = facts.path;
    }
    PlainTarget target;
    target.entry_ = slot.number + 1;
    return target;
}

void FieldStateRegistry::addPlainField(PlainTarget target, int32_t lfdNr, std::span<const int32_t> indices,
                                       std::string_view delivered, std::string_view converted)
{
    if (!target)
        throw std::invalid_argument("addPlainField: an empty target");
    addStored(target.entry_ - 1, lfdNr, indices, nullptr, delivered, converted);
}

void FieldStateRegistry::addStored(uint32_t slotNumber, int32_t lfdNr, std::span<const int32_t> indices,
                                   const RtInternalIdentifier* id, std::string_view delivered,
                                   std::string_view converted)
{
    Store& store = *store_;
    FieldSlot& slot = store.slots[slotNumber];
    loadFlags(slot, meta_);
    std::optional<RtInternalIdentifier> built;
    const auto identifier = [&]() -> const RtInternalIdentifier& {
        if (!id)
            id = &built.emplace(slot.name, std::vector<int32_t>(indices.begin(), indices.end()), lfdNr);
        return *id;
    };
    if (slot.indexField)
        indexRecords_.recordIndexValue(identifier(), std::string(converted));
    if (indexRecords_.hasIndexFields()) {
        // Only a field below a container with index fields has rows to
        // record; the metadata says so once per field.
        const std::string& container = containerOf(slot, meta_);
        if (slot.rowPaths < 0)
            slot.rowPaths = indexRecords_.indexFieldPathsOf(container).empty() ? 0 : 1;
        if (slot.rowPaths != 0)
            indexRecords_.recordRowsOfField(identifier(), container);
    }

    std::size_t levels = indices.size();
    if (slot.unique && !indices.empty()) {
        maxZeile_ = std::max(maxZeile_, indices.back());
        levels = indices.size() - 1;
    }
    if (levelMaxima_.size() < levels)
        levelMaxima_.resize(levels, 1);
    for (std::size_t i = 0; i < levels; ++i)
        levelMaxima_[i] = std::max(levelMaxima_[i], indices[i]);
    maxLfdNr_ = std::max(maxLfdNr_, lfdNr);
    if (slot.multiOccurrence)
        multiOccurrenceStored_ = true;
    if (!indices.empty()) {
        if (!slot.areaNote) {
            loadPath(slot, meta_);
            slot.areaNote = &store.areaNoteOf(slot.area, areas_);
        }
        if (!slot.areaNoted || slot.lastAreaLfdNr != lfdNr || slot.lastAreaIndex != indices[0]) {
            AreaNote& area = *slot.areaNote;
            if (!area.noted || area.lfdNr != lfdNr || area.first != indices[0]) {
                (*area.occurrences)[lfdNr].insert(indices[0]);
                if (!store.areaMaxima.empty())
                    store.areaMaxima.clear();
                area.noted = true;
                area.lfdNr = lfdNr;
                area.first = indices[0];
            }
            slot.areaNoted = true;
            slot.lastAreaLfdNr = lfdNr;
            slot.lastAreaIndex = indices[0];
        }
    }
    occurrences_.add(lfdNr, indices);

    if (id && !id->getSpec().isPlain()) {
        if (store.specValues.try_emplace(*id, std::string(delivered), std::string(converted)).second) {
            ++slot.stored;
            store.noteHolds(slot);
        }
        return;
    }
    if (!slot.groupFor(indices.size() + 1).insert(store.probeKey(lfdNr, indices), store.textsCode(delivered, converted)))
        return;
    ++slot.stored;
    store.noteHolds(slot);
}

void FieldStateRegistry::valuesStored()
{
    store_->textNumbers.clear();
    store_->pairNumbers.clear();
}

void FieldStateRegistry::markFormallyInvalid(const IIdentifier& id) { rejected_.insert(RtExternalIdentifier(id)); }

void FieldStateRegistry::noteNonFieldIdentifier(const IIdentifier& id)
{
    nonFields_.try_emplace(id.getName(), id);
}

void FieldStateRegistry::noteIndexRowRejected(const RtInternalIdentifier& id)
{
    if (meta_.istUniqueName(id.getFeldId()) && meta_.isIndexField(id.getFeldId()))
        indexRecords_.noteRejectedIndexRow(id);
}

void FieldStateRegistry::excludeRejectedIdentifiers()
{
    for (const RtExternalIdentifier& r : rejected_) {
        RtInternalIdentifier internal = toInternalIdentifier(r);
        internal.setLfdNr(usb_.toInternalOccurrence(internal));
        exclude(internal);
        noteIndexRowRejected(internal);
    }
}

void FieldStateRegistry::registerExcluded(const RtInternalIdentifier& id)
{
    exclude(id);
    rejected_.insert(toExternalIdentifier(id));
    noteIndexRowRejected(id);
}

void FieldStateRegistry::exclude(const RtInternalIdentifier& id)
{
    if (store_->excluded.insert(id).second) {
        FieldSlot& slot = store_->slotOf(id.getFeldId());
        ++slot.excluded;
        store_->noteHolds(slot);
    }
    if (id.getIndices().empty())
        return;
    std::optional<RtInternalIdentifier> current = parentIdentifier(id, meta_.getPfadName(id.getFeldId()));
    while (current && store_->ancestors.insert(*current).second) {
        FieldSlot& slot = store_->slotOf(current->getFeldId());
        ++slot.ancestors;
        store_->noteHolds(slot);
        current = parentIdentifier(*current, meta_.getPfadName(current->getFeldId()));
    }
}

void FieldStateRegistry::addIndexFieldDefaults()
{
    for (const RtInternalIdentifier& id : indexRecords_.collectMissingIndexFields()) {
        if (!requested_.empty()) {
            // A run over chosen fields may not assume a default it did not see.
            registerExcluded(id);
            continue;
        }
        const IFormatDefinition* format = meta_.getFormatDefinition(id.getFeldId());
        if (!format)
            continue;
        const auto* sValue = boost::any_cast<std::string>(&format->getProperty("SValue"));
        if (!sValue)
            continue;
        addField(id, format->convert(*sValue, darstellung_, true, modus_.steuernummerDaten), *sValue);
    }
}

void FieldStateRegistry::markRelevant(const std::string& feldId) { fields_[feldId].relevant = true; }

bool FieldStateRegistry::isMarkedRelevant(const std::string& feldId) const
{
    const auto hit = fields_.find(feldId);
    return hit != fields_.end() && hit->second.relevant;
}

void FieldStateRegistry::addRelevantIdentifier(const RtInternalIdentifier& id)
{
    relevantIds_[id.getFeldId()].insert(id);
}

void FieldStateRegistry::collectRelevantIdentifiers(const RtInternalIdentifier& id, bool firstLevelOnly)
{
    const std::string& pfad = meta_.getPfadName(id.getFeldId());
    const std::size_t slashes = countSlashes(pfad);
    const std::vector<int32_t>& indices = id.getIndices();
    for (std::size_t k = 1; k + 1 <= slashes; ++k) {
        const std::string prefix = pathPrefix(pfad, uint32_t(k - 1));
        std::vector<int32_t> upTo;
        if (firstLevelOnly)
            upTo.assign(indices.begin(), indices.begin() + std::ptrdiff_t(std::min<std::size_t>(1, indices.size())));
        else
            upTo.assign(indices.begin(), indices.begin() + std::ptrdiff_t(std::min(k, indices.size())));
        RtInternalIdentifier container(prefix, std::move(upTo), id.getLfdNr());
        relevantIds_[prefix].insert(container);
        relevantContainers_[prefix].insert(std::move(container));
    }
}

// ---------------------------------------------------------------- reading

FieldStateRegistry::StoredTexts FieldStateRegistry::stored(const RtInternalIdentifier& id) const
{
    const auto plain = [this](const RtInternalIdentifier& plainId) {
        const auto texts = store_->storedPlain(plainId);
        return texts ? StoredTexts{texts->delivered, texts->converted} : StoredTexts{nullptr, nullptr};
    };
    if (id.getSpec().isPlain())
        return plain(id);
    // Stored keys compare with their spec: a resolved identifier is plain,
    // one left unresolved meets only a key stored with the same spec.
    const RtInternalIdentifier resolved = resolveSemanticIndex(id);
    if (resolved.getSpec().isPlain())
        return plain(resolved);
    const auto hit = store_->specValues.find(resolved);
    if (hit == store_->specValues.end())
        return {nullptr, nullptr};
    return {&hit->second.first, &hit->second.second};
}

bool FieldStateRegistry::hasValue(const RtInternalIdentifier& id) const { return stored(id).first != nullptr; }

const std::string& FieldStateRegistry::findValue(const RtInternalIdentifier& id) const
{
    const auto [delivered, converted] = stored(id);
    if (!converted)
        return leererText();
    if (!id.getProjection().empty()) {
        // A column of the field's display table: the cell in the row of the
        // stored text. Kept per identifier for the run, since the registry
        // answers by reference.
        auto& cell = store_->projected[id];
        cell = projectValue(meta_, id.getFeldId(), *converted, id.getProjection());
        return cell;
    }
    return *converted;
}

const std::string& FieldStateRegistry::findDeliveredText(const RtInternalIdentifier& id) const
{
    const auto texts = stored(id);
    return texts.first ? *texts.first : leererText();
}

bool FieldStateRegistry::holdsAnyValue(const std::string& feldId) const
{
    const FieldSlot* slot = store_->findSlot(feldId);
    return slot && slot->stored != 0;
}

bool FieldStateRegistry::readsAbsentEverywhere(const std::string& feldId) const
{
    if (partialRun_)
        return false;
    const FieldSlot* slot = store_->findSlot(feldId);
    return !slot || (slot->stored == 0 && slot->excluded == 0 && slot->ancestors == 0);
}

// ---------------------------------------------------------- reading by key

int32_t FieldStateRegistry::fieldStateInRun(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices,
                                            bool strict) const
{
    if (partialRun_)
        return fieldStateInRun(RtInternalIdentifier(nameOfKey(key), std::vector<int32_t>(indices.begin(), indices.end()),
                                                    lfdNr),
                               strict);
    // Nothing stored, excluded or above an excluded value: absent in either mode.
    if (store_->holdsOfKey(key) == 0)
        return Absent;
    return store_->plainState(store_->slotOfKey(key), nullptr, lfdNr, indices, strict);
}

int32_t FieldStateRegistry::readInRun(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices, bool strict,
                                      const std::string*& value) const
{
    value = nullptr;
    if (partialRun_) {
        const int32_t state = fieldStateInRun(key, lfdNr, indices, strict);
        if (state == Stored)
            value = storedValue(key, lfdNr, indices);
        return state;
    }
    if (store_->holdsOfKey(key) == 0)
        return Absent;
    const FieldSlot& slot = *store_->slotOfKey(key);
    if (store_->refused(slot, nullptr, lfdNr, indices, strict))
        return NotAccessible;
    const auto texts = store_->storedIn(slot, lfdNr, indices);
    if (!texts)
        return Absent;
    value = texts->converted;
    return Stored;
}

bool FieldStateRegistry::accessibleInRun(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices,
                                           bool strict) const
{
    if (partialRun_)
        return isAccessible(RtInternalIdentifier(nameOfKey(key), std::vector<int32_t>(indices.begin(), indices.end()),
                                                 lfdNr),
                            strict);
    if ((store_->holdsOfKey(key) & (Store::kHoldsExcluded | Store::kHoldsAncestors)) == 0)
        return true;
    return !store_->refused(*store_->slotOfKey(key), nullptr, lfdNr, indices, strict);
}

bool FieldStateRegistry::hasValue(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices) const
{
    return storedValue(key, lfdNr, indices) != nullptr;
}

const std::string* FieldStateRegistry::storedValue(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices) const
{
    if ((store_->holdsOfKey(key) & Store::kHoldsValues) == 0)
        return nullptr;
    const auto texts = store_->storedIn(*store_->slotOfKey(key), lfdNr, indices);
    return texts ? texts->converted : nullptr;
}

const std::string& FieldStateRegistry::findValue(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices) const
{
    const std::string* value = storedValue(key, lfdNr, indices);
    return value ? *value : leererText();
}

const std::string& FieldStateRegistry::findDeliveredText(FieldKey key, int32_t lfdNr,
                                                         std::span<const int32_t> indices) const
{
    if ((store_->holdsOfKey(key) & Store::kHoldsValues) == 0)
        return leererText();
    const auto texts = store_->storedIn(*store_->slotOfKey(key), lfdNr, indices);
    return texts ? *texts->delivered : leererText();
}

bool FieldStateRegistry::readsAbsentEverywhere(FieldKey key) const
{
    return !partialRun_ && store_->holdsOfKey(key) == 0;
}

bool FieldStateRegistry::isExcluded(const RtInternalIdentifier& id, bool strict) const
{
    if (store_->excluded.count(id))
        return true;
    return store_->ancestors.count(id) ? strict : false;
}

bool FieldStateRegistry::isRelevantIdentifier(const RtInternalIdentifier& id) const
{
    return matchesAnyPattern(relevantIds_, id);
}

const std::set<RtInternalIdentifier>* FieldStateRegistry::relevantPatternsOf(const std::string& feldId) const
{
    const auto hit = relevantIds_.find(feldId);
    return hit != relevantIds_.end() ? &hit->second : nullptr;
}

bool FieldStateRegistry::knowsIndexValues(const RtInternalIdentifier& indexFieldId) const
{
    const auto& indices = indexFieldId.getIndices();
    if (indices.size() < 2)
        return false;
    const std::string container = parentPath(meta_.getPfadName(indexFieldId.getFeldId()));
    const std::vector<int32_t> prefix(indices.begin(), indices.end() - 2);
    return indexRecords_.rowsByValue(container, prefix) != nullptr;
}

bool FieldStateRegistry::isRelevantContainer(const RtInternalIdentifier& id) const
{
    return matchesAnyPattern(relevantContainers_, id);
}

bool FieldStateRegistry::isAccessible(const RtInternalIdentifier& id, bool strict) const
{
    if (isExcluded(id, strict))
        return false;
    if (!partialRun_)
        return true;
    if (!isRelevantIdentifier(id))
        return false;
    const bool container = !id.getFeldId().empty() && id.getFeldId()[0] == '/';
    return !(strict && container && !isRelevantContainer(id));
}

int32_t FieldStateRegistry::fieldState(const RtInternalIdentifier& id, bool strict) const
{
    if (!isAccessible(id, strict))
        return NotAccessible;
    return hasValue(id) ? Stored : Absent;
}

int32_t FieldStateRegistry::fieldStateInRun(const RtInternalIdentifier& id, bool strict) const
{
    if (id.getSpec().isPlain() && !partialRun_)
        return store_->plainState(store_->findSlot(id.getFeldId()), &id, id.getLfdNr(), id.getIndices(), strict);
    if (!isAccessibleInRun(*this, id, strict))
        return NotAccessible;
    return hasValue(id) ? Stored : Absent;
}

int32_t FieldStateRegistry::getMaxOccurrencesOfArea(const std::string& area) const
{
    for (const auto& [name, largest] : store_->areaMaxima)
        if (name.size() == area.size() && name == area)
            return largest;
    const AreaOccurrences* occurrences = findArea(area);
    const int32_t largest = occurrences && !occurrences->empty() ? std::max(0, occurrences->rbegin()->first) : 0;
    store_->areaMaxima.emplace_back(area, largest);
    return largest;
}

int32_t FieldStateRegistry::getMaxIndex(int32_t level) const
{
    return level == 0 ? maxLfdNr_ : getMaxIndexOfLevel(level - 1);
}

int32_t FieldStateRegistry::getMaxIndexOfLevel(int32_t level) const
{
    return level >= 0 && std::size_t(level) < levelMaxima_.size() ? levelMaxima_[std::size_t(level)] : 1;
}

const FieldStateRegistry::AreaOccurrences* FieldStateRegistry::findArea(const std::string& name) const
{
    const auto hit = areas_.find(name);
    return hit != areas_.end() ? &hit->second : nullptr;
}

bool FieldStateRegistry::isAreaPresent(const std::string& name) const
{
    const AreaOccurrences* area = findArea(name);
    return area && !area->empty();
}

int32_t FieldStateRegistry::getMaxOccurrences(const std::vector<std::string>& areas) const
{
    int32_t largest = 0;
    for (const std::string& name : areas)
        largest = std::max(largest, getMaxOccurrencesOfArea(name));
    return largest;
}

int32_t FieldStateRegistry::getOccurrenceSize(const std::string& area, int32_t lfdNr) const
{
    const AreaOccurrences* occurrences = findArea(area);
    if (!occurrences)
        return 0;
    const auto hit = occurrences->find(lfdNr);
    return hit != occurrences->end() ? int32_t(hit->second.size()) : 0;
}

int32_t FieldStateRegistry::getUsbCount() const
{
    if (!multiOccurrenceStored_)
        return 0;
    return usb_.hasUsbIndexFields() ? int32_t(usb_.getUsbValueCount()) : maxLfdNr_;
}

IApplikationsBed* FieldStateRegistry::findApplikationsbedingung(const std::string& name) const
{
    const auto hit = bedingungen_.find(name);
    return hit != bedingungen_.end() ? hit->second : nullptr;
}

RtInternalIdentifier FieldStateRegistry::indexFieldIdentifierOf(const RtInternalIdentifier& id) const
{
    const auto& indices = id.getIndices();
    const auto semantic = std::find(indices.begin(), indices.end(), kIndexSemantisch);
    if (semantic == indices.end())
        throw std::runtime_error("Fehlerhafte Codeerzeugung: Feld " + id.getFeldId() + " hat keinen semantischen Index");
    const std::size_t p = std::size_t(semantic - indices.begin());
    const std::string container = pathPrefix(meta_.getPfadName(id.getFeldId()), uint32_t(p));
    const auto& fields = meta_.getIndexFields(container);
    if (fields.empty() || !fields[0])
        throw std::runtime_error("Fehlerhafte Codeerzeugung: Container " + container + " hat kein Indexfeld");
    std::vector<int32_t> result(indices.begin(), indices.begin() + std::ptrdiff_t(std::min(p + 2, indices.size())));
    result.back() = 1;
    return RtInternalIdentifier(metaFeldText(*fields[0], "UniqueName"), std::move(result), kKeinVorkommen, "",
                                id.getSpec());
}

int32_t FieldStateRegistry::findRowByIndexValue(const std::string& containerPath, const std::vector<int32_t>& prefix,
                                                const std::string& value) const
{
    return indexRecords_.findRowByValue(containerPath, prefix, value);
}

std::set<std::string> FieldStateRegistry::valuesOfIndexFields(const std::vector<std::string>& containerPaths,
                                                              const IterationState& binding) const
{
    std::set<std::string> values;
    const auto& full = binding.getIndices();
    for (const std::string& path : containerPaths) {
        // A container at depth d addresses its rows under the binding's
        // indices 1 to d - 1.
        const std::size_t d = countSlashes(path);
        std::vector<int32_t> prefix;
        for (std::size_t i = 1; i < d && i < full.size(); ++i)
            prefix.push_back(full[i]);
        if (const auto* rows = indexRecords_.rowsByValue(path, prefix))
            for (const auto& [value, row] : *rows)
                values.insert(value);
    }
    return values;
}

IterationState FieldStateRegistry::iterationStateForIndexValue(const IterationState& binding,
                                                               const std::string& containerPath, int32_t level,
                                                               const std::string& value) const
{
    std::vector<int32_t> indices = binding.getIndices();
    if (level < 0 || std::size_t(level) >= indices.size())
        throw std::runtime_error("Fehlerhafte Codeerzeugung: Ebene " + intToString(level) + " liegt ausserhalb der Bindung");
    std::vector<int32_t> prefix(indices.begin() + 1, indices.begin() + level);
    indices[std::size_t(level)] = findRowByIndexValue(containerPath, prefix, value);
    // Rebound in place: the list is built once, from the vector's range.
    IterationState state({}, std::string(), binding.getOuter());
    state.assign(indices.begin(), indices.end(), value);
    return state;
}

std::vector<int32_t> FieldStateRegistry::indexKeyOf(const RtInternalIdentifier& id) { return id.getFullIndices(); }

int32_t FieldStateRegistry::lastIndexOf(const RtInternalIdentifier& id)
{
    return id.getIndices().empty() ? 0 : id.getIndices().back();
}

// ------------------------------------------------------------ identifiers

RtInternalIdentifier FieldStateRegistry::toInternalIdentifier(const IIdentifier& external) const
{
    return RtInternalIdentifier(meta_.getUniqueName(external.getName()), external.getIndices(), external.getLfdNr());
}

RtExternalIdentifier FieldStateRegistry::toExternalIdentifier(const RtInternalIdentifier& id) const
{
    // A plain spec resolves to the identifier itself: it is not copied.
    if (id.getSpec().isPlain())
        return RtExternalIdentifier(meta_.getPfadName(id.getFeldId()), id.getIndices(),
                                    usb_.toExternalOccurrence(id));
    const RtInternalIdentifier resolved = resolveSemanticIndex(id);
    return RtExternalIdentifier(meta_.getPfadName(id.getFeldId()), resolved.getIndices(),
                                usb_.toExternalOccurrence(id));
}

bool FieldStateRegistry::appendExternalIdentifierAt(const std::string& feldId, const IterationState& binding,
                                                    std::string& name, std::vector<int32_t>& indices,
                                                    int32_t* lfdNr) const
{
    // identifierAt takes the occurrence from position 0 and the indices
    // from the rest; with no index semantic or by name the spec stays
    // plain, and resolveSemanticIndex leaves the identifier as it is.
    const IndexList& gebunden = binding.getIndices();
    if (gebunden.empty())
        return false;
    const std::span<const int32_t> rest(gebunden.data() + 1, gebunden.size() - 1);
    if (std::any_of(rest.begin(), rest.end(),
                    [](int32_t i) { return i == kIndexSemantisch || i == kIndexNachName; }))
        return false;
    const std::string& pfad = meta_.getPfadName(feldId);
    if (lfdNr != nullptr)
        *lfdNr = usb_.toExternalOccurrence(pfad, gebunden[0], rest);
    name += pfad;
    // One by one: a binding has few, and a range insert costs more than
    // the copying.
    for (const int32_t i : rest)
        indices.push_back(i);
    return true;
}

RtInternalIdentifier FieldStateRegistry::resolveSemanticIndex(const RtInternalIdentifier& id) const
{
    const SemanticIndexSpec& spec = id.getSpec();
    if (spec.isPlain())
        return id;
    const auto& indices = id.getIndices();
    const auto semantic = std::find(indices.begin(), indices.end(), kIndexSemantisch);
    if (semantic == indices.end())
        return id;
    const std::string value = resolveSpec(spec);
    const std::size_t p = std::size_t(semantic - indices.begin());
    const std::string container = pathPrefix(meta_.getPfadName(id.getFeldId()), uint32_t(p));
    const std::vector<int32_t> prefix(indices.begin(), semantic);
    return id.withIndex(p, indexRecords_.findRowByValue(container, prefix, value));
}

std::string FieldStateRegistry::resolveSpec(const SemanticIndexSpec& spec) const
{
    if (spec.isIdentifier())
        return spec.getIdentifier() ? findValue(*spec.getIdentifier()) : std::string();
    return spec.getValue();
}

int32_t FieldStateRegistry::lookupAggregate(const std::string& area, const std::string& name) const
{
    // The first index is the row of the area's top container, so its index
    // values are recorded under "/" + area with an empty prefix.
    return indexRecords_.findRowByValue("/" + area, {}, name);
}

} // namespace kavronrules_48_0
