#pragma once

#include "rules/iface/IMetaDataValidierung.h"

#include <map>

namespace kavronrules_48_0 {

class IMetaContainer;
class IMetaDatenartVZApp;
class MetaDatenartVZApp;

// The typed view over a data kind's string-keyed metadata. The tables it
// refers to belong to the data kind, which owns the view.
class MetaDataValidierungIntern : public IMetaDataValidierung {
public:
    MetaDataValidierungIntern(const IMetaDatenartVZApp* datenart, char dezimaltrenner,
                              const std::vector<std::string>& usbIndexFeldNamen, uint32_t vzJahr,
                              const boost::posix_time::ptime& stichtag, const std::map<std::string, int>& maxUsb,
                              const std::map<std::string, int>& maxZeile);

    void setErlaubteZeichen(const std::unordered_set<char16_t>& zeichen) override;
    const std::unordered_set<char16_t>& getErlaubteZeichen() const override { return erlaubteZeichen_; }
    const std::vector<std::string>& getUsbIndexFieldNames() const override { return usbIndexFeldNamen_; }
    const boost::posix_time::ptime& getReferenceDate() const override { return stichtag_; }
    const std::string& getAnwendung() const override;
    const std::string& getDatenart() const override;
    bool isVZbasiert() const override;
    const std::string& getVZ() const override;
    const std::string& getAppVersion() const override;
    const std::string& getVersion() const override;
    char getDezimaltrenner() const override { return dezimaltrenner_; }
    uint32_t getVZJahr() const override;
    const std::string& getPfadName(const std::string& name) const override;
    const std::string& getUniqueName(const std::string& name) const override;
    bool istFeld(const std::string& name) const override;
    bool istContainer(const std::string& pfad) const override;
    const std::vector<long>& getMaxIndices(const IMetaEntity& entity) const override;
    const std::vector<long>& getMaxIndicesOfField(const std::string& uniqueName) const override;
    const std::vector<long>& getMaxIndicesOfContainer(const std::string& pfad) const override;
    int getValidierungsNummer(const std::string& uniqueName) const override;
    bool istUniqueName(const std::string& name) const override;
    bool isNotA12DV() const override;
    const std::vector<const IMetaFeld*>& getIndexFields(const std::string& pfad) const override;
    bool isIndexField(const std::string& uniqueName) const override;
    bool hasIndexFields() const override;
    bool isExplicitlyMandatory(const std::string& name) const override;
    const IMetaFeld& getMetaFeld(const std::string& name) const override;
    std::set<std::string> getEntityNames(const std::string& pfad) const override;
    std::set<std::string> getContainerListe(const std::string& pfad) const override;
    std::set<std::string> getFelderListe(const std::string& pfad) const override;
    int32_t getMaxUSB(const std::string& name) const override;
    const IFormatDefinition* getFormatDefinition(const std::string& uniqueName) const override;
    int32_t getMaxZeile(const std::string& uniqueName) const override;

private:
    const IMetaFeld* feld(const std::string& name) const;
    const IMetaFeld* feldEindeutig(const std::string& name) const;
    const IMetaContainer* container(const std::string& pfad) const;
    const IMetaFeld& feldEindeutigOderFehler(const std::string& name) const;
    const IMetaContainer& containerOderFehler(const std::string& pfad) const;
    const std::string& text(const std::string& key) const;

    const IMetaDatenartVZApp* datenart_;
    // The runtime's own data kind, when it is one: field lookups, which the
    // formal check makes several times per value, then skip the string-keyed
    // parameter interface.
    const MetaDatenartVZApp* eigeneDatenart_;
    char dezimaltrenner_;
    std::unordered_set<char16_t> erlaubteZeichen_;
    const std::vector<std::string>& usbIndexFeldNamen_;
    uint32_t vzJahr_;
    const boost::posix_time::ptime& stichtag_;
    const std::map<std::string, int>& maxUsb_;
    const std::map<std::string, int>& maxZeile_;
};

} // namespace kavronrules_48_0
