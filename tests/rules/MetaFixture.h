/*
 * Provides constant tables that tests pass by address to the metadata classes. Catalogue rows
 * point to the format records, SbKz records and annotations declared before them, and kKatalog
 * joins two row arrays into one catalogue. Arrays end with a null entry unless a count stands
 * beside their pointer in the row. Being inline variables at namespace scope, the tables exist
 * once per program and last until it ends, so pointers into them stay valid for a whole test run.
 */
#pragma once

// A small data kind in the shape of the form's generated tables: three data
// areas (one with occurrences and a USB index field), a few sections and a
// field of every format kind the form uses.

#include "rules/meta/MetaTabellen.h"

namespace metafixture {

using namespace kavronrules_48_0;

// The entry "Leer" has a name but a null value, so only a null name marks the end. A reader that
// stopped at the first null value would take this entry for the terminator.
inline const AnnotationPaar kSeAnnotationen[] = {{"Hinweis", "Partner"}, {"Leer", nullptr}, {nullptr, nullptr}};
inline const AnnotationPaar kKopfAnnotationen[] = {{"Hinweis", "Kopf"}, {nullptr, nullptr}};
inline const AnnotationPaar kFeldAnnotationen[] = {{"Hinweis", "Betrag"}, {nullptr, nullptr}};

// Filled by position, so the order must follow the members of DatenartDefinition. Neighbouring
// texts have the same type, and swapping two of them would still compile.
inline const DatenartDefinition kKopf = {"48.0.0", ',',
                                         "77",     2019,
                                         2019,     "2019",
                                         "EUER",   "5.0",
                                         "",       true,
                                         false,    "",
                                         "",       "",
                                         "1",      "http://example.invalid/anhaenge",
                                         false,    kKopfAnnotationen};

// Parents stand before their children, and the section part of every field path in the catalogue
// has a row here. The /SE row refers to the catalogue twice, by the name "art" and by the path of
// lfdNrBeteiligter, so renaming either field means changing this row as well.
inline const Regelgruppe kBaum[] = {
    {"/Vorsatzdat", 1, "", -1, "", nullptr},
    {"/Vorsatzdat/Vorsatzdaten", 0, "", -1, "", nullptr},
    {"/EUER", 1, "", -1, "", nullptr},
    {"/EUER/AnlEUER801", 0, "", -1, "", nullptr},
    {"/SE", 1, "art", 99999, "/SE/Allg/lfdNrBeteiligter", kSeAnnotationen},
    {"/SE/Allg", 0, "", -1, "", nullptr},
    {nullptr, 0, nullptr, 0, nullptr, nullptr},
};

inline const StringFormatDaten kText = {-1, 999, -1, 999, "", "", false, false};
// Differs from kText in its limits and its last flag. The field notiz uses it, and the conversion
// test expects line ends to pass through that field unchanged, which kText refuses.
inline const StringFormatDaten kUngeprueft = {-1, 5, -1, 5, "", "", false, true};
inline const ZahlFormatDaten kBetrag = {false, true, false, 12, 2, -1, -1, 4, -1, 15, true, "", ""};
// Transfer texts for true and false, in that order: with WertWahr "J" and WertFalsch "N", "1" is
// shown as "J" and "nein" as "N".
inline const JaNeinFormatDaten kJaNein = {"1", "nein"};
inline const JaFormatDaten kJa = {"1"};
inline const VordefiniertFormatDaten kSteuernummer = {13, 13, "Steuernummer"};
inline const DatumFormatDaten kDatum = {"dd.MM.yyyy", true, 0};
// The "-" joins the two dates in transfer form, as in 01.02.2019-03.04.2019.
inline const DatumBereichFormatDaten kZeitraum = {"dd.MM.yyyy", false, 0, "-", 0};
// Parallel to kArtAnzeige by position: "02" at index 1 is shown as "Gesellschaft". An entry added
// to one array needs its partner at the same index in the other, before the null.
inline const char* const kArtWerte[] = {"01", "02", "003", nullptr};
inline const char* const kArtAnzeige[] = {"Einzel", "Gesellschaft", "Sonstige", nullptr};
inline const EnumerationFormatDaten kArt = {"", kArtWerte, kArtAnzeige, nullptr, nullptr, ""};

// Has no terminator; the catalogue row passes the count 1 in front of the pointer, and both must
// change together.
inline const SbKzRecord kSbKz6000302[] = {{{-1, -1, -1, -1, -1}, "15", "6000302"}};
inline const SbKzRecord kSbKzArt[] = {{{-1, -1, -1, -1, -1}, "40", "K1"}};

// Columns: number, unique name, path, MaxZeile, kind, record, marks, flags,
// index field, SbKz and annotations.
// Catalogue rows keep one row to a few lines, as the generated tables do.
// clang-format off
inline const FeldKatalogEintrag kTeil1[] = {
    {0, "ordNrArt", "/Vorsatzdat/Vorsatzdaten/ordNrArt", 1, FORMAT_STRING, &kText, "C", "", "", true, "1", false,
     true, nullptr, false, -1, 0, nullptr, 0, nullptr, nullptr},
    {1, "6000302", "/EUER/AnlEUER801/6000302", 1, FORMAT_ZAHL, &kBetrag, "%", "", "", false, "12", false, false,
     nullptr, false, -1, 0, nullptr, 1, kSbKz6000302, kFeldAnnotationen},
    {2, "6000400", "/EUER/AnlEUER801/6000400", 99, FORMAT_JA_NEIN, &kJaNein, "C", "", "E", false, "13", true, false,
     nullptr, false, -1, 0, nullptr, 0, nullptr, nullptr},
    {3, "datum", "/EUER/AnlEUER801/datum", 1, FORMAT_DATUM, &kDatum, "D", "", "", false, "14", false, false, nullptr,
     false, -1, 0, nullptr, 0, nullptr, nullptr},
    {0, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, false, nullptr, false,
     false, nullptr, false, 0, 0, nullptr, 0, nullptr, nullptr},
};

// Also without a terminator: the row for "art" gives its length, 1, just before the pointer.
inline const uint32_t kWiederholung[] = {1};

// Continues the numbering of kTeil1 at 4, so field numbers stay unique across both parts.
// Splitting the rows makes a search for "art" or "stnr" go on past the null row that ends the
// first part; the null pointer in kKatalog ends the catalogue itself.
inline const FeldKatalogEintrag kTeil2[] = {
    {4, "zeitraum", "/EUER/AnlEUER801/zeitraum", 1, FORMAT_DATUM_BEREICH, &kZeitraum, "D", "", "", false, "15", false,
     false, nullptr, false, -1, 0, nullptr, 0, nullptr, nullptr},
    {5, "ja", "/EUER/ja", 1, FORMAT_JA, &kJa, "C", "", "", false, "16", false, false, nullptr, false, -1, 0, nullptr, 0,
     nullptr, nullptr},
    {6, "lfdNrBeteiligter", "/SE/Allg/lfdNrBeteiligter", 1, FORMAT_STRING, &kText, "C", "", "", false, "1", false,
     false, nullptr, true, -1, 0, nullptr, 0, nullptr, nullptr},
    {7, "art", "/SE/art", 1, FORMAT_ENUMERATION, &kArt, "C", "", "", false, "2", false, false, "art", false, -1, 1,
     kWiederholung, 1, kSbKzArt, nullptr},
    {8, "stnr", "/SE/Allg/stnr", 1, FORMAT_VORDEFINIERT, &kSteuernummer, "C", "", "", false, "3", false, false,
     nullptr, false, -1, 0, nullptr, 0, nullptr, nullptr},
    {9, "notiz", "/Vorsatzdat/Vorsatzdaten/notiz", 1, FORMAT_STRING, &kUngeprueft, "C", "", "", false, "4", false,
     false, nullptr, false, -1, 0, nullptr, 0, nullptr, nullptr},
    {0, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, false, nullptr, false, false, nullptr, false, 0, 0,
     nullptr, 0, nullptr, nullptr},
};
// clang-format on

inline const FeldKatalog kKatalog[] = {kTeil1, kTeil2, nullptr};

} // namespace metafixture
