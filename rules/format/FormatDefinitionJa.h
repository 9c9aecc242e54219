#pragma once

#include "rules/format/FormatDaten.h"
#include "rules/iface/IFormatDefinition.h"

#include <string>

namespace kavronrules_48_0 {

// A check box that is absent or holds its yes value. Its lengths are held
// as long, which the field metadata reads them as.
class FormatDefinitionJa : public IFormatDefinition {
public:
    explicit FormatDefinitionJa(const JaFormatDaten& daten);

    int32_t validate(FormatCheckContext& context, const IMetaDataValidierung* meta) const override;
    const boost::any& getProperty(const std::string& key) const override;
    std::string getNullWert(const IMetaDataValidierung*, const DarstellungsInformation&) const override { return ""; }
    int32_t getFormatArt() const override { return 4; }
    std::string convert(const std::string& value, const DarstellungsInformationIntern& darstellung, bool toDisplay,
                        const IDefdatenSteuernummer* defdaten) const override;
    int32_t compare(const std::string&, const std::string&) const override { return 0; }

private:
    std::string wahrWert_;
    boost::any leer_;
    boost::any feldtyp_;
    boost::any wahrWertMeta_;
    boost::any laenge_;
};

// A check box that holds its yes or its no value.
class FormatDefinitionJaNein : public IFormatDefinition {
public:
    explicit FormatDefinitionJaNein(const JaNeinFormatDaten& daten);

    int32_t validate(FormatCheckContext& context, const IMetaDataValidierung* meta) const override;
    const boost::any& getProperty(const std::string& key) const override;
    std::string getNullWert(const IMetaDataValidierung*, const DarstellungsInformation&) const override { return ""; }
    int32_t getFormatArt() const override { return 5; }
    std::string convert(const std::string& value, const DarstellungsInformationIntern& darstellung, bool toDisplay,
                        const IDefdatenSteuernummer* defdaten) const override;
    // Yes orders before every other value; the record's yes value counts,
    // not the presentation word.
    int32_t compare(const std::string& a, const std::string& b) const override;

private:
    std::string wahrWert_;
    std::string falschWert_;
    boost::any leer_;
    boost::any feldtyp_;
    boost::any wahrWertMeta_;
    boost::any falschWertMeta_;
    boost::any minLaenge_;
    boost::any maxLaenge_;
};

} // namespace kavronrules_48_0
