#pragma once

#include "rules/iface/IMetaEntity.h"
#include "util/Hash.h"

#include <boost/any.hpp>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kavronrules_48_0 {

// A key outside an entity's accepted set.
class SchluesselNichtDefiniertException : public std::runtime_error {
public:
    SchluesselNichtDefiniertException(const std::string& schluessel, const IMetaEntity* entitaet);

    const std::string& getSchluessel() const { return schluessel_; }
    const IMetaEntity* getEntitaet() const { return entitaet_; }

private:
    std::string schluessel_;
    const IMetaEntity* entitaet_;
};

// The key store that every metadata implementation embeds: a fixed set of
// accepted keys and the values stored under them. Filled while its owner is
// built and read-only afterwards.
class MetaEntity : public IMetaEntity {
public:
    // The accepted keys, a list ended by a null pointer, with static storage:
    // every entity of one list shares one set of its keys.
    explicit MetaEntity(const char* const* schluessel);

    const std::set<std::string>& getSchluessel() const override { return schluessel_->menge; }
    // The fixed text "MetaEntity"; the implementations answer their own.
    const std::string& getName() const override;
    // An accepted key without value answers the shared empty value.
    const boost::any& getWert(const std::string& key) const override;

    void setWert(const std::string& key, const boost::any& wert);
    void setWert(const std::string& key, boost::any&& wert);

    // The answer to getWertParams for the annotation key: params hold the
    // annotation key as the only std::string; a missing annotation answers
    // the empty value.
    boost::any getAnnotationWert(const std::string& key, const std::vector<boost::any>& params) const;

    static const boost::any& leererWert();

    // The set of the keys of a list as every entity of that list shares it.
    static const std::set<std::string>& schluesselVon(const char* const* liste);

    // The accepted keys of one list and each key's place among the values.
    struct Schluesselliste {
        std::set<std::string> menge;
        std::unordered_map<std::string_view, std::size_t, tavik::util::TextHash> platz;
    };

private:
    // The value's place; throws for a key outside the list.
    std::size_t platz(const std::string& key) const;

    const Schluesselliste* schluessel_;
    // One place per accepted key, empty until set; allocated by the first
    // set.
    std::vector<boost::any> werte_;
};

} // namespace kavronrules_48_0
