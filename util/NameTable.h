#pragma once

#include "util/Hash.h"
#include "util/OpenAddressing.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik::util {

// Answers kept by name, for lookups that are asked again and again over the
// same few hundred names. The names lie one after the other in one text,
// the answers in one array and their positions in one open index, so that
// a lookup touches three places in memory rather than a chain of nodes.
// Holds at most a given number of names; further ones are not kept. Not for
// concurrent use.
template <class T>
class NameTable {
public:
    explicit NameTable(std::size_t maxNames) : maxNames_(maxNames) {}

    const T* find(std::string_view name) const { return find(name, hashText(name)); }
    // The same for a caller that has the name's hash at hand already, as
    // hashText gives it.
    const T* find(std::string_view name, uint64_t hash) const
    {
        const uint32_t position = index_.find(hash, [&](uint32_t at) {
            const Entry& entry = entries_[at];
            return std::string_view(texts_.data() + entry.begin, entry.length) == name;
        });
        return position == index_.kNone ? nullptr : &entries_[position].value;
    }

    // Keeps the answer unless the name is kept already or the table is full.
    void remember(std::string_view name, T value) { remember(name, hashText(name), std::move(value)); }
    // The same with the name's hash, as for find.
    void remember(std::string_view name, uint64_t hash, T value)
    {
        if (entries_.size() >= maxNames_ || name.size() > kMaxNameLength || texts_.size() + name.size() > UINT32_MAX ||
            find(name, hash) != nullptr)
            return;
        entries_.push_back(
            Entry{static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(name.size()), std::move(value)});
        texts_.append(name);
        index_.add(hash, static_cast<uint32_t>(entries_.size() - 1));
    }

    std::size_t size() const { return entries_.size(); }

private:
    static constexpr std::size_t kMaxNameLength = 4096;

    struct Entry {
        uint32_t begin = 0;
        uint32_t length = 0;
        T value;
    };

    std::size_t maxNames_;
    std::vector<Entry> entries_;
    PositionIndex<true> index_;
    std::string texts_;
};

// A table of answers that never change, shared by threads. Looking up
// writes nothing shared: a lock, even a shared one, writes its word on
// every lookup, and threads that look up often then pass that cache line
// between their cores. So a lookup reads published slots only. Additions
// take a lock among themselves, fill an empty slot of the current array
// with a complete entry, and grow by publishing a larger copy; older arrays
// and all entries live as long as the table, since a lookup may still read
// them. A lookup that races with an addition may miss the new name, which
// for kept answers only means asking again.
template <class T>
class SharedNameTable {
public:
    explicit SharedNameTable(std::size_t maxNames) : maxNames_(maxNames) {}
    SharedNameTable(const SharedNameTable&) = delete;
    SharedNameTable& operator=(const SharedNameTable&) = delete;

    std::optional<T> find(std::string_view name) const { return find(name, hashOf(name)); }
    // The same for a caller that has the name's hash at hand already, as
    // hashText gives it.
    std::optional<T> find(std::string_view name, uint64_t hash) const
    {
        const Entry* entry = findIn(current_.load(std::memory_order_acquire), name, hash);
        return entry != nullptr ? std::optional<T>(entry->value) : std::nullopt;
    }

    // Keeps the answer unless the name is kept already or the table is full.
    void remember(std::string_view name, T value) { remember(name, hashOf(name), std::move(value)); }
    // The same with the name's hash, as for find.
    void remember(std::string_view name, uint64_t hash, T value)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const Slots* slots = current_.load(std::memory_order_relaxed);
        if (size_ >= maxNames_ || name.size() > kMaxNameLength || findIn(slots, name, hash) != nullptr) return;
        if (slots == nullptr || isOverHalfFull(size_ + 1, slots->mask + 1)) slots = grow(size_ + 1);
        entries_.push_back(std::make_unique<Entry>(Entry{hash, std::string(name), std::move(value)}));
        place(*slots, entries_.back().get());
        ++size_;
    }

    std::size_t size() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return size_;
    }

private:
    static constexpr std::size_t kMaxNameLength = 4096;

    struct Entry {
        uint64_t hash;
        std::string name;
        T value;
    };

    struct Slots {
        explicit Slots(std::size_t count) : mask(count - 1), slot(new std::atomic<const Entry*>[count]()) {}
        std::size_t mask;
        std::unique_ptr<std::atomic<const Entry*>[]> slot;
    };

    static uint64_t hashOf(std::string_view name) { return hashText(name); }

    static const Entry* findIn(const Slots* slots, std::string_view name, uint64_t hash)
    {
        if (slots == nullptr) return nullptr;
        const Entry* found = nullptr;
        probe(hash, slots->mask, [&](std::size_t i) {
            found = slots->slot[i].load(std::memory_order_acquire);
            return found == nullptr || (found->hash == hash && found->name == name);
        });
        return found;
    }

    // Only under the lock, so no two additions race for a slot.
    static void place(const Slots& slots, const Entry* entry)
    {
        const std::size_t i = probe(entry->hash, slots.mask, [&](std::size_t at) {
            return slots.slot[at].load(std::memory_order_relaxed) == nullptr;
        });
        slots.slot[i].store(entry, std::memory_order_release);
    }

    // A larger copy for count entries, published.
    const Slots* grow(std::size_t count)
    {
        auto bigger = std::make_unique<Slots>(slotsFor(count));
        for (const std::unique_ptr<Entry>& entry : entries_) place(*bigger, entry.get());
        arrays_.push_back(std::move(bigger));
        current_.store(arrays_.back().get(), std::memory_order_release);
        return arrays_.back().get();
    }

    std::atomic<const Slots*> current_{nullptr};
    mutable std::mutex mutex_;
    std::size_t maxNames_;
    std::size_t size_ = 0;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Slots>> arrays_;
};

} // namespace tavik::util
