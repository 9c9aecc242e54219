#pragma once

#include <boost/any.hpp>

#include <cstdint>
#include <string>

namespace kavronrules_48_0 {

class DarstellungsInformation;
class DarstellungsInformationIntern;
class FormatCheckContext;
class IDefdatenSteuernummer;
class IMetaDataValidierung;

// The format of one field: number or amount, text, enumeration, date, date
// range, yes, yes/no or predefined type. Read-only after construction and
// shared by every run.
class IFormatDefinition {
public:
    virtual ~IFormatDefinition() = default;

    // 0 valid; 1 a formal error was reported through the context and the
    // value is rejected; 2 reported but accepted (only "testIDNummer").
    virtual int32_t validate(FormatCheckContext& context, const IMetaDataValidierung* meta) const = 0;

    // The format's value of a metadata key, or an empty holder. Every format
    // answers "Feldtyp" with a std::string.
    virtual const boost::any& getProperty(const std::string& key) const = 0;

    // The text of zero in this format (numbers only; the empty text else).
    virtual std::string getNullWert(const IMetaDataValidierung* meta,
                                    const DarstellungsInformation& darstellung) const = 0;

    // 0 number, 1 string and enumerations, 2 date, 3 date range, 4 yes,
    // 5 yes/no, 6 predefined type.
    virtual int32_t getFormatArt() const = 0;

    // toDisplay: from transfer form into display form; else the other way.
    virtual std::string convert(const std::string& value, const DarstellungsInformationIntern& darstellung,
                                bool toDisplay, const IDefdatenSteuernummer* defdaten) const
    {
        (void)darstellung;
        (void)toDisplay;
        (void)defdaten;
        return value;
    }

    // Negative, 0 or positive as a orders before, equal to or after b.
    virtual int32_t compare(const std::string& a, const std::string& b) const = 0;

    // Whether a value of this format may lie below zero; only a number
    // format can rule that out.
    virtual bool isVorzeichenErlaubt() const { return true; }
};

// The properties that number, text and predefined formats answer alike
// ("Feldtyp", "MinLaenge", "MaxLaenge"); null for any other key.
inline const boost::any* feldtypUndLaengen(const std::string& key, const boost::any& feldtyp,
                                           const boost::any& minLaenge, const boost::any& maxLaenge)
{
    if (key == "Feldtyp") {
        return &feldtyp;
    }
    if (key == "MinLaenge") {
        return &minLaenge;
    }
    if (key == "MaxLaenge") {
        return &maxLaenge;
    }
    return nullptr;
}

} // namespace kavronrules_48_0
