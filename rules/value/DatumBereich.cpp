/*
 * Cuts the text of a date range into two date texts with a default year each, and tests ranges of
 * instants for overlap. splitDatumBereich drives the text side: it cuts the text, compares both
 * halves within one common year to choose their years, then completes each half with its own.
 * DatumBereich does no parsing and works on finished instants.
 */
#include "rules/value/DatumBereich.h"

#include <stdexcept>

namespace kavronrules_48_0 {

std::vector<std::string> teileBereich(const std::string& text, const std::string& trenner)
{
    if (trenner.empty()) {
        // With an odd length the second half gets the extra character: "0102030" gives "010" and
        // "2030".
        std::size_t haelfte = text.size() / 2;
        return {text.substr(0, haelfte), text.substr(haelfte)};
    }
    std::size_t p = text.find(trenner);
    if (p == std::string::npos) {
        // A single date thus becomes a range that begins and ends on it, and callers can still
        // index two halves.
        return {text, text};
    }
    return {text.substr(0, p), text.substr(p + 1)};
}

bool isEndeVorAnfang(const std::string& anfang, const std::string& ende, const std::string& muster, bool schlussTrenner,
                     uint32_t jahreswechsel)
{
    if (jahreswechsel == KeinJahreswechsel) {
        return false;
    }
    // 2000 is a leap year, so 29 February reads.
    DatumText a(anfang, muster);
    DatumText e(ende, muster);
    // Both halves get the same year, so day and month alone decide: "28.12." to "03.01." counts as
    // end before begin.
    vervollstaendigeDatumText(a, muster, schlussTrenner, 2000);
    vervollstaendigeDatumText(e, muster, schlussTrenner, 2000);
    try {
        return parseDatumStreng(e) < parseDatumStreng(a);
    } catch (const std::runtime_error&) {
        // A half that cannot be read counts as no crossing, which leaves both default years
        // unchanged.
        return false;
    }
}

std::vector<int32_t> berechneBereichsJahre(const std::string& muster, const std::vector<std::string>& haelften,
                                           uint32_t jahreswechsel, int32_t jahr, bool schlussTrenner)
{
    std::vector<int32_t> jahre{jahr, jahr};
    if (haelften.size() < 2) {
        throw std::out_of_range("invalid vector subscript");
    }
    if (isEndeVorAnfang(haelften[0], haelften[1], muster, schlussTrenner, jahreswechsel)) {
        // For "28.12." to "03.01." with jahr 2024, code 2 gives 2023 and 2024, code 1 gives 2024
        // and 2025.
        if (jahreswechsel == AnfangImVorjahr) {
            --jahre[0];
        } else if (jahreswechsel == EndeImFolgejahr) {
            ++jahre[1];
        }
    }
    return jahre;
}

std::vector<DatumText> splitDatumBereich(const std::string& text, const std::string& trenner, const std::string& muster,
                                         bool schlussTrenner, int32_t jahr, uint32_t jahreswechsel)
{
    std::vector<std::string> haelften = teileBereich(text, trenner);
    std::vector<int32_t> jahre = berechneBereichsJahre(muster, haelften, jahreswechsel, jahr, schlussTrenner);
    std::vector<DatumText> ergebnis{DatumText(haelften[0], muster), DatumText(haelften[1], muster)};
    for (std::size_t i = 0; i < 2; ++i) {
        vervollstaendigeDatumText(ergebnis[i], muster, schlussTrenner, jahre[i]);
    }
    return ergebnis;
}

DatumBereich::DatumBereich(const DatumZeit& anfang, const DatumZeit& ende, const ValidationLogger& logger)
    : anfang_(anfang), ende_(ende), logger_(logger)
{
    // is_special is also true for boost's infinities, so open-ended ranges are refused too.
    if (anfang.is_special() || ende.is_special()) {
        throw std::runtime_error(
            "Der Konstruktor DatumBereich darf nicht mit einem invaliden Datum aufgerufen werden.");
    }
}

bool DatumBereich::isGueltig() const { return anfang_ <= ende_; }

bool DatumBereich::ueberschneidet(const DatumBereich& other) const
{
    // Both bounds are inclusive: 1 to 5 March and 5 to 9 March overlap, since 5 >= 5 and 9 >= 1.
    return isGueltig() && other.isGueltig() && ende_ >= other.anfang_ && other.ende_ >= anfang_;
}

bool DatumBereich::ueberschneidetEinen(const std::vector<DatumBereich>& andere) const
{
    for (const DatumBereich& b : andere) {
        if (ueberschneidet(b)) {
            return true;
        }
    }
    return false;
}

} // namespace kavronrules_48_0
