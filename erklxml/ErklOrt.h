#pragma once

#include <cstddef>
#include <cstdint>

namespace tavik::erklxml {

// The parser's place in a document as its locator names it: the line, and
// the column in the parser's units of UTF-16, where a character beyond 16
// bits takes two. Lines end as the parser ends them: LF, CR, or CR LF as
// one. The parser passes "<?xml" and the unit after it as six columns of
// the first line, whatever that unit is: a line end there ends no line (a
// LF after a CR there does). Both the look before the parse and the byte
// offsets from line and column keep the place with it.
class Ort {
public:
    uint64_t getZeile() const { return zeile; }
    uint64_t getSpalte() const { return spalte; }

    // A text that is no document (an entity's), where "<?xml" is nothing
    // of its own.
    void ohneDeklaration() { anfang = GELESEN; }
    // Among the document's first six units, which `einheit` takes one by
    // one.
    bool isAmAnfang() const { return anfang < GELESEN; }

    // The place after the next unit c, which takes `spalten` columns unless
    // it ends a line.
    void einheit(uint32_t c, uint32_t spalten)
    {
        if (anfang < GELESEN) [[unlikely]] {
            if (anfangsEinheit(c)) {
                return;
            }
        }
        if (c == '\n') {
            if (!nachCr) {
                ++zeile;
            }
            spalte = 1;
            nachCr = false;
        } else if (c == '\r') {
            ++zeile;
            spalte = 1;
            nachCr = true;
        } else if (spalten > 0) {
            nachCr = false;
            spalte += spalten;
        }
    }
    // n units of one column each that end no line, none of the first six.
    void spalten(uint64_t n)
    {
        spalte += n;
        nachCr = false;
    }

    // The columns the byte p[i] of a document's bytes takes, which are
    // UTF-8 or one byte a character: in UTF-8 the first byte of a character
    // takes its column, and one of four bytes (a character beyond 16 bits)
    // a second, where its sequence ends before `bis`.
    static uint32_t spaltenVon(const unsigned char* p, std::size_t i, std::size_t bis, bool utf8)
    {
        const unsigned char b = p[i];
        return !utf8 || b < 0x80 ? 1 : b < 0xC0 ? 0 : b >= 0xF0 && i + 3 < bis ? 2 : 1;
    }

    // The place after the bytes p[0, bis) of a document, read from the
    // place the bytes before `von` lead to.
    void bytes(const unsigned char* p, std::size_t von, std::size_t bis, bool utf8);

    // The first byte from `von` (the place the bytes before it lead to) at
    // which the place of a document of n bytes is line `zielZeile` and
    // column `zielSpalte`, or n; the place becomes that byte's. The lines
    // are found by their ends a stretch at a time.
    std::size_t suche(const unsigned char* p, std::size_t von, std::size_t n, bool utf8, uint64_t zielZeile,
                      uint64_t zielSpalte);

private:
    static constexpr uint32_t GELESEN = 6;
    // One of the first six units; true where it took the unit as a column
    // of the first line.
    bool anfangsEinheit(uint32_t c);
    // The byte after the next line end from `von`, or n; nothing between
    // ends a line.
    std::size_t nachZeilenende(const unsigned char* p, std::size_t von, std::size_t n);

    uint64_t zeile = 1;
    uint64_t spalte = 1;
    bool nachCr = false;
    // How many of the document's first units match "<?xml"; GELESEN once
    // its sixth unit is read, or where they match none.
    uint32_t anfang = 0;
    // No CR lies between the place searched from and naechstesCr, which is
    // a CR when crGefunden and else the end of the stretch searched (n at
    // the last); below the place of the search once passed.
    static constexpr std::size_t UNGESUCHT = SIZE_MAX;
    static constexpr std::size_t CR_STRECKE = 4096;
    std::size_t naechstesCr = UNGESUCHT;
    bool crGefunden = false;
};

} // namespace tavik::erklxml
