// Memory over many checks in one process: one declaration read and checked
// 10,000 times through the data processing service, as a long-running host
// would. The figure is the memory at the start and at the end (resident set
// and heap in use, in counters), which must stay flat; the time is secondary.

#include "bench/Datei.h"
#include "form/EUERDataProcessingService.h"
#include "form/PluginEntry.h"
#include "host/lib/Request.h"
#include "host/lib/ResultCollector.h"
#include "host/lib/StandInHost.h"
#include "host/lib/StandInHostServices.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using tavik::bench::datei;

// Resident set in KiB, from /proc.
double residentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string zeile; std::getline(status, zeile);) {
        if (zeile.rfind("VmRSS:", 0) == 0) {
            return std::stod(zeile.substr(6));
        }
    }
    return 0;
}

double heapKiB()
{
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

void BM_RepeatedChecks(benchmark::State& state, const char* name)
{
    tavik::host::StandInHost::instance().logService().setThreshold(5);
    tavik::euer::EUERDataProcessingService service(tavik::euer::getValidator(), nullptr, 0, 0,
                                                   tavik::euer::getProcessingInformation(), nullptr);
    tavik::host::StandInHostServices services;
    const std::string xml = datei(name);
    const auto pruefe = [&] {
        tavik::host::Request request(xml);
        request.environment().hinweisPruefung = true;
        request.environment().uebermittlung = true;
        tavik::host::ResultCollector result;
        if (service.readEds(&request) != 0) return false;
        benchmark::DoNotOptimize(service.process(&request, &services, &result));
        return true;
    };
    // A first check builds what lives for the process (metadata, validator).
    if (!pruefe()) {
        state.SkipWithError("the declaration cannot be read");
        return;
    }
    const double rssStart = residentKiB();
    const double heapStart = heapKiB();
    for (auto _ : state) {
        pruefe();
    }
    state.counters["rss_start_KiB"] = rssStart;
    state.counters["rss_end_KiB"] = residentKiB();
    state.counters["heap_start_KiB"] = heapStart;
    state.counters["heap_end_KiB"] = heapKiB();
}
BENCHMARK_CAPTURE(BM_RepeatedChecks, einzel, "examples/euer2019-einzel-eds.xml")
    ->Iterations(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RepeatedChecks, gesellschaft, "examples/euer2019-gesellschaft-eds.xml")
    ->Iterations(10000)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
