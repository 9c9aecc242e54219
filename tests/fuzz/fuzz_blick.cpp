// Feeds arbitrary bytes to the command line's first look at a declaration
// (its dialect and TransferHeader, read until both are known) and sets it
// beside a whole parse of the same bytes by the parser library that the
// plug-in's reader uses, with the reader's settings, reading every element
// by its local name as the plug-in does. Where the plug-in reads the
// document in either dialect, the look has not stopped at a fault, finds
// the dialect and the bare data block that this whole parse shows, and
// finds its header values, or refuses the header exactly where the whole
// parse shows a second TransferHeader among the root's children, a second
// Testmerker or HerstellerID in it, an element inside one of them, or one
// of them longer than the reader's bound on values. The dialect it tells
// never sends a caller to a reading that loses fields: told NDS, the
// plug-in's EDS reading fails; told EDS, its NDS reading fails or reads
// fewer fields than a successful EDS reading.
// The whole parse keeps the readers' budget too: it holds no more than the
// plug-in's parser at the same place (it processes no schema hint), so that
// it reads whatever the plug-in reads, and a look that the budget stopped
// stands where the plug-in's reader refuses too.

#include "comp/tavikzop2/xml/ErklaerungssteuerReader.h"
#include "erklxml/ErklGrammar.h"
#include "erklxml/ErklGrenzen.h"
#include "erklxml/ErklParser.h"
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
#include <optional>
#include <string>
#include <string_view>

namespace {

using tavik::host::cli::Ausgang;
using tavik::host::cli::Dialekt;
using tavik::zop2::ErklaerungssteuerReader;
namespace grammar = tavik::erklxml::grammar;
using tavik::erklxml::xmlnamen::Kennung;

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

Kennung kennung(const XMLCh* name)
{
    return tavik::erklxml::xmlnamen::kennungVon(name, std::u16string_view(name).size());
}

// One dialect's handler over the whole document, by its grammar: the
// elements open, the place they make, the fields it takes, and whether it
// has refused the document (an element met again inside itself, a field
// without index, nr and wert, in EDS lfdNr, each once, in NDS outside a
// Vordruck that gives lfdNr).
struct Handler {
    grammar::Dialect dialekt;
    grammar::OpenElements offen = 0;
    bool verworfen = false;
    bool lfdNrAmVordruck = false;

    // Whether the start takes a field.
    bool start(const XMLCh* name, const xercesc::Attributes& attribute)
    {
        if (verworfen) return false;
        const grammar::Transition& t = grammar::transition(dialekt, grammar::placeOf(dialekt, offen), kennung(name));
        if (t.action != grammar::Action::Enter) return false;
        if ((offen & grammar::bit(t.element)) != 0) {
            verworfen = true;
            return false;
        }
        offen |= grammar::bit(t.element);
        int index = 0, lfdNr = 0, nr = 0, wert = 0;
        for (XMLSize_t i = 0; i < attribute.getLength(); ++i) {
            const std::u16string_view a(attribute.getLocalName(i));
            index += a == u"index";
            lfdNr += a == u"lfdNr";
            nr += a == u"nr";
            wert += a == u"wert";
        }
        if (t.element == grammar::Element::Vordruck) lfdNrAmVordruck = lfdNr > 0;
        if (t.element != grammar::Element::Feld) return false;
        const bool nimmt =
            index == 1 && nr == 1 && wert == 1 && (dialekt == grammar::Dialect::Eds ? lfdNr == 1 : lfdNrAmVordruck);
        verworfen = !nimmt;
        return nimmt;
    }
    void end(const XMLCh* name)
    {
        const grammar::Element e = grammar::closedBy(dialekt, kennung(name));
        if (e == grammar::Element::None) return;
        offen &= static_cast<grammar::OpenElements>(~grammar::bit(e));
        if (e == grammar::Element::Vordruck) lfdNrAmVordruck = false;
    }
};

// The whole document as the look should see it, every element by its local
// name, whatever its namespace. The dialect is that of the handler that
// takes the first field, none where both take it or both refuse the
// document before one; the header is the first TransferHeader that is the
// root's child (a bare data block, a root "Nutzdatenblock", has none), its
// values the direct texts of its first "Testmerker" and "HerstellerID"
// children, with their length in the parser's units of UTF-16; beside them
// how many of each there are, and whether one holds an element.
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
    bool elementImWert = false;

