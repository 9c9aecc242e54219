#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavik::erklxml::vorpruefung {

class Durchgang;

// How the first look reads a document: in the encoding its first bytes
// show, which its XML declaration may only name more exactly.
struct Kodierung {
    enum Weg : uint8_t {
        // Byte by byte: UTF-8 (utf8), or an encoding in which every byte
        // below 0x80 is that ASCII character and no such byte is part of
        // another character.
        BYTES,
        // UTF-16 or UCS-4 of `breite` bytes a character.
        BREIT,
        // Through the parser's transcoder of that name.
        UMGESETZT,
        // Not at all: the parser has no transcoder for it and says so itself.
        KEINER,
    };
    Weg weg = BYTES;
    // The bytes of a byte order mark, which the pass leaves out.
    std::size_t anfang = 0;
    int breite = 1;
    bool grossEndig = true;
    bool utf8 = false;
    std::string name;
    // The bytes up to the end of the XML declaration, its '>' and a byte
    // order mark before it included; the whole document where it does not
    // end, 0 where there is none.
    std::size_t deklarationsEnde = 0;
};

// The encoding of the document `xml`. Refuses XML 1.1 with 610301006
// (throws Vorabfehler).
Kodierung erkenneKodierung(const std::string& xml);

// Characters of UTF-16 or UCS-4 of a known byte order.
void laufBreit(Durchgang& durchgang, const unsigned char* p, std::size_t n, int breite, bool grossEndig);

// Decodes through the parser's own transcoder of that name; when there is
// none, or the bytes do not decode, the parser will say so itself, and the
// answer is false.
bool laufUmgesetzt(Durchgang& durchgang, const unsigned char* p, std::size_t n, const std::string& kodierung);

} // namespace tavik::erklxml::vorpruefung
