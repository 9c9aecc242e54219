/*
 * Takes the SAX events of a declaration and turns them into values in ZOPErklDaten. Each start tag
 * is looked up in the dialect's grammar by the current place and the name's Kennung, and either
 * enters an element or is read, ignored or warned about. The set of open elements determines the
 * place, and the place decides at an end tag which setter receives the buffered text. Field
 * elements go to the dialect's overrides; storeFeld works on the members feldNr, feldLfdNr,
 * feldIndex, feldUsb, feldWert and feldAlias. Warnings are logged and parsing goes on, while
 * errors set fehlerCode and leave the parse as a ReaderException.
 */
#include "comp/tavikzop2/xml/ErklHandler.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/xml/ReaderException.h"
#include "erklxml/ErklEntitaetspruefung.h"
#include "erklxml/ErklGrenzen.h"
#include "erklxml/ErklParser.h"
#include "erklxml/ErklVorpruefung.h"
#include "erklxml/ErklXmlNamen.h"
#include "erklxml/ErklZeilenstellen.h"
#include "erklxml/ParserSpeicher.h"
#include "host/iface/ProgressReporter.h"
#include "rules/iface/IFeldKatalog.h"
#include "rules/iface/IMetaDatenartVZApp.h"
#include "util/Conversions.h"
#include "util/TextFunctions.h"

#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <stdexcept>
#include <typeinfo>
#include <utility>

