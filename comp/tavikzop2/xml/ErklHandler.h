#pragma once

#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "erklxml/ErklGrammar.h"
#include "erklxml/ErklXmlNamen.h"
#include "util/Hash.h"
#include "util/XmlTranscoding.h"

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kavronrules_48_0 {
class IMetaDatenartVZApp;
class MetaDatenartVZApp;
} // namespace kavronrules_48_0

namespace tavik::plugin2::iface {
class ProgressReporter;
}

namespace tavik::erklxml {
class ParserSpeicher;
class Zeilenstellen;
} // namespace tavik::erklxml

namespace tavik::zop2 {

namespace grammar = erklxml::grammar;

// Result codes of the reader.
inline constexpr uint32_t READER_STRUKTURFEHLER = 610301006;
inline constexpr uint32_t READER_ZWEITE_NUTZDATEN = 610301109;
inline constexpr uint32_t READER_ZWEITER_NUTZDATENBLOCK = 610301110;

// SAX2 content and error handler that turns a declaration document into a
// ZOPErklDaten: it tracks the structural elements by the dialect's grammar
// (ErklGrammar.h), collects element texts, remembers source offsets for the
// data block's range and reports warnings and errors with line and column.
// The dialects add the field values.
class ErklHandler : public xercesc::DefaultHandler {
public:
    ErklHandler(ZOPErklDaten& daten, uint64_t eingabeLaenge, tavik::plugin2::iface::ProgressReporter* fortschritt,
                xercesc::SAX2XMLReader& parser, grammar::Dialect dialect);
    ErklHandler(const ErklHandler&) = delete;
    ErklHandler& operator=(const ErklHandler&) = delete;
    ~ErklHandler() override;

    void setMeta(const kavronrules_48_0::IMetaDatenartVZApp* meta);
    // The parser keeps no byte offsets: the handler notes line and column
    // and works the offsets it needs out of them.
    void setZeilenstellen(erklxml::Zeilenstellen* stellen);
    // The look before the parse found all values short (Vorabbefund).
    void setWerteKurz(bool kurz) { werteKurz = kurz; }
    // The parser's memory manager, which notes the parser's place when the
    // parser passes its budget: it gets the parser's locator.
    void setParserSpeicher(erklxml::ParserSpeicher* speicher) { parserSpeicher = speicher; }

    // Offsets of the data block's range; valid after a complete parse.
    uint64_t getBlockAnfang() const;
    uint64_t getBlockEnde() const;
    // Whether a "Nutzdatenblock" was entered at all.
    bool hasNutzdatenblock() const;

    void characters(const XMLCh* chars, XMLSize_t length) override;
    void startElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname,
                      const xercesc::Attributes& attrs) override;
    void endElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname) override;
    void setDocumentLocator(const xercesc::Locator* locator) override;
    // The replacement text of an internal entity is refused where it holds
    // markup that the look before the parse refuses in a document.
    void internalEntityDecl(const XMLCh* name, const XMLCh* value) override;
    // Attribute-list declarations are refused.
    void attributeDecl(const XMLCh* eName, const XMLCh* aName, const XMLCh* type, const XMLCh* mode,
                       const XMLCh* value) override;
    void warning(const xercesc::SAXParseException& exc) override;
    void error(const xercesc::SAXParseException& exc) override;
    void fatalError(const xercesc::SAXParseException& exc) override;

