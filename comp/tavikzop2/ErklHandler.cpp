/*
 * Turns the SAX events of one declaration into the values of a ZOPErklDaten and notes where its
 * data block lies in the source. startElement hands a name down the nesting levels, and
 * enterElement tells a level whether its area opens, is already open or is not concerned.
 * endElement closes an area or gives the text gathered by characters to the setter of the
 * innermost open one. Field values wait in slots until storeFeld enters them under the name nameZu
 * finds. Warnings are logged and reading goes on; errors are thrown as ReaderException.
 */
#include "comp/tavikzop2/ErklHandler.h"

#include "comp/tavikzop2/ErklXmlNamen.h"
#include "comp/tavikzop2/HostLog.h"
#include "comp/tavikzop2/ReaderException.h"
#include "host/iface/ProgressReporter.h"
#include "rules/iface/IMetaDatenartVZApp.h"
#include "rules/iface/IMetaFeld.h"
#include "util/Conversions.h"

#include <boost/any.hpp>

#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <algorithm>
#include <stdexcept>
#include <typeinfo>
#include <utility>

namespace tavik::zop2 {

namespace n = xmlnamen;

namespace {

bool istEinerVon(const std::string& name, std::initializer_list<const std::string*> namen)
{
    for (const std::string* kandidat : namen) {
        if (name == *kandidat) {
            return true;
        }
    }
    return false;
}

} // namespace

// daten and parser are held by reference and have to outlive the handler. fortschritt may be null,
// in which case no progress is reported. eingabeLaenge serves both as the total for progress and
// as the measure for the entity limit.
ErklHandler::ErklHandler(ZOPErklDaten& daten, uint64_t eingabeLaenge,
                         tavik::plugin2::iface::ProgressReporter* fortschritt, xercesc::SAX2XMLReader& parser)
    : daten(daten), eingabeLaenge(eingabeLaenge), fortschritt(fortschritt), parser(parser),
      transcoder(tavik::util::createTranscoder(tavik::util::kEncodingUtf8))
{
}

ErklHandler::~ErklHandler() = default;

// Has to be called before the first field is read: nameZu remembers its answer for a field number,
// so a number looked up without meta would stay unknown.
void ErklHandler::setMeta(const kavronrules_48_0::IMetaDatenartVZApp* metaDaten)
{
    meta = metaDaten;
}

uint64_t ErklHandler::getBlockStart() const
{
    return blockStart;
}

uint64_t ErklHandler::getBlockEnde() const
{
    return blockEnde;
}

// Stays true after the block has ended, because the count, unlike drin, is not taken back.
bool ErklHandler::hatNutzdatenblock() const
{
    return nutzdatenblock.anzahl > 0;
}

// Returns 1 if this start tag opens the area, 2 if it is some other element inside the open area,
// and 0 if it is another element outside it. A maximum below 1 means no limit; with 1, the second
// occurrence raises the count to 2 and is an error. still suppresses the warning for result 0, for
// callers that go on to try other names.
int ErklHandler::enterElement(const std::string& name, ElementZustand& zustand, int32_t maximum, bool still)
{
    if (startName == name) {
        if (zustand.drin) {
            meldeFehler(READER_STRUKTURFEHLER, "Element " + startName + " darf nicht verschachtelt werden");
        }
        zustand.drin = true;
        ++zustand.anzahl;
        if (maximum >= 1 && zustand.anzahl > maximum) {
            meldeFehler(READER_STRUKTURFEHLER, "Zu Viele " + startName + " Elemente gefunden");
        }
        return 1;
    }
    if (zustand.drin) {
        return 2;
    }
    if (!still) {
        meldeWarnung("Unbekanntes Element : " + startName + " wird ignoriert");
    }
    return 0;
}

void ErklHandler::internalEntityDecl(const XMLCh*, const XMLCh* value)
{
    const uint64_t laenge = xercesc::XMLString::stringLen(value);
    // The check runs when the entity is declared, before it can be expanded, and assumes the worst
    // number of expansions. The limit grows with the input but does not fall below
    // READER_MAX_ENTITY_ZEICHEN. If 1,000 expansions and a limit of 1,000,000 applied, an entity
    // of 1,000 characters would pass and one of 1,001 would not.
    const uint64_t grenze = std::max(READER_MAX_ENTITY_ZEICHEN, READER_ENTITY_FAKTOR * eingabeLaenge);
    if (laenge * READER_MAX_ENTITY_EXPANSIONEN > grenze) {
        meldeFehler(READER_STRUKTURFEHLER, "Eine interne Entität mit " + std::to_string(laenge) +
                                               " Zeichen könnte das Dokument auf mehr als " +
                                               std::to_string(grenze) + " Zeichen anwachsen lassen.");
    }
}

void ErklHandler::characters(const XMLCh* chars, XMLSize_t length)
{
    // The parser may deliver one text in several pieces, so they are appended. As the buffer is
    // emptied at each start and end tag, an element keeps only the text after its last child: in
    // <a>x<b>y</b>z</a>, b gets "y" and a gets "z".
    textPuffer += toString(chars, length);
}

void ErklHandler::startElement(const XMLCh*, const XMLCh* localname, const XMLCh*, const xercesc::Attributes& attrs)
{
    if (++tiefe > READER_MAX_TIEFE) {
        meldeFehler(READER_STRUKTURFEHLER, "Die Elemente sind tiefer als " + std::to_string(READER_MAX_TIEFE) +
                                               " Ebenen verschachtelt.");
    }
    // Saved before it is overwritten, because the parser reports a start tag only after reading
    // it. If the tag before Nutzdatenblock was read up to offset 500 and its own up to 530, the
    // block starts at 500, not 530.
    vorigeStartPosition = startPosition;
    startPosition = parser.getSrcOffset();
    startName = toString(localname);
    textPuffer.clear();

    // The maximum is 2 although one block is allowed: the second must get through enterElement so
    // that it is reported with its own code below instead of READER_STRUKTURFEHLER.
    switch (enterElement(n::Nutzdatenblock, nutzdatenblock, 2, true)) {
    case 1:
        if (nutzdatenblock.anzahl == 2) {
            meldeFehler(READER_ZWEITER_NUTZDATENBLOCK,
                        "Mehr als ein Nutzdatenblock gefunden. Sammeldaten sind bei dieser Datenart nicht erlaubt.");
        }
        warnUnbekanntesAttribut(startName, attrs);
        blockStart = vorigeStartPosition;
        break;
    case 2:
        // The header is asked first. While it is open it answers true for any element, so the data
        // branch gets its turn only outside the header.
        if (!startNutzdatenHeaderElement(attrs) && !startNutzdatenElement(attrs)) {
            meldeWarnung("Unbekanntes Element " + startName + " in Nutzdatenblock wird ignoriert");
        }
        break;
    default:
        // The envelope around the data block passes silently.
        break;
    }
}

void ErklHandler::endElement(const XMLCh*, const XMLCh* localname, const XMLCh*)
{
    --tiefe;
    vorigeEndPosition = endPosition;
    endPosition = parser.getSrcOffset();
    endName = toString(localname);
    std::string text;
    // Takes the text over and leaves the buffer empty, so the parent does not inherit its child's
    // text.
    text.swap(textPuffer);

    if (endName == n::DatenTeil) {
        // By the same reasoning as for blockStart, the offset of the end tag before this one is
        // taken. With the last inner end tag read up to 9000 and this one up to 9012, the block
        // ends at 9000.
        blockEnde = vorigeEndPosition;
    } else {
        // Leaving one of these only closes it; its text is not a value.
        const std::pair<const std::string&, ElementZustand&> bereiche[] = {
            {n::Nutzdatenblock, nutzdatenblock},
            {n::Nutzdaten, nutzdaten},
            {n::NutzdatenHeader, nutzdatenHeader},
            {n::Hersteller, hersteller},
            {n::Jahressteuererklaerung, jahressteuererklaerung},
            {n::Vorsatz, vorsatz},
            {n::Rueckuebermittlung, rueckuebermittlung},
        };
        // The pairs hold references, so clearing drin here changes the handler's own state. An
        // area missing from this list would stay open and claim the elements that follow it.
        for (const auto& [name, zustand] : bereiche) {
            if (endName == name) {
                zustand.drin = false;
                return;
            }
        }
        // Fields are asked before the texts below; true means the end tag is dealt with.
        if (endFeldElement(text)) {
            return;
        }
    }

    // The inner area is tested before the outer one, since both are open at this point. A name
    // that the chosen method does not know loses its text silently here, as the start tag was the
    // place for a warning.
    if (nutzdatenHeader.drin) {
        if (hersteller.drin) {
            textHersteller(text);
        } else {
            textNutzdatenHeader(text);
        }
    } else if (nutzdaten.drin && jahressteuererklaerung.drin && vorsatz.drin) {
        if (rueckuebermittlung.drin) {
            textRueckuebermittlung(text);
        } else {
            textVorsatz(text);
        }
    }
}

void ErklHandler::setDocumentLocator(const xercesc::Locator* loc)
{
    locator = loc;
}

void ErklHandler::warning(const xercesc::SAXParseException&)
{
    // The parser's warnings do not concern the declaration.
}

// SAX lets a parser go on after an error, but here it ends the reading just as a fatal one does.
void ErklHandler::error(const xercesc::SAXParseException& exc)
{
    fatalError(exc);
}

void ErklHandler::fatalError(const xercesc::SAXParseException& exc)
{
    // The position comes from the exception and not from the locator, so it is right even if no
    // locator was set. The code is also kept in the handler, besides travelling with the
    // exception.
    fehlerCode = READER_STRUKTURFEHLER;
    throw ReaderException(READER_STRUKTURFEHLER, "Zeile " + tavik::util::toString(exc.getLineNumber()) +
                                                     " (Spalte " + tavik::util::toString(exc.getColumnNumber()) +
                                                     ") : " + toString(exc.getMessage()));
}

// Returns true once the element is dealt with, even if only by a warning, and false only if the
// header is closed and this is not its start tag. Result 2 of enterElement leaves the switch and
// is sorted out below it.
bool ErklHandler::startNutzdatenHeaderElement(const xercesc::Attributes& attrs)
{
    switch (enterElement(n::NutzdatenHeader, nutzdatenHeader, 1, true)) {
    case 1:
        attributeNutzdatenHeader(attrs);
        return true;
    case 0:
        return false;
    default:
        break;
    }
    if (startName == n::NutzdatenTicket) {
        warnUnbekanntesAttribut(startName, attrs);
    } else if (startName == n::Empfaenger) {
        attributeEmpfaenger(startName, attrs);
    } else if (startName == n::SigUser) {
        // A signature's user passes silently.
    } else {
        switch (enterElement(n::Hersteller, hersteller, 1, true)) {
        case 1:
            warnUnbekanntesAttribut(startName, attrs);
            break;
        case 2:
            if (startName == n::ProduktName || startName == n::ProduktVersion) {
                warnUnbekanntesAttribut(startName, attrs);
            } else {
                meldeWarnung("Unbekanntes Element " + startName + " in Hersteller wird ignoriert");
            }
            break;
        default:
            if (startName == n::DatenLieferant) {
                warnUnbekanntesAttribut(startName, attrs);
            } else if (startName == n::RC) {
                meldeWarnung("Element RC soll nicht gesetzt werden - wird ignoriert");
            } else if (startName == n::Zusatz) {
                meldeWarnung("Element Zusatz wird ignoriert");
            } else {
                meldeWarnung("Unbekanntes Element " + startName + " Nutzdatenheader wird ignoriert");
            }
            break;
        }
    }
    return true;
}

bool ErklHandler::startNutzdatenElement(const xercesc::Attributes& attrs)
{
    // As with the data block, the maximum of 2 lets the second element through so that it is
    // reported as READER_ZWEITE_NUTZDATEN.
    switch (enterElement(n::Nutzdaten, nutzdaten, 2, true)) {
    case 1:
        if (nutzdaten.anzahl == 2) {
            meldeFehler(READER_ZWEITE_NUTZDATEN, "Zu Viele " + startName + " Elemente gefunden");
        }
        warnUnbekanntesAttribut(startName, attrs);
        return true;
    case 2:
        if (!startJahressteuererklaerungElement(attrs)) {
            meldeWarnung("Unbekanntes Element " + startName + " in Nutzdaten wird ignoriert");
        }
        return true;
    default:
        return false;
    }
}

bool ErklHandler::startJahressteuererklaerungElement(const xercesc::Attributes& attrs)
{
    // still is false here, so an element that stands in Nutzdaten outside the tax return is logged
    // by enterElement as well.
    switch (enterElement(n::Jahressteuererklaerung, jahressteuererklaerung, 1, false)) {
    case 1:
        attributeJahressteuererklaerung(attrs);
        return true;
    case 2:
        // The order counts: an open Vorsatz answers true for any element, so a field is recognised
        // only once the Vorsatz is closed.
        if (!startVorsatzElement(attrs) && !startFeldElement(attrs)) {
            meldeWarnung("Unbekanntes Element " + startName + " in Jahressteuer wird ignoriert");
        }
        return true;
    default:
        return false;
    }
}

// teleNummerIstWert decides whether TeleNummer counts as a known value; if not, it runs on to the
// warning for unknown elements. Unknown elements inside the Vorsatz also return true, because they
// have been reported here and the caller must not report them again.
bool ErklHandler::startVorsatzElementMit(const xercesc::Attributes& attrs, bool teleNummerIstWert)
{
    switch (enterElement(n::Vorsatz, vorsatz, 1, true)) {
    case 1:
        attributeVorsatz(attrs);
        return true;
    case 0:
        return false;
    default:
        break;
    }
    if (istEinerVon(startName, {&n::StNr, &n::ID, &n::IDEhefrau, &n::Zeitraum, &n::Erstelldatum, &n::Erstellzeit,
                                &n::AbsName, &n::AbsStr, &n::AbsPlz, &n::AbsOrt, &n::Copyright}) ||
        (teleNummerIstWert && startName == n::TeleNummer)) {
        warnUnbekanntesAttribut(startName, attrs);
        return true;
    }
    switch (enterElement(n::Rueckuebermittlung, rueckuebermittlung, 1, true)) {
    case 1:
        attributeRueckuebermittlung(attrs);
        break;
    case 2:
        if (istEinerVon(startName,
                        {&n::ArtRueckuebermittlung, &n::SchluesselRueckuebermittlung, &n::AdresseRueckuebermittlung})) {
            warnUnbekanntesAttribut(startName, attrs);
        } else {
            meldeWarnung("Unbekanntes Element " + startName + " in Rückübermittlung wird ignoriert");
        }
        break;
    default:
        meldeWarnung("Unbekanntes Element " + startName + " in Vorsatz wird ignoriert");
        break;
    }
    return true;
}

// Tells schema-instance attributes such as xsi:schemaLocation by their namespace, so the prefix a
// document chooses does not matter.
bool ErklHandler::istXsi(const xercesc::Attributes& attrs, XMLSize_t i) const
{
    const XMLCh* uri = attrs.getURI(i);
    return uri != nullptr && xercesc::XMLString::equals(uri, xercesc::SchemaSymbols::fgURI_XSI);
}

// For elements from which no attribute is taken: whatever is present, apart from schema-instance
// attributes, is logged and dropped.
void ErklHandler::warnUnbekanntesAttribut(const std::string& element, const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        if (!istXsi(attrs, i)) {
            meldeWarnung(n::UnbekanntesAttribut + toString(attrs.getLocalName(i)) + " in " + element +
                         " wird ignoriert");
        }
    }
}

