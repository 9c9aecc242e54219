#pragma once

#include "rules/value/Datum.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

// Partially known dates: ordinary date texts whose unknown parts hold the
// part's placeholder ("00" for day and month, "0000" for the year).

// Kinds of partial knowledge of a date format.
enum Teilbekanntheit : uint32_t {
    Bekannt = 0,
    TagOptional = 1,
    MonatOptional = 2,
    JahrOptional = 3,
};

using Ersetzungsliste = std::vector<DatumsTeilPlatzhalter>;

// The text of one part; "" when the format lacks it. A value that does not
// reach the part gives what it has of it (or ""), never more.
std::string getTeil(const DatumText& text, const DatumsTeilPlatzhalter& teil);
bool setzeTeil(DatumText& text, const DatumsTeilPlatzhalter& teil, const std::string& neu);
bool isUnbekannt(const DatumText& text, const DatumsTeilPlatzhalter& teil);
bool isJahrUnbekannt(const DatumText& text);
bool setzeFallsUnbekannt(DatumText& text, const DatumsTeilPlatzhalter& teil, const std::string& neu);
// Replaces the unknown day, month and year by 01, 01 and 2000 so the text
// reads as a date; the list remembers what was replaced.
void ersetzeUnbekannte(DatumText& text, Ersetzungsliste& ersetzt);
void setzeUnbekannteZurueck(DatumText& text, const Ersetzungsliste& ersetzt);
// 0, or the runtime formal error id (53 to 62) of a text that the kind
// does not allow.
uint32_t pruefeTeilbekanntheit(const DatumText& text, uint32_t art);
// The latest instant the text can stand for: more unknown parts are later
// on the same day, a fully known date is its midnight.
DatumZeit spaetesterZeitpunkt(const DatumText& text);

namespace TeilbekanntesDatum {
// Completes unknown month and day to the first or last day of the period;
// the year is left alone.
void ergaenze(DatumText& text, const DatumErgaenzungsModus& modus);
} // namespace TeilbekanntesDatum

} // namespace kavronrules_48_0
