#pragma once

#include "rules/iface/IFeldtypVordefiniert.h"

#include <string>
#include <vector>

namespace kavronrules_48_0 {

// The fourteen predefined type names, in the order in which a type name is
// compared with them.
const std::vector<std::string>& getFeldtypNamen();

// The verifier of a predefined type (the process-wide object of its
// getInstance), compared byte by byte with the fourteen names; any other
// name raises std::runtime_error "Ungueltiger Vordefinierter Typ".
IFeldtypVordefiniert& getFeldtypVordefiniert(const std::string& typName);

// A format resolves its type name once: the getter of one of the fourteen
// types, null for any other name.
using FeldtypGetter = IFeldtypVordefiniert& (*)();
FeldtypGetter findeFeldtypGetter(const std::string& typName);

// getFeldtypVordefiniert(typName) where getter is findeFeldtypGetter's
// answer for typName: a test's replacement still wins, and a null getter
// gives the same error.
IFeldtypVordefiniert& getFeldtypVordefiniert(const std::string& typName, FeldtypGetter getter);

// The catalogue key of an error number of the type: "testIDNummer" for 705
// whatever the type, else the type's own key. A name outside the table
// raises std::runtime_error "FeldtypName nicht unterstuetzt!".
std::string getFehlerKeyZuFeldtyp(const std::string& typName, int fehlerId);

// True for "Steuernummer", "Bundessteuernummer" and
// "EinheitswertAktenzeichen", whose values change between display and
// transfer form.
bool isKonvertierbarerFeldtyp(const std::string& typName);

// For tests: while alive, getFeldtypVordefiniert answers the given verifier
// for the name (which need not be one of the fourteen). Nested installs for
// the same name restore the previous one on destruction. The verifier must
// outlive the object.
class FeldtypVordefiniertErsatz {
public:
    FeldtypVordefiniertErsatz(std::string typName, IFeldtypVordefiniert& verifier);
    ~FeldtypVordefiniertErsatz();
    FeldtypVordefiniertErsatz(const FeldtypVordefiniertErsatz&) = delete;
    FeldtypVordefiniertErsatz& operator=(const FeldtypVordefiniertErsatz&) = delete;

private:
    std::string typName_;
    IFeldtypVordefiniert* vorher_;
};

} // namespace kavronrules_48_0
