#include "host/cli/ErsterBlick.h"

#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/DefaultPanicHandler.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>

namespace tavik::host::cli {

namespace {

// The parser holds an attribute value, a comment, a processing instruction
// or a CDATA section whole, in 16 bits a character, before it reports it.
// A declaration's envelope holds short values, so the look gives up once
// the parser has read this many bytes without reporting anything.
constexpr std::size_t kMaxUngemeldet = 2u << 20;
// Texts come in pieces of at most this many characters, well within the
// bound above whatever their encoding.
constexpr XMLSize_t kTextStueck = 64u << 10;
// The plug-in's reader refuses a document nested a quarter as deep; the
// parser's own state grows with the depth.
constexpr int kMaxTiefe = 1024;
// Internal entities may not multiply beyond this, as in the plug-in's
// reader.
constexpr unsigned kMaxEntityExpansionen = 100;

// The parser panics while it starts only when it cannot make the objects it
// sets itself up with: memory ran out, which ends the command as any other
// shortage does. A panic later (a lock lost) takes the parser's own way.
class Panik : public xercesc::PanicHandler {
public:
    bool beimStart = true;
    void panic(const PanicReasons grund) override
    {
        if (beimStart) {
            throw std::bad_alloc();
        }
        xercesc::DefaultPanicHandler().panic(grund);
    }
};

// One start for the process; a start that failed half-way cannot be undone
// and leaves the parser unusable.
struct Plattform {
    bool bereit = false;
    Plattform()
    {
        static Panik panik;
        try {
            xercesc::XMLPlatformUtils::Initialize(xercesc::XMLUni::fgXercescDefaultLocale, nullptr, &panik);
            bereit = true;
        } catch (const std::bad_alloc&) {
        } catch (const xercesc::OutOfMemoryException&) {
        }
        panik.beimStart = false;
    }
    ~Plattform()
    {
        if (bereit) {
            xercesc::XMLPlatformUtils::Terminate();
        }
    }
    Plattform(const Plattform&) = delete;
    Plattform& operator=(const Plattform&) = delete;
};

void plattformSicherstellen()
{
    static const Plattform plattform;
    if (!plattform.bereit) {
        throw std::bad_alloc();
    }
}

// How far the parser has read, and where it last reported something.
struct Wache {
    std::size_t gelesen = 0;
    std::size_t gemeldet = 0;
    void meldung() { gemeldet = gelesen; }
};

// The declaration's bytes, handed to the parser only up to the bound past
// its last report: beyond it the input ends for the parser, which then
// stops with a fault of its own.
class Strom final : public xercesc::BinInputStream {
public:
    Strom(const std::string& xml, Wache& wache) : xml_(xml), wache_(wache) {}

    XMLFilePos curPos() const override { return wache_.gelesen; }

    XMLSize_t readBytes(XMLByte* const ziel, const XMLSize_t hoechstens) override
    {
        const std::size_t grenze = std::min(xml_.size(), wache_.gemeldet + kMaxUngemeldet);
        const std::size_t n = std::min<std::size_t>(hoechstens, grenze > wache_.gelesen ? grenze - wache_.gelesen : 0);
        std::copy_n(xml_.data() + wache_.gelesen, n, ziel);
        wache_.gelesen += n;
        return n;
    }

