/*
 * Runs an entity's replacement text through a fresh Durchgang in one call and turns its Abbruch
 * into a returned message.
 */
#include "erklxml/ErklEntitaetspruefung.h"

#include "erklxml/ErklDurchgang.h"

#include <xercesc/util/XMLString.hpp>

namespace tavik::erklxml {

using vorpruefung::Durchgang;

std::string pruefeEntitaet(const XMLCh* text)
{
    Durchgang durchgang(false);
    durchgang.ohnePositionMelden();
    try {
        durchgang.lauf(text, xercesc::XMLString::stringLen(text));
    } catch (const Durchgang::Abbruch&) {
        // The pass is declared outside the try block, so its fault can still be read here.
        return "In einer internen Entität: " + durchgang.fehlerOhnePosition();
    }
    return {};
}

} // namespace tavik::erklxml
