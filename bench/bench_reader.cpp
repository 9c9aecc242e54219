// Reading a declaration: the reader over declarations of up to 100,000 field
// values, beside a bare SAX parse of the same bytes with an empty handler,
// and the heap the read data block holds per field (which stays flat as the
// declarations grow: memory grows linearly with the fields).

#include "bench/LeererSaxParse.h"
#include "comp/tavikzop2/xml/ErklSteuerWriter.h"
#include "comp/tavikzop2/xml/ErklaerungssteuerReader.h"
#include "tests/frame/LeseHilfe.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>

namespace {

using tavik::zop2::ErklaerungssteuerReader;

// Line fields of the main form and the asset register, each filled in up to
// 99 lines per running number: as many distinct values as asked for.
std::string erklaerungMit(int64_t anzahl)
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
                text += "\" lfdNr=\"" + std::to_string(lfdNr) + "\" index=\"" + std::to_string(index) +
                        "\" wert=\"" + std::to_string(geschrieben % 100000) + ",00\"/>\n";
            }
        }
    }
    return tavik::testing::erklaerung(text);
}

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

void BM_BareSaxParse(benchmark::State& state)
{
    tavik::bench::leererSaxParse(state, erklaerungMit(state.range(0)));
}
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
