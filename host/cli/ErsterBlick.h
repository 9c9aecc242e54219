#pragma once

#include <cstdint>
#include <string>

namespace tavik::host::cli {

enum class Dialekt { Unbekannt, EDS, NDS };

// The test marker and the producer of the declaration's TransferHeader, as
// the host that received it knows them.
struct TransferHeaderWerte {
    std::string testmerker;
    std::string hersteller;
};

// How far the look got.
enum class Ausgang {
    // It knows what it looks for, or it read the whole document: what it
    // did not find is not there.
    Gelesen,
    // It stopped at a fault of the document that the plug-in's reader
    // refuses as well: one that the parser reports, or a bound that the
    // reader keeps before the parser reads on (its look before the parse,
    // the nesting, the entities). The reader then answers for the document;
    // only a TransferHeader read to its end keeps its values. Where the
    // plug-in reads the document all the same, the look was wrong, and the
    // run is refused.
    Lesefehler,
    // The look cannot decide on the TransferHeader and refuses the
    // declaration rather than guess: the root has a second one, the header
    // a second Testmerker or HerstellerID, one of them holds an element
    // (which text counts cannot be told), or one of them is longer than
    // the reader takes of any value (READER_MAX_WERT_LAENGE units of
    // UTF-16, as the parser hands them over: a character beyond 16 bits
    // takes two). It keeps no value of the header, and reads on for the
    // dialect.
    Abgewiesen,
};

// What the host needs of a declaration before the plug-in reads it, read
// as the plug-in reads the document: every element and attribute by its
// local name, whatever its namespace.
struct ErsterBlick {
    // The dialect whose handler takes the declaration's first field, as the
    // plug-in's handlers read the document, each by the grammar of its
    // dialect (erklxml/ErklGrammar.h): only a field of the data block
    // counts, where that handler enters it as a field with the attributes it
    // needs (index, nr and wert; EDS lfdNr too, NDS in a "Vordruck" that
    // gives lfdNr). Elements of the envelope, or of the block where neither
    // handler takes fields, decide nothing. Unbekannt where both handlers
    // take the first field, where both refuse the document before one, and
    // where the document has none.
    Dialekt dialekt = Dialekt::Unbekannt;
    // The texts of "Testmerker" and "HerstellerID" in the TransferHeader
    // that is the root's child; trimmed, empty where there is none. A bare
    // data block has no envelope, so none.
    TransferHeaderWerte transferHeader;
    // The root element is a "Nutzdatenblock" (of any namespace, as the
    // plug-in reads it): the document is a bare data block.
    bool isNutzdatenblock = false;
    Ausgang ausgang = Ausgang::Gelesen;
    // Where the look did not read as far as it looks: why (the parser's or
    // the reader's message, or the refusal), and where, 0 when unknown.
    std::string grund;
    uint64_t zeile = 0;
    uint64_t spalte = 0;
};

// Reads the declaration with the XML parser under the bounds of the
// plug-in's reader, as far as it takes to know the dialect and the
// TransferHeader (of a bare data block the dialect alone); a document that
// shows neither is read to its end. Each piece of the input passes the
// reader's look before the parse before the parser gets it, the first
// piece holding the XML declaration whole. Once the parser knows both, the
// look before the parse passes the rest of the input alone, to find
// whether the root has another TransferHeader; where it cannot tell (the
// document declares entities, or its bytes do not decode), the parser reads
// on to the end.
ErsterBlick ersterBlick(const std::string& xml);

} // namespace tavik::host::cli