namespace tavik::zop2 {

namespace n = erklxml::xmlnamen;
using tavik::util::displayText;
using tavik::util::kEchoBytes;
using K = erklxml::xmlnamen::Kennung;

using grammar::Action;
using grammar::Element;

// The sizes are estimates from the input length alone. For 4000 bytes they come to 100 values with
// 1000 bytes of text and 4000 / 80 + 16 = 66 names; the cap of 512 names is reached at 39680
// bytes.
ErklHandler::ErklHandler(ZOPErklDaten& daten, uint64_t eingabeLaenge,
                         tavik::plugin2::iface::ProgressReporter* fortschritt, xercesc::SAX2XMLReader& parser,
                         grammar::Dialect dialect)
    : daten(daten), eingabeLaenge(eingabeLaenge), fortschritt(fortschritt), parser(parser), dialekt(dialect)
{
    // The values come in delivery order; the reader orders the block after
    // the parse. A field element takes some forty bytes at the least and
    // its value a small part of them; room made but not filled costs no
    // memory that is touched.
    daten.aufnehmen(static_cast<std::size_t>(eingabeLaenge / 40), static_cast<std::size_t>(eingabeLaenge / 4));
    // Room for the names as the store makes it: a field's name moved on
    // every growth would be its whole record and delivered number again.
    feldNamen.reserve(std::min<std::size_t>(512, static_cast<std::size_t>(eingabeLaenge / 80) + 16));
}

// To be set before parsing starts: its presence decides whether a mark is a source offset or a
// packed line and column, and offsetVon reads every mark by the setting in force at that moment.
void ErklHandler::setZeilenstellen(erklxml::Zeilenstellen* stellen) { zeilenstellen = stellen; }

// Notes where the parser stands, cheaply enough to be called for each start and end tag. The
// result is comparable to a byte offset only after offsetVon, since with Zeilenstellen it holds a
// line and a column.
uint64_t ErklHandler::marke() const
{
    // Without Zeilenstellen the parser counts the offset itself, and the mark needs no conversion
    // later.
    if (zeilenstellen == nullptr) {
        return parser.getSrcOffset();
    }
    // Lines and columns of a document below 4 GB fit in 32 bits; a line
    // starts at 1, so that no place is 0.
    const auto stelle = [](uint64_t zeile, uint64_t spalte) { return (zeile << 32) | (spalte & 0xFFFFFFFFu); };
    // 0 means "no place" here and is handed through unchanged by offsetVon.
    if (locator == nullptr) {
        return 0;
    }
    return stelle(locator->getLineNumber(), locator->getColumnNumber());
}

// Turns a mark into an offset only when one is needed, for the block's limits and for progress
// reports, so that the many other marks cost no search for their line.
uint64_t ErklHandler::offsetVon(uint64_t stelle)
{
    if (zeilenstellen == nullptr || stelle == 0) {
        return stelle;
    }
    return zeilenstellen->offset(stelle >> 32, stelle & 0xFFFFFFFFu);
}

// Belongs before the first field: names that nameZu has already found stay in its tables and are
// not looked up again with the new metadata.
void ErklHandler::setMeta(const kavronrules_48_0::IMetaDatenartVZApp* metaDaten)
{
    meta = metaDaten;
    // The cast gives null both for null metadata and for metadata without a catalogue. Without a
    // catalogue, platzNachText asks the metadata for each new field number by its text.
    const auto* mitKatalog = dynamic_cast<const kavronrules_48_0::IFeldKatalog*>(metaDaten);
    feldKatalog = mitKatalog != nullptr ? &mitKatalog->getFeldKatalog() : nullptr;
}

uint64_t ErklHandler::getBlockAnfang() const { return blockAnfang; }

// Set when the DatenTeil element ends, so it has no meaning for a parse that stopped earlier.
uint64_t ErklHandler::getBlockEnde() const { return blockEnde; }

bool ErklHandler::hasNutzdatenblock() const
{
    // Counts entries rather than open elements, so the answer stays true after the block has been
    // closed.
    return betreteneAnzahl[static_cast<std::size_t>(Element::Nutzdatenblock)] > 0;
}

// Opens an element the grammar allows here: marks it open, moves the place, counts it and hands
// its attributes to the matching reader. The checks come before the attributes are read, so a
// surplus element stores nothing.
void ErklHandler::enter(Element element, const xercesc::Attributes& attrs)
{
    // offeneElemente holds one bit per kind of element and no depth. If an element could lie
    // within its own kind, the inner end tag would clear the bit and the rest of the outer element
    // would be read as if outside it.
    if (isOffen(element)) [[unlikely]] {
        meldeVerschachtelt();
    }
    offeneElemente |= grammar::bit(element);
    // The place is derived from the open elements and is what the next transition is looked up by,
    // so each change of the bits has to be followed by this step; endElement does the same.
    platz = grammar::placeOf(dialekt, offeneElemente);
    const int32_t anzahl = ++betreten(element);
    const int32_t maximum = grammar::maximum(element);
    // A maximum below 1 stands for no limit. The counter is never lowered at an end tag, so the
    // limit applies to the whole document and not to one parent element.
    if (maximum >= 1 && anzahl > maximum) [[unlikely]] {
        meldeFehler(READER_STRUKTURFEHLER, "Zu Viele " + startText() + " Elemente gefunden");
    }
    switch (element) {
    case Element::Nutzdatenblock:
        // A second block has an error code of its own. This is reached only if the general limit
        // above let the second one pass, as that check throws first.
        if (anzahl == 2) {
            meldeFehler(READER_ZWEITER_NUTZDATENBLOCK,
                        "Mehr als ein Nutzdatenblock gefunden. Sammeldaten sind bei dieser Datenart nicht erlaubt.");
        }
        warnUnbekanntesAttribut(startName, attrs);
        // startElement has already moved the marks on, so vorigeStartMarke belongs to the start
        // tag before this one, and the block is taken to begin there.
        blockAnfang = offsetVon(vorigeStartMarke);
        break;
    case Element::NutzdatenHeader: attributeNutzdatenHeader(attrs); break;
    case Element::Nutzdaten:
        if (anzahl == 2) {
            meldeFehler(READER_ZWEITE_NUTZDATEN, "Zu Viele " + startText() + " Elemente gefunden");
        }
        warnUnbekanntesAttribut(startName, attrs);
        break;
    case Element::Hersteller: warnUnbekanntesAttribut(startName, attrs); break;
    case Element::Jahressteuererklaerung: attributeJahressteuererklaerung(attrs); break;
    case Element::Vorsatz: attributeVorsatz(attrs); break;
    case Element::Rueckuebermittlung: attributeRueckuebermittlung(attrs); break;
    // What remains are the elements that make up fields; the dialect's override tells them apart.
    default: attributeFeldElement(element, attrs); break;
    }
}

// Handles a start that does not enter: the open elements and the place stay as they are, so
// children of such an element are looked up in the same place as the element itself.
void ErklHandler::startSonst(const grammar::Transition& transition, const xercesc::Attributes& attrs)
{
    using W = grammar::Warning;
    switch (transition.action) {
    case Action::Read: warnUnbekanntesAttribut(startName, attrs); return;
    case Action::ReadEmpfaenger: attributeEmpfaenger(startName, attrs); return;
    case Action::Warn: break;
    // Any other action passes without a log entry.
    default: return;
    }
    const auto ignoriert = [&](const char* wo) { meldeWarnung("Unbekanntes Element " + startText() + wo); };
    switch (transition.warning) {
    case W::InNutzdatenblock: ignoriert(" in Nutzdatenblock wird ignoriert"); break;
    case W::InNutzdatenHeader: ignoriert(" Nutzdatenheader wird ignoriert"); break;
    case W::InHersteller: ignoriert(" in Hersteller wird ignoriert"); break;
    case W::Rc: meldeWarnung("Element RC soll nicht gesetzt werden - wird ignoriert"); break;
    case W::Zusatz: meldeWarnung("Element Zusatz wird ignoriert"); break;
    case W::InNutzdaten:
        // The declaration is looked for first, and not found.
        meldeWarnung("Unbekanntes Element : " + startText() + " wird ignoriert");
        ignoriert(" in Nutzdaten wird ignoriert");
        break;
    case W::InJahressteuererklaerung: ignoriert(" in Jahressteuer wird ignoriert"); break;
    case W::Ignored: ignoriert(" wird ignoriert"); break;
    case W::InVorsatz: ignoriert(" in Vorsatz wird ignoriert"); break;
    case W::InRueckuebermittlung: ignoriert(" in Rückübermittlung wird ignoriert"); break;
    case W::InVordruck: ignoriert(" in Vordruck wird ignoriert"); break;
    case W::InFeld: ignoriert(" in Feld wird ignoriert"); break;
    case W::InKz: ignoriert(" in Kennzahl wird ignoriert"); break;
    case W::None: break;
    }
}

// An empty result from pruefeEntitaet means the entity's value is accepted; otherwise its text
// becomes the message of a structure error and parsing ends.
void ErklHandler::internalEntityDecl(const XMLCh*, const XMLCh* value)
{
    const std::string fehler = erklxml::pruefeEntitaet(value);
    if (!fehler.empty()) {
        meldeFehler(READER_STRUKTURFEHLER, fehler);
    }
}

namespace {

// Copies `laenge` units to `nach` when every one of them is ASCII other than
// zero; false at the first that is not, with `nach` partly written.
inline bool kopiereAscii(const XMLCh* von, std::size_t laenge, char* nach)
{
    // One index runs through all the loops, each taking over where the wider one stopped. With
    // SSE2, 23 units go as 16, then 4, then 3 single ones.
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen units at a time: with none beyond ASCII, packing them to bytes
    // keeps each as it is.
    const __m128i nichtAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i null = _mm_setzero_si128();
    for (; i + 16 <= laenge; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(von + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(von + i + 8));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(a, b), nichtAscii), null);
        const __m128i nullen = _mm_or_si128(_mm_cmpeq_epi16(a, null), _mm_cmpeq_epi16(b, null));
        // A 16-bit lane stays set only if the units of both halves at that position are ASCII and
        // not zero, so anything short of a full mask means at least one unit needs the conversion.
        if (_mm_movemask_epi8(_mm_andnot_si128(nullen, ascii)) != 0xFFFF) {
            return false;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(nach + i), _mm_packus_epi16(a, b));
    }
#endif
    // Gathering the bytes relies on the first unit lying in the lowest bits of the word. On other
    // platforms the loop over single units does this work.
    if constexpr (std::endian::native == std::endian::little) {
        // Four units at a time.
        constexpr uint64_t EINS = 0x0001000100010001ull;
        constexpr uint64_t NICHT_ASCII = 0xFF80FF80FF80FF80ull;
        constexpr uint64_t OBEN = 0x8000800080008000ull;
        for (; i + 4 <= laenge; i += 4) {
            uint64_t wort;
            std::memcpy(&wort, von + i, 8);
            // With every unit below 0x80, only a zero unit borrows into its top bit.
            if ((wort & NICHT_ASCII) != 0 || ((wort - EINS) & OBEN) != 0) {
                return false;
            }
            // Moves the low byte of each unit next to its neighbour: the units of "ABCD" read as
            // 0x0044004300420041 and become 0x44434241, which lies in memory as A, B, C, D.
            const auto bytes = static_cast<uint32_t>((wort & 0xFF) | ((wort >> 8) & 0xFF00) |
                                                     ((wort >> 16) & 0xFF0000) | ((wort >> 24) & 0xFF000000));
            std::memcpy(nach + i, &bytes, 4);
        }
    }
    for (; i < laenge; ++i) {
        const XMLCh zeichen = von[i];
        if (zeichen == 0 || zeichen >= 0x80) {
            return false;
        }
        nach[i] = static_cast<char>(zeichen);
    }
    return true;
}

