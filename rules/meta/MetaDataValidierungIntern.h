#pragma once

#include "rules/iface/IMetaDataValidierung.h"

#include <bitset>
#include <map>

namespace kavronrules_48_0 {

class IMetaContainer;
class MetaDatenartVZApp;
class MetaFeld;

// The typed view over a data kind's metadata. It answers from the fields'
// and containers' typed getters, one name lookup per question. The tables it
// refers to belong to the data kind, which owns the view.
class MetaDataValidierungIntern : public IMetaDataValidierung {
public:
    MetaDataValidierungIntern(const MetaDatenartVZApp* datenart, char dezimaltrenner,
                              const std::vector<std::string>& usbIndexFeldNamen, uint32_t vzJahr,
                              const boost::posix_time::ptime& stichtag);

    // The data kind behind the view, for its lookups by row number.
    const MetaDatenartVZApp& getMetaDatenart() const { return *datenart_; }

    void setErlaubteZeichen(const std::unordered_set<char16_t>& zeichen) override;
    const std::unordered_set<char16_t>& getErlaubteZeichen() const override { return erlaubteZeichen_; }
    // The same set as one bit per code unit, for a check per character.
    const std::bitset<0x10000>& getErlaubteZeichenBits() const { return erlaubteBits_; }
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
    const MetaFeld* feld(const std::string& name) const;
    const MetaFeld* feldEindeutig(const std::string& name) const;
    const IMetaContainer* container(const std::string& pfad) const;
    const MetaFeld& feldEindeutigOderFehler(const std::string& name) const;
    const IMetaContainer& containerOderFehler(const std::string& pfad) const;
    const std::string& text(const std::string& key) const;

    const MetaDatenartVZApp* datenart_;
    char dezimaltrenner_;
    std::unordered_set<char16_t> erlaubteZeichen_;
    std::bitset<0x10000> erlaubteBits_;
    const std::vector<std::string>& usbIndexFeldNamen_;
    uint32_t vzJahr_;
    const boost::posix_time::ptime& stichtag_;
};

// The runtime's own data kind behind a typed view, for the lookups by row
// number; null for a view of another kind.
const MetaDatenartVZApp* eigeneDatenart(const IMetaDataValidierung& meta);

} // namespace kavronrules_48_0
