#include "host/cli/ErsterBlick.h"

#include "erklxml/ErklEntitaetspruefung.h"
#include "erklxml/ErklGrammar.h"
#include "erklxml/ErklGrenzen.h"
#include "erklxml/ErklParser.h"
#include "erklxml/ErklVorpruefung.h"
#include "erklxml/ErklXmlNamen.h"
#include "erklxml/ParserSpeicher.h"
#include "erklxml/XercesPlattform.h"
#include "util/Utf8.h"
#include "util/XmlTranscoding.h"

#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

namespace tavik::host::cli {

namespace {

namespace erklxml = tavik::erklxml;
namespace grammar = erklxml::grammar;
using erklxml::xmlnamen::Kennung;

// Texts come in pieces of at most this many units of UTF-16.
constexpr XMLSize_t kPufferGroesse = 64u << 10;
// The parser gets the input in pieces, each looked at just before: the
// first small, as the look mostly stops within the first few KiB, each
// next twice as large up to the largest.
constexpr std::size_t kErstePortion = 1u << 10;
constexpr std::size_t kGroesstePortion = 64u << 10;

// The reader's look before the parse, taken just ahead of the parser: the
// declaration's bytes go to the parser only once it has passed them. At
// its first fault the input ends there for the parser, which then stops
// with a fault of its own; the look's fault is the one that counts.
struct Vorlauf {
    explicit Vorlauf(const std::string& xml) : xml(xml) {}
    const std::string& xml;
    std::optional<erklxml::Vorabpruefung> pruefung;
    std::size_t gelesen = 0;
    std::string fehler;
    // After a fault: the bytes before it are sound.
    std::size_t heil = 0;

    // Looks at the document up to `bis` at least; answers how far the
    // parser may read: up to `bis`, or to the fault the look found.
    std::size_t pruefeBis(std::size_t bis)
    {
        if (!fehler.empty()) {
            return heil;
        }
        try {
            pruefung->pruefeBis(bis);
            return bis;
        } catch (const erklxml::Vorabfehler& e) {
            fehler = e.meldung;
            heil = pruefung->fehlerBei();
            return heil;
        }
    }
};

class Strom final : public xercesc::BinInputStream {
public:
    explicit Strom(Vorlauf& vorlauf) : vorlauf_(vorlauf) {}

    XMLFilePos curPos() const override { return vorlauf_.gelesen; }

    XMLSize_t readBytes(XMLByte* const ziel, const XMLSize_t hoechstens) override
    {
        // The parser reads the XML declaration from its first piece in the
        // encoding the first bytes show, and only then turns to the one it
        // names: the first piece holds the declaration whole, as far as the
        // parser takes a piece, as the plug-in's reader hands it over.
        const std::size_t portion =
            std::max(portion_, vorlauf_.gelesen == 0 ? vorlauf_.pruefung->deklarationsEnde() : 0);
        std::size_t n =
            std::min({static_cast<std::size_t>(hoechstens), portion, vorlauf_.xml.size() - vorlauf_.gelesen});
        portion_ = std::min(2 * portion_, kGroesstePortion);
        // What comes before a fault the parser may still read.
        const std::size_t frei = vorlauf_.pruefeBis(vorlauf_.gelesen + n);
        n = std::min(n, frei > vorlauf_.gelesen ? frei - vorlauf_.gelesen : 0);
        std::copy_n(vorlauf_.xml.data() + vorlauf_.gelesen, n, ziel);
        vorlauf_.gelesen += n;
        return n;
    }

    const XMLCh* getContentType() const override { return nullptr; }

private:
    Vorlauf& vorlauf_;
    std::size_t portion_ = kErstePortion;
};

class Quelle final : public xercesc::InputSource {
public:
    explicit Quelle(Vorlauf& vorlauf) : vorlauf_(vorlauf) { setSystemId(u"declaration"); }
    xercesc::BinInputStream* makeStream() const override { return new Strom(vorlauf_); }

private:
    Vorlauf& vorlauf_;
};

// What one dialect's handler makes of the elements so far, by its own
// grammar: the elements it entered and the place they make. Where the
// handler refuses the document (an element it entered met again inside
// itself, a field without the attributes it needs), it takes no field from
// there on. The bounds on how many of an element may come bind both
// handlers alike, and so decide no dialect.
class Handlerstand {
public:
    explicit Handlerstand(grammar::Dialect dialekt) : dialekt_(dialekt) {}

