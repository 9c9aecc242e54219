/*
 * Checks file references of unit values and converts them between transfer and display form,
 * driven by one table row per federal state. The check derives the state number from the leading
 * digits, finds its row and then tests form, tax office, fifth digit and check digit in that
 * order, so the first failing test decides the error number. Conversion to the transfer form finds
 * the row by abbreviation and tests the display pattern and office prefix, but neither the office
 * list nor the check digit; a converted value can therefore still fail verify. The way back runs
 * verify first. Lookup tables and compiled patterns are built on first use and not changed
 * afterwards.
 */
#include "rules/verifier/EWAzVerifier.h"

#include "rules/verifier/SteuernummerVerifier.h"
#include "rules/verifier/UtilFehlerLookup.h"

#include "rules/value/StringHelpers.h"

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kavronrules_48_0 {

namespace {

using Ids = IFeldtypVordefiniertFehlerIds;

const char kOhneDefdaten[] = "Der Parameter IDefdatenSteuernummer ist nullptr.";
const char kKonvertierungsFehler[] = "Sie haben ein ungültiges Aktenzeichen angegeben.";
// Must hold the same characters as the class that uebersetzeMuster writes for "-". One accepted
// there but missing here would stay among the digits that convert assembles.
const char kSeparatoren[] = " /.-";

// Display patterns in the notation of uebersetzeMuster.
enum Anzeigemuster { P1, P2, P3, P4, P5, P6, ANZAHL_MUSTER };

// Indexed by Anzeigemuster, so the order must follow the enum. Each alternative repeats "@BB"
// because "|" splits the whole expression. The digits of an alternative must number laenge - 5 +
// stellen of the states using it: P1 has 17 = 19 - 5 + 3, P4 has 10 = 13 - 5 + 2.
const char* const kAnzeigemusterTexte[ANZAHL_MUSTER] = {
    "ZZZ-ZZZ-ZZZZ-ZZZ-ZZZ-Z@BB|ZZZ-ZZZ-9ZZ-ZZZZ-ZZZ-Z@BB",
    "ZZ-ZZZ-ZZZZ-ZZZ-ZZZ-Z@BB|ZZ-ZZZ-9ZZ-ZZZZ-ZZZ-Z@BB",
    "ZZ-ZZZ-ZZZZ-ZZZ-ZZZ-Z@BB|ZZ-ZZZ-7-ZZZZZ-ZZZZ-Z@BB",
    "ZZ-ZZZ-ZZZZZ@BB",
    "ZZZ-ZZZ-Z-ZZZZZ-Z@BB",
    "ZZ-ZZZ-9-ZZZZZZ-ZZZ-Z@BB|ZZ-ZZZ-ZZZZ-ZZZ-ZZZ-Z@BB|ZZ-ZZZ-7-ZZZZZ-ZZZZ-Z@BB",
};

// Method 3: the reference is a tax number.
constexpr int kVerfahrenSteuernummer = 3;

// One row per state; verify reaches it through the number, convert through the abbreviation.
struct Land {
    const char* kuerzel;
    // One digit for BY (9) and NW (5), two for the others, matching what getBundeslandnummer
    // reads.
    int nummer;
    int laenge;        // of the whole transfer form
    int fuenfteZiffer; // fixed fifth digit
    // 3 hands the reference to the tax-number check; 0, 1, 2 and 4 choose the weights in
    // checkPruefziffer.
    int verfahren;     // check-digit method
    // The last 2 or 3 of the four office digits; the first 4 - stellen come from the state number.
    int stellen;       // office digits shown in the display form
    Anzeigemuster muster;
};

// kuerzelMap and findeLand hand out pointers to these rows, so the table must stay in static
// storage. Rows with method 3 need length 13 and fifth digit 0, since the tax-number pattern in
// checkAktenzeichen demands both.
const Land kLaender[] = {
    {"BW", 28, 19, 4, 1, 2, P6}, {"BY", 9, 19, 4, 0, 3, P1},  {"BE", 11, 13, 0, 3, 2, P4}, {"BB", 30, 19, 4, 0, 3, P1},
    {"HB", 24, 13, 0, 3, 2, P4}, {"HH", 22, 13, 0, 3, 2, P4}, {"HE", 26, 19, 4, 1, 2, P3}, {"MV", 40, 19, 4, 0, 3, P1},
    {"NI", 23, 19, 4, 2, 2, P2}, {"NW", 5, 15, 5, 4, 3, P5},  {"RP", 27, 19, 4, 0, 3, P1}, {"SL", 10, 19, 4, 0, 3, P1},
    {"SN", 32, 19, 4, 0, 3, P1}, {"ST", 31, 19, 4, 0, 3, P1}, {"SH", 21, 13, 0, 3, 2, P4}, {"TH", 41, 19, 4, 0, 3, P1},
};

constexpr int kNummerSH = 21;
constexpr int kNummerNW = 5;

const std::map<std::string, const Land*>& kuerzelMap()
{
    static const std::map<std::string, const Land*> map = [] {
        std::map<std::string, const Land*> ergebnis;
        for (const Land& land : kLaender) {
            ergebnis.emplace(land.kuerzel, &land);
        }
        return ergebnis;
    }();
    return map;
}

const Land* findeLand(int nummer)
{
    for (const Land& land : kLaender) {
        if (land.nummer == nummer) {
            return &land;
        }
    }
    return nullptr;
}

// Both ends belong to the range; a single office has von equal to bis.
struct Bereich {
    int von;
    int bis;
};

// The prefix is the first two digits of the office number, which is not always the state number:
// BY has number 9 but prefixes 91 and 92, NW has 5 but 51 to 53.
struct BekannteAemter {
    int praefix;
    std::vector<Bereich> bereiche;
};

// Tax offices accepted without asking the host, by office prefix.
const BekannteAemter kBekannteAemter[] = {
    {91,
     {{9102, 9115},
      {9117, 9117},
      {9119, 9119},
      {9121, 9121},
      {9123, 9127},
      {9131, 9132},
      {9134, 9134},
      {9138, 9142},
      {9151, 9154},
      {9156, 9157},
      {9159, 9159},
      {9161, 9163},
      {9168, 9171}}},
    {92,
     {{9201, 9208},
      {9211, 9212},
      {9216, 9218},
      {9220, 9223},
      {9227, 9231},
      {9235, 9235},
      {9241, 9241},
      {9244, 9244},
      {9247, 9249},
      {9252, 9252},
      {9254, 9255},
      {9257, 9259}}},
    {30, {{3046, 3046}, {3048, 3053}, {3056, 3057}, {3061, 3062}, {3064, 3065}}},
    {40, {{4072, 4072}, {4075, 4075}, {4079, 4082}, {4084, 4084}, {4086, 4087}, {4090, 4090}}},
    {27,
     {{2701, 2702},
      {2706, 2706},
      {2708, 2710},
      {2719, 2719},
      {2722, 2724},
      {2726, 2727},
      {2729, 2732},
      {2735, 2735},
      {2740, 2744}}},
    {10, {{1010, 1010}, {1055, 1055}, {1060, 1060}}},
    {32,
     {{3202, 3202},
      {3204, 3204},
      {3207, 3210},
      {3213, 3214},
      {3217, 3218},
      {3220, 3220},
      {3222, 3224},
      {3227, 3228},
      {3232, 3232},
      {3236, 3239}}},
    {31, {{3102, 3103}, {3105, 3108}, {3110, 3110}, {3112, 3112}, {3114, 3119}}},
    {41, {{4151, 4151}, {4154, 4157}, {4159, 4159}, {4161, 4162}, {4165, 4166}, {4171, 4171}}},
    {28,
     {{2801, 2801},
      {2804, 2812},
      {2814, 2816},
      {2818, 2823},
      {2830, 2859},
      {2861, 2865},
      {2869, 2871},
      {2874, 2874},
      {2876, 2891},
      {2899, 2899}}},
    {23,
     {{2313, 2323},
      {2326, 2331},
      {2333, 2336},
      {2338, 2338},
      {2340, 2341},
      {2343, 2361},
      {2363, 2370},
      {2375, 2376},
      {2378, 2379},
      {2388, 2388}}},
    {11, {{1100, 1114}, {1116, 1127}, {1129, 1137}, {1139, 1190}, {1192, 1199}}},
    {24, {{2457, 2457}, {2477, 2477}}},
    {22, {{2216, 2216}}},
    {21, {{2171, 2192}}},
    {26, {{2601, 2647}}},
    {51, {{5101, 5183}}},
    {52, {{5201, 5283}}},
    {53, {{5301, 5384}}},
};

const std::map<int, std::set<int>>& bekannteFinanzaemter()
{
    static const std::map<int, std::set<int>> tabelle = [] {
        std::map<int, std::set<int>> ergebnis;
        for (const BekannteAemter& eintrag : kBekannteAemter) {
            ergebnis.emplace(eintrag.praefix, EWAzVerifier::erzeugeBekannteFinanzaemter(eintrag.praefix));
        }
        return ergebnis;
    }();
    return tabelle;
}

// A prefix without a table entry, such as 50, gives the shared empty set, so the caller goes on to
// ask the host. The set is static because a reference to it is returned.
const std::set<int>& getBekannteFinanzaemter(int praefix)
{
    static const std::set<int> leer;
    const auto& tabelle = bekannteFinanzaemter();
    const auto it = tabelle.find(praefix);
    return it == tabelle.end() ? leer : it->second;
}

// All six texts are compiled on the first call, so an unsupported character in one of them would
// make convert fail for the other states too.
const Pattern& getAnzeigemuster(Anzeigemuster muster)
{
    static const std::vector<Pattern> alle = [] {
        std::vector<Pattern> ergebnis;
        for (const char* text : kAnzeigemusterTexte) {
            ergebnis.push_back(EWAzVerifier::uebersetzeMuster(text, std::char_traits<char>::length(text)));
        }
        return ergebnis;
    }();
    return alle[muster];
}

} // namespace

EWAzVerifier& EWAzVerifier::getInstance()
{
    static EWAzVerifier instanz;
    return instanz;
}

// Expands the ranges into single numbers. Unlike getBekannteFinanzaemter, it throws for a prefix
// outside the table.
std::set<int> EWAzVerifier::erzeugeBekannteFinanzaemter(int praefix)
{
    for (const BekannteAemter& eintrag : kBekannteAemter) {
        if (eintrag.praefix == praefix) {
            std::set<int> aemter;
            for (const Bereich& bereich : eintrag.bereiche) {
                for (int amt = bereich.von; amt <= bereich.bis; ++amt) {
                    aemter.insert(amt);
                }
            }
            return aemter;
        }
    }
    throw std::invalid_argument("Die übergebene Bundeslandnummer \"" + std::to_string(praefix) + "\" ist nicht gültig");
}

// "9102..." gives 9 and "2801..." gives 28. std::stoi skips leading blanks and stops at the first
// non-digit, so " 9" gives 9 and "1x" gives 1; a result here does not prove that the value is
// numeric. That is left to the pattern in checkAktenzeichen. An empty value makes std::stoi throw.
int EWAzVerifier::getBundeslandnummer(const std::string& wert)
{
    if (!wert.empty() && (wert[0] == '5' || wert[0] == '9')) {
        return std::stoi(wert.substr(0, 1));
    }
    return std::stoi(wert.substr(0, 2));
}

std::string EWAzVerifier::getLandeskuerzel(int bundeslandnummer)
{
    for (const auto& [kuerzel, land] : kuerzelMap()) {
        if (land->nummer == bundeslandnummer) {
            return kuerzel;
        }
    }
    return "";
}

int EWAzVerifier::verify(const std::string& wert, const IDefdatenSteuernummer* defdaten)
{
    // Stands before the try block, whose handler for std::invalid_argument would otherwise turn
    // missing definition data into a form error.
    if (defdaten == nullptr) {
        throw std::invalid_argument(kOhneDefdaten);
    }
    int nummer;
    try {
        nummer = getBundeslandnummer(wert);
    } catch (const std::invalid_argument&) {
        return Ids::EWAZ_FORMAT;
    } catch (const std::out_of_range&) {
        return Ids::EWAZ_FORMAT;
    }
    if (getLandeskuerzel(nummer).empty()) {
        return Ids::EWAZ_FORMAT;
    }
    return checkAktenzeichen(wert, nummer, defdaten);
}

// Can be called without verify, hence its own test for an unknown state.
int EWAzVerifier::checkAktenzeichen(const std::string& wert, int bundeslandnummer,
                                    const IDefdatenSteuernummer* defdaten)
{
    // Covers the lengths of all states, 13 to 19 digits; the exact length is compared with the row
    // below. A fifth digit other than 0, 4 or 5 fails here as a form error, while a 0 where the
    // state demands 4 gets as far as EWAZ_FUENFTE_ZIFFER.
    static const Pattern aussen("([0-9]{2})([0-9]{2})([045])[0-9]{8,14}", 0);
    const Land* land = findeLand(bundeslandnummer);
    if (land == nullptr) {
        return Ids::EWAZ_FORMAT;
    }
    PatternMatcher matcher(aussen, wert);
    if (!matcher.matches() || static_cast<int>(wert.size()) != land->laenge) {
        return Ids::EWAZ_FORMAT;
    }
    // For this state the sixth to eighth digits must lie between 001 and 898.
    if (bundeslandnummer == kNummerSH) {
        const int teil = std::stoi(wert.substr(5, 3));
        if (teil < 1 || teil > 898) {
            return Ids::EWAZ_FORMAT;
        }
    }
    // The ninth digit must be 1 or 3. The index exists because the length has already been found
    // to be 15.
    if (bundeslandnummer == kNummerNW && wert[8] != '1' && wert[8] != '3') {
        return Ids::EWAZ_FORMAT;
    }

    // The prefix comes from the digits and not from bundeslandnummer: "9102" gives prefix 91 and
    // office 9102, while the state number is 9.
    const int praefix = std::stoi(matcher.group(1));
    const int finanzamt = std::stoi(matcher.group(1) + matcher.group(2));
    // The host is asked only when the table lacks the office.
    if (getBekannteFinanzaemter(praefix).count(finanzamt) == 0 && !defdaten->isEWAzFinanzamtBekannt(finanzamt)) {
        return Ids::EWAZ_FINANZAMT;
    }
    if (std::stoi(matcher.group(3)) != land->fuenfteZiffer) {
        return Ids::EWAZ_FUENFTE_ZIFFER;
    }

    if (land->verfahren == kVerfahrenSteuernummer) {
        static const std::string steuernummerText = "([0-9]{2})([0-9]{2})0[0-9]{8}";
        // The fixed 0 in fifth place fits because the method 3 rows all have 0 there.
        static const Pattern steuernummer(steuernummerText, 0);
        // The office has been checked here already.
        const int ergebnis = SteuernummerVerifier::getInstance().checkSteuernummer(wert, defdaten, steuernummer, true);
        // Whatever the tax-number check objects to is reported as a check-digit error.
        return ergebnis == 0 ? Ids::KEIN_FEHLER : Ids::EWAZ_PRUEFZIFFER;
    }
    // The fifth digit takes no part in the check. Removing it turns 19 digits into 18 and 15 into
    // 14, which leaves 17 or 13 digits before the check digit, exactly as many as there are
    // weights.
    const std::string pruefwert = wert.substr(0, 4) + wert.substr(5);
    return checkPruefziffer(pruefwert, land->laenge - 1, land->verfahren) ? Ids::KEIN_FEHLER : Ids::EWAZ_PRUEFZIFFER;
}

bool EWAzVerifier::checkPruefziffer(const std::string& pruefwert, int laenge, int verfahren)
{
    // A weight of 0 keeps a leading digit out of the sum. The first three lists hold 17 weights
    // for 19-digit references, the last holds 13 for the 15-digit one; a change of length in
    // kLaender needs a list of matching size.
    static const std::vector<int> gewichte0 = {0, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    static const std::vector<int> gewichte1 = {0, 0, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2};
    static const std::vector<int> gewichte2 = {0, 0, 1, 3, 7, 1, 3, 7, 1, 3, 7, 1, 3, 7, 1, 3, 7};
    static const std::vector<int> gewichte4 = {0, 1, 2, 3, 4, 7, 8, 9, 2, 3, 4, 7, 8};

    const std::vector<int>* gewichte;
    switch (verfahren) {
    case 0: gewichte = &gewichte0; break;
    case 1: gewichte = &gewichte1; break;
    case 2: gewichte = &gewichte2; break;
    case 4: gewichte = &gewichte4; break;
    default:
        throw std::runtime_error("Es wird kein Prüfziffernverfahren mit der Bezeichnung \"" +
                                 std::to_string(verfahren) + "\" unterstützt.");
    }
    // The check digit is the laenge-th character; the weights cover the
    // characters before it.
    if (laenge < 1 || static_cast<std::size_t>(laenge) > pruefwert.size() ||
        gewichte->size() > static_cast<std::size_t>(laenge - 1)) {
        return false;
    }
    // Reads to the end of the text, so laenge should equal its size, as it does in the call from
    // checkAktenzeichen; otherwise several digits would be read as one number.
    const int pruefziffer = std::stoi(pruefwert.substr(static_cast<std::size_t>(laenge - 1)));

    int summe = 0;
    for (std::size_t i = 0; i < gewichte->size(); ++i) {
        // Assumes decimal digits; checkAktenzeichen has ensured this through its pattern.
        const int produkt = (pruefwert[i] - '0') * (*gewichte)[i];
        summe += verfahren == 1 ? SteuernummerVerifier::getQuersumme(produkt) : produkt;
    }
    int erwartet;
    if (verfahren == 1) {
        // Completes the sum to the next multiple of ten: 47 gives 3. A sum of 50 is handled apart
        // because 10 - 0 would give 10, which no single digit can equal.
        erwartet = summe % 10 == 0 ? 0 : 10 - summe % 10;
    } else {
        erwartet = SteuernummerVerifier::getEinerstelle(summe);
    }
    return pruefziffer == erwartet;
}

// ---- conversion -------------------------------------------------------

std::string EWAzVerifier::getFinanzamtsnummer(int bundeslandnummer, const std::string& anfang, int stellen)
{
    const std::string nummer = std::to_string(bundeslandnummer);
    const std::size_t fuehrend = stellen >= 4 ? 0 : static_cast<std::size_t>(4 - stellen);
    return nummer.substr(0, fuehrend) + anfang;
}

// "ZZ-Z@BB" becomes two digits, an optional separator, one digit, "@" and two capitals. No groups
// are added, so "|" separates complete alternatives. Any other character throws std::domain_error.
Pattern EWAzVerifier::uebersetzeMuster(const char* text, std::size_t laenge)
{
    std::string regex;
    for (std::size_t i = 0; i < laenge; ++i) {
        const char c = text[i];
        switch (c) {
        case 'Z': regex += "\\d"; break;
        case 'B': regex += "[A-Z]"; break;
        case '-': regex += "[ \\/\\.-]{0,1}"; break;
        case '@':
        case '|': regex += c; break;
        default:
            if (c >= '0' && c <= '9') {
                regex += c;
                break;
            }
            throw std::domain_error(std::string("Unhandled character in pseudo-regex encountered: '") + c + "'");
        }
    }
    return Pattern(regex, 0);
}

// A failed conversion returns the value unchanged together with the message. Example:
// "16/345/67890@BE" loses its separators and splits into "16" and "34567890"; the office becomes
// "1116", the fixed 0 follows, and the result is "1116034567890".
KonvertierungsErgebnis EWAzVerifier::convert(const std::string& wert, const IDefdatenSteuernummer* defdaten)
{
    if (defdaten == nullptr) {
        throw std::invalid_argument(kOhneDefdaten);
    }
    const KonvertierungsErgebnis fehler(wert, kKonvertierungsFehler);
    const std::size_t at = wert.find('@');
    // Nothing after "@" means no abbreviation to look up.
    if (wert.empty() || (at != std::string::npos && at + 1 == wert.size())) {
        return fehler;
    }
    // Without "@" the whole value is taken for the abbreviation; the
    // display pattern then rejects it.
    const std::string kuerzel = at == std::string::npos ? wert : wert.substr(at + 1);
    const auto& map = kuerzelMap();
    const auto it = map.find(kuerzel);
    // The host is asked in every case, also for a text the table lacks.
    const bool bekannt = defdaten->isLaenderkuerzelBekannt(kuerzel);
    if (!bekannt || it == map.end()) {
        return fehler;
    }
    const Land& land = *it->second;
    PatternMatcher matcher(getAnzeigemuster(land.muster), wert);
    if (!matcher.matches()) {
        return fehler;
    }
    // "@" is certain to be present here, since every display pattern demands it.
    const std::string ziffern = replaceChars(wert.substr(0, at), kSeparatoren, "");
    const std::size_t k = static_cast<std::size_t>(land.stellen);
    const std::string anfang = ziffern.substr(0, k);
    const std::string rest = ziffern.size() > k ? ziffern.substr(k) : std::string();
    const std::string finanzamt = getFinanzamtsnummer(land.nummer, anfang, land.stellen);
    // For states showing three office digits of a two-digit state number,
    // the first shown digit must continue the state number.
    const std::string nummer = std::to_string(land.nummer);
    if (finanzamt.compare(0, nummer.size(), nummer) != 0) {
        return fehler;
    }
    return {finanzamt + std::to_string(land.fuenfteZiffer) + rest, ""};
}

KonvertierungsErgebnis EWAzVerifier::convertBack(const std::string& wert, const IDefdatenSteuernummer* defdaten)
{
    if (defdaten == nullptr) {
        throw std::invalid_argument(kOhneDefdaten);
    }
    const int ergebnis = verify(wert, defdaten);
    const UtilFehlerLookup lookup;
    const std::string text = lookup.getFehlertext("ungueltigesEinheitswertAktenzeichen", ergebnis);
    if (!text.empty()) {
        return {wert, "Konvertiere nur gültige Aktenzeichen. " + text};
    }
    // Dereferencing relies on verify having turned down unknown state numbers with a non-empty
    // text above.
    const Land& land = *findeLand(getBundeslandnummer(wert));
    const std::size_t k = static_cast<std::size_t>(land.stellen);
    // Takes the last k of the four office digits. For "1116034567890" with k = 2 that is "16"; the
    // rest starts at index 5, past the fixed digit, giving "1634567890@BE" without separators.
    const std::string anfang = wert.substr(4 - k, k);
    const std::string rest = wert.substr(5, static_cast<std::size_t>(land.laenge - 4));
    return {anfang + rest + "@" + land.kuerzel, ""};
}

} // namespace kavronrules_48_0
