/*
 * Maps the names of predefined field types to their verifiers and to the catalogue keys of their
 * errors. Both come from one constant table, searched in order. A verifier lookup first consults a
 * process-wide list of replacements, which FeldtypVordefiniertErsatz fills and clears under a
 * mutex; an atomic count lets it skip the lock while that list is empty. The key lookup ignores
 * replacements.
 */
#include "rules/verifier/FeldtypVordefiniertLookup.h"

#include "rules/verifier/FeldtypVerifier.h"

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>

namespace kavronrules_48_0 {

namespace {

// Holds a getter instead of an object, so building the table creates no verifier.
struct Feldtyp {
    const char* name;
    const char* fehlerKey;
    FeldtypGetter getter;
};

// The return type must be spelled out: without it the lambda would return by value and not convert
// to FeldtypGetter.
#define TAVIK_GETTER(Klasse) []() -> IFeldtypVordefiniert& { return Klasse::getInstance(); }

const Feldtyp kFeldtypen[] = {
    {"IDNr", "ungueltigeIDNummer", TAVIK_GETTER(IdNrVerifier)},
    {"Steuernummer", "ungueltigeSteuernummer", TAVIK_GETTER(SteuernummerVerifier)},
    {"Bundesfinanzamtsnummer", "ungueltigeBundesfinanzamtsnummer", TAVIK_GETTER(BundesfinanzamtsnummerVerifier)},
    {"Laenderkuerzel", "ungueltigesLaenderkuerzel", TAVIK_GETTER(LaenderkuerzelVerifier)},
    {"UStIdNr", "ungueltigeUStIDNr", TAVIK_GETTER(UStIdNrVerifier)},
    {"Bundessteuernummer", "ungueltigeBundessteuernummer", TAVIK_GETTER(BundessteuernummerVerifier)},
    {"EMail", "ungueltigeEmail", TAVIK_GETTER(EMailVerifier)},
    {"IBAN", "ungueltigeIBAN", TAVIK_GETTER(IBANVerifier)},
    {"BIC", "ungueltigeBIC", TAVIK_GETTER(BICVerifier)},
    {"DATUM_MMJJ", "ungueltigesDatumMMJJ", TAVIK_GETTER(DatumMMJJVerifier)},
    {"DATUM_TTMMJJ", "ungueltigesDatumTTMMJJ", TAVIK_GETTER(DatumTTMMJJVerifier)},
    {"deutscheUStIdNr", "ungueltigeDeutscheUStIDNr", TAVIK_GETTER(DeutscheUStIdNrVerifier)},
    {"EinheitswertAktenzeichen", "ungueltigesEinheitswertAktenzeichen", TAVIK_GETTER(EWAzVerifier)},
    {"WirtschaftsIdentifikationsnummer", "ungueltigeWirtschaftsIdentifikationsnummer", TAVIK_GETTER(WIdNrVerifier)},
};

#undef TAVIK_GETTER

// Exact, case-sensitive comparison; null for an unknown name, which the callers handle
// differently.
const Feldtyp* findeFeldtyp(const std::string& typName)
{
    for (const Feldtyp& typ : kFeldtypen) {
        if (typName == typ.name) {
            return &typ;
        }
    }
    return nullptr;
}

struct Ersatzliste {
    std::mutex mutex;
    // Not owned; the installer keeps the verifier alive.
    std::map<std::string, IFeldtypVordefiniert*> verifier;
    // The map's size, kept under the mutex, so that a check while no test
    // installs a replacement takes no lock.
    std::atomic<std::size_t> anzahl{0};
};

Ersatzliste& ersatzliste()
{
    static Ersatzliste liste;
    return liste;
}

// A count above zero says only that some name is replaced, so the map decides under the lock. The
// caller uses the returned pointer after the lock is released, so the replacement must not be
// destroyed while a check is still running.
IFeldtypVordefiniert* findeErsatz(const std::string& typName)
{
    Ersatzliste& liste = ersatzliste();
    if (liste.anzahl.load(std::memory_order_acquire) == 0) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(liste.mutex);
    auto it = liste.verifier.find(typName);
    return it == liste.verifier.end() ? nullptr : it->second;
}

} // namespace

const std::vector<std::string>& getFeldtypNamen()
{
    static const std::vector<std::string> namen = [] {
        std::vector<std::string> result;
        for (const Feldtyp& typ : kFeldtypen) {
            result.emplace_back(typ.name);
        }
        return result;
    }();
    return namen;
}

IFeldtypVordefiniert& getFeldtypVordefiniert(const std::string& typName)
{
    if (IFeldtypVordefiniert* ersatz = findeErsatz(typName)) {
        return *ersatz;
    }
    const Feldtyp* typ = findeFeldtyp(typName);
    if (typ == nullptr) {
        throw std::runtime_error("Ungueltiger Vordefinierter Typ");
    }
    return typ->getter();
}

// Looks only at the fixed table, so a stored getter does not depend on replacements installed
// before or after; the overload taking a getter asks for them on each call.
FeldtypGetter findeFeldtypGetter(const std::string& typName)
{
    const Feldtyp* typ = findeFeldtyp(typName);
    return typ != nullptr ? typ->getter : nullptr;
}

IFeldtypVordefiniert& getFeldtypVordefiniert(const std::string& typName, FeldtypGetter getter)
{
    if (IFeldtypVordefiniert* ersatz = findeErsatz(typName)) {
        return *ersatz;
    }
    // A null getter takes the lookup by name, which throws for an unknown name.
    return getter != nullptr ? getter() : getFeldtypVordefiniert(typName);
}

std::string getFehlerKeyZuFeldtyp(const std::string& typName, int fehlerId)
{
    // Tested before the name, so this number gives its key even for a name outside the table.
    if (fehlerId == IFeldtypVordefiniertFehlerIds::IDNR_TESTNUMMER) {
        return "testIDNummer";
    }
    const Feldtyp* typ = findeFeldtyp(typName);
    if (typ == nullptr) {
        throw std::runtime_error("FeldtypName nicht unterstuetzt!");
    }
    return typ->fehlerKey;
}

bool isKonvertierbarerFeldtyp(const std::string& typName)
{
    return typName == "Steuernummer" || typName == "Bundessteuernummer" || typName == "EinheitswertAktenzeichen";
}

FeldtypVordefiniertErsatz::FeldtypVordefiniertErsatz(std::string typName, IFeldtypVordefiniert& verifier)
    : typName_(std::move(typName)), vorher_(nullptr)
{
    Ersatzliste& liste = ersatzliste();
    std::lock_guard<std::mutex> lock(liste.mutex);
    // Creates a null entry for a name not yet replaced; vorher_ then stays null, which tells the
    // destructor to erase the entry.
    IFeldtypVordefiniert*& platz = liste.verifier[typName_];
    vorher_ = platz;
    platz = &verifier;
    liste.anzahl.store(liste.verifier.size(), std::memory_order_release);
}

// Objects for the same name must be destroyed in reverse order of creation. If the older one went
// first, the newer would afterwards put the older one's verifier back.
FeldtypVordefiniertErsatz::~FeldtypVordefiniertErsatz()
{
    Ersatzliste& liste = ersatzliste();
    std::lock_guard<std::mutex> lock(liste.mutex);
    if (vorher_ != nullptr) {
        liste.verifier[typName_] = vorher_;
    } else {
        // Erasing, rather than storing null, lets the count return to zero and with it the path
        // without a lock.
        liste.verifier.erase(typName_);
    }
    liste.anzahl.store(liste.verifier.size(), std::memory_order_release);
}

} // namespace kavronrules_48_0