    // The element that the start of `name` enters; None where it enters
    // none or the handler refused the document.
    grammar::Element start(Kennung name)
    {
        if (verworfen_) {
            return grammar::Element::None;
        }
        const grammar::Transition& uebergang = grammar::transition(dialekt_, platz_, name);
        if (uebergang.action != grammar::Action::Enter) {
            return grammar::Element::None;
        }
        if ((offen_ & grammar::bit(uebergang.element)) != 0) {
            verwirf();
            return grammar::Element::None;
        }
        offen_ |= grammar::bit(uebergang.element);
        platz_ = grammar::placeOf(dialekt_, offen_);
        return uebergang.element;
    }

    // The element that the end of `name` closes, by its name alone; None
    // where it closes none.
    grammar::Element end(Kennung name)
    {
        const grammar::Element element = verworfen_ ? grammar::Element::None : grammar::closedBy(dialekt_, name);
        if (element != grammar::Element::None) {
            offen_ &= static_cast<grammar::OpenElements>(~grammar::bit(element));
            platz_ = grammar::placeOf(dialekt_, offen_);
        }
        return element;
    }

    void verwirf() { verworfen_ = true; }
    bool isVerworfen() const { return verworfen_; }

private:
    grammar::Dialect dialekt_;
    grammar::OpenElements offen_ = 0;
    grammar::Place platz_ = grammar::Place::Envelope;
    bool verworfen_ = false;
};

class Leser final : public xercesc::DefaultHandler {
public:
    // The parser's memory manager gets the parser's place, which it notes
    // where the parser passes its budget.
    explicit Leser(erklxml::ParserSpeicher& speicher) : speicher_(speicher) {}

    ErsterBlick blick;

    // Whether the look knows all it looks for, or stopped at what the
    // reader refuses; once asked to read to the end, only a refusal or
    // that ends it.
    bool isFertig() const
    {
        if (halt_) {
            return true;
        }
        const bool bekannt = dialektEntschieden_ && (blick.isNutzdatenblock || abgewiesen_ || transferHeaderGelesen_);
        // Read on for a further header, until it is refused.
        return bekannt && (!zuEnde_ || abgewiesen_);
    }
    // Whether a further TransferHeader could still change the answer: the
    // look took the first one whole and refused nothing.
    bool isTransferHeaderOffen() const
    {
        return !halt_ && !abgewiesen_ && !blick.isNutzdatenblock && transferHeaderGelesen_;
    }
    void liesZuEnde() { zuEnde_ = true; }

    void setDocumentLocator(const xercesc::Locator* const locator) override
    {
        locator_ = locator;
        speicher_.setLocator(locator);
    }

    void startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                      const xercesc::Attributes& attribute) override
    {
        // The reader refuses a deeper nesting at the same element.
        if (++tiefe_ > erklxml::READER_MAX_TIEFE) {
            halte(erklxml::meldungZuTief());
            return;
        }
        // By the local name alone, as the plug-in reads the document.
        const std::u16string_view name(localname);
        if (tiefe_ == 1) {
            blick.isNutzdatenblock = name == erklxml::xmlnamen::xml::Nutzdatenblock;
        }
        // Markup inside a value leaves open which text counts.
        if (text_ != nullptr && tiefe_ == 4) {
            weiseAb("the " + std::string(textName_) +
                        " of the TransferHeader holds an element: which text counts cannot be told",
                    hier());
        }
        if (!dialektEntschieden_) {
            startDialekt(erklxml::xmlnamen::kennungVon(localname, name.size()), attribute);
        }
        // A bare data block has no envelope, so no TransferHeader.
        if (tiefe_ == 2 && !blick.isNutzdatenblock && name == erklxml::xmlnamen::xml::TransferHeader) {
            if (transferHeaderGesehen_) {
                weiseAb("the root element holds a second TransferHeader: which one counts cannot be told", hier());
                return;
            }
            transferHeaderGesehen_ = true;
            imTransferHeader_ = true;
        } else if (imTransferHeader_ && tiefe_ == 3) {
            if (name == erklxml::xmlnamen::xml::Testmerker) {
                beginneWert(merkerGesehen_, blick.transferHeader.testmerker, "Testmerker");
            } else if (name == erklxml::xmlnamen::xml::HerstellerID) {
                beginneWert(herstellerGesehen_, blick.transferHeader.hersteller, "HerstellerID");
            }
        }
    }

