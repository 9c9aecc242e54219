#pragma once

// The records of a form's generated metadata tables: the header record of
// the data kind, the field catalogue and the rule-group tree; the format
// records their rows point to are the formats' own (FormatDaten.h). All are
// plain aggregates so that generated code can hold them as constant arrays;
// the runtime only reads them, and the data kind built from them answers
// from the rows themselves, so the tables must outlive it.

#include "rules/format/FormatDaten.h"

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

// The look-ups of a catalogue worked out in advance, as constant data that
// the data kind reads as it stands: the name indices by path and by unique
// name (open addressing over the data kind's name hash: per slot the upper
// half of the name's hash, the row, 0xFFFFFFFF for a free slot, and the
// name's length and place in the index's texts, so that a look-up compares
// there without reading the row; a power of two of them), per row the row
// that answers for its unique name, and the rows by field number,
// ascending (stable: for a number given twice the later row last).
struct NamensIndexPlatz {
    uint32_t marke;
    uint32_t zeile;
    uint32_t laenge;
    uint32_t text;
};

struct FeldNummerZeile {
    int32_t nummer;
    uint32_t zeile;
};

struct KatalogIndex {
    const NamensIndexPlatz* nachPfad;
    uint64_t pfadPlaetze;
    const NamensIndexPlatz* nachUniqueName;
    uint64_t uniqueNamePlaetze;
    const uint32_t* zeileDesUniqueNamens;    // one per row
    const FeldNummerZeile* zeilenNachNummer; // one per row
    uint64_t zeilen;
    // The names the slots of nachPfad and nachUniqueName point into.
    const char* pfadTexte;
    const char* uniqueNameTexte;
};

struct Regelgruppe {
    const char* pfad;
    int32_t maxIndex;           // 0: none
    const char* indexFeldNamen; // comma-separated; null or empty: none
    int32_t maxUsb;             // -1: none
    const char* usbIndexFeld;   // empty: none
    const AnnotationPaar* annotationen;
};

// A format of a catalogue: its kind and its record. Rows that point to the
// same record share one format.
struct FormatEintrag {
    uint32_t art;
    const void* daten;
};

class MetaContainer;
class MetaFeld;
struct MetaBindung;

// The field and container objects of a catalogue made in advance, as
// constant data: the fields in row order, the containers in the order of
// the rule-group tree, the container numbers sorted by path (by bytes), and
// the formats the fields refer to by number. The objects find their data
// kind through the binding, which the data kind that takes them sets while
// it lives.
struct FesteMetadaten {
    MetaBindung* bindung;
    const MetaFeld* felder;
    uint64_t feldAnzahl;
    const MetaContainer* container;
    uint64_t containerAnzahl;
    const uint32_t* containerNachPfad;
    const FormatEintrag* formate;
    uint64_t formatAnzahl;
};

} // namespace kavronrules_48_0