// Texts and values are mostly ASCII, which passes unit for unit; anything
// else (and a zero unit, where the conversion stops) takes the conversion.
bool haengeAsciiAn(std::string& ziel, const XMLCh* chars, XMLSize_t length)
{
    // The old size is kept so that a failed copy can be undone: the caller then finds the target
    // as it was and can append the converted text to it.
    const std::size_t alt = ziel.size();
    ziel.resize(alt + length);
    if (!kopiereAscii(chars, length, ziel.data() + alt)) {
        ziel.resize(alt);
        return false;
    }
    return true;
}

} // namespace

void ErklHandler::attributeDecl(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*)
{
    // A declaration needs none, and a default would give every element of
    // that name an attribute the document does not hold.
    meldeFehler(READER_STRUKTURFEHLER, erklxml::meldungAttributliste());
}

// Makes room for at least noetig bytes and keeps the groesse bytes already there. Doubling keeps
// the number of moves small when a text arrives in many pieces: from 256, a need of 300 gives 512,
// a need of 2000 gives 2000.
void ErklHandler::TextPuffer::wachse(std::size_t noetig)
{
    const std::size_t neu = std::max<std::size_t>({noetig, 2 * platz, 256});
    // The new memory is left unset, as only the first groesse bytes are ever read.
    auto mehr = std::make_unique_for_overwrite<char[]>(neu);
    if (groesse != 0) {
        std::memcpy(mehr.get(), zeichen.get(), groesse);
    }
    zeichen = std::move(mehr);
    platz = neu;
}

void ErklHandler::pruefeWertLaengen(const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0, anzahl = attrs.getLength(); i < anzahl; ++i) {
        if (xercesc::XMLString::stringLen(attrs.getValue(i)) > erklxml::READER_MAX_WERT_LAENGE) [[unlikely]] {
            meldeFehler(READER_STRUKTURFEHLER, "Ein Attributwert ist länger als " +
                                                   std::to_string(erklxml::READER_MAX_WERT_LAENGE) + " Zeichen.");
        }
    }
}

