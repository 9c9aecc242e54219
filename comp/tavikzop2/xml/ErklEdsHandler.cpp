#include "comp/tavikzop2/xml/ErklEdsHandler.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/xml/ErklVorpruefung.h"
#include "comp/tavikzop2/xml/ErklXmlNamen.h"

namespace tavik::zop2 {

namespace n = xmlnamen;
using K = xmlnamen::Kennung;

bool ErklHandler::feldattributGemeinsam(xmlnamen::Kennung art, const xercesc::Attributes& attrs, XMLSize_t i,
                                        Pflichtattribute& gesehen)
{
    if (art == K::index) {
        uebertrage(attrs.getValue(i), slotIndex);
        ++gesehen.index;
    } else if (art == K::nr) {
        uebertrage(attrs.getValue(i), slotNr);
        ++gesehen.nr;
    } else if (art == K::wert) {
        uebertrage(attrs.getValue(i), slotWert);
        ++gesehen.wert;
    } else if (art == K::alias) {
        uebertrage(attrs.getValue(i), slotAlias);
    } else {
        return false;
    }
    return true;
}

void ErklHandler::pruefePflichtattribute(const Pflichtattribute& gesehen, bool mitLfdNr)
{
    if (gesehen.index != 1) {
        meldeFehler(READER_STRUKTURFEHLER, "Feld " + fuerMeldung(slotNr) + " hat kein Attribut index.");
    }
    if (mitLfdNr && gesehen.lfdNr != 1) {
        meldeFehler(READER_STRUKTURFEHLER, "Feld " + fuerMeldung(slotNr) + " hat kein Attribut lfdNr.");
    }
    if (gesehen.nr != 1) {
        meldeFehler(READER_STRUKTURFEHLER, "Feld hat kein Attribut nr.");
    }
    if (gesehen.wert != 1) {
        meldeFehler(READER_STRUKTURFEHLER, "Feld " + fuerMeldung(slotNr) + " hat kein Attribut wert.");
    }
}

bool ErklEdsHandler::startVorsatzElement(const xercesc::Attributes& attrs)
{
    return startVorsatzElementMit(attrs, false);
}

bool ErklEdsHandler::startFeldElement(const xercesc::Attributes& attrs)
{
    if (startKennung == K::Feld) [[likely]] {
        // What the two calls of enterElement below come to for a field.
        if (feld.drin) [[unlikely]] {
            meldeVerschachtelt();
        }
        feld.drin = true;
        ++feld.anzahl;
        attributeFeld(startName, attrs);
        return true;
    }
    if (enterElement(K::Usb, usb, 0, true) == 1) {
        attributeUsb(attrs);
        return true;
    }
    switch (enterElement(K::Feld, feld, 0, true)) {
    case 1: attributeFeld(startName, attrs); break;
    case 2: meldeWarnung("Unbekanntes Element " + startText() + " in Feld wird ignoriert"); break;
    default: meldeWarnung("Unbekanntes Element " + startText() + " wird ignoriert"); break;
    }
    return true;
}

void ErklEdsHandler::textVorsatz(const std::string& text)
{
    if (endKennung == K::TeleNummer) {
        // The library forms the TeleNummer of an EDS delivery itself.
        meldeWarnung("Element TeleNummer wird von Tavik gebildet und darf nicht übergeben werden. Wert " +
                     fuerMeldung(text) + " wird nicht verwendet.");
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
            uebertrage(attrs.getValue(i), slotLfdNr);
            ++gesehen.lfdNr;
        } else if (!feldattributGemeinsam(art, attrs, i, gesehen) && !istXsi(attrs, i)) [[unlikely]] {
            meldeWarnung("Unbekanntes Feldattribut " + fuerMeldung(toString(name)) + "  wird ignoriert");
        }
    }
    if (gesehen.index != 1 || gesehen.lfdNr != 1 || gesehen.nr != 1 || gesehen.wert != 1) [[unlikely]] {
        pruefePflichtattribute(gesehen, true);
    }
}

