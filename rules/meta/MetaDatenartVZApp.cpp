#include "rules/meta/MetaDatenartVZApp.h"

#include "rules/iface/IXMLReaderWriter.h"
#include "rules/meta/MetaContainer.h"
#include "rules/meta/MetaDataValidierungIntern.h"
#include "rules/meta/MetaFeld.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>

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

std::string elternPfad(const std::string& pfad)
{
    const std::size_t pos = pfad.rfind('/');
    return pos == std::string::npos || pos == 0 ? std::string() : pfad.substr(0, pos);
}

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

} // namespace

MetaDatenartVZApp::MetaDatenartVZApp(const DatenartDefinition* kopf, const FeldKatalog* katalog,
                                     const Regelgruppe* baum, ITableCache* tableCache)
    : entity_(SCHLUESSEL_LISTE), tableCache_(tableCache)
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

    // -2: the field's data area has no occurrences.
    auto maxUsbVon = [this](const std::string& pfad) {
        auto bereich = container_.find(datenbereich(pfad));
        if (bereich == container_.end()) {
            return -2;
        }
        const boost::any& maxUsb = bereich->second->getWert(MetaContainer::KEY_MaxUSB);
        return maxUsb.empty() ? -2 : static_cast<int>(boost::any_cast<long>(maxUsb));
    };
    for (const Regelgruppe* zeile = baum; zeile != nullptr && zeile->pfad != nullptr; ++zeile) {
        maxUsb_[zeile->pfad] = maxUsbVon(zeile->pfad);
    }

    for (const FeldKatalog* teil = katalog; teil != nullptr && *teil != nullptr; ++teil) {
        for (const FeldKatalogEintrag* zeile = *teil; zeile->pfadName != nullptr; ++zeile) {
            const std::string pfad = zeile->pfadName;
            const std::string uniqueName = text(zeile->uniqueName);
            const std::map<std::string, std::string> annotationen = leseAnnotationen(zeile->annotationen);
            for (const auto& [key, wert] : annotationen) {
                annotierteEntitaeten_[key][pfad] = wert;
            }
            auto feld = std::make_unique<MetaFeld>(this, zeile, annotationen);
            MetaFeld* f = feld.get();
            felderNachPfad_[pfad] = std::move(feld);
            felderNachNummer_[static_cast<int>(zeile->feldNummer)] = f;
            felderNachUniqueName_[uniqueName] = f;
            formatDefinitionen_[uniqueName] = f->getFormatDefinition();
            if (!kopf->a12dv) {
                pfadNachUniqueName_[uniqueName] = pfad;
            }
            auto eltern = container_.find(elternPfad(pfad));
            if (eltern == container_.end()) {
                throw std::invalid_argument("Fehlerhafte Codeerzeugung: Feld " + pfad + " ohne Regelgruppe");
            }
            eltern->second->addFeld(f);
            f->initMaxIndices(this);
            maxUsb_[uniqueName] = maxUsbVon(pfad);
            maxZeile_[uniqueName] = static_cast<int>(zeile->maxZeile);
        }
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

    metaDataValidierung_ = std::make_unique<MetaDataValidierungIntern>(
        this, kopf->dezimaltrenner, usbIndexFeldNamen_, static_cast<uint32_t>(kopf->vz), stichtag_, maxUsb_, maxZeile_);
}

MetaDatenartVZApp::~MetaDatenartVZApp() = default;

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

const MetaFeld* MetaDatenartVZApp::findeFeld(const std::string& name) const
{
    return !name.empty() && name[0] == '/' ? getMetaFeldNachPfad(name) : getMetaFeldNachUniqueName(name);
}

const MetaFeld* MetaDatenartVZApp::findeFeldEindeutig(const std::string& name) const
{
    auto pfad = pfadNachUniqueName_.find(name);
    return pfad != pfadNachUniqueName_.end() ? getMetaFeldNachPfad(pfad->second) : getMetaFeldNachUniqueName(name);
}

const MetaFeld* MetaDatenartVZApp::getMetaFeldNachPfad(const std::string& pfad) const
{
    auto it = felderNachPfad_.find(pfad);
    return it == felderNachPfad_.end() ? nullptr : it->second.get();
}

const MetaFeld* MetaDatenartVZApp::getMetaFeldNachUniqueName(const std::string& name) const
{
    auto it = felderNachUniqueName_.find(name);
    return it == felderNachUniqueName_.end() ? nullptr : it->second;
}

const MetaFeld* MetaDatenartVZApp::getMetaFeldNachNummer(int nummer) const
{
    auto it = felderNachNummer_.find(nummer);
    return it == felderNachNummer_.end() ? nullptr : it->second;
}

const MetaContainer* MetaDatenartVZApp::getMetaContainer(const std::string& pfad) const
{
    auto it = container_.find(pfad);
    return it == container_.end() ? nullptr : it->second.get();
}

} // namespace kavronrules_48_0
