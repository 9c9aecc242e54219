#include "rules/run/StagingStore.h"

#include "rules/iface/IDaten.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/value/RuntimeUtils.h"

#include <unordered_map>

namespace kavronrules_48_0 {

void CheckCommand::registerChecked(Checked& checked, const Groups& groups)
{
    using Ref = Checked::Ref;
    using List = Checked::List;
    UsbIndexRegistry& usb = registry_.getUsbIndexRegistry();
    std::string value;
    std::string converted;
    // The identifier is built only where its occurrence is translated.
    const auto enter = [&](const Ref& b) {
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
                    l.row ? usb.toInternalOccurrence(*l.pfadName, r, std::span<const int32_t>(b.indices, l.levels))
                          : usb.toInternalOccurrence(b.identifier());
            }
            r = l.rememberedInternal;
        }
        // The registry copies the texts: they are handed over where they
        // lie, only a conversion made again needs a text of its own.
        const std::string_view w = Checked::viewOf(*b.entry);
        std::string_view k = w;
        if (b.entry->isPair()) {
            k = Checked::convertedOf(*b.entry);
        } else if (b.entry->reconvert()) {
            converted = l.info->format->convert(Checked::textOf(*b.entry, value), darstellung_, false, defdaten_);
            k = converted;
        }
        if (!l.target)
            l.target = l.row
                           ? registry_.plainTarget(
                                 l.feldId(), FieldStateRegistry::RowFacts{l.row, l.pfadName, l.maxUsbOfId, l.indexFeld})
                           : registry_.plainTarget(l.feldId());
        registry_.addPlainField(l.target, r, std::span<const int32_t>(b.indices, l.levels), w, k);
    };

    if (!checked.all && meta_->isNotA12DV()) {
        // Each list ascends and no two share a field id: merging them is
        // the identifier order.
        // Lists of one length of field id and one number of indices
        // follow each other in the order of (length, count); within such a
        // group a value's key is its occurrence, its indices and its list's
        // rank by field id. A list's next value keeps that key at hand in
        // a heap whose root is the least.
        // The lists are sorted by a key of their length, count and first
        // eight bytes, which most field ids are; only equal keys compare
        // the texts.
        using Rank = Checked::Rank;
        using Head = Checked::Head;
        std::vector<Rank>& ranks = checked.ranks;
        ranks.clear();
        ranks.reserve(checked.lists.size());
        for (List& l : checked.lists) {
            if (l.count == 0) continue;
            const std::string& id = l.feldId();
            uint64_t prefix = 0;
            for (std::size_t k = 0; k < 8; ++k) prefix = prefix << 8 | (k < id.size() ? uint8_t(id[k]) : 0u);
            ranks.push_back(Rank{uint64_t(id.size()) << 32 | l.levels, prefix, &l});
        }
        std::sort(ranks.begin(), ranks.end(), [](const Rank& a, const Rank& b) {
            if (a.length != b.length) return a.length < b.length;
            if (a.prefix != b.prefix) return a.prefix < b.prefix;
            return a.list->feldId() < b.list->feldId();
        });
        std::vector<List*>& ordered = checked.ordered;
        ordered.clear();
        ordered.reserve(ranks.size());
        for (const Rank& r : ranks) ordered.push_back(r.list);
        std::vector<Head>& heap = checked.heap;
        heap.clear();
        heap.reserve(ordered.size());
        // A group of lists with at most this many values in all is sorted,
        // not merged: the pieces of so few are freed together.
        constexpr std::size_t kSortedUpTo = 512;
        std::vector<Head>& sequence = checked.sequence;
        // The heap's order: the root is the least.
        const auto after = [](const Head& a, const Head& b) { return b.before(a); };
        for (std::size_t start = 0; start < ordered.size();) {
            std::size_t end = start + 1;
            while (end < ordered.size() && ordered[end]->feldId().size() == ordered[start]->feldId().size() &&
                   ordered[end]->levels == ordered[start]->levels)
                ++end;
            std::size_t valueCount = 0;
            for (std::size_t i = start; i < end; ++i) valueCount += ordered[i]->count;
            if (valueCount <= kSortedUpTo) {
                // Few values (most lists hold one) are sorted at once in the
                // heap's order, which sifting each of them would cost more.
                sequence.clear();
                sequence.reserve(valueCount);
                // A list's first piece lies in the shared blocks: only the
                // pieces after it have room of their own to give back, and
                // the lists are not read again where none has any.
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
                for (const Head& k : sequence) enter(Ref{k.list, &k.entry, k.indices});
                if (ownPieces)
                    for (std::size_t i = start; i < end; ++i)
                        for (std::size_t piece = 1; piece < ordered[i]->pieceCount(); ++piece)
                            ordered[i]->piece(piece).release(checked.pages);
                start = end;
                continue;
            }
            heap.clear();
            for (std::size_t i = start; i < end; ++i) {
                Head& k = heap.emplace_back(Head{{}, nullptr, ordered[i]->levels, uint32_t(i), ordered[i], 0, 0});
                k.load();
            }
            start = end;
            std::make_heap(heap.begin(), heap.end(), after);
            while (!heap.empty()) {
                std::pop_heap(heap.begin(), heap.end(), after);
                Head& k = heap.back();
                Checked::Piece& s = k.list->piece(k.piece);
                enter(Ref{k.list, &k.entry, k.indices});
                if (++k.position == s.count) {
                    // What went to the registry is held no longer.
                    s.release(checked.pages);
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
        registry_.addIndexFieldDefaults();
        return;
    }

    std::vector<Ref> sequence;
    sequence.reserve(checked.count);
    checked.forEach([&sequence](const Ref& b) { sequence.push_back(b); });
    // No two stored identifiers are equal, so the order is total.
    std::sort(sequence.begin(), sequence.end(), &Checked::less);

    // Containers on the path of a value that none delivered stand as "X".
    std::set<RtInternalIdentifier> parents;
    if (!meta_->isNotA12DV()) {
        std::unordered_map<std::string, bool> usbOf;
        const auto isStored = [&](const RtInternalIdentifier& id) {
            const auto hit =
                std::lower_bound(sequence.begin(), sequence.end(), id, [](const Ref& e, const RtInternalIdentifier& k) {
                    return Checked::compare(e, k) < 0;
                });
            return (hit != sequence.end() && Checked::compare(*hit, id) == 0) || parents.count(id) != 0;
        };
        // Values of one container follow each other: its identifier was
        // settled for the value before.
        std::optional<RtInternalIdentifier> lastParent;
        for (const Ref& e : sequence) {
            const RtInternalIdentifier id = e.identifier();
            if (!groups.empty() && !isRelevant(groups, id)) continue;
            FieldInfo& info = *e.list->info;
            if (!info.pfadName) info.pfadName = &meta_->getPfadName(e.list->feldId());
            auto parent = parentIdentifier(id, *info.pfadName);
            if (parent && lastParent && *parent == *lastParent) continue;
            if (parent) lastParent = *parent;
            while (parent && !isStored(*parent)) {
                const auto [usbHit, fresh] = usbOf.try_emplace(parent->getFeldId(), false);
                if (fresh) usbHit->second = meta_->getMaxUSB(parent->getFeldId()) != kKeinVorkommen;
                parents.insert(*parent);
                if (usbHit->second) usb.registerUsbIndexValue(*parent, "X");
                parent = parentIdentifier(*parent, meta_->getPfadName(parent->getFeldId()));
            }
        }
    }

    static const std::string kX = "X";
    const auto add = [&](const RtInternalIdentifier& id, const std::string& w, const std::string& k) {
        RtInternalIdentifier copy(id);
        copy.setLfdNr(usb.toInternalOccurrence(id));
        registry_.addField(copy, w, k);
    };
    auto nextParent = parents.begin();
    for (const Ref& e : sequence) {
        for (; nextParent != parents.end() && Checked::compare(e, *nextParent) > 0; ++nextParent)
            add(*nextParent, kX, kX);
        enter(e);
    }
    for (; nextParent != parents.end(); ++nextParent) add(*nextParent, kX, kX);
    registry_.addIndexFieldDefaults();
}

} // namespace kavronrules_48_0
