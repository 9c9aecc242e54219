/*
 * Builds one data kind's metadata from static catalogue tables and answers lookups on it by path,
 * unique name, number and rule group path. The constructor either takes over field and container
 * objects made in advance or has baueObjekte make them, then sets up the name indexes, fills the
 * key/value entity and finally points the shared binding at itself. A lookup by name goes through
 * a hash index to a row number and from there to the field object; rule groups are found by binary
 * search over their sorted paths. Formats and the map of annotated entities can come into being
 * during later const calls, guarded by atomics and a once flag. The head's annotations, the
 * catalogue and the rule group table are kept as pointers, so they must outlive the object.
 */
#include "rules/meta/MetaDatenartVZApp.h"

#include "rules/iface/IFormatDefinition.h"
#include "rules/iface/IXMLReaderWriter.h"
#include "rules/meta/FormatDefinitionFactory.h"
#include "rules/meta/MetaContainer.h"
#include "rules/meta/MetaDataValidierungIntern.h"
#include "rules/meta/MetaFeld.h"
#include "util/OpenAddressing.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include <algorithm>
#include <cstring>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace kavronrules_48_0 {

namespace {

// A null pointer in the tables counts as an empty text; a std::string must not be constructed from
// null.
std::string text(const char* t) { return t != nullptr ? t : ""; }

// A new stream takes the global locale, which may group digits. With the classic one 2024 always
// becomes "2024", never "2.024", which matters because the result goes into the data kind's name.
std::string zahlText(int32_t zahl)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << zahl;
    return out.str();
}

// "/A/B/C" gives "/A/B"; "/A" gives an empty view because its only slash is at position 0, and so
// does a text without a slash. Callers take the empty result as the sign of a top-level group. The
// view points into the argument's characters and is valid only as long as they are.
std::string_view elternPfadVon(std::string_view pfad)
{
    const std::size_t pos = pfad.rfind('/');
    return pos == std::string_view::npos || pos == 0 ? std::string_view() : pfad.substr(0, pos);
}

// any_cast matches the exact type and converts nothing, so a parameter holding a const char* is
// refused like a number would be. The text in erwartet only completes the message.
std::string leseText(const std::vector<boost::any>& params, const char* erwartet)
{
    if (params.size() != 1) {
        throw std::runtime_error("Anzahl der Parameter muss 1 sein");
    }
    try {
        return boost::any_cast<std::string>(params[0]);
    } catch (const boost::bad_any_cast&) {
        throw std::runtime_error(std::string("Falscher Datentyp fuer Parameter (erwartet: ") + erwartet + ").");
    }
}

