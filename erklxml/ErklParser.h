#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class SAX2XMLReader;
class SecurityManager;
XERCES_CPP_NAMESPACE_END

namespace tavik::erklxml {

// The XML parser as both readers of a declaration set it up, the plug-in's
// and tavik-host's first look: namespaces on, no validation, no external
// DTD or entity fetched (a declaration is self-contained), and internal
// entities expanded at most READER_MAX_ENTITY_EXPANSIONEN times in all,
// through `sicherheit`, which must outlive the parser's parses.
void stelleParserEin(xercesc::SAX2XMLReader& sax, xercesc::SecurityManager& sicherheit);

// The faults that both readers refuse at the parser's callbacks, without
// their place: an element more than READER_MAX_TIEFE levels deep, at its
// start tag, and an attribute-list declaration.
std::string meldungZuTief();
std::string meldungAttributliste();

} // namespace tavik::erklxml
