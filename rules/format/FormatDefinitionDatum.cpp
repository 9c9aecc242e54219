/*
 * Checks, converts and orders dates and date ranges held as text in a pattern. A check settles the
 * pattern in force, which the presentation may replace, lets plain whole dates pass by a quick
 * digit test and sends the rest through completion, partial-date handling and the strict parse.
 * Failures are reported with a catalogue text, and the code from reportContextFormalError becomes
 * the result; 0 means accepted. The range class shares this reporting and orders by the base
 * comparison, but reads both halves itself. Validation reads values in the presentation's pattern,
 * comparison in the definition's own.
 */
#include "rules/format/FormatDefinitionDatum.h"

#include "rules/format/DefaultFehlerLookup.h"
#include "rules/format/FormatCheckContext.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/value/DarstellungsInformation.h"
#include "rules/value/Datum.h"
#include "rules/value/DatumBereich.h"
#include "rules/value/StringHelpers.h"
#include "rules/value/TeilbekanntesDatum.h"
#include "rules/value/ValidationLogger.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace kavronrules_48_0 {

namespace {

// The "Format" answer: the pattern in the German letters of the forms.
std::string formatText(const std::string& muster) { return replaceChar(replaceChar(muster, 'd', 'T'), 'y', 'J'); }

// Counts the pattern's characters without its apostrophes, so "dd.MM.yyyy" gives 10 and "dd'.'MM"
// gives 5.
int laengeOhneHochkomma(const std::string& text)
{
    return static_cast<int>(text.size() - static_cast<std::size_t>(std::count(text.begin(), text.end(), '\'')));
}

// Answers null for a value outside the four cases; the constructor then leaves
// teilbekanntheitName_ empty.
const char* teilbekanntheitName(uint32_t art)
{
    switch (art) {
    case Bekannt: return "Bekannt";
    case TagOptional: return "TagOptional";
    case MonatOptional: return "MonatOptional";
    case JahrOptional: return "JahrOptional";
    }
    return nullptr;
}

// Whether wert is a whole date of the pattern "dd.MM.yyyy" in the
// calendar from 1400 on, and not before 1900 where that is checked: what
// the general parse accepts without a word. Anything else is left to it.
bool isSchlichtesDatum(const std::string& wert, bool ab1900)
{
    // The length test comes first because the index accesses after it rely on ten characters.
    if (wert.size() != 10 || wert[2] != '.' || wert[5] != '.') return false;
    int teile[3] = {0, 0, 0};
    const std::size_t anfang[3] = {0, 3, 6};
    const std::size_t laenge[3] = {2, 2, 4};
    for (int t = 0; t < 3; ++t) {
        for (std::size_t i = anfang[t]; i < anfang[t] + laenge[t]; ++i) {
            if (wert[i] < '0' || wert[i] > '9') return false;
            teile[t] = teile[t] * 10 + (wert[i] - '0');
        }
    }
    const int tag = teile[0];
    const int monat = teile[1];
    const int jahr = teile[2];
    // The month must be checked before it indexes the table of month lengths below.
    if (monat < 1 || monat > 12 || jahr < (ab1900 ? 1900 : 1400)) return false;
    static constexpr int laengen[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap years only when divisible by 400: 29.02.2000 passes, while 29.02.1900
    // finds 28 days and is left to the general parse.
    const bool schalt = (jahr % 400 == 0) || (jahr % 4 == 0 && jahr % 100 != 0);
    return tag >= 1 && tag <= laengen[monat - 1] + (monat == 2 && schalt ? 1 : 0);
}

// The strict parse of a date without an exception for a value that is no
// date, which a formal check meets often: nothing where parseDatumStreng
// raises std::runtime_error, by the same tests in the same order.
std::optional<DatumZeit> leseDatumStreng(const DatumText& text)
{
    // Only std::runtime_error counts as "no date"; other exceptions pass through to the caller.
    // The emptiness and plausibility tests come before datumAusTeilen, so the frequent bad values
    // cost no exception there.
    try {
        const Datumsteile teile = zerlegeDatum(text.value, text.format);
        if (teile.empty() || !isPlausibel(teile)) {
            return std::nullopt;
        }
        return datumAusTeilen(teile);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

int32_t standardjahr(const IMetaDataValidierung* meta)
{
    // Without metadata the year is 2000, a leap year, so a bare "29.02." is still accepted as a
    // day and month.
    return meta != nullptr ? static_cast<int32_t>(meta->getVZJahr()) : 2000;
}

} // namespace

FormatDefinitionDatum::FormatDefinitionDatum(const DatumFormatDaten& daten)
    : format_(daten.format != nullptr ? daten.format : ""), zusatzPruefung_(daten.zusatzPruefung),
      teilbekanntheit_(daten.teilbekanntheit)
{
    // The properties are stored as std::string and int, and boost::any_cast needs exactly these
    // types to read them back.
    feldtyp_ = std::string("Datum");
    formatMeta_ = formatText(format_);
    laenge_ = laengeOhneHochkomma(format_);
    if (const char* name = teilbekanntheitName(teilbekanntheit_)) {
        teilbekanntheitName_ = std::string(name);
    }
}

std::string FormatDefinitionDatum::getAnzeigeformat(const std::string& muster)
{
    // Doubled letters are first reduced to one and then expanded, so both spellings meet:
    // "dd.MM.yyyy" and "d.M.yyyy" each become "TT.M.JJJJ" here. The year letters are swapped one
    // for one, so their number stays as the pattern has it.
    std::string t = replaceAll(muster, "dd", "d");
    t = replaceAll(t, "d", "TT");
    t = replaceAll(t, "MM", "M");
    t = replaceAll(t, "y", "J");
    t = replaceAll(t, "a", "AM/PM");
    // Month letters become MM, but not the M inside the inserted AM/PM.
    std::vector<std::string> stuecke;
    std::size_t start = 0;
    while (true) {
        const std::size_t pos = t.find("AM/PM", start);
        // Each piece between two markers is expanded by itself, and the last piece runs to the end
        // of the text. Without a marker the whole text is one piece: "TT.M.JJJJ" becomes
        // "TT.MM.JJJJ".
        stuecke.push_back(
            replaceAll(t.substr(start, pos == std::string::npos ? std::string::npos : pos - start), "M", "MM"));
        if (pos == std::string::npos) {
            break;
        }
        // The marker "AM/PM" is five characters long; the search goes on behind it, and join puts
        // it back between the pieces.
        start = pos + 5;
    }
    return join(stuecke, "AM/PM");
}

int32_t FormatDefinitionDatum::meldeFehler(const FormatCheckContext& context, const std::string& anzeigeformat,
                                           uint32_t runtimeId, const std::string& errorKey) const
{
    // getFormatPlatzhalter is virtual, so a range fills its own placeholder through this same
    // method. The field name is still open in the text and is filled by reportContextFormalError.
    const std::string text = replaceAll(getFormalerFehlertext(runtimeId), getFormatPlatzhalter(), anzeigeformat);
    return reportContextFormalError(errorKey, text, context);
}

int32_t FormatDefinitionDatum::validate(FormatCheckContext& context, const IMetaDataValidierung* meta) const
{
    ValidationLogger* logger = context.getLogger();
    if (logger != nullptr && logger->isDebugEnabled()) {
        logger->logInfo("Validiere Datum <###> .");
    }
    const DarstellungsInformationIntern* darstellung = context.getDarstellung();
    // The value is expected in the presentation's pattern where there is one; format_ remains the
    // key by which the presentation is asked.
    const std::string muster = darstellung != nullptr ? darstellung->getDatumFormat(format_) : format_;
    // The common whole date needs neither the general parse nor the
    // display form of the pattern, which only an error shows.
    if (!isTeilbekannt() && muster == format_) {
        // A false answer is no rejection: the value simply goes on to the general parse, which
        // decides and reports.
        if (format_ == "dd.MM.yyyy" && isSchlichtesDatum(context.getWert(), zusatzPruefung_)) {
            return 0;
        }
        // A day and month take the assessment year before they are read.
        const std::string& wert = context.getWert();
        const int32_t jahr = standardjahr(meta);
        // With the year 2023, "28.02." is tested as "28.02.2023" and passes at once, whereas
        // "29.02." fails the quick test and goes on. The bounds keep the year to four digits,
        // which the ten-character test needs.
        if (format_ == "dd.MM." && wert.size() == 6 && wert[5] == '.' && jahr >= 1000 && jahr <= 9999 &&
            isSchlichtesDatum(wert + std::to_string(jahr), zusatzPruefung_)) {
            return 0;
        }
    }
    const std::string anzeige = getAnzeigeformat(muster);
    DatumText text(context.getWert(), muster);
    // The text is completed before anything reads it, so the partial and the strict reading below
    // both work on the same completed text and pattern.
    vervollstaendigeDatumText(text, format_, darstellung != nullptr && darstellung->isSchlussTrennerZulaessig(format_),
                              standardjahr(meta));
    if (isTeilbekannt()) {
        if (leseZahlen(text.value, text.format).empty()) {
            return meldeFehler(context, anzeige, IFormaleFehlerConstants::DATUM_FORMAT_FALSCH, "datumFormatFalsch");
        }
        // Id 0 means no objection and yields the empty text, which is why emptiness is the test
        // here. A text found is reported without the display pattern being filled in.
        const std::string teilFehler = getFormalerFehlertext(pruefeTeilbekanntheit(text, teilbekanntheit_));
        if (!teilFehler.empty()) {
            return reportContextFormalError("datumFalsch", teilFehler, context);
        }
        Ersetzungsliste ersetzt;
        // The unknown parts must be replaced before the strict parse sees the text. The list of
        // replacements is not used further, as only the validity of the date matters here.
        ersetzeUnbekannte(text, ersetzt);
    }
    const std::optional<DatumZeit> datum = leseDatumStreng(text);
    if (!datum) {
        return meldeFehler(context, anzeige, IFormaleFehlerConstants::DATUM_FORMAT_FALSCH, "datumFormatFalsch");
    }
    // This comes after the parse because it needs a year; a malformed value is thus reported for
    // its format and not for its age.
    if (zusatzPruefung_ && datum->date().year() < 1900) {
        return meldeFehler(context, anzeige, IFormaleFehlerConstants::DATUM_VOR_1900, "datumFalsch");
    }
    return 0;
}

const boost::any& FormatDefinitionDatum::getProperty(const std::string& key) const
{
    // The answers are references to members, so they hold only as long as this definition lives.
    // An unknown key gives an empty boost::any instead of an error.
    if (key == "Feldtyp") {
        return feldtyp_;
    }
    if (key == "Format") {
        return formatMeta_;
    }
    if (key == "MinLaenge" || key == "MaxLaenge") {
        return laenge_;
    }
    return leer_;
}

std::string FormatDefinitionDatum::convert(const std::string& value, const DarstellungsInformationIntern& darstellung,
                                           bool toDisplay, const IDefdatenSteuernummer*) const
{
    if (value.empty()) {
        return value;
    }
    return toDisplay ? darstellung.konvertiereDatumZuDarstellung(value, format_, isTeilbekannt())
                     : darstellung.konvertiereDatumZuTransfer(value, format_, isTeilbekannt());
}

int32_t FormatDefinitionDatum::compare(const std::string& a, const std::string& b) const
{
    // Both values are read in the definition's own pattern, so values in display form must be
    // converted before they are compared.
    const DatumZeit x = spaetesterZeitpunkt(DatumText(a, format_));
    const DatumZeit y = spaetesterZeitpunkt(DatumText(b, format_));
    return x < y ? -1 : (y < x ? 1 : 0);
}

FormatDefinitionDatumBereich::FormatDefinitionDatumBereich(const DatumBereichFormatDaten& daten)
    : FormatDefinitionDatum(DatumFormatDaten{daten.format, daten.zusatzPruefung, daten.teilbekanntheit}),
      bereichTrenner_(daten.bereichTrenner != nullptr ? daten.bereichTrenner : ""), jahreswechsel_(daten.jahreswechsel)
{
    // The base constructor has already set these properties for a single date, and they are
    // overwritten here for the whole range. With "dd.MM.yyyy" and "-" the format reads
    // "TT.MM.JJJJ-TT.MM.JJJJ" and the length is 21.
    feldtyp_ = std::string("DatumBereich");
    const std::string format = formatText(getFormat() + bereichTrenner_ + getFormat());
    formatMeta_ = format;
    laenge_ = static_cast<int>(format.size());
}

int32_t FormatDefinitionDatumBereich::validate(FormatCheckContext& context, const IMetaDataValidierung* meta) const
{
    const DarstellungsInformationIntern* darstellung = context.getDarstellung();
    const std::string muster = darstellung != nullptr ? darstellung->getDatumFormat(getFormat()) : getFormat();
    const std::string trenner =
        darstellung != nullptr ? darstellung->getDatumBereichTrenner(bereichTrenner_) : bereichTrenner_;
    const std::string anzeige = getAnzeigeformat(muster + trenner + muster);
    const std::string& wert = context.getWert();

    // A missing separator has the same catalogue text as a malformed range but its own error key,
    // so it must be tested before the split.
    if (wert.find(trenner) == std::string::npos) {
        return meldeFehler(context, anzeige, IFormaleFehlerConstants::DATUM_BEREICH_FORMAT_FALSCH,
                           "datumBereichTrennerFehlt");
    }
    const std::vector<std::string> haelften = teileBereich(wert, trenner);
    // Both halves must be present before the range is completed and parsed; "01.01.2020-" ends
    // here.
    if (haelften.size() != 2 || haelften[0].empty() || haelften[1].empty()) {
        return meldeFehler(context, anzeige, IFormaleFehlerConstants::DATUM_BEREICH_FORMAT_FALSCH,
                           "datumBereichFormatFalsch");
    }
    const bool schlussTrenner = darstellung != nullptr && darstellung->isSchlussTrennerZulaessig(getFormat());
    const std::vector<DatumText> texte =
        splitDatumBereich(wert, trenner, muster, schlussTrenner, standardjahr(meta), jahreswechsel_);
    const std::optional<DatumZeit> anfang = leseDatumStreng(texte.at(0));
    // The end is read only when the begin was valid, so the one test of ende below covers both
    // halves and makes it valid to dereference either afterwards.
    const std::optional<DatumZeit> ende = anfang ? leseDatumStreng(texte.at(1)) : std::nullopt;
    if (!ende) {
        return meldeFehler(context, anzeige, IFormaleFehlerConstants::DATUM_BEREICH_FORMAT_FALSCH,
                           "datumBereichFormatFalsch");
    }
    // Equal begin and end pass, so a range may cover a single day.
    if (*ende < *anfang) {
        return meldeFehler(context, anzeige, IFormaleFehlerConstants::DATUM_BEREICH_NICHT_GUELTIG,
                           "datumBereichNichtGueltig");
    }
    // Testing the begin is enough, since the end is known by now not to lie before it.
    if (isZusatzPruefung() && anfang->date().year() < 1900) {
        return meldeFehler(context, anzeige, IFormaleFehlerConstants::DATUM_BEREICH_VOR_1900,
                           "datumBereichDatumFalsch");
    }
    return 0;
}

std::string FormatDefinitionDatumBereich::convert(const std::string& value,
                                                  const DarstellungsInformationIntern& darstellung, bool toDisplay,
                                                  const IDefdatenSteuernummer*) const
{
    if (value.empty()) {
        return value;
    }
    return toDisplay ? darstellung.konvertiereBereichZuDarstellung(value, getFormat(), bereichTrenner_, jahreswechsel_)
                     : darstellung.konvertiereBereichZuTransfer(value, getFormat(), bereichTrenner_, jahreswechsel_);
}

int32_t FormatDefinitionDatumBereich::compare(const std::string& a, const std::string& b) const
{
    const std::vector<std::string> x = teileBereich(a, bereichTrenner_);
    const std::vector<std::string> y = teileBereich(b, bereichTrenner_);
    // The qualified call is needed, as a plain compare would call this override again. Ranges with
    // the same begin compare as 0 whatever their ends; at(0) raises std::out_of_range if a split
    // yields nothing.
    return FormatDefinitionDatum::compare(x.at(0), y.at(0));
}

} // namespace kavronrules_48_0
