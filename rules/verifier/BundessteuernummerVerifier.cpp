// Federal tax numbers and tax office numbers.

#include "rules/verifier/EinfacheVerifier.h"
#include "rules/verifier/SteuernummerVerifier.h"

#include "rules/value/Pattern.h"

namespace kavronrules_48_0 {

BundessteuernummerVerifier& BundessteuernummerVerifier::getInstance()
{
    static BundessteuernummerVerifier instanz;
    return instanz;
}

int BundessteuernummerVerifier::verify(const std::string& wert, const IDefdatenSteuernummer* defdaten)
{
    // Without groups the pattern names no tax office, so none is asked for;
    // the state is 91 and its definitions apply.
    static const Pattern muster("91160[0-9]{8}", 0);
    const int ergebnis = SteuernummerVerifier::getInstance().checkSteuernummer(wert, defdaten, muster, true);
    return ergebnis == 0 ? IFeldtypVordefiniertFehlerIds::KEIN_FEHLER
                         : IFeldtypVordefiniertFehlerIds::BUNDESSTEUERNUMMER_UNGUELTIG;
}

BundesfinanzamtsnummerVerifier& BundesfinanzamtsnummerVerifier::getInstance()
{
    static BundesfinanzamtsnummerVerifier instanz;
    return instanz;
}

int BundesfinanzamtsnummerVerifier::verify(const std::string& wert, const IDefdatenSteuernummer* defdaten)
{
    static const Pattern muster("[0-9]{4}", 0);
    if (defdaten == nullptr) {
        return IFeldtypVordefiniertFehlerIds::KEIN_FEHLER;
    }
    PatternMatcher matcher(muster, wert);
    if (!matcher.matches()) {
        return IFeldtypVordefiniertFehlerIds::BUFANR_FORMAT;
    }
    return defdaten->isFinanzamtBekannt(std::stoi(wert)) ? IFeldtypVordefiniertFehlerIds::KEIN_FEHLER
                                                          : IFeldtypVordefiniertFehlerIds::BUFANR_UNBEKANNT;
}

} // namespace kavronrules_48_0
