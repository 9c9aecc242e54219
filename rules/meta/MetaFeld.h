#pragma once

#include "rules/iface/IMetaFeld.h"
#include "rules/meta/MetaEntity.h"
#include "rules/meta/MetaKeys.h"
#include "rules/meta/MetaTabellen.h"

#include <boost/thread/once.hpp>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kavronrules_48_0 {

class DarstellungsInformationIntern;
class IFormatDefinition;
class IMetaDataValidierung;
class IMetaDatenartVZApp;

// The answer of "Validierung" when no check could be made: the tax-number
// types need definition data.
enum ValidType { NICHT_GEPRUEFT = 0 };

// The metadata of one field, built from one catalogue row; it owns the
// field's format definition. Read-only after the data kind is built, apart
// from a few answers computed once on first request.
class MetaFeld : public IMetaFeld, public MetaFeldSchluessel {
public:
    using SbKzMap = std::map<std::vector<long>, std::pair<std::string, std::string>>;

    // The empty index value that callers without one pass.
    static const std::string KEIN_INDEXWERT;

    MetaFeld(const IMetaDatenartVZApp* datenart, const FeldKatalogEintrag* eintrag,
             const std::map<std::string, std::string>& annotationen);
    ~MetaFeld() override;
    MetaFeld(const MetaFeld&) = delete;
    MetaFeld& operator=(const MetaFeld&) = delete;

    // "MaxIndices" and "SbKz"; needs every container of the data kind.
    void initMaxIndices(const IMetaDatenartVZApp* datenart);

    const std::set<std::string>& getSchluessel() const override { return entity_.getSchluessel(); }
    const std::string& getName() const override;
    const boost::any& getWert(const std::string& key) const override;
    const std::string& getSbKzWert(const std::vector<long>& indices, const std::string& indexWert) const override;
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override;
    const std::pair<std::string, std::string>& getSbKzEintrag(const std::vector<long>& indices,
                                                              const std::string& indexWert) const override;
    std::string convert(const std::string& wert, const DarstellungsInformation* darstellung, bool zurDarstellung,
                        const IDefdatenSteuernummer* defdaten) const override;

    const IFormatDefinition* getFormatDefinition() const { return format_.get(); }
    // The data kind's assessment year; 2000 when it has none.
    uint32_t getVZJahr() const;

private:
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
    mutable boost::once_flag enumLaengenFlag_ = BOOST_ONCE_INIT;
    mutable boost::any enumMaxLaenge_;
    mutable boost::any enumMinLaenge_;
    mutable boost::once_flag enumFehlertextFlag_ = BOOST_ONCE_INIT;
    mutable boost::any enumFehlertext_;
    mutable boost::once_flag stringMinFlag_ = BOOST_ONCE_INIT;
    mutable boost::any stringMinLaenge_;
    mutable boost::once_flag stringMaxFlag_ = BOOST_ONCE_INIT;
    mutable boost::any stringMaxLaenge_;
    mutable boost::once_flag nameFlag_ = BOOST_ONCE_INIT;
    mutable boost::any name_;
    mutable boost::once_flag kategorienFlag_ = BOOST_ONCE_INIT;
    mutable boost::any kategorien_;
    mutable boost::once_flag indexFeldFlag_ = BOOST_ONCE_INIT;
    mutable boost::any indexFeld_;

    const IMetaDatenartVZApp* datenart_;
    std::unique_ptr<IFormatDefinition> format_;
    MetaEntity entity_;
    std::string nameText_;
    uint64_t sbKzAnzahl_;
    const SbKzRecord* sbKzEintraege_;
};

} // namespace kavronrules_48_0
