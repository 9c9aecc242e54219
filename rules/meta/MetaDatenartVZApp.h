#pragma once

#include "rules/iface/IMetaDatenartVZApp.h"
#include "rules/meta/MetaContainer.h"
#include "rules/meta/MetaEntity.h"
#include "rules/meta/MetaFeld.h"
#include "rules/meta/MetaTabellen.h"
#include "rules/meta/generiert/MetaKeys.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavronrules_48_0 {

class IFormatDefinition;
class IMetaDataValidierung;
class ITableCache;
class IXMLReader;
class IXMLWriter;
class MetaContainer;
class MetaFeld;

// Row numbers of the field catalogue and a lookup of fields by name, built
// once; it keeps its own copy of the names.
class FeldNamensIndex {
public:
    static constexpr uint32_t KEINE_ZEILE = 0xFFFFFFFFu;

    // namen[i] is row i's name; for a name given twice the later row wins.
    void baue(const std::vector<std::string_view>& namen);
    // Takes a constant index as it stands (anzahl slots, a power of two,
    // laid out by namensHash, whose names lie in texte).
    void binde(const NamensIndexPlatz* plaetze, std::size_t anzahl, const char* texte);
    uint32_t finde(std::string_view name) const;

    // The hash the slots are laid out by.
    static uint64_t namensHash(std::string_view name);

private:
    // Open addressing. A slot holds the upper half of the name's hash and
    // where the name's entry starts in texte_ (kFrei when free); an entry is
    // the row, the length and the bytes, so a look-up reads the slots and
    // one dense entry instead of the scattered fields.
    struct Platz {
        uint32_t marke;
        uint32_t eintrag;
    };
    static constexpr uint32_t kFrei = 0xFFFFFFFFu;

    bool gleich(uint32_t eintrag, std::string_view name) const;

    std::vector<Platz> plaetze_;
    std::vector<char> texte_;
    std::size_t maske_ = 0;
    // A bound constant index, null for a built one.
    const NamensIndexPlatz* feste_ = nullptr;
    const char* festeTexte_ = nullptr;
};

// The metadata of one data kind in one assessment year, from the form's
// header record, field catalogue and rule-group tree, which must outlive it
// (the generated tables are constant data). Its fields and containers are
// either objects made in advance with the tables, which it takes as they
// stand, or objects it makes from the rows and owns. It owns the format
// definitions, each made on its first request where the objects were made
// in advance (else all at the start, so that a faulty record fails here),
// and the typed view; afterwards it is read-only.
//
// Every field has a row number, its place in the catalogue (0 for the first
// row, parts counted one after the other). Callers that meet the same field
// again and again keep the row number or the MetaFeld pointer and ask the
// field's typed getters instead of looking its name up each time.
class MetaDatenartVZApp : public IMetaDatenartVZApp, public MetaDatenartVZAppSchluessel {
public:
    static constexpr uint32_t KEINE_ZEILE = FeldNamensIndex::KEINE_ZEILE;

    // tableCache may be null; it must outlive the data kind. index, where
    // given, holds the catalogue's look-ups worked out in advance (it must
    // match the catalogue and outlive the data kind); else they are built.
    // feste, where given (with index), holds the field and container
    // objects made in advance from the same tables; the data kind binds
    // them to itself while it lives, so only one data kind at a time can
    // take them.
    MetaDatenartVZApp(const DatenartDefinition* kopf, const FeldKatalog* katalog, const Regelgruppe* baum,
                      ITableCache* tableCache, const KatalogIndex* index = nullptr,
                      const FesteMetadaten* feste = nullptr);
    ~MetaDatenartVZApp() override;
    MetaDatenartVZApp(const MetaDatenartVZApp&) = delete;
    MetaDatenartVZApp& operator=(const MetaDatenartVZApp&) = delete;

    const std::set<std::string>& getSchluessel() const override { return entity_.getSchluessel(); }
    const std::string& getName() const override { return name_; }
    const boost::any& getWert(const std::string& key) const override;
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override;

    // The data kind takes over the objects and destroys them with itself.
    void setXMLReader(const IXMLReader* reader);
    void setXMLWriter(const IXMLWriter* writer);

    // Raises std::runtime_error when the generated code gave none.
    const ITableCache& getTableCache() const;

    // The field a name stands for: a path ("/...") or a unique name, as the
    // key "MetaFeld" answers it.
    const MetaFeld* findeFeld(std::string_view name) const;
    // The field of a unique name, as the key "MetaFeldEindeutig" answers it.
    const MetaFeld* findeFeldEindeutig(std::string_view name) const;
    const MetaFeld* getMetaFeldNachPfad(std::string_view pfad) const;
    const MetaFeld* getMetaFeldNachUniqueName(std::string_view name) const;
    const MetaFeld* getMetaFeldNachNummer(int nummer) const;
    const MetaContainer* getMetaContainer(std::string_view pfad) const;

