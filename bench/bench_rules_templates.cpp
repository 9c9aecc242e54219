// Template resolution and pattern matching through the process-wide cache,
// the two steps every generated rule test repeats per binding.
#include "rules/index/FieldTemplate.h"
#include "rules/index/IterationState.h"
#include "rules/value/Datum.h"
#include "rules/value/Pattern.h"
#include "rules/value/RationalNumber.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace kavronrules_48_0;

namespace {

// Times building, parsing and resolving field templates, matching a text against a pattern, and
// strict date reading and rational arithmetic. The template made here serves two benchmarks: one
// builds it inside the timed loop, the other builds it beforehand and times only resolve. The two
// matching benchmarks form a similar pair, with the pattern fetched from the cache on each pass or
// held ready.
FieldTemplate regelOperand()
{
    return SemanticIndexTemplateBuilder()
        .setFeld("6000603")
        .setLineLevel(true)
        .setFirstIndex(-2)
        .addIndex(1)
        .addIndex(-1)
        .build();
}

void BM_BuildOperand(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(regelOperand());
    }
}
BENCHMARK(BM_BuildOperand);

void BM_ResolveOperand(benchmark::State& state)
{
    FieldTemplate t = regelOperand();
    IterationState binding({-2, 1, 7}, "");
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.resolve(binding));
    }
}
BENCHMARK(BM_ResolveOperand);

void BM_ResolveSemanticOperand(benchmark::State& state)
{
    FieldTemplate t = parseFieldTemplate("K@-2@-6#Art@-2@1");
    IterationState binding({-2, -6}, "A");
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.resolve(binding));
    }
}
BENCHMARK(BM_ResolveSemanticOperand);

void BM_ParseTemplateText(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseFieldTemplate("Kz@e@1@1-99->Bez"));
    }
}
BENCHMARK(BM_ParseTemplateText);

void BM_MatchThroughCache(benchmark::State& state)
{
    const std::string pattern = "[0-9]{1,13}(,[0-9]{2})?";
    const std::string subject = "1234567,89";
    for (auto _ : state) {
        // The cache lookup is part of the timed work. Pattern and subject are the same as in
        // BM_MatchPrecompiled, so the single-threaded difference between the two is the cost of
        // the lookup.
        PatternMatcher m(PatternCache::getPattern(pattern), subject);
        benchmark::DoNotOptimize(m.matches());
    }
}
// With four threads, all of them ask for the same pattern at once, which shows what sharing the
// cache costs against the single-threaded run.
BENCHMARK(BM_MatchThroughCache)->Threads(1)->Threads(4);

void BM_MatchPrecompiled(benchmark::State& state)
{
    Pattern p("[0-9]{1,13}(,[0-9]{2})?");
    const std::string subject = "1234567,89";
    for (auto _ : state) {
        PatternMatcher m(p, subject);
        benchmark::DoNotOptimize(m.matches());
    }
}
BENCHMARK(BM_MatchPrecompiled);

void BM_ReadDateStrictly(benchmark::State& state)
{
    // A real date only because 2020 is a leap year, so the day check must take the year into
    // account.
    DatumText text("29.02.2020", "dd.MM.yyyy");
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseDatumStreng(text));
    }
}
BENCHMARK(BM_ReadDateStrictly);

void BM_RationalSum(benchmark::State& state)
{
    RationalNumber a("1234,56");
    RationalNumber b("0.19");
    for (auto _ : state) {
        // With the comma read as decimal sign, b * a is 234.5664 and the sum 1469.1264, which
        // leaves runde decimals beyond the second to deal with.
        benchmark::DoNotOptimize((a + b * a).runde(2, 0));
    }
}
BENCHMARK(BM_RationalSum);

} // namespace

BENCHMARK_MAIN();
