#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavik::zop2::vorpruefung {

class Durchgang;

// The encoding of the first look: what the XML declaration says of version
// and encoding, and the characters of the encodings it does not read byte
// by byte, handed to the pass.

// The XML declaration at the start of a text, up to its first '>' (no
// value of it may hold one), with white space of any length; empty when
// the text does not begin with one (an instruction such as
// "<?xml-stylesheet" is none).
std::string_view deklaration(std::string_view text);

// The XML declaration's pseudo-attribute `name`; empty when there is none.
std::string pseudoAttribut(std::string_view dekl, const char* name);

// Encodings in which every byte below 0x80 is that ASCII character and no
// such byte is part of another character.
bool asciiTreu(const std::string& kodierung);

bool istUtf8(const std::string& kodierung);

// The names of UTF-16 and UCS-4 without a byte order: the parser takes
// them only as confirming the width its first bytes showed, and over bytes
// of one byte a character it reads on in the encoding those bytes showed.
bool breitOhneReihenfolge(const std::string& kodierung);

// Characters of UTF-16 or UCS-4 of a known byte order.
void laufBreit(Durchgang& durchgang, const unsigned char* p, std::size_t n, int breite, bool grossEndig);

// Decodes through the parser's own transcoder of that name; when there is
// none, or the bytes do not decode, the parser will say so itself.
void laufUmgesetzt(Durchgang& durchgang, const unsigned char* p, std::size_t n, const std::string& kodierung);

// The characters of UTF-16 or UCS-4 up to the first '>', those beyond
// ASCII as '?': enough for the XML declaration.
std::string breiterAnfang(const unsigned char* p, std::size_t n, int breite, bool grossEndig);

void pruefeVersion(std::string_view dekl);

} // namespace tavik::zop2::vorpruefung
