#include "rules/meta/MetaContainer.h"

#include "rules/iface/IMetaFeld.h"
#include "rules/meta/MetaDatenartVZApp.h"
#include "rules/meta/MetaFeld.h"
#include "rules/value/StringHelpers.h"

#include <memory>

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

// The string-keyed answers of a container, made on the first request.
struct MetaContainer::Zusatz {
    explicit Zusatz(const MetaContainer& c) : entity(SCHLUESSEL_LISTE)
    {
        const MetaDatenartVZApp& datenart = *c.bindung_->datenart;
        const Regelgruppe& zeile = *c.zeile_;
        const std::string pfad(c.getPfad());
        name = letzteKomponente(pfad);
        for (const uint32_t kind : c.getKinder()) {
            unterContainer.push_back(&datenart.getContainerNachNummer(kind));
        }
        std::vector<std::string> indexFeldNamen;
        if (zeile.indexFeldNamen != nullptr && *zeile.indexFeldNamen != '\0') {
            indexFeldNamen = split(zeile.indexFeldNamen, ',');
        }
        for (const uint32_t z : c.getFeldZeilen()) {
            const MetaFeld& feld = datenart.getFeldNachZeile(z);
            felder.push_back(&feld);
            for (const std::string& indexName : indexFeldNamen) {
                if (indexName == feld.getName() || indexName == feld.getPfadName()) {
                    indexFelder.push_back(&feld);
                    break;
                }
            }
        }
        const MetaFeld* usbFeld = nullptr;
        // Only a data area names the field of its occurrences.
        const std::size_t schraegstrich = pfad.rfind('/');
        if ((schraegstrich == std::string::npos || schraegstrich == 0) && zeile.usbIndexFeld != nullptr &&
            *zeile.usbIndexFeld != '\0') {
            usbFeld = datenart.getMetaFeldNachPfad(zeile.usbIndexFeld);
        }

        entity.setWert(KEY_Name, name);
        entity.setWert(KEY_PfadName, pfad);
        if (zeile.maxIndex != 0) {
            entity.setWert(KEY_MaxIndex, static_cast<long>(zeile.maxIndex));
        }
        if (zeile.maxUsb != -1) {
            entity.setWert(KEY_MaxUSB, static_cast<long>(zeile.maxUsb));
        }
        entity.setWert(KEY_USBIndexFeld, static_cast<const IMetaFeld*>(usbFeld));
        entity.setWert(KEY_IndexFields, static_cast<const std::vector<const IMetaFeld*>*>(&indexFelder));
        const std::map<std::string, std::string> annotationen = leseAnnotationen(zeile.annotationen);
        if (!annotationen.empty()) {
            entity.setWert(KEY_Annotation, annotationen);
        }
        const std::span<const long> maxIndices = c.getMaxIndexListe();
        entity.setWert(KEY_MaxIndices, std::vector<long>(maxIndices.begin(), maxIndices.end()));
        entity.setWert(KEY_ContainerListe, unterContainer);
        entity.setWert(KEY_FelderListe, felder);
    }

    MetaEntity entity;
    std::string name;
    std::vector<const IMetaContainer*> unterContainer;
    std::vector<const IMetaFeld*> felder;
    std::vector<const IMetaFeld*> indexFelder;
};

MetaContainer::Zusatz& MetaContainer::zusatz() const
{
    Zusatz* z = zusatz_.load(std::memory_order_acquire);
    if (z != nullptr) {
        return *z;
    }
    auto neu = std::make_unique<Zusatz>(*this);
    if (zusatz_.compare_exchange_strong(z, neu.get(), std::memory_order_acq_rel, std::memory_order_acquire)) {
        return *neu.release();
    }
    // Another thread was first; its answers are the same.
    return *z;
}

void MetaContainer::gibFrei() { delete zusatz_.exchange(nullptr); }

const std::set<std::string>& MetaContainer::getSchluessel() const
{
    return MetaEntity::schluesselVon(SCHLUESSEL_LISTE);
}

const std::string& MetaContainer::getName() const { return zusatz().name; }

const boost::any& MetaContainer::getWert(const std::string& key) const { return zusatz().entity.getWert(key); }

boost::any MetaContainer::getWertParams(const std::string& key, const std::vector<boost::any>& params) const
{
    if (key == KEY_Annotation) {
        return zusatz().entity.getAnnotationWert(KEY_Annotation, params);
    }
    return getWert(key);
}

} // namespace kavronrules_48_0
