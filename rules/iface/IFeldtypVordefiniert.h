#pragma once

#include "rules/iface/IFeldtypVordefiniertFehlerIds.h"
#include "rules/iface/KonvertierungsErgebnis.h"

#include <string>

namespace kavronrules_48_0 {

class IDefdatenSteuernummer;

// The verifier of one predefined field type ("IBAN", "Steuernummer", ...).
// One process-wide object per type, reached through getFeldtypVordefiniert
// (rules/verifier/FeldtypVordefiniertLookup.h); calls may run concurrently,
// so a verifier that caches anything guards it itself.
class IFeldtypVordefiniert {
public:
    virtual ~IFeldtypVordefiniert() = default;

    // 0 for a valid value, else one of the type's numbers of
    // IFeldtypVordefiniertFehlerIds. The value is tested as given (nothing
    // trimmed); defdaten may be null. A value never makes it throw.
    virtual int verify(const std::string& value, const IDefdatenSteuernummer* defdaten) = 0;

    // Display form to transfer form; fehler empty on success.
    virtual KonvertierungsErgebnis convert(const std::string& value, const IDefdatenSteuernummer* defdaten) = 0;

    // Transfer form to display form; fehler empty on success.
    virtual KonvertierungsErgebnis convertBack(const std::string& value, const IDefdatenSteuernummer* defdaten) = 0;
};

} // namespace kavronrules_48_0
