/*
 * Tests 13-digit tax numbers and rewrites them between the transfer form and the display form of a
 * federal state. verify and checkSteuernummer each settle the outer form and the tax office, then
 * meet in pruefeNachFinanzamt, which tests district, negative patterns and check digit in this
 * order and returns the code of the first failure. convertBack runs that whole chain before it
 * rewrites a number, while convert tests only the display form. Definition data comes in with each
 * call; the object itself keeps only a cache of display patterns, guarded by a mutex.
 */
#include "rules/verifier/SteuernummerVerifier.h"

#include "rules/value/PatternShape.h"

#include <boost/lexical_cast.hpp>

#include <cstdint>
#include <stdexcept>

namespace kavronrules_48_0 {

namespace {

using Ids = IFeldtypVordefiniertFehlerIds;

const char kFaktorenFehler[] =
    "Der Array mit den im Pruefziffernverfahren notwendigen Faktoren hat nicht die erwartete Laenge 12.";
const char kSummandenFehler[] =
    "Der Array mit den im Pruefziffernverfahren notwendigen Summanden ist laenger als die 12 Faktoren.";
const char kOhneDefdaten[] =
    "Die Convert-Methode im SteuernummerVerifier benoetigt eine gueltige defdatenSteuernummer! (IMetafeld::convert)";

// Twelve digits precede the check digit of a 13-digit form; the methods
// weigh each of them by its factor.
constexpr std::size_t kGewichteteStellen = 12;

void pruefeFaktoren(const std::string& wert, const std::vector<int>& faktoren)
{
    // The four check methods are public and static, so they can be called without
    // pruefeNachFinanzamt and need this test themselves. A number of fewer than twelve characters
    // raises the same error; without the test ziffer would read past its end.
    if (faktoren.size() != kGewichteteStellen || wert.size() < kGewichteteStellen) {
        throw std::runtime_error(kFaktorenFehler);
    }
}

// Tests nothing: i must lie within the text and the character must be an ASCII digit, otherwise
// the result falls outside 0 to 9.
int ziffer(const std::string& wert, std::size_t i) { return wert[i] - '0'; }

// Products and sums are widened: a host's factors may be anything, and an
// overflowing sum simply matches no check digit.
int64_t gewichteteSumme(const std::string& wert, const std::vector<int>& faktoren)
{
    int64_t summe = 0;
    for (std::size_t i = 0; i < faktoren.size(); ++i) {
        // The cast has to stand before the multiplication, as the product would otherwise be
        // computed as an int and could overflow before it is added.
        summe += static_cast<int64_t>(ziffer(wert, i)) * faktoren[i];
    }
    return summe;
}

void nichtNegativ(int64_t x)
{
    if (x < 0) {
        throw std::domain_error("Parameter ist negativ.");
    }
}

int64_t quersumme(int64_t x)
{
    // Without this test a negative x would skip the loop and come back as 0.
    nichtNegativ(x);
    int64_t summe = 0;
    for (; x > 0; x /= 10) {
        summe += x % 10;
    }
    return summe;
}

int64_t einstelligeQuersumme(int64_t x)
{
    nichtNegativ(x);
    // Ends for every input, because the digit sum of a number from 10 up is smaller than the
    // number: 3072 becomes 12, then 3.
    while (x >= 10) {
        x = quersumme(x);
    }
    return x;
}

// Thirteen ASCII digits and nothing else, as "[0-9]{13}" matches them.
bool dreizehnZiffern(const std::string& wert)
{
    if (wert.size() != 13) {
        return false;
    }
    for (const char c : wert) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The number of laenge digits from von, which the caller has seen to be
// digits.
int zahlAus(const std::string& wert, std::size_t von, std::size_t laenge)
{
    // There is no overflow test; nine digits fit an int, and the callers ask for two or four.
    // Leading zeros vanish, so "0512" gives 512.
    int zahl = 0;
    for (std::size_t i = von; i < von + laenge; ++i) {
        zahl = zahl * 10 + ziffer(wert, i);
    }
    return zahl;
}

// The whole text as a 32-bit integer: an optional sign and digits, nothing
// else.
bool leseGanzzahl(const std::string& text, int& zahl)
{
    try {
        // Empty text, trailing blanks and values beyond 32 bits all raise bad_lexical_cast. The
        // assignment is then never reached and zahl keeps its old value.
        zahl = boost::lexical_cast<int32_t>(text);
        return true;
    } catch (const boost::bad_lexical_cast&) {
        return false;
    }
}

} // namespace

SteuernummerVerifier& SteuernummerVerifier::getInstance()
{
    // A function-local static is initialised once, even when several threads arrive together. They
    // all share this object, which is why the pattern cache needs its mutex.
    static SteuernummerVerifier instanz;
    return instanz;
}

const std::string& SteuernummerVerifier::getSteuernummerFehlertext()
{
    // One text serves all error codes. The placeholder $<fieldName>$ is returned as it stands and
    // is not filled in here.
    static const std::string text = "Feld '$<fieldName>$': Sie haben eine ungültige Steuernummer angegeben.";
    return text;
}

int SteuernummerVerifier::verify(const std::string& wert, const IDefdatenSteuernummer* defdaten)
{
    // "([0-9]{2})([0-9]{2})0[0-9]{8}": thirteen digits, the fifth a 0; the
    // tax office is the first four.
    if (!dreizehnZiffern(wert) || wert[4] != '0') {
        return Ids::STEUERNUMMER_FORMAT;
    }
    // Without definition data only the form can be tested, so a well-formed number counts as free
    // of errors.
    if (defdaten == nullptr) {
        return Ids::KEIN_FEHLER;
    }
    const int finanzamt = zahlAus(wert, 0, 4);
    return pruefeNachFinanzamt(wert, defdaten, finanzamt, defdaten->isFinanzamtBekannt(finanzamt));
}

int SteuernummerVerifier::checkSteuernummer(const std::string& wert, const IDefdatenSteuernummer* defdaten,
                                            const Pattern& muster, bool finanzamtBekannt)
{
    // Comes before the form test, the other way round from verify: without definition data even a
    // text that does not match muster yields KEIN_FEHLER.
    if (defdaten == nullptr) {
        return Ids::KEIN_FEHLER;
    }
    PatternMatcher aussen(muster, wert);
    if (!aussen.matches()) {
        return Ids::STEUERNUMMER_FORMAT;
    }
    int finanzamt = -1;
    // The groups are joined as text before the conversion, so "12" and "34" become 1234. If both
    // are empty, finanzamt stays -1 and is passed on as such.
    const std::string finanzamtText = aussen.group(1) + aussen.group(2);
    if (!finanzamtText.empty()) {
        finanzamt = std::stoi(finanzamtText);
    }
    return pruefeNachFinanzamt(wert, defdaten, finanzamt, finanzamtBekannt);
}

int SteuernummerVerifier::pruefeNachFinanzamt(const std::string& wert, const IDefdatenSteuernummer* defdaten,
                                              int finanzamt, bool finanzamtBekannt)
{
    if (!finanzamtBekannt) {
        return Ids::STEUERNUMMER_FINANZAMT;
    }
    // "([0-9]{2})[0-9]{11}", the state in the first two.
    if (!dreizehnZiffern(wert)) {
        // Reached only by way of checkSteuernummer, since verify has tested this form already. The
        // caller's muster may admit other lengths, and the steps below read positions up to 12.
        return Ids::STEUERNUMMER_FINANZAMT;
    }
    const int land = zahlAus(wert, 0, 2);

    int bezirk = -1;
    const int bezirkLaenge = defdaten->getFormatierung(land).getBezirkLaenge();
    // Either sets bezirk or throws, so the -1 never reaches the lookup of the check-digit method.
    // A district of zeros only, such as "000", gives 0 and is refused before the patterns are
    // tried.
    getBezirk(bezirk, wert, bezirkLaenge);
    if (bezirk == 0) {
        return Ids::STEUERNUMMER_BEZIRK;
    }

    // The host may refill the list on its next call of getMuster; the loop
    // below makes none, so the reference holds while it runs.
    const std::vector<std::pair<std::string, std::string>>& negativmuster = defdaten->getMuster(land);
    for (const auto& eintrag : negativmuster) {
        bool trifft = false;
        try {
            // The host hands out the same few patterns for every number;
            // each text is read once for the process, as a plain shape
            // where it is one (an invalid text never is).
            if (const PatternShape* gestalt = PatternShape::ausCache(eintrag.first)) {
                trifft = gestalt->passt(wert);
            } else {
                PatternMatcher matcher(PatternCache::getPattern(eintrag.first), wert);
                trifft = matcher.matches();
            }
        } catch (const std::runtime_error&) {
            // Raised again with the pattern's text, so that the faulty entry in the definition
            // data can be found; the message of the first exception is dropped.
            throw std::runtime_error("Das Negativmuster \"" + eintrag.first + "\" hat eine ungueltige Syntax.");
        }
        if (trifft) {
            return Ids::STEUERNUMMER_MUSTER;
        }
    }

    const IPruefziffernverfahrenDefinition& definition = defdaten->getPruefziffernverfahren(land, finanzamt, bezirk);
    // Valid until the next getPruefziffernverfahren, which the checks below
    // do not make.
    const std::string& name = definition.getName();
    const std::vector<int32_t>& faktoren = definition.getFaktoren();
    const std::vector<int32_t>& summanden = definition.getSummanden();
    // Tested before the method is chosen, so a wrong number of factors raises an exception even
    // when the name is unknown too.
    if (faktoren.size() != kGewichteteStellen) {
        throw std::runtime_error(kFaktorenFehler);
    }
    const int pruefziffer = ziffer(wert, 12);

    bool stimmt;
    // Names are compared exactly, including upper and lower case. A name that no branch knows
    // rejects the number instead of letting it pass untested. Only "2er-Verfahren" uses the
    // summands.
    if (name == "11er-Verfahren") {
        stimmt = check11erVerfahren(wert, pruefziffer, faktoren);
    } else if (name == "2er-Verfahren") {
        stimmt = check2erVerfahren(wert, pruefziffer, faktoren, summanden);
    } else if (name == "modifiziertes 11er-Verfahren") {
        stimmt = checkModifiziertes11erVerfahren(wert, pruefziffer, faktoren);
    } else if (name == "11er-Verfahren-NRW") {
        stimmt = check11erVerfahrenNRW(wert, pruefziffer, faktoren);
    } else {
        return Ids::STEUERNUMMER_PRUEFZIFFER;
    }
    return stimmt ? Ids::KEIN_FEHLER : Ids::STEUERNUMMER_PRUEFZIFFER;
}

void SteuernummerVerifier::getBezirk(int& bezirk, const std::string& wert, int laenge)
{
    // Below five characters substr(5) would throw by itself, without naming the number. Exactly
    // five characters pass, give an empty text and are reported further down.
    if (wert.size() < 5) {
        throw std::out_of_range("Die Steuernummer \"" + wert + "\" ist kuerzer als 5 Zeichen.");
    }
    // District and distinguishing number share the seven digits between the
    // fifth and the check digit; any other length is a broken layout.
    if (laenge < 1 || laenge > 7) {
        throw std::runtime_error("Die Laenge " + std::to_string(laenge) +
                                 " des Bezirks in der Formatierung der Steuernummer liegt nicht zwischen 1 und 7.");
    }
    // With laenge 3, "1234056700001" yields "567". substr stops at the end of the text, so a short
    // value gives fewer characters than asked for.
    const std::string text = wert.substr(5, static_cast<std::size_t>(laenge));
    if (text.empty()) {
        throw std::runtime_error("Die Steuernummer \"" + wert + "\" enthaelt keinen Bezirk.");
    }
    int zahl = 0;
    if (!leseGanzzahl(text, zahl)) {
        throw std::runtime_error("Der Bezirk \"" + text + "\" der Steuernummer ist keine Zahl.");
    }
    // Written only after every test has passed; when an exception is thrown the caller's variable
    // is unchanged.
    bezirk = zahl;
}

std::string SteuernummerVerifier::getFehlertext(const std::string& wert, const IDefdatenSteuernummer* defdaten)
{
    const int fehler = verify(wert, defdaten);
    // Relies on the Steuernummer codes forming one unbroken range. A code outside it would give an
    // empty text, which convertBack takes as a valid number.
    if (fehler >= Ids::STEUERNUMMER_FORMAT && fehler <= Ids::STEUERNUMMER_PRUEFZIFFER) {
        return getSteuernummerFehlertext();
    }
    return "";
}

bool SteuernummerVerifier::check11erVerfahren(const std::string& wert, int pruefziffer,
                                              const std::vector<int>& faktoren)
{
    pruefeFaktoren(wert, faktoren);
    // A weighted sum of 25 leaves 3, so the check digit must be 11 - 3 = 8.
    const int64_t rest = gewichteteSumme(wert, faktoren) % 11;
    // A remainder of 1 asks for 10, which no digit is.
    const int64_t erwartet = rest == 0 ? 0 : 11 - rest;
    return pruefziffer == erwartet;
}

bool SteuernummerVerifier::check11erVerfahrenNRW(const std::string& wert, int pruefziffer,
                                                 const std::vector<int>& faktoren)
{
    pruefeFaktoren(wert, faktoren);
    // Here the remainder itself is the check digit: a sum of 25 expects 3. A remainder of 10
    // equals no digit, so such a number fails.
    return pruefziffer == gewichteteSumme(wert, faktoren) % 11;
}

bool SteuernummerVerifier::checkModifiziertes11erVerfahren(const std::string& wert, int pruefziffer,
                                                           const std::vector<int>& faktoren)
{
    pruefeFaktoren(wert, faktoren);
    int64_t summe = 0;
    for (std::size_t i = 0; i < faktoren.size(); ++i) {
        const int64_t produkt = static_cast<int64_t>(ziffer(wert, i)) * faktoren[i];
        // For products from 10 to 19 this is the digit sum: 9 * 2 = 18 counts as 8 + 1 = 9.
        summe += produkt >= 10 ? produkt % 10 + 1 : produkt;
    }
    // The modulus is 10, unlike in the two methods above: a sum of 47 leaves 7 and expects the
    // check digit 3.
    const int64_t rest = summe % 10;
    return pruefziffer == (rest == 0 ? 0 : 10 - rest);
}

bool SteuernummerVerifier::check2erVerfahren(const std::string& wert, int pruefziffer, const std::vector<int>& faktoren,
                                             const std::vector<int>& summanden)
{
    pruefeFaktoren(wert, faktoren);
    // One factor and one digit per summand: more summands than the twelve
    // factors would read past both.
    if (summanden.size() > faktoren.size()) {
        throw std::runtime_error(kSummandenFehler);
    }
    int64_t summe = 0;
    // Runs over the summands, not the factors, so a shorter list leaves the remaining digits out;
    // an empty one gives the sum 0 and expects the check digit 0.
    for (std::size_t i = 0; i < summanden.size(); ++i) {
        const int64_t zahl = static_cast<int64_t>(ziffer(wert, i)) + summanden[i];
        // A negative summand can push the value below 0. The std::domain_error raised then is no
        // std::runtime_error, so a handler for the latter does not catch it.
        nichtNegativ(zahl);
        const int64_t einer = zahl % 10;
        // Digit 7 with summand 9 gives 16, of which 6 remains; times a factor of 512 that is 3072,
        // reduced to 12 and then 3. A negative factor can raise std::domain_error here as well.
        summe += einstelligeQuersumme(einer * faktoren[i]);
    }
    const int64_t rest = summe % 10;
    return pruefziffer == (rest == 0 ? 0 : 10 - rest);
}

int SteuernummerVerifier::getEinerstelle(int x)
{
    nichtNegativ(x);
    return x % 10;
}

// The cast loses nothing, as the digit sum of a 32-bit int is at most 82, reached by 1999999999.
int SteuernummerVerifier::getQuersumme(int x) { return static_cast<int>(quersumme(x)); }

int SteuernummerVerifier::getEinstelligeQuersumme(int x) { return static_cast<int>(einstelligeQuersumme(x)); }

// ---- conversion -------------------------------------------------------

const Pattern& SteuernummerVerifier::getOberflaechenMuster(const IFormatierung& formatierung)
{
    // The groups stand for tax office, district, distinguishing number, check digit and state, in
    // this order; convert picks them by number, so a change of order here has to be followed
    // there.
    const std::string text = formatierung.getPraefix() + "([0-9]{" + std::to_string(formatierung.getFinanzamtLaenge()) +
                             "})" + formatierung.getTrenner1() + "([0-9]{" +
                             std::to_string(formatierung.getBezirkLaenge()) + "})" + formatierung.getTrenner2() +
                             "([0-9]{" + std::to_string(formatierung.getUnterscheidungsnummerLaenge()) + "})" +
                             formatierung.getSuffix() + "([0-9]{1})@([0-9]{2})";
    // Held over both search and insertion, so that two threads cannot change the map at the same
    // time. The text is put together beforehand to keep the lock short.
    std::lock_guard<std::mutex> sperre(mutex_);
    auto it = oberflaechenMuster_.find(text);
    if (it == oberflaechenMuster_.end()) {
        it = oberflaechenMuster_.emplace(text, Pattern(text, 0)).first;
    }
    // The reference remains valid after the lock is released: std::map does not move its entries
    // on insertion, and this class never erases one.
    return it->second;
}

std::string SteuernummerVerifier::getBundesfinanzamtsnummer(int land, const std::string& finanzamt, int finanzamtLaenge)
{
    const std::string landText = std::to_string(land);
    std::string anfang = landText;
    // The state number fills the office up to four digits. State 12 with the three-digit office
    // "234" gives "1" + "234"; with the two-digit office "34" it gives "12" + "34". Any length
    // outside 0 to 4 puts the whole state number in front.
    if (finanzamtLaenge >= 0 && finanzamtLaenge <= 4) {
        anfang = landText.substr(0, static_cast<std::size_t>(4 - finanzamtLaenge));
    }
    return anfang + finanzamt;
}

KonvertierungsErgebnis SteuernummerVerifier::convert(const std::string& wert, const IDefdatenSteuernummer* defdaten)
{
    // Stands outside the try block below, so this error reaches the caller instead of becoming an
    // error text for the user.
    if (defdaten == nullptr) {
        throw std::runtime_error(kOhneDefdaten);
    }
    const KonvertierungsErgebnis fehler(wert, getSteuernummerFehlertext());
    // A value without "@" lacks its state; it is the user's input, so it is
    // answered like every other malformed display form.
    const std::size_t at = wert.find('@');
    // The first "@" counts. A second one ends up in landText, which leseGanzzahl then refuses.
    if (at == std::string::npos || at + 1 == wert.size()) {
        return fehler;
    }
    const std::string landText = wert.substr(at + 1);
    int land = 0;
    // A signed text such as "+5" still passes here; the display pattern refuses it later, as it
    // demands two digits after "@".
    if (!leseGanzzahl(landText, land)) {
        return fehler;
    }
    try {
        const IFormatierung& formatierung = defdaten->getFormatierung(land);
        const int finanzamtLaenge = formatierung.getFinanzamtLaenge();
        const Pattern& muster = getOberflaechenMuster(formatierung);
        PatternMatcher matcher(muster, wert);
        if (!matcher.matches()) {
            return fehler;
        }
        const std::string finanzamt = getBundesfinanzamtsnummer(land, matcher.group(1), finanzamtLaenge);
        // With a three-digit office the second digit of the state comes from the user's office
        // group. For state 12 the group "234" gives "1234" and fits, while "345" gives "1345" and
        // is refused.
        if (finanzamt.size() < 2 || finanzamt.compare(0, 2, landText) != 0) {
            return fehler;
        }
        // Puts in the fixed 0 as the fifth digit. Only the form has been tested so far; whether
        // office, district and check digit are right is for verify to decide.
        return {finanzamt + "0" + matcher.group(2) + matcher.group(3) + matcher.group(4), ""};
    } catch (const std::runtime_error&) {
        // A std::runtime_error raised by an unusable layout or pattern is answered like a
        // malformed input; exceptions of other kinds pass through.
        return fehler;
    }
}

KonvertierungsErgebnis SteuernummerVerifier::convertBack(const std::string& wert, const IDefdatenSteuernummer* defdaten)
{
    static const Pattern muster("([0-9]{2})([0-9]{2})0[0-9]{8}", 0);
    if (defdaten == nullptr) {
        throw std::runtime_error(kOhneDefdaten);
    }
    if (!getFehlertext(wert, defdaten).empty()) {
        return {wert, "Konvertiere nur gültige Steuernummmern."};
    }
    PatternMatcher matcher(muster, wert);
    // Has to run before group can be read. The result needs no test, because getFehlertext has
    // just established the same form through verify.
    matcher.matches();
    const std::string landText = matcher.group(1);
    const IFormatierung& formatierung = defdaten->getFormatierung(std::stoi(landText));
    const int f = formatierung.getFinanzamtLaenge();
    const int b = formatierung.getBezirkLaenge();
    const int u = formatierung.getUnterscheidungsnummerLaenge();
    // Keeps each cut below inside the 13 digits: 4 - f must not be negative, and district and
    // distinguishing number must end within the text.
    if (f < 0 || f > 4 || b < 0 || u < 0 || 5 + b + u > static_cast<int>(wert.size())) {
        throw std::out_of_range("Die Formatierung der Steuernummern des Bundeslandes " + landText +
                                " passt nicht zur 13-stelligen Steuernummer.");
    }
    const auto teil = [&wert](int von, int laenge) {
        return wert.substr(static_cast<std::size_t>(von), static_cast<std::size_t>(laenge));
    };
    // With lengths 3, 3 and 4, "/" for both separators and no prefix or suffix, "1234056700001" is
    // cut into "234", "567", "0000" and "1" and becomes "234/567/00001@12". The first digit and
    // the fixed 0 drop out; convert restores both from the state number and the layout.
    const std::string anzeige = formatierung.getPraefix() + teil(4 - f, f) + formatierung.getTrenner1() + teil(5, b) +
                                formatierung.getTrenner2() + teil(5 + b, u) + formatierung.getSuffix() +
                                wert.substr(static_cast<std::size_t>(5 + b + u)) + "@" + landText;
    return {anzeige, ""};
}

} // namespace kavronrules_48_0
