// Reading plus the full check through the form validator (the formal check
// of every field value and every built rule of all kinds), over the sample
// declarations, the golden declarations and generated declarations of 1,000
// and 10,000 values, each beside a bare SAX parse of the same bytes. The
// validator is called over the block itself, as the validator step calls it.

#include "bench/Datei.h"
#include "bench/GenerierteErklaerung.h"
#include "bench/LeererSaxParse.h"
#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "comp/tavikzop2/xml/ErklaerungssteuerReader.h"
#include "rules/iface/ILogger.h"
#include "rules/value/ErgebnisFacade.h"
#include "rules/value/ValidierungsModus.h"
#include "tests/frame/LeseHilfe.h"
#include "validator/ERValidator_tavik_77_2019.h"
#include "validator/Tabellen_tavik_77_2019.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tavik::zop2::ErklaerungssteuerReader;

// Built on the first call and then shared by the benchmarks that check. They call it for getMeta
// before their loop starts, so its construction is not timed.
const tavik_77_2019::ERValidator_tavik_77_2019& validator()
{
    static const tavik_77_2019::ERValidator_tavik_77_2019 v;
    return v;
}

using tavik::bench::datei;

using tavik::bench::generierteErklaerung;

// One pass is a full read plus a full check of the same text. Block, reader, sink and logger are
// made anew inside the loop, so no values or findings carry over from the pass before; building
// and destroying them is timed as well.
void leseUndPruefe(benchmark::State& state, const std::string& xml)
{
    const kavronrules_48_0::IMetaDatenartVZApp* meta = validator().getMeta();
    std::size_t befunde = 0;
    for (auto _ : state) {
        tavik::zop2::ZOPErklDaten daten;
        ErklaerungssteuerReader reader(nullptr);
        // After SkipWithError a range-for over the state has to be left by hand, hence the break.
        if (reader.readErklXmlDaten(daten, ErklaerungssteuerReader::Dialekt::EDS, xml, meta) != 0) {
            state.SkipWithError("reading failed");
            break;
        }
        kavronrules_48_0::ErgebnisFacade sink;
        kavronrules_48_0::LoggerImpl logger;
        kavronrules_48_0::ValidierungsModus modus;
        validator().checkAll(&daten, {}, &sink, modus, &logger);
        // Overwritten, not added up: the counter shows the findings of the last pass, however many
        // passes ran.
        befunde = sink.getEntries().size();
        benchmark::DoNotOptimize(befunde);
    }
    state.counters["findings"] = static_cast<double>(befunde);
    // The library wants the total over all passes: 200 passes over 5,000 bytes are given as
    // 1,000,000.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

// The text is loaded while the argument is evaluated, before the timed loop starts.
void BM_ReadAndCheckSample(benchmark::State& state, const char* name) { leseUndPruefe(state, datei(name)); }
BENCHMARK_CAPTURE(BM_ReadAndCheckSample, einzel, "examples/euer2019-einzel-eds.xml")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadAndCheckSample, gesellschaft, "examples/euer2019-gesellschaft-eds.xml")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadAndCheckSample, formfehler, "tests/validator/daten/formfehler-eds.xml")
    ->Unit(benchmark::kMicrosecond);

void BM_BareSaxParseSample(benchmark::State& state, const char* name)
{
    tavik::bench::leererSaxParse(state, datei(name), false);
}
BENCHMARK_CAPTURE(BM_BareSaxParseSample, einzel, "examples/euer2019-einzel-eds.xml")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BareSaxParseSample, gesellschaft, "examples/euer2019-gesellschaft-eds.xml")
    ->Unit(benchmark::kMicrosecond);

// The EDS golden declarations, read and checked one after the other: each
// carries a few fields, so this is mostly the cost of the rules that run in
// every check.
std::vector<std::string> goldeneErklaerungen()
{
    std::vector<std::string> texte;
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(std::string(TAVIK_SOURCE_DIR) + "/tests/golden")) {
        const std::string name = e.path().string();
        // A name such as a.nds.xml also ends in .xml and has to be shut out separately, because
        // BM_ReadAndCheckGolden reads with the EDS dialect.
        if (e.is_regular_file() && name.ends_with(".xml") && !name.ends_with(".nds.xml")) {
            // datei is given paths relative to the source directory, as in the captures above,
            // while the iterator yields them with TAVIK_SOURCE_DIR in front.
            texte.push_back(datei(std::filesystem::relative(e.path(), TAVIK_SOURCE_DIR).string()));
        }
    }
    return texte;
}

void BM_ReadAndCheckGolden(benchmark::State& state)
{
    // Static because the library may call this function several times to settle the number of
    // passes; the files are then loaded just once.
    static const std::vector<std::string> texte = goldeneErklaerungen();
    const kavronrules_48_0::IMetaDatenartVZApp* meta = validator().getMeta();
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& xml : texte) {
            tavik::zop2::ZOPErklDaten daten;
            ErklaerungssteuerReader reader(nullptr);
            if (reader.readErklXmlDaten(daten, ErklaerungssteuerReader::Dialekt::EDS, xml, meta) != 0) continue;
            kavronrules_48_0::ErgebnisFacade sink;
            kavronrules_48_0::LoggerImpl logger;
            kavronrules_48_0::ValidierungsModus modus;
            validator().checkAll(&daten, {}, &sink, modus, &logger);
            benchmark::DoNotOptimize(sink.getEntries().size());
            // Added up text by text, since the declarations differ in size and one that cannot be
            // read adds nothing. The sum already covers all passes, so it is not multiplied by the
            // iterations below.
            bytes += xml.size();
        }
    }
    state.counters["declarations"] = static_cast<double>(texte.size());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texte.size()));
}
BENCHMARK(BM_ReadAndCheckGolden)->Unit(benchmark::kMillisecond);

void BM_ReadAndCheckGenerated(benchmark::State& state)
{
    // The argument counts field values, so the item rate reads as values: 3 passes with 10,000
    // values give 30,000 items.
    leseUndPruefe(state, generierteErklaerung(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadAndCheckGenerated)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Uses the generator and sizes of BM_ReadAndCheckGenerated, so the gap between the two is what
// reader and validator add to plain parsing.
void BM_BareSaxParse(benchmark::State& state)
{
    tavik::bench::leererSaxParse(state, generierteErklaerung(state.range(0)));
}
BENCHMARK(BM_BareSaxParse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
