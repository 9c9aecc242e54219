#include "rules/meta/MetaContainer.h"

#include "rules/iface/IMetaFeld.h"
#include "rules/value/StringHelpers.h"

#include <algorithm>

namespace kavronrules_48_0 {


std::string letzteKomponente(const std::string& pfad)
{
    const std::size_t pos = pfad.rfind('/');
    return pos == std::string::npos ? pfad : pfad.substr(pos + 1);
}

std::map<std::string, std::string> leseAnnotationen(const AnnotationPaar* paare)
{
    std::map<std::string, std::string> result;
    for (const AnnotationPaar* p = paare; p != nullptr && p->key != nullptr; ++p) {
        result[p->key] = p->text != nullptr ? p->text : "";
    }
    return result;
}

MetaContainer::MetaContainer(const Regelgruppe* zeile, const std::map<std::string, std::string>& annotationen)
    : entity_(SCHLUESSEL_LISTE)
{
    const std::string pfad = zeile->pfad;
    name_ = letzteKomponente(pfad);
    entity_.setWert(KEY_Name, name_);
    entity_.setWert(KEY_PfadName, pfad);
    if (zeile->maxIndex != 0) {
        entity_.setWert(KEY_MaxIndex, static_cast<long>(zeile->maxIndex));
    }
    if (zeile->maxUsb != -1) {
        entity_.setWert(KEY_MaxUSB, static_cast<long>(zeile->maxUsb));
    }
    entity_.setWert(KEY_USBIndexFeld, static_cast<const IMetaFeld*>(nullptr));
    // Points at the member, so fields added later show through it.
    entity_.setWert(KEY_IndexFields, static_cast<const std::vector<const IMetaFeld*>*>(&indexFelder_));
    if (!annotationen.empty()) {
        entity_.setWert(KEY_Annotation, annotationen);
    }
    if (zeile->indexFeldNamen != nullptr && *zeile->indexFeldNamen != '\0') {
        indexFeldNamen_ = split(zeile->indexFeldNamen, ',');
    }
}

void MetaContainer::addFeld(const IMetaFeld* feld, const std::string& name, const std::string& pfad)
{
    felder_.push_back(feld);
    for (const std::string& indexName : indexFeldNamen_) {
        if (indexName == name || indexName == pfad) {
            indexFelder_.push_back(feld);
            return;
        }
    }
}

void MetaContainer::setMaxIndices(const MetaContainer* eltern, int maxIndex)
{
    std::vector<long> liste;
    if (eltern != nullptr) {
        liste = boost::any_cast<std::vector<long>>(eltern->getWert(KEY_MaxIndices));
        vorhandeneMaxIndices_ = eltern->vorhandeneMaxIndices_;
    }
    if (maxIndex != 0) {
        vorhandeneMaxIndices_.push_back(maxIndex);
    }
    liste.push_back(maxIndex);
    entity_.setWert(KEY_MaxIndices, liste);
}

void MetaContainer::abschliessen()
{
    entity_.setWert(KEY_ContainerListe, unterContainer_);
    entity_.setWert(KEY_FelderListe, felder_);
}

boost::any MetaContainer::getWertParams(const std::string& key, const std::vector<boost::any>& params) const
{
    if (key == KEY_Annotation) {
        return entity_.getAnnotationWert(KEY_Annotation, params);
    }
    return getWert(key);
}

} // namespace kavronrules_48_0
