// The form's processing of one declaration: building the step chain, and
// the whole process call (checks, validator, enrichments) over a read
// declaration, as the data processing service runs it for the host.

#include "bench/Datei.h"
#include "form/EUERDataProcessingService.h"
#include "form/EUERProcessingSteps.h"
#include "form/PluginEntry.h"
#include "host/lib/Request.h"
#include "host/lib/ResultCollector.h"
#include "host/lib/StandInHost.h"
#include "host/lib/StandInHostServices.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using tavik::bench::datei;

tavik::euer::EUERDataProcessingService& service()
{
    static tavik::euer::EUERDataProcessingService s(tavik::euer::getValidator(), nullptr, 0, 0,
                                                    tavik::euer::getProcessingInformation(), nullptr);
    return s;
}

void BM_BuildChain(benchmark::State& state)
{
    const tavik::zop2::DataProcessingInfo info(tavik::euer::getProcessingInformation());
    for (auto _ : state) {
        tavik::euer::EUERProcessingSteps steps(tavik::euer::getValidator(), "EUER", info);
        benchmark::DoNotOptimize(&steps);
    }
}
BENCHMARK(BM_BuildChain);

void BM_ProcessDeclaration(benchmark::State& state)
{
    tavik::host::StandInHost::instanz().protokolldienst().setSchwelle(5);
    tavik::host::Request request(datei("tests/plugin/daten/gueltig-eds.xml"));
    if (service().readEds(&request) != 0) {
        state.SkipWithError("the declaration cannot be read");
        return;
    }
    tavik::host::StandInHostServices services;
    for (auto _ : state) {
        tavik::host::ResultCollector result;
        benchmark::DoNotOptimize(service().process(&request, &services, &result));
    }
}
BENCHMARK(BM_ProcessDeclaration);

} // namespace

BENCHMARK_MAIN();
