/*
 * Reads, writes and checks the day, month and year inside a date text, guided by the letters of
 * its format. getTeil and setzeTeil find a part in the same way: by component number when the
 * format has a separator, by column when it has none. The other functions build on these two to
 * complete unknown parts, to swap them for real values and back, or to find the latest instant a
 * text allows.
 */
#include "rules/value/TeilbekanntesDatum.h"

#include "rules/value/StringHelpers.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <stdexcept>

namespace kavronrules_48_0 {

namespace {

bool hasTeil(const std::string& format, char teil) { return format.find(teil) != std::string::npos; }

// Number of the first format component that holds the letter. Both callers have checked with
// hasTeil that the format contains it.
std::size_t komponente(const DatumText& text, const std::vector<std::string>& formatTeile, char teil,
                       const std::string& s)
{
    for (std::size_t k = 0; k < formatTeile.size(); ++k) {
        if (formatTeile[k].find(teil) != std::string::npos) {
            return k;
        }
    }
    throw std::runtime_error("Illegales TeilbekanntesDatum " + text.format + ", " + s);
}

} // namespace

std::string getTeil(const DatumText& text, const DatumsTeilPlatzhalter& teil)
{
    if (!hasTeil(text.format, teil.token)) {
        return "";
    }
    std::string s = getErstesTrennzeichen(text.format);
    if (!s.empty()) {
        // The component number comes from the format and is applied to the value, so the widths
        // may differ: for "dd.MM.yyyy" split at '.', the month is component 1, and "5.3.2020"
        // gives "3".
        std::size_t k = komponente(text, split(text.format, s[0]), teil.token, s);
        std::vector<std::string> werte = split(text.value, s[0]);
        return k < werte.size() ? werte[k] : std::string();
    }
    // Without a separator the letter's first and last columns bound the part: in "yyyyMMdd" the
    // month spans 4 to 5, so "20200500" gives "05".
    std::size_t von = text.format.find(teil.token);
    std::size_t bis = text.format.rfind(teil.token);
    if (von >= text.value.size()) {
        return "";
    }
    return text.value.substr(von, bis - von + 1);
}

// Answers whether the text changed, so writing the value a part already has gives false.
bool setzeTeil(DatumText& text, const DatumsTeilPlatzhalter& teil, const std::string& neu)
{
    if (!hasTeil(text.format, teil.token)) {
        return false;
    }
    std::string alt = text.value;
    std::string s = getErstesTrennzeichen(text.format);
    if (!s.empty()) {
        std::size_t k = komponente(text, split(text.format, s[0]), teil.token, s);
        std::vector<std::string> werte = split(text.value, s[0]);
        if (k >= werte.size()) {
            return false;
        }
        werte[k] = neu;
        text.value = joinWithChar(werte, s[0]);
    } else {
        std::size_t von = text.format.find(teil.token);
        // Overwrites in place and keeps the length of the value. neu has to be as wide as the
        // part, because further characters would run into the next columns.
        for (std::size_t i = 0; i < neu.size() && von + i < text.value.size(); ++i) {
            text.value[von + i] = neu[i];
        }
    }
    return text.value != alt;
}

bool isUnbekannt(const DatumText& text, const DatumsTeilPlatzhalter& teil)
{
    return getTeil(text, teil) == teil.placeholder;
}

bool isJahrUnbekannt(const DatumText& text) { return isUnbekannt(text, DatumsTeilPlatzhalter::Jahr); }

bool setzeFallsUnbekannt(DatumText& text, const DatumsTeilPlatzhalter& teil, const std::string& neu)
{
    if (hasTeil(text.format, teil.token) && isUnbekannt(text, teil)) {
        return setzeTeil(text, teil, neu);
    }
    return false;
}

namespace TeilbekanntesDatum {

void ergaenze(DatumText& text, const DatumErgaenzungsModus& modus)
{
    bool anfang = modus == DatumErgaenzungsModus::Anfang;
    // The month comes before the day because the last day depends on it. With the end mode
    // "00.00.2023" becomes "00.12.2023", then "01.12.2023", then "31.12.2023".
    if (isUnbekannt(text, DatumsTeilPlatzhalter::Monat)) {
        setzeTeil(text, DatumsTeilPlatzhalter::Monat, anfang ? "01" : "12");
    }
    if (isUnbekannt(text, DatumsTeilPlatzhalter::Tag)) {
        // Replaces the placeholder first, so letzterTagImMonatText gets a text with a real day.
        setzeTeil(text, DatumsTeilPlatzhalter::Tag, "01");
        if (!anfang) {
            setzeTeil(text, DatumsTeilPlatzhalter::Tag, letzterTagImMonatText(text));
        }
    }
}

} // namespace TeilbekanntesDatum

void ersetzeUnbekannte(DatumText& text, Ersetzungsliste& ersetzt)
{
    const struct {
        const DatumsTeilPlatzhalter& teil;
        const char* ersatz;
    } folge[] = {{DatumsTeilPlatzhalter::Tag, "01"},
                 {DatumsTeilPlatzhalter::Monat, "01"},
                 // A leap year, so 29 February with an unknown year reads.
                 {DatumsTeilPlatzhalter::Jahr, "2000"}};
    for (const auto& f : folge) {
        if (hasTeil(text.format, f.teil.token) && isUnbekannt(text, f.teil)) {
            setzeTeil(text, f.teil, f.ersatz);
            // The list is appended to, not cleared; entries it already holds would be reset later
            // as well.
            ersetzt.push_back(f.teil);
        }
    }
}

void setzeUnbekannteZurueck(DatumText& text, const Ersetzungsliste& ersetzt)
{
    for (const DatumsTeilPlatzhalter& teil : ersetzt) {
        // Writes the placeholder whatever the part holds by now.
        setzeTeil(text, teil, teil.placeholder);
    }
}

uint32_t pruefeTeilbekanntheit(const DatumText& text, uint32_t art)
{
    if (art == Bekannt) {
        return 0;
    }
    if (art > JahrOptional) {
        throw std::runtime_error("Unbekannte Art der Teilbekanntheit: '" + std::to_string(art));
    }
    // A part the format lacks reads as "" and so matches none of the placeholders below.
    std::string jahr = getTeil(text, DatumsTeilPlatzhalter::Jahr);
    std::string monat = getTeil(text, DatumsTeilPlatzhalter::Monat);
    std::string tag = getTeil(text, DatumsTeilPlatzhalter::Tag);
    bool y0 = jahr == "0000";
    bool m00 = monat == "00";
    bool m0 = monat == "0";
    bool d00 = tag == "00";
    bool d0 = tag == "0";
    // The order of the tests decides which id wins. With TagOptional "00.05.2020" passes and
    // "00.00.2020" gives 53. With MonatOptional "00.00.2020" passes, but "05.00.2020" gives 56, a
    // known day in an unknown month. With JahrOptional "00.00.0000" passes and "00.05.0000" gives
    // 58.
    switch (art) {
    case TagOptional:
        if (d0) return 60;
        if (m0) return 54;
        if (m00) return 53;
        if (y0) return 55;
        return 0;
    case MonatOptional:
        if (d0) return m00 ? 61 : 60;
        if (m0) return d00 ? 59 : 57;
        if (m00 && !d00) return 56;
        if (y0) return 55;
        return 0;
    default:
        if (y0 && !m00 && !m0) return 58;
        if (y0 && !d00 && !d0) return 58;
        if (d0) return (m00 || m0) ? 61 : 60;
        if (m0) return d00 ? (y0 ? 62 : 59) : 57;
        if (m00 && !d00) return 56;
        return 0;
    }
}

DatumZeit spaetesterZeitpunkt(const DatumText& text)
{
    if (hasTeil(text.format, 'H')) {
        return parseDatumText(text);
    }
    Datumsteile teile = zerlegeDatum(text.value, text.format);
    auto teilOder = [&teile](char t, int vorgabe) {
        auto it = teile.find(t);
        return it == teile.end() ? vorgabe : int(it->second);
    };
    int tag = teilOder('d', 1);
    int monat = teilOder('M', 1);
    int jahr = teilOder('y', 1970);
    // One more than the number of known parts. It sets the milliseconds kept free before midnight:
    // only the day unknown leaves 3 and gives 23:59:59.997, all three unknown leave 1 and give
    // 23:59:59.999.
    int n = 4;
    if (!hasTeil(text.format, 'y') || isUnbekannt(text, DatumsTeilPlatzhalter::Jahr)) {
        // 4000 is a leap year, so a known 29 February stays a valid date.
        jahr = 4000;
        n = 3;
    }
    if (!hasTeil(text.format, 'M') || isUnbekannt(text, DatumsTeilPlatzhalter::Monat)) {
        monat = 12;
        --n;
    }
    if (!hasTeil(text.format, 'd') || isUnbekannt(text, DatumsTeilPlatzhalter::Tag)) {
        // Needs the final year and month, so the day is settled last: "00.02.2023" becomes 28
        // February.
        boost::gregorian::date erster{boost::gregorian::greg_year(jahr), boost::gregorian::greg_month(monat), 1};
        tag = erster.end_of_month().day();
        --n;
    }
    boost::gregorian::date datum{boost::gregorian::greg_year(jahr), boost::gregorian::greg_month(monat),
                                 boost::gregorian::greg_day(tag)};
    if (n < 4) {
        return DatumZeit(datum, boost::posix_time::microseconds(86400000000LL - int64_t(n) * 1000));
    }
    return DatumZeit(datum);
}

} // namespace kavronrules_48_0
