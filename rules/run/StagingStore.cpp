#include "rules/run/StagingStore.h"

#include "rules/iface/IDaten.h"
#include "rules/iface/IFormatDefinition.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/value/RuntimeUtils.h"

#include "util/Hash.h"

#include <unordered_map>

namespace kavronrules_48_0 {

struct StagingStore::Destination {
    FieldStateRegistry& registry;
    UsbIndexRegistry& usb;
    const Conversion& conversion;
    // Room for a delivered text and its conversion made again.
    std::string value;
    std::string converted;
};

void StagingStore::handOver(FieldStateRegistry& registry, IMetaDataValidierung& meta,
                            const IdentifierPatterns& relevant, const Conversion& conversion)
{
    Destination to{registry, registry.getUsbIndexRegistry(), conversion, {}, {}};
    if (!all && meta.isNotA12DV())
        handOverMerged(to);
    else
        handOverInOrder(to, meta, relevant);
    registry.addIndexFieldDefaults();
}

// The identifier is built only where its occurrence is translated.
inline void StagingStore::enter(Destination& to, const Ref& b)
{
    const List& l = *b.list;
    int32_t r = b.entry->lfdNr;
    // The occurrence stays as delivered where its area has none.
    if (r != 0 && r != kKeinVorkommen && l.maxUsbOfId != kKeinVorkommen) {
        const int32_t first = l.levels != 0 ? b.indices[0] : 0;
        if (!l.remembered || l.rememberedLfdNr != r || l.rememberedFirst != first) {
            l.remembered = true;
            l.rememberedLfdNr = r;
            l.rememberedFirst = first;
            l.rememberedInternal =
                l.row ? to.usb.toInternalOccurrence(*l.pathName, r, std::span<const int32_t>(b.indices, l.levels))
                      : to.usb.toInternalOccurrence(b.identifier());
        }
        r = l.rememberedInternal;
    }
    // The registry copies the texts: they are handed over where they lie,
    // only a conversion made again needs a text of its own.
    const std::string_view w = viewOf(*b.entry);
    std::string_view k = w;
    if (b.entry->isPair()) {
        k = convertedOf(*b.entry);
    } else if (b.entry->reconvert()) {
        to.converted = l.info->format->convert(textOf(*b.entry, to.value), to.conversion.darstellung, false,
                                               to.conversion.defdaten);
        k = to.converted;
    }
    if (!l.target)
        l.target = l.row ? to.registry.plainTarget(
                               l.fieldId(), FieldStateRegistry::RowFacts{l.row, l.pathName, l.maxUsbOfId, l.indexField})
                         : to.registry.plainTarget(l.fieldId());
    to.registry.addPlainField(l.target, r, std::span<const int32_t>(b.indices, l.levels), w, k);
}

// Lists of one length of field id and one number of indices follow each
// other in the order of (length, count); within such a group a value's key
// is its occurrence, its indices and its list's rank by field id. A list's
// next value keeps that key at hand in a heap whose root is the least.
void StagingStore::handOverMerged(Destination& to)
{
    rankLists();
    // A group of lists with at most this many values in all is sorted, not
    // merged: the pieces of so few are freed together.
    constexpr std::size_t kSortedUpTo = 512;
    for (std::size_t start = 0; start < ordered.size();) {
        std::size_t end = start + 1;
        while (end < ordered.size() && ordered[end]->fieldId().size() == ordered[start]->fieldId().size() &&
               ordered[end]->levels == ordered[start]->levels)
            ++end;
        std::size_t valueCount = 0;
        for (std::size_t i = start; i < end; ++i) valueCount += ordered[i]->count;
        if (valueCount <= kSortedUpTo)
            handOverSorted(to, start, end, valueCount);
        else
            handOverHeap(to, start, end);
        start = end;
    }
}

// The lists are sorted by a key of their length, count and first eight
// bytes, which most field ids are; only equal keys compare the texts.
void StagingStore::rankLists()
{
    ranks.clear();
    ranks.reserve(lists.size());
    for (List& l : lists) {
        if (l.count == 0) continue;
        const std::string& id = l.fieldId();
        uint64_t prefix = 0;
        for (std::size_t k = 0; k < 8; ++k) prefix = prefix << 8 | (k < id.size() ? uint8_t(id[k]) : 0u);
        ranks.push_back(Rank{uint64_t(id.size()) << 32 | l.levels, prefix, &l});
    }
    std::sort(ranks.begin(), ranks.end(), [](const Rank& a, const Rank& b) {
        if (a.length != b.length) return a.length < b.length;
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return a.list->fieldId() < b.list->fieldId();
    });
    ordered.clear();
    ordered.reserve(ranks.size());
    for (const Rank& r : ranks) ordered.push_back(r.list);
}

// Few values (most lists hold one) are sorted at once in the heap's order,
// which sifting each of them would cost more.
void StagingStore::handOverSorted(Destination& to, std::size_t start, std::size_t end, std::size_t valueCount)
{
    sequence.clear();
    sequence.reserve(valueCount);
    // A list's first piece lies in the shared blocks: only the pieces after
    // it have room of their own to give back, and the lists are not read
    // again where none has any.
    bool ownPieces = false;
    for (std::size_t i = start; i < end; ++i) {
        List* l = ordered[i];
        const std::size_t pieces = l->pieceCount();
        ownPieces = ownPieces || pieces > 1;
        for (std::size_t piece = 0; piece < pieces; ++piece)
            for (std::size_t position = 0; position < l->piece(piece).count; ++position)
                sequence.emplace_back(Head{{}, nullptr, l->levels, uint32_t(i), l, piece, position}).load();
    }
    std::sort(sequence.begin(), sequence.end(), [](const Head& a, const Head& b) { return a.before(b); });
    for (const Head& k : sequence) enter(to, Ref{k.list, &k.entry, k.indices});
    if (ownPieces)
        for (std::size_t i = start; i < end; ++i)
            for (std::size_t piece = 1; piece < ordered[i]->pieceCount(); ++piece)
                ordered[i]->piece(piece).release(pages);
}

void StagingStore::handOverHeap(Destination& to, std::size_t start, std::size_t end)
{
    // The heap's order: the root is the least.
    const auto after = [](const Head& a, const Head& b) { return b.before(a); };
    heap.clear();
    heap.reserve(end - start);
    for (std::size_t i = start; i < end; ++i) {
        Head& k = heap.emplace_back(Head{{}, nullptr, ordered[i]->levels, uint32_t(i), ordered[i], 0, 0});
        k.load();
    }
    std::make_heap(heap.begin(), heap.end(), after);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), after);
        Head& k = heap.back();
        Piece& s = k.list->piece(k.piece);
        enter(to, Ref{k.list, &k.entry, k.indices});
        if (++k.position == s.count) {
            // What went to the registry is held no longer.
            s.release(pages);
            k.position = 0;
            if (++k.piece == k.list->pieceCount()) {
                heap.pop_back();
                continue;
            }
        }
        k.load();
        std::push_heap(heap.begin(), heap.end(), after);
    }
}

