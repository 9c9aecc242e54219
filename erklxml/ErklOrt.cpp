#include "erklxml/ErklOrt.h"

#include <cstring>
#include <string_view>

namespace tavik::erklxml {

bool Ort::anfangsEinheit(uint32_t c)
{
    static constexpr std::string_view XML = "<?xml";
    if (anfang < XML.size()) {
        anfang = c == static_cast<unsigned char>(XML[anfang]) ? anfang + 1 : GELESEN;
        return false;
    }
    anfang = GELESEN;
    if (c == '\n' || c == '\r') {
        nachCr = false;
        ++spalte;
        return true;
    }
    return false;
}

void Ort::bytes(const unsigned char* p, std::size_t von, std::size_t bis, bool utf8)
{
    for (std::size_t i = von; i < bis; ++i) {
        einheit(p[i], spaltenVon(p, i, bis, utf8));
    }
}

std::size_t Ort::nachZeilenende(const unsigned char* p, std::size_t von, std::size_t n)
{
    // The search for a CR goes a stretch at a time, just ahead of the one
    // for the LF, so that both read the same bytes while they are at hand.
    std::size_t ab = von;
    for (;;) {
        if (naechstesCr == UNGESUCHT || naechstesCr < ab || (!crGefunden && naechstesCr == ab)) {
            const std::size_t bis = n - ab > CR_STRECKE ? ab + CR_STRECKE : n;
            const void* cr = std::memchr(p + ab, '\r', bis - ab);
            crGefunden = cr != nullptr;
            naechstesCr = cr != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - p) : bis;
        }
        const void* lf = std::memchr(p + ab, '\n', naechstesCr - ab);
        if (lf != nullptr) {
            const auto stelle = static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - p);
            // Only a CR right before it makes it part of a line end.
            if (stelle > von) {
                nachCr = false;
            }
            einheit('\n', 1);
            return stelle + 1;
        }
        if (crGefunden) {
            nachCr = false;
            einheit('\r', 1);
            std::size_t nach = naechstesCr + 1;
            if (nach < n && p[nach] == '\n') {
                einheit('\n', 1);
                ++nach;
            }
            return nach;
        }
        if (naechstesCr >= n) {
            return n;
        }
        // Neither in this stretch: the line goes on into the next.
        ab = naechstesCr;
    }
}

std::size_t Ort::suche(const unsigned char* p, std::size_t von, std::size_t n, bool utf8, uint64_t zielZeile,
                       uint64_t zielSpalte)
{
    const auto davor = [&] { return zeile < zielZeile || (zeile == zielZeile && spalte < zielSpalte); };
    std::size_t i = von;
    // The first six units one by one, for the line end right after "<?xml".
    while (isAmAnfang() && i < n && davor()) {
        einheit(p[i], spaltenVon(p, i, n, utf8));
        ++i;
    }
    while (zeile < zielZeile && i < n) {
        i = nachZeilenende(p, i, n);
    }
    if (zeile < zielZeile) {
        return n;
    }
    // A column is a unit of the parser's: a character's bytes are passed
    // together.
    while (i < n && (spalte < zielSpalte || (utf8 && (p[i] & 0xC0) == 0x80))) {
        spalte += spaltenVon(p, i, n, utf8);
        nachCr = false;
        ++i;
    }
    return i;
}

} // namespace tavik::erklxml
