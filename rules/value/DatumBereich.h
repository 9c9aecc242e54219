#pragma once

#include "rules/value/Datum.h"
#include "rules/value/ValidationLogger.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

// Year-crossing codes of a range format, for patterns without a year: when
// the end lies before the begin, 1 puts the end into the following year, 2
// the begin into the preceding one; 0 never crosses.
enum Jahreswechsel : uint32_t {
    KeinJahreswechsel = 0,
    EndeImFolgejahr = 1,
    AnfangImVorjahr = 2,
};

// Begin and end of a range text. The separator is one character; when it
// is missing both halves are the whole text, when it is empty the text is
// cut in the middle.
std::vector<std::string> teileBereich(const std::string& text, const std::string& trenner);
bool isEndeVorAnfang(const std::string& anfang, const std::string& ende, const std::string& muster, bool schlussTrenner,
                     uint32_t jahreswechsel);
// The default years of both halves; std::out_of_range for fewer than two.
std::vector<int32_t> berechneBereichsJahre(const std::string& muster, const std::vector<std::string>& haelften,
                                           uint32_t jahreswechsel, int32_t jahr, bool schlussTrenner);
// The two halves as date texts, completed with their years; index them
// with DatumErgaenzungsModus::getWert.
std::vector<DatumText> splitDatumBereich(const std::string& text, const std::string& trenner, const std::string& muster,
                                         bool schlussTrenner, int32_t jahr, uint32_t jahreswechsel);

// A range of two valid instants; an end before the begin is allowed but
// overlaps nothing.
class DatumBereich {
public:
    // Raises std::runtime_error when either instant is not_a_date_time.
    DatumBereich(const DatumZeit& anfang, const DatumZeit& ende, const ValidationLogger& logger);

    const DatumZeit& getAnfang() const { return anfang_; }
    const DatumZeit& getEnde() const { return ende_; }
    bool isGueltig() const;
    // Ranges that touch in one instant overlap.
    bool ueberschneidet(const DatumBereich& other) const;
    bool ueberschneidetEinen(const std::vector<DatumBereich>& andere) const;

private:
    DatumZeit anfang_;
    DatumZeit ende_;
    ValidationLogger logger_;
};

} // namespace kavronrules_48_0
