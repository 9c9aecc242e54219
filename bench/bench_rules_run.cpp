// Cost of one validation per delivered field value: the formal check alone
// and with a small rule set, over declarations of 1,000 and 10,000 values,
// beside a bare SAX parse of the same values as XML. The per-item rates
// should stay flat from the small to the large declaration.
#include "tests/rules/RuleFixtureMeta.h"
#include "tests/rules/TestRegelwerk.h"

#include "rules/iface/ILogger.h"
#include "rules/run/CheckCommand.h"
#include "rules/run/ValidationCommand.h"
#include "rules/value/DatenImpl.h"
#include "rules/value/ErgebnisFacade.h"

#include <benchmark/benchmark.h>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <memory>
#include <string>

using namespace kavronrules_48_0;
using namespace rulefixture;

namespace {

// Lists of 99 lines each; the declaration fills them line by line.
struct Deklaration {
    // The second argument to meta covers the highest list number used below: 1000 / 99 + 1 gives
    // 11, and the loop fills L0 to L10.
    explicit Deklaration(int64_t werte) : meta(false, int(werte / 99) + 1)
    {
        xml = "<Daten>";
        for (int64_t i = 0; i < werte; ++i) {
            const std::string feld = "/EUER/Posten/L" + std::to_string(i / 99);
            const int32_t zeile = int32_t(i % 99) + 1;
            const std::string wert = std::to_string(100 + i % 900) + ",00";
            daten.addWert(RtExternalIdentifier(feld, {1, zeile}, -2), wert);
            // Concatenated without escaping, which works because the names and values here contain
            // no markup characters.
            xml +=
                "<Feld name=\"" + feld + "\" lfdNr=\"1\" index=\"" + std::to_string(zeile) + "\">" + wert + "</Feld>";
        }
        xml += "</Daten>";
        // The fields the rule set reads.
        for (int32_t zeile = 1; zeile <= 20; ++zeile)
            daten.addWert(RtExternalIdentifier("/EUER/Posten/E110", {1, zeile}, -2),
                          std::to_string(zeile * 100) + ",00");
        // Equals the sum of the twenty E110 lines, 100 + 200 + ... + 2000 = 21000. These extra
        // fields go into daten only, not into xml, and the item rates do not count them.
        daten.addWert(RtExternalIdentifier("/EUER/Allg/E101", {1, 1}, -2), "21000,00");
        daten.addWert(RtExternalIdentifier("/SE/Allg/S201", {1, 1}, 1), "Anna");
    }

    MetaDataValidierung meta;
    DatenImpl daten;
    std::string xml;
};

Deklaration& deklaration(int64_t werte)
{
    // Both declarations are built on the first call, whichever size is asked for, and then live on
    // for the commands that hold pointers into them. The sizes must match the Arg values of the
    // benchmarks: an Arg(5000) would get the 10,000-value declaration but be counted as 5,000
    // items.
    static Deklaration klein(1000);
    static Deklaration gross(10000);
    return werte <= 1000 ? klein : gross;
}

void BM_FormalCheck(benchmark::State& state)
{
    Deklaration& d = deklaration(state.range(0));
    LoggerImpl logger;
    for (auto _ : state) {
        ErgebnisFacade sink;
        CheckCommand command(nullptr, ValidierungsModus(), &d.meta, &logger);
        // checkFormal takes no data argument, unlike validate in BM_ValidateWithRules, so the data
        // has to be in the registry before the call.
        command.getRegistry().setDaten(&d.daten);
        command.checkFormal(nullptr, &sink);
        benchmark::DoNotOptimize(sink.getAnzahlFehler());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FormalCheck)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ValidateWithRules(benchmark::State& state)
{
    Deklaration& d = deklaration(state.range(0));
    LoggerImpl logger;
    ValidatorIntern regeln;
    for (auto _ : state) {
        ErgebnisFacade sink;
        ValidationCommand command(&regeln, ValidierungsModus(), &d.meta, &logger);
        command.validate(&d.daten, {}, &sink);
        benchmark::DoNotOptimize(sink.getAnzahlFehler());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ValidateWithRules)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SaxParse(benchmark::State& state)
{
    using namespace xercesc;
    XMLPlatformUtils::Initialize();
    {
        Deklaration& d = deklaration(state.range(0));
        DefaultHandler handler;
        std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
        reader->setContentHandler(&handler);
        // DefaultHandler ignores content events but throws on a fatal error, so malformed XML
        // cannot pass as a fast parse.
        reader->setErrorHandler(&handler);
        reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
        reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
        for (auto _ : state) {
            // The final false leaves ownership of the buffer with d.xml, which every iteration
            // reads again.
            MemBufInputSource source(reinterpret_cast<const XMLByte*>(d.xml.data()), d.xml.size(), "bench", false);
            reader->parse(source);
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    // The inner block has already destroyed the reader and the handler. Xerces objects must be
    // gone before Terminate, and without that block the unique_ptr would delete the reader only
    // afterwards.
    XMLPlatformUtils::Terminate();
}
BENCHMARK(BM_SaxParse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