void ErklHandler::attributeEmpfaenger(const std::string& element, const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const std::string name = toString(attrs.getLocalName(i));
        // Names are compared without their prefix and before the namespace test, so an id counts
        // in whatever namespace it stands. The other attribute methods follow the same order.
        if (name == n::id) {
            daten.setEmpfaengerId(toString(attrs.getValue(i)));
        } else if (!istXsi(attrs, i)) {
            meldeWarnung(n::UnbekanntesAttribut + name + n::InElement + element);
        }
    }
}

void ErklHandler::attributeNutzdatenHeader(const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const std::string name = toString(attrs.getLocalName(i));
        if (name == n::version) {
            daten.setNutzdatenHeaderVersion(toString(attrs.getValue(i)));
        } else if (!istXsi(attrs, i)) {
            meldeWarnung(n::UnbekanntesAttribut + name + n::InElement + "Nutzdatenheader");
        }
    }
}

void ErklHandler::attributeJahressteuererklaerung(const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const std::string name = toString(attrs.getLocalName(i));
        if (name == n::version) {
            daten.setVersion(toString(attrs.getValue(i)));
        } else if (!istXsi(attrs, i)) {
            meldeWarnung(n::UnbekanntesAttribut + name + n::InElement + n::Jahressteuererklaerung);
        }
    }
}

