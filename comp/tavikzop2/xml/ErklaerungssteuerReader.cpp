#include "comp/tavikzop2/xml/ErklaerungssteuerReader.h"

#include "comp/tavikzop2/basis/Fortschritt.h"
#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/basis/TraceScope.h"
#include "comp/tavikzop2/daten/ZOPNutzdatenListe.h"
#include "comp/tavikzop2/xml/ErklEdsHandler.h"
#include "comp/tavikzop2/xml/ReaderException.h"
#include "erklxml/ErklParser.h"
#include "erklxml/ErklVorpruefung.h"
#include "erklxml/ErklZeilenstellen.h"
#include "erklxml/ParserSpeicher.h"
#include "erklxml/XercesPlattform.h"
#include "host/iface/ProcessingRequest.h"
#include "util/TextFunctions.h"
#include "util/ThreadSpare.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <memory>
#include <new>

namespace tavik::zop2 {

namespace {

const char* const TRACE_READ_XML = "tavik::zop2::ErklaerungssteuerReader::readErklXmlDaten";

// Making a parser costs about as much as reading a small declaration, so
// each thread keeps one between its calls. A parser goes back only after a
// parse that ended normally: one left by an exception of any kind (its
// budget passed among them) may hold the state of a half-read document and
// is dropped.
struct Parser {
    // The parser's blocks and its budget; it goes after the parser.
    erklxml::ParserSpeicher speicher;
    // A declaration is self-contained: no external entity is fetched,
    // and internal entities may not multiply beyond a small bound.
    xercesc::SecurityManager sicherheit;
    std::unique_ptr<xercesc::SAX2XMLReader> sax;