// Collects the text of the current element. A parser may deliver one text in several calls, so
// pieces are appended, and the limit is held against the sum in textEinheiten rather than against
// a single piece.
void ErklHandler::characters(const XMLCh* chars, XMLSize_t length)
{
    // Texts outside the data block pass unread, whatever their length.
    if (!isOffen(Element::Nutzdatenblock)) {
        return;
    }
    textEinheiten += length;
    // Checked before the copy, so that an overlong text ends the parse before the buffer grows for
    // it.
    if (textEinheiten > erklxml::READER_MAX_WERT_LAENGE) [[unlikely]] {
        meldeFehler(READER_STRUKTURFEHLER,
                    "Ein Text ist länger als " + std::to_string(erklxml::READER_MAX_WERT_LAENGE) + " Zeichen.");
    }
    // An ASCII unit becomes exactly one byte, so room for length bytes is enough. A failed copy
    // may leave bytes behind the end, but groesse has not moved, and they are written over later.
    if (kopiereAscii(chars, length, textPuffer.ende(length))) [[likely]] {
        textPuffer.groesse += length;
        return;
    }
    charactersUmgesetzt(chars, length);
}

void ErklHandler::charactersUmgesetzt(const XMLCh* chars, XMLSize_t length)
{
    // Converted into a string of its own first, because the number of bytes is known only
    // afterwards: "Müll" has 4 units but 5 bytes in UTF-8.
    std::string text;
    try {
        tavik::util::appendUtf8(text, chars, length, utf8Transcoder(), tavik::util::kTranscodeRaise);
    } catch (const std::runtime_error& e) {
        meldeFehler(READER_STRUKTURFEHLER, e.what());
    }
    std::memcpy(textPuffer.ende(text.size()), text.data(), text.size());
    textPuffer.groesse += text.size();
}

// Prepares the state that the rest of the start handling and the following end tag rely on, then
// lets the grammar decide. The depth counts every element, known or not, and endElement takes it
// back.
void ErklHandler::startElement(const XMLCh*, const XMLCh* localname, const XMLCh*, const xercesc::Attributes& attrs)
{
    if (++tiefe > erklxml::READER_MAX_TIEFE) [[unlikely]] {
        meldeFehler(READER_STRUKTURFEHLER, erklxml::meldungZuTief());
    }
    // Values count inside the data block only, as its texts do.
    if (!werteKurz && isOffen(Element::Nutzdatenblock)) {
        pruefeWertLaengen(attrs);
    }
    // The old mark is saved before the new one is taken; in the other order both would name the
    // current tag and the block's beginning would be lost.
    vorigeStartMarke = startMarke;
    startMarke = marke();
    // Keeps the parser's pointer and not a copy, so startName is to be read within this callback
    // only.
    startName = localname;
    startKennung = kennung(localname);
    ohneKind = true;
    // Text that stood before a child is dropped here. The text handed on at an end tag is
    // therefore only what came after the last start or end tag.
    textPuffer.groesse = 0;
    textEinheiten = 0;

    // Most starts are fields, which enter.
    const grammar::Transition& uebergang = grammar::transition(dialekt, platz, startKennung);
    if (uebergang.action == Action::Enter) [[likely]] {
        enter(uebergang.element, attrs);
        return;
    }
    startSonst(uebergang, attrs);
}

// Closes an element and hands on its text. Elements the grammar can enter are closed and, if they
// belong to fields, go to the dialect; for the others textEnde decides by the place.
void ErklHandler::endElement(const XMLCh*, const XMLCh* localname, const XMLCh*)
{
    --tiefe;
    vorigeEndMarke = endMarke;
    endMarke = marke();
    endName = localname;
    // If no other tag came since the start tag, this end tag must bear the same name in a
    // well-formed document, and the lookup of the name can be spared.
    endKennung = ohneKind ? startKennung : kennung(localname);
    ohneKind = false;
    // The element's text is handed on from the buffer, which is emptied
    // however this ends, so that it keeps its capacity.
    struct Leeren {
        std::size_t& groesse;
        uint64_t& einheiten;
        ~Leeren()
        {
            groesse = 0;
            einheiten = 0;
        }
    } leeren{textPuffer.groesse, textEinheiten};

    if (endKennung == K::DatenTeil) [[unlikely]] {
        // The current mark belongs to DatenTeil itself, so the end of the block is taken from the
        // end tag before it.
        blockEnde = offsetVon(vorigeEndMarke);
    } else if (const Element element = grammar::closedBy(dialekt, endKennung); element != Element::None) [[likely]] {
        // Leaving one of these only closes it; its text is not a value.
        const bool warOffen = isOffen(element);
        // Clearing a bit that was not set changes nothing. That case arises when the element's
        // start did not enter, and warOffen tells the dialect about it.
        offeneElemente &= static_cast<grammar::OpenElements>(~grammar::bit(element));
        platz = grammar::placeOf(dialekt, offeneElemente);
        // Relies on the order of the enumeration: Usb and the elements after it concern fields,
        // those before it need nothing at their end.
        if (element >= Element::Usb) {
            endFeldElement(element, warOffen);
        }
        return;
    }
    textEnde();
}