    void endElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const) override
    {
        if (!dialektEntschieden_) {
            const Kennung kennung = erklxml::xmlnamen::kennungVon(localname, std::u16string_view(localname).size());
            eds_.end(kennung);
            if (nds_.end(kennung) == grammar::Element::Vordruck) {
                vordruckMitLfdNr_ = false;
            }
        }
        if (tiefe_ == 3 && text_ != nullptr) {
            tavik::util::trimRight(*text_);
            text_ = nullptr;
        }
        if (tiefe_ == 2 && imTransferHeader_) {
            imTransferHeader_ = false;
            transferHeaderGelesen_ = true;
        }
        --tiefe_;
    }

    void characters(const XMLCh* const zeichen, const XMLSize_t laenge) override
    {
        if (text_ == nullptr || tiefe_ != 3) {
            return;
        }
        textEinheiten_ += laenge;
        if (textEinheiten_ > erklxml::READER_MAX_WERT_LAENGE) {
            // Named where the value begins.
            weiseAb("the " + std::string(textName_) + " of the TransferHeader is longer than " +
                        std::to_string(erklxml::READER_MAX_WERT_LAENGE) + " characters",
                    textStelle_);
            return;
        }
        // Without white space at the start of the value.
        XMLSize_t von = 0;
        while (text_->empty() && von < laenge && tavik::util::isBlank(zeichen[von])) {
            ++von;
        }
        tavik::util::appendUtf8(*text_, zeichen + von, laenge - von, utf8(), tavik::util::kTranscodeReplace);
    }

    // As in the reader: no markup in an entity that a document may not
    // hold, no attribute list declared.
    void internalEntityDecl(const XMLCh* const, const XMLCh* const wert) override
    {
        const std::string fehler = erklxml::pruefeEntitaet(wert);
        if (!fehler.empty()) {
            halte(fehler);
        }
    }
    void attributeDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const, const XMLCh* const,
                       const XMLCh* const) override
    {
        halte(erklxml::meldungAttributliste());
    }

    // The parser's errors end the reader's read as its fatal errors do.
    void error(const xercesc::SAXParseException& fehler) override { throw fehler; }

    // A fault that ended the parse.
    void beendeMitFehler(const std::string& grund, uint64_t zeile, uint64_t spalte)
    {
        if (!halt_) {
            halt_ = true;
            setzeAusgang(Ausgang::Lesefehler, grund, {zeile, spalte});
        }
    }

    // What the answer keeps: after a refusal no value of the header, after
    // a fault only a TransferHeader read to its end.
    void schliesseAb()
    {
        if (text_ != nullptr) {
            text_->clear();
            text_ = nullptr;
        }
        if (blick.ausgang == Ausgang::Abgewiesen || (blick.ausgang == Ausgang::Lesefehler && !transferHeaderGelesen_)) {
            blick.transferHeader = {};
        }
    }

