// The formal check of one value through its format, which every delivered
// value of a declaration passes, and the catalogue lookups behind its texts.
#include "rules/format/DefaultFehlerLookup.h"
#include "rules/format/FormatCheckContext.h"
#include "rules/format/FormatDefinitionDatum.h"
#include "rules/format/FormatDefinitionString.h"
#include "rules/format/FormatDefinitionZahl.h"
#include "rules/iface/IDaten.h"
#include "rules/iface/IErgebnis.h"
#include "rules/value/DarstellungsInformation.h"
#include "rules/value/RtIdentifier.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

using namespace kavronrules_48_0;

namespace {

class Verwerfen : public IErgebnis {
public:
    void addInfo(const std::string&, const std::string&, const IIdentifier&, const std::string&) override {}
    void addHinweis(const std::string&, const std::string&, const IIdentifier&, const std::string&) override {}
    void addFehler(const std::string&, const std::string&, const IIdentifier&, const std::string&) override {}
    // Stays 0 even after addFehler, because nothing is recorded; a check's outcome reaches the
    // benchmarks only through the return value of validate.
    uint32_t getAnzahlFehler() const override { return 0; }
};

class Pfad : public IDaten {
public:
    std::string getWert(const IIdentifier&) const override { return ""; }
    std::string getPfad(const IIdentifier&) const override { return "/[]/6000302[1]"; }
    IDatenIterator* createIterator() const override { throw std::logic_error("not used"); }
};

int32_t pruefe(const IFormatDefinition& format, const std::string& wert)
{
    static const DarstellungsInformationIntern darstellung(',', DarstellungsInformation(), 2019);
    static const RtExternalIdentifier id("/EUER/AnlEUER801/6000302", {1, 1}, -2);
    static Verwerfen sink;
    static const Pfad daten;
    // Built anew on each call with its own copy of the text, so every timing includes that copy
    // and the construction of the context.
    FormatCheckContext context(std::string(wert), &id, &sink, false, &darstellung, nullptr, nullptr, &daten);
    return format.validate(context, nullptr);
}

// The values are matched to members by position, so their order must follow ZahlFormatDaten.
const ZahlFormatDaten kBetrag = {false, true, false, 12, 2, -1, -1, 4, -1, 15, true, "", ""};

void BM_AmountValid(benchmark::State& state)
{
    const FormatDefinitionZahl format(kBetrag);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pruefe(format, "123456,78"));
    }
}
BENCHMARK(BM_AmountValid);

void BM_AmountReported(benchmark::State& state)
{
    const FormatDefinitionZahl format(kBetrag);
    for (auto _ : state) {
        // Uses the same format as BM_AmountValid, so a gap between the two timings comes from the
        // text alone.
        benchmark::DoNotOptimize(pruefe(format, "05,00"));
    }
}
BENCHMARK(BM_AmountReported);

void BM_FreeText(benchmark::State& state)
{
    const FormatDefinitionString format(StringFormatDaten{-1, 999, -1, 999, "", "", false, false});
    const std::string text = "Bezeichnung des Wirtschaftsguts mit Umlauten äöü";
    for (auto _ : state) {
        benchmark::DoNotOptimize(pruefe(format, text));
    }
}
BENCHMARK(BM_FreeText);

void BM_Date(benchmark::State& state)
{
    const FormatDefinitionDatum format(DatumFormatDaten{"dd.MM.yyyy", true, 0});
    for (auto _ : state) {
        benchmark::DoNotOptimize(pruefe(format, "31.12.2019"));
    }
}
BENCHMARK(BM_Date);

void BM_CatalogueLookup(benchmark::State& state)
{
    for (auto _ : state) {
        // One iteration makes both lookups; the reported time is their sum.
        benchmark::DoNotOptimize(getFormalerFehlertext(41));
        benchmark::DoNotOptimize(getFehlertextZuFehlerId("ungueltigeIBAN", 603));
    }
}
BENCHMARK(BM_CatalogueLookup);

} // namespace

BENCHMARK_MAIN();
