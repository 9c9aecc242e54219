#include "rules/meta/MetaEntity.h"

#include <map>
#include <mutex>

namespace kavronrules_48_0 {

SchluesselNichtDefiniertException::SchluesselNichtDefiniertException(const std::string& schluessel,
                                                                     const IMetaEntity* entitaet)
    : std::runtime_error("Unbekannter Schluessel '" + schluessel + "' beim Zugriff auf die Metadatenschnittstelle."),
      schluessel_(schluessel), entitaet_(entitaet)
{
}

namespace {

// One set per key list, built when the first entity of the list is, and kept
// for the process: a field's metadata was spending most of its construction
// copying the same few dozen keys.
const MetaEntity::Schluesselliste* gemeinsameSchluessel(const char* const* liste)
{
    static std::mutex sperre;
    // An object, not a pointer to a heap block, so a library that holds it
    // may be unloaded without leaving the sets behind.
    static std::map<const char* const*, MetaEntity::Schluesselliste> mengen;
    const std::lock_guard<std::mutex> lock(sperre);
    auto it = mengen.find(liste);
    if (it == mengen.end()) {
        it = mengen.try_emplace(liste).first;
        MetaEntity::Schluesselliste& neu = it->second;
        for (const char* const* k = liste; k != nullptr && *k != nullptr; ++k) {
            neu.menge.insert(*k);
        }
        // The set's nodes stay where they are, so the index may point into
        // them.
        for (const std::string& key : neu.menge) {
            neu.platz.emplace(key, neu.platz.size());
        }
    }
    return &it->second;
}

} // namespace

MetaEntity::MetaEntity(const char* const* schluessel) : schluessel_(gemeinsameSchluessel(schluessel)) {}

const std::set<std::string>& MetaEntity::schluesselVon(const char* const* liste)
{
    return gemeinsameSchluessel(liste)->menge;
}

const std::string& MetaEntity::getName() const
{
    static const std::string name = "MetaEntity";
    return name;
}

const boost::any& MetaEntity::leererWert()
{
    static const boost::any leer;
    return leer;
}

std::size_t MetaEntity::platz(const std::string& key) const
{
    auto it = schluessel_->platz.find(key);
    if (it == schluessel_->platz.end()) {
        throw SchluesselNichtDefiniertException(key, this);
    }
    return it->second;
}

const boost::any& MetaEntity::getWert(const std::string& key) const
{
    const std::size_t p = platz(key);
    return p < werte_.size() ? werte_[p] : leererWert();
}

void MetaEntity::setWert(const std::string& key, const boost::any& wert) { setWert(key, boost::any(wert)); }

void MetaEntity::setWert(const std::string& key, boost::any&& wert)
{
    const std::size_t p = platz(key);
    if (werte_.empty()) {
        werte_.resize(schluessel_->platz.size());
    }
    werte_[p] = std::move(wert);
}

boost::any MetaEntity::getAnnotationWert(const std::string& key, const std::vector<boost::any>& params) const
{
    if (params.size() != 1) {
        throw std::runtime_error("Anzahl der zusaetzlich zum Schluessel uebergebenen Parameter muss 1 sein");
    }
    const std::string* annotation = boost::any_cast<std::string>(&params[0]);
    if (annotation == nullptr) {
        throw std::runtime_error("Falscher Datentyp fuer Parameter (erwartet: std::string als Annotation key).");
    }
    using Annotationen = std::map<std::string, std::string>;
    const Annotationen* annotationen = boost::any_cast<Annotationen>(&getWert(key));
    if (annotationen == nullptr) {
        return boost::any();
    }
    auto it = annotationen->find(*annotation);
    return it == annotationen->end() ? boost::any() : boost::any(it->second);
}

} // namespace kavronrules_48_0