void StagingStore::handOverInOrder(Destination& to, IMetaDataValidierung& meta, const IdentifierPatterns& relevant)
{
    std::vector<Ref> sorted;
    sorted.reserve(count);
    forEach([&sorted](const Ref& b) { sorted.push_back(b); });
    // No two stored identifiers are equal, so the order is total.
    std::sort(sorted.begin(), sorted.end(), &StagingStore::less);

    // Containers on the path of a value that none delivered stand as "X".
    const std::set<RtInternalIdentifier> containers =
        meta.isNotA12DV() ? std::set<RtInternalIdentifier>() : missingContainers(sorted, meta, relevant, to.usb);
    static const std::string kX = "X";
    const auto addContainer = [&](const RtInternalIdentifier& id) {
        RtInternalIdentifier copy(id);
        copy.setLfdNr(to.usb.toInternalOccurrence(id));
        to.registry.addField(copy, kX, kX);
    };
    auto next = containers.begin();
    for (const Ref& e : sorted) {
        for (; next != containers.end() && compare(e, *next) > 0; ++next) addContainer(*next);
        enter(to, e);
    }
    for (; next != containers.end(); ++next) addContainer(*next);
}

std::set<RtInternalIdentifier> StagingStore::missingContainers(const std::vector<Ref>& sorted,
                                                               IMetaDataValidierung& meta,
                                                               const IdentifierPatterns& relevant,
                                                               UsbIndexRegistry& usb)
{
    std::set<RtInternalIdentifier> parents;
    std::unordered_map<std::string, bool, tavik::util::TextHash> usbOf;
    const auto isStored = [&](const RtInternalIdentifier& id) {
        const auto hit =
            std::lower_bound(sorted.begin(), sorted.end(), id,
                             [](const Ref& e, const RtInternalIdentifier& k) { return compare(e, k) < 0; });
        return (hit != sorted.end() && compare(*hit, id) == 0) || parents.count(id) != 0;
    };
    // Values of one container follow each other: its identifier was
    // settled for the value before.
    std::optional<RtInternalIdentifier> lastParent;
    for (const Ref& e : sorted) {
        const RtInternalIdentifier id = e.identifier();
        if (!relevant.empty() && !matchesAnyPattern(relevant, id)) continue;
        FieldInfo& info = *e.list->info;
        if (!info.pathName) info.pathName = &meta.getPfadName(e.list->fieldId());
        auto parent = parentIdentifier(id, *info.pathName);
        if (parent && lastParent && *parent == *lastParent) continue;
        if (parent) lastParent = *parent;
        while (parent && !isStored(*parent)) {
            const auto [usbHit, fresh] = usbOf.try_emplace(parent->getFeldId(), false);
            if (fresh) usbHit->second = meta.getMaxUSB(parent->getFeldId()) != kKeinVorkommen;
            parents.insert(*parent);
            if (usbHit->second) usb.registerUsbIndexValue(*parent, "X");
            parent = parentIdentifier(*parent, meta.getPfadName(parent->getFeldId()));
        }
    }
    return parents;
}

} // namespace kavronrules_48_0
