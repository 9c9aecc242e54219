#pragma once

#include "rules/iface/IMetaFeld.h"
#include "rules/meta/MetaEntity.h"
#include "rules/meta/MetaKeys.h"
#include "rules/meta/MetaTabellen.h"

#include <mutex>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavronrules_48_0 {

class DarstellungsInformationIntern;
class IFormatDefinition;
class IMetaDataValidierung;
class MetaContainer;
class MetaDatenartVZApp;

// The answer of "Validierung" when no check could be made: the tax-number
// types need definition data.
enum ValidType { NICHT_GEPRUEFT = 0 };

// The metadata of one field: one catalogue row, which must outlive it. The
// answers the check asks for on every value (names, maximum indices and
// occurrences, flags, the format) are typed and read straight from the row;
// the string-keyed entity is built on the first request for one of its
// keys, so a start pays only for the fields that are asked that way.
// Read-only apart from these answers computed once, thread-safely.
class MetaFeld : public IMetaFeld, public MetaFeldSchluessel {
public:
    using SbKzMap = std::map<std::vector<long>, std::pair<std::string, std::string>>;

    // The empty index value that callers without one pass.
    static const std::string KEIN_INDEXWERT;

    // maxIndices: the MaxIndex of each enclosing container that has one,
    // outermost first, then the row's MaxZeile; maxUsb: the occurrences of
    // the field's data area, -2 without. The format belongs to the data
    // kind and may be shared by fields of one format record, the list of
    // maximum indices by the fields of one rule group and MaxZeile.
    MetaFeld(const MetaDatenartVZApp* datenart, const FeldKatalogEintrag* eintrag, uint32_t zeile,
             const MetaContainer* container, const IFormatDefinition* format, const std::vector<long>* maxIndices,
             int32_t maxUsb);
    ~MetaFeld() override;
    MetaFeld(const MetaFeld&) = delete;
    MetaFeld& operator=(const MetaFeld&) = delete;

    const std::set<std::string>& getSchluessel() const override;
    const std::string& getName() const override;
    const boost::any& getWert(const std::string& key) const override;
    const std::string& getSbKzWert(const std::vector<long>& indices, const std::string& indexWert) const override;
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override;
    const std::pair<std::string, std::string>& getSbKzEintrag(const std::vector<long>& indices,
                                                              const std::string& indexWert) const override;
    std::string convert(const std::string& wert, const DarstellungsInformation* darstellung, bool zurDarstellung,
                        const IDefdatenSteuernummer* defdaten) const override;

    // The typed answers, without string keys and without building the
    // entity.
    // The row number in the data kind's catalogue, 0 for its first row.
    uint32_t getZeile() const { return zeile_; }
    const FeldKatalogEintrag& getEintrag() const { return *eintrag_; }
    const std::string& getPfadName() const { return pfad_; }
    const std::string& getUniqueName() const { return uniqueName_; }
    // The rule group the field stands in.
    const MetaContainer* getContainer() const { return container_; }
    // The name of the field's data area: the path's first component
    // without "/" ("EUER" for "/EUER/...").
    std::string_view getBereichsName() const;
    const std::vector<long>& getMaxIndices() const { return *maxIndices_; }
    int32_t getMaxZeile() const { return static_cast<int32_t>(eintrag_->maxZeile); }
    // -2 when the field's data area has no occurrences.
    int32_t getMaxUsb() const { return maxUsb_; }
    int getValidierungsNummer() const { return static_cast<int>(eintrag_->feldNummer); }
    bool istIndexFeld() const { return eintrag_->indexFeld; }
    bool istExplizitPflicht() const { return eintrag_->explicitlyMandatory; }
    // Null when the row's format kind is unknown.
    const IFormatDefinition* getFormatDefinition() const { return format_; }
    // The data kind's assessment year; 2000 when it has none.
    uint32_t getVZJahr() const;

private:
    // The string-keyed values, built on first use.
    const MetaEntity& entity() const;
    void baueEntity() const;
    std::string feldtyp() const;
    const IMetaDataValidierung* sicht() const;
    std::unique_ptr<DarstellungsInformationIntern> aufgeloest(const DarstellungsInformation& darstellung) const;
    // The text of the value's first formal error under the settings; empty
    // when the value passes.
    std::string ersterFormalerFehler(const std::string& wert, const DarstellungsInformationIntern& darstellung,
                                     const IDefdatenSteuernummer* defdaten) const;
    int getLaengeZurDarstellung(const DarstellungsInformation& darstellung, const std::string& key) const;
    const std::pair<std::string, std::string>& sbKzSuche(const std::vector<long>& indices,
                                                         const std::string& indexWert) const;

    // Answers computed on first request.
    mutable std::once_flag entityFlag_;
    mutable std::unique_ptr<MetaEntity> entity_;
    mutable std::once_flag enumLaengenFlag_;
    mutable boost::any enumMaxLaenge_;
    mutable boost::any enumMinLaenge_;
    mutable std::once_flag enumFehlertextFlag_;
    mutable boost::any enumFehlertext_;
    mutable std::once_flag stringMinFlag_;
    mutable boost::any stringMinLaenge_;
    mutable std::once_flag stringMaxFlag_;
    mutable boost::any stringMaxLaenge_;
    mutable std::once_flag nameFlag_;
    mutable boost::any name_;
    // The two keys asked most often, without building the entity.
    mutable std::once_flag pfadFlag_;
    mutable boost::any pfadWert_;
    mutable std::once_flag uniqueNameFlag_;
    mutable boost::any uniqueNameWert_;
    mutable std::once_flag kategorienFlag_;
    mutable boost::any kategorien_;
    mutable std::once_flag indexFeldFlag_;
    mutable boost::any indexFeld_;

    const MetaDatenartVZApp* datenart_;
    const FeldKatalogEintrag* eintrag_;
    const MetaContainer* container_;
    uint32_t zeile_;
    int32_t maxUsb_;
    const IFormatDefinition* format_;
    std::string pfad_;
    std::string uniqueName_;
    std::string nameText_;
    const std::vector<long>* maxIndices_;
};

} // namespace kavronrules_48_0
