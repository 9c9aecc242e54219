#pragma once

// The formal check's staging store: the values that passed, kept until
// they go to the registry in identifier order. Internal to rules/run.

#include "rules/index/FieldStateRegistry.h"
#include "rules/run/FieldInfoCache.h"
#include "rules/value/DarstellungsInformation.h"
#include "rules/value/RtIdentifier.h"

#include "util/StableBlocks.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>
#include <vector>
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kavronrules_48_0 {

class IDefdatenSteuernummer;
class IMetaDataValidierung;
class UsbIndexRegistry;

template <class T, std::size_t kBlock>
using Runs = tavik::util::StableRuns<T, kBlock>;

// The reader delivers each name's identifiers in increasing order, so a
// value is new when it lies above the last one of its name; only when that
// fails are the stored identifiers put into a set, and looked up there.
// The values of one field id form a list of compact records in pieces,
// their indices beside them; the identifier is built again when it goes to
// the registry. While every list ascends, the registry is fed by merging
// the lists, and each piece is freed once it is passed.
class StagingStore {
public:
    StagingStore() = default;
    StagingStore(const StagingStore&) = delete;
    StagingStore& operator=(const StagingStore&) = delete;

    // What making a conversion again needs: the values whose converted text
    // is their format's conversion keep only the delivered text.
    struct Conversion {
        const DarstellungsInformationIntern& darstellung;
        IDefdatenSteuernummer* defdaten;
    };

    // The run whose values come next: a FieldInfo whose run differs has no
    // list in this store yet.
    void startRun(uint32_t number) { run = number; }
    uint32_t currentRun() const { return run; }
    // The values stored.
    std::size_t size() const { return count; }
    // Room for a delivered text copied for the checks, kept from value to
    // value and from check to check.
    std::string& copyRoom() { return copy; }

    // Whether the identifier was not stored before; then it is stored.
    // A delivered text that stays in place while the data lives is not
    // copied.
    bool add(FieldInfo& info, const RtInternalIdentifier& id, const std::string& value, const std::string& converted,
             bool textStays = false)
    {
        return add(
            info, id.getLfdNr(), id.getIndices(), [&id]() -> const RtInternalIdentifier& { return id; }, value,
            converted, textStays);
    }
    // As above for the identifier of the field's name, lfdNr and indices,
    // which identifier() gives where the set of every identifier needs it.
    template <class Identifier>
    bool add(FieldInfo& info, int32_t lfdNr, const std::vector<int32_t>& indices, Identifier&& identifier,
             const std::string& value, const std::string& converted, bool textStays, const char* textBytes = nullptr,
             bool byFormat = false)
    {
        List& list = listOf(info, indices.size());
        if (!all && !ascends(list, lfdNr, indices)) {
            all.emplace();
            forEach([this](const Ref& b) { all->insert(b.identifier()); });
        }
        if (all && !all->insert(identifier()).second) return false;
        // textBytes: the same text as value, where the data holds it.
        const void* w;
        uint32_t length;
        // byFormat: converted is the conversion of value by the field's
        // format.
        const bool differs = converted != value;
        if (differs && !byFormat) {
            w = storePair(value, converted);
            length = kPair;
        } else {
            w = textStays   ? static_cast<const void*>(&value)
                : textBytes ? static_cast<const void*>(textBytes)
                            : texts.store(value.data(), value.size());
            length = textStays ? kInString : uint32_t(value.size());
            if (differs) length |= kReconvert;
        }
        // Every identifier of one list has as many indices; a list that
        // meets another count is left to the general order below.
        if (indices.size() != list.levels) {
            info.shared = true;
            List& own = lists.emplace_back(info, indices.size());
            own.append({w, length, lfdNr}, indices.data(), firstEntries, firstIndices, pages);
        } else {
            list.append({w, length, lfdNr}, indices.data(), firstEntries, firstIndices, pages);
        }
        ++count;
        return true;
    }

    // Empty again for the next check of the thread, which then takes the
    // room of this one instead of allocating its own. Room beyond what a
    // usual declaration takes is given back.
    void clear()
    {
        const auto bounded = [](auto& v, std::size_t atMost) {
            v.clear();
            if (v.capacity() > atMost) std::remove_reference_t<decltype(v)>().swap(v);
        };
        bounded(lists, kKeptLists);
        pages.clear();
        texts.clear();
        firstEntries.clear();
        firstIndices.clear();
        all.reset();
        run = 0;
        count = 0;
        bounded(ranks, kKeptLists);
        bounded(ordered, kKeptLists);
        bounded(heap, kKeptLists);
        bounded(sequence, kKeptLists);
        if (copy.capacity() > kKeptText) std::string().swap(copy);
    }
    static constexpr std::size_t kKeptText = 4096;
    static constexpr std::size_t kKeptLists = 1024;

    // Every value stored goes to the registry in identifier order (with
    // the containers on the path of a value that none delivered, for a
    // data kind that delivers containers), the index fields' defaults
    // after them. relevant: the groups of a partial run, empty for all.
    // conversion: what a conversion made again needs.
    void handOver(FieldStateRegistry& registry, IMetaDataValidierung& meta, const IdentifierPatterns& relevant,
                  const Conversion& conversion);

private:
    struct Entry {
        // The delivered text where the data hold it as a string (kind
        // kInString); both texts in texts, each after its length, where the
        // converted text differs and is no conversion by the field's format
        // (kind kPair); else its kind() bytes, where the data hold them or
        // copied into texts. kReconvert: the converted text differs and
        // is the format's conversion of the delivered one, made again when
        // the value goes to the registry instead of being kept.
        const void* value;
        uint32_t valueLength;
        int32_t lfdNr;

        uint32_t kind() const { return valueLength & ~kReconvert; }
        bool isPair() const { return kind() == kPair; }
        bool reconvert() const { return (valueLength & kReconvert) != 0; }
    };
    // The pages of the large pieces, cut from blocks of kPerBlock pages. A
    // piece's page goes back to the system as soon as the merge passed it,
    // a block to the heap once all its pages did: the registry, filled
    // meanwhile, grows in other sizes than the pieces, so heap pieces freed
    // in the merge's order served it little, and the store and the
    // registry stood side by side in memory to the end.
    class Pages {
    public:
        static constexpr std::size_t kPage = 4096;
        static constexpr uint32_t kPerBlock = 16;

        Pages() = default;
        Pages(const Pages&) = delete;
        Pages& operator=(const Pages&) = delete;
        ~Pages() { clear(); }
        // Every page given back; the pieces on them are gone.
        void clear()
        {
            for (const Block& b : blocks_)
                if (b.start) ::operator delete (b.start, std::align_val_t{kPage});
            blocks_.clear();
            used_ = kPerBlock;
        }
        // A page; block is its block's number, for giveBack.
        void* take(uint32_t& block)
        {
            if (used_ == kPerBlock) {
                blocks_.push_back(Block{::operator new (kPage* kPerBlock, std::align_val_t{kPage}), kPerBlock});
                used_ = 0;
            }
            block = uint32_t(blocks_.size() - 1);
            return static_cast<char*>(blocks_.back().start) + kPage * used_++;
        }
        void giveBack(void* page, uint32_t block)
        {
            Block& b = blocks_[block];
            if (--b.open == 0) {
                ::operator delete (b.start, std::align_val_t{kPage});
                b.start = nullptr;
                return;
            }
#ifdef __linux__
            if (systemPageSize() == kPage) ::madvise(page, kPage, MADV_DONTNEED);
#else
            (void)page;
#endif
        }

    private:
        struct Block {
            void* start;
            // Pages not given back, those not yet taken among them.
            uint32_t open;
        };
#ifdef __linux__
        static long systemPageSize()
        {
            static const long size = ::sysconf(_SC_PAGESIZE);
            return size;
        }
#endif
        std::vector<Block> blocks_;
        uint32_t used_ = kPerBlock;
    };
    // A list's first piece lies in the blocks all lists share, so that
    // the many names with a value or two cost no allocation of their own;
    // the pieces after it have their own room (a page where a piece fills
    // one), freed once passed.
    struct Piece {
        Entry* entries = nullptr;
        int32_t* indices = nullptr;
        uint32_t count = 0;
        uint32_t room = 0;
        // A piece lies on a page of its own (page) or in heap room of
        // its own, save the first.
        void* page = nullptr;
        uint32_t block = 0;
        std::unique_ptr<Entry[]> ownEntries;
        std::unique_ptr<int32_t[]> ownIndices;

        void release(Pages& pages)
        {
            if (page) {
                pages.giveBack(page, block);
                page = nullptr;
            }
            ownEntries.reset();
            ownIndices.reset();
        }
    };
    static constexpr uint32_t kFirstPiece = 4;
    static constexpr std::size_t kLargestPiece = 256;
    // What storing a list's values reads lies in its first cache line:
    // what they need of the name's FieldInfo is copied there as the list is
    // made, so that the registry is fed without reading the FieldInfoCache again.
    // Its pieces lie in the second.
    struct alignas(64) List {
        FieldInfo* info = nullptr;
        // info->uniqueName, row, pathName, maxUsbOfId and indexField.
        const std::string* fieldIdText = nullptr;
        const MetaFeld* row = nullptr;
        const std::string* pathName = nullptr;
        int32_t maxUsbOfId = 0;
        uint32_t levels = 0;
        // Where the registry keeps the field id's values, taken with the
        // list's first value.
        mutable FieldStateRegistry::PlainTarget target = {};
        uint32_t count = 0;
        bool indexField = false;
        // The internal occurrence last found for a delivered one and first
        // index: once found it stays, so the next value of that occurrence
        // takes it from here.
        mutable bool remembered = false;
        mutable int32_t rememberedLfdNr = 0;
        mutable int32_t rememberedFirst = 0;
        mutable int32_t rememberedInternal = 0;
        Piece first;
        // The pieces after the first, for the few lists that need them.
        std::unique_ptr<std::vector<Piece>> more;

        List(FieldInfo& field, std::size_t levelCount)
            : info(&field), fieldIdText(field.uniqueName), row(field.row), pathName(field.pathName),
              maxUsbOfId(field.maxUsbOfId.value()), levels(uint32_t(levelCount)), indexField(field.indexField)
        {
        }

        const std::string& fieldId() const { return *fieldIdText; }
        std::size_t pieceCount() const { return first.room == 0 ? 0 : 1 + (more ? more->size() : 0); }
        Piece& piece(std::size_t k) { return k == 0 ? first : (*more)[k - 1]; }
        const Piece& piece(std::size_t k) const { return k == 0 ? first : (*more)[k - 1]; }
        const Piece& last() const { return !more || more->empty() ? first : more->back(); }
        Piece& last() { return !more || more->empty() ? first : more->back(); }
        // Room for the values after a full piece; out of line, as most
        // lists never need it.
        [[gnu::noinline]] void newPiece(Pages& pages)
        {
            // Pieces stay small: a piece is freed only once every
            // value in it went to the registry, and the registry's order
            // takes the lists' values running number by running number.
            const std::size_t room = std::min<std::size_t>(kLargestPiece, std::max<std::size_t>(8, count));
            // As many values as a page holds, where a piece of that
            // many is due.
            const std::size_t perPage = Pages::kPage / (sizeof(Entry) + sizeof(int32_t) * levels);
            if (!more) more = std::make_unique<std::vector<Piece>>();
            Piece& fresh = more->emplace_back();
            if (room >= perPage && perPage >= 8) {
                fresh.page = pages.take(fresh.block);
                fresh.entries = static_cast<Entry*>(fresh.page);
                fresh.indices = reinterpret_cast<int32_t*>(fresh.entries + perPage);
                fresh.room = uint32_t(perPage);
            } else {
                fresh.ownEntries = std::make_unique_for_overwrite<Entry[]>(room);
                fresh.ownIndices = std::make_unique_for_overwrite<int32_t[]>(room * levels);
                fresh.entries = fresh.ownEntries.get();
                fresh.indices = fresh.ownIndices.get();
                fresh.room = uint32_t(room);
            }
        }
        void append(const Entry& e, const int32_t* indices, Runs<Entry, 16384>& entryRuns,
                    Runs<int32_t, 65536>& indexRuns, Pages& pages)
        {
            if (first.room == 0) {
                first.entries = entryRuns.reserve(kFirstPiece);
                first.indices = indexRuns.reserve(std::size_t(kFirstPiece) * levels);
                first.room = kFirstPiece;
            } else if (last().count == last().room) {
                newPiece(pages);
            }
            Piece& s = last();
            s.entries[s.count] = e;
            // A few indices: a loop, not a call to copy them.
            int32_t* target = s.indices + std::size_t(s.count) * levels;
            for (uint32_t k = 0; k < levels; ++k) target[k] = indices[k];
            ++s.count;
            ++count;
        }
    };
    // One stored value seen from outside its list.
    struct Ref {
        const List* list;
        const Entry* entry;
        const int32_t* indices;

        RtInternalIdentifier identifier() const
        {
            return RtInternalIdentifier(list->fieldId(), std::vector<int32_t>(indices, indices + list->levels),
                                        entry->lfdNr);
        }
    };

    // The identifier's order: every stored identifier is plain, so its
    // projection and spec never decide.
    static int compare(const std::string& a, std::size_t levelsA, int32_t lfdNrA, const int32_t* indicesA,
                       const std::string& b, std::size_t levelsB, int32_t lfdNrB, const int32_t* indicesB)
    {
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        if (levelsA != levelsB) return levelsA < levelsB ? -1 : 1;
        if (lfdNrA != lfdNrB) return lfdNrA < lfdNrB ? -1 : 1;
        for (std::size_t k = 0; k < levelsA; ++k)
            if (indicesA[k] != indicesB[k]) return indicesA[k] < indicesB[k] ? -1 : 1;
        if (&a == &b) return 0;
        const int c = a.compare(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    static int compare(const Ref& e, const RtInternalIdentifier& id)
    {
        return compare(e.list->fieldId(), e.list->levels, e.entry->lfdNr, e.indices, id.getFeldId(),
                       id.getIndices().size(), id.getLfdNr(), id.getIndices().data());
    }
    static bool less(const Ref& a, const Ref& b)
    {
        return compare(a.list->fieldId(), a.list->levels, a.entry->lfdNr, a.indices, b.list->fieldId(), b.list->levels,
                       b.entry->lfdNr, b.indices) < 0;
    }

    // The merge's order of the lists: by a key of their field id's length,
    // their count of indices and the id's first eight bytes.
    struct Rank {
        uint64_t length;
        uint64_t prefix;
        List* list;
    };
    // A list's next value in the merge.
    // It holds a copy of the value's entry: the registry is fed from here,
    // long after the pieces were read.
    struct Head {
        Entry entry;
        const int32_t* indices;
        uint32_t levels;
        uint32_t rank;
        List* list;
        std::size_t piece;
        std::size_t position;

        void load()
        {
            const Piece& s = list->piece(piece);
            entry = s.entries[position];
            indices = s.indices + position * levels;
        }
        bool before(const Head& o) const
        {
            if (entry.lfdNr != o.entry.lfdNr) return entry.lfdNr < o.entry.lfdNr;
            for (uint32_t k = 0; k < levels; ++k)
                if (indices[k] != o.indices[k]) return indices[k] < o.indices[k];
            return rank < o.rank;
        }
    };

    Pages pages;
    std::vector<List> lists;
    Runs<char, 262144> texts;
    Runs<Entry, 16384> firstEntries;
    Runs<int32_t, 65536> firstIndices;
    std::optional<std::set<RtInternalIdentifier>> all;
    uint32_t run = 0;
    std::size_t count = 0;
    // A delivered text copied for the checks.
    std::string copy;
    // The merge's room, kept with the store from check to check.
    std::vector<Rank> ranks;
    std::vector<List*> ordered;
    std::vector<Head> heap;
    std::vector<Head> sequence;

    template <class F>
    void forEach(F&& f) const
    {
        for (const List& l : lists)
            for (std::size_t k = 0; k < l.pieceCount(); ++k) {
                const Piece& s = l.piece(k);
                for (std::size_t i = 0; i < s.count; ++i) f(Ref{&l, &s.entries[i], s.indices + i * l.levels});
            }
    }

    List& listOf(FieldInfo& info, std::size_t levels)
    {
        if (info.run != run) {
            // A declaration names some dozens of fields at least: room for
            // them at once spares moving the first lists again and again.
            if (lists.empty()) lists.reserve(kFirstLists);
            info.run = run;
            info.list = uint32_t(lists.size());
            lists.emplace_back(info, levels);
        }
        return lists[info.list];
    }

    // Whether (lfdNr, indices) lies above the last value stored under its
    // list.
    static bool ascends(const List& list, int32_t lfdNr, const std::vector<int32_t>& idIndices)
    {
        if (list.info->shared || idIndices.size() != list.levels) return false;
        if (list.count == 0) return true;
        const Piece& s = list.last();
        const Entry& lastEntry = s.entries[s.count - 1];
        const int32_t* indices = s.indices + std::size_t(s.count - 1) * list.levels;
        if (lfdNr != lastEntry.lfdNr) return lfdNr > lastEntry.lfdNr;
        return std::lexicographical_compare(indices, indices + list.levels, idIndices.begin(), idIndices.end());
    }

    static constexpr std::size_t kFirstLists = 64;
    static constexpr uint32_t kReconvert = 0x80000000u;
    static constexpr uint32_t kInString = 0x7FFFFFFFu;
    static constexpr uint32_t kPair = 0x7FFFFFFEu;

    // The delivered and the converted text one after the other in texts,
    // each after its length.
    const void* storePair(const std::string& value, const std::string& converted)
    {
        const uint32_t lengths[2] = {uint32_t(value.size()), uint32_t(converted.size())};
        char* p = texts.reserve(2 * sizeof(uint32_t) + value.size() + converted.size());
        std::memcpy(p, &lengths[0], sizeof(uint32_t));
        std::memcpy(p + sizeof(uint32_t), value.data(), value.size());
        std::memcpy(p + sizeof(uint32_t) + value.size(), &lengths[1], sizeof(uint32_t));
        std::memcpy(p + 2 * sizeof(uint32_t) + value.size(), converted.data(), converted.size());
        return p;
    }
    static std::string_view partOf(const char* p)
    {
        uint32_t length;
        std::memcpy(&length, p, sizeof(uint32_t));
        return std::string_view(p + sizeof(uint32_t), length);
    }

    // The delivered text, the data's own where it stays in place, else
    // assigned to buffer.
    static const std::string& textOf(const Entry& e, std::string& buffer)
    {
        if (e.kind() == kInString) return *static_cast<const std::string*>(e.value);
        if (e.isPair())
            buffer.assign(partOf(static_cast<const char*>(e.value)));
        else
            buffer.assign(static_cast<const char*>(e.value), e.kind());
        return buffer;
    }
    // The delivered text where it lies, without a copy.
    static std::string_view viewOf(const Entry& e)
    {
        if (e.kind() == kInString) return *static_cast<const std::string*>(e.value);
        if (e.isPair()) return partOf(static_cast<const char*>(e.value));
        return std::string_view(static_cast<const char*>(e.value), e.kind());
    }
    // The converted text of an entry that keeps both texts.
    static std::string_view convertedOf(const Entry& e)
    {
        const std::string_view value = partOf(static_cast<const char*>(e.value));
        return partOf(value.data() + value.size());
    }

    // The hand-over's steps (StagingStore.cpp).
    // Where the values go, and the room a conversion made again is made in.
    struct Destination;
    // One value into the registry, its occurrence made internal.
    void enter(Destination& to, const Ref& value);
    // Every list ascends and no two share a field id: the lists are merged
    // in identifier order.
    void handOverMerged(Destination& to);
    // The lists in the merge's order, in ordered.
    void rankLists();
    // The lists ordered[start, end) of one length of field id and one count
    // of indices, with few values in all: sorted at once.
    void handOverSorted(Destination& to, std::size_t start, std::size_t end, std::size_t valueCount);
    // The same with many values: merged through a heap, each piece freed
    // once passed.
    void handOverHeap(Destination& to, std::size_t start, std::size_t end);
    // Any other store: every value sorted, with the containers its path
    // needs.
    void handOverInOrder(Destination& to, IMetaDataValidierung& meta, const IdentifierPatterns& relevant);
    // The containers on the path of a sorted value that no value of the
    // sequence is, registered as occurrences where their area has them.
    std::set<RtInternalIdentifier> missingContainers(const std::vector<Ref>& sorted, IMetaDataValidierung& meta,
                                                     const IdentifierPatterns& relevant, UsbIndexRegistry& usb);
};

} // namespace kavronrules_48_0
