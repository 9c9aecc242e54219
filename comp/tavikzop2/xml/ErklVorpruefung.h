#pragma once

#include "util/TextFunctions.h"

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavik::zop2 {

// An element of either dialect carries a handful of attributes and
// namespace declarations. The parser checks each attribute against the
// others and looks each prefix up among every declaration in scope, so far
// more of either would cost time in the square of their number.
inline constexpr uint32_t READER_MAX_ATTRIBUTE = 64;
inline constexpr uint32_t READER_MAX_NAMENSRAEUME = 64;
// The longest value of the field catalogue has 999 characters, the longest
// text of the header data (a certificate) 2997; a value or text far beyond
// that is refused before anyone copies it. Counted in the parser's
// characters after entity replacement: the handler checks it, on every
// value and text of the data block as the parser hands them over.
inline constexpr uint64_t READER_MAX_WERT_LAENGE = 1u << 16;
// The same bound on the undecoded input, where a character may take a
// reference of up to ten characters or four bytes: the look before the
// parse checks it, so that the parser never holds such a value or text.
inline constexpr uint64_t READER_MAX_ROH_LAENGE = 16 * READER_MAX_WERT_LAENGE;
// Element and attribute names of the dialects are short.
inline constexpr uint64_t READER_MAX_NAME_LAENGE = 1024;

// Looks over a declaration's bytes in one linear pass before the parser
// sees them and refuses, with 610301006 and the line and column, what the
// parser would read at a cost far beyond the input's size or report at the
// wrong place: an element with too many attributes or namespace
// declarations, an overlong name, an overlong text inside the data block
// (the reader keeps nothing of the others), an overlong attribute value,
// comment, processing instruction or CDATA section anywhere (the parser
// holds each whole, also where the reader keeps nothing), XML 1.1, and (for
// UTF-8 input) a byte that is not UTF-8. It reads the bytes in the
// encoding the parser reads them in: the one its first bytes show, which
// the declaration may only name more exactly. Everything else it leaves to
// the parser, whose findings it leaves as they are. Throws ReaderException.
struct Vorabbefund {
    // The parser's byte offsets follow from its line and column: the bytes
    // are UTF-8 or of an encoding with one byte a character, and the document
    // declares nothing (no document type, so no entity of its own whose text
    // the parser would read in a place of its own).
    bool stellenAusZeilen = false;
    bool utf8 = false;
    // The bytes of a byte order mark, in every width, which the parser's
    // offsets leave out and the host's range takes in.
    std::size_t anfang = 0;
    // With stellenAusZeilen, and no schema location named anywhere: the
    // parser's processing of schema hints has nothing to find. (A list of
    // schema locations that is not made of pairs is a fault the parser
    // reports before any other of its element.)
    bool ohneSchemaverweis = false;
    // No attribute value can reach the reader's bound on values: each is
    // at most half of it in the input, and without declarations no entity
    // lengthens one (a character takes at least one unit of the input).
    bool werteKurz = false;
};
Vorabbefund pruefeVorab(const std::string& xml);

// The parser's byte offset of a line and column of its locator, in a
// document whose Vorabbefund has stellenAusZeilen. Reads on from the place
// asked for last, so that places asked for in order cost one pass in all.
class Zeilenstellen {
public:
    Zeilenstellen(const std::string& xml, const Vorabbefund& befund);
    uint64_t offset(uint64_t zeile, uint64_t spalte);

private:
    const unsigned char* p;
    std::size_t n;
    bool utf8;
    std::size_t anfang;
    uint64_t zeile = 1;
    uint64_t spalte = 1;
    std::size_t stelle;
    // No CR lies between the place searched from and naechstesCr, which is
    // a CR when crGefunden and else the end of the stretch searched (n at
    // the last); below the place of the search once passed.
    static constexpr std::size_t UNGESUCHT = SIZE_MAX;
    static constexpr std::size_t CR_STRECKE = 4096;
    std::size_t naechstesCr = UNGESUCHT;
    bool crGefunden = false;
};

// The same look at the replacement text of an internal entity, which the
// parser may insert as markup up to its bound of expansions: the fault
// found, without position, or an empty text.
std::string pruefeEntitaet(const XMLCh* text);

// A text of the declaration as it may appear in a message or log line:
// cut after `hoechstens` bytes (on a character boundary) with "…" as the
// mark, every control character written as \xNN.
std::string fuerMeldung(const std::string& text, std::size_t hoechstens = tavik::util::kEchoBytes);

} // namespace tavik::zop2
