/*
 * Reads date texts by patterns of the letters y, M, d, H, m and s and writes dates back by such
 * patterns. musterTeile works out a pattern once per thread; fixed-width patterns are then read
 * digit by digit, the others through a regular expression, and both ways give the numbers in the
 * order of the parts. From there parseDatumText builds a date with defaults for missing parts,
 * while parseDatumStreng first demands readable and plausible ones. The functions that complete a
 * date extend value and pattern together, so that the two still fit when they are parsed.
 */
#include "rules/value/Datum.h"
#include "rules/value/DatumLesen.h"

#include "rules/value/GermanTime.h"
#include "rules/value/Pattern.h"
#include "rules/value/RuntimeUtils.h"
#include "rules/value/StringHelpers.h"
#include "util/Hash.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <locale>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace kavronrules_48_0 {

const DatumErgaenzungsModus DatumErgaenzungsModus::Anfang(0);
const DatumErgaenzungsModus DatumErgaenzungsModus::Ende(1);

const DatumsTeilPlatzhalter DatumsTeilPlatzhalter::Jahr{'y', "0000"};
const DatumsTeilPlatzhalter DatumsTeilPlatzhalter::Monat{'M', "00"};
const DatumsTeilPlatzhalter DatumsTeilPlatzhalter::Tag{'d', "00"};
const DatumsTeilPlatzhalter DatumsTeilPlatzhalter::Stunde{'H', "00"};

