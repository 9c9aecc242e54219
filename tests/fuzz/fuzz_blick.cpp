// Feeds arbitrary bytes to the command line's first look at a declaration
// (its dialect and TransferHeader, read until both are known) and sets it
// beside a whole parse of the same bytes by the parser library that the
// plug-in's reader uses, with the reader's settings. Where the plug-in
// reads the document in either dialect, the look has not stopped at a fault,
// and it finds the dialect, the header values and the bare data block that
// this whole parse shows, or refuses a header value longer than the
// reader's bound on values.

#include "comp/tavikzop2/xml/ErklaerungssteuerReader.h"
#include "erklxml/ErklParser.h"
#include "erklxml/ErklVorpruefung.h"
#include "erklxml/ErklXmlNamen.h"
#include "erklxml/XercesPlattform.h"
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

// The whole document as the look should see it. The form's namespace is
// the root's where that is the declarations' or none; under a root of any
// other namespace nothing counts. The first element of the form's
// namespace that shows a dialect decides it; the header is the first
// TransferHeader of that namespace that is the root's child (a bare data
// block, a root "Nutzdatenblock", has none), its values the
// direct texts of its first "Testmerker" and "HerstellerID" children of the
// same namespace, with their length in the parser's characters.
class Ganz final : public xercesc::DefaultHandler {
public:
    Dialekt dialekt = Dialekt::Unbekannt;
    std::string testmerker;
    std::string hersteller;
    uint64_t laengsterWert = 0;
    bool isNutzdatenblock = false;

    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const,
                      const xercesc::Attributes& attribute) override
    {
        ++tiefe_;
        const std::u16string_view name(localname);
        const std::u16string_view namensraum = uri != nullptr ? std::u16string_view(uri) : std::u16string_view();
        if (tiefe_ == 1) {
            isNutzdatenblock = name == u"Nutzdatenblock";
            const std::string& form = tavik::erklxml::getSchemaNamespace();
            fremd_ = !namensraum.empty() && namensraum != std::u16string(form.begin(), form.end());
            namensraum_ = namensraum;
        }
        if (fremd_ || namensraum != namensraum_) return;
        if (dialekt == Dialekt::Unbekannt && name == u"Vordruck") dialekt = Dialekt::NDS;
        if (dialekt == Dialekt::Unbekannt && name == u"Usb") dialekt = Dialekt::EDS;
        if (dialekt == Dialekt::Unbekannt && name == u"Feld") {
            for (XMLSize_t i = 0; i < attribute.getLength(); ++i) {
                if (std::u16string_view(attribute.getLocalName(i)) == u"lfdNr") dialekt = Dialekt::EDS;
            }
        }
        if (tiefe_ == 2 && !transferHeaderGesehen_ && !isNutzdatenblock && name == u"TransferHeader") {
            transferHeaderGesehen_ = true;
            imTransferHeader_ = true;
        } else if (imTransferHeader_ && tiefe_ == 3) {
            if (name == u"Testmerker" && !merkerGesehen_) {
                merkerGesehen_ = true;
                ziel_ = &testmerker;
            } else if (name == u"HerstellerID" && !herstellerGesehen_) {
                herstellerGesehen_ = true;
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
    std::u16string namensraum_;
    bool fremd_ = false;
    bool transferHeaderGesehen_ = false;
    bool imTransferHeader_ = false;
    bool merkerGesehen_ = false;
    bool herstellerGesehen_ = false;
    std::string* ziel_ = nullptr;
    uint64_t einheiten_ = 0;
};

// Whether the whole parse reads the document to its end without a fault.
bool isGanzGelesen(const std::string& xml, Ganz& ganz)
{
    xercesc::SecurityManager sicherheit;
    const std::unique_ptr<xercesc::SAX2XMLReader> sax(xercesc::XMLReaderFactory::createXMLReader());
    tavik::erklxml::stelleParserEin(*sax, sicherheit);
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
    // What the plug-in reads, the look reads as far as it looks: it stops
    // only at what the reader refuses too.
    pruefe(blick.ausgang != Ausgang::Lesefehler);
    tavik::erklxml::XercesPlattform::sicherstellen();
    Ganz ganz;
    pruefe(isGanzGelesen(xml, ganz));
    if (blick.ausgang == Ausgang::Abgewiesen) {
        // Only for a header value it cannot take whole.
        pruefe(ganz.laengsterWert > tavik::erklxml::READER_MAX_WERT_LAENGE);
        return 0;
    }
    pruefe(blick.dialekt == ganz.dialekt);
    pruefe(blick.transferHeader.testmerker == ganz.testmerker);
    pruefe(blick.transferHeader.hersteller == ganz.hersteller);
    pruefe(blick.isNutzdatenblock == ganz.isNutzdatenblock);
    return 0;
}
