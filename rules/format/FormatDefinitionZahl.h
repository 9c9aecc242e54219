#pragma once

#include "rules/format/FormatDaten.h"
#include "rules/iface/IFormatDefinition.h"
#include "rules/value/RationalNumber.h"

#include <optional>
#include <string>

namespace kavronrules_48_0 {

// A formal error a format found: its key and its text, placeholders of the
// format filled, the field placeholder still open.
struct FormatBefund {
    std::string errorKey;
    std::string text;
    // The catalogue id the text came from.
    uint32_t runtimeId;
};

// Plain numbers ("Zahl") and money amounts with or without cents.
class FormatDefinitionZahl : public IFormatDefinition {
public:
    explicit FormatDefinitionZahl(const ZahlFormatDaten& daten);

    int32_t validate(FormatCheckContext& context, const IMetaDataValidierung* meta) const override;
    const boost::any& getProperty(const std::string& key) const override;
    std::string getNullWert(const IMetaDataValidierung* meta,
                            const DarstellungsInformation& darstellung) const override;
    int32_t getFormatArt() const override { return 0; }
    std::string convert(const std::string& value, const DarstellungsInformationIntern& darstellung, bool toDisplay,
                        const IDefdatenSteuernummer* defdaten) const override;
    int32_t compare(const std::string& a, const std::string& b) const override;

    // Whether an absent field of this format may stand for a negative value.
    bool isVorzeichenErlaubt() const override { return vorzeichenErlaubt_; }

    // The check of one value under the display decimal separator sep,
    // without reporting: the first failing step, or nothing.
    std::optional<FormatBefund> pruefe(const std::string& v, char sep) const;

private:
    int32_t runtimeId(int32_t schrittCode) const;
    std::string text(int32_t schrittCode, char sep) const;

    bool vorzeichenErlaubt_;
    bool nullErlaubt_;
    bool fuehrendeNullenErlaubt_;
    int32_t vorkommastellen_;
    int32_t nachkommastellen_;
    int32_t nachkommastellenBis_;
    int32_t minLaenge_;
    int32_t maxLaenge_;
    bool istGeldbetrag_;
    std::string minWertText_;
    std::string maxWertText_;
    RationalNumber minWert_;
    RationalNumber maxWert_;
    std::string nullen_;

    boost::any leer_;
    boost::any feldtyp_;
    boost::any minLaengeMeta_;
    boost::any maxLaengeMeta_;
    boost::any nachkommastellenMeta_;
};

} // namespace kavronrules_48_0
