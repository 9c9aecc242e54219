#include "rules/meta/MetaDatenartVZApp.h"

#include "rules/iface/IXMLReaderWriter.h"
#include "rules/meta/MetaContainer.h"
#include "rules/meta/MetaDataValidierungIntern.h"
#include "rules/meta/MetaFeld.h"
#include "rules/meta/FormatDefinitionFactory.h"
#include "rules/iface/IFormatDefinition.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include <algorithm>
#include <cstring>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace kavronrules_48_0 {


namespace {

std::string text(const char* t) { return t != nullptr ? t : ""; }

std::string zahlText(int32_t zahl)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << zahl;
    return out.str();
}

std::string_view elternPfadVon(std::string_view pfad)
{
    const std::size_t pos = pfad.rfind('/');
    return pos == std::string_view::npos || pos == 0 ? std::string_view() : pfad.substr(0, pos);
}

std::string elternPfad(const std::string& pfad) { return std::string(elternPfadVon(pfad)); }

// The data area of a path: its first component.
std::string datenbereich(const std::string& pfad)
{
    const std::size_t pos = pfad.find('/', 1);
    return pos == std::string::npos ? pfad : pfad.substr(0, pos);
}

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
        a = static_cast<uint64_t>(static_cast<unsigned char>(p[0])) << 16 |
            static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 | static_cast<unsigned char>(p[n - 1]);
    }
    const unsigned __int128 produkt =
        static_cast<unsigned __int128>(a ^ 0xA0761D6478BD642Full) * (b ^ n ^ 0xE7037ED1A0B428DBull);
    return static_cast<uint64_t>(produkt) ^ static_cast<uint64_t>(produkt >> 64);
}


void FeldNamensIndex::baue(const std::vector<std::string_view>& namen)
{
    std::size_t groesse = 16;
    while (groesse < 2 * namen.size()) {
        groesse *= 2;
    }
    plaetze_.assign(groesse, Platz{0, kFrei});
    maske_ = groesse - 1;
    texte_.clear();
    for (uint32_t zeile = 0; zeile < namen.size(); ++zeile) {
        const std::string_view name = namen[zeile];
        const uint64_t h = namensHash(name);
        const auto marke = static_cast<uint32_t>(h >> 32);
        for (std::size_t i = h & maske_;; i = (i + 1) & maske_) {
            Platz& platz = plaetze_[i];
            if (platz.eintrag != kFrei && !(platz.marke == marke && gleich(platz.eintrag, name))) {
                continue;
            }
            if (platz.eintrag == kFrei) {
                platz.marke = marke;
                platz.eintrag = static_cast<uint32_t>(texte_.size());
                const auto laenge = static_cast<uint32_t>(name.size());
                texte_.resize(texte_.size() + 2 * sizeof(uint32_t));
                std::memcpy(texte_.data() + platz.eintrag + sizeof(uint32_t), &laenge, sizeof laenge);
                texte_.insert(texte_.end(), name.begin(), name.end());
            }
            // For a name given twice the later row wins.
            std::memcpy(texte_.data() + platz.eintrag, &zeile, sizeof zeile);
            break;
        }
    }
}

bool FeldNamensIndex::gleich(uint32_t eintrag, std::string_view name) const
{
    uint32_t laenge = 0;
    std::memcpy(&laenge, texte_.data() + eintrag + sizeof(uint32_t), sizeof laenge);
    return laenge == name.size() &&
           std::memcmp(texte_.data() + eintrag + 2 * sizeof(uint32_t), name.data(), name.size()) == 0;
}

void FeldNamensIndex::binde(const NamensIndexPlatz* plaetze, std::size_t anzahl, NameDerZeile name,
                            const void* quelle)
{
    plaetze_.clear();
    texte_.clear();
    feste_ = plaetze;
    maske_ = anzahl - 1;
    name_ = name;
    quelle_ = quelle;
}

