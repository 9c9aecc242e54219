#include "rules/run/FieldInfoCache.h"

#include "rules/iface/IMetaDataValidierung.h"

#include "util/Hash.h"
#include "util/OpenAddressing.h"
#include "util/ThreadSpare.h"

#include <algorithm>

namespace kavronrules_48_0 {

namespace {

// Room a thread keeps from one cache for its next; null once the thread's
// copy ended, for a cache that ends after it.
template <class T>
using Spare = tavik::util::ThreadSpare<T, FieldInfoCache>;

} // namespace

FieldInfoCache::FieldInfoCache(IMetaDataValidierung& meta, const MetaDatenartVZApp* datenart)
    : meta_(&meta), datenart_(datenart)
{
    if (SpareRowTable* spare = Spare<SpareRowTable>::get()) byRow_.swap(spare->entries);
}

FieldInfoCache::~FieldInfoCache()
{
    SpareRowTable* spare = Spare<SpareRowTable>::get();
    if (!spare || !spare->entries.empty() || byRow_.size() > kKeptRows) return;
    std::fill(byRow_.begin(), byRow_.end(), std::pair<uint32_t, uint32_t>(0, 0));
    spare->entries.swap(byRow_);
}

FieldInfoCache::InfoBlocks::InfoBlocks()
{
    if (BlockList* spare = Spare<BlockList>::get()) adopt(*spare);
}

FieldInfoCache::InfoBlocks::~InfoBlocks()
{
    BlockList* spare = Spare<BlockList>::get();
    if (spare && spare->empty()) release(*spare, kKeptBlocks);
}

uint32_t& FieldInfoCache::placeOf(uint32_t row)
{
    if (tavik::util::isOverHalfFull(rowsUsed_ + 1, byRow_.size())) {
        RowTable old(tavik::util::slotsFor(rowsUsed_ + 1));
        old.swap(byRow_);
        for (const auto& entry : old)
            if (entry.first != 0) *entryOf(entry.first - 1) = entry;
    }
    std::pair<uint32_t, uint32_t>* e = entryOf(row);
    if (e->first == 0) {
        e->first = row + 1;
        ++rowsUsed_;
    }
    return e->second;
}

std::pair<uint32_t, uint32_t>* FieldInfoCache::entryOf(uint32_t row)
{
    return &byRow_[tavik::util::probe(tavik::util::mixBits(row), byRow_.size() - 1, [&](std::size_t pos) {
        return byRow_[pos].first == 0 || byRow_[pos].first == row + 1;
    })];
}

FieldInfo* FieldInfoCache::byRow(const std::string& name)
{
    const MetaDatenartVZApp& datenart = *datenart_;
    const uint32_t row = datenart.getZeile(name);
    if (row == MetaDatenartVZApp::KEINE_ZEILE) return nullptr;
    // Where a unique name is given twice its later row answers for it, as
    // every lookup by the unique name does; the catalogue keeps that row
    // for each of its rows.
    const uint32_t ownRow = datenart.getZeileDesUniqueNamens(row);
    const MetaFeld* uniqueRow = &datenart.getFeldNachZeile(ownRow);
    uint32_t& place = placeOf(ownRow);
    const bool byPath = !name.empty() && name[0] == '/';
    // The row found for the name holds it as its path or unique name, byte
    // for byte.
    lastNameCopy_.assign(name);
    lastName_ = lastNameCopy_;
    if (place != 0) {
        FieldInfo& info = blocks_[place - 1];
        // A row is named by its path or its unique name; both in one run
        // make the row shared.
        if (info.firstRow != row || info.firstByPath != byPath) info.shared = true;
        return &info;
    }
    FieldInfo& info = blocks_.emplace_back();
    place = uint32_t(blocks_.size());
    info.kind = FieldInfo::Kind::Field;
    info.uniqueName = &uniqueRow->getUniqueNameText();
    info.row = uniqueRow;
    info.indexField = uniqueRow->isIndexFeld();
    info.maxIndices = &uniqueRow->getMaxIndices();
    info.maxUsb = uniqueRow->getMaxUsb();
    info.maxUsbOfId = uniqueRow->getMaxUsb();
    info.pathName = &uniqueRow->getPfadNameText();
    // The format the unique name's lookup would give, from the row itself.
    info.format = uniqueRow->getFormatDefinition();
    info.ungeprueft = formatIsUngeprueft(info.format);
    info.formatLookedUp = true;
    info.firstRow = row;
    info.firstByPath = byPath;
    return &info;
}

FieldInfo& FieldInfoCache::byName(const std::string& name)
{
    auto [it, fresh] = byName_.try_emplace(name);
    lastName_ = it->first;
    FieldInfo& info = it->second.info;
    if (fresh) {
        std::string& ownName = it->second.ownName;
        if (meta_->istFeld(name)) {
            info.kind = FieldInfo::Kind::Field;
            ownName = meta_->getUniqueName(name);
            info.uniqueName = &ownName;
            info.maxIndices = &meta_->getMaxIndicesOfField(ownName);
        } else if (meta_->istContainer(name) && !meta_->isNotA12DV()) {
            info.kind = FieldInfo::Kind::Container;
            ownName = name;
            info.uniqueName = &ownName;
            info.maxIndices = &meta_->getMaxIndicesOfContainer(name);
        }
        if (info.kind != FieldInfo::Kind::Other) {
            auto [earlier, alone] = byId_.try_emplace(ownName, &info);
            if (!alone) {
                info.shared = true;
                earlier->second->shared = true;
            }
        }
    }
    return info;
}

} // namespace kavronrules_48_0
