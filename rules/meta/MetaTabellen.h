#pragma once

// The records of a form's generated metadata tables: the header record of
// the data kind, the field catalogue and the rule-group tree, and the format
// records their rows point to. All are plain aggregates so that generated
// code can hold them as constant arrays; the runtime only reads them, and
// the data kind built from them answers from the rows themselves, so the
// tables must outlive it.

#include <cstdint>

namespace kavronrules_48_0 {

// A list of annotations ends with a pair whose key is null; a null text
// stands for the empty text.
struct AnnotationPaar {
    const char* key;
    const char* text;
};

struct DatenartDefinition {
    const char* runtimeVersion;
    char dezimaltrenner;
    const char* datenart;
    int32_t vz;
    int32_t stichtagJahr;
    const char* appVersion;
    const char* anwendung;
    const char* version;
    const char* branchUrsprung;
    bool vzBasiert;
    bool rootGroupLevelAsRoot;
    const char* rootElementName;
    const char* schemaSpecificationVersion;
    const char* dvlNamespace;
    const char* anhaengeVersion;
    const char* anhaengeNamespace;
    bool a12dv;
    const AnnotationPaar* annotationen;
};

// An SbKz record: the five index values (-1 where a level takes the next
// free one), then the Sachbereich and the Kennzahl as decimal texts.
struct SbKzRecord {
    int32_t indices[5];
    const char* sachbereich;
    const char* kennzahl;
};

// The format kinds of the catalogue; the record behind formatDaten has the
// type named in the comment.
enum FormatArt : uint32_t {
    FORMAT_ZAHL = 0,                        // ZahlFormatDaten
    FORMAT_STRING = 1,                      // StringFormatDaten
    FORMAT_DATUM = 2,                       // DatumFormatDaten
    FORMAT_DATUM_BEREICH = 3,               // DatumBereichFormatDaten
    FORMAT_JA = 4,                          // JaFormatDaten
    FORMAT_JA_NEIN = 5,                     // JaNeinFormatDaten
    FORMAT_VORDEFINIERT = 6,                // VordefiniertFormatDaten
    FORMAT_ENUMERATION = 7,                 // EnumerationFormatDaten
    FORMAT_OFFENE_ENUMERATION = 8,          // NichtAbgeschlosseneEnumerationFormatDaten
    FORMAT_TABELLEN_ENUMERATION = 9,        // TabellenEnumerationFormatDaten
};

struct FeldKatalogEintrag {
    uint32_t feldNummer;
    const char* uniqueName;
    const char* pfadName;
    uint32_t maxZeile;
    uint32_t formatArt;
    const void* formatDaten;
    const char* formatKennzeichen;
    const char* sonderdruck;
    const char* eingefuegtKennzeichen;
    bool ersteSeiteFeld;
    const char* vordruckZeilennummer;
    bool transient;
    bool explicitlyMandatory;
    const char* indexFeldName; // may be null
    bool indexFeld;
    int32_t hierarchyLevel;
    uint64_t sbKzRepetitionAnzahl;
    const uint32_t* sbKzRepetition; // null when there is none
    uint64_t sbKzAnzahl;
    const SbKzRecord* sbKz;
    const AnnotationPaar* annotationen;
};

// The field catalogue: a null-ended array of parts, each part an array of
// rows ended by a row whose pfadName is null.
using FeldKatalog = const FeldKatalogEintrag*;

struct Regelgruppe {
    const char* pfad;
    int32_t maxIndex;           // 0: none
    const char* indexFeldNamen; // comma-separated; null or empty: none
    int32_t maxUsb;             // -1: none
    const char* usbIndexFeld;   // empty: none
    const AnnotationPaar* annotationen;
};

// Format records.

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