namespace {

// Lies above the four-digit numbers that a pattern can read, so it cannot be mistaken for one of
// them.
constexpr uint16_t kNichtGegeben = 0xFFFF;

bool hasTeil(const std::string& muster, char teil) { return muster.find(teil) != std::string::npos; }

uint16_t teilOder(const Datumsteile& teile, char teil, uint16_t vorgabe)
{
    auto it = teile.find(teil);
    return it == teile.end() ? vorgabe : it->second;
}

// 2024 and 2000 are leap years, 1900 is not.
bool schaltjahr(int64_t jahr) { return (jahr % 400 == 0) || (jahr % 4 == 0 && jahr % 100 != 0); }

int monatsLaenge(int monat, bool schalt)
{
    static constexpr int laengen[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // `monat` must be 1 to 12, since it indexes the table; the callers check it first.
    return laengen[monat - 1] + (monat == 2 && schalt ? 1 : 0);
}

// What reading a value by a pattern needs of the pattern, worked out once
// per thread and pattern: a form knows only a handful of date patterns, and
// rules and checks read many dates by each.
// One piece of a fixed-width pattern: a part of `breite` digits whose first
// digit is at most `ersteHoechste`, or (teil 0) the separator `zeichen`.
struct FestesStueck {
    // The pattern letter of the part; for a separator it is 0 and `zeichen` holds the byte to
    // match.
    char teil;
    char zeichen;
    // 1 for a separator, so the widths add up to the length of a fitting value.
    uint8_t breite;
    // The expressions in musterZuRegexText have the same limits, and the two must agree. The limit
    // is coarse: 3 for the day admits 39, which isPlausibel or the calendar refuses later.
    char ersteHoechste;
};

// The pieces of a pattern the anchored expression reads at fixed places, so
// that a value fits exactly when each place holds its digit or separator.
// Empty when the pattern has a variable-width part ("d", "M"), a letter the
// expression keeps as literal text ("yy", "H"), a part twice, or a
// separator outside printable ASCII (the expression reads characters, not
// bytes).
std::vector<FestesStueck> festeStuecke(const std::string& muster, const std::vector<char>& reihenfolge)
{
    // Without its quotes the T is an ordinary one-byte separator.
    std::string text = replaceAll(muster, "'T'", "T");
    std::vector<FestesStueck> stuecke;
    std::vector<char> teile;
    // The loop has no step of its own: a separator moves on by one byte, a part by its whole run.
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        std::size_t lauf = 1;
        while (i + lauf < text.size() && text[i + lauf] == c) {
            ++lauf;
        }
        uint8_t breite = 0;
        char ersteHoechste = '9';
        switch (c) {
        case 'd':
            breite = 2;
            ersteHoechste = '3';
            break;
        case 'M':
            breite = 2;
            ersteHoechste = '1';
            break;
        case 'H':
            breite = 2;
            ersteHoechste = '2';
            break;
        case 'm':
        case 's':
            breite = 2;
            ersteHoechste = '5';
            break;
        case 'y': breite = 4; break;
        default:
            // Bytes from 0x80 up fail here whether char is signed (negative, so below 0x20) or
            // unsigned (above 0x7e).
            if (c < 0x20 || c > 0x7e) {
                return {};
            }
            stuecke.push_back({0, c, 1, 0});
            ++i;
            continue;
        }
        // A run of the wrong length, such as yy or d, or a repeated letter leaves the whole
        // pattern to the regular expression.
        if (lauf != breite || std::find(teile.begin(), teile.end(), c) != teile.end()) {
            return {};
        }
        teile.push_back(c);
        stuecke.push_back({c, 0, breite, ersteHoechste});
        i += lauf;
    }
    // The numbers land in the parts' order of appearance; a pattern where
    // that order is not the order found by position is left to the
    // expression.
    if (teile.empty() || teile != reihenfolge) {
        return {};
    }
    return stuecke;
}

// What reading a value by a pattern needs of the pattern, worked out once
// per thread and pattern: a form knows only a handful of date patterns, and
// rules and checks read many dates by each.
struct MusterTeile {
    std::string trenner;
    std::vector<char> reihenfolge;
    std::vector<FestesStueck> fest;
    std::size_t festeLaenge = 0;
    // Looked up on the first read, so a pattern without parts never builds
    // an expression.
    const Pattern* regex = nullptr;
};

MusterTeile& musterTeile(const std::string& muster)
{
    // One table per thread needs no lock. References to its elements stay valid when it grows, so
    // a caller may keep the result while other patterns are added.
    thread_local std::unordered_map<std::string, MusterTeile, tavik::util::TextHash> bekannt;
    auto it = bekannt.find(muster);
    if (it == bekannt.end()) {
        MusterTeile neu{getTrennzeichen(muster), getTeilreihenfolge(muster), {}, 0, nullptr};
        neu.fest = festeStuecke(muster, neu.reihenfolge);
        for (const FestesStueck& s : neu.fest) {
            // dd.MM.yyyy adds up to 2 + 1 + 2 + 1 + 4 = 10.
            neu.festeLaenge += s.breite;
        }
        it = bekannt.emplace(muster, std::move(neu)).first;
    }
    return it->second;
}

// Reads a value by a fixed-width pattern into `zahlen` (in the parts'
// order); false when it does not fit.
template <typename Ziel>
bool leseFest(const std::string& wert, const MusterTeile& teile, Ziel&& ziel)
{
    // With the exact length checked first, the reads below stay inside the text.
    if (wert.size() != teile.festeLaenge) {
        return false;
    }
    std::size_t pos = 0;
    for (const FestesStueck& s : teile.fest) {
        if (s.teil == 0) {
            if (wert[pos++] != s.zeichen) {
                return false;
            }
            continue;
        }
        uint16_t zahl = 0;
        for (uint8_t k = 0; k < s.breite; ++k) {
            char c = wert[pos++];
            if (c < '0' || c > (k == 0 ? s.ersteHoechste : '9')) {
                return false;
            }
            // A part has at most four digits, so the largest number is 9999 and fits 16 bits.
            zahl = uint16_t(zahl * 10 + (c - '0'));
        }
        // Parts are handed over while reading goes on. After a later mismatch some have already
        // arrived, so the caller must drop them when the result is false.
        ziel(s.teil, zahl);
    }
    return true;
}

std::vector<uint16_t> leseZahlenPerAusdruckNach(const std::string& wert, const std::string& muster, MusterTeile& teile)
{
    if (teile.regex == nullptr) {
        // Just the address is kept, so the cached pattern has to stay in place as long as this
        // thread uses it.
        teile.regex = &musterZuRegex(muster);
    }
    const std::string& trenner = teile.trenner;
    PatternMatcher matcher(*teile.regex, wert);
    std::vector<uint16_t> zahlen;
    if (!matcher.matches() || matcher.groupCount() < 2) {
        return zahlen;
    }
    std::size_t k = 0;
    // Group 0 is the whole match, so the parts start at 1. "1.2.2024" by d.M.yyyy gives 1, a dot,
    // 2, a dot and 2024, hence the numbers 1, 2, 2024.
    for (uint32_t i = 1; i < matcher.groupCount(); ++i) {
        std::string gruppe = matcher.group(i);
        if (gruppe.find_first_not_of("0123456789") == std::string::npos) {
            // The expression lets an arbitrary character stand between the parts; here it must
            // equal the pattern's separator at that place.
            zahlen.push_back(boost::lexical_cast<uint16_t>(gruppe));
        } else if (k < trenner.size() && gruppe == std::string(1, trenner[k])) {
            ++k;
        } else {
            // A wrong separator, as in "1-2.2024" for d.M.yyyy, discards the numbers read so far.
            zahlen.clear();
            return zahlen;
        }
    }
    return zahlen;
}

std::vector<uint16_t> leseZahlenNach(const std::string& wert, const std::string& muster, MusterTeile& teile)
{
    if (teile.fest.empty()) {
        return leseZahlenPerAusdruckNach(wert, muster, teile);
    }
    std::vector<uint16_t> zahlen;
    zahlen.reserve(teile.reihenfolge.size());
    // Clearing on a mismatch leaves either the numbers of all parts or none.
    if (!leseFest(wert, teile, [&zahlen](char, uint16_t zahl) { zahlen.push_back(zahl); })) {
        zahlen.clear();
    }
    return zahlen;
}

DatumZeit datumAusZahlen(uint16_t jahr, uint16_t monat, uint16_t tag, uint16_t stunde, uint16_t minute,
                         uint16_t sekunde)
{
    // The Boost types throw for a year, month or day outside the calendar, such as 31 February.
    boost::gregorian::date datum{boost::gregorian::greg_year(jahr), boost::gregorian::greg_month(monat),
                                 boost::gregorian::greg_day(tag)};
    return DatumZeit(datum, boost::posix_time::hours(stunde) + boost::posix_time::minutes(minute) +
                                boost::posix_time::seconds(sekunde));
}

std::string zweistellig(int v)
{
    std::string s = std::to_string(v);
    return v < 10 ? "0" + s : s;
}

} // namespace

