// VAT identification numbers with and without country prefix.

#include "rules/verifier/EinfacheVerifier.h"
#include "rules/verifier/UstIdNrValidatorRegistry.h"

#include "rules/value/PatternShape.h"

namespace kavronrules_48_0 {

// The instance is built at the first call and shared by later ones, so verify must keep no state
// of its own between values.
UStIdNrVerifier& UStIdNrVerifier::getInstance()
{
    static UStIdNrVerifier instanz;
    return instanz;
}

// The checks run from coarse to fine, shape, length, character set, country check, and the first
// that fails decides the code.
int UStIdNrVerifier::verify(const std::string& wert, const IDefdatenSteuernummer*)
{
    // Plain shapes: checked in one pass, without a regular expression.
    static const PatternShape eng = PatternShape::lies("[A-Z]{2}[a-zA-Z0-9]*").value();
    static const PatternShape weit = PatternShape::lies("[A-Z]{2}[a-zA-Z0-9\\+\\*]*").value();

    // A match needs two leading capitals, so both substr calls below are within range. The wide
    // shape lets "+" and "*" through for every country, which is why a stray one ends in
    // USTIDNR_UNGUELTIG, not USTIDNR_FORMAT.
    if (!weit.passt(wert)) {
        return IFeldtypVordefiniertFehlerIds::USTIDNR_FORMAT;
    }
    const std::string land = wert.substr(0, 2);
    const std::string nummer = wert.substr(2);
    // Lengths count without the prefix: "DE12345678" has 8 digits left and gets the German length
    // code, while other countries may have 5 to 12 characters.
    if (land == "DE") {
        if (nummer.size() != 9) {
            return IFeldtypVordefiniertFehlerIds::USTIDNR_LAENGE_DE;
        }
    } else if (nummer.size() < 5) {
        return IFeldtypVordefiniertFehlerIds::USTIDNR_ZU_KURZ;
    } else if (nummer.size() > 12) {
        return IFeldtypVordefiniertFehlerIds::USTIDNR_ZU_LANG;
    }
    // Null for a prefix with no registered check, "GR" for instance; the test for it follows
    // further down.
    const IUstIdNrValidator* validator = UstIdNrValidatorRegistry::getInstance().getValidator(land);
    // Only Dutch numbers may hold "+" and "*".
    if (land != "NL") {
        if (!eng.passt(wert)) {
            return IFeldtypVordefiniertFehlerIds::USTIDNR_UNGUELTIG;
        }
    }
    if (validator == nullptr || !validator->check(nummer)) {
        return IFeldtypVordefiniertFehlerIds::USTIDNR_UNGUELTIG;
    }
    return IFeldtypVordefiniertFehlerIds::KEIN_FEHLER;
}

DeutscheUStIdNrVerifier& DeutscheUStIdNrVerifier::getInstance()
{
    static DeutscheUStIdNrVerifier instanz;
    return instanz;
}

// Length comes before shape, so "012345678" passes the first test and gets the format code for its
// leading zero.
int DeutscheUStIdNrVerifier::verify(const std::string& wert, const IDefdatenSteuernummer*)
{
    if (wert.size() != 9) {
        return IFeldtypVordefiniertFehlerIds::DEUTSCHE_USTIDNR_LAENGE;
    }
    static const PatternShape muster = PatternShape::lies("[1-9]{1}[0-9]{8}").value();
    if (!muster.passt(wert)) {
        return IFeldtypVordefiniertFehlerIds::DEUTSCHE_USTIDNR_FORMAT;
    }
    // A German number without prefix is its own national part.
    const IUstIdNrValidator* validator = UstIdNrValidatorRegistry::getInstance().getValidator("DE");
    if (validator == nullptr || !validator->check(wert)) {
        return IFeldtypVordefiniertFehlerIds::DEUTSCHE_USTIDNR_UNGUELTIG;
    }
    return IFeldtypVordefiniertFehlerIds::KEIN_FEHLER;
}

} // namespace kavronrules_48_0