private:
    struct Stelle {
        uint64_t zeile = 0;
        uint64_t spalte = 0;
    };

    // How often a start tag names each attribute that a field needs, by its
    // local name: a name under two prefixes counts twice.
    struct Feldattribute {
        int index = 0;
        int lfdNr = 0;
        int nr = 0;
        int wert = 0;

        explicit Feldattribute(const xercesc::Attributes& attribute)
        {
            for (XMLSize_t i = 0; i < attribute.getLength(); ++i) {
                const XMLCh* name = attribute.getLocalName(i);
                switch (erklxml::xmlnamen::kennungVon(name, std::u16string_view(name).size())) {
                case Kennung::index: ++index; break;
                case Kennung::lfdNr: ++lfdNr; break;
                case Kennung::nr: ++nr; break;
                case Kennung::wert: ++wert; break;
                default: break;
                }
            }
        }
        // What the NDS handler needs of a field: its running number comes
        // from the Vordruck. The EDS handler needs that number on the field.
        bool isNdsFeld() const { return index == 1 && nr == 1 && wert == 1; }
        bool isEdsFeld() const { return isNdsFeld() && lfdNr == 1; }
    };

    // The dialect is the one whose handler takes the first field, each
    // handler following its own grammar from the root on, so that only a
    // field of the data block counts; none where both take it, or both
    // refuse the document before any field. Whether its values are numbers
    // is left to the reader.
    void startDialekt(Kennung name, const xercesc::Attributes& attribute)
    {
        const grammar::Element beiEds = eds_.start(name);
        const grammar::Element beiNds = nds_.start(name);
        if (beiNds == grammar::Element::Vordruck) {
            vordruckMitLfdNr_ = Feldattribute(attribute).lfdNr > 0;
        }
        if (beiEds != grammar::Element::Feld && beiNds != grammar::Element::Feld) {
            if (eds_.isVerworfen() && nds_.isVerworfen()) {
                entscheide(Dialekt::Unbekannt);
            }
            return;
        }
        const Feldattribute feld(attribute);
        const bool edsNimmt = beiEds == grammar::Element::Feld && feld.isEdsFeld();
        const bool ndsNimmt = beiNds == grammar::Element::Feld && feld.isNdsFeld() && vordruckMitLfdNr_;
        if (beiEds == grammar::Element::Feld && !edsNimmt) {
            eds_.verwirf();
        }
        if (beiNds == grammar::Element::Feld && !ndsNimmt) {
            nds_.verwirf();
        }
        if (edsNimmt != ndsNimmt) {
            entscheide(edsNimmt ? Dialekt::EDS : Dialekt::NDS);
        } else if (edsNimmt || (eds_.isVerworfen() && nds_.isVerworfen())) {
            entscheide(Dialekt::Unbekannt);
        }
    }

    void entscheide(Dialekt dialekt)
    {
        blick.dialekt = dialekt;
        dialektEntschieden_ = true;
    }

    Stelle hier() const
    {
        return locator_ != nullptr ? Stelle{locator_->getLineNumber(), locator_->getColumnNumber()} : Stelle{};
    }

    // A value of the header begins: its first element of that name, whole;
    // a second one is refused, as it could tell otherwise.
    void beginneWert(bool& gesehen, std::string& ziel, const char* elementName)
    {
        if (gesehen) {
            weiseAb("the TransferHeader holds a second " + std::string(elementName) +
                        ": which one counts cannot be told",
                    hier());
            return;
        }
        gesehen = true;
        text_ = &ziel;
        textName_ = elementName;
        textEinheiten_ = 0;
        textStelle_ = hier();
    }

    // The look reads no further than to the first fault the reader refuses.
    void halte(const std::string& grund)
    {
        if (!halt_) {
            halt_ = true;
            setzeAusgang(Ausgang::Lesefehler, grund, hier());
        }
    }

    // A header the look cannot decide on: refused, the first such reason
    // with its place; the look reads on for the dialect.
    void weiseAb(const std::string& grund, Stelle stelle)
    {
        text_ = nullptr;
        if (!abgewiesen_ && !halt_) {
            abgewiesen_ = true;
            setzeAusgang(Ausgang::Abgewiesen, grund, stelle);
        }
    }

    void setzeAusgang(Ausgang ausgang, const std::string& grund, Stelle stelle)
    {
        blick.ausgang = ausgang;
        blick.grund = grund;
        blick.zeile = stelle.zeile;
        blick.spalte = stelle.spalte;
    }

    // The parser's transcoder to UTF-8, made for the first value of the
    // header, as the plug-in's reader makes one for its texts.
    const tavik::util::TranscoderHolder& utf8()
    {
        if (!utf8_) {
            utf8_ = tavik::util::createTranscoder(tavik::util::kEncodingUtf8);
        }
        return utf8_;
    }

    erklxml::ParserSpeicher& speicher_;
    tavik::util::TranscoderHolder utf8_;
    const xercesc::Locator* locator_ = nullptr;
    bool halt_ = false;
    bool abgewiesen_ = false;
    bool zuEnde_ = false;
    int32_t tiefe_ = 0;
    // The two handlers as far as the first field, and whether the Vordruck
    // open in the NDS handler gives its fields a running number.
    Handlerstand eds_{grammar::Dialect::Eds};
    Handlerstand nds_{grammar::Dialect::Nds};
    bool vordruckMitLfdNr_ = false;
    bool dialektEntschieden_ = false;
    bool transferHeaderGesehen_ = false;
    bool imTransferHeader_ = false;
    bool transferHeaderGelesen_ = false;
    bool merkerGesehen_ = false;
    bool herstellerGesehen_ = false;
    // The value being read (a text of the header), its name, its length so
    // far in the parser's units of UTF-16 and where it begins.
    std::string* text_ = nullptr;
    const char* textName_ = "";
    uint64_t textEinheiten_ = 0;
    Stelle textStelle_;
};

} // namespace

