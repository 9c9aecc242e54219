/*
 * Parses a template held in memory with the Xerces SAX2 reader and builds a property tree from its
 * events. leseVorlage starts the library on first use, sets the reader's features and registers
 * one Baumleser as content, error and lexical handler. That handler keeps a stack of the open
 * elements, so text, comments and children land in the innermost one. Parse errors and a document
 * type declaration leave the parser as exceptions, which become the text in fehler.
 */
#include "host/print/Vorlagenleser.h"

#include "util/Utf8.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace tavik::host::engine {

namespace {

using boost::property_tree::ptree;

// The library's text as UTF-8. The host library carries a parser of its
// own, with its symbols hidden: what it hands over is converted here, not
// by the transcoding helpers, which a program linking another copy of the
// parser may bind to that copy.
void haengeAn(std::string& aus, const XMLCh* text, XMLSize_t laenge)
{
    for (XMLSize_t i = 0; i < laenge; ++i) {
        char32_t c = text[i];
        // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. The length is checked before the second unit is read, and ++i consumes
        // it. A half without its partner goes on as it is.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < laenge && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        util::appendUtf8(aus, c);
    }
}

// A null pointer gives an empty string.
std::string utf8(const XMLCh* text)
{
    std::string aus;
    if (text != nullptr) haengeAn(aus, text, xercesc::XMLString::stringLen(text));
    return aus;
}

// The library is started once for the process and never ended: prints on
// other threads may still parse while the process ends.
bool isGestartet()
{
    static std::once_flag einmal;
    static bool gestartet = false;
    // Threads that come during the start wait here for its result. The exceptions are caught
    // inside, since one that left the lambda would make the next call try again; so a failed start
    // stays failed for the process.
    std::call_once(einmal, [] {
        try {
            xercesc::XMLPlatformUtils::Initialize();
            gestartet = true;
        } catch (const xercesc::XMLException&) {
        } catch (const std::bad_alloc&) {
        }
    });
    return gestartet;
}

// offen_ holds the path from the root tree to the element being read. The root stays at the
// bottom, as each endElement takes off only what its startElement put on, so back() is valid at
// every event. An element's parent gets no new child while the element is open, so the stored
// pointers stay good.
class Baumleser final : public xercesc::DefaultHandler {
public:
    explicit Baumleser(ptree& baum) : offen_{&baum} {}

    void startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                      const xercesc::Attributes& attribute) override
    {
        ptree& element = offen_.back()->push_back({utf8(localname), ptree()})->second;
        // An element without attributes gets no "<xmlattr>" child; where there is one, it is the
        // first child.
        if (attribute.getLength() > 0) {
            ptree& werte = element.push_back({"<xmlattr>", ptree()})->second;
            for (XMLSize_t i = 0; i < attribute.getLength(); ++i) {
                werte.push_back({utf8(attribute.getLocalName(i)), ptree(utf8(attribute.getValue(i)))});
            }
        }
        offen_.push_back(&element);
    }
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { offen_.pop_back(); }
    void characters(const XMLCh* const text, const XMLSize_t laenge) override
    {
        // Appended, not assigned, because the parser may deliver one text in several pieces and
        // child elements split it: "a<b/>c" leaves "ac" as the data.
        haengeAn(offen_.back()->data(), text, laenge);
    }
    void comment(const XMLCh* const text, const XMLSize_t laenge) override
    {
        std::string inhalt;
        haengeAn(inhalt, text, laenge);
        offen_.back()->push_back({"<xmlcomment>", ptree(inhalt)});
    }
    void setDocumentLocator(const xercesc::Locator* const locator) override { locator_ = locator; }
    // Refused at its start, before any of its declarations is read.
    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        throw Dokumenttyp{locator_ != nullptr ? locator_->getLineNumber() : 0,
                          locator_ != nullptr ? locator_->getColumnNumber() : 0};
    }
    // The default handler ignores an error that is not fatal; throwing ends the parse at the first
    // one.
    void error(const xercesc::SAXParseException& fehler) override { throw fehler; }
    void fatalError(const xercesc::SAXParseException& fehler) override { throw fehler; }

    struct Dokumenttyp {
        XMLFileLoc zeile;
        XMLFileLoc spalte;
    };

private:
    std::vector<ptree*> offen_;
    const xercesc::Locator* locator_ = nullptr;
};

std::string stelle(XMLFileLoc zeile, XMLFileLoc spalte, const std::string& grund)
{
    return "Zeile " + std::to_string(zeile) + " (Spalte " + std::to_string(spalte) + "): " + grund;
}

} // namespace

bool leseVorlage(const std::string& vorlage, ptree& baum, std::string& fehler)
{
    if (!isGestartet()) {
        fehler = "der XML-Parser startet nicht";
        return false;
    }
    // Filled apart from baum, so a parse that fails halfway leaves the caller's tree as it was.
    ptree gelesen;
    try {
        const std::unique_ptr<xercesc::SAX2XMLReader> sax(xercesc::XMLReaderFactory::createXMLReader());
        // The handler takes elements and attributes by local name, which SAX2 guarantees only with
        // namespace processing on.
        sax->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
        sax->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
        sax->setFeature(xercesc::XMLUni::fgXercesSchema, false);
        sax->setFeature(xercesc::XMLUni::fgXercesLoadSchema, false);
        sax->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
        // Keeps the parser from opening external entities through its own default resolution.
        sax->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
        Baumleser leser(gelesen);
        sax->setContentHandler(&leser);
        sax->setErrorHandler(&leser);
        sax->setLexicalHandler(&leser);
        const xercesc::MemBufInputSource quelle(reinterpret_cast<const XMLByte*>(vorlage.data()), vorlage.size(),
                                                "Druckvorlage");
        sax->parse(quelle);
    } catch (const xercesc::SAXParseException& e) {
        fehler = stelle(e.getLineNumber(), e.getColumnNumber(), utf8(e.getMessage()));
        return false;
    } catch (const Baumleser::Dokumenttyp& d) {
        fehler = stelle(d.zeile, d.spalte, "eine Druckvorlage deklariert keinen Dokumenttyp");
        return false;
    } catch (const xercesc::XMLException& e) {
        // This kind of exception is reported without a line and column, so the message stands
        // alone.
        fehler = utf8(e.getMessage());
        return false;
    } catch (const xercesc::OutOfMemoryException&) {
        // Lack of memory is no fault of the template: it goes on as the standard exception instead
        // of as false with a reason.
        throw std::bad_alloc();
    }
    baum.swap(gelesen);
    return true;
}

} // namespace tavik::host::engine
