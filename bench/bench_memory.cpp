// Memory over many checks in one process: one declaration read and checked
// 10,000 times through the data processing service, as a long-running host
// would. The figure is the memory at the start and at the end (resident set
// and heap in use, in counters), which must stay flat; the time is secondary.
// Then the peak of `tavik-host check` over declarations of 40 MB whose bulk
// stands outside the data block in what the parser would hold whole (a
// value, a comment, a processing instruction), and over one that gives
// eight million warnings, beside 30 MB plus twice the input. Last the peaks
// of `tavik-host write-nds` (to a file, to standard output, as JSON) and
// of `tavik-host print` beside `check --all` of the same generated
// declaration of 300,000 and 1,000,000 values: write-nds beside the check's
// own peak plus the written block plus 10 MB, the print beside the check's
// own peak plus 20 MB plus the identifiers the block keeps for the print
// side (at most 100 bytes a value, comp/tavikzop2/daten/IdentifierAblage.h).

#include "bench/Datei.h"
#include "bench/GenerierteErklaerung.h"
#include "bench/HostLauf.h"
#include "form/EUERDataProcessingService.h"
#include "form/PluginEntry.h"
#include "host/lib/Request.h"
#include "host/lib/ResultCollector.h"
#include "host/lib/StandInHost.h"
#include "host/lib/StandInHostServices.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    tavik::host::StandInHost::instanz().protokolldienst().setSchwelle(5);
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

// A declaration of the sample with `umfang` bytes of 'x' in the place that
// `art` names, written to a file piece by piece (this process stays small:
// the child's peak counts its parent's until it execs).
std::string grosseDatei(const std::string& art, std::size_t umfang)
{
    std::string xml = datei("examples/euer2019-einzel-eds.xml");
    const std::size_t kopf = xml.find("<TransferHeader");
    const std::size_t stelle = art == "value" ? xml.find('>', kopf) : kopf;
    const std::string vorher = art == "value" ? " a=\"" : art == "comment" ? "<!--" : "<?pi ";
    const std::string nachher = art == "value" ? "\"" : art == "comment" ? "-->" : "?>";
    const std::string pfad =
        (std::filesystem::temp_directory_path() / ("bench_memory_" + std::to_string(::getpid()) + "_" + art + ".xml"))
            .string();
    std::ofstream aus(pfad, std::ios::binary);
    aus << xml.substr(0, stelle) << vorher;
    const std::string stueck(1 << 20, 'x');
    for (std::size_t geschrieben = 0; geschrieben < umfang; geschrieben += stueck.size()) {
        aus.write(stueck.data(), static_cast<std::streamsize>(std::min(stueck.size(), umfang - geschrieben)));
    }
    aus << nachher << xml.substr(stelle);
    return pfad;
}

// Peak resident memory of `tavik-host check` of the file at pfad (the
// largest of the rounds), beside the limit of 30 MB plus twice the input;
// the file is removed afterwards.
void hostSpitzeMessen(benchmark::State& state, const std::string& pfad)
{
    const double eingabeMB = static_cast<double>(std::filesystem::file_size(pfad)) / (1024.0 * 1024.0);
    double spitze = 0;
    for (auto _ : state) {
        const tavik::bench::HostLauf lauf = tavik::bench::starteHost({"check", pfad});
        if (!lauf.ok) {
            state.SkipWithError("tavik-host check failed");
            break;
        }
        state.SetIterationTime(lauf.sekunden);
        spitze = std::max(spitze, lauf.spitzeMB);
    }
    std::remove(pfad.c_str());
    const double grenzeMB = 30.0 + 2.0 * eingabeMB;
    state.counters["peak_MB"] = spitze;
    state.counters["input_MB"] = eingabeMB;
    state.counters["limit_MB"] = grenzeMB;
    if (spitze > grenzeMB) {
        state.SkipWithError("the check's peak lies beyond 30 MB plus twice the input");
    }
}

// A 40 MB attribute value, comment or processing instruction outside the
// data block.
void BM_HostPeakOutsideTheBlock(benchmark::State& state, const char* art)
{
    hostSpitzeMessen(state, grosseDatei(art, 40u << 20));
}
BENCHMARK_CAPTURE(BM_HostPeakOutsideTheBlock, value, "value")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostPeakOutsideTheBlock, comment, "comment")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostPeakOutsideTheBlock, pi, "pi")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The sample with `anzahl` unknown elements "<u/>" (four bytes each) at the
// start of its declaration, written to a file piece by piece: the reader
// warns about each, so the run logs as many lines.
std::string dateiMitWarnungen(std::size_t anzahl)
{
    const std::string xml = datei("examples/euer2019-einzel-eds.xml");
    const std::string anker = "<Jahressteuererklaerung version=\"2\">";
    const std::size_t stelle = xml.find(anker) + anker.size();
    const std::string pfad =
        (std::filesystem::temp_directory_path() / ("bench_memory_" + std::to_string(::getpid()) + "_warnungen.xml"))
            .string();
    std::ofstream aus(pfad, std::ios::binary);
    aus << xml.substr(0, stelle);
    std::string stueck;
    for (int i = 0; i < (1 << 16); ++i) stueck += "<u/>";
    const std::size_t jeStueck = stueck.size() / 4;
    for (std::size_t geschrieben = 0; geschrieben < anzahl; geschrieben += jeStueck) {
        aus.write(stueck.data(), static_cast<std::streamsize>(4 * std::min(jeStueck, anzahl - geschrieben)));
    }
    aus << xml.substr(stelle);
    return pfad;
}

