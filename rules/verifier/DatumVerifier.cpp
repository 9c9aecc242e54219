// MM.JJ and TT.MM.JJ. The checks work on the characters alone: any two-digit
// year is allowed, and 29 February exactly when the two digits are a
// multiple of four.

#include "rules/verifier/EinfacheVerifier.h"

#include "rules/value/Pattern.h"

namespace kavronrules_48_0 {

namespace {

// Searched as a substring. The commas keep a two-digit month from matching across two entries.
const std::string kDreissigTageMonate = "04,06,09,11";

constexpr int kUngueltig = IFeldtypVordefiniertFehlerIds::DATUM_UNGUELTIG;

// Expects a first digit of 0 or 1, as both patterns ensure, and then rejects 00 and 13 to 19.
bool monatUngueltig(char zehner, char einer)
{
    return (zehner == '0' && einer == '0') || (zehner == '1' && einer > '2');
}

} // namespace

DatumMMJJVerifier& DatumMMJJVerifier::getInstance()
{
    static DatumMMJJVerifier instanz;
    return instanz;
}

int DatumMMJJVerifier::verify(const std::string& wert, const IDefdatenSteuernummer*)
{
    static const Pattern muster("^[0-1][0-9]\\.[0-9]{2}$", 0);
    PatternMatcher matcher(muster, wert);
    // The characters are read only after a match, so a short or empty value is never indexed.
    if (!matcher.matches() || monatUngueltig(wert[0], wert[1])) {
        return kUngueltig;
    }
    return IFeldtypVordefiniertFehlerIds::KEIN_FEHLER;
}

DatumTTMMJJVerifier& DatumTTMMJJVerifier::getInstance()
{
    static DatumTTMMJJVerifier instanz;
    return instanz;
}

int DatumTTMMJJVerifier::verify(const std::string& wert, const IDefdatenSteuernummer*)
{
    // Still admits days such as 00 or 39 and months such as 00 or 19; the steps below sort these
    // out.
    static const Pattern muster("^[0-3][0-9]\\.[0-1][0-9]\\.[0-9]{2}$", 0);
    PatternMatcher matcher(muster, wert);
    if (!matcher.matches()) {
        return kUngueltig;
    }
    const char t1 = wert[0];
    const char t2 = wert[1];
    const std::string monat = wert.substr(3, 2);
    const int jahr = (wert[6] - '0') * 10 + (wert[7] - '0');

    if (t1 == '0' && t2 == '0') {
        return kUngueltig;
    }
    if (monat == "02") {
        // Rejects 30 and above, and 29 unless the year divides by four: 29.02.23 fails as 23 % 4
        // is 3, while 29.02.00 passes.
        if (t1 > '2' || (t1 == '2' && t2 == '9' && jahr % 4 != 0)) {
            return kUngueltig;
        }
    } else if (kDreissigTageMonate.find(monat) != std::string::npos) {
        if (t1 == '3' && t2 > '0') {
            return kUngueltig;
        }
    } else if (t1 == '3' && t2 > '1') {
        return kUngueltig;
    }
    if (monatUngueltig(monat[0], monat[1])) {
        return kUngueltig;
    }
    return IFeldtypVordefiniertFehlerIds::KEIN_FEHLER;
}

} // namespace kavronrules_48_0