uint32_t FeldNamensIndex::finde(std::string_view name) const
{
    if (feste_ != nullptr) {
        const uint64_t h = namensHash(name);
        const auto marke = static_cast<uint32_t>(h >> 32);
        for (std::size_t i = h & maske_;; i = (i + 1) & maske_) {
            const NamensIndexPlatz& platz = feste_[i];
            if (platz.zeile == kFrei) {
                return KEINE_ZEILE;
            }
            if (platz.marke == marke && name_(quelle_, platz.zeile) == name) {
                return platz.zeile;
            }
        }
    }
    if (plaetze_.empty()) {
        return KEINE_ZEILE;
    }
    const uint64_t h = namensHash(name);
    const auto marke = static_cast<uint32_t>(h >> 32);
    for (std::size_t i = h & maske_;; i = (i + 1) & maske_) {
        const Platz& platz = plaetze_[i];
        if (platz.eintrag == kFrei) {
            return KEINE_ZEILE;
        }
        if (platz.marke == marke && gleich(platz.eintrag, name)) {
            uint32_t zeile = 0;
            std::memcpy(&zeile, texte_.data() + platz.eintrag, sizeof zeile);
            return zeile;
        }
    }
}

MetaDatenartVZApp::MetaDatenartVZApp(const DatenartDefinition* kopf, const FeldKatalog* katalog,
                                     const Regelgruppe* baum, ITableCache* tableCache, const KatalogIndex* index)
    : entity_(SCHLUESSEL_LISTE), a12dv_(kopf->a12dv), vzBasiert_(kopf->vzBasiert), tableCache_(tableCache)
{
    // The calendar's own range error; checked here so that a year beyond 16
    // bits cannot wrap into the range.
    if (kopf->stichtagJahr < 1400 || kopf->stichtagJahr > 9999) {
        throw boost::gregorian::bad_year();
    }
    stichtag_ = boost::posix_time::ptime(boost::gregorian::date(static_cast<unsigned short>(kopf->stichtagJahr), 1, 1));

    name_ = text(kopf->anwendung) + "_" + text(kopf->datenart) + "_" +
            (kopf->vzBasiert ? zahlText(kopf->vz) : text(kopf->appVersion)) + "_" + text(kopf->runtimeVersion);

    for (const Regelgruppe* zeile = baum; zeile != nullptr && zeile->pfad != nullptr; ++zeile) {
        const std::string pfad = zeile->pfad;
        const std::map<std::string, std::string> annotationen = leseAnnotationen(zeile->annotationen);
        for (const auto& [key, wert] : annotationen) {
            annotierteEntitaeten_[key][pfad] = wert;
        }
        auto container = std::make_unique<MetaContainer>(zeile, annotationen);
        MetaContainer* c = container.get();
        container_[pfad] = std::move(container);
        const std::string eltern = elternPfad(pfad);
        if (eltern.empty()) {
            datenbereiche_.push_back(c);
            datenbereicheNachName_[letzteKomponente(pfad)] = c;
            c->setUsbIndexFeldPfad(text(zeile->usbIndexFeld));
            c->setMaxIndices(nullptr, zeile->maxIndex);
        } else {
            auto elternIt = container_.find(eltern);
            if (elternIt == container_.end()) {
                throw std::invalid_argument("Fehlerhafte Codeerzeugung: Regelgruppe " + pfad + " ohne Elterngruppe");
            }
            elternIt->second->addUnterContainer(c);
            c->setMaxIndices(elternIt->second.get(), zeile->maxIndex);
        }
        if (zeile->indexFeldNamen != nullptr && *zeile->indexFeldNamen != '\0') {
            hatIndexFelder_ = true;
        }
    }

    // -2: the data area has no occurrences.
    for (auto& [pfad, container] : container_) {
        auto bereich = container_.find(datenbereich(pfad));
        if (bereich != container_.end()) {
            const boost::any& maxUsb = bereich->second->getWert(MetaContainer::KEY_MaxUSB);
            container->setMaxUsbBereich(maxUsb.empty() ? -2 : static_cast<int>(boost::any_cast<long>(maxUsb)));
        }
    }

    std::size_t zeilen = 0;
    for (const FeldKatalog* teil = katalog; teil != nullptr && *teil != nullptr; ++teil) {
        for (const FeldKatalogEintrag* zeile = *teil; zeile->pfadName != nullptr; ++zeile) {
            ++zeilen;
        }
    }
    felder_ = std::make_unique<std::optional<MetaFeld>[]>(zeilen);

    // One format definition per format record: rows of one record share it.
    std::map<std::pair<uint32_t, const void*>, const IFormatDefinition*> formatNachRecord;
    MetaContainer* container = nullptr;
    std::string_view letzterElternPfad;
    for (const FeldKatalog* teil = katalog; teil != nullptr && *teil != nullptr; ++teil) {
        for (const FeldKatalogEintrag* zeile = *teil; zeile->pfadName != nullptr; ++zeile) {
            const std::string_view pfad = zeile->pfadName;
            const std::map<std::string, std::string> annotationen = leseAnnotationen(zeile->annotationen);
            for (const auto& [key, wert] : annotationen) {
                annotierteEntitaeten_[key][std::string(pfad)] = wert;
            }
            auto format = formatNachRecord.find({zeile->formatArt, zeile->formatDaten});
            if (format == formatNachRecord.end()) {
                formate_.emplace_back(createFormatDefinition(static_cast<int32_t>(zeile->formatArt),
                                                             zeile->formatDaten, this));
                format = formatNachRecord.emplace(std::make_pair(zeile->formatArt, zeile->formatDaten),
                                                  formate_.back().get()).first;
            }
            // Rows of one rule group stand together in the catalogue.
            const std::string_view elternPfad = elternPfadVon(pfad);
            if (container == nullptr || elternPfad != letzterElternPfad) {
                auto eltern = container_.find(elternPfad);
                if (eltern == container_.end()) {
                    throw std::invalid_argument("Fehlerhafte Codeerzeugung: Feld " + std::string(pfad) +
                                                " ohne Regelgruppe");
                }
                container = eltern->second.get();
                letzterElternPfad = elternPfad;
            }
            auto [maxIndices, neueListe] = maxIndexListen_.try_emplace({container, zeile->maxZeile});
            if (neueListe) {
                maxIndices->second = container->getVorhandeneMaxIndices();
                maxIndices->second.push_back(static_cast<long>(zeile->maxZeile));
            }
            const auto nummer = static_cast<uint32_t>(feldAnzahl_);
            const MetaFeld& f = felder_[nummer].emplace(this, zeile, nummer, container, format->second, &maxIndices->second,
                                                        container->getMaxUsbBereich());
            ++feldAnzahl_;
            container->addFeld(&f, f.getName(), f.getPfadName());
        }
    }
    if (index != nullptr) {
        if (index->zeilen != feldAnzahl_) {
            throw std::invalid_argument("Fehlerhafte Codeerzeugung: der Index des Feldkatalogs passt nicht zum Katalog");
        }
        nachPfad_.binde(index->nachPfad, index->pfadPlaetze, &pfadDerZeile, this);
        nachUniqueName_.binde(index->nachUniqueName, index->uniqueNamePlaetze, &uniqueNameDerZeile, this);
        zeileDesUniqueNamens_ = std::span<const uint32_t>(index->zeileDesUniqueNamens, feldAnzahl_);
        zeilenNachNummer_ = std::span<const FeldNummerZeile>(index->zeilenNachNummer, feldAnzahl_);
        festerIndex_ = true;
    } else {
        std::vector<std::string_view> pfade;
        std::vector<std::string_view> uniqueNamen;
        pfade.reserve(feldAnzahl_);
        uniqueNamen.reserve(feldAnzahl_);
        eigeneZeilenNachNummer_.reserve(feldAnzahl_);
        for (std::size_t i = 0; i < feldAnzahl_; ++i) {
            const MetaFeld& f = *felder_[i];
            pfade.push_back(f.getPfadName());
            uniqueNamen.push_back(f.getUniqueName());
            eigeneZeilenNachNummer_.push_back({f.getValidierungsNummer(), f.getZeile()});
        }
        nachPfad_.baue(pfade);
        nachUniqueName_.baue(uniqueNamen);
        eigeneZeileDesUniqueNamens_.reserve(feldAnzahl_);
        for (const std::string_view name : uniqueNamen) {
            eigeneZeileDesUniqueNamens_.push_back(nachUniqueName_.finde(name));
        }
        // Stable, so that for a number given twice the later row comes last.
        std::stable_sort(eigeneZeilenNachNummer_.begin(), eigeneZeilenNachNummer_.end(),
                         [](const auto& a, const auto& b) { return a.nummer < b.nummer; });
        zeileDesUniqueNamens_ = eigeneZeileDesUniqueNamens_;
        zeilenNachNummer_ = eigeneZeilenNachNummer_;
    }

    for (const IMetaContainer* bereich : datenbereiche_) {
        MetaContainer* c = container_.at(boost::any_cast<std::string>(bereich->getWert(MetaContainer::KEY_PfadName))).get();
        const MetaFeld* usbFeld = nullptr;
        if (!c->getUsbIndexFeldPfad().empty()) {
            usbFeld = getMetaFeldNachPfad(c->getUsbIndexFeldPfad());
            usbIndexFeldNamen_.push_back(letzteKomponente(c->getUsbIndexFeldPfad()));
        }
        c->setWert(MetaContainer::KEY_USBIndexFeld, static_cast<const IMetaFeld*>(usbFeld));
    }
    for (auto& [pfad, container] : container_) {
        container->abschliessen();
    }

    entity_.setWert(KEY_Datenart, text(kopf->datenart));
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
    entity_.setWert(KEY_XMLReader, static_cast<const IXMLReader*>(nullptr));
    entity_.setWert(KEY_XMLWriter, static_cast<const IXMLWriter*>(nullptr));
    entity_.setWert(KEY_eXMLRootGroupLevelAsRoot, kopf->rootGroupLevelAsRoot);
    entity_.setWert(KEY_eXMLRootElementName, text(kopf->rootElementName));
    entity_.setWert(KEY_eXMLSchemaSpecificationVersion, text(kopf->schemaSpecificationVersion));
    entity_.setWert(KEY_DVLNamespace, text(kopf->dvlNamespace));
    entity_.setWert(KEY_AnhaengeVersion, text(kopf->anhaengeVersion));
    entity_.setWert(KEY_AnhaengeNamespace, text(kopf->anhaengeNamespace));
    if (kopf->annotationen != nullptr) {
        const std::map<std::string, std::string> annotationen = leseAnnotationen(kopf->annotationen);
        for (const auto& [key, wert] : annotationen) {
            annotierteEntitaeten_[key][""] = wert;
        }
        entity_.setWert(KEY_Annotation, annotationen);
    }

    metaDataValidierung_ = std::make_unique<MetaDataValidierungIntern>(this, kopf->dezimaltrenner, usbIndexFeldNamen_,
                                                                       static_cast<uint32_t>(kopf->vz), stichtag_);
}

