/*
 * Fits a parser the caller owns with fixed switches and an expansion limit, and words two
 * refusals; the depth text takes its number from the constant itself, so the two cannot drift
 * apart.
 */
#include "erklxml/ErklParser.h"

#include "erklxml/ErklGrenzen.h"

#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace tavik::erklxml {

void stelleParserEin(xercesc::SAX2XMLReader& sax, xercesc::SecurityManager& sicherheit)
{
    sicherheit.setEntityExpansionLimit(READER_MAX_ENTITY_EXPANSIONEN);
    sax.setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    sax.setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
    sax.setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    sax.setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    // Only the address is handed over, so the limit set above reaches the parser through the
    // caller's object.
    sax.setProperty(xercesc::XMLUni::fgXercesSecurityManager, &sicherheit);
}

std::string meldungZuTief()
{
    return "Die Elemente sind tiefer als " + std::to_string(READER_MAX_TIEFE) + " Ebenen verschachtelt.";
}

std::string meldungAttributliste() { return "Attributlisten-Deklarationen (ATTLIST) sind nicht erlaubt."; }

} // namespace tavik::erklxml