protected:
    bool isOffen(grammar::Element element) const { return (offeneElemente & grammar::bit(element)) != 0; }
    // How many elements of the kind were entered so far.
    int32_t& betreten(grammar::Element element) { return betreteneAnzahl[static_cast<std::size_t>(element)]; }
    // Opens the element that starts, as `element`: refused when one is open
    // already or when too many came, then its attributes are read.
    void enter(grammar::Element element, const xercesc::Attributes& attrs);
    // A start tag that enters nothing.
    [[gnu::noinline]] void startSonst(const grammar::Transition& transition, const xercesc::Attributes& attrs);
    // The attributes of one of the dialect's field elements, entered now.
    virtual void attributeFeldElement(grammar::Element element, const xercesc::Attributes& attrs) = 0;
    // One of the dialect's field elements ends; `entered` whether it was
    // open, that is entered as such.
    virtual void endFeldElement(grammar::Element element, bool entered) = 0;

    virtual void warnUnbekanntesAttribut(const XMLCh* element, const xercesc::Attributes& attrs);
    virtual void attributeEmpfaenger(const XMLCh* element, const xercesc::Attributes& attrs);
    virtual void textVorsatz(const std::string& text);
    virtual void textRueckuebermittlung(const std::string& text);
    virtual void textNutzdatenHeader(const std::string& text);
    virtual void textHersteller(const std::string& text);
    virtual void attributeFeld(const XMLCh* element, const xercesc::Attributes& attrs) = 0;
    virtual void attributeRueckuebermittlung(const xercesc::Attributes& attrs);
    virtual void attributeVorsatz(const xercesc::Attributes& attrs);
    virtual void attributeJahressteuererklaerung(const xercesc::Attributes& attrs);
    virtual void attributeUsb(const xercesc::Attributes& attrs);
    virtual void attributeNutzdatenHeader(const xercesc::Attributes& attrs);
    void storeFeld();
    // Warnings and errors are rare: their code stays out of the way of the
    // parser's between two callbacks.
    [[gnu::cold]] [[gnu::noinline]] void meldeWarnung(const std::string& text);
    [[noreturn]] [[gnu::cold]] [[gnu::noinline]] void meldeFehler(uint32_t code, const std::string& text);
    std::string toString(const XMLCh* chars, XMLSize_t length = tavik::util::kUpToTerminator);
    // The value as toString gives it, in the buffer of `ziel`.
    void uebertrage(const XMLCh* chars, std::string& ziel);
    // uebertrage for a value that is long or not plain ASCII.
    [[gnu::noinline]] void uebertrageLang(const XMLCh* chars, std::string& ziel);
    // The same as a text of its own.
    std::string wertText(const XMLCh* wert);
    // Which of the known names the parser's name is. A name that toString
    // could not convert fails here as it fails there.
    erklxml::xmlnamen::Kennung kennung(const XMLCh* name)
    {
        // A field's element and attribute names come by the thousand.
        if (name != nullptr) {
            using K = erklxml::xmlnamen::Kennung;
            namespace x = erklxml::xmlnamen::xml;
            switch (name[0]) {
            case u'F':
                if (isName(name, x::Feld)) return K::Feld;
                break;
            case u'n':
                if (isName(name, x::nr)) return K::nr;
                break;
            case u'l':
                if (isName(name, x::lfdNr)) return K::lfdNr;
                break;
            case u'i':
                if (isName(name, x::index)) return K::index;
                break;
            case u'w':
                if (isName(name, x::wert)) return K::wert;
                break;
            default: break;
            }
        }
        return kennungSonst(name);
    }
    // Whether the parser's name is the zero-terminated `text`; reads no
    // unit of the name beyond the first that differs.
    template <std::size_t N>
    static bool isName(const XMLCh* name, const XMLCh (&text)[N])
    {
        return [&]<std::size_t... I>(std::index_sequence<I...>) { return ((name[I] == text[I]) && ...); }
        (std::make_index_sequence<N>{});
    }
    erklxml::xmlnamen::Kennung kennungSonst(const XMLCh* name);
    // The current element's name as text, for messages.
    [[gnu::cold]] std::string startText();
    // An element met once more inside itself.
    [[noreturn]] [[gnu::cold]] [[gnu::noinline]] void meldeVerschachtelt();

    // The header-value part of textVorsatz that both dialects share.
    void textVorsatzGemeinsam(const std::string& text);

    // How often each required field attribute was seen. A local name can occur
    // twice under two namespace prefixes; that counts as not given once.
    struct Pflichtattribute {
        int index = 0;
        int lfdNr = 0;
        int nr = 0;
        int wert = 0;
    };
    // The field attributes both dialects read alike (index, nr, wert, alias);
    // false leaves any other name to the dialect.
    bool feldattributGemeinsam(erklxml::xmlnamen::Kennung art, const xercesc::Attributes& attrs, XMLSize_t i,
                               Pflichtattribute& gesehen);
    // Fails on the first required attribute not given exactly once; lfdNr
    // counts only where the dialect carries it on the field itself.
    [[gnu::cold]] void pruefePflichtattribute(const Pflichtattribute& gesehen, bool mitLfdNr);

    // The identifier name of a delivered field number, and whether the
    // metadata knows it. The metadata does not change during a parse, so
    // each number is looked up once.
    // The name is shared by every value of the field.
    struct FeldName {
        enum Art { BEKANNT, UNBEKANNT, OHNE_PFAD };
        ZOPIdentifier::Name name;
        Art art;
        // The block's number of the name.
        uint32_t nummer = 0;
        // The place of the name whose number came after this one's last
        // time: the lines of a table come field after field, in the same
        // order line after line.
        uint32_t folgt = UINT32_MAX;
        // The delivered number that first gave the name.
        std::string nr;
    };
    const FeldName& nameZu(const std::string& nr);
    // Numbers a new name in the block; its place in feldNamen.
    uint32_t neuerName(const std::string& nr, const std::string* pfadName, bool gefunden);
    uint32_t neuerNameDerZeile(const std::string& nr, const kavronrules_48_0::MetaDatenartVZApp& katalog,
                               uint32_t zeile);
    // The place in feldNamen of a catalogue row, named on first sight.
    uint32_t platzDerZeile(const std::string& nr, const kavronrules_48_0::MetaDatenartVZApp& katalog, uint32_t zeile);
    // Made on the first text that is not ASCII.
    const tavik::util::TranscoderHolder& utf8Transcoder();
    // A value of the field was stored before.
    [[noreturn]] [[gnu::cold]] [[gnu::noinline]] void meldeDoppelt();
    // The rare parts of storeFeld: a progress report, a number that is not
    // short, a Untersachbereich, a field the metadata does not know, and a
    // value that is not stored by number.
    [[gnu::noinline]] void meldeFortschritt();
    [[gnu::cold]] [[gnu::noinline]] int32_t langeZahl(const std::string& text, const char* was);
    [[gnu::noinline]] bool usbVon(int32_t& usbNummer);
    [[gnu::cold]] [[gnu::noinline]] void meldeFeldName(const FeldName& feldName);
    [[gnu::noinline]] void storeFeldBesonders(const FeldName& feldName, int32_t lfdNr, int32_t index, int32_t usbNummer,
                                              bool usbUnlesbar);
    // nameZu for a number the catalogue's rows do not give.
    [[gnu::noinline]] uint32_t platzNachText(const std::string& nr);
    // The text of the element that ends, for the header data.
    [[gnu::noinline]] void textEnde();
    // The number of a text of decimal digits short enough to hold no doubt;
    // false leaves any other text to the full conversion.
    static bool kurzeZahl(const std::string& text, int32_t& zahl);

    bool isXsi(const xercesc::Attributes& attrs, XMLSize_t i) const;
    std::string position() const;
    // The parser's place now: its byte offset, or with Zeilenstellen line
    // and column; 0 stands for none.
    uint64_t marke() const;
    // The byte offset of a place that marke gave.
    uint64_t offsetVon(uint64_t stelle);

    uint32_t fehlerCode = 0;
    uint64_t blockAnfang = 0;
    uint64_t blockEnde = 0;
    const kavronrules_48_0::IMetaDatenartVZApp* meta = nullptr;
    // The field catalogue of the metadata when it holds one (IFeldKatalog),
    // which answers by name without the string-keyed property calls.
    const kavronrules_48_0::MetaDatenartVZApp* feldKatalog = nullptr;
    ZOPErklDaten& daten;
    uint64_t eingabeLaenge;
    tavik::plugin2::iface::ProgressReporter* fortschritt;
    xercesc::SAX2XMLReader& parser;
    tavik::util::TranscoderHolder transcoder;
    bool transcoderAngelegt = false;
    const xercesc::Locator* locator = nullptr;
    erklxml::ParserSpeicher* parserSpeicher = nullptr;
    erklxml::Zeilenstellen* zeilenstellen = nullptr;
    // Places as marke gives them.
    uint64_t startMarke = 0;
    uint64_t vorigeStartMarke = 0;
    uint64_t endMarke = 0;
    uint64_t vorigeEndMarke = 0;

    // The element state: the open elements and the place they make, which
    // with the start tag's name decides what the start tag does.
    grammar::Dialect dialekt;
    grammar::OpenElements offeneElemente = 0;
    grammar::Place platz = grammar::Place::Envelope;
    std::array<int32_t, grammar::kElements> betreteneAnzahl{};

    // The element's text as it comes: most elements are fields, whose
    // text nobody reads, so it becomes a std::string only for header data.
    struct TextPuffer {
        std::unique_ptr<char[]> zeichen;
        std::size_t groesse = 0;
        std::size_t platz = 0;
        // Room for `mehr` bytes after the text.
        char* ende(std::size_t mehr)
        {
            if (groesse + mehr > platz) [[unlikely]] {
                wachse(groesse + mehr);
            }
            return zeichen.get() + groesse;
        }
        [[gnu::noinline]] void wachse(std::size_t noetig);
    };
    TextPuffer textPuffer;
    // characters for a text that is not plain ASCII.
    [[gnu::noinline]] void charactersUmgesetzt(const XMLCh* chars, XMLSize_t length);
    // The bound on values in the parser's characters, which the handler
    // alone checks: the look before the parse bounds the undecoded input.
    void pruefeWertLaengen(const xercesc::Attributes& attrs);
    // Whether the look before the parse found every value far enough
    // within the bound that no check of the parser's characters is needed.
    bool werteKurz = false;
    // The parser's characters in textPuffer.
    uint64_t textEinheiten = 0;
    // The parser's names of the element being started or ended; valid
    // during that callback only.
    const XMLCh* startName = nullptr;
    const XMLCh* endName = nullptr;
    erklxml::xmlnamen::Kennung startKennung = erklxml::xmlnamen::Kennung::Fremd;
    erklxml::xmlnamen::Kennung endKennung = erklxml::xmlnamen::Kennung::Fremd;
    // No element started since the last start: the element that ends next
    // is that one, named as startKennung (most fields are empty elements).
    bool ohneKind = false;

    std::string feldLfdNr;
    std::string feldNr;
    std::string feldIndex;
    std::string feldUsb;
    std::string feldWert;
    std::string feldAlias;

    static constexpr uint32_t KEIN_NAME = UINT32_MAX;
    std::vector<FeldName> feldNamen;
    // The place in feldNamen by row of the form's catalogue, and by
    // delivered text for a field the catalogue does not hold (or when the
    // metadata is not the form's own). By row the thread's table serves,
    // nachZeile only while another handler of the thread holds that.
    std::vector<uint32_t> nachZeile;
    bool zeilenGeprueft = false;
    // The thread's table and its round, once this handler holds it.
    std::vector<uint64_t>* eigeneZeilen = nullptr;
    uint64_t eigeneRunde = 0;
    std::unordered_map<std::string, uint32_t, tavik::util::TextHash> nachText;
    // The place of the name of the last value: the values of one field
    // mostly come one after another, or in the order they came before.
    uint32_t letzterName = KEIN_NAME;

    int32_t tiefe = 0;
};

} // namespace tavik::zop2
