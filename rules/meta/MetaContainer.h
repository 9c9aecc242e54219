#pragma once

#include "rules/iface/IMetaContainer.h"
#include "rules/meta/MetaEntity.h"
#include "rules/meta/MetaTabellen.h"
#include "rules/meta/generiert/MetaKeys.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kavronrules_48_0 {

class IMetaFeld;
struct MetaBindung;

// A data area ("/EUER") or a section inside it: a view over one row of the
// rule-group tree, which must outlive it, and over the lists the data kind
// worked out for it (or that were made in advance with the tables). Like
// the fields, it holds only pointers and numbers; its string-keyed answers
// are made on the first request and freed with it.
class MetaContainer : public IMetaContainer, public MetaContainerSchluessel {
public:
    // nummer: the container's place in the tree; maxIndices: the parent's
    // list, then the row's own MaxIndex (also 0); maxUsbBereich: the
    // occurrences of the container's data area, -2 without; felder: the
    // rows of the container's fields; kinder: the numbers of the containers
    // right inside it, in tree order.
    constexpr MetaContainer(const MetaBindung* bindung, const Regelgruppe* zeile, uint32_t nummer, uint32_t pfadLaenge,
                            const long* maxIndices, uint32_t maxIndexAnzahl, int32_t maxUsbBereich,
                            const uint32_t* felder, uint32_t feldAnzahl, const uint32_t* kinder, uint32_t kinderAnzahl)
        : bindung_(bindung), zeile_(zeile), maxIndices_(maxIndices), felder_(felder), kinder_(kinder), nummer_(nummer),
          pfadLaenge_(pfadLaenge), maxIndexAnzahl_(maxIndexAnzahl), maxUsbBereich_(maxUsbBereich),
          feldAnzahl_(feldAnzahl), kinderAnzahl_(kinderAnzahl)
    {
    }
    constexpr ~MetaContainer() override
    {
        if (!std::is_constant_evaluated()) {
            gibFrei();
        }
    }
    MetaContainer(const MetaContainer&) = delete;
    MetaContainer& operator=(const MetaContainer&) = delete;

    const std::set<std::string>& getSchluessel() const override;
    const std::string& getName() const override;
    const boost::any& getWert(const std::string& key) const override;
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override;

    uint32_t getNummer() const { return nummer_; }
    const Regelgruppe& getRegelgruppe() const { return *zeile_; }
    std::string_view getPfad() const { return {zeile_->pfad, pfadLaenge_}; }
    // The list under "MaxIndices".
    std::span<const long> getMaxIndexListe() const { return {maxIndices_, maxIndexAnzahl_}; }
    // The occurrences of the container's data area; -2 without.
    int32_t getMaxUsbBereich() const { return maxUsbBereich_; }
    std::span<const uint32_t> getFeldZeilen() const { return {felder_, feldAnzahl_}; }
    std::span<const uint32_t> getKinder() const { return {kinder_, kinderAnzahl_}; }

private:
    struct Zusatz;

    Zusatz& zusatz() const;
    void gibFrei();

    const MetaBindung* bindung_;
    const Regelgruppe* zeile_;
    const long* maxIndices_;
    const uint32_t* felder_;
    const uint32_t* kinder_;
    uint32_t nummer_;
    uint32_t pfadLaenge_;
    uint32_t maxIndexAnzahl_;
    int32_t maxUsbBereich_;
    uint32_t feldAnzahl_;
    uint32_t kinderAnzahl_;
    mutable std::atomic<Zusatz*> zusatz_{nullptr};
};

// The last component of a path; the whole text when it holds no "/".
std::string letzteKomponente(const std::string& pfad);

// A list of annotation pairs as a map; a later key replaces an earlier one
// and a null text reads as the empty text.
std::map<std::string, std::string> leseAnnotationen(const AnnotationPaar* paare);

} // namespace kavronrules_48_0
