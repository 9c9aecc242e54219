// Feeds arbitrary bytes to the command line's first look at a declaration
// (its dialect and TransferHeader, read until both are known) and sets it
// beside a whole parse of the same bytes by the parser library that the
// plug-in's reader uses, with the reader's settings, reading every element
// by its local name as the plug-in does. Where the plug-in reads the
// document in either dialect, the look has not stopped at a fault, finds
// the dialect and the bare data block that this whole parse shows, and
// finds its header values, or refuses the header exactly where the whole
// parse shows a second TransferHeader among the root's children, a second
// Testmerker or HerstellerID in it, or one of them longer than the reader's
// bound on values. The whole parse keeps the readers' budget too: it holds
// no more than the plug-in's parser at the same place (it processes no
// schema hint), so that it reads whatever the plug-in reads, and a look
// that the budget stopped stands where the plug-in's reader refuses too.

#include "comp/tavikzop2/xml/ErklaerungssteuerReader.h"
#include "erklxml/ErklParser.h"
#include "erklxml/ErklVorpruefung.h"
#include "erklxml/ParserSpeicher.h"
#include "erklxml/XercesPlattform.h"
#include "host/cli/ErsterBlick.h"
#include "validator/Meta_tavik_77_2019.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using tavik::host::cli::Ausgang;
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

// The whole document as the look should see it, every element by its local
// name, whatever its namespace. The first element that shows a dialect
// decides it; the header is the first TransferHeader that is the root's
// child (a bare data block, a root "Nutzdatenblock", has none), its values
// the direct texts of its first "Testmerker" and "HerstellerID" children,
// with their length in the parser's units of UTF-16; beside them how many
// of each there are.
class Ganz final : public xercesc::DefaultHandler {
public:
    Dialekt dialekt = Dialekt::Unbekannt;
    std::string testmerker;
    std::string hersteller;
    uint64_t laengsterWert = 0;
    bool isNutzdatenblock = false;
    int transferHeader = 0;
    int merker = 0;
    int herstellerIds = 0;

    void startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                      const xercesc::Attributes& attribute) override
    {
        ++tiefe_;
        const std::u16string_view name(localname);
        if (tiefe_ == 1) {
            isNutzdatenblock = name == u"Nutzdatenblock";
        }
        if (dialekt == Dialekt::Unbekannt && name == u"Vordruck") dialekt = Dialekt::NDS;
        if (dialekt == Dialekt::Unbekannt && name == u"Usb") dialekt = Dialekt::EDS;
        if (dialekt == Dialekt::Unbekannt && name == u"Feld") {
            for (XMLSize_t i = 0; i < attribute.getLength(); ++i) {
                if (std::u16string_view(attribute.getLocalName(i)) == u"lfdNr") dialekt = Dialekt::EDS;
            }
        }
        if (tiefe_ == 2 && !isNutzdatenblock && name == u"TransferHeader") {
            imTransferHeader_ = ++transferHeader == 1;
        } else if (imTransferHeader_ && tiefe_ == 3) {
            if (name == u"Testmerker" && ++merker == 1) {
                ziel_ = &testmerker;
            } else if (name == u"HerstellerID" && ++herstellerIds == 1) {
                ziel_ = &hersteller;
            }
            einheiten_ = 0;
        }
    }
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        if (ziel_ != nullptr && tiefe_ == 3) {
            *ziel_ = getrimmt(*ziel_);
            ziel_ = nullptr;
        }
        if (tiefe_ == 2) imTransferHeader_ = false;
        --tiefe_;
    }
    void characters(const XMLCh* const text, const XMLSize_t laenge) override
    {
        if (ziel_ == nullptr || tiefe_ != 3) return;
        *ziel_ += utf8(text, laenge);
        einheiten_ += laenge;
        laengsterWert = std::max(laengsterWert, einheiten_);
    }

private:
    int tiefe_ = 0;
    bool imTransferHeader_ = false;
    std::string* ziel_ = nullptr;
    uint64_t einheiten_ = 0;
};

// Whether the whole parse reads the document to its end without a fault.
bool isGanzGelesen(const std::string& xml, Ganz& ganz)
{
    tavik::erklxml::ParserSpeicher speicher;
    xercesc::SecurityManager sicherheit;
    const std::unique_ptr<xercesc::SAX2XMLReader> sax(xercesc::XMLReaderFactory::createXMLReader(&speicher));
    tavik::erklxml::stelleParserEin(*sax, sicherheit);
    sax->setContentHandler(&ganz);
    sax->setErrorHandler(&ganz);
    xercesc::MemBufInputSource quelle(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), u"fuzz", false);
    try {
        sax->parse(quelle);
        return true;
    } catch (const xercesc::SAXException&) {
    } catch (const xercesc::XMLException&) {
    } catch (const xercesc::OutOfMemoryException&) {
        // Only the budget may end it so.
        pruefe(speicher.isErschoepft());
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
    // What the plug-in reads, the look reads as far as it looks: it stops
    // only at what the reader refuses too.
    pruefe(blick.ausgang != Ausgang::Lesefehler);
    tavik::erklxml::XercesPlattform::sicherstellen();
    Ganz ganz;
    pruefe(isGanzGelesen(xml, ganz));
    // The look refuses a header that leaves open what it says, and only such.
    const bool offen = ganz.transferHeader > 1 || ganz.merker > 1 || ganz.herstellerIds > 1 ||
                       ganz.laengsterWert > tavik::erklxml::READER_MAX_WERT_LAENGE;
    pruefe((blick.ausgang == Ausgang::Abgewiesen) == offen);
    pruefe(blick.dialekt == ganz.dialekt);
    pruefe(blick.isNutzdatenblock == ganz.isNutzdatenblock);
    if (offen) {
        return 0;
    }
    pruefe(blick.transferHeader.testmerker == ganz.testmerker);
    pruefe(blick.transferHeader.hersteller == ganz.hersteller);
    return 0;
}
