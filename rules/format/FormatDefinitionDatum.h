#pragma once

#include "rules/format/FormatDaten.h"
#include "rules/iface/IFormatDefinition.h"

#include <string>

namespace kavronrules_48_0 {

// Date fields: a value in the definition's pattern ("dd.MM.yyyy",
// "dd.MM."), possibly partially known.
class FormatDefinitionDatum : public IFormatDefinition {
public:
    explicit FormatDefinitionDatum(const DatumFormatDaten& daten);

    int32_t validate(FormatCheckContext& context, const IMetaDataValidierung* meta) const override;
    const boost::any& getProperty(const std::string& key) const override;
    std::string getNullWert(const IMetaDataValidierung*, const DarstellungsInformation&) const override { return ""; }
    int32_t getFormatArt() const override { return 2; }
    std::string convert(const std::string& value, const DarstellungsInformationIntern& darstellung, bool toDisplay,
                        const IDefdatenSteuernummer* defdaten) const override;
    // By the latest instant each value can stand for.
    int32_t compare(const std::string& a, const std::string& b) const override;

    virtual const std::string& getFormat() const { return format_; }
    // The placeholder of the pattern in error texts.
    virtual std::string getFormatPlatzhalter() const { return "<dateFormat>"; }

    bool isTeilbekannt() const { return teilbekanntheit_ != 0; }
    uint32_t getTeilbekanntheit() const { return teilbekanntheit_; }
    bool isZusatzPruefung() const { return zusatzPruefung_; }

    // A pattern as messages show it: dd.MM.yyyy and d.M.yyyy both become
    // TT.MM.JJJJ.
    static std::string getAnzeigeformat(const std::string& muster);

    // Reports the catalogue text of the id, its format placeholder replaced
    // by the display pattern.
    int32_t meldeFehler(const FormatCheckContext& context, const std::string& anzeigeformat, uint32_t runtimeId,
                        const std::string& errorKey) const;

protected:
    boost::any leer_;
    boost::any feldtyp_;
    boost::any formatMeta_;
    boost::any laenge_;

private:
    std::string format_;
    bool zusatzPruefung_;
    uint32_t teilbekanntheit_;
    boost::any teilbekanntheitName_;
};

// Date ranges: begin and end in one pattern joined by a range separator.
class FormatDefinitionDatumBereich : public FormatDefinitionDatum {
public:
    explicit FormatDefinitionDatumBereich(const DatumBereichFormatDaten& daten);

    int32_t validate(FormatCheckContext& context, const IMetaDataValidierung* meta) const override;
    int32_t getFormatArt() const override { return 3; }
    std::string convert(const std::string& value, const DarstellungsInformationIntern& darstellung, bool toDisplay,
                        const IDefdatenSteuernummer* defdaten) const override;
    // By the begins only.
    int32_t compare(const std::string& a, const std::string& b) const override;
    std::string getFormatPlatzhalter() const override { return "<timeIntervalFormat>"; }

    const std::string& getBereichTrenner() const { return bereichTrenner_; }
    uint32_t getJahreswechsel() const { return jahreswechsel_; }

private:
    std::string bereichTrenner_;
    uint32_t jahreswechsel_;
};

} // namespace kavronrules_48_0