std::string getTrennzeichen(const std::string& muster)
{
    std::string text = replaceAll(muster, "'T'", "T");
    std::string ergebnis;
    for (char c : text) {
        // Separators are collected in order of appearance, repeats included: yyyy-MM-dd'T'HH:mm
        // gives --T:.
        if (c != 'y' && c != 'd' && c != 'M' && c != 'H' && c != 'm' && c != 's') {
            ergebnis += c;
        }
    }
    return ergebnis;
}

std::string getErstesTrennzeichen(const std::string& muster)
{
    for (char c : muster) {
        // H, m and s count as separators here, so this suits pure date patterns; ergaenzeJahr and
        // ergaenzeMonatUndTag return early for patterns with hours.
        if (c != 'M' && c != 'd' && c != 'y') {
            return std::string(1, c);
        }
    }
    return "";
}

std::string musterZuRegexText(const std::string& muster)
{
    std::string kopie = replaceAll(muster, "'T'", "T");
    std::string trenner = getTrennzeichen(muster);
    std::string text;
    for (char c : kopie) {
        if (trenner.find(c) != std::string::npos) {
            text += "(.)";
        } else {
            text += c;
        }
    }
    // The long forms go first, or MM would be taken for two short months. dd.M becomes
    // ([0-3][0-9])(.)([0-1]?[0-9]).
    text = replaceAll(text, "MM", "([0-1][0-9])");
    text = replaceAll(text, "M", "([0-1]?[0-9])");
    text = replaceAll(text, "dd", "([0-3][0-9])");
    text = replaceAll(text, "d", "([0-3]?[0-9])");
    text = replaceAll(text, "yyyy", "([0-9]{4})");
    text = replaceAll(text, "HH", "([0-2][0-9])");
    text = replaceAll(text, "mm", "([0-5][0-9])");
    text = replaceAll(text, "ss", "([0-5][0-9])");
    return text;
}

// The few expressions of the form's patterns are kept in the process-wide
// cache instead of being compiled for every value.
const Pattern& musterZuRegex(const std::string& muster) { return PatternCache::getPattern(musterZuRegexText(muster)); }

