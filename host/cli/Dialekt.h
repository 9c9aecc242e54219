#pragma once

#include <string_view>

namespace tavik::host::cli {

enum class Dialekt { Unbekannt, EDS, NDS };

// The dialect that the declaration's own structure shows: a "Vordruck"
// element is NDS; an "Usb" element or a "Feld" with the attribute "lfdNr"
// is EDS. The first such element decides. Comments, CDATA sections,
// processing instructions and the document type declaration are passed
// over. Unbekannt when no element shows it, and for input whose markup is
// not in an ASCII-compatible encoding (UTF-16, UTF-32, EBCDIC): the reader
// then reads it as asked.
Dialekt erkenneDialekt(std::string_view xml);

} // namespace tavik::host::cli