// Runs after endKennung is set and while the parent is still the current place, since elements
// that only carry a text never enter. In other places the text is dropped before a string is made
// of it.
void ErklHandler::textEnde()
{
    using P = grammar::Place;
    if (platz != P::NutzdatenHeader && platz != P::Hersteller && platz != P::Vorsatz &&
        platz != P::Rueckuebermittlung) {
        return;
    }
    // Before the first text the buffer may have no memory yet, so an empty text is made without
    // its pointer.
    const std::string text =
        textPuffer.groesse == 0 ? std::string() : std::string(textPuffer.zeichen.get(), textPuffer.groesse);
    switch (platz) {
    case P::NutzdatenHeader: textNutzdatenHeader(text); break;
    case P::Hersteller: textHersteller(text); break;
    case P::Vorsatz: textVorsatz(text); break;
    default: textRueckuebermittlung(text); break;
    }
}

// The same locator goes to the parser's memory helper if there is one; here it serves marke and
// the positions in messages.
void ErklHandler::setDocumentLocator(const xercesc::Locator* loc)
{
    locator = loc;
    if (parserSpeicher != nullptr) {
        parserSpeicher->setLocator(loc);
    }
}

void ErklHandler::warning(const xercesc::SAXParseException&)
{
    // The parser's warnings do not concern the declaration.
}

// Errors after which the parser could go on end the parse as well.
void ErklHandler::error(const xercesc::SAXParseException& exc) { fatalError(exc); }

void ErklHandler::fatalError(const xercesc::SAXParseException& exc)
{
    // Builds the exception without meldeFehler, because the line and column come from the parser's
    // exception and not from the locator.
    fehlerCode = READER_STRUKTURFEHLER;
    throw ReaderException(READER_STRUKTURFEHLER, "Zeile " + tavik::util::toString(exc.getLineNumber()) + " (Spalte " +
                                                     tavik::util::toString(exc.getColumnNumber()) +
                                                     ") : " + displayText(toString(exc.getMessage()), 400));
}

// Recognised by the namespace URI and not by a prefix, so a document may bind any prefix to it.
bool ErklHandler::isXsi(const xercesc::Attributes& attrs, XMLSize_t i) const
{
    const XMLCh* uri = attrs.getURI(i);
    return uri != nullptr && xercesc::XMLString::equals(uri, xercesc::SchemaSymbols::fgURI_XSI);
}

// For elements that have no attributes of their own. Each one found costs a warning only, except
// those of the schema-instance namespace, which pass silently.
void ErklHandler::warnUnbekanntesAttribut(const XMLCh* element, const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        if (!isXsi(attrs, i)) {
            meldeWarnung(n::UnbekanntesAttribut + displayText(toString(attrs.getLocalName(i)), kEchoBytes) + " in " +
                         displayText(toString(element), kEchoBytes) + " wird ignoriert");
        }
    }
}

// The element's name is passed in, unlike in the readers below, so that the warning repeats it as
// the document delivered it.
void ErklHandler::attributeEmpfaenger(const XMLCh* element, const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const XMLCh* name = attrs.getLocalName(i);
        const K art = kennung(name);
        if (art == K::id) {
            daten.setEmpfaengerId(wertText(attrs.getValue(i)));
        } else if (!isXsi(attrs, i)) {
            meldeWarnung(n::UnbekanntesAttribut + displayText(toString(name), kEchoBytes) + n::InElement +
                         displayText(toString(element), kEchoBytes));
        }
    }
}

void ErklHandler::attributeNutzdatenHeader(const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const XMLCh* name = attrs.getLocalName(i);
        const K art = kennung(name);
        if (art == K::version) {
            daten.setNutzdatenHeaderVersion(wertText(attrs.getValue(i)));
        } else if (!isXsi(attrs, i)) {
            meldeWarnung(n::UnbekanntesAttribut + displayText(toString(name), kEchoBytes) + n::InElement +
                         "Nutzdatenheader");
        }
    }
}

void ErklHandler::attributeJahressteuererklaerung(const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const XMLCh* name = attrs.getLocalName(i);
        const K art = kennung(name);
        if (art == K::version) {
            daten.setVersion(wertText(attrs.getValue(i)));
        } else if (!isXsi(attrs, i)) {
            meldeWarnung(n::UnbekanntesAttribut + displayText(toString(name), kEchoBytes) + n::InElement +
                         n::Jahressteuererklaerung);
        }
    }
}

// An attribute that is absent leaves its value in daten untouched and is not reported here.
void ErklHandler::attributeVorsatz(const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const XMLCh* name = attrs.getLocalName(i);
        const K art = kennung(name);
        if (art == K::unterfallart) {
            daten.setUnterfallart(wertText(attrs.getValue(i)));
        } else if (art == K::ordNrArt) {
            daten.setOrdNrArt(wertText(attrs.getValue(i)));
        } else if (art == K::vorgang) {
            daten.setVorgang(wertText(attrs.getValue(i)));
        } else if (!isXsi(attrs, i)) {
            meldeWarnung(n::UnbekanntesAttribut + displayText(toString(name), kEchoBytes) + n::InElement + n::Vorsatz);
        }
    }
}

