/*
 * Resolves the caller's presentation settings and converts dates and date ranges between the
 * transfer form and the form shown to the user. The constructors read and check the settings once,
 * so the conversions work on resolved members. DatumsDarstellung derives a display pattern from a
 * transfer pattern, reads a value by one of the two and writes it by the other.
 * DarstellungsInformationIntern wraps it, adds the decimal separator, the truth texts and the
 * switches, and hands date values back unchanged when the settings hold no entry.
 */
#include "rules/value/DarstellungsInformation.h"

#include "rules/value/DatumBereich.h"
#include "rules/value/TeilbekanntesDatum.h"

#include <algorithm>

namespace kavronrules_48_0 {

namespace {

// An empty text counts as given, since the test compares with the text a missing key reads as.
bool gegeben(const std::string& wert) { return wert != DarstellungsInformation::nullText(); }

std::size_t laengeOhneHochkomma(const std::string& muster)
{
    // Quotes in a pattern frame literal text and do not appear in the value: yyyy-MM-dd'T'HH:mm:ss
    // has 21 characters and gives 19.
    return muster.size() - std::size_t(std::count(muster.begin(), muster.end(), '\''));
}

// Reads the text leniently in its own pattern and writes it in the target;
// day-month texts get the default year first, so 29 February reads in leap
// years.
std::string formatiereUm(DatumText text, const std::string& ziel, int32_t jahr)
{
    std::string muster = text.format;
    // A closing separator on one side is added to the other first; otherwise "29.02." would not
    // fit the pattern dd.MM, and the year could not be appended to both alike.
    gleicheSchlussTrennerAn(text);
    if (hatTagUndMonatOhneJahr(muster)) {
        ergaenzeJahr(text, jahr);
    }
    return formatiereDatum(parseDatumText(text), ziel);
}

// Reformats `wert` from pattern `von` to `nach`. Unknown parts of a partly
// known date are set aside first and put back into the result.
std::string formatiereUmMitUnbekannten(const std::string& wert, const std::string& von, const std::string& nach,
                                       bool teilbekannt, int32_t jahr)
{
    DatumText text(wert, von);
    Ersetzungsliste ersetzt;
    if (teilbekannt) {
        ersetzeUnbekannte(text, ersetzt);
    }
    // The result is paired with the target pattern because its layout no longer matches `von`.
    DatumText ergebnis(formatiereUm(text, nach, jahr), nach);
    setzeUnbekannteZurueck(ergebnis, ersetzt);
    return ergebnis.value;
}

} // namespace

// ---- DarstellungsInformation ----

const std::string& DarstellungsInformation::nullText()
{
    // One object for the whole run, so getWertZuKomponente can return it by reference.
    static const std::string text = "null";
    return text;
}

void DarstellungsInformation::setWert(const std::string& schluessel, const std::string& komponente,
                                      const std::string& wert)
{
    // Tested before the map is touched, so a refused call leaves the settings as they were.
    if (schluessel.empty()) {
        throw std::runtime_error("Ungueltiger (leerer) Schluessel fuer Darstellungsinformation (Schluessel = '" +
                                 schluessel + "', Wert = '" + wert + "')");
    }
    werte_[Schluessel(schluessel, komponente)] = wert;
}

const std::string& DarstellungsInformation::getWertZuKomponente(const std::string& schluessel,
                                                                const std::string& komponente) const
{
    // The result refers to the map entry or to the static null text; a later setWert on the same
    // key changes the text behind it.
    auto it = werte_.find(Schluessel(schluessel, komponente));
    return it == werte_.end() ? nullText() : it->second;
}

namespace {

// The value of a key without component, as getWert gives it; no text is
// made of the key where the information holds nothing, the usual case.
const std::string& wertVon(const DarstellungsInformation& info, const char* schluessel)
{
    // getWert gets a temporary key text, but the reference it returns points to the map or the
    // static text and so outlives that temporary.
    return info.isEmpty() ? DarstellungsInformation::nullText() : info.getWert(schluessel);
}

} // namespace

// ---- DatumsDarstellung ----

DatumsDarstellung::DatumsDarstellung(uint32_t standardjahr, const DarstellungsInformation& info)
    : datumTrenner_(wertVon(info, "DatumTrenner")), datumBereichTrenner_(wertVon(info, "DatumBereichTrenner")),
      nullenOptional_(false), standardjahr_(standardjahr)
{
    const std::string& reihenfolge = wertVon(info, "DatumReihenfolge");
    if (gegeben(reihenfolge)) {
        // Each code holds year (J), month (M) and day (T) once, so an accepted order yields
        // exactly three parts: TMJ becomes day, month, year.
        static const char* const erlaubt[] = {"JMT", "JTM", "MTJ", "MJT", "TMJ", "TJM"};
        if (std::find(std::begin(erlaubt), std::end(erlaubt), reihenfolge) == std::end(erlaubt)) {
            throw UngueltigeDarstellungsInformationException("Ungueltige Reihenfolge '" + reihenfolge +
                                                             "' fuer Datumsbestandteile.");
        }
        for (char c : reihenfolge) {
            reihenfolge_.push_back(c == 'J' ? DatumsTeilPlatzhalter::Jahr
                                            : (c == 'M' ? DatumsTeilPlatzhalter::Monat : DatumsTeilPlatzhalter::Tag));
        }
    }
    const std::string& nullen = wertVon(info, "DatumNullenOptional");
    // A missing key and "n" both leave this off; other texts than these and "j" are refused below.
    nullenOptional_ = nullen == "j";
    if (gegeben(nullen) && nullen != "j" && nullen != "n") {
        throw UngueltigeDarstellungsInformationException("Schluessel 'DatumNullenOptional' hat unzulaessigen Wert '" +
                                                         nullen + "'");
    }
    // Separators are single bytes: the date engine cuts texts bytewise.
    if (gegeben(datumTrenner_)) {
        if (datumTrenner_ == " ") {
            throw UngueltigeDarstellungsInformationException("Datumstrenner darf nicht das Leerzeichen sein");
        }
        // An empty text passes and puts the parts side by side, as in ddMMyyyy; a character that
        // takes several bytes is refused.
        if (datumTrenner_.size() > 1) {
            throw UngueltigeDarstellungsInformationException("Datumstrenner darf nur ein Zeichen umfassen ('" +
                                                             datumTrenner_ + "')");
        }
    }
    // Unlike the date separator this one may not be empty, because a range text is cut at it.
    if (gegeben(datumBereichTrenner_) && datumBereichTrenner_.size() != 1) {
        throw UngueltigeDarstellungsInformationException("DatumsBereichtrenner darf nur ein Zeichen umfassen");
    }
    bool t = gegeben(datumTrenner_);
    bool b = gegeben(datumBereichTrenner_);
    bool r = gegeben(reihenfolge);
    // The three keys are given together or not at all, so the checks below need to look at `t`
    // alone.
    if (t != b || t != r) {
        throw UngueltigeDarstellungsInformationException(
            "Wenn fuer einen der Schluessel 'DatumTrenner', 'DatumBereichTrenner' "
            "oder 'DatumReihenfolge' ein Wert spezifiziert wird, muss fuer die anderen Schluessel auch ein Wert "
            "spezifiziert werden.");
    }
    // Without a separator short parts cannot be told apart: 1122024 could be 1 December or 11
    // February.
    if (nullenOptional_ && (!t || datumTrenner_.empty())) {
        throw UngueltigeDarstellungsInformationException(
            "DatumNullenOptional gewaehlt, aber keinen DatumTrenner spezifiziert.");
    }
    // With one sign for both, 01.02.2024.05.02.2024 would not show where the first date ends.
    if (t && datumTrenner_ == datumBereichTrenner_) {
        throw UngueltigeDarstellungsInformationException(
            "DatumTrenner und DatumBereichTrenner muessen verschieden sein.");
    }
}

std::string DatumsDarstellung::getDatumFormat(const std::string& muster) const
{
    // Patterns with hours keep the transfer layout; neither the order nor the separator of the
    // settings applies to them.
    if (muster.find("HH") != std::string::npos) {
        return muster;
    }
    if (reihenfolge_.empty()) {
        return nullenOptional_ ? kurzesFormat(muster) : muster;
    }
    std::string s = gegeben(datumTrenner_) ? datumTrenner_ : getErstesTrennzeichen(muster);
    std::vector<std::string> teile;
    for (const DatumsTeilPlatzhalter& teil : reihenfolge_) {
        // Parts that the transfer pattern lacks are left out: MM.yyyy with the order TMJ and the
        // separator "-" gives MM-yyyy.
        if (muster.find(teil.token) == std::string::npos) {
            continue;
        }
        if (teil.token == 'y') {
            teile.push_back("yyyy");
        } else if (teil.token == 'M') {
            teile.push_back(getMonatsmuster(nullenOptional_));
        } else {
            teile.push_back(getTagesmuster(nullenOptional_));
        }
    }
    std::string ergebnis;
    // yyyyMMdd with the order TMJ and the separator "." gives dd.MM.yyyy, or d.M.yyyy when leading
    // zeros are optional.
    for (std::size_t i = 0; i < teile.size(); ++i) {
        if (i > 0) {
            ergebnis += s;
        }
        ergebnis += teile[i];
    }
    return ergebnis;
}

std::string DatumsDarstellung::getDatumBereichTrenner(const std::string& trenner) const
{
    return gegeben(datumBereichTrenner_) ? datumBereichTrenner_ : trenner;
}

bool DatumsDarstellung::isSchlussTrennerZulaessig(const std::string& muster) const
{
    // With three distinct parts, day first or month last holds exactly for the orders that put the
    // day before the month: TMJ, TJM and JTM.
    return datumTrenner_ == "." && hatTagUndMonatOhneJahr(muster) && reihenfolge_.size() == 3 &&
           (reihenfolge_.front().token == 'd' || reihenfolge_.back().token == 'M');
}

std::string DatumsDarstellung::zuTransfer(const std::string& wert, const std::string& muster, bool teilbekannt,
                                          int32_t jahr) const
{
    // `jahr` matters just for patterns with day and month but no year.
    return formatiereUmMitUnbekannten(wert, getDatumFormat(muster), muster, teilbekannt, jahr);
}

std::string DatumsDarstellung::zuDarstellung(const std::string& wert, const std::string& muster, bool teilbekannt,
                                             int32_t jahr) const
{
    // The mirror of zuTransfer: `muster` describes the input, the derived display pattern the
    // output.
    return formatiereUmMitUnbekannten(wert, muster, getDatumFormat(muster), teilbekannt, jahr);
}

std::string DatumsDarstellung::konvertiereDatumZuDarstellung(const std::string& wert, const std::string& muster,
                                                             bool teilbekannt) const
{
    // A single date takes the default year of the settings, whereas the halves of a range get
    // years worked out for them.
    return zuDarstellung(wert, muster, teilbekannt, int32_t(standardjahr_));
}

std::string DatumsDarstellung::konvertiereDatumZuTransfer(const std::string& wert, const std::string& muster,
                                                          bool teilbekannt) const
{
    return zuTransfer(wert, muster, teilbekannt, int32_t(standardjahr_));
}

std::string DatumsDarstellung::konvertiereBereichZuTransfer(const std::string& wert, const std::string& muster,
                                                            const std::string& trenner, uint32_t jahreswechsel) const
{
    // The input is cut at the display separator, while the result is joined with the transfer
    // separator `trenner`.
    std::vector<std::string> haelften = teileBereich(wert, getDatumBereichTrenner(trenner));
    std::string darstellung = getDatumFormat(muster);
    // The years come from both halves in one step, before either is converted, so the two halves
    // can be completed with different years.
    std::vector<int32_t> jahre = berechneBereichsJahre(darstellung, haelften, jahreswechsel, int32_t(standardjahr_),
                                                       isSchlussTrennerZulaessig(darstellung));
    return zuTransfer(haelften[0], muster, false, jahre[0]) + trenner +
           zuTransfer(haelften[1], muster, false, jahre[1]);
}

std::string DatumsDarstellung::konvertiereBereichZuDarstellung(const std::string& wert, const std::string& muster,
                                                               const std::string& trenner, uint32_t jahreswechsel) const
{
    // The input is in transfer form here, so the cut, the search for the years and the test for a
    // closing separator use `muster` and `trenner` as given.
    std::vector<std::string> haelften = teileBereich(wert, trenner);
    std::vector<int32_t> jahre = berechneBereichsJahre(muster, haelften, jahreswechsel, int32_t(standardjahr_),
                                                       isSchlussTrennerZulaessig(muster));
    return zuDarstellung(haelften[0], muster, false, jahre[0]) + getDatumBereichTrenner(trenner) +
           zuDarstellung(haelften[1], muster, false, jahre[1]);
}

std::size_t DatumsDarstellung::getDatumMinLaenge(const std::string& muster) const
{
    // The display pattern is also the shortest value, since optional zeros shorten it: d.M.yyyy
    // gives 8.
    return laengeOhneHochkomma(getDatumFormat(muster));
}

std::size_t DatumsDarstellung::getDatumMaxLaenge(const std::string& muster) const
{
    std::string d = getDatumFormat(muster);
    // A permitted closing separator counts towards the maximum: d.M becomes d.M. and then dd.MM.,
    // so 6 characters against a minimum of 3.
    if (isSchlussTrennerZulaessig(d)) {
        d += ".";
    }
    return laengeOhneHochkomma(langesFormat(d));
}

std::size_t DatumsDarstellung::getDatumBereichMinLaenge(const std::string& muster, const std::string& trenner) const
{
    // Two dates and the separator between them: d.M.yyyy with "-" gives 2 * 8 + 1 = 17.
    return 2 * getDatumMinLaenge(muster) + getDatumBereichTrenner(trenner).size();
}

std::size_t DatumsDarstellung::getDatumBereichMaxLaenge(const std::string& muster, const std::string& trenner) const
{
    return 2 * getDatumMaxLaenge(muster) + getDatumBereichTrenner(trenner).size();
}

// ---- DarstellungsInformationIntern ----

DarstellungsInformationIntern::DarstellungsInformationIntern(char standardDezimaltrenner,
                                                             const DarstellungsInformation& info, uint32_t standardjahr)
    : info_(info), datum_(standardjahr, info), konvertiereSteuernummer_(false), konvertiereEnumerationen_(false),
      dezimalTrennerGegeben_(false), standardDezimaltrenner_(standardDezimaltrenner),
      dezimaltrenner_(standardDezimaltrenner)
{
    const std::string& trenner = wertVon(info, "DezimalTrenner");
    if (gegeben(trenner)) {
        // An empty text is refused here as well, so there is a first character to take below.
        if (trenner != "." && trenner != ",") {
            throw UngueltigeDarstellungsInformationException("Ungueltiger Dezimaltrenner '" + trenner +
                                                             "' in Darstellungsinformation.");
        }
        dezimaltrenner_ = trenner[0];
        dezimalTrennerGegeben_ = true;
    }
    wertWahr_ = wertVon(info, "WertWahr");
    wertFalsch_ = wertVon(info, "WertFalsch");
    // Texts other than "j" count as no and raise no error, unlike those of DatumNullenOptional.
    konvertiereSteuernummer_ = wertVon(info, "KonvertiereSteuernummer") == "j";
    konvertiereEnumerationen_ = wertVon(info, "KonvertiereEnumerationen") == "j";
}

const std::string& DarstellungsInformationIntern::getDezimalTrennerMuster(std::size_t index)
{
    static const std::string punkt = "\\.";
    static const std::string komma = ",";
    // A bare dot would match nearly every character in a regular expression, hence the escape.
    // Indices other than 0 give the comma.
    return index == 0 ? punkt : komma;
}

std::string DarstellungsInformationIntern::getDatumFormat(const std::string& muster) const
{
    // The shortcut looks at the settings as a whole: one entry, even one unrelated to dates, sends
    // patterns and values through DatumsDarstellung.
    return info_.isEmpty() ? muster : datum_.getDatumFormat(muster);
}

std::string DarstellungsInformationIntern::getDatumBereichTrenner(const std::string& trenner) const
{
    // No shortcut is needed, because without settings DatumsDarstellung has no range separator and
    // returns `trenner`.
    return datum_.getDatumBereichTrenner(trenner);
}

bool DarstellungsInformationIntern::isSchlussTrennerZulaessig(const std::string& muster) const
{
    return datum_.isSchlussTrennerZulaessig(muster);
}

std::string DarstellungsInformationIntern::konvertiereDatumZuDarstellung(const std::string& wert,
                                                                         const std::string& muster,
                                                                         bool teilbekannt) const
{
    // With no settings the value is not parsed at all, so even an unreadable text comes back as it
    // is.
    return info_.isEmpty() ? wert : datum_.konvertiereDatumZuDarstellung(wert, muster, teilbekannt);
}

std::string DarstellungsInformationIntern::konvertiereDatumZuTransfer(const std::string& wert,
                                                                      const std::string& muster, bool teilbekannt) const
{
    return info_.isEmpty() ? wert : datum_.konvertiereDatumZuTransfer(wert, muster, teilbekannt);
}

std::string DarstellungsInformationIntern::konvertiereBereichZuDarstellung(const std::string& wert,
                                                                           const std::string& muster,
                                                                           const std::string& trenner,
                                                                           uint32_t jahreswechsel) const
{
    return info_.isEmpty() ? wert : datum_.konvertiereBereichZuDarstellung(wert, muster, trenner, jahreswechsel);
}

std::string DarstellungsInformationIntern::konvertiereBereichZuTransfer(const std::string& wert,
                                                                        const std::string& muster,
                                                                        const std::string& trenner,
                                                                        uint32_t jahreswechsel) const
{
    return info_.isEmpty() ? wert : datum_.konvertiereBereichZuTransfer(wert, muster, trenner, jahreswechsel);
}

std::size_t DarstellungsInformationIntern::getDatumMinLaenge(const std::string& muster) const
{
    return laengeOhneHochkomma(getDatumFormat(muster));
}

std::size_t DarstellungsInformationIntern::getDatumMaxLaenge(const std::string& muster) const
{
    // Without settings the long form of the transfer pattern sets the maximum, so d.M.yyyy allows
    // 10 characters; room for a closing separator comes just from the other branch.
    return info_.isEmpty() ? laengeOhneHochkomma(langesFormat(muster)) : datum_.getDatumMaxLaenge(muster);
}

std::size_t DarstellungsInformationIntern::getDatumBereichMinLaenge(const std::string& muster,
                                                                    const std::string& trenner) const
{
    return 2 * getDatumMinLaenge(muster) + getDatumBereichTrenner(trenner).size();
}

std::size_t DarstellungsInformationIntern::getDatumBereichMaxLaenge(const std::string& muster,
                                                                    const std::string& trenner) const
{
    // Uses this class's own getDatumMaxLaenge, so the case of empty settings is covered for both
    // halves.
    return 2 * getDatumMaxLaenge(muster) + getDatumBereichTrenner(trenner).size();
}

} // namespace kavronrules_48_0
