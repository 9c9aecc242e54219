#pragma once

#include "rules/iface/IMetaFeld.h"
#include "rules/meta/MetaEntity.h"
#include "rules/meta/MetaTabellen.h"
#include "rules/meta/generiert/MetaKeys.h"

#include <atomic>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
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

// Where the field and container objects of one catalogue find their data
// kind: the data kind that takes them sets it while it lives.
struct MetaBindung {
    const MetaDatenartVZApp* datenart = nullptr;
};

// The metadata of one field: a view over one catalogue row, which must
// outlive it. It holds only pointers and numbers, so a catalogue's fields
// can be constant data made in advance (or be made by the data kind, for a
// catalogue given at run time). The answers the check asks for on every
// value (names, maximum indices and occurrences, flags, the format) are
// typed and read straight from the row; the string-keyed answers and the
// texts are made on the first request and kept by the field, which frees
// them when it goes, so a field nobody asked costs nothing at either end.
// Read-only apart from these answers computed once, thread-safely.
class MetaFeld : public IMetaFeld, public MetaFeldSchluessel {
public:
    using SbKzMap = std::map<std::vector<long>, std::pair<std::string, std::string>>;

    // The empty index value that callers without one pass.
    static const std::string KEIN_INDEXWERT;
    // The format number of a field without format.
    static constexpr uint32_t KEIN_FORMAT = 0xFFFFFFFFu;

    // zeile: the row's number in the catalogue; formatNummer: the data
    // kind's number of the row's format; maxIndices: the MaxIndex of each
    // enclosing container that has one, outermost first, then the row's
    // MaxZeile; maxUsb: the occurrences of the field's data area, -2
    // without; pfadLaenge and uniqueNameLaenge: the bytes of the row's
    // texts.
    constexpr MetaFeld(const MetaBindung* bindung, const FeldKatalogEintrag* eintrag, uint32_t zeile,
                       const MetaContainer* container, uint32_t formatNummer, const long* maxIndices,
                       uint32_t maxIndexAnzahl, int32_t maxUsb, uint32_t pfadLaenge, uint32_t uniqueNameLaenge)
        : bindung_(bindung), eintrag_(eintrag), container_(container), maxIndices_(maxIndices), zeile_(zeile),
          formatNummer_(formatNummer), maxIndexAnzahl_(maxIndexAnzahl), maxUsb_(maxUsb), pfadLaenge_(pfadLaenge),
          uniqueNameLaenge_(uniqueNameLaenge)
    {
    }
    constexpr ~MetaFeld() override
    {
        if (!std::is_constant_evaluated()) {
            gibFrei();
        }
    }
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
    std::string_view getPfadName() const { return {eintrag_->pfadName, pfadLaenge_}; }
    std::string_view getUniqueName() const { return {eintrag_->uniqueName, uniqueNameLaenge_}; }
    // The same texts as strings, made on first request.
    const std::string& getPfadNameText() const;
    const std::string& getUniqueNameText() const;
    // The rule group the field stands in.
    const MetaContainer* getContainer() const { return container_; }
    // The name of the field's data area: the path's first component
    // without "/" ("EUER" for "/EUER/...").
    std::string_view getBereichsName() const;
    std::span<const long> getMaxIndexListe() const { return {maxIndices_, maxIndexAnzahl_}; }
    // The same list as a vector, made on first request.
    const std::vector<long>& getMaxIndices() const;
    int32_t getMaxZeile() const { return static_cast<int32_t>(eintrag_->maxZeile); }
    // -2 when the field's data area has no occurrences.
    int32_t getMaxUsb() const { return maxUsb_; }
    int getValidierungsNummer() const { return static_cast<int>(eintrag_->feldNummer); }
    bool isIndexFeld() const { return eintrag_->indexFeld; }
    bool isExplizitPflicht() const { return eintrag_->explicitlyMandatory; }
    // The line of the printed form, as getWert(KEY_VordruckZeilennummer)
    // gives it; empty for none.
    std::string_view getVordruckZeilennummer() const
    {
        const char* zeile = eintrag_->vordruckZeilennummer;
        return zeile != nullptr ? std::string_view(zeile) : std::string_view();
    }
    // The data kind's number of the field's format, KEIN_FORMAT for none.
    uint32_t getFormatNummer() const { return formatNummer_; }
    // Null when the row's format kind is unknown.
    const IFormatDefinition* getFormatDefinition() const;
    // The data kind's assessment year; 2000 when it has none.
    uint32_t getVZJahr() const;

private:
    struct Texte;
    struct Zusatz;

    const MetaDatenartVZApp& datenart() const { return *bindung_->datenart; }
    // The texts and the list made on request, and the string-keyed
    // answers; each made by its first caller.
    Texte& texte() const;
    Zusatz& zusatz() const;
    void gibFrei();
    std::string_view nameView() const;
    // The string-keyed values, built on first use.
    const MetaEntity& entity() const;
    std::unique_ptr<MetaEntity> baueEntity() const;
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

    const MetaBindung* bindung_;
    const FeldKatalogEintrag* eintrag_;
    const MetaContainer* container_;
    const long* maxIndices_;
    uint32_t zeile_;
    uint32_t formatNummer_;
    uint32_t maxIndexAnzahl_;
    int32_t maxUsb_;
    uint32_t pfadLaenge_;
    uint32_t uniqueNameLaenge_;
    mutable std::atomic<Texte*> texte_{nullptr};
    mutable std::atomic<Zusatz*> zusatz_{nullptr};
};

} // namespace kavronrules_48_0