void ErklHandler::attributeVorsatz(const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const std::string name = toString(attrs.getLocalName(i));
        if (name == n::unterfallart) {
            daten.setUnterfallart(toString(attrs.getValue(i)));
        } else if (name == n::ordNrArt) {
            daten.setOrdNrArt(toString(attrs.getValue(i)));
        } else if (name == n::vorgang) {
            daten.setVorgang(toString(attrs.getValue(i)));
        } else if (!istXsi(attrs, i)) {
            meldeWarnung(n::UnbekanntesAttribut + name + n::InElement + n::Vorsatz);
        }
    }
}

void ErklHandler::attributeRueckuebermittlung(const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const std::string name = toString(attrs.getLocalName(i));
        if (name == n::bescheid) {
            daten.setBescheid(toString(attrs.getValue(i)));
        } else {
            // Here even the schema-instance attributes are reported.
            meldeWarnung(n::UnbekanntesAttribut + name + n::InElement + n::Rueckuebermittlung);
        }
    }
}

void ErklHandler::attributeUsb(const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const std::string name = toString(attrs.getLocalName(i));
        if (name == n::nr) {
            // Kept as text, because storeFeld has to tell a missing number from an unreadable one
            // and passes the unreadable text on.
            slotUsb = toString(attrs.getValue(i));
        } else if (!istXsi(attrs, i)) {
            meldeWarnung(n::UnbekanntesAttribut + name + n::InElement + n::Usb);
        }
    }
}