    // The catalogue by row number.
    std::size_t getFeldAnzahl() const { return feldAnzahl_; }
    // zeile below getFeldAnzahl().
    const MetaFeld& getFeldNachZeile(uint32_t zeile) const
    {
        return festeFelder_ != nullptr ? festeFelder_[zeile] : *eigeneFelder_[zeile];
    }
    // The rule-group tree by number, in tree order.
    std::size_t getContainerAnzahl() const { return containerAnzahl_; }
    // nummer below getContainerAnzahl().
    const MetaContainer& getContainerNachNummer(uint32_t nummer) const
    {
        return festeContainer_ != nullptr ? festeContainer_[nummer] : *eigeneContainer_[nummer];
    }
    // The format of the given number (below getFormatAnzahl()), made on its
    // first request; null for a kind the factory does not know.
    const IFormatDefinition* getFormat(uint32_t nummer) const;
    std::size_t getFormatAnzahl() const { return formatEintraege_.size(); }
    const FormatEintrag& getFormatEintrag(uint32_t nummer) const { return formatEintraege_[nummer]; }
    // The row of a path or unique name (as findeFeld), KEINE_ZEILE for none.
    uint32_t getZeile(std::string_view name) const;
    uint32_t getZeileNachUniqueName(std::string_view name) const { return nachUniqueName_.finde(name); }
    // The row that answers for the unique name of row zeile (below
    // getFeldAnzahl()): zeile itself unless a later row repeats the name.
    // Kept per row, so that a caller holding the row needs no second
    // lookup by name.
    uint32_t getZeileDesUniqueNamens(uint32_t zeile) const { return zeileDesUniqueNamens_[zeile]; }
    // Whether the look-ups are a constant index given at construction.
    bool hasFestenIndex() const { return festerIndex_; }
    // Whether the fields and containers are objects made in advance.
    bool hasFesteObjekte() const { return festeFelder_ != nullptr; }

    IMetaDataValidierung* getMetaDataValidierung() const { return metaDataValidierung_.get(); }
    bool isA12DV() const { return a12dv_; }
    bool hatIndexFelder() const { return hatIndexFelder_; }
    bool isVZbasiert() const { return vzBasiert_; }
    // The occurrences of the data area of a container or a field's unique
    // name; -2 when it has none or the name is unknown.
    int32_t getMaxUsb(std::string_view name) const;

private:
    // The objects of a catalogue given at run time, made at the start.
    void baueObjekte(const FeldKatalog* katalog, const Regelgruppe* baum);
    const std::map<std::string, std::map<std::string, std::string>>& annotierteEntitaeten() const;

    std::string name_;
    MetaEntity entity_;
    bool hatIndexFelder_ = false;
    bool a12dv_ = false;
    bool vzBasiert_ = false;
    std::vector<const IMetaContainer*> datenbereiche_;
    std::vector<std::string> usbIndexFeldNamen_;
    // The binding the fields and containers find the data kind through:
    // the one made in advance, or the data kind's own.
    MetaBindung eigeneBindung_;
    MetaBindung* bindung_ = nullptr;
    // The made formats, one slot per number: 0 while not yet made, else the
    // object's address with the lowest bit set (1 alone for a kind the
    // factory does not know). The slots own the objects, also while the
    // data kind is still being built.
    struct FormatPlaetze {
        std::unique_ptr<std::atomic<std::uintptr_t>[]> plaetze;
        std::size_t anzahl = 0;

        void anlegen(std::size_t n);
        ~FormatPlaetze();
    };
    // The formats' records by number, and the made objects.
    std::span<const FormatEintrag> formatEintraege_;
    std::vector<FormatEintrag> eigeneFormatEintraege_;
    FormatPlaetze formate_;
    // The fields in catalogue order and the containers in tree order: made
    // in advance, or owned.
    const MetaFeld* festeFelder_ = nullptr;
    std::unique_ptr<std::optional<MetaFeld>[]> eigeneFelder_;
    std::size_t feldAnzahl_ = 0;
    const MetaContainer* festeContainer_ = nullptr;
    std::unique_ptr<std::optional<MetaContainer>[]> eigeneContainer_;
    std::size_t containerAnzahl_ = 0;
    // The container numbers sorted by path.
    std::span<const uint32_t> containerNachPfad_;
    std::vector<uint32_t> eigeneContainerNachPfad_;
    // The lists the owned objects point into.
    std::deque<std::vector<long>> eigeneMaxIndexListen_;
    std::vector<std::vector<uint32_t>> eigeneFeldZeilen_;
    std::vector<std::vector<uint32_t>> eigeneKinder_;
    FeldNamensIndex nachPfad_;
    FeldNamensIndex nachUniqueName_;
    // The constant index's rows or the data kind's own.
    std::span<const uint32_t> zeileDesUniqueNamens_;
    std::span<const FeldNummerZeile> zeilenNachNummer_;
    std::vector<uint32_t> eigeneZeileDesUniqueNamens_;
    std::vector<FeldNummerZeile> eigeneZeilenNachNummer_;
    bool festerIndex_ = false;
    boost::posix_time::ptime stichtag_;
    ITableCache* tableCache_;
    mutable std::once_flag annotierteFlag_;
    mutable std::map<std::string, std::map<std::string, std::string>> annotierteEntitaeten_;
    const AnnotationPaar* kopfAnnotationen_ = nullptr;
    const FeldKatalog* katalog_ = nullptr;
    const Regelgruppe* baum_ = nullptr;
    std::unique_ptr<const IXMLReader> xmlReader_;
    std::unique_ptr<const IXMLWriter> xmlWriter_;
    // Last: the view refers to the tables above.
    std::unique_ptr<IMetaDataValidierung> metaDataValidierung_;
};

} // namespace kavronrules_48_0
