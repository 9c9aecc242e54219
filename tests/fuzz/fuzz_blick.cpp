// Feeds arbitrary bytes to the command line's first look at a declaration
// (its dialect and TransferHeader, read until both are known) and sets it
// beside a whole parse of the same bytes by the parser library that the
// plug-in's reader uses, with the reader's settings. Where the plug-in
// reads the document in either dialect, the look finds the dialect and the
// header values that this whole parse shows.

#include "comp/tavikzop2/xml/ErklaerungssteuerReader.h"
#include "comp/tavikzop2/xml/XercesPlattform.h"
#include "host/cli/ErsterBlick.h"
#include "validator/Meta_tavik_77_2019.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using tavik::host::cli::Dialekt;
using tavik::zop2::ErklaerungssteuerReader;

void pruefe(bool bedingung)
{
    if (!bedingung) {
        std::abort();
    }
}

std::string utf8(const XMLCh* text, XMLSize_t laenge)
{
    std::string aus;
    for (XMLSize_t i = 0; i < laenge; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < laenge) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            aus += static_cast<char>(c);
        } else if (c < 0x800) {
            aus += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        } else if (c < 0x10000) {
            aus += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            aus += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                    static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        }
    }
    return aus;
}

std::string getrimmt(const std::string& text)
{
    const auto erstes = text.find_first_not_of(" \t\r\n");
    return erstes == std::string::npos ? std::string()
                                       : text.substr(erstes, text.find_last_not_of(" \t\r\n") - erstes + 1);
}

// The whole document: the first element that shows a dialect, and the
// direct "Testmerker" and "HerstellerID" texts of the first TransferHeader
// that begins before it.
class Ganz final : public xercesc::DefaultHandler {
public:
    Dialekt dialekt = Dialekt::Unbekannt;
    std::string testmerker;
    std::string hersteller;
    int tiefsteVorher = 0;

    void startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                      const xercesc::Attributes& attribute) override
    {
        ++tiefe_;
        const std::u16string_view name(localname);
        const bool vorher = dialekt == Dialekt::Unbekannt;
        if (vorher) tiefsteVorher = std::max(tiefsteVorher, tiefe_);
        if (vorher && name == u"Vordruck") dialekt = Dialekt::NDS;
        if (vorher && name == u"Usb") dialekt = Dialekt::EDS;
        if (vorher && name == u"Feld") {
            for (XMLSize_t i = 0; i < attribute.getLength(); ++i) {
                if (std::u16string_view(attribute.getLocalName(i)) == u"lfdNr") dialekt = Dialekt::EDS;
            }
        }
        if (vorher && transferHeaderTiefe_ == 0 && !transferHeaderGesehen_ && name == u"TransferHeader") {
            transferHeaderGesehen_ = true;
            transferHeaderTiefe_ = tiefe_;
        } else if (transferHeaderTiefe_ != 0 && tiefe_ == transferHeaderTiefe_ + 1) {
            if (name == u"Testmerker" && !merkerGesehen_) {
                merkerGesehen_ = true;
                ziel_ = &testmerker;
                zielTiefe_ = tiefe_;
            } else if (name == u"HerstellerID" && !herstellerGesehen_) {
                herstellerGesehen_ = true;
                ziel_ = &hersteller;
                zielTiefe_ = tiefe_;
            }
        }
    }
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        if (ziel_ != nullptr && tiefe_ == zielTiefe_) {
            *ziel_ = getrimmt(*ziel_);
            ziel_ = nullptr;
        }
        if (tiefe_ == transferHeaderTiefe_) transferHeaderTiefe_ = 0;
        --tiefe_;
    }
    void characters(const XMLCh* const text, const XMLSize_t laenge) override
    {
        if (ziel_ != nullptr && tiefe_ == zielTiefe_) *ziel_ += utf8(text, laenge);
    }

private:
    int tiefe_ = 0;
    int transferHeaderTiefe_ = 0;
    bool transferHeaderGesehen_ = false;
    bool merkerGesehen_ = false;
    bool herstellerGesehen_ = false;
    std::string* ziel_ = nullptr;
    int zielTiefe_ = 0;
};

// Whether the whole parse reads the document to its end without a fault.
bool isGanzGelesen(const std::string& xml, Ganz& ganz)
{
    xercesc::SecurityManager sicherheit;
    sicherheit.setEntityExpansionLimit(100);
    const std::unique_ptr<xercesc::SAX2XMLReader> sax(xercesc::XMLReaderFactory::createXMLReader());
    sax->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    sax->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
    sax->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    sax->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    sax->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &sicherheit);
    sax->setContentHandler(&ganz);
    sax->setErrorHandler(&ganz);
    xercesc::MemBufInputSource quelle(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), u"fuzz", false);
    try {
        sax->parse(quelle);
        return true;
    } catch (const xercesc::SAXException&) {
    } catch (const xercesc::XMLException&) {
    }
    return false;
}

bool isLesbar(const std::string& xml, ErklaerungssteuerReader::Dialekt dialekt)
{
    tavik::zop2::ZOPErklDaten daten;
    ErklaerungssteuerReader reader(nullptr);
    return reader.readErklXmlDaten(daten, dialekt, xml, tavik_77_2019::Meta_tavik_77_2019::getInstance()) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string xml(reinterpret_cast<const char*>(data), size);
    const tavik::host::cli::ErsterBlick blick = tavik::host::cli::ersterBlick(xml);
    if (!isLesbar(xml, ErklaerungssteuerReader::Dialekt::EDS) &&
        !isLesbar(xml, ErklaerungssteuerReader::Dialekt::NDS)) {
        return 0;
    }
    tavik::zop2::XercesPlattform::sicherstellen();
    Ganz ganz;
    pruefe(isGanzGelesen(xml, ganz));
    if (ganz.tiefsteVorher > 1024) {
        // The look gives up on a document nested this deep.
        return 0;
    }
    pruefe(blick.dialekt == ganz.dialekt);
    pruefe(blick.transferHeader.testmerker == ganz.testmerker);
    pruefe(blick.transferHeader.hersteller == ganz.hersteller);
    return 0;
}