void ErklHandler::textNutzdatenHeader(const std::string& text)
{
    if (endName == n::NutzdatenTicket) {
        daten.setNutzdatenTicket(text);
    } else if (endName == n::Empfaenger) {
        daten.setEmpfaenger(text);
    } else if (endName == n::DatenLieferant) {
        daten.setDatenLieferant(text);
    }
}

void ErklHandler::textHersteller(const std::string& text)
{
    if (endName == n::ProduktName) {
        daten.setProduktName(text);
    } else if (endName == n::ProduktVersion) {
        daten.setProduktVersion(text);
    }
}

void ErklHandler::textRueckuebermittlung(const std::string& text)
{
    if (endName == n::SchluesselRueckuebermittlung) {
        daten.setSchluesselRueckuebermittlung(text);
    } else if (endName == n::AdresseRueckuebermittlung) {
        daten.setAdresseRueckuebermittlung(text);
    } else if (endName == n::ArtRueckuebermittlung) {
        daten.setArtRueckuebermittlung(text);
    }
}

void ErklHandler::textVorsatz(const std::string& text)
{
    textVorsatzGemeinsam(text);
}

void ErklHandler::textVorsatzGemeinsam(const std::string& text)
{
    using Setter = void (ZOPErklDaten::*)(const std::string&);
    // A value is set by the method pointer beside its name. A new one needs an entry here and also
    // in the list of startVorsatzElementMit; without the latter its start tag would be logged as
    // unknown.
    static const std::pair<const std::string*, Setter> setter[] = {
        {&n::StNr, &ZOPErklDaten::setStNr},
        {&n::ID, &ZOPErklDaten::setID},
        {&n::IDEhefrau, &ZOPErklDaten::setIDEhefrau},
        {&n::Zeitraum, &ZOPErklDaten::setZeitraum},
        {&n::Erstelldatum, &ZOPErklDaten::setErstelldatum},
        {&n::Erstellzeit, &ZOPErklDaten::setErstellzeit},
        {&n::AbsName, &ZOPErklDaten::setAbsName},
        {&n::AbsStr, &ZOPErklDaten::setAbsStr},
        {&n::AbsPlz, &ZOPErklDaten::setAbsPlz},
        {&n::AbsOrt, &ZOPErklDaten::setAbsOrt},
        {&n::Copyright, &ZOPErklDaten::setCopyright},
    };
    for (const auto& [name, setze] : setter) {
        if (endName == *name) {
            (daten.*setze)(text);
            return;
        }
    }
}

