#pragma once

#include <string>

namespace tavik::host::cli {

enum class Dialekt { Unbekannt, EDS, NDS };

// The test marker and the producer of the declaration's TransferHeader, as
// the host that received it knows them.
struct TransferHeaderWerte {
    std::string testmerker;
    std::string hersteller;
};

// What the host needs of a declaration before the plug-in reads it.
struct ErsterBlick {
    // The dialect that the declaration's own structure shows: a "Vordruck"
    // element is NDS; an "Usb" element or a "Feld" with the attribute
    // "lfdNr" is EDS. The first such element decides.
    Dialekt dialekt = Dialekt::Unbekannt;
    // The texts of the first TransferHeader's "Testmerker" and
    // "HerstellerID", trimmed; empty where there is none. A value is kept up
    // to its first MiB (a real one has a few characters), which decides the
    // test case as the whole value would.
    TransferHeaderWerte transferHeader;
};

// Reads the declaration with the XML parser, as far as it takes to know the
// dialect and the TransferHeader, and no further. What the parser reports
// before it meets a fault of the document counts, the rest stays unknown:
// the plug-in's reader gives its own answer about the fault. So does a
// document that the parser would have to hold in large pieces, or nest
// deeper than a declaration does, before it shows these.
ErsterBlick ersterBlick(const std::string& xml);

} // namespace tavik::host::cli
