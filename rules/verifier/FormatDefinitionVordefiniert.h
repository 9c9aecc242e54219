#pragma once

#include "rules/format/FormatDaten.h"
#include "rules/iface/IFormatDefinition.h"
#include "rules/iface/KonvertierungsErgebnis.h"
#include "rules/verifier/FeldtypVordefiniertLookup.h"

#include <string>

namespace kavronrules_48_0 {

class IFeldtypVordefiniert;

// Identifiers of a predefined type (tax numbers, IBAN, ...): the type's
// verifier judges a value and the catalogue gives the text of its number.
// An unknown type name is found out at the first check, not here.
class FormatDefinitionVordefiniert : public IFormatDefinition {
public:
    explicit FormatDefinitionVordefiniert(const VordefiniertFormatDaten& daten);
    FormatDefinitionVordefiniert(int32_t minLaenge, int32_t maxLaenge, std::string typName);

    int32_t validate(FormatCheckContext& context, const IMetaDataValidierung* meta) const override;
    const boost::any& getProperty(const std::string& key) const override;
    std::string getNullWert(const IMetaDataValidierung*, const DarstellungsInformation&) const override { return ""; }
    int32_t getFormatArt() const override { return 6; }
    // The converted text; a failed conversion's message is dropped here.
    std::string convert(const std::string& value, const DarstellungsInformationIntern& darstellung, bool toDisplay,
                        const IDefdatenSteuernummer* defdaten) const override;
    int32_t compare(const std::string& a, const std::string& b) const override;

    // 0 when the verifier accepts the value, else 1; no conversion, no report.
    int32_t checkValue(const std::string& value, const IDefdatenSteuernummer* defdaten) const;

    IFeldtypVordefiniert& getFeldtypVordefiniert() const;
    std::string getFehlerKeyZuFeldtyp(int fehlerId) const;
    const std::string& getTypName() const { return typName_; }

private:
    std::string typName_;
    int32_t minLaenge_;
    int32_t maxLaenge_;
    boost::any leer_;
    boost::any feldtyp_;
    boost::any minLaengeMeta_;
    boost::any maxLaengeMeta_;
    // What the type name stands for, read once instead of per value.
    FeldtypGetter getter_;
    bool konvertierbar_;
    bool isEMail_;
};

// The conversion of a predefined value for storing or display: only the
// convertible types with "KonvertiereSteuernummer" set reach the verifier.
KonvertierungsErgebnis convertVordefiniert(const std::string& typName, const std::string& value,
                                           const DarstellungsInformationIntern& darstellung, bool toDisplay,
                                           const IDefdatenSteuernummer* defdaten);

} // namespace kavronrules_48_0
