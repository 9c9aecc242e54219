#pragma once

#include "util/TextFunctions.h"

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>

namespace tavik::erklxml {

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
// Beside single items the parser holds some together: the values of one
// start tag's attributes until it reports the element, and the document
// type declaration with its internal subset, whose declarations it keeps to
// the end of the document (comments and instructions in it it drops). Each
// is bounded at twice an item's bound, so that an item of the largest size
// still passes beside others: counted in the input, where a reference to
// one of the document's entities counts as the text the parser replaces it
// with (an attribute's default and a parameter entity's text in the
// subset).
inline constexpr uint64_t READER_MAX_TAG_WERTE = 2 * READER_MAX_ROH_LAENGE;
inline constexpr uint64_t READER_MAX_DOKUMENTTYP = 2 * READER_MAX_ROH_LAENGE;

// A declaration nests a handful of levels; the parser's prefix lookup costs
// time in proportion to the depth at every element, so a document nested
// deeper than this is refused.
inline constexpr int32_t READER_MAX_TIEFE = 256;
// How many expansions of internal entities a document may make in all.
inline constexpr unsigned READER_MAX_ENTITY_EXPANSIONEN = 100;
// What the references to the document's own entities may bring in, all
// together over the document, in the parser's units with every reference
// within replaced: as much as the internal subset may hold, whatever the
// document's size (the values an entity's markup makes cost as written
// ones do). References to the five predefined entities and character
// references bring in nothing of the document's.
inline constexpr uint64_t READER_MAX_VERWEIS_ZEICHEN = READER_MAX_DOKUMENTTYP;
// The look keeps every entity that the internal subset declares, with the
// names its text refers to; the parser keeps some hundred bytes of each.
// A subset of its bound could declare a hundred thousand: more than this
// many are refused.
inline constexpr uint64_t READER_MAX_ENTITAETEN = 16384;

// A fault that the look before the parse finds, a structural error of the
// document: its message begins with the line and column ("Zeile 3 (Spalte
// 7): ...").
class Vorabfehler : public std::exception {
public:
    explicit Vorabfehler(std::string meldung) : meldung(std::move(meldung)) {}
    const char* what() const noexcept override { return meldung.c_str(); }

    std::string meldung;
};

// Looks over a declaration's bytes in one linear pass before the parser
// sees them and refuses, with 610301006 and the line and column, what the
// parser would read at a cost far beyond the input's size or report at the
// wrong place: an element with too many attributes or namespace
// declarations, an overlong name, an overlong text inside the data block
// (the reader keeps nothing of the others), an overlong attribute value,
// comment, processing instruction or CDATA section anywhere (the parser
// holds each whole, also where the reader keeps nothing), a start tag whose
// values or a document type declaration that together pass their bound
// (the parser holds them at once), references to the document's entities
// that bring in more than READER_MAX_VERWEIS_ZEICHEN together, XML 1.1,
// and (for UTF-8 input) a byte that is not UTF-8. It reads the bytes in the
// encoding the parser reads them in: the one its first bytes show, which
// the declaration may only name more exactly. Everything else it leaves to
// the parser, whose findings it leaves as they are. Throws Vorabfehler.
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

// The same look taken piece by piece, just ahead of a parser that reads the
// document only as far as it needs: each piece is looked at before the
// parser gets it, so that the parser never reads what the reader refuses.
// Its faults are those of pruefeVorab, at the same places.
class Vorabpruefung {
public:
    // Finds the encoding the parser reads the document in; refuses XML 1.1
    // (throws Vorabfehler). The document outlives the look.
    explicit Vorabpruefung(const std::string& xml);
    ~Vorabpruefung();
    Vorabpruefung(const Vorabpruefung&) = delete;
    Vorabpruefung& operator=(const Vorabpruefung&) = delete;

    // Looks at the document up to the byte `bis` at least, and returns how
    // far it has looked; a document that is not read byte by byte (UTF-16,
    // UCS-4, an encoding read through the parser's transcoder) is looked at
    // whole on the first call. Throws Vorabfehler at the first fault.
    std::size_t pruefeBis(std::size_t bis);
    // After a fault: the bytes before this place are sound, so that the
    // parser may read up to it (the document's first byte where the fault
    // was found in decoded characters).
    std::size_t fehlerBei() const;
    // The bytes up to the end of the XML declaration, a byte order mark
    // included; 0 where the document begins with none.
    std::size_t deklarationsEnde() const;
    // Whether what the look has passed so far tells all the elements the
    // parser will read there: it holds no declaration, whose entities could
    // bring markup of their own, and was read in an encoding the look
    // knows.
    bool kenntElemente() const;
    // How many children of the root the look has passed so far with the
    // local name "TransferHeader".
    uint64_t transferHeaderAnzahl() const;

private:
    friend Vorabbefund pruefeVorab(const std::string& xml);
    struct Stand;
    std::unique_ptr<Stand> stand;
};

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
    // A line end right after "<?xml", which the parser takes as a column
    // of the first line, not as its end; UNGESUCHT where there is none.
    std::size_t deklarationsLeer = UNGESUCHT;
};

// The same look at the replacement text of an internal entity, which the
// parser may insert as markup up to its bound of expansions: the fault
// found, without position, or an empty text.
std::string pruefeEntitaet(const XMLCh* text);

// A text of the declaration as it may appear in a message or log line:
// cut after `hoechstens` bytes (on a character boundary) with "…" as the
// mark, every control character written as \xNN.
std::string fuerMeldung(const std::string& text, std::size_t hoechstens = tavik::util::kEchoBytes);

} // namespace tavik::erklxml
