#include "rules/run/FeldInfoCache.h"

#include "rules/iface/IMetaDataValidierung.h"

namespace kavronrules_48_0 {

CheckCommand::FeldInfo& CheckCommand::feldInfo(const std::string& name)
{
    FeldInfos& infos = *feldInfos_;
    if (infos.letzter && infos.letzterName == name)
        return *infos.letzter;
    FeldInfo* info = infos.datenart ? zeilenInfo(name) : nullptr;
    if (!info)
        info = &namensInfo(name);
    infos.letzter = info;
    return *info;
}

CheckCommand::FeldInfo* CheckCommand::zeilenInfo(const std::string& name)
{
    FeldInfos& infos = *feldInfos_;
    const MetaDatenartVZApp& datenart = *infos.datenart;
    const uint32_t zeile = datenart.getZeile(name);
    if (zeile == MetaDatenartVZApp::KEINE_ZEILE)
        return nullptr;
    // Where a unique name is given twice its later row answers for it, as
    // every lookup by the unique name does; the catalogue keeps that row
    // for each of its rows.
    const uint32_t eigeneZeile = datenart.getZeileDesUniqueNamens(zeile);
    const MetaFeld* eindeutig = &datenart.getFeldNachZeile(eigeneZeile);
    uint32_t& platz = infos.platzVon(eigeneZeile);
    const bool pfad = !name.empty() && name[0] == '/';
    // The row found for the name holds it as its path or unique name, byte
    // for byte.
    infos.letzterNameKopie.assign(name);
    infos.letzterName = infos.letzterNameKopie;
    if (platz != 0) {
        FeldInfo& info = infos.felder[platz - 1];
        // A row is named by its path or its unique name; both in one run
        // make the row shared.
        if (info.ersteZeile != zeile || info.ersterPfad != pfad)
            info.geteilt = true;
        return &info;
    }
    FeldInfo& info = infos.felder.emplace_back();
    platz = uint32_t(infos.felder.size());
    info.art = FeldInfo::Art::Feld;
    info.uniqueName = &eindeutig->getUniqueNameText();
    info.zeile = eindeutig;
    info.indexFeld = eindeutig->istIndexFeld();
    info.maxIndices = &eindeutig->getMaxIndices();
    info.maxUsb = eindeutig->getMaxUsb();
    info.maxUsbOfId = eindeutig->getMaxUsb();
    info.pfadName = &eindeutig->getPfadNameText();
    // The format the unique name's lookup would give, from the row itself.
    info.format = eindeutig->getFormatDefinition();
    info.ungeprueft = istUngeprueft(info.format);
    info.formatGesucht = true;
    info.ersteZeile = zeile;
    info.ersterPfad = pfad;
    return &info;
}

CheckCommand::FeldInfo& CheckCommand::namensInfo(const std::string& name)
{
    FeldInfos& infos = *feldInfos_;
    auto [it, neu] = infos.nachName.try_emplace(name);
    infos.letzterName = it->first;
    FeldInfo& info = it->second.info;
    if (neu) {
        std::string& eigenerName = it->second.eigenerName;
        if (meta_->istFeld(name)) {
            info.art = FeldInfo::Art::Feld;
            eigenerName = meta_->getUniqueName(name);
            info.uniqueName = &eigenerName;
            info.maxIndices = &meta_->getMaxIndicesOfField(eigenerName);
        } else if (meta_->istContainer(name) && !meta_->isNotA12DV()) {
            info.art = FeldInfo::Art::Container;
            eigenerName = name;
            info.uniqueName = &eigenerName;
            info.maxIndices = &meta_->getMaxIndicesOfContainer(name);
        }
        if (info.art != FeldInfo::Art::Sonstiges) {
            auto [frueher, allein] = infos.nachId.try_emplace(eigenerName, &info);
            if (!allein) {
                info.geteilt = true;
                frueher->second->geteilt = true;
            }
        }
    }
    return info;
}

} // namespace kavronrules_48_0
