#pragma once

// The format records of a form's generated field catalogue, one type per
// format kind: plain aggregates, so that generated code can hold them as
// constant arrays; the formats built from them only read them.

#include <cstdint>

namespace kavronrules_48_0 {

// The format kinds of the catalogue; the record behind a catalogue row's
// formatDaten has the type named in the comment.
enum FormatArt : uint32_t {
    FORMAT_ZAHL = 0,                 // ZahlFormatDaten
    FORMAT_STRING = 1,               // StringFormatDaten
    FORMAT_DATUM = 2,                // DatumFormatDaten
    FORMAT_DATUM_BEREICH = 3,        // DatumBereichFormatDaten
    FORMAT_JA = 4,                   // JaFormatDaten
    FORMAT_JA_NEIN = 5,              // JaNeinFormatDaten
    FORMAT_VORDEFINIERT = 6,         // VordefiniertFormatDaten
    FORMAT_ENUMERATION = 7,          // EnumerationFormatDaten
    FORMAT_OFFENE_ENUMERATION = 8,   // NichtAbgeschlosseneEnumerationFormatDaten
    FORMAT_TABELLEN_ENUMERATION = 9, // TabellenEnumerationFormatDaten
};

struct ZahlFormatDaten {
    bool vorzeichenErlaubt;
    bool nullErlaubt;
    bool fuehrendeNullenErlaubt;
    int32_t vorkommastellen;     // -1: no limit
    int32_t nachkommastellen;    // -1: not given
    int32_t nachkommastellenBis; // -1: not given
    int32_t minLaenge;           // -1: none
    int32_t metaMinLaenge;
    int32_t maxLaenge; // -1: none
    int32_t metaMaxLaenge;
    bool istGeldbetrag;
    const char* minWert; // decimal text with ".", may be empty
    const char* maxWert;
};

struct StringFormatDaten {
    int32_t minLaenge; // below 1: none
    int32_t maxLaenge; // below 1: none
    int32_t metaMinLaenge;
    int32_t metaMaxLaenge;
    const char* muster;
    const char* fehlertext;
    bool zeilenumbruchErlaubt;
    bool ungeprueft;
};

// The lists end with a null entry; oberflaechenwerte and kategorien may be
// null themselves.
struct EnumerationFormatDaten {
    const char* fehlertext;
    const char* const* werte;
    const char* const* oberflaechenwerte;
    const char* const* kategorien;
    const char* const* kategorieWerte;
    const char* sValue;
};

struct NichtAbgeschlosseneEnumerationFormatDaten {
    int32_t maxLaenge;
    const char* const* werte;
};

struct TabellenEnumerationFormatDaten {
    const char* fehlertext;
    const char* tabelle;
    const char* schluesselSpalte;
    const char* const* kategorieSpalten; // may be null
};

struct JaFormatDaten {
    const char* wahrWert;
};

struct JaNeinFormatDaten {
    const char* wahrWert;
    const char* falschWert;
};

struct VordefiniertFormatDaten {
    int32_t minLaenge;
    int32_t maxLaenge;
    const char* typName;
};

struct DatumFormatDaten {
    const char* format;
    bool zusatzPruefung; // not before 1900
    uint32_t teilbekanntheit;
};

struct DatumBereichFormatDaten {
    const char* format;
    bool zusatzPruefung;
    uint32_t teilbekanntheit;
    const char* bereichTrenner;
    uint32_t jahreswechsel;
};

} // namespace kavronrules_48_0
