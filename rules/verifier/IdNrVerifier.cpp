// Tax identification number and business identification number.

#include "rules/verifier/EinfacheVerifier.h"
#include "rules/verifier/LaenderValidatoren.h"

#include "rules/value/PatternShape.h"

#include <array>

namespace kavronrules_48_0 {

namespace {

// Of the first ten digits exactly one occurs twice or three times, never
// three times in a row; every other digit at most once.
bool ziffernverteilungStimmt(const std::string& wert)
{
    std::array<int, 10> anzahl{};
    for (int i = 0; i < 10; ++i) {
        ++anzahl[wert[i] - '0'];
    }
    int mehrfach = -1;
    for (int ziffer = 0; ziffer < 10; ++ziffer) {
        if (anzahl[ziffer] > 3) {
            return false;
        }
        if (anzahl[ziffer] > 1) {
            if (mehrfach != -1) {
                return false;
            }
            mehrfach = ziffer;
        }
    }
    if (mehrfach == -1) {
        return false;
    }
    const std::string dreimal(3, static_cast<char>('0' + mehrfach));
    return wert.substr(0, 10).find(dreimal) == std::string::npos;
}

// ISO/IEC 7064 MOD 11,10 over the first ten digits.
bool pruefzifferStimmt(const std::string& wert)
{
    int p = 10;
    for (int i = 0; i < 10; ++i) {
        int s = (wert[i] - '0' + p) % 10;
        if (s == 0) {
            s = 10;
        }
        p = (2 * s) % 11;
    }
    const int pruefziffer = p == 1 ? 0 : 11 - p;
    return pruefziffer == wert[10] - '0';
}

} // namespace

IdNrVerifier& IdNrVerifier::getInstance()
{
    static IdNrVerifier instanz;
    return instanz;
}

int IdNrVerifier::verify(const std::string& wert, const IDefdatenSteuernummer*)
{
    // A plain shape: checked in one pass, without a regular expression.
    static const PatternShape muster = PatternShape::lies("[0-9]{11}").value();
    if (wert.size() != 11) {
        return IFeldtypVordefiniertFehlerIds::IDNR_LAENGE;
    }
    if (!muster.passt(wert)) {
        return IFeldtypVordefiniertFehlerIds::IDNR_KEINE_ZIFFERN;
    }
    if (!ziffernverteilungStimmt(wert)) {
        return IFeldtypVordefiniertFehlerIds::IDNR_ZIFFERNVERTEILUNG;
    }
    if (!pruefzifferStimmt(wert)) {
        return IFeldtypVordefiniertFehlerIds::IDNR_PRUEFZIFFER;
    }
    // Numbers beginning with 0 are issued for tests only: valid, but the
    // caller reports them.
    return wert[0] == '0' ? IFeldtypVordefiniertFehlerIds::IDNR_TESTNUMMER : IFeldtypVordefiniertFehlerIds::KEIN_FEHLER;
}

WIdNrVerifier& WIdNrVerifier::getInstance()
{
    static WIdNrVerifier instanz;
    return instanz;
}

int WIdNrVerifier::verify(const std::string& wert, const IDefdatenSteuernummer*)
{
    static const PatternShape muster = PatternShape::lies("DE[0-9]{9}").value();
    if (!muster.passt(wert)) {
        return IFeldtypVordefiniertFehlerIds::WIDNR_FORMAT;
    }
    const DeutschlandValidator validator;
    return validator.check(wert.substr(2)) ? IFeldtypVordefiniertFehlerIds::KEIN_FEHLER
                                           : IFeldtypVordefiniertFehlerIds::WIDNR_PRUEFZIFFER;
}

} // namespace kavronrules_48_0
