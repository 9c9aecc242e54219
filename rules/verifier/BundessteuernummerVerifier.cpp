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
    if (defdaten == nullptr) {
        return IFeldtypVordefiniertFehlerIds::KEIN_FEHLER;
    }
    // "[0-9]{4}" and nothing else: four ASCII digits.
    if (wert.size() != 4) {
        return IFeldtypVordefiniertFehlerIds::BUFANR_FORMAT;
    }
    int nummer = 0;
    for (const char c : wert) {
        if (c < '0' || c > '9') {
            return IFeldtypVordefiniertFehlerIds::BUFANR_FORMAT;
        }
        nummer = nummer * 10 + (c - '0');
    }
    return defdaten->isFinanzamtBekannt(nummer) ? IFeldtypVordefiniertFehlerIds::KEIN_FEHLER
                                                : IFeldtypVordefiniertFehlerIds::BUFANR_UNBEKANNT;
}

} // namespace kavronrules_48_0