// Enters the field held in the slots into the data block, so the slots have to be filled before
// the call. A number that is not numeric in lfdNr or Index ends the reading, while an unknown
// field or an unreadable Usb does not.
void ErklHandler::storeFeld()
{
    // The count already includes this field, so progress is reported at fields 1, 129, 257 and so
    // on.
    if (fortschritt != nullptr && (feld.anzahl - 1) % 128 == 0) {
        fortschritt->report(10, static_cast<uint32_t>(startPosition), static_cast<uint32_t>(eingabeLaenge));
    }

    int32_t lfdNr = 0;
    int32_t index = 0;
    try {
        lfdNr = tavik::util::toInt(slotLfdNr);
    } catch (const std::bad_cast&) {
        meldeFehler(READER_STRUKTURFEHLER, "lfdNr in Feld " + slotNr + " nicht numerisch");
    }
    try {
        index = tavik::util::toInt(slotIndex);
    } catch (const std::bad_cast&) {
        meldeFehler(READER_STRUKTURFEHLER, "Index in Feld " + slotNr + " nicht numerisch");
    }

    // A missing Usb gives KEIN_USB, "3" gives 3, and "-2" is replaced by the constant
    // USB_MINUS_ZWEI. If the input spells out that constant's own value, it is treated as
    // unreadable, so that it cannot fall together with a genuine -2.
    bool usbUnlesbar = false;
    int32_t usbNummer = ZOPIdentifier::KEIN_USB;
    if (!slotUsb.empty()) {
        try {
            usbNummer = tavik::util::toLong(slotUsb);
            if (usbNummer == -2) {
                usbNummer = ZOPIdentifier::USB_MINUS_ZWEI;
            } else if (usbNummer == ZOPIdentifier::USB_MINUS_ZWEI) {
                usbUnlesbar = true;
                usbNummer = ZOPIdentifier::KEIN_USB;
            }
        } catch (const std::bad_cast&) {
            usbUnlesbar = true;
            usbNummer = ZOPIdentifier::KEIN_USB;
        }
    }

    const FeldName& feldName = nameZu(slotNr);
    // Both cases are only reported: the value is still stored, with the field number serving as
    // its name.
    if (feldName.art == FeldName::UNBEKANNT) {
        meldeWarnung("Feld " + slotNr + " unbekannt");
        daten.addUnbekanntesFeld(*feldName.name);
    } else if (feldName.art == FeldName::OHNE_PFAD) {
        meldeWarnung("Feldwert-Typ vom Feld " + slotNr + " unbekannt");
    }

    ZOPIdentifier id(feldName.name, {lfdNr, index}, usbNummer);
    if (usbUnlesbar) {
        // The value itself is not inserted, since its key would pass for one without a Usb; only
        // the identifier and the raw text are recorded.
        daten.addFeldOhneUsb(id, slotUsb);
    } else if (slotAlias.empty()) {
        // Neither is needed after this: the slot is cleared at the field's end.
        if (!daten.insertWert(std::move(id), std::move(slotWert))) {
            meldeDoppelt();
        }
        return;
    } else if (!daten.insertWert(id, slotWert)) {
        meldeDoppelt();
    }
    // Reached for an unreadable Usb too, so the alias is kept even when the value was not
    // inserted.
    if (!slotAlias.empty()) {
        daten.addPrivateKennnummer(id, slotAlias);
    }
}

