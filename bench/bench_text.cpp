// Throughput of the text utilities on texts of the size the reader and the
// rules handle: field values, field paths and messages.
#include "util/CharacterTable.h"
#include "util/Conversions.h"
#include "util/NumberText.h"
#include "util/TextFunctions.h"
#include "util/Utf8.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace tavik::util;

namespace {

// Times the text helpers on short constants and on a German sample text that langerText repeats to
// the wanted length before the timed loop starts. The benchmarks that measure or check characters
// also report a byte rate; the others report time per call only.
const std::string kWert = "  Müllerstraße 12, 80331 München  ";
const std::string kPfad = "/EUER/Betriebseinnahmen/Umsatzsteuerpflichtige_Betriebseinnahmen/Betrag";

std::string langerText(std::size_t repeats)
{
    std::string text;
    for (std::size_t i = 0; i < repeats; ++i) {
        // In UTF-8 one repetition is 31 characters but 37 bytes, since six letters take two bytes
        // each; 64 repetitions make 2,368 bytes.
        text += "Grüße aus Köln, Ärger über Öl; ";
    }
    return text;
}

void BM_Trim(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(trim(kWert, kBlankSet));
    }
}
BENCHMARK(BM_Trim);

void BM_Utf8Length(benchmark::State& state)
{
    const std::string text = langerText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(utf8Length(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Utf8Length)->Arg(1)->Arg(64);

void BM_IsValidCharacterSet(benchmark::State& state)
{
    const std::string text = langerText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // Benchmark arguments are integers, so the second one carries the flag: 0 passes false, 1
        // passes true.
        benchmark::DoNotOptimize(isValidCharacterSet(text, state.range(1) != 0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_IsValidCharacterSet)->Args({64, 0})->Args({64, 1});

void BM_FindInvalidCharacter(benchmark::State& state)
{
    const std::string text = langerText(64);
    for (auto _ : state) {
        benchmark::DoNotOptimize(findInvalidCharacter(text, true));
    }
    // Counts the whole text, which is right only while the search finds nothing and runs to the
    // end; keep the sample free of characters it would report.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FindInvalidCharacter);

void BM_ToUpper(benchmark::State& state)
{
    const std::string text = langerText(8);
    for (auto _ : state) {
        benchmark::DoNotOptimize(toUpper(text));
    }
}
BENCHMARK(BM_ToUpper);

void BM_CutTokenPath(benchmark::State& state)
{
    for (auto _ : state) {
        // cutToken consumes its input, so each pass needs a fresh copy, and that copy is timed
        // too. The loop ends because every call shortens rest, including the first, where the path
        // starts with the separator.
        std::string rest = kPfad;
        while (!rest.empty()) {
            benchmark::DoNotOptimize(cutToken(rest, "/"));
        }
    }
}
BENCHMARK(BM_CutTokenPath);

void BM_Split(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(split(kPfad, "/"));
    }
}
BENCHMARK(BM_Split);

void BM_IntegerRoundTrip(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        // The number changes on every pass and gains digits as the run goes on, so the time is an
        // average over different lengths.
        benchmark::DoNotOptimize(toInt(toString(i++)));
    }
}
BENCHMARK(BM_IntegerRoundTrip);

void BM_ToDouble(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(toDouble(" -1234567,89 "));
    }
}
BENCHMARK(BM_ToDouble);

void BM_GroupThousands(benchmark::State& state)
{
    for (auto _ : state) {
        // Times both steps together, with grouping applied to the normalized text.
        benchmark::DoNotOptimize(groupThousands(normalizeNumber("-0001234567,89")));
    }
}
BENCHMARK(BM_GroupThousands);

void BM_ReplaceAll(benchmark::State& state)
{
    const std::string text = langerText(16);
    for (auto _ : state) {
        // Only the ö in Köln matches, not the capital Ö, so 16 repetitions give 16 replacements.
        // Both strings are two bytes long in UTF-8, so the length of the text stays the same.
        benchmark::DoNotOptimize(replaceAll(text, "ö", "oe"));
    }
}
BENCHMARK(BM_ReplaceAll);

void BM_UrlEscape(benchmark::State& state)
{
    const std::string text = langerText(8);
    for (auto _ : state) {
        benchmark::DoNotOptimize(urlUnescape(urlEscape(text)));
    }
}
BENCHMARK(BM_UrlEscape);

} // namespace
BENCHMARK_MAIN();