    void startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                      const xercesc::Attributes& attribute) override
    {
        ++tiefe_;
        const std::u16string_view name(localname);
        if (tiefe_ == 1) {
            isNutzdatenblock = name == u"Nutzdatenblock";
        }
        const bool eds = eds_.start(localname, attribute);
        const bool nds = nds_.start(localname, attribute);
        if (!entschieden_ && (eds || nds || (eds_.verworfen && nds_.verworfen))) {
            entschieden_ = true;
            dialekt = eds == nds ? Dialekt::Unbekannt : eds ? Dialekt::EDS : Dialekt::NDS;
        }
        if (tiefe_ == 2 && !isNutzdatenblock && name == u"TransferHeader") {
            imTransferHeader_ = ++transferHeader == 1;
        } else if (imTransferHeader_ && tiefe_ == 3) {
            imWert_ = name == u"Testmerker" || name == u"HerstellerID";
            if (name == u"Testmerker" && ++merker == 1) {
                ziel_ = &testmerker;
            } else if (name == u"HerstellerID" && ++herstellerIds == 1) {
                ziel_ = &hersteller;
            }
            einheiten_ = 0;
        } else if (imTransferHeader_ && tiefe_ == 4 && imWert_) {
            elementImWert = true;
        }
    }
    void endElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const) override
    {
        eds_.end(localname);
        nds_.end(localname);
        if (tiefe_ == 3) imWert_ = false;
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
    Handler eds_{grammar::Dialect::Eds};
    Handler nds_{grammar::Dialect::Nds};
    bool entschieden_ = false;
    int tiefe_ = 0;
    bool imTransferHeader_ = false;
    bool imWert_ = false;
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

// How many fields the plug-in's reader takes from the document in the
// dialect; none where it refuses the document.
std::optional<std::size_t> felder(const std::string& xml, ErklaerungssteuerReader::Dialekt dialekt)
{
    tavik::zop2::ZOPErklDaten daten;
    ErklaerungssteuerReader reader(nullptr);
    if (reader.readErklXmlDaten(daten, dialekt, xml, tavik_77_2019::Meta_tavik_77_2019::getInstance()) != 0) {
        return std::nullopt;
    }
    const tavik::zop2::FeldwertSpeicher& werte = daten.getFeldwertMap();
    std::size_t anzahl = daten.getFelderOhneUsbMitWert().size();
    for (std::size_t i = 0; i < werte.size(); ++i) {
        anzahl += !werte.nameText(werte.nameNummerAn(i)).starts_with(tavik::zop2::ZOPErklDaten::vorsatzPfad(""));
    }
    return anzahl;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string xml(reinterpret_cast<const char*>(data), size);
    const tavik::host::cli::ErsterBlick blick = tavik::host::cli::ersterBlick(xml);
    const std::optional<std::size_t> alsEds = felder(xml, ErklaerungssteuerReader::Dialekt::EDS);
    const std::optional<std::size_t> alsNds = felder(xml, ErklaerungssteuerReader::Dialekt::NDS);
    if (!alsEds && !alsNds) {
        return 0;
    }
    // Told one dialect, the other reading loses what this one reads.
    if (blick.dialekt == Dialekt::NDS) pruefe(!alsEds);
    if (blick.dialekt == Dialekt::EDS) pruefe(!alsNds || !alsEds || *alsNds < *alsEds);
    // What the plug-in reads, the look reads as far as it looks: it stops
    // only at what the reader refuses too.
    pruefe(blick.ausgang != Ausgang::Lesefehler);
    tavik::erklxml::XercesPlattform::sicherstellen();
    Ganz ganz;
    pruefe(isGanzGelesen(xml, ganz));
    // The look refuses a header that leaves open what it says, and only such.
    const bool offen = ganz.transferHeader > 1 || ganz.merker > 1 || ganz.herstellerIds > 1 || ganz.elementImWert ||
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