// Shows the raw slot texts, as they stand in the document. Like meldeFehler it does not return, so
// the first duplicate ends the reading.
void ErklHandler::meldeDoppelt()
{
    meldeFehler(READER_STRUKTURFEHLER, "Feld " + slotNr + (slotUsb.empty() ? std::string() : "Usb " + slotUsb) +
                                           " lfdNr " + slotLfdNr + " Index " + slotIndex + " doppelt vorhanden");
}

// Asks the metadata once for each field number and keeps the result, including the failures. Only
// the lookup is saved: storeFeld still logs its warning at every occurrence, because art is kept
// with the name.
const ErklHandler::FeldName& ErklHandler::nameZu(const std::string& nr)
{
    const auto bekannt = feldNamen.find(nr);
    if (bekannt != feldNamen.end()) {
        return bekannt->second;
    }
    FeldName feldName{nullptr, FeldName::UNBEKANNT};
    const kavronrules_48_0::IMetaFeld* metaFeld = nullptr;
    if (meta != nullptr) {
        const boost::any antwort = meta->getWertParams("MetaFeld", {boost::any(nr)});
        if (!antwort.empty()) {
            // The cast needs exactly this pointer type; another type in the answer would throw. An
            // empty answer leaves metaFeld null and the field unknown.
            metaFeld = boost::any_cast<const kavronrules_48_0::IMetaFeld*>(antwort);
        }
    }
    if (metaFeld != nullptr) {
        const boost::any& pfad = metaFeld->getWert("PfadName");
        const std::string* pfadName = pfad.empty() ? nullptr : &boost::any_cast<const std::string&>(pfad);
        if (pfadName == nullptr || pfadName->empty()) {
            feldName.art = FeldName::OHNE_PFAD;
        } else {
            feldName = {std::make_shared<const std::string>(*pfadName), FeldName::BEKANNT};
        }
    }
    // Without a path name the number itself becomes the name. After this step name is not null,
    // which storeFeld relies on when it dereferences it.
    if (!feldName.name) {
        feldName.name = std::make_shared<const std::string>(nr);
    }
    return feldNamen.emplace(nr, std::move(feldName)).first->second;
}