// Peak resident memory of `tavik-host check` over a declaration of 32 MB
// that gives eight million warnings, beside 30 MB plus twice the input: the
// log goes out line by line, the run keeps only the lines it prints.
void BM_HostPeakWithMillionsOfWarnings(benchmark::State& state)
{
    hostSpitzeMessen(state, dateiMitWarnungen(8'000'000));
}
BENCHMARK(BM_HostPeakWithMillionsOfWarnings)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The generated declaration of that many values (the line fields of the
// main form and the asset register) in a file of its own.
std::string generierteDatei(int64_t werte)
{
    const std::string xml = tavik::bench::generierteErklaerung(werte);
    const std::string pfad = (std::filesystem::temp_directory_path() /
                              ("bench_memory_" + std::to_string(::getpid()) + "_" + std::to_string(werte) + ".xml"))
                                 .string();
    std::ofstream(pfad, std::ios::binary) << xml;
    return pfad;
}

// The peaks of `check --all`, `write-nds` to a file, to standard output
// and as JSON on standard output, and `print` of one generated
// declaration, each in a child process of its own (one round: the print of
// a million values takes minutes). write-nds, which hands the host the
// block whole, is held to the check's own peak plus the block plus 10 MB,
// the print to the check's own peak plus 20 MB plus the identifiers'
// stated cost of each value.
void BM_HostPeakOfWriteNdsAndPrintBesideCheckAll(benchmark::State& state)
{
    const std::string pfad = generierteDatei(state.range(0));
    const double eingabeMB = static_cast<double>(std::filesystem::file_size(pfad)) / (1024.0 * 1024.0);
    const std::string nds = pfad + ".nds.xml";
    const std::string pdf = pfad + ".pdf";
    double pruefung = 0, datei = 0, ausgabe = 0, json = 0, druck = 0, blockMB = 0;
    bool ok = true;
    for (auto _ : state) {
        const auto lauf = [&](const std::vector<std::string>& argumente, double& spitze) {
            const tavik::bench::HostLauf l = tavik::bench::starteHost(argumente);
            ok = ok && l.ok;
            spitze = std::max(spitze, l.spitzeMB);
            return l.sekunden;
        };
        lauf({"check", pfad, "--all"}, pruefung);
        double sekunden = lauf({"write-nds", pfad, "-o", nds}, datei);
        if (std::filesystem::exists(nds)) {
            blockMB = static_cast<double>(std::filesystem::file_size(nds)) / (1024.0 * 1024.0);
        }
        sekunden += lauf({"write-nds", pfad}, ausgabe);
        sekunden += lauf({"--json", "write-nds", pfad}, json);
        sekunden += lauf({"print", pfad, "-o", pdf}, druck);
        state.SetIterationTime(sekunden);
    }
    std::remove(pfad.c_str());
    std::remove(nds.c_str());
    std::remove(pdf.c_str());
    if (!ok) {
        state.SkipWithError("tavik-host failed");
        return;
    }
    const double grenzeMB = pruefung + blockMB + 10.0;
    // What comp/tavikzop2/daten/IdentifierAblage.h states the identifiers
    // of the print side cost at most.
    constexpr double kKennungJeWertBytes = 100.0;
    const double kennungenMB = kKennungJeWertBytes * static_cast<double>(state.range(0)) / (1024.0 * 1024.0);
    state.counters["input_MB"] = eingabeMB;
    state.counters["nds_MB"] = blockMB;
    state.counters["write_nds_limit_MB"] = grenzeMB;
    state.counters["check_all_MB"] = pruefung;
    state.counters["write_nds_file_MB"] = datei;
    state.counters["write_nds_stdout_MB"] = ausgabe;
    state.counters["write_nds_json_MB"] = json;
    state.counters["print_MB"] = druck;
    state.counters["print_limit_MB"] = pruefung + 20.0 + kennungenMB;
    // An error hides the counters, so its text gives the figures.
    char zahlen[256];
    std::snprintf(zahlen, sizeof zahlen,
                  " (MB: input %.1f, check --all %.1f, block %.1f, write-nds %.1f / %.1f / %.1f, print %.1f)",
                  eingabeMB, pruefung, blockMB, datei, ausgabe, json, druck);
    std::string fehler;
    if (std::max({datei, ausgabe, json}) > grenzeMB) {
        fehler = std::string("the peak of write-nds lies beyond the check's own plus the block plus 10 MB") + zahlen;
    } else if (druck > pruefung + 20.0 + kennungenMB) {
        fehler =
            std::string("the peak of the print lies beyond the check's own plus 20 MB plus its identifiers") + zahlen;
    }
    if (!fehler.empty()) state.SkipWithError(fehler.c_str());
}
BENCHMARK(BM_HostPeakOfWriteNdsAndPrintBesideCheckAll)
    ->Arg(300'000)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--miss_host") == 0) {
        return tavik::bench::missHost(argv + 2);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
