#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace tavik::util {

// Linear probing in a table of a power-of-two size, mask its size - 1: a
// key's entries are looked at from its hash's position on, one after the
// other, round past the end. Each table keeps entries of its own layout;
// these give the order it probes them in.

// The first position from the hash's on where stop(position) holds; the
// table must hold one (a free entry, when it is never full).
template <class Stop>
inline std::size_t probe(uint64_t hash, std::size_t mask, Stop&& stop)
{
    std::size_t pos = std::size_t(hash) & mask;
    while (!stop(pos)) pos = (pos + 1) & mask;
    return pos;
}

inline constexpr std::size_t kNoPosition = SIZE_MAX;

// The same among the first count positions only: kNoPosition where stop
// holds at none of them.
template <class Stop>
inline std::size_t probeAtMost(uint64_t hash, std::size_t mask, std::size_t count, Stop&& stop)
{
    std::size_t pos = std::size_t(hash) & mask;
    for (std::size_t n = 0; n < count; ++n, pos = (pos + 1) & mask)
        if (stop(pos)) return pos;
    return kNoPosition;
}

// The rule of an open table's size, for the tables that grow by it: at
// most half full, so that a probe ends soon; kFirstSlots entries at first,
// then twice as many each time it would be fuller.
inline constexpr std::size_t kFirstSlots = 16;

// Whether count entries would fill more than half of slots.
constexpr bool isOverHalfFull(std::size_t count, std::size_t slots) { return count * 2 > slots; }

// The entries of a table that holds count.
constexpr std::size_t slotsFor(std::size_t count)
{
    std::size_t slots = kFirstSlots;
    while (isOverHalfFull(count, slots)) slots *= 2;
    return slots;
}

// Numbers hashed open in entries of 32 bits: the number + 1, 0 for a free
// entry. A table is anything with operator[] and size(), of a power-of-two
// size; its owner keeps and sizes it.
struct PlainNumbers {
    // Into the first free entry; the table has one.
    template <class Table>
    static void place(Table& table, uint64_t hash, uint32_t number)
    {
        table[probe(hash, table.size() - 1, [&](std::size_t pos) { return table[pos] == 0; })] = number + 1;
    }
    // The first number of the hash that matches (matches(number)), -1 for
    // none; the table is not empty.
    template <class Table, class Matches>
    static int64_t find(const Table& table, uint64_t hash, Matches&& matches)
    {
        int64_t found = -1;
        probe(hash, table.size() - 1, [&](std::size_t pos) {
            const uint32_t entry = table[pos];
            if (entry == 0) return true;
            if (matches(entry - 1)) {
                found = int64_t(entry - 1);
                return true;
            }
            return false;
        });
        return found;
    }
};

// Numbers hashed open in entries of 64 bits: the hash's upper half above
// the number + 1, 0 for a free entry, so that a probe looks at what a
// number stands for only where the hashes agree. Tables as for
// PlainNumbers.
struct TaggedNumbers {
    static constexpr uint64_t kTag = 0xffffffff00000000ull;

    static uint64_t entryOf(uint64_t hash, uint32_t number) { return (hash & kTag) | (uint64_t(number) + 1); }
    // Into the first free entry; the table has one.
    template <class Table>
    static void place(Table& table, uint64_t hash, uint32_t number)
    {
        table[probe(hash, table.size() - 1, [&](std::size_t pos) { return table[pos] == 0; })] = entryOf(hash, number);
    }
    // The number + 1 of the first entry of the hash whose number matches
    // (matches(number)), 0 for none.
    template <class Table, class Matches>
    static uint32_t find(const Table& table, uint64_t hash, Matches&& matches)
    {
        if (table.size() == 0) return 0;
        const uint64_t tag = hash & kTag;
        uint32_t found = 0;
        probe(hash, table.size() - 1, [&](std::size_t pos) {
            const uint64_t entry = table[pos];
            if (entry == 0) return true;
            if ((entry & kTag) == tag && matches(uint32_t(entry) - 1)) {
                found = uint32_t(entry);
                return true;
            }
            return false;
        });
        return found;
    }
    // The entry place set for the number freed again, for a table emptied
    // entry by entry: the entries after it are no longer found, save by
    // this.
    template <class Table>
    static void erase(Table& table, uint64_t hash, uint32_t number)
    {
        const uint64_t entry = entryOf(hash, number);
        table[probe(hash, table.size() - 1, [&](std::size_t pos) { return table[pos] == entry; })] = 0;
    }
};

