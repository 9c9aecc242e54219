#include "rules/meta/MetaDataValidierungIntern.h"

#include "rules/format/FormatDefinitionString.h"
#include "rules/format/FormatDefinitionZahl.h"
#include "rules/iface/IFormatDefinition.h"
#include "rules/iface/IMetaContainer.h"
#include "rules/iface/IMetaDatenartVZApp.h"
#include "rules/iface/IMetaFeld.h"
#include "rules/meta/MetaContainer.h"
#include "rules/meta/MetaDatenartVZApp.h"
#include "rules/meta/MetaFeld.h"

#include <memory>
#include <stdexcept>

namespace kavronrules_48_0 {

MetaDataValidierungIntern::MetaDataValidierungIntern(const MetaDatenartVZApp* datenart, char dezimaltrenner,
                                                     const std::vector<std::string>& usbIndexFeldNamen, uint32_t vzJahr,
                                                     const boost::posix_time::ptime& stichtag)
    : datenart_(datenart), dezimaltrenner_(dezimaltrenner), usbIndexFeldNamen_(usbIndexFeldNamen), vzJahr_(vzJahr),
      stichtag_(stichtag)
{
}

MetaDataValidierungIntern::~MetaDataValidierungIntern()
{
    for (std::atomic<FormatBlock*>& block : formatBloecke_) {
        delete block.load(std::memory_order_relaxed);
    }
}

const MetaDatenartVZApp* eigeneDatenart(const IMetaDataValidierung& meta)
{
    const auto* sicht = dynamic_cast<const MetaDataValidierungIntern*>(&meta);
    return sicht != nullptr ? &sicht->getMetaDatenart() : nullptr;
}

void MetaDataValidierungIntern::setErlaubteZeichen(const std::unordered_set<char16_t>& zeichen)
{
    if (&zeichen != &erlaubteZeichen_) {
        erlaubteZeichen_ = zeichen;
    }
    erlaubteBits_.reset();
    for (const char16_t z : erlaubteZeichen_) {
        erlaubteBits_.set(z);
    }
}

void MetaDataValidierungIntern::setErlaubteZeichen(std::span<const char16_t> zeichen)
{
    erlaubteZeichen_.clear();
    erlaubteZeichen_.reserve(zeichen.size());
    erlaubteBits_.reset();
    for (const char16_t z : zeichen) {
        erlaubteZeichen_.insert(z);
        erlaubteBits_.set(z);
    }
}

const MetaFeld* MetaDataValidierungIntern::feld(const std::string& name) const { return datenart_->findeFeld(name); }

const MetaFeld* MetaDataValidierungIntern::feldEindeutig(const std::string& name) const
{
    return datenart_->findeFeldEindeutig(name);
}

const IMetaContainer* MetaDataValidierungIntern::container(const std::string& pfad) const
{
    return datenart_->getMetaContainer(pfad);
}

const MetaFeld& MetaDataValidierungIntern::feldEindeutigOderFehler(const std::string& name) const
{
    const MetaFeld* f = feldEindeutig(name);
    if (f == nullptr) {
        throw std::invalid_argument("Feld <" + name + "> in Regelmenge nicht definiert");
    }
    return *f;
}

const IMetaContainer& MetaDataValidierungIntern::containerOderFehler(const std::string& pfad) const
{
    const IMetaContainer* c = container(pfad);
    if (c == nullptr) {
        throw std::invalid_argument("Container <" + pfad + "> in Regelmenge nicht definiert");
    }
    return *c;
}

const std::string& MetaDataValidierungIntern::text(const std::string& key) const
{
    return boost::any_cast<const std::string&>(datenart_->getWert(key));
}

const std::string& MetaDataValidierungIntern::getAnwendung() const { return text("Anwendung"); }
const std::string& MetaDataValidierungIntern::getDatenart() const { return text("Datenart"); }
bool MetaDataValidierungIntern::isVZbasiert() const { return datenart_->isVZbasiert(); }
const std::string& MetaDataValidierungIntern::getVZ() const { return text("VZ"); }
const std::string& MetaDataValidierungIntern::getAppVersion() const { return text("AppVersion"); }
const std::string& MetaDataValidierungIntern::getVersion() const { return text("Version"); }

uint32_t MetaDataValidierungIntern::getVZJahr() const { return isVZbasiert() ? vzJahr_ : 2000; }

const std::string& MetaDataValidierungIntern::getPfadName(const std::string& name) const
{
    if (const MetaFeld* f = feldEindeutig(name)) {
        return f->getPfadNameText();
    }
    return boost::any_cast<const std::string&>(containerOderFehler(name).getWert("PfadName"));
}

const std::string& MetaDataValidierungIntern::getUniqueName(const std::string& name) const
{
    if (const MetaFeld* f = feld(name)) {
        return f->getUniqueNameText();
    }
    if (const IMetaContainer* c = container(name)) {
        // The container's path is the name itself.
        return boost::any_cast<const std::string&>(c->getWert("PfadName"));
    }
    throw std::invalid_argument("Feld <" + name + "> in Regelmenge nicht definiert");
}

bool MetaDataValidierungIntern::istFeld(const std::string& name) const { return feld(name) != nullptr; }

bool MetaDataValidierungIntern::istContainer(const std::string& pfad) const { return container(pfad) != nullptr; }

const std::vector<long>& MetaDataValidierungIntern::getMaxIndices(const IMetaEntity& entity) const
{
    if (const auto* f = dynamic_cast<const MetaFeld*>(&entity)) {
        return f->getMaxIndices();
    }
    return boost::any_cast<const std::vector<long>&>(entity.getWert("MaxIndices"));
}

const std::vector<long>& MetaDataValidierungIntern::getMaxIndicesOfField(const std::string& uniqueName) const
{
    return feldEindeutigOderFehler(uniqueName).getMaxIndices();
}

const std::vector<long>& MetaDataValidierungIntern::getMaxIndicesOfContainer(const std::string& pfad) const
{
    return boost::any_cast<const std::vector<long>&>(containerOderFehler(pfad).getWert("MaxIndices"));
}

int MetaDataValidierungIntern::getValidierungsNummer(const std::string& uniqueName) const
{
    return feldEindeutigOderFehler(uniqueName).getValidierungsNummer();
}

bool MetaDataValidierungIntern::istUniqueName(const std::string& name) const { return feldEindeutig(name) != nullptr; }

bool MetaDataValidierungIntern::isNotA12DV() const { return !datenart_->isA12DV(); }

const std::vector<const IMetaFeld*>& MetaDataValidierungIntern::getIndexFields(const std::string& pfad) const
{
    return *boost::any_cast<const std::vector<const IMetaFeld*>*>(containerOderFehler(pfad).getWert("IndexFields"));
}

bool MetaDataValidierungIntern::isIndexField(const std::string& uniqueName) const
{
    const MetaFeld* f = feldEindeutig(uniqueName);
    return f != nullptr && f->isIndexFeld();
}

bool MetaDataValidierungIntern::hasIndexFields() const { return datenart_->hatIndexFelder(); }

bool MetaDataValidierungIntern::isExplicitlyMandatory(const std::string& name) const
{
    // Callers pass names they have just confirmed; an unknown one is not
    // mandatory.
    const MetaFeld* f = feld(name);
    return f != nullptr && f->isExplizitPflicht();
}

const IMetaFeld& MetaDataValidierungIntern::getMetaFeld(const std::string& name) const
{
    const MetaFeld* f = feld(name);
    if (f == nullptr) {
        throw std::invalid_argument("The set of fields does not contain <" + name + ">.");
    }
    return *f;
}

std::set<std::string> MetaDataValidierungIntern::getEntityNames(const std::string& pfad) const
{
    std::set<std::string> namen = getFelderListe(pfad);
    const std::set<std::string> container = getContainerListe(pfad);
    namen.insert(container.begin(), container.end());
    return namen;
}

std::set<std::string> MetaDataValidierungIntern::getContainerListe(const std::string& pfad) const
{
    std::set<std::string> result;
    if (const IMetaContainer* c = container(pfad)) {
        for (const IMetaContainer* kind :
             boost::any_cast<const std::vector<const IMetaContainer*>&>(c->getWert("ContainerListe"))) {
            result.insert(boost::any_cast<const std::string&>(kind->getWert("PfadName")));
        }
    }
    return result;
}

std::set<std::string> MetaDataValidierungIntern::getFelderListe(const std::string& pfad) const
{
    std::set<std::string> result;
    if (const IMetaContainer* c = container(pfad)) {
        for (const IMetaFeld* f : boost::any_cast<const std::vector<const IMetaFeld*>&>(c->getWert("FelderListe"))) {
            const auto* eigenes = dynamic_cast<const MetaFeld*>(f);
            result.insert(eigenes != nullptr ? std::string(eigenes->getUniqueName())
                                             : boost::any_cast<const std::string&>(f->getWert("UniqueName")));
        }
    }
    return result;
}

int32_t MetaDataValidierungIntern::getMaxUSB(const std::string& name) const { return datenart_->getMaxUsb(name); }

const IFormatDefinition* MetaDataValidierungIntern::getFormatDefinition(const std::string& uniqueName) const
{
    const MetaFeld* f = datenart_->getMetaFeldNachUniqueName(uniqueName);
    return f == nullptr ? nullptr : f->getFormatDefinition();
}

const IFormatDefinition* MetaDataValidierungIntern::getFormatDefinitionNachNummer(uint32_t nummer,
                                                                                  const std::string& uniqueName) const
{
    static_assert(alignof(IFormatDefinition) > 1, "the lowest bit of a format's address marks a kept slot");
    const std::size_t b = nummer / kFormatBlock;
    if (b >= kFormatBloecke) {
        return getFormatDefinition(uniqueName);
    }
    FormatBlock* block = formatBloecke_[b].load(std::memory_order_acquire);
    if (block == nullptr) {
        auto neu = std::make_unique<FormatBlock>();
        for (std::atomic<std::uintptr_t>& slot : *neu) {
            slot.store(0, std::memory_order_relaxed);
        }
        if (formatBloecke_[b].compare_exchange_strong(block, neu.get(), std::memory_order_acq_rel,
                                                      std::memory_order_acquire)) {
            block = neu.release();
        }
    }
    std::atomic<std::uintptr_t>& slot = (*block)[nummer % kFormatBlock];
    const std::uintptr_t wort = slot.load(std::memory_order_acquire);
    if (wort != 0) {
        return reinterpret_cast<const IFormatDefinition*>(wort & ~std::uintptr_t{1});
    }
    const IFormatDefinition* format = getFormatDefinition(uniqueName);
    slot.store(reinterpret_cast<std::uintptr_t>(format) | 1u, std::memory_order_release);
    return format;
}

int32_t MetaDataValidierungIntern::getMaxZeile(const std::string& uniqueName) const
{
    const MetaFeld* f = datenart_->getMetaFeldNachUniqueName(uniqueName);
    return f == nullptr ? 0 : f->getMaxZeile();
}

int32_t getMaxIndexOfLevel(const std::string& uniqueName, std::size_t i, const IMetaDataValidierung& meta)
{
    const std::vector<long>& maxima = meta.getMaxIndicesOfField(uniqueName);
    if (i >= maxima.size()) {
        throw std::out_of_range("invalid vector subscript");
    }
    return static_cast<int32_t>(maxima[i]);
}

int32_t getMaxUsbOf(const std::string& name, const IMetaDataValidierung& meta)
{
    if (!name.empty() && name[0] == '/') {
        return meta.getMaxUSB(meta.getUniqueName(name));
    }
    return meta.getMaxUSB(name);
}

std::string getUniqueNameOf(const std::string& pfad, const IMetaDataValidierung& meta)
{
    return meta.getUniqueName(pfad);
}

std::string projectValue(const IMetaDataValidierung& meta, const std::string& feldId, const std::string& value,
                         const std::string& projection)
{
    const auto* format = dynamic_cast<const FormatDefinitionString*>(meta.getFormatDefinition(feldId));
    return format == nullptr ? std::string() : format->getTableValue(value, projection);
}

bool hasUsbIndexFields(const IMetaDataValidierung& meta) { return !meta.getUsbIndexFieldNames().empty(); }

bool isNumberFormat(const std::string& uniqueName, const IMetaDataValidierung& meta)
{
    return dynamic_cast<const FormatDefinitionZahl*>(meta.getFormatDefinition(uniqueName)) != nullptr;
}

} // namespace kavronrules_48_0
