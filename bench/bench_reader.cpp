// Reading a declaration: the reader over declarations of up to 100,000 field
// values, beside a bare SAX parse of the same bytes with an empty handler,
// and the heap the read data block holds per field (which stays flat as the
// declarations grow: memory grows linearly with the fields).

#include "bench/LeererSaxParse.h"
#include "comp/tavikzop2/xml/ErklSteuerWriter.h"
#include "comp/tavikzop2/xml/ErklaerungssteuerReader.h"
#include "erklxml/ErklVorpruefung.h"
#include "tests/frame/LeseHilfe.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>

namespace {

using tavik::zop2::ErklaerungssteuerReader;

// Line fields of the main form and the asset register, each filled in up to
// 99 lines per running number: as many distinct values as asked for.
std::string felderMit(int64_t anzahl)
{
    static const char* const felder[] = {"6000202", "6000203", "6002302", "6002303", "6007011", "6007012"};
    std::string text;
    text.reserve(static_cast<size_t>(anzahl) * 64);
    int64_t geschrieben = 0;
    for (int lfdNr = 1; geschrieben < anzahl; ++lfdNr) {
        for (const char* nr : felder) {
            for (int index = 1; index <= 99 && geschrieben < anzahl; ++index, ++geschrieben) {
                text += "<Feld nr=\"";
                text += nr;
                text += "\" lfdNr=\"" + std::to_string(lfdNr) + "\" index=\"" + std::to_string(index) + "\" wert=\"" +
                        std::to_string(geschrieben % 100000) + ",00\"/>\n";
            }
        }
    }
    return text;
}

std::string erklaerungMit(int64_t anzahl) { return tavik::testing::erklaerung(felderMit(anzahl)); }

void BM_ReadEds(benchmark::State& state)
{
    const std::string xml = erklaerungMit(state.range(0));
    const auto& meta = tavik::testing::beispielMeta();
    for (auto _ : state) {
        tavik::zop2::ZOPErklDaten daten;
        ErklaerungssteuerReader reader(nullptr);
        if (reader.readErklXmlDaten(daten, ErklaerungssteuerReader::Dialekt::EDS, xml, &meta) != 0) {
            state.SkipWithError("reading failed");
            break;
        }
        benchmark::DoNotOptimize(daten.getFeldwertMap().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadEds)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BareSaxParse(benchmark::State& state) { tavik::bench::leererSaxParse(state, erklaerungMit(state.range(0))); }
BENCHMARK(BM_BareSaxParse)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Heap held by a read block, per field value.
void BM_HeapPerField(benchmark::State& state)
{
    const std::string xml = erklaerungMit(state.range(0));
    const auto& meta = tavik::testing::beispielMeta();
    double proFeld = 0;
    for (auto _ : state) {
        const size_t vorher = mallinfo2().uordblks;
        auto daten = std::make_unique<tavik::zop2::ZOPErklDaten>();
        ErklaerungssteuerReader reader(nullptr);
        reader.readErklXmlDaten(*daten, ErklaerungssteuerReader::Dialekt::EDS, xml, &meta);
        const size_t nachher = mallinfo2().uordblks;
        proFeld = static_cast<double>(nachher - vorher) / static_cast<double>(state.range(0));
        benchmark::DoNotOptimize(daten.get());
    }
    state.counters["heap_bytes_per_field"] = proFeld;
}
BENCHMARK(BM_HeapPerField)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The look over the bytes before the parse, on its own, beside BM_ReadEds.
void BM_LookBeforeTheParse(benchmark::State& state)
{
    const std::string xml = erklaerungMit(state.range(0));
    for (auto _ : state) {
        tavik::erklxml::pruefeVorab(xml);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_LookBeforeTheParse)->Arg(100000)->Unit(benchmark::kMillisecond);

// One element with n attributes of one local name in n namespaces, which
// the parser would check against each other in time n squared: refused in
// time linear in n.
void BM_CrowdedElementRefused(benchmark::State& state)
{
    std::string feld = "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"x\"";
    for (int64_t i = 0; i < state.range(0); ++i) {
        const std::string p = "p" + std::to_string(i);
        feld += " xmlns:" + p + "=\"urn:" + std::to_string(i) + "\" " + p + ":a=\"\"";
    }
    // The crowded element stands at the end, behind ordinary fields of the
    // same size, so that the look passes over all of the input.
    const std::string xml = tavik::testing::erklaerung(felderMit(state.range(0) / 2) + feld + "/>");
    const auto& meta = tavik::testing::beispielMeta();
    for (auto _ : state) {
        tavik::zop2::ZOPErklDaten daten;
        ErklaerungssteuerReader reader(nullptr);
        if (reader.readErklXmlDaten(daten, ErklaerungssteuerReader::Dialekt::EDS, xml, &meta) != 610301006) {
            state.SkipWithError("not refused");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CrowdedElementRefused)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(80000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_WriteNds(benchmark::State& state)
{
    const std::string xml = erklaerungMit(state.range(0));
    const auto& meta = tavik::testing::beispielMeta();
    tavik::zop2::ZOPErklDaten daten;
    ErklaerungssteuerReader reader(nullptr);
    reader.readErklXmlDaten(daten, ErklaerungssteuerReader::Dialekt::EDS, xml, &meta);
    for (auto _ : state) {
        std::string text;
        tavik::zop2::ErklSteuerWriter::schreibeNutzdatenblock(nullptr, daten, meta, {{"Vorsatzdat", ""}}, text);
        benchmark::DoNotOptimize(text.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteNds)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