void ErklHandler::attributeRueckuebermittlung(const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const XMLCh* name = attrs.getLocalName(i);
        const K art = kennung(name);
        if (art == K::bescheid) {
            daten.setBescheid(wertText(attrs.getValue(i)));
        } else {
            // Here even the schema-instance attributes are reported.
            meldeWarnung(n::UnbekanntesAttribut + displayText(toString(name), kEchoBytes) + n::InElement +
                         n::Rueckuebermittlung);
        }
    }
}

// The number is kept as text in feldUsb until a field is stored; storeFeld reads it as a number,
// and an unreadable one can still be handed on as delivered.
void ErklHandler::attributeUsb(const xercesc::Attributes& attrs)
{
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
        const XMLCh* name = attrs.getLocalName(i);
        const K art = kennung(name);
        if (art == K::nr) {
            uebertrage(attrs.getValue(i), feldUsb);
        } else if (!isXsi(attrs, i)) {
            meldeWarnung(n::UnbekanntesAttribut + displayText(toString(name), kEchoBytes) + n::InElement + n::Usb);
        }
    }
}

// The place says that the header is open, endKennung says which of its children has just ended.
// Children without a setter are passed over, as their start was already dealt with.
void ErklHandler::textNutzdatenHeader(const std::string& text)
{
    if (endKennung == K::NutzdatenTicket) {
        daten.setNutzdatenTicket(text);
    } else if (endKennung == K::Empfaenger) {
        daten.setEmpfaenger(text);
    } else if (endKennung == K::DatenLieferant) {
        daten.setDatenLieferant(text);
    }
}

void ErklHandler::textHersteller(const std::string& text)
{
    if (endKennung == K::ProduktName) {
        daten.setProduktName(text);
    } else if (endKennung == K::ProduktVersion) {
        daten.setProduktVersion(text);
    }
}

void ErklHandler::textRueckuebermittlung(const std::string& text)
{
    if (endKennung == K::SchluesselRueckuebermittlung) {
        daten.setSchluesselRueckuebermittlung(text);
    } else if (endKennung == K::AdresseRueckuebermittlung) {
        daten.setAdresseRueckuebermittlung(text);
    } else if (endKennung == K::ArtRueckuebermittlung) {
        daten.setArtRueckuebermittlung(text);
    }
}

void ErklHandler::textVorsatz(const std::string& text) { textVorsatzGemeinsam(text); }

// Not virtual itself, so that a dialect's textVorsatz can pass on the elements common to both
// dialects.
void ErklHandler::textVorsatzGemeinsam(const std::string& text)
{
    using Setter = void (ZOPErklDaten::*)(const std::string&);
    // Built once, at the first call, and searched from the front; a name that is not in it leaves
    // daten unchanged.
    static const std::pair<K, Setter> setter[] = {
        {K::StNr, &ZOPErklDaten::setStNr},
        {K::ID, &ZOPErklDaten::setID},
        {K::IDEhefrau, &ZOPErklDaten::setIDEhefrau},
        {K::Zeitraum, &ZOPErklDaten::setZeitraum},
        {K::Erstelldatum, &ZOPErklDaten::setErstelldatum},
        {K::Erstellzeit, &ZOPErklDaten::setErstellzeit},
        {K::AbsName, &ZOPErklDaten::setAbsName},
        {K::AbsStr, &ZOPErklDaten::setAbsStr},
        {K::AbsPlz, &ZOPErklDaten::setAbsPlz},
        {K::AbsOrt, &ZOPErklDaten::setAbsOrt},
        {K::Copyright, &ZOPErklDaten::setCopyright},
    };
    for (const auto& [name, setze] : setter) {
        if (endKennung == name) {
            (daten.*setze)(text);
            return;
        }
    }
}

// Stores the field whose parts have been collected in the feld members. Numbers are read first,
// then the Usb, then the name, so an unreadable number ends the parse before the field can be
// reported as unknown.
void ErklHandler::storeFeld()
{
    // Reports at fields 1, 129, 257 and so on. The spacing matters because each report may have to
    // turn a line and column into an offset.
    if (fortschritt != nullptr && (betreten(Element::Feld) - 1) % 128 == 0) [[unlikely]] {
        meldeFortschritt();
    }

    int32_t lfdNr = 0;
    int32_t index = 0;
    // kurzeZahl settles the usual case without exceptions; what it refuses is not yet wrong and
    // gets its verdict from langeZahl.
    if (!kurzeZahl(feldLfdNr, lfdNr)) [[unlikely]] {
        lfdNr = langeZahl(feldLfdNr, "lfdNr");
    }
    if (!kurzeZahl(feldIndex, index)) [[unlikely]] {
        index = langeZahl(feldIndex, "Index");
    }

    bool usbUnlesbar = false;
    int32_t usbNummer = ZOPIdentifier::KEIN_USB;
    // A field without Usb keeps KEIN_USB and is not treated as unreadable.
    if (!feldUsb.empty()) {
        usbUnlesbar = usbVon(usbNummer);
    }

    // The reference points into feldNamen, which can move when a name is added, so nameZu must not
    // be called again before the last use of feldName.
    const FeldName& feldName = nameZu(feldNr);
    if (feldName.art != FeldName::BEKANNT) [[unlikely]] {
        meldeFeldName(feldName);
    }

    // The usual field goes in by the number of its name, without building a ZOPIdentifier. Only an
    // alias or an unreadable Usb needs the longer way.
    if (!usbUnlesbar && feldAlias.empty()) [[likely]] {
        if (!daten.insertWert(feldName.nummer, usbNummer, lfdNr, index, feldWert)) [[unlikely]] {
            meldeDoppelt();
        }
        return;
    }
    storeFeldBesonders(feldName, lfdNr, index, usbNummer, usbUnlesbar);
}

