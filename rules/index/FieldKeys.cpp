#include "rules/index/FieldKeys.h"

#include "rules/index/FieldStateRegistry.h"
#include "rules/index/RegistryHashes.h"

#include "util/Hash.h"
#include "util/OpenAddressing.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace kavronrules_48_0 {

namespace {

using tavik::util::probe;

// Every field id ever asked for, numbered in order of first asking after
// the fixed ones. Lives as long as the library: the form fixes its keys
// when the library is loaded, so a table made then and never torn down
// would be lost with every unload. Each thread keeps the numbers it has
// seen, so only a thread's first question for a name takes the lock, and
// none for a fixed one.
struct KeyTable {
    std::mutex mutex;
    std::unordered_map<std::string, uint32_t, tavik::util::TextHash> numbers;
    std::deque<const std::string*> names;
    // How many numbers names holds, readable without the lock.
    std::atomic<std::size_t> given{0};
    // Set once, under the lock, before any number is given out.
    std::atomic<const FieldStateRegistry::FixedKeys*> fixed{nullptr};
    // The fixed keys by their names' hashText, made before fixed is set
    // and never changed after. A first question for a fixed name then
    // hashes once and compares one name instead of searching the sorted
    // table, which compared a dozen.
    tavik::util::PositionIndex<true> fixedByHash;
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
        if (name[i] == '\0' || name[i] != feldId[i]) return false;
    return name[feldId.size()] == '\0';
}

// fixedByHash for the fixed names.
tavik::util::PositionIndex<true> hashFixed(const FieldStateRegistry::FixedKeys& fixed)
{
    tavik::util::PositionIndex<true> index;
    index.reserve(fixed.count);
    for (std::size_t k = 0; k < fixed.count; ++k) index.add(hashText(fixed.names[k]), uint32_t(k));
    return index;
}

// The fixed key of a name with the hash h, or -1.
int64_t fixedKeyOf(const KeyTable& table, const FieldStateRegistry::FixedKeys& fixed, const std::string& feldId,
                   uint64_t h)
{
    const uint32_t k = table.fixedByHash.find(h, [&](uint32_t k) { return sameName(feldId, fixed.names[k]); });
    return k == table.fixedByHash.kNone ? -1 : int64_t(k);
}

// A thread's copy of the numbers it has seen, fixed ones included, hashed
// open by hashText; the names are the key table's own or the fixed table's,
// which never move or end. A short name, as most field ids are, is kept in
// the entry too, so that a lookup compares it without reading either.
class SeenKeys {
public:
    const uint32_t* find(const std::string& feldId, uint64_t h) const
    {
        if (table_.empty()) return nullptr;
        const Entry& e = table_[probe(h, table_.size() - 1, [&](std::size_t pos) {
            const Entry& at = table_[pos];
            return !at.name || (at.hash == h && at.length == feldId.size() &&
                                std::memcmp(at.length <= kInPlace ? at.text : at.name, feldId.data(), at.length) == 0);
        })];
        return e.name ? &e.key : nullptr;
    }
    void add(const char* name, std::size_t length, uint64_t h, uint32_t key)
    {
        if (tavik::util::isOverHalfFull(count_ + 1, table_.size())) {
            std::vector<Entry> old(tavik::util::slotsFor(count_ + 1));
            old.swap(table_);
            for (const Entry& e : old)
                if (e.name) place(e);
        }
        if (length > UINT32_MAX) return; // looked up in the key table each time
        Entry e;
        e.hash = h;
        e.name = name;
        e.key = key;
        e.length = uint32_t(length);
        if (length <= kInPlace) std::memcpy(e.text, name, length);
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

} // namespace

uint32_t keyOfHashed(const std::string& feldId, uint64_t h)
{
    thread_local SeenKeys seen;
    if (const uint32_t* known = seen.find(feldId, h)) return *known;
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

FieldStateRegistry::FieldKey FieldStateRegistry::keyOf(const std::string& feldId)
{
    return keyOfHashed(feldId, hashText(feldId));
}

std::string FieldStateRegistry::nameOfKey(FieldKey key)
{
    KeyTable& table = keyTable();
    const FixedKeys* fixed = table.fixed.load(std::memory_order_acquire);
    const std::size_t first = fixed != nullptr ? fixed->count : 0;
    if (key < first) return fixed->names[key];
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
    if (fixed != nullptr || keys == nullptr) return fixed == keys;
    if (!table.numbers.empty()) return false;
    table.fixedByHash = hashFixed(*keys);
    table.fixed.store(keys, std::memory_order_release);
    return true;
}

const FieldStateRegistry::FixedKeys* FieldStateRegistry::fixedKeys()
{
    return keyTable().fixed.load(std::memory_order_acquire);
}

} // namespace kavronrules_48_0
