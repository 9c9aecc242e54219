#pragma once

#include "rules/iface/IMetaEntity.h"

#include <string>
#include <utility>
#include <vector>

namespace kavronrules_48_0 {

class DarstellungsInformation;
class IDefdatenSteuernummer;

// The metadata of one field of a data kind.
class IMetaFeld : public IMetaEntity {
public:
    // The Kennzahl of the field's SbKz entry at the given indices; the
    // empty text when the call is not valid or no entry exists.
    virtual const std::string& getSbKzWert(const std::vector<long>& indices, const std::string& indexWert) const = 0;

    // Questions that need parameters, among them the formal check of one
    // value under "Validierung".
    virtual boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const = 0;

    // The (Sachbereich, Kennzahl) pair of the field's SbKz entry.
    virtual const std::pair<std::string, std::string>& getSbKzEintrag(const std::vector<long>& indices,
                                                                      const std::string& indexWert) const = 0;

    // Converts a value between display form (zurDarstellung false: from it)
    // and transfer form; a formally invalid value raises
    // FormalUngueltigException. darstellung and defdaten may be null.
    virtual std::string convert(const std::string& wert, const DarstellungsInformation* darstellung,
                                bool zurDarstellung, const IDefdatenSteuernummer* defdaten) const = 0;
};

} // namespace kavronrules_48_0