std::vector<char> getTeilreihenfolge(const std::string& muster)
{
    if (muster == "yyyy") {
        return {'y'};
    }
    auto position = [&muster](const char* lang, const char* kurz) {
        std::size_t p = muster.find(lang);
        // The short form is tried just when the long one is missing. Year and time have no short
        // form, so yy is not found as a part.
        if (p == std::string::npos && kurz != nullptr) {
            p = muster.find(kurz);
        }
        return p;
    };
    std::vector<std::pair<std::size_t, char>> gefunden;
    const struct {
        char teil;
        const char* lang;
        const char* kurz;
    } teile[] = {{'d', "dd", "d"},     {'M', "MM", "M"},     {'y', "yyyy", nullptr},
                 {'H', "HH", nullptr}, {'m', "mm", nullptr}, {'s', "ss", nullptr}};
    for (const auto& t : teile) {
        std::size_t p = position(t.lang, t.kurz);
        if (p != std::string::npos) {
            gefunden.emplace_back(p, t.teil);
        }
    }
    // Ordered by position in the pattern: yyyy-MM-dd gives y, M, d although the table starts with
    // the day.
    std::stable_sort(gefunden.begin(), gefunden.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<char> ergebnis;
    for (const auto& g : gefunden) {
        ergebnis.push_back(g.second);
    }
    return ergebnis;
}

std::vector<uint16_t> leseZahlen(const std::string& wert, const std::string& muster)
{
    return leseZahlenNach(wert, muster, musterTeile(muster));
}

std::optional<std::vector<uint16_t>> leseZahlenDirekt(const std::string& wert, const std::string& muster)
{
    MusterTeile& m = musterTeile(muster);
    if (m.fest.empty()) {
        // No value means that the pattern cannot be read directly, whereas an empty list means
        // that the value does not fit it.
        return std::nullopt;
    }
    return leseZahlenNach(wert, muster, m);
}

std::vector<uint16_t> leseZahlenPerAusdruck(const std::string& wert, const std::string& muster)
{
    // Takes the expression even for patterns that could be read at fixed places.
    return leseZahlenPerAusdruckNach(wert, muster, musterTeile(muster));
}

Datumsteile zerlegeDatum(const std::string& wert, const std::string& muster)
{
    Datumsteile teile;
    MusterTeile& m = musterTeile(muster);
    const std::vector<char>& reihenfolge = m.reihenfolge;
    if (reihenfolge.empty()) {
        return teile;
    }
    std::vector<uint16_t> zahlen = leseZahlenNach(wert, muster, m);
    // Numbers are matched to letters by index, so a differing count would put them under the wrong
    // ones; the empty set reports the misfit.
    if (zahlen.size() != reihenfolge.size()) {
        return teile;
    }
    for (std::size_t i = 0; i < zahlen.size(); ++i) {
        teile[reihenfolge[i]] = zahlen[i];
    }
    return teile;
}

bool isPlausibel(const Datumsteile& teile)
{
    // Missing parts are not tested, so an empty set is plausible; parseDatumStreng therefore tests
    // for emptiness first.
    uint16_t tag = teilOder(teile, 'd', kNichtGegeben);
    uint16_t monat = teilOder(teile, 'M', kNichtGegeben);
    uint16_t jahr = teilOder(teile, 'y', kNichtGegeben);
    if (monat != kNichtGegeben && (monat < 1 || monat > 12)) {
        return false;
    }
    if (tag != kNichtGegeben) {
        // A day without month may go up to 31. Without a year February has 28 days, so 29 February
        // is plausible just with a leap year.
        int hoechster = monat == kNichtGegeben ? 31 : monatsLaenge(monat, jahr != kNichtGegeben && schaltjahr(jahr));
        if (tag < 1 || tag > hoechster) {
            return false;
        }
    }
    if (jahr != kNichtGegeben && (jahr < 1400 || jahr > 9999)) {
        return false;
    }
    uint16_t stunde = teilOder(teile, 'H', kNichtGegeben);
    uint16_t minute = teilOder(teile, 'm', kNichtGegeben);
    uint16_t sekunde = teilOder(teile, 's', kNichtGegeben);
    if ((stunde != kNichtGegeben && stunde > 23) || (minute != kNichtGegeben && minute > 59) ||
        (sekunde != kNichtGegeben && sekunde > 59)) {
        return false;
    }
    return true;
}

DatumZeit datumAusTeilen(const Datumsteile& teile)
{
    // Missing parts fall back to midnight on 1 January 1970: month 3 and day 5 alone give 5 March
    // 1970.
    return datumAusZahlen(teilOder(teile, 'y', 1970), teilOder(teile, 'M', 1), teilOder(teile, 'd', 1),
                          teilOder(teile, 'H', 0), teilOder(teile, 'm', 0), teilOder(teile, 's', 0));
}

DatumZeit parseDatumText(const DatumText& text)
{
    MusterTeile& m = musterTeile(text.format);
    if (m.fest.empty()) {
        return datumAusTeilen(zerlegeDatum(text.value, text.format));
    }
    // Rules read a date per value and run; the parts go straight into the
    // calendar instead of through a map. A value that does not fit keeps
    // all defaults, as an empty set of parts does.
    uint16_t t[6] = {1970, 1, 1, 0, 0, 0};
    if (!leseFest(text.value, m, [&t](char teil, uint16_t zahl) {
            // The slots are year, month, day, hour, minute, second, the order in which
            // datumAusZahlen takes them.
            t[teil == 'y' ? 0 : teil == 'M' ? 1 : teil == 'd' ? 2 : teil == 'H' ? 3 : teil == 'm' ? 4 : 5] = zahl;
        })) {
        // Fresh defaults instead of `t`, which may hold parts read before the mismatch.
        return datumAusZahlen(1970, 1, 1, 0, 0, 0);
    }
    return datumAusZahlen(t[0], t[1], t[2], t[3], t[4], t[5]);
}

DatumZeit parseDatumStreng(const DatumText& text)
{
    Datumsteile teile = zerlegeDatum(text.value, text.format);
    if (teile.empty()) {
        throw std::runtime_error("ParserFehler - es konnte keine \"datumPartsList\" aufgebaut werden.");
    }
    // Tested before the date is built, so an impossible one ends with this message and not with a
    // Boost exception.
    if (!isPlausibel(teile)) {
        throw std::runtime_error(
            "ParserFehler - Die einzelnen Werte fuer Tag, Monat, Jahr, Stunde, Minute und Sekunde sind ungueltig.");
    }
    return datumAusTeilen(teile);
}

std::string formatiereDatum(const DatumZeit& datum, const std::string& muster)
{
    if (datum.is_special()) {
        return "";
    }
    std::vector<char> reihenfolge = getTeilreihenfolge(muster);
    std::string trenner = getTrennzeichen(muster);
    boost::gregorian::date d = datum.date();
    boost::posix_time::time_duration z = datum.time_of_day();
    std::ostringstream s;
    // Keeps digit grouping out of the year: 2024, not 2.024.
    s.imbue(std::locale::classic());
    // A pattern without parts still gives day, month and year, without leading zeros and joined by
    // its first separator if it has one.
    if (reihenfolge.empty()) {
        std::string t = trenner.empty() ? std::string() : std::string(1, trenner[0]);
        s << int(d.day()) << t << int(d.month()) << t << int(d.year());
        return s.str();
    }
    std::size_t naechster = 0;
    for (std::size_t i = 0; i < reihenfolge.size(); ++i) {
        // Day and month get two digits even for d and M: 5 March 2024 by d.M.yyyy gives
        // 05.03.2024.
        switch (reihenfolge[i]) {
        case 'H': s << zweistellig(int(z.hours())); break;
        case 'M': s << zweistellig(int(d.month())); break;
        case 'd': s << zweistellig(int(d.day())); break;
        case 'm': s << zweistellig(int(z.minutes())); break;
        case 's': s << zweistellig(int(z.seconds())); break;
        default: s << int(d.year()); break;
        }
        if (i + 1 < reihenfolge.size() && naechster < trenner.size()) {
            s << trenner[naechster++];
        }
    }
    // The loop writes separators between parts, so a closing one, as in dd.MM., is added here.
    if (!muster.empty() && !trenner.empty() && muster.back() == trenner.back()) {
        s << trenner.back();
    }
    return s.str();
}

void ergaenzeJahr(DatumText& text, int32_t jahr)
{
    if (hasTeil(text.format, 'y') || hasTeil(text.format, 'H')) {
        return;
    }
    std::string s = getErstesTrennzeichen(text.format);
    // "01.02" with dd.MM gets a separator first, "01.02." with dd.MM. does not; for 2024 both end
    // as 01.02.2024. The test looks at the pattern alone, so value and pattern must already agree
    // on a closing separator.
    if (!endsWith(text.format, s)) {
        text.format += s;
        text.value += s;
    }
    text.format += "yyyy";
    // The year in plain digits, as the classic locale writes it.
    text.value += std::to_string(jahr);
}

void ergaenzeMonatUndTag(DatumText& text, const DatumErgaenzungsModus& modus)
{
    if (hasTeil(text.format, 'H')) {
        return;
    }
    std::string s = getErstesTrennzeichen(text.format);
    bool anfang = modus == DatumErgaenzungsModus::Anfang;
    // Each part is put in front, so the month has to come before the day: for the end, "2024" with
    // yyyy turns into 122024 and then 31122024.
    if (!hasTeil(text.format, 'M')) {
        text.format = "MM" + s + text.format;
        text.value = (anfang ? "01" : "12") + s + text.value;
    }
    if (!hasTeil(text.format, 'd')) {
        text.format = "dd" + s + text.format;
        // The pattern already has its dd here, so a trial value with day 01 can be parsed to find
        // the last day: 02.2024 gives 29.
        std::string tag = anfang ? "01" : letzterTagImMonatText(DatumText("01" + s + text.value, text.format));
        text.value = tag + s + text.value;
    }
}

void gleicheSchlussTrennerAn(DatumText& text)
{
    std::string s = getErstesTrennzeichen(text.format);
    if (s.empty()) {
        return;
    }
    bool wertEndet = endsWith(text.value, s);
    bool formatEndet = endsWith(text.format, s);
    // The side that lacks the closing separator gets it; if both or neither have it, nothing
    // changes.
    if (wertEndet && !formatEndet) {
        text.format += s;
    } else if (formatEndet && !wertEndet) {
        text.value += s;
    }
}

void vervollstaendigeDatumText(DatumText& text, const std::string& musterDefinition, bool schlussTrenner, int32_t jahr)
{
    // Has to come before the year is appended, which relies on value and pattern ending alike.
    if (schlussTrenner) {
        gleicheSchlussTrennerAn(text);
    }
    if (hatTagUndMonatOhneJahr(musterDefinition)) {
        ergaenzeJahr(text, jahr);
    }
}

std::string letzterTagImMonatText(const DatumText& text)
{
    DatumZeit d = parseDatumText(text);
    return std::to_string(int(d.date().end_of_month().day()));
}

bool hatTagUndMonatOhneJahr(const std::string& muster)
{
    return !hasTeil(muster, 'y') && hasTeil(muster, 'd') && hasTeil(muster, 'M');
}

std::string kurzesFormat(const std::string& muster) { return replaceAll(replaceAll(muster, "dd", "d"), "MM", "M"); }

std::string langesFormat(const std::string& muster)
{
    std::string text = muster;
    // Doubling the d of a pattern that already has dd would give dddd, hence the test. d.M.yyyy
    // becomes dd.MM.yyyy.
    if (text.find("dd") == std::string::npos) {
        text = replaceAll(text, "d", "dd");
    }
    if (text.find("MM") == std::string::npos) {
        text = replaceAll(text, "M", "MM");
    }
    return text;
}

std::string getMonatsmuster(bool kurz) { return kurz ? "M" : "MM"; }

std::string getTagesmuster(bool kurz) { return kurz ? "d" : "dd"; }

DatumZeit parseDatum(DatumText& text, int32_t jahr)
{
    // A thrown error, as for 31.02.2024, turns into not_a_date_time; `text` keeps the appended
    // year even then.
    try {
        ergaenzeJahr(text, jahr);
        return parseDatumText(text);
    } catch (...) {
        return DatumZeit(boost::posix_time::not_a_date_time);
    }
}

DatumZeit parseDatumMitFormat(DatumText& text, const DatumErgaenzungsModus& modus, int32_t jahr)
{
    try {
        // The year goes in first, because ergaenzeMonatUndTag needs it to choose between 28 and 29
        // February.
        ergaenzeJahr(text, jahr);
        ergaenzeMonatUndTag(text, modus);
        return parseDatumText(text);
    } catch (...) {
        return DatumZeit(boost::posix_time::not_a_date_time);
    }
}

DatumZeit makeDatum(uint16_t tag, uint16_t monat, uint16_t jahr)
{
    // The month is tested before monatsLaenge is reached, which keeps its table index valid;
    // together the tests keep Boost from throwing.
    if (tag < 1 || tag > 31 || monat < 1 || monat > 12 || jahr < 1400 || jahr > 9999 ||
        tag > monatsLaenge(monat, schaltjahr(jahr))) {
        return DatumZeit(boost::posix_time::not_a_date_time);
    }
    return DatumZeit(boost::gregorian::date(jahr, monat, tag));
}

DatumZeit makeUhrzeit(uint32_t stunde, uint32_t minute, uint32_t sekunde)
{
    if (stunde >= 24 || minute >= 60 || sekunde >= 60) {
        return DatumZeit(boost::posix_time::not_a_date_time);
    }
    // The date merely carries the time; makeDatumZeit takes nothing but the time of day from it.
    return DatumZeit(boost::gregorian::date(1970, 1, 1),
                     boost::posix_time::time_duration(int(stunde), int(minute), int(sekunde)));
}

DatumZeit makeDatumZeit(const DatumZeit& datum, const DatumZeit& zeit)
{
    if (datum.is_special() || zeit.is_special()) {
        return DatumZeit(boost::posix_time::not_a_date_time);
    }
    return DatumZeit(datum.date(), zeit.time_of_day());
}

bool isGueltigesDatum(const std::string& wert, const std::string& muster)
{
    // Parts are cut at the positions they have in the pattern, which needs equal lengths. The
    // separators themselves are not compared.
    if (wert.size() != muster.size()) {
        return false;
    }
    std::size_t tagPos = muster.find("dd");
    std::size_t monatPos = muster.find("MM");
    std::size_t jahr4Pos = muster.find("yyyy");
    // yyyy contains yy, so the short year is searched for just when the long one is missing.
    std::size_t jahr2Pos = jahr4Pos == std::string::npos ? muster.find("yy") : std::string::npos;
    if (tagPos == std::string::npos && monatPos == std::string::npos && jahr4Pos == std::string::npos &&
        jahr2Pos == std::string::npos) {
        return false;
    }
    auto lies = [&wert](std::size_t pos, std::size_t laenge, int32_t& zahl) {
        if (pos == std::string::npos) {
            // -1 stands for a part the pattern lacks, which is no error.
            zahl = -1;
            return true;
        }
        auto [ok, v] = parseInt32(std::string_view(wert).substr(pos, laenge));
        zahl = v;
        return ok;
    };
    int32_t tag, monat, jahr;
    if (!lies(tagPos, 2, tag) || !lies(monatPos, 2, monat)) {
        return false;
    }
    if (jahr4Pos != std::string::npos) {
        if (!lies(jahr4Pos, 4, jahr)) {
            return false;
        }
    } else if (jahr2Pos != std::string::npos) {
        if (!lies(jahr2Pos, 2, jahr)) {
            return false;
        }
        jahr = ergaenzeJahrhundert(jahr);
    } else {
        // The leap year test is false for -1, so 29.02 without a year is refused.
        jahr = -1;
    }
    if (monatPos != std::string::npos && (monat < 1 || monat > 12)) {
        return false;
    }
    if (tagPos == std::string::npos) {
        return true;
    }
    // A day cannot be checked without its month, so such a pattern is refused.
    if (monatPos == std::string::npos) {
        return false;
    }
    return tag >= 1 && tag <= monatsLaenge(monat, schaltjahr(jahr));
}

int32_t ergaenzeJahrhundert(int32_t jahrZweistellig)
{
    int32_t aktuell = int32_t(currentGermanDate().year());
    // The two digits go into the current century unless that lies in the future: in 2025, 24 gives
    // 2024, but 30 gives 2030 and then 1930. The same input can thus change its meaning over the
    // years.
    int32_t jahr = (aktuell / 100) * 100 + jahrZweistellig;
    if (jahr > aktuell) {
        jahr -= 100;
    }
    return jahr;
}

int32_t isSchaltjahr(int32_t jahr) { return schaltjahr(jahr) ? 1 : 0; }

} // namespace kavronrules_48_0
