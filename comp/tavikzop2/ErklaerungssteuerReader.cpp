/*
 * Parses a declaration held in memory with the SAX2 parser and hands the resulting data to the
 * request. readEds and readNds differ only in dialect and trace name; both go through read, which
 * calls readErklXmlDaten and touches the request only when that returns 0. The handler fills the
 * data during the parse, and the byte range of the block is left in blockStart and blockEnde for
 * read to pick up. Document faults come back as a code with a stored message, while exceptions of
 * unknown type are logged and passed on.
 */
#include "comp/tavikzop2/ErklaerungssteuerReader.h"

#include "comp/tavikzop2/ErklEdsHandler.h"
#include "comp/tavikzop2/Fortschritt.h"
#include "comp/tavikzop2/HostLog.h"
#include "comp/tavikzop2/ReaderException.h"
#include "comp/tavikzop2/TraceScope.h"
#include "comp/tavikzop2/XercesPlattform.h"
#include "comp/tavikzop2/ZOPNutzdatenListe.h"
#include "host/iface/ProcessingRequest.h"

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

} // namespace

// The context is kept as a plain pointer and not owned, so it has to outlive the reader.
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
    // The handler writes straight into daten, so after an error it may be partly filled; it is
    // then dropped here and never reaches the request.
    const uint32_t code = readErklXmlDaten(*daten, dialekt, xml, meta);
    if (code == 0) {
        auto liste = std::make_unique<ZOPNutzdatenListe>();
        liste->add(std::move(daten));
        request->setNutzdaten(std::move(liste));
        // The block is passed as a pointer into the request's own text plus a length. The
        // subtraction cannot wrap, because readErklXmlDaten leaves blockEnde at or behind
        // blockStart: 120 and 900 give 780 bytes.
        request->setNutzdatenblock(xml.data() + blockStart, static_cast<size_t>(blockEnde - blockStart));
    }
    return code;
}

uint32_t ErklaerungssteuerReader::readErklXmlDaten(ZOPErklDaten& daten, Dialekt dialekt, const std::string& xml,
                                                   const kavronrules_48_0::IMetaDatenartVZApp* meta)
{
    TraceScope trace(2, TRACE_READ_XML);
    // The library's platform has to be initialised before the first of its objects is created,
    // hence the call ahead of sicherheit and parser.
    XercesPlattform::sicherstellen();
    const auto laenge = static_cast<uint32_t>(xml.size());
    Fortschritt fortschritt(hostContext);
    fortschritt.melde(10, 0, laenge);

    try {
        // A declaration is self-contained: no external entity is fetched,
        // and internal entities may not multiply beyond a small bound.
        xercesc::SecurityManager sicherheit;
        sicherheit.setEntityExpansionLimit(READER_MAX_ENTITY_EXPANSIONEN);
        std::unique_ptr<xercesc::SAX2XMLReader> parser(
            xercesc::XMLReaderFactory::createXMLReader(xercesc::XMLPlatformUtils::fgMemoryManager, nullptr));
        std::unique_ptr<ErklHandler> handler =
            dialekt == Dialekt::EDS ? makeErklEdsHandler(daten, xml.size(), fortschritt.reporter(), *parser)
                                    : makeErklNdsHandler(daten, xml.size(), fortschritt.reporter(), *parser);
        handler->setMeta(meta);

        parser->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
        parser->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
        // The parser does not track source offsets by default; the block range below is used as
        // offsets into xml.
        parser->setFeature(xercesc::XMLUni::fgXercesCalculateSrcOfs, true);
        // This feature takes effect only while validation is off, so it depends on the setting
        // above.
        parser->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
        parser->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
        // The parser gets only the address. sicherheit is declared before it and therefore
        // destroyed after it; keep that order.
        parser->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &sicherheit);

        parser->setContentHandler(handler.get());
        parser->setErrorHandler(handler.get());
        parser->setDeclarationHandler(handler.get());

        // The final false leaves the buffer with the request: the input source does not free it.
        xercesc::MemBufInputSource quelle(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(),
                                                "EDS (in memory)", false);
        // The request's text outlives the parse; by default the library
        // would hold a second copy of the whole input while it reads.
        quelle.setCopyBufToStream(false);
        parser->parse(quelle);
        daten.ordne();

        blockStart = handler->getBlockStart();
        blockEnde = handler->getBlockEnde();
        if (!handler->hatNutzdatenblock()) {
            blockStart = 0;
            blockEnde = 0;
        }
        // Without the end of a "DatenTeil" behind the block the end offset
        // stays 0 or lies before the start; the host then gets an empty
        // range rather than one that runs backwards.
        blockStart = std::min<uint64_t>(blockStart, xml.size());
        // With 1000 bytes of text, a start of 120 and an end of 0, the end becomes 120 and the
        // length 0.
        if (blockEnde < blockStart || blockEnde > xml.size()) {
            blockEnde = blockStart;
        }
        fortschritt.melde(10, laenge, laenge);
        return 0;
    } catch (const ReaderException& e) {
        meldeFehler("XML Reader: " + e.message);
        return e.code;
    } catch (const xercesc::OutOfMemoryException&) {
        writeLog(4, std::string(TRACE_READ_XML) + ": Nicht genuegend Arbeitsspeicher ");
        // Thrown inside a handler, this passes by the std::exception clause below, so the caller
        // receives bad_alloc and no return code.
        throw std::bad_alloc();
    } catch (const std::exception& e) {
        meldeFehler(std::string("XML Reader: ") + e.what());
        return READER_STRUKTURFEHLER;
    } catch (const xercesc::XMLException& e) {
        // Faults of the input that the library raises outside its error
        // callbacks (an unknown encoding, a broken character) are structural
        // errors of the document like any other.
        meldeFehler("XML Reader: " + XercesPlattform::text(e.getMessage()));
        return READER_STRUKTURFEHLER;
    } catch (...) {
        meldeFehler(std::string("Exception in ") + TRACE_READ_XML);
        throw;
    }
}

// Stores the message before logging it, so getLetzteMeldung can return it even when the host has
// no log service.
void ErklaerungssteuerReader::meldeFehler(const std::string& meldung)
{
    letzteMeldung = meldung;
    writeLog(4, letzteMeldung);
}

// The offsets belong to the latest call only if that call returned 0; an error leaves them
// unadjusted.
uint64_t ErklaerungssteuerReader::getBlockStart() const
{
    return blockStart;
}

uint64_t ErklaerungssteuerReader::getBlockEnde() const
{
    return blockEnde;
}

const std::string& ErklaerungssteuerReader::getLetzteMeldung() const
{
    return letzteMeldung;
}

} // namespace tavik::zop2