// Expects fortschritt to be set, which storeFeld checks before the call.
void ErklHandler::meldeFortschritt()
{
    fortschritt->report(10, static_cast<uint32_t>(offsetVon(startMarke)), static_cast<uint32_t>(eingabeLaenge));
}

// No return follows the handler because meldeFehler always throws.
int32_t ErklHandler::langeZahl(const std::string& text, const char* was)
{
    try {
        return tavik::util::toInt(text);
    } catch (const std::bad_cast&) {
        meldeFehler(READER_STRUKTURFEHLER,
                    std::string(was) + " in Feld " + displayText(feldNr, kEchoBytes) + " nicht numerisch");
    }
}

// Returns true when the Usb is unreadable, not when it was read. In that case usbNummer is reset
// to KEIN_USB, so the caller never sees a half-read number.
bool ErklHandler::usbVon(int32_t& usbNummer)
{
    try {
        if (!kurzeZahl(feldUsb, usbNummer)) {
            usbNummer = tavik::util::toLong(feldUsb);
        }
        // A delivered -2 is stored as USB_MINUS_ZWEI. A text that spells that constant's own
        // number must then count as unreadable, or the two could not be told apart afterwards.
        if (usbNummer == -2) {
            usbNummer = ZOPIdentifier::USB_MINUS_ZWEI;
        } else if (usbNummer == ZOPIdentifier::USB_MINUS_ZWEI) {
            usbNummer = ZOPIdentifier::KEIN_USB;
            return true;
        }
    } catch (const std::bad_cast&) {
        usbNummer = ZOPIdentifier::KEIN_USB;
        return true;
    }
    return false;
}

// Neither case stops the field from being stored: neuerName has put the delivered number in place
// of the missing path name. Only an unknown field is also listed in daten.
void ErklHandler::meldeFeldName(const FeldName& feldName)
{
    if (feldName.art == FeldName::UNBEKANNT) {
        meldeWarnung("Feld " + displayText(feldNr, kEchoBytes) + " unbekannt");
        daten.addUnbekanntesFeld(*feldName.name);
    } else if (feldName.art == FeldName::OHNE_PFAD) {
        meldeWarnung("Feldwert-Typ vom Feld " + displayText(feldNr, kEchoBytes) + " unbekannt");
    }
}

// The identifier is built from the shared name, both numbers and the Usb. With an unreadable Usb
// it carries KEIN_USB, and the delivered text is stored beside it.
void ErklHandler::storeFeldBesonders(const FeldName& feldName, int32_t lfdNr, int32_t index, int32_t usbNummer,
                                     bool usbUnlesbar)
{
    ZOPIdentifier id(feldName.name, {lfdNr, index}, usbNummer);
    if (usbUnlesbar) {
        daten.addFeldOhneUsb(id, feldUsb, feldWert, feldAlias);
    } else if (!daten.insertWert(id, feldWert)) {
        meldeDoppelt();
    }
    // Comes after the insert, so a duplicate throws before its alias is recorded.
    if (!feldAlias.empty()) {
        daten.addPrivateKennnummer(id, feldAlias);
    }
}

// Leaves zahl untouched when it returns false. "0042" gives 42, while "-2", "+5", an empty text or
// ten digits are left to the slower conversion.
bool ErklHandler::kurzeZahl(const std::string& text, int32_t& zahl)
{
    // Up to nine digits and nothing else, as nearly every number comes; the
    // conversion reads them alike.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    int32_t gelesen = 0;
    for (const char zeichen : text) {
        if (zeichen < '0' || zeichen > '9') {
            return false;
        }
        // Cannot overflow: nine digits reach 999999999 at most, which fits in 32 bits with sign.
        gelesen = gelesen * 10 + (zeichen - '0');
    }
    zahl = gelesen;
    return true;
}

// Quotes the parts as delivered and not as read, so that the place in the document can be found by
// its own spelling.
void ErklHandler::meldeDoppelt()
{
    meldeFehler(READER_STRUKTURFEHLER,
                "Feld " + displayText(feldNr, kEchoBytes) +
                    (feldUsb.empty() ? std::string() : "Usb " + displayText(feldUsb, kEchoBytes)) + " lfdNr " +
                    displayText(feldLfdNr, kEchoBytes) + " Index " + displayText(feldIndex, kEchoBytes) +
                    " doppelt vorhanden");
}

