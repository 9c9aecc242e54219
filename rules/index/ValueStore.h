#pragma once

// The registry's store: the slot of each field id with its values, the
// texts the values refer to, and the tables by key that answer the rules'
// lookups. Internal to rules/index; FieldStateRegistry is its only user.

#include "rules/iface/IMetaDataValidierung.h"
#include "rules/index/FieldStateRegistry.h"
#include "rules/index/RegistryHashes.h"
#include "rules/meta/MetaDatenartVZApp.h"
#include "rules/meta/MetaFeld.h"
#include "rules/value/RuntimeUtils.h"

#include "util/OpenAddressing.h"
#include "util/ResourceArray.h"
#include "util/SmallArrays.h"
#include "util/StableBlocks.h"

#include <algorithm>
#include <cstring>
#include <memory_resource>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace kavronrules_48_0 {

using tavik::util::kNoPosition;
using tavik::util::PlainNumbers;
using tavik::util::probeAtMost;
using tavik::util::ResourceArray;
using tavik::util::SmallArrays;
using tavik::util::StableBlocks;
using tavik::util::TaggedNumbers;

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
        if (n == 0) return -1;
        if (!sorted_) return findHashed(key);
        const std::size_t next = cursor_ + 1;
        if (next < n && equal(key, next)) {
            cursor_ = uint32_t(next);
            return int64_t(next);
        }
        if (equal(key, cursor_)) return int64_t(cursor_);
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
            if (equal(key, n - 1) || find(key) >= 0) return false;
            turnHashed();
        } else if (!sorted_ && findHashed(key) >= 0) {
            return false;
        }
        if (!wide_ && !std::all_of(key, key + length_, [](int32_t k) { return k == int16_t(k); })) widen();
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
            if (tavik::util::isOverHalfFull(size(), table_.size()))
                rehash(tavik::util::slotsFor(size()));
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
                if (int32_t(stored[i]) != key[i]) return false;
            return true;
        });
    }
    // Whether the stored key comes before the given one.
    bool storedLess(std::size_t value, const int32_t* key) const
    {
        return withStored(value, [&](const auto* stored) {
            for (std::size_t i = 0; i < length_; ++i)
                if (int32_t(stored[i]) != key[i]) return int32_t(stored[i]) < key[i];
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
        table_.assign(capacity, 0u, arrays_);
        for (uint32_t k = 0; k < size(); ++k) place(k);
    }
    void turnHashed()
    {
        sorted_ = false;
        rehash(tavik::util::slotsFor(size() + 1));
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
    bool rowKnown = false;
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
    const MetaFeld* row = nullptr;
    // The path: the row's own text or the copy in rest.
    const std::string* pathOf = nullptr;
    // The row's path where a caller handed it over, before pathOf is set.
    const std::string* rowPath = nullptr;
    // Where the groups' value arrays come from: the registry's small arrays.
    std::pmr::memory_resource* arrays = nullptr;

    FieldSlotRest& restOf()
    {
        if (!rest) rest = std::make_unique<FieldSlotRest>();
        return *rest;
    }
    const ValueGroup* groupOf(std::size_t length) const
    {
        if (groupLength == length) return &*group;
        if (rest)
            for (const ValueGroup& g : rest->more)
                if (g.length() == length) return &g;
        return nullptr;
    }
    ValueGroup& groupFor(std::size_t length)
    {
        if (!group) {
            groupLength = uint32_t(length);
            return group.emplace(length, arrays);
        }
        if (groupLength == length) return *group;
        std::vector<ValueGroup>& more = restOf().more;
        for (ValueGroup& g : more)
            if (g.length() == length) return g;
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
        if (table_.empty()) return -1;
        const uint32_t tag = tagOf(h);
        int64_t found = -1;
        probeAtMost(h, table_.size() - 1, kPlaces, [&](std::size_t pos) {
            const uint32_t entry = table_[pos];
            if (entry == 0) return true;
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
        if (number >= kNumberMask) return;
        if (4 * (held_ + 1) > 3 * table_.size() && table_.size() < kLargest) {
            std::vector<uint32_t> old(std::max<std::size_t>(64, 2 * table_.size()), 0);
            old.swap(table_);
            held_ = 0;
            for (const uint32_t entry : old)
                if (entry != 0) place(hashOf((entry & kNumberMask) - 1), (entry & kNumberMask) - 1);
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
    // that a probe touches a slot only where the hashes agree. At most a
    // quarter full, sparser than tables that grow by util's slotsFor, since
    // a probe that misses, the usual one, runs up to an empty entry; and
    // emptied entry by entry for the next store of the thread.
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

    Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store();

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
        holdsByKey[slot.key] =
            uint8_t((slot.stored != 0 ? kHoldsValues : 0) | (slot.excluded != 0 ? kHoldsExcluded : 0) |
                    (slot.ancestors != 0 ? kHoldsAncestors : 0));
    }
    AreaNote& areaNoteOf(const std::string& area, std::map<std::string, AreaOccurrences>& areas)
    {
        for (const auto& [name, note] : areaNoteByName)
            if (name.size() == area.size() && name == area) return *note;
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
        for (std::size_t i = 0; i < indices.size(); ++i) key[i + 1] = indices[i];
        return key;
    }
    uint32_t internText(std::string_view text);
    // A value's texts in one number: twice the text when delivered and
    // converted agree, else twice the pair's number + 1.
    uint32_t textsCode(std::string_view delivered, std::string_view converted);
    Texts textsOf(uint32_t code) const
    {
        if (code % 2 == 0) return Texts{&texts[code / 2], &texts[code / 2]};
        const auto& [delivered, converted] = pairs[code / 2];
        return Texts{&texts[delivered], &texts[converted]};
    }
    std::optional<Texts> storedIn(const FieldSlot& slot, int32_t lfdNr, std::span<const int32_t> indices) const
    {
        if (slot.stored == 0) return std::nullopt;
        const ValueGroup* group = slot.groupOf(indices.size() + 1);
        if (!group) return std::nullopt;
        const int64_t value = group->find(probeKey(lfdNr, indices));
        if (value < 0) return std::nullopt;
        return textsOf(group->textsOf(std::size_t(value)));
    }
    std::optional<Texts> storedPlain(const RtInternalIdentifier& id) const
    {
        const FieldSlot* slot = findSlot(id.getFeldId());
        return slot ? storedIn(*slot, id.getLfdNr(), id.getIndices()) : std::nullopt;
    }
    // Whether the plain identifier (id, when given, else built from the
    // slot's name) is excluded or, strict, lies above an excluded one.
    bool refused(const FieldSlot& slot, const RtInternalIdentifier* id, int32_t lfdNr, std::span<const int32_t> indices,
                 bool strict) const
    {
        // Most fields have nothing refused: answered here, without a call.
        if (slot.excluded == 0 && (!strict || slot.ancestors == 0)) return false;
        return refusedAmong(slot, id, lfdNr, indices, strict);
    }
    bool refusedAmong(const FieldSlot& slot, const RtInternalIdentifier* id, int32_t lfdNr,
                      std::span<const int32_t> indices, bool strict) const;
    // The state of a plain identifier in a full run.
    int32_t plainState(const FieldSlot* slot, const RtInternalIdentifier* id, int32_t lfdNr,
                       std::span<const int32_t> indices, bool strict) const
    {
        if (!slot) return Absent;
        if (refused(*slot, id, lfdNr, indices, strict)) return NotAccessible;
        return storedIn(*slot, lfdNr, indices) ? Stored : Absent;
    }
};

// The field's row in the runtime's own metadata, null without it or for
// a name that is no unique name (a container).
inline const MetaFeld* rowOf(FieldSlot& slot)
{
    if (!slot.rowKnown) {
        slot.row = slot.datenart ? slot.datenart->getMetaFeldNachUniqueName(slot.name) : nullptr;
        slot.rowKnown = true;
    }
    return slot.row;
}

inline void loadFlags(FieldSlot& slot, const IMetaDataValidierung& meta)
{
    if (slot.flagsKnown) return;
    // As istUniqueName, getMaxUSB and isIndexField of the runtime's own
    // metadata answer for a unique name.
    if (const MetaFeld* row = rowOf(slot)) {
        slot.unique = true;
        slot.multiOccurrence = row->getMaxUsb() != kKeinVorkommen;
        slot.indexField = row->isIndexFeld();
        slot.flagsKnown = true;
        return;
    }
    slot.unique = meta.istUniqueName(slot.name);
    slot.multiOccurrence = meta.getMaxUSB(slot.name) != kKeinVorkommen;
    slot.indexField = slot.unique && meta.isIndexField(slot.name);
    slot.flagsKnown = true;
}

inline void loadPath(FieldSlot& slot, const IMetaDataValidierung& meta)
{
    if (slot.pathKnown) return;
    const MetaFeld* row = slot.rowPath ? slot.row : rowOf(slot);
    const std::string& pfad = slot.rowPath ? *slot.rowPath : row ? row->getPfadNameText() : meta.getPfadName(slot.name);
    const std::size_t start = !pfad.empty() && pfad[0] == '/' ? 1 : 0;
    const std::size_t ende = pfad.find('/', start);
    slot.area = pfad.substr(start, ende == std::string::npos ? std::string::npos : ende - start);
    // The row's own path lives as long as the metadata; other metadata
    // may answer from a buffer of its own, so its answer is copied.
    if (row) {
        slot.pathOf = &pfad;
    } else {
        FieldSlotRest& rest = slot.restOf();
        rest.path = pfad;
        slot.pathOf = &rest.path;
    }
    slot.pathKnown = true;
}

inline const std::string& containerOf(FieldSlot& slot, const IMetaDataValidierung& meta)
{
    if (!slot.containerKnown) {
        loadPath(slot, meta);
        const std::string& pfad = *slot.pathOf;
        slot.restOf().container = meta.istContainer(pfad) ? pfad : parentPath(pfad);
        slot.containerKnown = true;
    }
    return slot.rest->container;
}

inline uint64_t FieldStateRegistry::Store::nameHash(std::string_view name) { return hashText(name); }

inline uint32_t FieldStateRegistry::Store::slotEntry(const std::string& feldId, uint64_t h) const
{
    return TaggedNumbers::find(slotTable, h, [&](uint32_t number) { return slots[number].name == feldId; });
}

} // namespace kavronrules_48_0