ErsterBlick ersterBlick(const std::string& xml)
{
    erklxml::XercesPlattform::sicherstellen();
    // The parser's blocks and its budget, as in the plug-in's reader; it
    // goes after the parser.
    erklxml::ParserSpeicher speicher;
    Leser blickLeser(speicher);
    Vorlauf vorlauf(xml);
    try {
        vorlauf.pruefung.emplace(xml);
    } catch (const erklxml::Vorabfehler& e) {
        blickLeser.beendeMitFehler(e.meldung, 0, 0);
        blickLeser.schliesseAb();
        return blickLeser.blick;
    }
    try {
        // Set up as the plug-in's reader is; the look reads no schema hint.
        xercesc::SecurityManager sicherheit;
        const std::unique_ptr<xercesc::SAX2XMLReader> sax(xercesc::XMLReaderFactory::createXMLReader(&speicher));
        erklxml::stelleParserEin(*sax, sicherheit);
        sax->setFeature(xercesc::XMLUni::fgXercesSchema, false);
        sax->setFeature(xercesc::XMLUni::fgXercesLoadSchema, false);
        sax->setInputBufferSize(kPufferGroesse);
        sax->setContentHandler(&blickLeser);
        sax->setErrorHandler(&blickLeser);
        sax->setDeclarationHandler(&blickLeser);

        const Quelle quelle(vorlauf);
        xercesc::XMLPScanToken token;
        bool weiter = sax->parseFirst(quelle, token);
        while (weiter && !blickLeser.isFertig()) {
            weiter = sax->parseNext(token);
        }
        // A second TransferHeader, wherever it stands among the root's
        // children, leaves open which one counts. The reader's look before
        // the parse counts them in the rest of the document at a fraction
        // of the parser's cost; where it passed the rest without a fault,
        // saw every element the parser would and found no other, the
        // parser need not read on. Otherwise it reads to the end, or to
        // the header that the look then refuses.
        if (weiter && blickLeser.isTransferHeaderOffen()) {
            const bool ohneWeiteren = vorlauf.pruefeBis(xml.size()) == xml.size() &&
                                      vorlauf.pruefung->kenntElemente() &&
                                      vorlauf.pruefung->transferHeaderAnzahl() <= 1;
            if (!ohneWeiteren) {
                blickLeser.liesZuEnde();
                while (weiter && !blickLeser.isFertig()) {
                    weiter = sax->parseNext(token);
                }
            }
        }
        if (weiter) {
            sax->parseReset(token);
        }
    } catch (const xercesc::OutOfMemoryException&) {
        if (!speicher.isErschoepft()) {
            throw std::bad_alloc();
        }
        // Refused as the reader refuses it, at the place the parser had
        // reached; the parser is not used again.
        blickLeser.beendeMitFehler(speicher.grundErschoepft(), speicher.getErschoepftZeile(),
                                   speicher.getErschoepftSpalte());
    } catch (const xercesc::SAXParseException& e) {
        blickLeser.beendeMitFehler(erklxml::XercesPlattform::text(e.getMessage()), e.getLineNumber(),
                                   e.getColumnNumber());
    } catch (const xercesc::SAXException& e) {
        blickLeser.beendeMitFehler(erklxml::XercesPlattform::text(e.getMessage()), 0, 0);
    } catch (const xercesc::XMLException& e) {
        // An encoding the parser does not know, a broken character.
        blickLeser.beendeMitFehler(erklxml::XercesPlattform::text(e.getMessage()), 0, 0);
    }
    if (!vorlauf.fehler.empty() && blickLeser.blick.ausgang == Ausgang::Lesefehler) {
        // The parser stopped where the look before the parse refused the
        // input; the reader names that fault, with its place.
        ErsterBlick& blick = blickLeser.blick;
        blick.grund = vorlauf.fehler;
        blick.zeile = 0;
        blick.spalte = 0;
    }
    blickLeser.schliesseAb();
    return blickLeser.blick;
}

} // namespace tavik::host::cli