    Parser() : sax(xercesc::XMLReaderFactory::createXMLReader(&speicher, nullptr))
    {
        erklxml::stelleParserEin(*sax, sicherheit);
        sax->setFeature(xercesc::XMLUni::fgXercesCalculateSrcOfs, true);
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    // The parser goes before the security manager it points to.
    ~Parser() { sax.reset(); }

    // Whether the parser works out the byte offset of every character it
    // reads (a document whose offsets follow from line and column needs
    // none), and whether it looks for schema hints at every element.
    void stelleEin(bool mitOffsets, bool mitSchema)
    {
        if (mitOffsets != offsets) {
            sax->setFeature(xercesc::XMLUni::fgXercesCalculateSrcOfs, mitOffsets);
            offsets = mitOffsets;
        }
        if (mitSchema != schema) {
            sax->setFeature(xercesc::XMLUni::fgXercesSchema, mitSchema);
            schema = mitSchema;
        }
    }
    bool offsets = true;
    bool schema = true;

    void verbinde(ErklHandler* handler)
    {
        sax->setContentHandler(handler);
        sax->setErrorHandler(handler);
        sax->setDeclarationHandler(handler);
    }
};

// The thread's parser between reads. Destroyed when the thread ends, which
// for the main thread is before the library's process-wide state is undone.
std::unique_ptr<Parser>* parserDesThreads() { return tavik::util::ThreadSpare<std::unique_ptr<Parser>>::get(); }

std::unique_ptr<Parser> nimmParser()
{
    std::unique_ptr<Parser>* gehalten = parserDesThreads();
    if (gehalten && *gehalten) {
        return std::move(*gehalten);
    }
    return std::make_unique<Parser>();
}

// What a kept parser may hold between reads: a declaration leaves some
// 200 KB of buffers behind, a long item of the envelope its own, grown for
// it. A parser holding more goes, so that every document is read within
// the budget as on a fresh parser, and a thread keeps little between reads.
constexpr std::size_t MAX_BEHALTEN = 512u << 10;

void gibZurueck(std::unique_ptr<Parser> parser)
{
    if (parser->speicher.gehalten() > MAX_BEHALTEN) {
        return;
    }
    // No handler of a finished call stays reachable from the kept parser.
    parser->verbinde(nullptr);
    if (std::unique_ptr<Parser>* gehalten = parserDesThreads()) {
        *gehalten = std::move(parser);
    }
}

} // namespace

ErklaerungssteuerReader::ErklaerungssteuerReader(tavik::plugin2::iface::HostContext* hostContext)
    : hostContext(hostContext)
{
}

ErklaerungssteuerReader::~ErklaerungssteuerReader() = default;

uint32_t ErklaerungssteuerReader::readEds(tavik::plugin2::iface::ProcessingRequest* request,
                                          const kavronrules_48_0::IMetaDatenartVZApp* meta)
{
    return read(request, meta, Dialekt::EDS, "tavik::zop2::ErklaerungssteuerReader::readEds");
}

uint32_t ErklaerungssteuerReader::readNds(tavik::plugin2::iface::ProcessingRequest* request,
                                          const kavronrules_48_0::IMetaDatenartVZApp* meta)
{
    return read(request, meta, Dialekt::NDS, "tavik::zop2::ErklaerungssteuerReader::readNds");
}

uint32_t ErklaerungssteuerReader::read(tavik::plugin2::iface::ProcessingRequest* request,
                                       const kavronrules_48_0::IMetaDatenartVZApp* meta, Dialekt dialekt,
                                       const char* traceName)
{
    TraceScope trace(2, traceName);
    auto daten = std::make_unique<ZOPErklDaten>();
    const std::string& xml = request->getXml();
    const uint32_t code = readErklXmlDaten(*daten, dialekt, xml, meta);
    if (code == 0) {
        auto liste = std::make_unique<ZOPNutzdatenListe>();
        liste->add(std::move(daten));
        request->setNutzdaten(std::move(liste));
        request->setNutzdatenblock(xml.data() + blockAnfang, static_cast<size_t>(blockEnde - blockAnfang));
    }
    return code;
}

uint32_t ErklaerungssteuerReader::readErklXmlDaten(ZOPErklDaten& daten, Dialekt dialekt, const std::string& xml,
                                                   const kavronrules_48_0::IMetaDatenartVZApp* meta)
{
    TraceScope trace(2, TRACE_READ_XML);
    const auto laenge = static_cast<uint32_t>(xml.size());
    Fortschritt fortschritt(hostContext);
    fortschritt.melde(10, 0, laenge);

    // Outside the try: a parser that passed its budget tells where.
    std::unique_ptr<Parser> parser;
    try {
        erklxml::XercesPlattform::sicherstellen();
        const erklxml::Vorabbefund befund = erklxml::pruefeVorab(xml);
        parser = nimmParser();
        parser->stelleEin(!befund.stellenAusZeilen, !befund.ohneSchemaverweis);
        erklxml::Zeilenstellen zeilenstellen(xml, befund);
        std::unique_ptr<ErklHandler> handler =
            dialekt == Dialekt::EDS ? makeErklEdsHandler(daten, xml.size(), fortschritt.reporter(), *parser->sax)
                                    : makeErklNdsHandler(daten, xml.size(), fortschritt.reporter(), *parser->sax);
        handler->setMeta(meta);
        handler->setWerteKurz(befund.werteKurz);
        handler->setParserSpeicher(&parser->speicher);
        if (befund.stellenAusZeilen) {
            handler->setZeilenstellen(&zeilenstellen);
        }
        parser->verbinde(handler.get());

        // The name as the library's own text: given as bytes it would go
        // through the local code page's converter on every read.
        static constexpr XMLCh QUELLE[] = u"EDS (in memory)";
        xercesc::MemBufInputSource quelle(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), QUELLE, false);
        // The request's text outlives the parse; by default the library
        // would hold a second copy of the whole input while it reads.
        quelle.setCopyBufToStream(false);
        parser->sax->parse(quelle);
        gibZurueck(std::move(parser));
        daten.ordne();

        // The host gets offsets into the input as it handed it over, with the
        // byte order mark that the parser's offsets leave out.
        blockAnfang = handler->getBlockAnfang() + befund.anfang;
        blockEnde = handler->getBlockEnde() + befund.anfang;
        if (!handler->hasNutzdatenblock()) {
            blockAnfang = 0;
            blockEnde = 0;
        }
        // Without the end of a "DatenTeil" behind the block the end offset
        // stays 0 or lies before the start; the host then gets an empty
        // range rather than one that runs backwards.
        blockAnfang = std::min<uint64_t>(blockAnfang, xml.size());
        if (blockEnde < blockAnfang || blockEnde > xml.size()) {
            blockEnde = blockAnfang;
        }
        fortschritt.melde(10, laenge, laenge);
        return 0;
    } catch (const ReaderException& e) {
        meldeFehler("XML Reader: " + e.message);
        return e.code;
    } catch (const erklxml::Vorabfehler& e) {
        meldeFehler("XML Reader: " + e.meldung);
        return READER_STRUKTURFEHLER;
    } catch (const xercesc::OutOfMemoryException&) {
        if (parser && parser->speicher.isErschoepft()) {
            // The document, not the machine: the parser would hold more than
            // any declaration needs. The parser goes with it.
            meldeFehler("XML Reader: " + parser->speicher.meldungErschoepft());
            return READER_STRUKTURFEHLER;
        }
        writeLog(4, std::string(TRACE_READ_XML) + ": Nicht genuegend Arbeitsspeicher ");
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
        // Memory that ran out in our own code is no fault of the document:
        // it ends the read as the parser's own shortage does.
        writeLog(4, std::string(TRACE_READ_XML) + ": Nicht genuegend Arbeitsspeicher ");
        throw;
    } catch (const std::exception& e) {
        meldeFehler(std::string("XML Reader: ") + tavik::util::displayText(e.what(), 400));
        return READER_STRUKTURFEHLER;
    } catch (const xercesc::XMLException& e) {
        // Faults of the input that the library raises outside its error
        // callbacks (an unknown encoding, a broken character) are structural
        // errors of the document like any other.
        meldeFehler("XML Reader: " + tavik::util::displayText(erklxml::XercesPlattform::text(e.getMessage()), 400));
        return READER_STRUKTURFEHLER;
    } catch (...) {
        meldeFehler(std::string("Exception in ") + TRACE_READ_XML);
        throw;
    }
}

void ErklaerungssteuerReader::meldeFehler(const std::string& meldung)
{
    letzteMeldung = meldung;
    writeLog(4, letzteMeldung);
}

uint64_t ErklaerungssteuerReader::getBlockAnfang() const { return blockAnfang; }

uint64_t ErklaerungssteuerReader::getBlockEnde() const { return blockEnde; }

const std::string& ErklaerungssteuerReader::getLetzteMeldung() const { return letzteMeldung; }

} // namespace tavik::zop2
