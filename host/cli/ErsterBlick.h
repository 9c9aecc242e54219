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
    // only a TransferHeader read to its end keeps its values.
    Lesefehler,
    // The TransferHeader holds a value longer than the reader takes of any
    // value (READER_MAX_WERT_LAENGE characters): the look refuses the
    // declaration rather than decide on a part of the value.
    Abgewiesen,
};

// What the host needs of a declaration before the plug-in reads it. The
// form's namespace is the root element's: that of the declarations'
// schemas, or none for a document written without one (as write-nds writes
// a data block); a root of any other namespace shows none of the form's
// elements. Elements of another namespace than the form's decide nothing.
struct ErsterBlick {
    // The dialect that the declaration's own structure shows: a "Vordruck"
    // element is NDS; an "Usb" element or a "Feld" with the attribute
    // "lfdNr" is EDS. The first such element of the form's namespace
    // decides.
    Dialekt dialekt = Dialekt::Unbekannt;
    // The texts of "Testmerker" and "HerstellerID" in the TransferHeader
    // that is the root's child, the first of each, all of the form's
    // namespace; trimmed, empty where there is none. A bare data block has
    // no envelope, so none.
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
// TransferHeader (of a bare data block the dialect alone), and no further;
// a document that shows neither is read to its end. Each piece of the input passes the reader's look before the
// parse before the parser gets it.
ErsterBlick ersterBlick(const std::string& xml);

} // namespace tavik::host::cli
