#include "rules/run/FieldInfoCache.h"

#include "rules/iface/IMetaDataValidierung.h"

namespace kavronrules_48_0 {

CheckCommand::FieldInfo& CheckCommand::fieldInfo(const std::string& name)
{
    FieldInfoCache& cache = *infoCache_;
    if (cache.last && cache.lastName == name) return *cache.last;
    FieldInfo* info = cache.datenart ? infoByRow(name) : nullptr;
    if (!info) info = &infoByName(name);
    cache.last = info;
    return *info;
}

CheckCommand::FieldInfo* CheckCommand::infoByRow(const std::string& name)
{
    FieldInfoCache& cache = *infoCache_;
    const MetaDatenartVZApp& datenart = *cache.datenart;
    const uint32_t row = datenart.getZeile(name);
    if (row == MetaDatenartVZApp::KEINE_ZEILE) return nullptr;
    // Where a unique name is given twice its later row answers for it, as
    // every lookup by the unique name does; the catalogue keeps that row
    // for each of its rows.
    const uint32_t ownRow = datenart.getZeileDesUniqueNamens(row);
    const MetaFeld* uniqueRow = &datenart.getFeldNachZeile(ownRow);
    uint32_t& place = cache.placeOf(ownRow);
    const bool byPath = !name.empty() && name[0] == '/';
    // The row found for the name holds it as its path or unique name, byte
    // for byte.
    cache.lastNameCopy.assign(name);
    cache.lastName = cache.lastNameCopy;
    if (place != 0) {
        FieldInfo& info = cache.blocks[place - 1];
        // A row is named by its path or its unique name; both in one run
        // make the row shared.
        if (info.firstRow != row || info.firstByPath != byPath) info.shared = true;
        return &info;
    }
    FieldInfo& info = cache.blocks.emplace_back();
    place = uint32_t(cache.blocks.size());
    info.art = FieldInfo::Art::Feld;
    info.uniqueName = &uniqueRow->getUniqueNameText();
    info.row = uniqueRow;
    info.indexFeld = uniqueRow->istIndexFeld();
    info.maxIndices = &uniqueRow->getMaxIndices();
    info.maxUsb = uniqueRow->getMaxUsb();
    info.maxUsbOfId = uniqueRow->getMaxUsb();
    info.pfadName = &uniqueRow->getPfadNameText();
    // The format the unique name's lookup would give, from the row itself.
    info.format = uniqueRow->getFormatDefinition();
    info.ungeprueft = formatIsUngeprueft(info.format);
    info.formatLookedUp = true;
    info.firstRow = row;
    info.firstByPath = byPath;
    return &info;
}

CheckCommand::FieldInfo& CheckCommand::infoByName(const std::string& name)
{
    FieldInfoCache& cache = *infoCache_;
    auto [it, fresh] = cache.byName.try_emplace(name);
    cache.lastName = it->first;
    FieldInfo& info = it->second.info;
    if (fresh) {
        std::string& ownName = it->second.ownName;
        if (meta_->istFeld(name)) {
            info.art = FieldInfo::Art::Feld;
            ownName = meta_->getUniqueName(name);
            info.uniqueName = &ownName;
            info.maxIndices = &meta_->getMaxIndicesOfField(ownName);
        } else if (meta_->istContainer(name) && !meta_->isNotA12DV()) {
            info.art = FieldInfo::Art::Container;
            ownName = name;
            info.uniqueName = &ownName;
            info.maxIndices = &meta_->getMaxIndicesOfContainer(name);
        }
        if (info.art != FieldInfo::Art::Sonstiges) {
            auto [earlier, alone] = cache.byId.try_emplace(ownName, &info);
            if (!alone) {
                info.shared = true;
                earlier->second->shared = true;
            }
        }
    }
    return info;
}

} // namespace kavronrules_48_0
