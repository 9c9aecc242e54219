#pragma once

#include <cstddef>
#include <cstdint>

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

} // namespace tavik::util
