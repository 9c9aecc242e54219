/*
 * Turns the attributes of field elements into stored fields for two XML dialects, EDS and NDS.
 * Start-element code collects attribute values in the feld... members, and the matching
 * end-element code calls storeFeld and then clears them, so those members carry the state between
 * the two events. The dialects differ in where a value comes from: EDS reads lfdNr from the Feld
 * itself, while NDS reads it from Vordruck and reads usb from Kz. Two factory functions at the end
 * build the handler for each dialect.
 */
#include "comp/tavikzop2/xml/ErklEdsHandler.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "erklxml/ErklXmlNamen.h"
#include "util/TextFunctions.h"

namespace tavik::zop2 {

namespace n = erklxml::xmlnamen;
using tavik::util::displayText;
using tavik::util::kEchoBytes;
using K = erklxml::xmlnamen::Kennung;
using grammar::Element;

// Handles the attributes both dialects share and returns false for the rest, leaving the caller to
// accept or report them. Only index, nr and wert are counted, because alias is optional. lfdNr is
// not taken here, since just one dialect allows it on a field.
bool ErklHandler::feldattributGemeinsam(erklxml::xmlnamen::Kennung art, const xercesc::Attributes& attrs, XMLSize_t i,
                                        Pflichtattribute& gesehen)
{
    if (art == K::index) {
        uebertrage(attrs.getValue(i), feldIndex);
        ++gesehen.index;
    } else if (art == K::nr) {
        uebertrage(attrs.getValue(i), feldNr);
        ++gesehen.nr;
    } else if (art == K::wert) {
        uebertrage(attrs.getValue(i), feldWert);
        ++gesehen.wert;
    } else if (art == K::alias) {
        uebertrage(attrs.getValue(i), feldAlias);
    } else {
        return false;
    }
    return true;
}

// Expects a count of exactly one for each mandatory attribute. mitLfdNr tells whether lfdNr
// belongs to the field: with counts index 1, lfdNr 0, nr 1, wert 1, the call reports lfdNr for
// true and nothing for false.
void ErklHandler::pruefePflichtattribute(const Pflichtattribute& gesehen, bool mitLfdNr)
{
    if (gesehen.index != 1) {
        meldeFehler(READER_STRUKTURFEHLER, "Feld " + displayText(feldNr, kEchoBytes) + " hat kein Attribut index.");
    }
    if (mitLfdNr && gesehen.lfdNr != 1) {
        meldeFehler(READER_STRUKTURFEHLER, "Feld " + displayText(feldNr, kEchoBytes) + " hat kein Attribut lfdNr.");
    }
    if (gesehen.nr != 1) {
        meldeFehler(READER_STRUKTURFEHLER, "Feld hat kein Attribut nr.");
    }
    if (gesehen.wert != 1) {
        meldeFehler(READER_STRUKTURFEHLER, "Feld " + displayText(feldNr, kEchoBytes) + " hat kein Attribut wert.");
    }
}

void ErklEdsHandler::attributeFeldElement(Element element, const xercesc::Attributes& attrs)
{
    // Everything that is not Feld is read as Usb here, so a further element routed to this method
    // needs its own branch.
    if (element == Element::Feld) [[likely]] {
        attributeFeld(startName, attrs);
    } else {
        attributeUsb(attrs);
    }
}

void ErklEdsHandler::textVorsatz(const std::string& text)
{
    if (endKennung == K::TeleNummer) {
        // The library forms the TeleNummer of an EDS delivery itself.
        meldeWarnung("Element TeleNummer wird von Tavik gebildet und darf nicht übergeben werden. Wert " +
                     displayText(text, kEchoBytes) + " wird nicht verwendet.");
        return;
    }
    textVorsatzGemeinsam(text);
}

void ErklEdsHandler::attributeFeld(const XMLCh*, const xercesc::Attributes& attrs)
{
    Pflichtattribute gesehen;
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const XMLCh* name = attrs.getLocalName(i);
        const K art = kennung(name);
        if (art == K::lfdNr) {
            uebertrage(attrs.getValue(i), feldLfdNr);
            // The shared method has to stay the first operand: it stores the value as a side
            // effect, and a recognised attribute such as index then ends the condition without a
            // warning.
            ++gesehen.lfdNr;
        } else if (!feldattributGemeinsam(art, attrs, i, gesehen) && !isXsi(attrs, i)) [[unlikely]] {
            meldeWarnung("Unbekanntes Feldattribut " + displayText(toString(name), kEchoBytes) + "  wird ignoriert");
        }
    }
    // Repeats the conditions of pruefePflichtattribute so that a complete field skips the call; a
    // change to the mandatory set has to be made in both places.
    if (gesehen.index != 1 || gesehen.lfdNr != 1 || gesehen.nr != 1 || gesehen.wert != 1) [[unlikely]] {
        pruefePflichtattribute(gesehen, true);
    }
}