bool ErklEdsHandler::endFeldElement()
{
    if (endKennung == K::Usb) {
        slotUsb.clear();
        usb.drin = false;
        return true;
    }
    if (endKennung == K::Feld) {
        // Only a field entered as such is stored; an element of that name
        // elsewhere (header data, envelope) has no field attributes.
        if (feld.drin) {
            storeFeld();
        }
        feld.drin = false;
        slotLfdNr.clear();
        slotIndex.clear();
        slotAlias.clear();
        slotWert.clear();
        return true;
    }
    return false;
}

bool ErklNdsHandler::startVorsatzElement(const xercesc::Attributes& attrs)
{
    return startVorsatzElementMit(attrs, true);
}

bool ErklNdsHandler::startFeldElement(const xercesc::Attributes& attrs)
{
    switch (enterElement(K::Vordruck, vordruck, 0, true)) {
    case 1: attributeVordruck(attrs); return true;
    case 0: return false;
    default: break;
    }
    switch (enterElement(K::Feld, feld, 0, true)) {
    case 1: attributeFeld(startName, attrs); break;
    case 0: meldeWarnung("Unbekanntes Element " + startText() + " in Vordruck wird ignoriert"); break;
    default:
        switch (enterElement(K::Kz, kz, 1, true)) {
        case 1: attributeKz(attrs); break;
        case 2: meldeWarnung("Unbekanntes Element " + startText() + " in Kennzahl wird ignoriert"); break;
        default: meldeWarnung("Unbekanntes Element " + startText() + " in Feld wird ignoriert"); break;
        }
        break;
    }
    return true;
}

void ErklNdsHandler::textVorsatz(const std::string& text)
{
    if (endKennung == K::TeleNummer) {
        daten.setTeleNummer(text);
        return;
    }
    textVorsatzGemeinsam(text);
}

void ErklNdsHandler::attributeVordruck(const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const XMLCh* name = attrs.getLocalName(i);
        const K art = kennung(name);
        if (art == K::lfdNr) {
            uebertrage(attrs.getValue(i), slotLfdNr);
        } else if (art != K::name && !istXsi(attrs, i)) {
            writeLog(3, n::UnbekanntesAttribut + fuerMeldung(toString(name)) + " in Vordruck wird ignoriert");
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
        if (!feldattributGemeinsam(art, attrs, i, gesehen) && art != K::format && !istXsi(attrs, i)) [[unlikely]] {
            writeLog(3, "Unbekanntes Feldattribut " + fuerMeldung(toString(name)) + " wird ignoriert");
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
            uebertrage(attrs.getValue(i), slotUsb);
        } else if (art != K::nr && art != K::sb && art != K::wert && !istXsi(attrs, i)) {
            writeLog(3, n::UnbekanntesAttribut + fuerMeldung(toString(name)) + " in Kennzahl wird ignoriert");
        }
    }
}

bool ErklNdsHandler::endFeldElement()
{
    if (endKennung == K::Vordruck) {
        vordruck.drin = false;
        slotLfdNr.clear();
        return true;
    }
    if (endKennung == K::Feld) {
        if (feld.drin) {
            storeFeld();
        }
        feld.drin = false;
        slotIndex.clear();
        slotAlias.clear();
        slotWert.clear();
        slotUsb.clear();
        kz.anzahl = 0;
        return true;
    }
    if (endKennung == K::Kz) {
        kz.drin = false;
        return true;
    }
    return false;
}

std::unique_ptr<ErklHandler> makeErklEdsHandler(ZOPErklDaten& daten, uint64_t eingabeLaenge,
                                                tavik::plugin2::iface::ProgressReporter* fortschritt,
                                                xercesc::SAX2XMLReader& parser)
{
    return std::make_unique<ErklEdsHandler>(daten, eingabeLaenge, fortschritt, parser);
}

std::unique_ptr<ErklHandler> makeErklNdsHandler(ZOPErklDaten& daten, uint64_t eingabeLaenge,
                                                tavik::plugin2::iface::ProgressReporter* fortschritt,
                                                xercesc::SAX2XMLReader& parser)
{
    return std::make_unique<ErklNdsHandler>(daten, eingabeLaenge, fortschritt, parser);
}

} // namespace tavik::zop2
