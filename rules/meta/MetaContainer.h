#pragma once

#include "rules/iface/IMetaContainer.h"
#include "rules/meta/MetaEntity.h"
#include "rules/meta/MetaKeys.h"
#include "rules/meta/MetaTabellen.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

class IMetaFeld;

// A data area ("/EUER") or a section inside it, built from one row of the
// rule-group tree. The data-kind metadata links it, gives it its fields and
// then publishes its lists; afterwards it is read-only.
class MetaContainer : public IMetaContainer, public MetaContainerSchluessel {
public:
    MetaContainer(const Regelgruppe* zeile, const std::map<std::string, std::string>& annotationen);
    MetaContainer(const MetaContainer&) = delete;
    MetaContainer& operator=(const MetaContainer&) = delete;

    const std::set<std::string>& getSchluessel() const override { return entity_.getSchluessel(); }
    const std::string& getName() const override { return name_; }
    const boost::any& getWert(const std::string& key) const override { return entity_.getWert(key); }
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override;

    void addUnterContainer(const IMetaContainer* kind) { unterContainer_.push_back(kind); }
    // name and pfad: the field's own, which it answers under "Name" and
    // "PfadName".
    void addFeld(const IMetaFeld* feld, const std::string& name, const std::string& pfad);
    // The parent's list (empty without a parent) and then maxIndex, also 0.
    void setMaxIndices(const MetaContainer* eltern, int maxIndex);
    // The MaxIndex of this container and each enclosing one that has one,
    // outermost first: the start of its fields' maximum indices.
    const std::vector<long>& getVorhandeneMaxIndices() const { return vorhandeneMaxIndices_; }
    // The occurrences of the container's data area; -2 without.
    void setMaxUsbBereich(int32_t maxUsb) { maxUsbBereich_ = maxUsb; }
    int32_t getMaxUsbBereich() const { return maxUsbBereich_; }
    void setUsbIndexFeldPfad(const std::string& pfad) { usbIndexFeldPfad_ = pfad; }
    const std::string& getUsbIndexFeldPfad() const { return usbIndexFeldPfad_; }
    void setWert(const std::string& key, const boost::any& wert) { entity_.setWert(key, wert); }
    // Publishes the child and field lists; called once, after every field.
    void abschliessen();

private:
    MetaEntity entity_;
    std::string name_;
    std::vector<const IMetaContainer*> unterContainer_;
    std::vector<const IMetaFeld*> felder_;
    std::vector<const IMetaFeld*> indexFelder_;
    std::vector<std::string> indexFeldNamen_;
    std::string usbIndexFeldPfad_;
    std::vector<long> vorhandeneMaxIndices_;
    int32_t maxUsbBereich_ = -2;
};

// The last component of a path; the whole text when it holds no "/".
std::string letzteKomponente(const std::string& pfad);

// A list of annotation pairs as a map; a later key replaces an earlier one
// and a null text reads as the empty text.
std::map<std::string, std::string> leseAnnotationen(const AnnotationPaar* paare);

} // namespace kavronrules_48_0
