#pragma once

#include "rules/iface/IMetaDataValidierung.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <map>
#include <span>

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
    ~MetaDataValidierungIntern() override;
    MetaDataValidierungIntern(const MetaDataValidierungIntern&) = delete;
    MetaDataValidierungIntern& operator=(const MetaDataValidierungIntern&) = delete;

    // The data kind behind the view, for its lookups by row number.
    const MetaDatenartVZApp& getMetaDatenart() const { return *datenart_; }

    void setErlaubteZeichen(const std::unordered_set<char16_t>& zeichen) override;
    // The same from a list, without a set of the caller's own.
    void setErlaubteZeichen(std::span<const char16_t> zeichen);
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
    // getFormatDefinition(uniqueName) for a caller that numbers its names
    // densely from 0 and gives a name always the same number, as the
    // field-state registry's keys do. The answer is kept for the view's
    // lifetime, so each number costs one lookup by name however many
    // checks ask for it; numbers past the kept range are looked up each
    // time. Safe from many threads at once.
    const IFormatDefinition* getFormatDefinitionNachNummer(uint32_t nummer, const std::string& uniqueName) const;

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

    // The kept formats, in blocks made on first use. A slot holds 0 while
    // not yet looked up, else the format's address with the lowest bit set
    // (1 alone for a field without format), so that threads racing on a
    // slot store the same word.
    static constexpr std::size_t kFormatBlock = 1024;
    static constexpr std::size_t kFormatBloecke = 64;
    using FormatBlock = std::array<std::atomic<std::uintptr_t>, kFormatBlock>;
    mutable std::array<std::atomic<FormatBlock*>, kFormatBloecke> formatBloecke_{};
};

// The runtime's own data kind behind a typed view, for the lookups by row
// number; null for a view of another kind.
const MetaDatenartVZApp* eigeneDatenart(const IMetaDataValidierung& meta);

} // namespace kavronrules_48_0