    const XMLCh* getContentType() const override { return nullptr; }

private:
    const std::string& xml_;
    Wache& wache_;
};

class Quelle final : public xercesc::InputSource {
public:
    Quelle(const std::string& xml, Wache& wache) : xml_(xml), wache_(wache) { setSystemId(u"declaration"); }
    xercesc::BinInputStream* makeStream() const override { return new Strom(xml_, wache_); }

private:
    const std::string& xml_;
    Wache& wache_;
};

// The header's values are short; a longer one is kept up to this many
// bytes, which decide the test case as the whole would.
constexpr std::size_t kMaxWert = 1u << 20;

bool isLeerzeichen(XMLCh c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Appends the text in UTF-8, without white space at the start of the value,
// up to kMaxWert bytes.
void addUtf8(std::string& aus, const XMLCh* text, XMLSize_t laenge)
{
    for (XMLSize_t i = 0; i < laenge && aus.size() + 4 <= kMaxWert; ++i) {
        char32_t c = text[i];
        if (aus.empty() && isLeerzeichen(text[i])) continue;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < laenge && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            aus += static_cast<char>(c);
        } else if (c < 0x800) {
            aus += static_cast<char>(0xC0 | (c >> 6));
            aus += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            aus += static_cast<char>(0xE0 | (c >> 12));
            aus += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            aus += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            aus += static_cast<char>(0xF0 | (c >> 18));
            aus += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            aus += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            aus += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

// Without white space at the end.
void trimmeEnde(std::string& text) { text.erase(text.find_last_not_of(" \t\r\n") + 1); }

class Leser final : public xercesc::DefaultHandler {
public:
    explicit Leser(Wache& wache) : wache_(wache) {}

    ErsterBlick blick;

    // Whether the look knows all it looks for: the dialect, outside any
    // TransferHeader (the envelope's header comes before its data).
    bool isFertig() const { return blick.dialekt != Dialekt::Unbekannt && transferHeaderTiefe_ == 0; }
    bool isZuTief() const { return tiefe_ > kMaxTiefe; }

    void startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                      const xercesc::Attributes& attribute) override
    {
        wache_.meldung();
        ++tiefe_;
        const std::u16string_view name(localname);
        if (blick.dialekt == Dialekt::Unbekannt) {
            if (name == u"Vordruck") {
                blick.dialekt = Dialekt::NDS;
            } else if (name == u"Usb" || (name == u"Feld" && hasLfdNr(attribute))) {
                blick.dialekt = Dialekt::EDS;
            }
        }
        if (transferHeaderTiefe_ == 0) {
            if (!transferHeaderGesehen_ && name == u"TransferHeader") {
                transferHeaderGesehen_ = true;
                transferHeaderTiefe_ = tiefe_;
            }
        } else if (tiefe_ == transferHeaderTiefe_ + 1 && text_ == nullptr) {
            if (name == u"Testmerker" && !merkerGesehen_) {
                merkerGesehen_ = true;
                text_ = &blick.transferHeader.testmerker;
            } else if (name == u"HerstellerID" && !herstellerGesehen_) {
                herstellerGesehen_ = true;
                text_ = &blick.transferHeader.hersteller;
            }
            if (text_ != nullptr) {
                textTiefe_ = tiefe_;
            }
        }
    }

    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        wache_.meldung();
        if (text_ != nullptr && tiefe_ == textTiefe_) {
            trimmeEnde(*text_);
            text_ = nullptr;
        }
        if (tiefe_ == transferHeaderTiefe_) {
            transferHeaderTiefe_ = 0;
        }
        --tiefe_;
    }

    void characters(const XMLCh* const text, const XMLSize_t laenge) override
    {
        wache_.meldung();
        if (text_ != nullptr && tiefe_ == textTiefe_) {
            addUtf8(*text_, text, laenge);
        }
    }

    // A value that the parse left open does not count.
    void verwirfOffenenWert()
    {
        if (text_ != nullptr) {
            text_->clear();
            text_ = nullptr;
        }
    }

private:
    static bool hasLfdNr(const xercesc::Attributes& attribute)
    {
        for (XMLSize_t i = 0; i < attribute.getLength(); ++i) {
            if (std::u16string_view(attribute.getLocalName(i)) == u"lfdNr") return true;
        }
        return false;
    }

    Wache& wache_;
    int tiefe_ = 0;
    int transferHeaderTiefe_ = 0;
    bool transferHeaderGesehen_ = false;
    bool merkerGesehen_ = false;
    bool herstellerGesehen_ = false;
    // The value being read (a text of the header) and its element's depth.
    std::string* text_ = nullptr;
    int textTiefe_ = 0;
};

} // namespace

ErsterBlick ersterBlick(const std::string& xml)
{
    plattformSicherstellen();
    Wache wache;
    Leser leser(wache);
    try {
        // Set up as the plug-in's reader is: namespaces, no validation, no
        // external entity or DTD, a bound on entity expansion.
        xercesc::SecurityManager sicherheit;
        sicherheit.setEntityExpansionLimit(kMaxEntityExpansionen);
        const std::unique_ptr<xercesc::SAX2XMLReader> sax(xercesc::XMLReaderFactory::createXMLReader());
        sax->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
        sax->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
        sax->setFeature(xercesc::XMLUni::fgXercesSchema, false);
        sax->setFeature(xercesc::XMLUni::fgXercesLoadSchema, false);
        sax->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
        sax->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
        sax->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &sicherheit);
        sax->setInputBufferSize(kTextStueck);
        sax->setContentHandler(&leser);
        sax->setErrorHandler(&leser);

        const Quelle quelle(xml, wache);
        xercesc::XMLPScanToken token;
        bool weiter = sax->parseFirst(quelle, token);
        while (weiter && !leser.isFertig() && !leser.isZuTief()) {
            wache.meldung();
            weiter = sax->parseNext(token);
        }
        if (weiter) {
            sax->parseReset(token);
        }
    } catch (const xercesc::OutOfMemoryException&) {
        throw std::bad_alloc();
    } catch (const xercesc::SAXException&) {
        // A fault of the document: what came before it counts.
    } catch (const xercesc::XMLException&) {
        // An encoding the parser does not know, a broken character.
    }
    leser.verwirfOffenenWert();
    return leser.blick;
}

} // namespace tavik::host::cli