// Made at the first text that needs it and then kept for the handler's further conversions; the
// separate flag records that it has been made.
const tavik::util::TranscoderHolder& ErklHandler::utf8Transcoder()
{
    // Nearly every text is ASCII and needs none.
    if (!transcoderAngelegt) {
        transcoder = tavik::util::createTranscoder(tavik::util::kEncodingUtf8);
        transcoderAngelegt = true;
    }
    return transcoder;
}

// Names the place the parser has reached at the moment of the call, so a message about a field
// stored at its end tag points to the end tag and not to the field's start.
std::string ErklHandler::position() const
{
    if (locator == nullptr) {
        return "Zeile 0 (Spalte 0)";
    }
    return "Zeile " + tavik::util::toString(locator->getLineNumber()) + " (Spalte " +
           tavik::util::toString(locator->getColumnNumber()) + ")";
}

void ErklHandler::meldeWarnung(const std::string& text) { writeLog(3, position() + ": " + text); }

// Throws in every case; functions with a return value rely on that and end with this call. The
// code is also kept in fehlerCode, where it outlasts the exception.
void ErklHandler::meldeFehler(uint32_t code, const std::string& text)
{
    fehlerCode = code;
    throw ReaderException(code, position() + ": " + text);
}

// Text that cannot be converted ends the parse with a structure error, even when it was only
// wanted for a warning.
std::string ErklHandler::toString(const XMLCh* chars, XMLSize_t length)
{
    try {
        return tavik::util::transcodeToUtf8(chars, length, utf8Transcoder(), tavik::util::kTranscodeRaise);
    } catch (const std::runtime_error& e) {
        meldeFehler(READER_STRUKTURFEHLER, e.what());
    }
}

std::string ErklHandler::wertText(const XMLCh* wert)
{
    std::string text;
    uebertrage(wert, text);
    return text;
}

// Replaces the content of ziel and does not append to it. Passing the same string again and again
// therefore reuses its memory.
void ErklHandler::uebertrage(const XMLCh* chars, std::string& ziel)
{
    if (chars != nullptr) [[likely]] {
        // Most values are a few ASCII characters: their length and whether
        // all are ASCII in one look, then copied in one go into the buffer,
        // which keeps its room from value to value.
        std::size_t laenge = 0;
        XMLCh alle = 0;
        for (; laenge < 32; ++laenge) {
            const XMLCh zeichen = chars[laenge];
            if (zeichen == 0) {
                break;
            }
            // Any unit of 0x80 or more leaves a bit at position 7 or above in the sum, so one
            // comparison after the loop answers for all of them; a single "ü" (0xFC) is enough to
            // fail it.
            alle |= zeichen;
        }
        // A count of 32 means that no terminator was seen, so the short way covers values of up to
        // 31 units.
        if (laenge < 32 && alle < 0x80) [[likely]] {
            ziel.resize(laenge);
            char* nach = ziel.data();
            for (std::size_t i = 0; i < laenge; ++i) {
                nach[i] = static_cast<char>(chars[i]);
            }
            return;
        }
    }
    uebertrageLang(chars, ziel);
}

void ErklHandler::uebertrageLang(const XMLCh* chars, std::string& ziel)
{
    ziel.clear();
    // If this fails, haengeAsciiAn has cut ziel back to empty, and the conversion below starts
    // from the beginning of the value.
    if (chars != nullptr && haengeAsciiAn(ziel, chars, std::char_traits<XMLCh>::length(chars))) {
        return;
    }
    try {
        tavik::util::appendUtf8(ziel, chars, tavik::util::kUpToTerminator, utf8Transcoder(),
                                tavik::util::kTranscodeRaise);
    } catch (const std::runtime_error& e) {
        meldeFehler(READER_STRUKTURFEHLER, e.what());
    }
}

// Finds the Kennung of a name by its length and units. A missing name counts as Fremd, like one
// that is not in the list.
erklxml::xmlnamen::Kennung ErklHandler::kennungSonst(const XMLCh* name)
{
    if (name == nullptr) {
        return K::Fremd;
    }
    std::size_t laenge = 0;
    for (; name[laenge] != 0; ++laenge) {
        // Such a unit is half of a pair. The conversion below is called for its check alone and
        // its result is dropped: a name that cannot be converted ends the parse, any other is
        // merely Fremd.
        if (name[laenge] >= 0xD800 && name[laenge] <= 0xDFFF) {
            // None of the names has such a unit.
            toString(name);
            return K::Fremd;
        }
    }
    return erklxml::xmlnamen::kennungVon(name, laenge);
}

// Reads startName, so it describes the element whose start is being handled.
std::string ErklHandler::startText() { return displayText(toString(startName), kEchoBytes); }

void ErklHandler::meldeVerschachtelt()
{
    meldeFehler(READER_STRUKTURFEHLER, "Element " + startText() + " darf nicht verschachtelt werden");
}

} // namespace tavik::zop2
