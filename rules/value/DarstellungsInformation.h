/*
 * Holds the caller's presentation settings in raw form and in two resolved forms that convert
 * dates between transfer and display. A DarstellungsInformation is filled by setWert and then
 * passed to the constructors of the resolved classes, which raise an exception on contradictions,
 * so a finished object has consistent settings. DarstellungsInformationIntern owns a
 * DatumsDarstellung and passes date values on to it unless the settings are empty.
 */
#pragma once

#include "rules/value/Datum.h"

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kavronrules_48_0 {

// The caller's presentation settings: (key, component) to value. A missing
// key reads as "null", so the value "null" counts as not given.
class DarstellungsInformation {
public:
    using Schluessel = std::pair<std::string, std::string>;

    DarstellungsInformation() = default;
    // Virtual, so that a derived object can be destroyed through this base.
    virtual ~DarstellungsInformation() = default;
    DarstellungsInformation(const DarstellungsInformation&) = default;
    DarstellungsInformation& operator=(const DarstellungsInformation&) = default;

    // An empty key raises std::runtime_error; an existing entry is replaced.
    void setWert(const std::string& schluessel, const std::string& komponente, const std::string& wert);
    // A setting without component is stored under the empty component, where getWert looks for it.
    void setWert(const std::string& schluessel, const std::string& wert) { setWert(schluessel, "", wert); }
    const std::string& getWertZuKomponente(const std::string& schluessel, const std::string& komponente) const;
    const std::string& getWert(const std::string& schluessel) const { return getWertZuKomponente(schluessel, ""); }

    // An entry with the value "null" makes this false, although it reads as not given.
    bool isEmpty() const { return werte_.empty(); }
    const std::map<Schluessel, std::string>& getWerte() const { return werte_; }

    // The text a missing key reads as.
    static const std::string& nullText();

private:
    // Sorted by key and then by component, as pairs compare.
    std::map<Schluessel, std::string> werte_;
};

// Inconsistent presentation settings.
class UngueltigeDarstellungsInformationException : public std::runtime_error {
public:
    explicit UngueltigeDarstellungsInformationException(const std::string& text) : std::runtime_error(text) {}
};

// The date part of the resolved settings.
class DatumsDarstellung {
public:
    // Raises UngueltigeDarstellungsInformationException.
    DatumsDarstellung(uint32_t standardjahr, const DarstellungsInformation& info);

    // The display pattern of a transfer pattern.
    std::string getDatumFormat(const std::string& muster) const;
    std::string getDatumBereichTrenner(const std::string& trenner) const;
    // Whether a day-month display value may end with the separator "01.02.".
    bool isSchlussTrennerZulaessig(const std::string& muster) const;

    // Unknown parts of a `teilbekannt` value survive the conversion; a day-month value is read
    // with the default year.
    std::string konvertiereDatumZuDarstellung(const std::string& wert, const std::string& muster,
                                              bool teilbekannt) const;
    std::string konvertiereDatumZuTransfer(const std::string& wert, const std::string& muster, bool teilbekannt) const;
    // `trenner` is the transfer separator in both directions, and `jahreswechsel` goes into
    // finding the year of each half.
    std::string konvertiereBereichZuDarstellung(const std::string& wert, const std::string& muster,
                                                const std::string& trenner, uint32_t jahreswechsel) const;
    std::string konvertiereBereichZuTransfer(const std::string& wert, const std::string& muster,
                                             const std::string& trenner, uint32_t jahreswechsel) const;

    // Lengths of the display form, without the quotes of the pattern: with optional zeros a full
    // date runs from 8 (d.M.yyyy) to 10 (dd.MM.yyyy).
    std::size_t getDatumMinLaenge(const std::string& muster) const;
    std::size_t getDatumMaxLaenge(const std::string& muster) const;
    std::size_t getDatumBereichMinLaenge(const std::string& muster, const std::string& trenner) const;
    std::size_t getDatumBereichMaxLaenge(const std::string& muster, const std::string& trenner) const;

    // Gives "null" when the settings name no separator.
    const std::string& getDatumTrenner() const { return datumTrenner_; }
    const std::vector<DatumsTeilPlatzhalter>& getReihenfolge() const { return reihenfolge_; }
    bool isNullenOptional() const { return nullenOptional_; }
    uint32_t getStandardjahr() const { return standardjahr_; }

private:
    // The year is a parameter so that single dates can pass the default year and the halves of a
    // range their own.
    std::string zuTransfer(const std::string& wert, const std::string& muster, bool teilbekannt, int32_t jahr) const;
    std::string zuDarstellung(const std::string& wert, const std::string& muster, bool teilbekannt, int32_t jahr) const;

    // "null" when not given, otherwise empty or a single byte other than the space.
    std::string datumTrenner_;
    // Given exactly when date separator and order are given; it is then one byte that differs from
    // the date separator.
    std::string datumBereichTrenner_;
    // Empty without a given order, otherwise day, month and year once each.
    std::vector<DatumsTeilPlatzhalter> reihenfolge_;
    // Can be true just with a non-empty date separator; the constructor enforces this.
    bool nullenOptional_;
    uint32_t standardjahr_;
};

// The presentation settings resolved and checked once for the formats.
// Without any setting every date answer is the transfer form itself.
class DarstellungsInformationIntern {
public:
    // Raises UngueltigeDarstellungsInformationException.
    DarstellungsInformationIntern(char standardDezimaltrenner, const DarstellungsInformation& info,
                                  uint32_t standardjahr);

    bool isKonvertiereSteuernummer() const { return konvertiereSteuernummer_; }
    bool isKonvertiereEnumerationen() const { return konvertiereEnumerationen_; }
    // Tells a separator set by the caller from the default, which getDezimalTrenner alone cannot
    // show.
    bool isDezimalTrennerGegeben() const { return dezimalTrennerGegeben_; }
    char getDezimalTrenner() const { return dezimaltrenner_; }
    char getStandardDezimalTrenner() const { return standardDezimaltrenner_; }
    bool isDezimalTrennerKeinPunkt() const { return dezimaltrenner_ != '.'; }
    // The separator for a regular expression: 0 the escaped dot, 1 the comma.
    static const std::string& getDezimalTrennerMuster(std::size_t index);
    // Gives "null", not an empty text, when the setting is missing.
    const std::string& getWertWahr() const { return wertWahr_; }
    const std::string& getWertFalsch() const { return wertFalsch_; }
    const std::string& getWert(const std::string& schluessel) const { return info_.getWert(schluessel); }
    const DatumsDarstellung& getDatumsDarstellung() const { return datum_; }

    std::string getDatumFormat(const std::string& muster) const;
    std::string getDatumBereichTrenner(const std::string& trenner) const;
    bool isSchlussTrennerZulaessig(const std::string& muster) const;
    std::string konvertiereDatumZuDarstellung(const std::string& wert, const std::string& muster,
                                              bool teilbekannt) const;
    std::string konvertiereDatumZuTransfer(const std::string& wert, const std::string& muster, bool teilbekannt) const;
    std::string konvertiereBereichZuDarstellung(const std::string& wert, const std::string& muster,
                                                const std::string& trenner, uint32_t jahreswechsel) const;
    std::string konvertiereBereichZuTransfer(const std::string& wert, const std::string& muster,
                                             const std::string& trenner, uint32_t jahreswechsel) const;
    std::size_t getDatumMinLaenge(const std::string& muster) const;
    std::size_t getDatumMaxLaenge(const std::string& muster) const;
    std::size_t getDatumBereichMinLaenge(const std::string& muster, const std::string& trenner) const;
    std::size_t getDatumBereichMaxLaenge(const std::string& muster, const std::string& trenner) const;

private:
    // An own copy, so entries the caller adds to its object later do not show here.
    DarstellungsInformation info_;
    DatumsDarstellung datum_;
    bool konvertiereSteuernummer_;
    bool konvertiereEnumerationen_;
    bool dezimalTrennerGegeben_;
    std::string wertWahr_;
    std::string wertFalsch_;
    // The default from the constructor, kept even when a setting replaces it in dezimaltrenner_.
    char standardDezimaltrenner_;
    // The separator in force: the caller's '.' or ',' if set, otherwise the default.
    char dezimaltrenner_;
};

} // namespace kavronrules_48_0
