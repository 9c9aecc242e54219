#pragma once

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

class Pattern;

// Which end of a period completes a date; the code also indexes the two
// halves of a split date range (0 begin, 1 end).
class DatumErgaenzungsModus {
public:
    static const DatumErgaenzungsModus Anfang;
    static const DatumErgaenzungsModus Ende;

    static const DatumErgaenzungsModus& fromAnfang(bool anfang) { return anfang ? Anfang : Ende; }
    uint64_t getWert() const { return wert_; }
    bool operator==(const DatumErgaenzungsModus& other) const { return wert_ == other.wert_; }

private:
    explicit constexpr DatumErgaenzungsModus(uint64_t wert) : wert_(wert) {}
    uint64_t wert_;
};

// A date text with its pattern, such as {"01.02.2019", "dd.MM.yyyy"}.
struct DatumText {
    DatumText() = default;
    DatumText(std::string wert, std::string format) : value(std::move(wert)), format(std::move(format)) {}
    std::string value;
    std::string format;
};

// A part of a date with the text that stands for it when it is unknown in a
// partially known date.
struct DatumsTeilPlatzhalter {
    char token;
    std::string placeholder;

    static const DatumsTeilPlatzhalter Jahr;
    static const DatumsTeilPlatzhalter Monat;
    static const DatumsTeilPlatzhalter Tag;
    static const DatumsTeilPlatzhalter Stunde;
};

// Part character ('d', 'M', 'y', 'H', 'm', 's') to its number.
using Datumsteile = std::map<char, uint16_t>;

// Date-time values are boost ptime; not_a_date_time marks a missing or
// invalid date.
using DatumZeit = boost::posix_time::ptime;

std::string getTrennzeichen(const std::string& muster);
std::string getErstesTrennzeichen(const std::string& muster);
// The anchored expression of a pattern: each part a capturing group of
// digits, each separator a group "(.)".
std::string musterZuRegexText(const std::string& muster);
const Pattern& musterZuRegex(const std::string& muster);
std::vector<char> getTeilreihenfolge(const std::string& muster);
// Numbers of a value read by its pattern; empty when it does not fit. A
// number beyond 16 bits raises boost::bad_lexical_cast.
std::vector<uint16_t> leseZahlen(const std::string& wert, const std::string& muster);
Datumsteile zerlegeDatum(const std::string& wert, const std::string& muster);
bool isPlausibel(const Datumsteile& teile);
// Missing parts default to 1 January 1970, 00:00:00; the calendar's range
// errors (boost::gregorian::bad_day_of_month ...) propagate.
DatumZeit datumAusTeilen(const Datumsteile& teile);
// Lenient: a value that does not fit gives 1970-01-01.
DatumZeit parseDatumText(const DatumText& text);
// Raises std::runtime_error for a value that does not fit or is not a date.
DatumZeit parseDatumStreng(const DatumText& text);
// Empty for not_a_date_time.
std::string formatiereDatum(const DatumZeit& datum, const std::string& muster);
void ergaenzeJahr(DatumText& text, int32_t jahr);
void ergaenzeMonatUndTag(DatumText& text, const DatumErgaenzungsModus& modus);
void gleicheSchlussTrennerAn(DatumText& text);
void vervollstaendigeDatumText(DatumText& text, const std::string& musterDefinition, bool schlussTrenner, int32_t jahr);
std::string letzterTagImMonatText(const DatumText& text);
bool hatTagUndMonatOhneJahr(const std::string& muster);
std::string kurzesFormat(const std::string& muster);
std::string langesFormat(const std::string& muster);
std::string getMonatsmuster(bool kurz);
std::string getTagesmuster(bool kurz);
// These never raise: a text that is no date gives not_a_date_time.
DatumZeit parseDatum(DatumText& text, int32_t jahr);
DatumZeit parseDatumMitFormat(DatumText& text, const DatumErgaenzungsModus& modus, int32_t jahr);
DatumZeit makeDatum(uint16_t tag, uint16_t monat, uint16_t jahr);
DatumZeit makeUhrzeit(uint32_t stunde, uint32_t minute, uint32_t sekunde);
DatumZeit makeDatumZeit(const DatumZeit& datum, const DatumZeit& zeit);
bool isGueltigesDatum(const std::string& wert, const std::string& muster);
// A two-digit year in the hundred years that end with the current German
// year.
int32_t ergaenzeJahrhundert(int32_t jahrZweistellig);
int32_t isSchaltjahr(int32_t jahr);

} // namespace kavronrules_48_0
