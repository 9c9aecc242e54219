#include "erklxml/ErklZeilenstellen.h"

#include <cstring>

namespace tavik::erklxml {

Zeilenstellen::Zeilenstellen(const std::string& xml, const Vorabbefund& befund)
    : p(reinterpret_cast<const unsigned char*>(xml.data())), n(xml.size()), utf8(befund.utf8), anfang(befund.anfang),
      stelle(befund.anfang)
{
    if (n - anfang > 5 && std::memcmp(p + anfang, "<?xml", 5) == 0 &&
        (p[anfang + 5] == '\n' || p[anfang + 5] == '\r')) {
        deklarationsLeer = anfang + 5;
    }
}

uint64_t Zeilenstellen::offset(uint64_t zielZeile, uint64_t zielSpalte)
{
    if (zielZeile < zeile || (zielZeile == zeile && zielSpalte < spalte)) {
        zeile = 1;
        spalte = 1;
        stelle = anfang;
        naechstesCr = UNGESUCHT;
        crGefunden = false;
    }
    while (zeile < zielZeile && stelle < n) {
        // Lines end as the parser ends them: LF, CR, or CR LF as one. The
        // search for a CR goes a stretch at a time, just ahead of the one
        // for the LF, so that both read the same bytes while they are at
        // hand.
        std::size_t ab = stelle;
        if (deklarationsLeer != UNGESUCHT && ab <= deklarationsLeer) {
            ab = deklarationsLeer + 1;
        }
        bool zeilenende = true;
        for (;;) {
            if (naechstesCr == UNGESUCHT || naechstesCr < ab || (!crGefunden && naechstesCr == ab)) {
                const std::size_t bis = n - ab > CR_STRECKE ? ab + CR_STRECKE : n;
                const void* cr = std::memchr(p + ab, '\r', bis - ab);
                crGefunden = cr != nullptr;
                naechstesCr = cr != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - p) : bis;
            }
            const void* lf = std::memchr(p + ab, '\n', naechstesCr - ab);
            if (lf != nullptr) {
                stelle = static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - p) + 1;
                break;
            }
            if (crGefunden) {
                stelle = naechstesCr + 1;
                if (stelle < n && p[stelle] == '\n') {
                    ++stelle;
                }
                break;
            }
            if (naechstesCr >= n) {
                stelle = n;
                zeilenende = false;
                break;
            }
            // Neither in this stretch: the line goes on into the next.
            ab = naechstesCr;
        }
        if (!zeilenende) {
            break;
        }
        ++zeile;
        spalte = 1;
    }
    // A column is a unit of the parser's: a character beyond the 16 bits
    // takes two.
    while (spalte < zielSpalte && stelle < n) {
        const unsigned char b = p[stelle++];
        if (utf8 && b >= 0xC0) {
            while (stelle < n && (p[stelle] & 0xC0) == 0x80) {
                ++stelle;
            }
            spalte += b >= 0xF0 ? 2 : 1;
        } else {
            ++spalte;
        }
    }
    return stelle - anfang;
}

} // namespace tavik::erklxml
