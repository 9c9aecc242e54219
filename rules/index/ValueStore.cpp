#include "rules/index/ValueStore.h"

#include "rules/index/FieldKeys.h"

#include "util/Hash.h"
#include "util/ThreadSpare.h"

namespace kavronrules_48_0 {

namespace {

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
        for (void* chunk : arrayChunks) ::operator delete(chunk);
    }
};

// The thread's spare tables, null once they ended, for a registry that
// ends after them.
SpareKeyTables* spareKeyTables() { return tavik::util::ThreadSpare<SpareKeyTables>::get(); }

} // namespace

FieldStateRegistry::Store::Store()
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

FieldStateRegistry::Store::~Store()
{
    arrays.ending();
    SpareKeyTables* spare = spareKeyTables();
    if (!spare) return;
    spare->slotTableSize = std::min(slotTable.size(), SpareKeyTables::kLargestSlotTable);
    // Every entry set in the tables belongs to a slot: each slot clears
    // its own as it is put back, so that it is read only once.
    const bool keepTable = spare->slotTable.empty() && slotTable.size() <= SpareKeyTables::kLargestSlotTable;
    const bool keepByKey = spare->slotByKey.empty() && slotByKey.size() <= SpareKeyTables::kLargest;
    const auto clearEntries = [&](const FieldSlot& slot) {
        if (keepTable) TaggedNumbers::erase(slotTable, slot.hash, slot.number);
        if (keepByKey) {
            slotByKey[slot.key] = nullptr;
            holdsByKey[slot.key] = 0;
        }
    };
    if (spare->slotBlocks.empty())
        slots.release(spare->slotBlocks, SpareKeyTables::kSlotBlocks, clearEntries);
    else if (keepTable || keepByKey)
        for (std::size_t k = 0; k < slots.size(); ++k) clearEntries(slots[k]);
    if (keepTable) spare->slotTable.swap(slotTable);
    if (keepByKey) {
        spare->slotByKey.swap(slotByKey);
        spare->holdsByKey.swap(holdsByKey);
    }
    if (spare->textBlocks.empty()) texts.release(spare->textBlocks, SpareKeyTables::kTextBlocks);
    // The slots that end after this give their small arrays back
    // without touching them, as arrays is ending.
    if (spare->arrayChunks.empty()) arrays.release(spare->arrayChunks, SpareKeyTables::kArrayChunks);
    if (spare->pairs.capacity() == 0 && pairs.capacity() <= SpareKeyTables::kPairs) {
        pairs.clear();
        spare->pairs.swap(pairs);
    }
}

void FieldStateRegistry::Store::placeSlot(uint32_t slot) { TaggedNumbers::place(slotTable, slots[slot].hash, slot); }

FieldSlot& FieldStateRegistry::Store::slotOf(const std::string& feldId)
{
    const uint64_t h = nameHash(feldId);
    if (const uint32_t known = slotEntry(feldId, h)) return slots[known - 1];
    FieldSlot& slot = slots.emplace_back();
    slot.name = feldId;
    slot.hash = h;
    slot.number = uint32_t(slots.size() - 1);
    slot.datenart = datenart;
    slot.arrays = &arrays;
    if (slots.size() * 4 > slotTable.size()) {
        slotTable.assign(std::max<std::size_t>(256, slotTable.size() * 2), 0);
        for (uint32_t k = 0; k < slots.size(); ++k) placeSlot(k);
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
        const std::size_t size =
            std::max<std::size_t>({key + 1, slotByKey.size() * 2, slotByKey.empty() ? keysSoFar(kFirstKeyTable) : 0});
        slotByKey.resize(size, nullptr);
        holdsByKey.resize(size, 0);
        showHolds();
    }
    slotByKey[key] = &slot;
    return slot;
}

namespace {

uint64_t pairHash(uint32_t a, uint32_t b) { return tavik::util::mixBits(uint64_t(a) << 32 | b); }

} // namespace

uint32_t FieldStateRegistry::Store::internText(std::string_view text)
{
    const uint64_t h = nameHash(text);
    const int64_t known = textNumbers.find(h, [&](uint32_t k) { return texts[k] == text; });
    if (known >= 0) return uint32_t(known);
    const uint32_t number = uint32_t(texts.size());
    texts.push_back(text);
    textNumbers.note(h, number, [this](uint32_t k) { return nameHash(texts[k]); });
    return number;
}

uint32_t FieldStateRegistry::Store::textsCode(std::string_view deliveredText, std::string_view convertedText)
{
    const uint32_t delivered = internText(deliveredText);
    if (convertedText == deliveredText) return 2 * delivered;
    const uint32_t converted = internText(convertedText);
    const uint64_t h = pairHash(delivered, converted);
    const int64_t known =
        pairNumbers.find(h, [&](uint32_t k) { return pairs[k].first == delivered && pairs[k].second == converted; });
    if (known >= 0) return 2 * uint32_t(known) + 1;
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
    if (!askExcluded && !askAncestors) return false;
    // Rare: only fields with a refused value or one below them get here.
    std::optional<RtInternalIdentifier> built;
    if (!id) id = &built.emplace(slot.name, std::vector<int32_t>(indices.begin(), indices.end()), lfdNr);
    return (askExcluded && excluded.count(*id)) || (askAncestors && ancestors.count(*id));
}

} // namespace kavronrules_48_0