// memcpy permits a load from any address, aligned or not. The value depends on the machine's byte
// order, and the hash with it. The caller must make sure that eight bytes are readable.
uint64_t lade8(const char* p)
{
    uint64_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

uint32_t lade4(const char* p)
{
    uint32_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

} // namespace

// Field names are short and differ mostly at their ends (a path's last
// component, a unique name's digits): the length, the first and the last
// eight bytes and the middle ones are mixed in a few instructions. Names the
// hash cannot tell apart still differ in the byte compare.
uint64_t FeldNamensIndex::namensHash(std::string_view name)
{
    const char* p = name.data();
    const std::size_t n = name.size();
    uint64_t a = 0;
    uint64_t b = 0;
    // The two loads overlap for short names: with n = 10 they cover bytes 0-7 and 2-9. From 17
    // bytes on the eight around the middle join in, for n = 20 bytes 6-13 between 0-7 and 12-19.
    // Up to 24 bytes every byte counts; in longer names some do not enter the hash, which is why a
    // hit is always confirmed by comparing bytes.
    if (n >= 8) {
        a = lade8(p);
        b = lade8(p + n - 8);
        if (n > 16) {
            a ^= lade8(p + n / 2 - 4) * 0x9E3779B97F4A7C15ull;
        }
    } else if (n >= 4) {
        a = lade4(p);
        b = lade4(p + n - 4);
    } else if (n > 0) {
        // One to three bytes: for n = 1 all three reads hit the same byte, for n = 2 the last two
        // do. "a" and "aa" thus give the same a, and only the length mixed in below separates
        // them. An empty name reads no byte at all, so its data pointer may be null.
        a = static_cast<uint64_t>(static_cast<unsigned char>(p[0])) << 16 |
            static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 | static_cast<unsigned char>(p[n - 1]);
    }
    // Both halves of the 128-bit product are folded together, so the high bits also reach the low
    // ones. The callers need both ends: the upper 32 bits become the marke, and the whole hash
    // starts the probing. Tables passed to binde are searched with this same function, so a change
    // here makes them unusable until they are filled anew.
    const unsigned __int128 produkt =
        static_cast<unsigned __int128>(a ^ 0xA0761D6478BD642Full) * (b ^ n ^ 0xE7037ED1A0B428DBull);
    return static_cast<uint64_t>(produkt) ^ static_cast<uint64_t>(produkt >> 64);
}

// Each distinct name becomes one record in texte_: four bytes row number, four bytes length, then
// the name's bytes. A slot keeps the record's offset. "ab" and "cde" give records at 0 and 10 and
// 21 bytes in all. Records are not aligned, hence the memcpy for the numbers, and offsets have 32
// bits, which limits the total text. finde prefers a bound table, so this is for an index that has
// not been bound.
void FeldNamensIndex::baue(const std::vector<std::string_view>& namen)
{
    const std::size_t groesse = tavik::util::slotsFor(namen.size());
    plaetze_.assign(groesse, Platz{0, kFrei});
    maske_ = groesse - 1;
    texte_.clear();
    for (uint32_t zeile = 0; zeile < namen.size(); ++zeile) {
        const std::string_view name = namen[zeile];
        const uint64_t h = namensHash(name);
        const auto marke = static_cast<uint32_t>(h >> 32);
        // The probing ends at the name's own slot or at a free one. Comparing the marke first
        // spares the byte compare for nearly all slots that belong to other names.
        Platz& platz = plaetze_[tavik::util::probe(h, maske_, [&](std::size_t i) {
            const Platz& p = plaetze_[i];
            return p.eintrag == kFrei || (p.marke == marke && gleich(p.eintrag, name));
        })];
        if (platz.eintrag == kFrei) {
            platz.marke = marke;
            // The offset must be taken before texte_ grows, since the old end is where the new
            // record starts. The row number's four bytes are left open here and written after the
            // branch, for new and repeated names alike.
            platz.eintrag = static_cast<uint32_t>(texte_.size());
            const auto laenge = static_cast<uint32_t>(name.size());
            texte_.resize(texte_.size() + 2 * sizeof(uint32_t));
            std::memcpy(texte_.data() + platz.eintrag + sizeof(uint32_t), &laenge, sizeof laenge);
            texte_.insert(texte_.end(), name.begin(), name.end());
        }
        // For a name given twice the later row wins.
        std::memcpy(texte_.data() + platz.eintrag, &zeile, sizeof zeile);
    }
}

// The length is compared first, so memcmp never reads past the record into the next one.
bool FeldNamensIndex::gleich(uint32_t eintrag, std::string_view name) const
{
    uint32_t laenge = 0;
    std::memcpy(&laenge, texte_.data() + eintrag + sizeof(uint32_t), sizeof laenge);
    return laenge == name.size() &&
           std::memcmp(texte_.data() + eintrag + 2 * sizeof(uint32_t), name.data(), name.size()) == 0;
}

// The tables are used in place and not copied, so they must live as long as the index. anzahl - 1
// serves as the mask, so anzahl must not be 0. From here on finde ignores the index's own slots.
void FeldNamensIndex::binde(const NamensIndexPlatz* plaetze, std::size_t anzahl, const char* texte)
{
    plaetze_.clear();
    texte_.clear();
    feste_ = plaetze;
    maske_ = anzahl - 1;
    festeTexte_ = texte;
}

uint32_t FeldNamensIndex::finde(std::string_view name) const
{
    if (feste_ != nullptr) {
        const uint64_t h = namensHash(name);
        const auto marke = static_cast<uint32_t>(h >> 32);
        // The slot holds all that is compared but the name's bytes.
        const NamensIndexPlatz& platz = feste_[tavik::util::probe(h, maske_, [&](std::size_t i) {
            const NamensIndexPlatz& p = feste_[i];
            return p.zeile == kFrei || (p.marke == marke && p.laenge == name.size() &&
                                        std::memcmp(festeTexte_ + p.text, name.data(), name.size()) == 0);
        })];
        return platz.zeile == kFrei ? KEINE_ZEILE : platz.zeile;
    }
    // An index that was neither built nor bound has no slot to probe, so each name is unknown to
    // it.
    if (plaetze_.empty()) {
        return KEINE_ZEILE;
    }
    const uint64_t h = namensHash(name);
    const auto marke = static_cast<uint32_t>(h >> 32);
    const Platz& platz = plaetze_[tavik::util::probe(h, maske_, [&](std::size_t i) {
        const Platz& p = plaetze_[i];
        return p.eintrag == kFrei || (p.marke == marke && gleich(p.eintrag, name));
    })];
    if (platz.eintrag == kFrei) {
        return KEINE_ZEILE;
    }
    uint32_t zeile = 0;
    std::memcpy(&zeile, texte_.data() + platz.eintrag, sizeof zeile);
    return zeile;
}

// feste and index are separate choices: objects made in advance demand an index, while objects
// built here work with or without one. Nothing shared is changed before the last statement. A
// constructor that throws therefore leaves the binding as it was, and the destructor, which would
// reset it, does not run in that case.
MetaDatenartVZApp::MetaDatenartVZApp(const DatenartDefinition* kopf, const FeldKatalog* katalog,
                                     const Regelgruppe* baum, ITableCache* tableCache, const KatalogIndex* index,
                                     const FesteMetadaten* feste)
    : entity_(SCHLUESSEL_LISTE), a12dv_(kopf->a12dv), vzBasiert_(kopf->vzBasiert), tableCache_(tableCache),
      kopfAnnotationen_(kopf->annotationen), katalog_(katalog), baum_(baum)
{
    // The calendar's own range error; checked here so that a year beyond 16
    // bits cannot wrap into the range.
    if (kopf->stichtagJahr < 1400 || kopf->stichtagJahr > 9999) {
        throw boost::gregorian::bad_year();
    }
    // The reference date is 1 January at midnight: the year 2024 gives 2024-01-01 00:00:00.
    stichtag_ = boost::posix_time::ptime(boost::gregorian::date(static_cast<unsigned short>(kopf->stichtagJahr), 1, 1));

    // Application "X", data kind "Y", vz 2024 and runtime version "7" give "X_Y_2024_7". A null
    // text leaves its place empty but keeps the underscores.
    name_ = text(kopf->anwendung) + "_" + text(kopf->datenart) + "_" +
            (kopf->vzBasiert ? zahlText(kopf->vz) : text(kopf->appVersion)) + "_" + text(kopf->runtimeVersion);

    if (feste != nullptr) {
        std::size_t zeilen = 0;
        // The catalogue is a list of parts ended by a null part, and each part is ended by a row
        // with a null pfadName; the rule groups end with a null pfad. Only the numbers of rows and
        // groups are compared with the objects made in advance, not their contents.
        for (const FeldKatalog* teil = katalog; teil != nullptr && *teil != nullptr; ++teil) {
            for (const FeldKatalogEintrag* zeile = *teil; zeile->pfadName != nullptr; ++zeile) {
                ++zeilen;
            }
        }
        std::size_t gruppen = 0;
        for (const Regelgruppe* zeile = baum; zeile != nullptr && zeile->pfad != nullptr; ++zeile) {
            ++gruppen;
        }
        if (index == nullptr || feste->feldAnzahl != zeilen || feste->containerAnzahl != gruppen) {
            throw std::invalid_argument(
                "Fehlerhafte Codeerzeugung: die Objekte des Feldkatalogs passen nicht zum Katalog");
        }
        // Objects made in advance find their data kind through the one binding, so they can serve
        // only one at a time. The destructor clears the binding, after which another data kind may
        // take them.
        if (feste->bindung->datenart != nullptr) {
            throw std::logic_error("Die Objekte des Feldkatalogs gehoeren schon einer anderen Datenart");
        }
        festeFelder_ = feste->felder;
        feldAnzahl_ = feste->feldAnzahl;
        festeContainer_ = feste->container;
        containerAnzahl_ = feste->containerAnzahl;
        containerNachPfad_ = std::span<const uint32_t>(feste->containerNachPfad, containerAnzahl_);
        formatEintraege_ = std::span<const FormatEintrag>(feste->formate, feste->formatAnzahl);
        // Only empty slots are made here; getFormat fills each one on its first request.
        formate_.anlegen(formatEintraege_.size());
    } else {
        baueObjekte(katalog, baum);
    }

    // This pass must come before the entity is filled, which stores datenbereiche_ and
    // hatIndexFelder_. Groups without a parent path are the data areas, collected in the order of
    // their numbers.
    for (uint32_t nummer = 0; nummer < containerAnzahl_; ++nummer) {
        const MetaContainer& c = getContainerNachNummer(nummer);
        const Regelgruppe& zeile = c.getRegelgruppe();
        if (elternPfadVon(c.getPfad()).empty()) {
            datenbereiche_.push_back(&c);
            if (zeile.usbIndexFeld != nullptr && *zeile.usbIndexFeld != '\0') {
                usbIndexFeldNamen_.push_back(letzteKomponente(zeile.usbIndexFeld));
            }
        }
        if (zeile.indexFeldNamen != nullptr && *zeile.indexFeldNamen != '\0') {
            hatIndexFelder_ = true;
        }
    }

    if (index != nullptr) {
        if (index->zeilen != feldAnzahl_) {
            throw std::invalid_argument(
                "Fehlerhafte Codeerzeugung: der Index des Feldkatalogs passt nicht zum Katalog");
        }
        // The index tables are used where they lie, and only their row count has been checked.
        // zeilenNachNummer must already be sorted by number, because getMetaFeldNachNummer
        // searches it by halving.
        nachPfad_.binde(index->nachPfad, index->pfadPlaetze, index->pfadTexte);
        nachUniqueName_.binde(index->nachUniqueName, index->uniqueNamePlaetze, index->uniqueNameTexte);
        zeileDesUniqueNamens_ = std::span<const uint32_t>(index->zeileDesUniqueNamens, feldAnzahl_);
        zeilenNachNummer_ = std::span<const FeldNummerZeile>(index->zeilenNachNummer, feldAnzahl_);
        festerIndex_ = true;
    } else {
        std::vector<std::string_view> pfade;
        std::vector<std::string_view> uniqueNamen;
        pfade.reserve(feldAnzahl_);
        uniqueNamen.reserve(feldAnzahl_);
        eigeneZeilenNachNummer_.reserve(feldAnzahl_);
        for (uint32_t i = 0; i < feldAnzahl_; ++i) {
            const MetaFeld& f = getFeldNachZeile(i);
            pfade.push_back(f.getPfadName());
            uniqueNamen.push_back(f.getUniqueName());
            eigeneZeilenNachNummer_.push_back({f.getValidierungsNummer(), f.getZeile()});
        }
        nachPfad_.baue(pfade);
        nachUniqueName_.baue(uniqueNamen);
        eigeneZeileDesUniqueNamens_.reserve(feldAnzahl_);
        // Each row gets the row its unique name leads to. That is the row itself unless the name
        // is repeated: if rows 0 and 2 share a name, both entries are 2. The index must be built
        // before this loop.
        for (const std::string_view name : uniqueNamen) {
            eigeneZeileDesUniqueNamens_.push_back(nachUniqueName_.finde(name));
        }
        // Stable, so that for a number given twice the later row comes last.
        std::stable_sort(eigeneZeilenNachNummer_.begin(), eigeneZeilenNachNummer_.end(),
                         [](const auto& a, const auto& b) { return a.nummer < b.nummer; });
        // The spans point into the object's own vectors, so they are set only once these are
        // complete; a later push_back could leave them dangling.
        zeileDesUniqueNamens_ = eigeneZeileDesUniqueNamens_;
        zeilenNachNummer_ = eigeneZeilenNachNummer_;
    }

    entity_.setWert(KEY_Datenart, text(kopf->datenart));
    // The year and the application version are entered only if present, so their keys stay unset
    // otherwise. Missing texts under the keys below are entered as empty strings.
    if (kopf->vz != 0) {
        entity_.setWert(KEY_VZ, zahlText(kopf->vz));
    }
    if (kopf->appVersion != nullptr && *kopf->appVersion != '\0') {
        entity_.setWert(KEY_AppVersion, std::string(kopf->appVersion));
    }
    entity_.setWert(KEY_VZbasiert, kopf->vzBasiert);
    entity_.setWert(KEY_Anwendung, text(kopf->anwendung));
    entity_.setWert(KEY_Version, text(kopf->version));
    entity_.setWert(KEY_BranchUrsprung, text(kopf->branchUrsprung));
    entity_.setWert(KEY_Dezimaltrenner, kopf->dezimaltrenner);
    entity_.setWert(KEY_ContainerListe, datenbereiche_);
    entity_.setWert(KEY_IndexFields, hatIndexFelder_);
    entity_.setWert(KEY_A12DV, kopf->a12dv);
    // The cast gives the null the same pointer type that setXMLReader stores later, so the key's
    // value has one type before and after. The writer's key follows the same rule.
    entity_.setWert(KEY_XMLReader, static_cast<const IXMLReader*>(nullptr));
    entity_.setWert(KEY_XMLWriter, static_cast<const IXMLWriter*>(nullptr));
    entity_.setWert(KEY_eXMLRootGroupLevelAsRoot, kopf->rootGroupLevelAsRoot);
    entity_.setWert(KEY_eXMLRootElementName, text(kopf->rootElementName));
    entity_.setWert(KEY_eXMLSchemaSpecificationVersion, text(kopf->schemaSpecificationVersion));
    entity_.setWert(KEY_DVLNamespace, text(kopf->dvlNamespace));
    entity_.setWert(KEY_AnhaengeVersion, text(kopf->anhaengeVersion));
    entity_.setWert(KEY_AnhaengeNamespace, text(kopf->anhaengeNamespace));
    if (kopf->annotationen != nullptr) {
        entity_.setWert(KEY_Annotation, leseAnnotationen(kopf->annotationen));
    }

    // The view keeps references to usbIndexFeldNamen_ and stichtag_, not copies; both are members
    // and must already have their final values.
    metaDataValidierung_ = std::make_unique<MetaDataValidierungIntern>(this, kopf->dezimaltrenner, usbIndexFeldNamen_,
                                                                       static_cast<uint32_t>(kopf->vz), stichtag_);
    // Last, when nothing can fail any more: the objects made in advance
    // answer for this data kind from now on.
    if (feste != nullptr) {
        bindung_ = feste->bindung;
    } else {
        bindung_ = &eigeneBindung_;
    }
    bindung_->datenart = this;
}

// Works in three passes: rule groups from the top down, then catalogue rows, then the objects
// themselves. The objects receive raw pointers into eigeneMaxIndexListen_, eigeneKinder_ and
// eigeneFeldZeilen_. The first must therefore keep its elements in place while it grows, and the
// other two must not change once the containers are made.
void MetaDatenartVZApp::baueObjekte(const FeldKatalog* katalog, const Regelgruppe* baum)
{
    std::vector<const Regelgruppe*> gruppen;
    for (const Regelgruppe* zeile = baum; zeile != nullptr && zeile->pfad != nullptr; ++zeile) {
        gruppen.push_back(zeile);
    }
    containerAnzahl_ = gruppen.size();
    // For a path given twice the later row answers.
    std::map<std::string_view, uint32_t> nachPfad;
    // listen has one entry per level, vorhandene leaves out levels with maximum 0. For /A with 1,
    // /A/B with 0 and /A/B/C with 5, the last group gets {1, 0, 5} in listen and {1, 5} in
    // vorhandene. Containers receive the first kind, fields build on the second.
    std::vector<const std::vector<long>*> listen(containerAnzahl_);
    std::vector<const std::vector<long>*> vorhandene(containerAnzahl_);
    eigeneKinder_.assign(containerAnzahl_, {});
    eigeneFeldZeilen_.assign(containerAnzahl_, {});
    for (uint32_t nummer = 0; nummer < containerAnzahl_; ++nummer) {
        const Regelgruppe& zeile = *gruppen[nummer];
        const std::string_view pfad = zeile.pfad;
        const std::string_view eltern = elternPfadVon(pfad);
        std::vector<long> liste;
        std::vector<long> vorhanden;
        if (!eltern.empty()) {
            // Only groups already passed are in the map, so a parent has to stand before its
            // children in the table.
            auto it = nachPfad.find(eltern);
            if (it == nachPfad.end()) {
                throw std::invalid_argument("Fehlerhafte Codeerzeugung: Regelgruppe " + std::string(pfad) +
                                            " ohne Elterngruppe");
            }
            liste = *listen[it->second];
            vorhanden = *vorhandene[it->second];
            eigeneKinder_[it->second].push_back(nummer);
        }
        if (zeile.maxIndex != 0) {
            vorhanden.push_back(zeile.maxIndex);
        }
        liste.push_back(zeile.maxIndex);
        listen[nummer] = &eigeneMaxIndexListen_.emplace_back(std::move(liste));
        vorhandene[nummer] = &eigeneMaxIndexListen_.emplace_back(std::move(vorhanden));
        nachPfad[pfad] = nummer;
    }
    // The map is ordered by path, so the numbers come out in the order that getMetaContainer's
    // binary search relies on. A repeated path contributes one number only.
    for (const auto& [pfad, nummer] : nachPfad) {
        eigeneContainerNachPfad_.push_back(nummer);
    }
    containerNachPfad_ = eigeneContainerNachPfad_;

    // Which rule group each row stands in, and each row's format.
    std::vector<const FeldKatalogEintrag*> zeilen;
    std::vector<uint32_t> containerDerZeile;
    std::vector<uint32_t> formatDerZeile;
    std::map<std::pair<uint32_t, const void*>, uint32_t> formatNachRecord;
    std::vector<std::unique_ptr<IFormatDefinition>> formate;
    uint32_t container = 0;
    std::string_view letzterElternPfad;
    bool ersteZeile = true;
    for (const FeldKatalog* teil = katalog; teil != nullptr && *teil != nullptr; ++teil) {
        for (const FeldKatalogEintrag* zeile = *teil; zeile->pfadName != nullptr; ++zeile) {
            const std::string_view pfad = zeile->pfadName;
            // Rows with the same format kind and the same data address share one format; equal
            // data at two addresses makes two. formate and eigeneFormatEintraege_ grow in step, so
            // one number serves both.
            auto format = formatNachRecord.find({zeile->formatArt, zeile->formatDaten});
            if (format == formatNachRecord.end()) {
                formate.emplace_back(
                    createFormatDefinition(static_cast<int32_t>(zeile->formatArt), zeile->formatDaten, this));
                eigeneFormatEintraege_.push_back({zeile->formatArt, zeile->formatDaten});
                format = formatNachRecord
                             .emplace(std::make_pair(zeile->formatArt, zeile->formatDaten),
                                      static_cast<uint32_t>(eigeneFormatEintraege_.size() - 1))
                             .first;
            }
            // Rows of one rule group stand together in the catalogue.
            const std::string_view elternPfad = elternPfadVon(pfad);
            // The flag is needed for a first row such as "/X": its parent path is empty and equals
            // the initial letzterElternPfad, so without the flag the row would silently land in
            // container 0 instead of being looked up.
            if (ersteZeile || elternPfad != letzterElternPfad) {
                auto eltern = nachPfad.find(elternPfad);
                if (eltern == nachPfad.end()) {
                    throw std::invalid_argument("Fehlerhafte Codeerzeugung: Feld " + std::string(pfad) +
                                                " ohne Regelgruppe");
                }
                container = eltern->second;
                letzterElternPfad = elternPfad;
                ersteZeile = false;
            }
            // The SbKz records take one index for each level with more than
            // one entry; a row that cannot supply them is refused now, not
            // on the first request.
            const std::vector<long>& vorhanden = *vorhandene[container];
            // At most five indices are possible. Levels {1, 3, 2, 99} with maxZeile 10 need 3 + 1
            // = 4 and pass; five levels of 2 or more together with maxZeile 2 need 6 and are
            // refused. Rows without SbKz records are not checked.
            if (zeile->sbKz != nullptr && zeile->sbKzAnzahl > 0 &&
                std::count_if(vorhanden.begin(), vorhanden.end(), [](long m) { return m >= 2; }) +
                        (zeile->maxZeile >= 2 ? 1 : 0) >
                    5) {
                throw std::invalid_argument("Fehlerhafte Codeerzeugung: SbKz-Eintrag des Feldes " + std::string(pfad) +
                                            " hat zu wenige Indizes");
            }
            // The row number is the size of zeilen before the row is added, so it runs on across
            // all parts. The three vectors below must grow together, as the same number indexes
            // each of them.
            eigeneFeldZeilen_[container].push_back(static_cast<uint32_t>(zeilen.size()));
            zeilen.push_back(zeile);
            containerDerZeile.push_back(container);
            formatDerZeile.push_back(format->second);
        }
    }
    // Until here unique_ptr holds the formats, so that an exception in the loop above frees them;
    // now the slots own them. The set lowest bit marks a slot as filled, so getFormat never makes
    // these again. Relaxed stores suffice because no other thread has the object yet.
    formate_.anlegen(formate.size());
    for (std::size_t i = 0; i < formate.size(); ++i) {
        formate_.plaetze[i].store(reinterpret_cast<std::uintptr_t>(formate[i].release()) | 1u,
                                  std::memory_order_relaxed);
    }
    formatEintraege_ = eigeneFormatEintraege_;

    // The array is allocated once at full size and each object is constructed in its place, so
    // addresses stay fixed. The fields made below keep pointers to these containers.
    eigeneContainer_ = std::make_unique<std::optional<MetaContainer>[]>(containerAnzahl_);
    for (uint32_t nummer = 0; nummer < containerAnzahl_; ++nummer) {
        const std::vector<long>& liste = *listen[nummer];
        const std::vector<uint32_t>& felder = eigeneFeldZeilen_[nummer];
        const std::vector<uint32_t>& kinder = eigeneKinder_[nummer];
        // -2: the data area has no occurrences.
        int32_t maxUsb = -2;
        const std::string_view pfad = gruppen[nummer]->pfad;
        // The search starts behind the leading slash: "/A/B/C" belongs to the data area "/A", and
        // "/A" to itself. A maxUsb of -1 in the area's row leaves the -2; other values are passed
        // on to all groups below the area.
        const std::size_t ende = pfad.find('/', 1);
        auto bereich = nachPfad.find(ende == std::string_view::npos ? pfad : pfad.substr(0, ende));
        if (bereich != nachPfad.end() && gruppen[bereich->second]->maxUsb != -1) {
            maxUsb = gruppen[bereich->second]->maxUsb;
        }
        eigeneContainer_[nummer].emplace(&eigeneBindung_, gruppen[nummer], nummer, static_cast<uint32_t>(pfad.size()),
                                         liste.data(), static_cast<uint32_t>(liste.size()), maxUsb, felder.data(),
                                         static_cast<uint32_t>(felder.size()), kinder.data(),
                                         static_cast<uint32_t>(kinder.size()));
    }

    // The maximum indices that fields share, by rule group and MaxZeile.
    std::map<std::pair<uint32_t, uint32_t>, const std::vector<long>*> feldListen;
    feldAnzahl_ = zeilen.size();
    eigeneFelder_ = std::make_unique<std::optional<MetaFeld>[]>(feldAnzahl_);
    for (uint32_t nummer = 0; nummer < feldAnzahl_; ++nummer) {
        const FeldKatalogEintrag* zeile = zeilen[nummer];
        const uint32_t c = containerDerZeile[nummer];
        // Fields of one group with equal MaxZeile share a list. A group with {1, 5} and MaxZeile 3
        // gives {1, 5, 3}. Unlike a group's maximum, MaxZeile is appended even if it is 0, so the
        // last entry is always the field's own.
        auto [liste, neu] = feldListen.try_emplace({c, zeile->maxZeile});
        if (neu) {
            std::vector<long> maxIndices = *vorhandene[c];
            maxIndices.push_back(static_cast<long>(zeile->maxZeile));
            liste->second = &eigeneMaxIndexListen_.emplace_back(std::move(maxIndices));
        }
        const MetaContainer& behaelter = *eigeneContainer_[c];
        eigeneFelder_[nummer].emplace(
            &eigeneBindung_, zeile, nummer, &behaelter, formatDerZeile[nummer], liste->second->data(),
            static_cast<uint32_t>(liste->second->size()), behaelter.getMaxUsbBereich(),
            static_cast<uint32_t>(std::strlen(zeile->pfadName)),
            static_cast<uint32_t>(zeile->uniqueName != nullptr ? std::strlen(zeile->uniqueName) : 0));
    }
}

// Objects made in advance can outlive this one; clearing the pointer keeps them from referring to
// a destroyed data kind and frees them for the next.
MetaDatenartVZApp::~MetaDatenartVZApp()
{
    if (bindung_ != nullptr) {
        bindung_->datenart = nullptr;
    }
}

// The new slots start at 0, which getFormat reads as not yet made. Formats in an earlier array
// would not be deleted by the replacement, so this is called once per object.
void MetaDatenartVZApp::FormatPlaetze::anlegen(std::size_t n)
{
    plaetze = std::make_unique<std::atomic<std::uintptr_t>[]>(n);
    anzahl = n;
}

// Slots with 0 or with 1 alone both yield a null pointer once the bit is removed, and deleting
// null does nothing.
MetaDatenartVZApp::FormatPlaetze::~FormatPlaetze()
{
    for (std::size_t i = 0; i < anzahl; ++i) {
        const std::uintptr_t wert = plaetze[i].load(std::memory_order_acquire);
        delete reinterpret_cast<const IFormatDefinition*>(wert & ~std::uintptr_t(1));
    }
}

// Several threads may make the same format at once, but only the first exchange stores it. A
// loser's copy is destroyed with neu, and the failed exchange has put the winner's word into wert.
// The acquire load makes sure that whoever sees an address also sees the finished object. A null
// format is stored as 1 and so is not made again. nummer is not range-checked; the pointer is
// valid until the data kind is destroyed.
const IFormatDefinition* MetaDatenartVZApp::getFormat(uint32_t nummer) const
{
    std::atomic<std::uintptr_t>& platz = formate_.plaetze[nummer];
    std::uintptr_t wert = platz.load(std::memory_order_acquire);
    if (wert == 0) {
        const FormatEintrag& eintrag = formatEintraege_[nummer];
        std::unique_ptr<IFormatDefinition> neu(
            createFormatDefinition(static_cast<int32_t>(eintrag.art), eintrag.daten, this));
        const std::uintptr_t neuerWert = reinterpret_cast<std::uintptr_t>(neu.get()) | 1u;
        if (platz.compare_exchange_strong(wert, neuerWert, std::memory_order_acq_rel, std::memory_order_acquire)) {
            neu.release();
            wert = neuerWert;
        }
        // Else another thread made the same format first.
    }
    return reinterpret_cast<const IFormatDefinition*>(wert & ~std::uintptr_t(1));
}

// Maps annotation key to entity path to value, with the head under the empty path: key "K" with
// "1" on /A and "2" in the head gives {"/A": "1", "": "2"}. If building it throws, the once flag
// stays unset and the next call starts over, overwriting what is already there.
const std::map<std::string, std::map<std::string, std::string>>& MetaDatenartVZApp::annotierteEntitaeten() const
{
    std::call_once(annotierteFlag_, [this] {
        for (const Regelgruppe* zeile = baum_; zeile != nullptr && zeile->pfad != nullptr; ++zeile) {
            for (const auto& [key, wert] : leseAnnotationen(zeile->annotationen)) {
                annotierteEntitaeten_[key][zeile->pfad] = wert;
            }
        }
        for (const FeldKatalog* teil = katalog_; teil != nullptr && *teil != nullptr; ++teil) {
            for (const FeldKatalogEintrag* zeile = *teil; zeile->pfadName != nullptr; ++zeile) {
                for (const auto& [key, wert] : leseAnnotationen(zeile->annotationen)) {
                    annotierteEntitaeten_[key][zeile->pfadName] = wert;
                }
            }
        }
        for (const auto& [key, wert] : leseAnnotationen(kopfAnnotationen_)) {
            annotierteEntitaeten_[key][""] = wert;
        }
    });
    return annotierteEntitaeten_;
}

const boost::any& MetaDatenartVZApp::getWert(const std::string& key) const
{
    if (key == KEY_MetaContainer) {
        throw std::runtime_error("Fuer den Schluessel 'KEY_MetaContainer' muss ein Parameter angegeben werden. "
                                 "Dies erfolgt mit getWertParams().");
    }
    if (key == KEY_MetaFeld) {
        throw std::runtime_error("Fuer den Schluessel 'KEY_MetaFeld' muss ein Parameter angegeben werden. "
                                 "Dies erfolgt mit getWertParams().");
    }
    if (key == KEY_MetaFeldUnique) {
        throw std::runtime_error("Fuer den Schluessel 'KEY_MetaFeldUnique' muss ein Parameter angegeben werden. "
                                 "Dies erfolgt mit getWertParams().");
    }
    return entity_.getWert(key);
}

// The casts matter because any_cast needs the exact type: callers must ask for the interface
// pointer. An unknown field or container gives an any holding a null pointer, whereas an unknown
// annotation key gives an empty any. Keys not handled here go to getWert, which ignores the
// parameters.
boost::any MetaDatenartVZApp::getWertParams(const std::string& key, const std::vector<boost::any>& params) const
{
    if (key == KEY_MetaFeld) {
        return static_cast<const IMetaFeld*>(findeFeld(leseText(params, "std::string als Feldpfad")));
    }
    if (key == KEY_MetaContainer) {
        const std::string pfad = leseText(params, "std::string als Pfadname");
        return static_cast<const IMetaContainer*>(getMetaContainer(pfad));
    }
    if (key == KEY_MetaFeldUnique) {
        return static_cast<const IMetaFeld*>(findeFeldEindeutig(leseText(params, "std::string als UniqueName")));
    }
    if (key == KEY_Annotation) {
        return entity_.getAnnotationWert(KEY_Annotation, params);
    }
    if (key == KEY_ALL_AnnotatedEntities) {
        if (params.size() != 1) {
            throw std::runtime_error("Anzahl der zusaetzlich zum Schluessel uebergebenen Parameter muss 1 sein");
        }
        std::string annotation;
        try {
            annotation = boost::any_cast<std::string>(params[0]);
        } catch (const boost::bad_any_cast&) {
            throw std::runtime_error("Falscher Datentyp fuer Parameter (erwartet: std::string als Annotation key).");
        }
        const auto& annotierte = annotierteEntitaeten();
        auto it = annotierte.find(annotation);
        return it == annotierte.end() ? boost::any() : boost::any(it->second);
    }
    return getWert(key);
}

// Takes ownership of the reader and gives up the previous one, so pointers fetched earlier under
// KEY_XMLReader must no longer be used. The same reader must not be passed twice.
void MetaDatenartVZApp::setXMLReader(const IXMLReader* reader)
{
    xmlReader_.reset(reader);
    entity_.setWert(KEY_XMLReader, reader);
}

void MetaDatenartVZApp::setXMLWriter(const IXMLWriter* writer)
{
    xmlWriter_.reset(writer);
    entity_.setWert(KEY_XMLWriter, writer);
}

const ITableCache& MetaDatenartVZApp::getTableCache() const
{
    if (tableCache_ == nullptr) {
        throw std::runtime_error("MetaDatenartVZApp::getTableCache() has been called although the generated code has "
                                 "not provided any ITableCache. This should not happen.");
    }
    return *tableCache_;
}

const MetaFeld* MetaDatenartVZApp::findeFeld(std::string_view name) const
{
    const uint32_t zeile = getZeile(name);
    return zeile == KEINE_ZEILE ? nullptr : &getFeldNachZeile(zeile);
}

// The first character decides which index is asked: "/A/B" is taken as a path, all else, an empty
// name included, as a unique name. There is no second try in the other index.
uint32_t MetaDatenartVZApp::getZeile(std::string_view name) const
{
    return !name.empty() && name[0] == '/' ? nachPfad_.finde(name) : nachUniqueName_.finde(name);
}

const MetaFeld* MetaDatenartVZApp::findeFeldEindeutig(std::string_view name) const
{
    // A unique name stands for the row's path, which in turn names the row
    // itself: paths and unique names are both unique in a catalogue.
    return getMetaFeldNachUniqueName(name);
}

const MetaFeld* MetaDatenartVZApp::getMetaFeldNachPfad(std::string_view pfad) const
{
    const uint32_t zeile = nachPfad_.finde(pfad);
    return zeile == KEINE_ZEILE ? nullptr : &getFeldNachZeile(zeile);
}

const MetaFeld* MetaDatenartVZApp::getMetaFeldNachUniqueName(std::string_view name) const
{
    const uint32_t zeile = nachUniqueName_.finde(name);
    return zeile == KEINE_ZEILE ? nullptr : &getFeldNachZeile(zeile);
}

// upper_bound steps past all entries with the number, so the one before it is the last of them.
// With (100, row 0), (200, row 1), (200, row 5), the number 200 gives row 5; 150 ends up at the
// entry for 100, which differs, and 50 at the beginning, so both give null.
const MetaFeld* MetaDatenartVZApp::getMetaFeldNachNummer(int nummer) const
{
    auto it = std::upper_bound(zeilenNachNummer_.begin(), zeilenNachNummer_.end(), nummer,
                               [](int n, const FeldNummerZeile& eintrag) { return n < eintrag.nummer; });
    if (it == zeilenNachNummer_.begin() || (it - 1)->nummer != nummer) {
        return nullptr;
    }
    return &getFeldNachZeile((it - 1)->zeile);
}

// The name is tried as a field's unique name first, then as a rule group's path. The result -2
// stands both for an unknown name and for a data area without occurrences.
int32_t MetaDatenartVZApp::getMaxUsb(std::string_view name) const
{
    if (const MetaFeld* f = getMetaFeldNachUniqueName(name)) {
        return f->getMaxUsb();
    }
    const MetaContainer* c = getMetaContainer(name);
    return c == nullptr ? -2 : c->getMaxUsbBereich();
}

// lower_bound gives the first path not less than the one sought, which may be a different one:
// "/A/C" between "/A/B" and "/B" lands on "/B". Hence the comparison afterwards.
const MetaContainer* MetaDatenartVZApp::getMetaContainer(std::string_view pfad) const
{
    auto it = std::lower_bound(
        containerNachPfad_.begin(), containerNachPfad_.end(), pfad,
        [this](uint32_t nummer, std::string_view p) { return getContainerNachNummer(nummer).getPfad() < p; });
    if (it == containerNachPfad_.end() || getContainerNachNummer(*it).getPfad() != pfad) {
        return nullptr;
    }
    return &getContainerNachNummer(*it);
}

} // namespace kavronrules_48_0
