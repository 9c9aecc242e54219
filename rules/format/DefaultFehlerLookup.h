#pragma once

#include "rules/iface/IFeldtypVordefiniertFehlerIds.h"

#include <cstdint>
#include <map>
#include <string>

namespace kavronrules_48_0 {

// The runtime formal error ids (1 to 86) that code names directly; the number
// formats pick theirs from a table of raw ids.
class IFormaleFehlerConstants {
public:
    virtual ~IFormaleFehlerConstants() = default;

    enum RuntimeFormalErrorEnum : int32_t {
        STELLIGKEIT_ZU_LANG = 6,
        STRING_ZU_KURZ = 46,
        STRING_ZU_LANG = 47,
        STRING_MIT_NEWLINE = 48,
        FELD_JA_NEIN_FALSCH = 49,
        FELD_JA_FALSCH = 50,
        DATUM_FORMAT_FALSCH = 51,
        DATUM_VOR_1900 = 52,
        DATUM_BEREICH_FORMAT_FALSCH = 63,
        DATUM_BEREICH_NICHT_GUELTIG = 64,
        DATUM_BEREICH_VOR_1900 = 65,
        ZU_KLEINE_LFD_NUMMER = 66,
        ZU_GROSSE_LFD_NUMMER = 67,
        ZU_KLEINE_ZEILE = 68,
        ZU_GROSSE_ZEILE = 69,
        ZU_KLEINER_USB = 70,
        ZU_GROSSER_USB = 71,
        KEIN_USB_ANGEGEBEN = 72,
        USB_ANGEGEBEN_BEI_MAX_USB_NULL = 73,
        FELD_LEER = 74,
        WERT_ZU_LANG = 75,
        FUEHRENDES_BLANK = 76,
        NACHFOLGENDES_BLANK = 77,
        FELD_UNBEKANNT = 78,
        ZEICHEN_NICHT_IM_ZEICHENSATZ = 79,
        FALSCHE_ANZAHL_INDICES = 80,
        ZU_KLEINE_KONTEXTNUMMER = 81,
        ZU_GROSSE_KONTEXTNUMMER = 82,
        MANDATORY_FIELD = 83,
        UNIQUE_INDEX = 84,
        SOLITARY_INDEX = 85,
        STRING_FALSCHES_MUSTER = 86,
    };

    static constexpr int32_t ANZAHL_RUNTIME_FEHLER = 86;
};

// The parsed catalogue: texts with their placeholders already rewritten.
struct FehlerKatalog {
    // error key -> verifier number (-1: every number) -> text
    std::map<std::string, std::map<int32_t, std::string>> fehlerTexteZuKey;
    // runtime formal error id -> text
    std::map<int32_t, std::string> runtimeFehlerTexte;
};

// Parses a catalogue document. Every failure is a std::runtime_error whose
// text begins "Fehler beim Initialisieren der Fehlertexte: ".
FehlerKatalog ladeFehlerKatalog(const std::string& json);

// The texts of formal errors. All instances share one catalogue, parsed from
// the embedded document on the first lookup that needs it; a failed parse is
// retried by the next lookup.
class DefaultFehlerLookup : public IFeldtypVordefiniertFehlerIds, public IFormaleFehlerConstants {
public:
    ~DefaultFehlerLookup() override = default;

    // Number 0 gives the empty text. A key with a -1 entry answers that text
    // for every number. Unknown combinations raise std::runtime_error.
    virtual std::string getFehlertext(const std::string& errorKey, int fehlerId) const;

    // Id 0 gives the empty text without parsing; an unknown id raises
    // std::runtime_error.
    virtual std::string getRuntimeFehlertext(int32_t runtimeId) const;

    // Rewrites the catalogue's German placeholder names into the names the
    // reporting fills.
    static std::string uebersetzePlatzhalter(const std::string& text);

    // The embedded catalogue document.
    static std::string buildCatalogueJson();
};

// The process-wide lookup's texts (0 gives the empty text).
std::string getFormalerFehlertext(uint32_t runtimeId);
// As getFormalerFehlertext, without a copy: the text stays in place for
// the life of the process, so a finding per value costs no text of its own.
const std::string& formalerFehlertext(uint32_t runtimeId);
std::string getFehlertextZuFehlerId(const std::string& errorKey, int fehlerId);

} // namespace kavronrules_48_0