MetaDatenartVZApp::~MetaDatenartVZApp() = default;

std::string_view MetaDatenartVZApp::pfadDerZeile(const void* datenart, uint32_t zeile)
{
    return static_cast<const MetaDatenartVZApp*>(datenart)->felder_[zeile]->getPfadName();
}

std::string_view MetaDatenartVZApp::uniqueNameDerZeile(const void* datenart, uint32_t zeile)
{
    return static_cast<const MetaDatenartVZApp*>(datenart)->felder_[zeile]->getUniqueName();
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
        auto it = annotierteEntitaeten_.find(annotation);
        return it == annotierteEntitaeten_.end() ? boost::any() : boost::any(it->second);
    }
    return getWert(key);
}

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
    return zeile == KEINE_ZEILE ? nullptr : &*felder_[zeile];
}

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
    return zeile == KEINE_ZEILE ? nullptr : &*felder_[zeile];
}

const MetaFeld* MetaDatenartVZApp::getMetaFeldNachUniqueName(std::string_view name) const
{
    const uint32_t zeile = nachUniqueName_.finde(name);
    return zeile == KEINE_ZEILE ? nullptr : &*felder_[zeile];
}

const MetaFeld* MetaDatenartVZApp::getMetaFeldNachNummer(int nummer) const
{
    auto it = std::upper_bound(zeilenNachNummer_.begin(), zeilenNachNummer_.end(), nummer,
                               [](int n, const FeldNummerZeile& eintrag) { return n < eintrag.nummer; });
    if (it == zeilenNachNummer_.begin() || (it - 1)->nummer != nummer) {
        return nullptr;
    }
    return &*felder_[(it - 1)->zeile];
}

int32_t MetaDatenartVZApp::getMaxUsb(std::string_view name) const
{
    if (const MetaFeld* f = getMetaFeldNachUniqueName(name)) {
        return f->getMaxUsb();
    }
    auto it = container_.find(name);
    return it == container_.end() ? -2 : it->second->getMaxUsbBereich();
}

const MetaContainer* MetaDatenartVZApp::getMetaContainer(const std::string& pfad) const
{
    auto it = container_.find(pfad);
    return it == container_.end() ? nullptr : it->second.get();
}

} // namespace kavronrules_48_0