std::string ErklHandler::position() const
{
    // Keeps messages possible before the parser has handed over its locator.
    if (locator == nullptr) {
        return "Zeile 0 (Spalte 0)";
    }
    return "Zeile " + tavik::util::toString(locator->getLineNumber()) + " (Spalte " +
           tavik::util::toString(locator->getColumnNumber()) + ")";
}

void ErklHandler::meldeWarnung(const std::string& text)
{
    writeLog(3, position() + ": " + text);
}

// Does not return, and callers depend on it: enterElement goes on without a return of its own, and
// the catch blocks in storeFeld leave no usable number behind.
void ErklHandler::meldeFehler(uint32_t code, const std::string& text)
{
    fehlerCode = code;
    throw ReaderException(code, position() + ": " + text);
}

std::string ErklHandler::toString(const XMLCh* chars, XMLSize_t length)
{
    try {
        // In this mode a character that cannot be converted raises an exception, which becomes a
        // structure error with the current position. No return follows the catch because
        // meldeFehler throws.
        return tavik::util::transcodeToUtf8(chars, length, transcoder, tavik::util::kTranscodeRaise);
    } catch (const std::runtime_error& e) {
        meldeFehler(READER_STRUKTURFEHLER, e.what());
    }
}

} // namespace tavik::zop2
