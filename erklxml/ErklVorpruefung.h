#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>

namespace tavik::erklxml {

// A fault that the look before the parse finds, a structural error of the
// document: its message begins with the line and column ("Zeile 3 (Spalte
// 7): ...").
class Vorabfehler : public std::exception {
public:
    explicit Vorabfehler(std::string meldung) : meldung(std::move(meldung)) {}
    const char* what() const noexcept override { return meldung.c_str(); }

    std::string meldung;
};

// What the look before the parse found that the reader needs beside its
// faults.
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

// Looks over a declaration's bytes before the parser sees them, once from
// the first byte to the last, a stretch of 16 KiB at a time: the pass of
// the grammar reads each stretch, and the searches for a schema location
// and for a line end the parser may take beside LF and CR look at it while
// it is at hand. Refuses, with 610301006 and the line and column, what the
// parser would read at a cost far beyond the input's size or report at the
// wrong place: an element with too many attributes or namespace
// declarations, an overlong name, an overlong text inside the data block
// (the reader keeps nothing of the others), references to the document's
// entities that bring in more than READER_MAX_VERWEIS_ZEICHEN together, more
// than READER_MAX_ENTITAETEN entities, XML 1.1, a NUL outside every element
// (which the parser takes for the end of the input, so that after the root
// it would accept whatever follows), and (for UTF-8 input) a byte that is
// not UTF-8. It reads the bytes in the encoding the parser reads
// them in: the one its first bytes show, which the declaration may only
// name more exactly. Everything else it leaves to the parser and to its
// budget, which bounds what the parser holds whole (ParserSpeicher), and
// leaves the parser's findings as they are. Throws Vorabfehler.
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

} // namespace tavik::erklxml
