// The identifier verifiers on valid values: the fixed patterns are compiled
// once, so a call costs its matches and its arithmetic. The IBAN's country
// pattern and the tax number's negative patterns are compiled per call.

#include "tests/rules/FakeDefdatenSteuernummer.h"

#include "rules/verifier/FeldtypVerifier.h"

#include <benchmark/benchmark.h>

using namespace kavronrules_48_0;

namespace {

// The result of verify is kept from being optimised away but not looked at, so wert has to be a
// valid value: a refused one could end the work early and the time would mean something else.
// defdaten stays null for the verifiers that are measured without definition data.
void pruefe(benchmark::State& state, IFeldtypVordefiniert& verifier, const std::string& wert,
            const IDefdatenSteuernummer* defdaten = nullptr)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(verifier.verify(wert, defdaten));
    }
}

void BM_IBAN(benchmark::State& state) { pruefe(state, IBANVerifier::getInstance(), "DE89370400440532013000"); }

void BM_UStIdNr(benchmark::State& state) { pruefe(state, UStIdNrVerifier::getInstance(), "NL123456789B13"); }

void BM_EMail(benchmark::State& state) { pruefe(state, EMailVerifier::getInstance(), "max.mustermann@example.de"); }

void BM_IdNr(benchmark::State& state) { pruefe(state, IdNrVerifier::getInstance(), "86095742719"); }

void BM_Steuernummer(benchmark::State& state)
{
    verifiertest::DefdatenSteuernummer defdaten;
    // Neither pattern fits the number below, so neither stops it: in 9113012345671 the digits five
    // to eight are 0123, not 0000, and the third and fourth are 13, not 99.
    defdaten.muster[91] = {{"91[0-9]{2}0000.*", ""}, {"9199.*", ""}};
    pruefe(state, SteuernummerVerifier::getInstance(), "9113012345671", &defdaten);
}

void BM_SteuernummerConvert(benchmark::State& state)
{
    verifiertest::DefdatenSteuernummer defdaten;
    // The input of convert is the notation with slashes and the 91 behind the @, not the plain
    // digits that verify gets above.
    const std::string wert = "113/123/45671@91";
    for (auto _ : state) {
        benchmark::DoNotOptimize(SteuernummerVerifier::getInstance().convert(wert, &defdaten));
    }
}

void BM_EinheitswertAktenzeichen(benchmark::State& state)
{
    verifiertest::DefdatenSteuernummer defdaten;
    pruefe(state, EWAzVerifier::getInstance(), "9102412345678901233", &defdaten);
}

} // namespace

BENCHMARK(BM_IBAN);
BENCHMARK(BM_UStIdNr);
BENCHMARK(BM_EMail);
BENCHMARK(BM_IdNr);
BENCHMARK(BM_Steuernummer);
BENCHMARK(BM_SteuernummerConvert);
BENCHMARK(BM_EinheitswertAktenzeichen);

BENCHMARK_MAIN();