void ErklEdsHandler::endFeldElement(Element element, bool entered)
{
    if (element == Element::Usb) {
        // feldUsb is dropped only when Usb ends. The Feld path below leaves it alone, so one value
        // serves successive fields until then.
        feldUsb.clear();
        return;
    }
    // Only a field entered as such is stored; an element of that name
    // elsewhere (header data, envelope) has no field attributes.
    if (entered) {
        storeFeld();
    }
    // Clearing has to follow storeFeld, which needs the values. It also keeps optional ones from
    // leaking: if one field has an alias and the next has none, the second would otherwise still
    // find the first one's alias.
    feldLfdNr.clear();
    feldIndex.clear();
    feldAlias.clear();
    feldWert.clear();
}

void ErklNdsHandler::attributeFeldElement(Element element, const xercesc::Attributes& attrs)
{
    switch (element) {
    case Element::Feld: attributeFeld(startName, attrs); break;
    case Element::Vordruck: attributeVordruck(attrs); break;
    default: attributeKz(attrs); break;
    }
}

void ErklNdsHandler::textVorsatz(const std::string& text)
{
    if (endKennung == K::TeleNummer) {
        // Unlike the EDS handler, this dialect takes the number from the input and stores it.
        daten.setTeleNummer(text);
        return;
    }
    textVorsatzGemeinsam(text);
}

// Keeps lfdNr for the fields that follow, until Vordruck ends. The attribute name is accepted
// without being used, and a missing lfdNr is not reported here.
void ErklNdsHandler::attributeVordruck(const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const XMLCh* name = attrs.getLocalName(i);
        const K art = kennung(name);
        if (art == K::lfdNr) {
            uebertrage(attrs.getValue(i), feldLfdNr);
        } else if (art != K::name && !isXsi(attrs, i)) {
            writeLog(3,
                     n::UnbekanntesAttribut + displayText(toString(name), kEchoBytes) + " in Vordruck wird ignoriert");
        }
    }
}

void ErklNdsHandler::attributeFeld(const XMLCh*, const xercesc::Attributes& attrs)
{
    Pflichtattribute gesehen;
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const XMLCh* name = attrs.getLocalName(i);
        const K art = kennung(name);
        // "alias" is among the shared ones: the NDS writer carries a private
        // Kennnummer there, so that it survives writing and reading back.
        if (!feldattributGemeinsam(art, attrs, i, gesehen) && art != K::format && !isXsi(attrs, i)) [[unlikely]] {
            writeLog(3, "Unbekanntes Feldattribut " + displayText(toString(name), kEchoBytes) + " wird ignoriert");
        }
    }
    pruefePflichtattribute(gesehen, false);
}

void ErklNdsHandler::attributeKz(const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const XMLCh* name = attrs.getLocalName(i);
        const K art = kennung(name);
        if (art == K::usb) {
            // Only usb is kept; nr, sb and wert are known attributes that are passed over without
            // a log entry.
            uebertrage(attrs.getValue(i), feldUsb);
        } else if (art != K::nr && art != K::sb && art != K::wert && !isXsi(attrs, i)) {
            writeLog(3,
                     n::UnbekanntesAttribut + displayText(toString(name), kEchoBytes) + " in Kennzahl wird ignoriert");
        }
    }
}

// Nothing happens when a Kz ends: the usb value it supplied must last until the end of the field,
// where storeFeld runs. Likewise feldLfdNr survives the end of a field and goes only with its
// Vordruck.
void ErklNdsHandler::endFeldElement(Element element, bool entered)
{
    if (element == Element::Vordruck) {
        feldLfdNr.clear();
    } else if (element == Element::Feld) {
        if (entered) {
            storeFeld();
        }
        feldIndex.clear();
        feldAlias.clear();
        feldWert.clear();
        feldUsb.clear();
        // The Kz elements count per field.
        this->betreten(Element::Kz) = 0;
    }
}

// The handler class and the Dialect value passed to it belong together and must be changed as a
// pair. The caller owns the returned handler.
std::unique_ptr<ErklHandler> makeErklEdsHandler(ZOPErklDaten& daten, uint64_t eingabeLaenge,
                                                tavik::plugin2::iface::ProgressReporter* fortschritt,
                                                xercesc::SAX2XMLReader& parser)
{
    return std::make_unique<ErklEdsHandler>(daten, eingabeLaenge, fortschritt, parser, grammar::Dialect::Eds);
}

std::unique_ptr<ErklHandler> makeErklNdsHandler(ZOPErklDaten& daten, uint64_t eingabeLaenge,
                                                tavik::plugin2::iface::ProgressReporter* fortschritt,
                                                xercesc::SAX2XMLReader& parser)
{
    return std::make_unique<ErklNdsHandler>(daten, eingabeLaenge, fortschritt, parser, grammar::Dialect::Nds);
}

} // namespace tavik::zop2