// An open-addressed index of positions into its owner's array: it finds an
// element by its hash, and the owner tells whether the element at a
// position is the one sought. Each entry holds the position + 1, 0 for a
// free one. Tagged, it also holds the hash's lower half: a probe then asks
// the owner only where the halves agree, and growing places each entry by
// that half alone. Plain, an entry takes half the room, and growing asks
// the owner for the hash of each position it holds (hashOf(position)).
//
// It grows by the rule of slotsFor.
template <bool Tagged>
class PositionIndex {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The positions held.
    std::size_t size() const { return size_; }
    // Its entries, free or not, for its owner's count of its room.
    std::size_t slots() const { return slots_.size(); }

    // The position of the first element of the hash that matches
    // (matches(position)), kNone for none.
    template <class Matches>
    uint32_t find(uint64_t hash, Matches&& matches) const
    {
        if (slots_.empty()) return kNone;
        uint32_t found = kNone;
        probe(hash, slots_.size() - 1, [&](std::size_t pos) {
            const Entry entry = slots_[pos];
            if (entry == 0) return true;
            if constexpr (Tagged) {
                if (uint32_t(entry >> 32) != uint32_t(hash)) return false;
            }
            if (matches(uint32_t(entry) - 1)) {
                found = uint32_t(entry) - 1;
                return true;
            }
            return false;
        });
        return found;
    }

    // Adds the position of an element it does not hold yet.
    void add(uint64_t hash, uint32_t position) requires Tagged
    {
        if (isOverHalfFull(size_ + 1, slots_.size())) grow(size_ + 1, [](uint32_t) { return uint64_t(0); });
        place(hash, position);
    }
    template <class HashOf>
    void add(uint64_t hash, uint32_t position, HashOf&& hashOf) requires(!Tagged)
    {
        if (isOverHalfFull(size_ + 1, slots_.size())) grow(size_ + 1, hashOf);
        place(hash, position);
    }

    // Room for count positions in all without growing.
    void reserve(std::size_t count) requires Tagged
    {
        if (isOverHalfFull(count, slots_.size())) grow(count, [](uint32_t) { return uint64_t(0); });
    }
    template <class HashOf>
    void reserve(std::size_t count, HashOf&& hashOf) requires(!Tagged)
    {
        if (isOverHalfFull(count, slots_.size())) grow(count, hashOf);
    }

    // Holds no position again; the room stays.
    void clear()
    {
        std::fill(slots_.begin(), slots_.end(), Entry{0});
        size_ = 0;
    }
    // Holds none and gives its room back.
    void release()
    {
        std::vector<Entry>().swap(slots_);
        size_ = 0;
    }

private:
    using Entry = std::conditional_t<Tagged, uint64_t, uint32_t>;

    // Into the first free entry; there is one.
    void place(uint64_t hash, uint32_t position)
    {
        Entry entry = Entry(position) + 1;
        if constexpr (Tagged) entry |= uint64_t(uint32_t(hash)) << 32;
        slots_[probe(hash, slots_.size() - 1, [&](std::size_t pos) { return slots_[pos] == 0; })] = entry;
        ++size_;
    }

    template <class HashOf>
    void grow(std::size_t count, const HashOf& hashOf)
    {
        std::vector<Entry> old(slotsFor(count), Entry{0});
        old.swap(slots_);
        size_ = 0;
        for (const Entry entry : old) {
            if (entry == 0) continue;
            const uint32_t position = uint32_t(entry) - 1;
            if constexpr (Tagged)
                place(entry >> 32, position);
            else
                place(hashOf(position), position);
        }
    }

    std::vector<Entry> slots_;
    std::size_t size_ = 0;
};

} // namespace tavik::util
