// The cost of checking a declaration against the cost of parsing its bytes.
// Every round parses the same bytes bare (empty SAX handler) and then runs
// the measured work, so each round yields its own ratio; the median of
// those ratios is the counter "x_parse", steady even on a loaded machine.
// Measured: the command line's first look at the declaration (dialect and
// TransferHeader, which tavik-host reads before the plug-in), in a child
// process as tavik-host takes it; reading;
// reading plus the formal check; the full check with
// every rule as the data processing service runs it for the host (reading
// the declaration, then the process call). Generated declarations of 1,000
// to 100,000 values and the samples; with --mit_million also 1,000,000
// values, of two kinds (see Art). Then the full check of each size against
// the next, ten times as large, side by side (see wachstum), and the
// throughput of one shared validator on 1 and 8 threads, apart and in
// paired rounds. Last, the
// stand-in host as a person runs it, as a child process: the peak memory of
// `tavik-host check` beside the limit 30 MB + 2 x the input, the whole `check` of the
// larger sizes against a bare parse of the same bytes, and the start,
// `check` of the single-owner sample against `--version`.

#include "bench/Datei.h"
#include "bench/GenerierteErklaerung.h"
#include "bench/HostLauf.h"
#include "bench/LeererSaxParse.h"
#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "comp/tavikzop2/xml/ErklaerungssteuerReader.h"
#include "form/EUERDataProcessingService.h"
#include "form/PluginEntry.h"
#include "host/cli/ErsterBlick.h"
#include "host/lib/Request.h"
#include "host/lib/ResultCollector.h"
#include "host/lib/StandInHost.h"
#include "host/lib/StandInHostServices.h"
#include "rules/iface/IERValidator.h"
#include "rules/iface/ILogger.h"
#include "rules/value/ErgebnisFacade.h"
#include "rules/value/ValidierungsModus.h"
#include "tests/frame/LeseHilfe.h"
#include "validator/Tabellen_tavik_77_2019.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using tavik::zop2::ErklaerungssteuerReader;
using Uhr = std::chrono::steady_clock;

using tavik::bench::datei;
using tavik::bench::HostLauf;
using tavik::bench::missHost;
using tavik::bench::programmPfad;
using tavik::bench::starteHost;
using tavik::bench::starteProgramm;

// The two kinds of generated declaration: the main form's and the asset
// register's line fields over running number after running number (most
// values of the larger sizes stand beyond the allowed running number and
// end as formal errors), and a partnership whose partners fill the lines of
// the annexes SE, AVSE and ER (every value where the catalogue allows it).
enum class Art { UeberLfdNr, Gueltig };

// Each size is generated once per process: the benchmarks share the bytes.
const std::string& erklaerungMit(int64_t anzahl, Art art = Art::UeberLfdNr)
{
    static std::mutex sperre;
    static std::map<std::pair<int64_t, Art>, std::string> erzeugt;
    const std::lock_guard<std::mutex> lock(sperre);
    auto it = erzeugt.find({anzahl, art});
    if (it == erzeugt.end()) {
        it = erzeugt
                 .emplace(std::make_pair(anzahl, art), art == Art::Gueltig
                                                           ? tavik::bench::generiertePartnerErklaerung(anzahl)
                                                           : tavik::bench::generierteErklaerung(anzahl))
                 .first;
    }
    return it->second;
}

tavik::euer::EUERDataProcessingService& service()
{
    static tavik::euer::EUERDataProcessingService s(tavik::euer::getValidator(), nullptr, 0, 0,
                                                    tavik::euer::getProcessingInformation(), nullptr);
    return s;
}

std::size_t nurLesen(const std::string& xml)
{
    tavik::zop2::ZOPErklDaten daten;
    ErklaerungssteuerReader reader(nullptr);
    if (reader.readErklXmlDaten(daten, ErklaerungssteuerReader::Dialekt::EDS, xml,
                                service().getValidator()->getMeta()) != 0) {
        return static_cast<std::size_t>(-1);
    }
    return daten.getFeldwertMap().size();
}

// The look at a sample whose first field carries n attributes, each in a
// namespace of its own, in 8-bit bytes whose declaration names UTF-16 (the
// parser reads them as UTF-8): the reader's look before the parse refuses
// the element before the parser reads it, so the look's time stays that of
// the sample however long the field, where the parser would check the
// attributes against each other in time n squared.
void BM_HostLookStopsBeforeACrowdedField(benchmark::State& state)
{
    std::string xml = datei("examples/euer2019-einzel-eds.xml");
    xml.replace(xml.find("UTF-8"), 5, "UTF-16");
    std::string feld = "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"x\"";
    for (int64_t i = 0; i < state.range(0) / 2; ++i) {
        const std::string p = "p" + std::to_string(i);
        feld += " xmlns:" + p + "=\"urn:" + std::to_string(i) + "\" " + p + ":a=\"\"";
    }
    xml.insert(xml.find("<Feld "), feld + "/>");
    for (auto _ : state) {
        benchmark::DoNotOptimize(tavik::host::cli::ersterBlick(xml).ausgang);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

// Reading plus the formal check alone (the rules do not run): the
// validator is called over the block itself, as the validator step calls
// it, with the mode that stops after the formal check.
std::size_t lesenUndFormal(const std::string& xml)
{
    const kavronrules_48_0::IERValidator* validator = service().getValidator();
    kavronrules_48_0::IMetaDatenartVZApp* meta = validator->getMeta();
    tavik::zop2::ZOPErklDaten daten;
    ErklaerungssteuerReader reader(nullptr);
    if (reader.readErklXmlDaten(daten, ErklaerungssteuerReader::Dialekt::EDS, xml, meta) != 0) {
        return static_cast<std::size_t>(-1);
    }
    kavronrules_48_0::ErgebnisFacade sink;
    kavronrules_48_0::LoggerImpl logger;
    kavronrules_48_0::ValidierungsModus modus;
    modus.stopMode = 0;
    validator->checkAll(&daten, {}, &sink, modus, &logger);
    return sink.getEntries().size();
}

// The host's request for the next full check on this thread. The host
// holds the declaration in its request before it calls the exports, so
// the rounds make it before the clock starts: copying the bytes into it is
// the host's work, not the check's.
thread_local std::unique_ptr<tavik::host::Request> vorbereiteteAnfrage;

void anfrageVorbereiten(const std::string& xml) { vorbereiteteAnfrage = std::make_unique<tavik::host::Request>(xml); }

// The whole check as the host asks for it: reading, then the process call
// with every rule built so far.
std::size_t vollePruefung(const std::string& xml)
{
    std::unique_ptr<tavik::host::Request> request = std::move(vorbereiteteAnfrage);
    if (!request) {
        request = std::make_unique<tavik::host::Request>(xml);
    }
    if (service().readEds(request.get()) != 0) {
        return static_cast<std::size_t>(-1);
    }
    tavik::host::StandInHostServices dienste;
    tavik::host::ResultCollector ergebnis;
    return service().process(request.get(), &dienste, &ergebnis);
}

using Arbeit = std::size_t (*)(const std::string&);

// The median of the rounds' figures (reorders them), 0 for none.
double median(std::vector<double>& werte)
{
    if (werte.empty()) {
        return 0.0;
    }
    std::nth_element(werte.begin(), werte.begin() + static_cast<std::ptrdiff_t>(werte.size() / 2), werte.end());
    return werte[werte.size() / 2];
}
// What a round does before its clock starts; may be null.
using Vorbereitung = void (*)(const std::string&);

// Rounds of (bare parse, work) over the same bytes; the time reported is the
// work's, "x_parse" the median of the rounds' ratios.
void gepaart(benchmark::State& state, const std::string& xml, int64_t werte, Arbeit arbeit, Vorbereitung vorbereiten)
{
    tavik::host::StandInHost::instanz().protokolldienst().setSchwelle(5);
    std::vector<double> quotienten;
    std::size_t antwort = 0;
    for (auto _ : state) {
        if (vorbereiten) {
            vorbereiten(xml);
        }
        const auto a = Uhr::now();
        tavik::bench::leererSaxParseEinmal(xml);
        const auto b = Uhr::now();
        antwort = arbeit(xml);
        const auto c = Uhr::now();
        benchmark::DoNotOptimize(antwort);
        const std::chrono::duration<double> parse = b - a;
        const std::chrono::duration<double> dauer = c - b;
        state.SetIterationTime(dauer.count());
        quotienten.push_back(dauer.count() / parse.count());
    }
    if (antwort == static_cast<std::size_t>(-1)) {
        state.SkipWithError("the declaration cannot be read");
        return;
    }
    state.counters["x_parse"] = median(quotienten);
    state.counters["answer"] = static_cast<double>(antwort);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
    if (werte > 0) {
        state.SetItemsProcessed(state.iterations() * werte);
    }
}

// Ten times the data against ten times the time. Each round checks a
// declaration and one of the same kind with ten times its values, each
// after a bare parse of its bytes, side by side, so that a slow or fast
// spell of the machine falls on both sizes alike (two benchmarks run apart
// scatter by more than the margin asked for). "x_time" is the median of the
// rounds' ratios of check time, "x_parse_time" the same for the bare parse,
// "x_bytes" the ratio of the bytes.
void wachstum(benchmark::State& state, int64_t werte, Art art, Arbeit arbeit, Vorbereitung vorbereiten)
{
    tavik::host::StandInHost::instanz().protokolldienst().setSchwelle(5);
    const std::string& klein = erklaerungMit(werte, art);
    const std::string& gross = erklaerungMit(10 * werte, art);
    std::vector<double> zeit;
    std::vector<double> parse;
    std::size_t antwort = 0;
    for (auto _ : state) {
        double dauer[2][2] = {};
        int stelle = 0;
        for (const std::string* xml : {&klein, &gross}) {
            if (vorbereiten) {
                vorbereiten(*xml);
            }
            const auto a = Uhr::now();
            tavik::bench::leererSaxParseEinmal(*xml);
            const auto b = Uhr::now();
            antwort = arbeit(*xml);
            const auto c = Uhr::now();
            benchmark::DoNotOptimize(antwort);
            dauer[stelle][0] = std::chrono::duration<double>(b - a).count();
            dauer[stelle][1] = std::chrono::duration<double>(c - b).count();
            ++stelle;
        }
        state.SetIterationTime(dauer[0][1] + dauer[1][1]);
        parse.push_back(dauer[1][0] / dauer[0][0]);
        zeit.push_back(dauer[1][1] / dauer[0][1]);
    }
    if (antwort == static_cast<std::size_t>(-1)) {
        state.SkipWithError("the declaration cannot be read");
        return;
    }
    state.counters["x_time"] = median(zeit);
    state.counters["x_parse_time"] = median(parse);
    state.counters["x_bytes"] = static_cast<double>(gross.size()) / static_cast<double>(klein.size());
}

// The throughput of one validator shared by every thread, each checking its
// own request; compare items_per_second of threads:1 and threads:8.
void BM_FullCheckThreads(benchmark::State& state)
{
    tavik::host::StandInHost::instanz().protokolldienst().setSchwelle(5);
    const std::string& xml = erklaerungMit(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(vollePruefung(xml));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Eight threads against one, in the same rounds: each round lets one of
// eight workers check the declaration a few times alone, then all eight as
// many times each at once, so that a slow or fast spell of the machine
// falls on both halves alike (two benchmarks run apart, as above, scatter
// by more than the margin asked for). "x_threads" is the median of the
// rounds' gain in throughput, 8 x (time alone) / (time of the eight). The
// workers live through all rounds and check once before the first, so that
// each thread's own state (its parser, its caches) is warm in every round.
// Each round then lets eight processes do the same as the eight threads:
// children forked before any worker starts, which share nothing but the
// machine. "x_processes" is their gain over the thread alone. Where it is
// no higher than x_threads, the threads lose nothing to each other inside
// the process, and what both miss of 8 is the machine's (cores shared
// with other work, caches, memory).
class Kinder {
public:
    // Forks `anzahl` children that check `xml` when told; only while this
    // process has no thread but the calling one.
    Kinder(int anzahl, const std::string& xml)
    {
        for (int k = 0; k < anzahl; ++k) {
            int hin[2];
            int her[2];
            if (::pipe(hin) != 0) return;
            if (::pipe(her) != 0) {
                ::close(hin[0]);
                ::close(hin[1]);
                return;
            }
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(hin[1]);
                ::close(her[0]);
                for (auto fd : auftrag_) ::close(fd);
                for (auto fd : antwort_) ::close(fd);
                // The command is the number of checks; anything else ends.
                for (char befehl; ::read(hin[0], &befehl, 1) == 1 && befehl >= '1' && befehl <= '9';) {
                    char ok = 'o';
                    for (int i = 0; i < befehl - '0'; ++i) {
                        if (vollePruefung(xml) == static_cast<std::size_t>(-1)) ok = 'f';
                    }
                    if (::write(her[1], &ok, 1) != 1) break;
                }
                ::_exit(0);
            }
            ::close(hin[0]);
            ::close(her[1]);
            if (pid < 0) {
                ::close(hin[1]);
                ::close(her[0]);
                return;
            }
            pids_.push_back(pid);
            auftrag_.push_back(hin[1]);
            antwort_.push_back(her[0]);
        }
    }
    Kinder(const Kinder&) = delete;
    Kinder& operator=(const Kinder&) = delete;
    ~Kinder()
    {
        for (int fd : auftrag_) ::close(fd);
        for (int fd : antwort_) ::close(fd);
        for (pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
    }

    std::size_t anzahl() const { return pids_.size(); }

    // Lets every child check `checks` times at once; the wall time, or a
    // negative one when a child failed.
    double runde(int checks)
    {
        const char befehl = static_cast<char>('0' + checks);
        const auto a = Uhr::now();
        for (int fd : auftrag_) {
            if (::write(fd, &befehl, 1) != 1) return -1;
        }
        bool ok = true;
        for (int fd : antwort_) {
            char antwort = 'f';
            if (::read(fd, &antwort, 1) != 1 || antwort != 'o') ok = false;
        }
        const double sekunden = std::chrono::duration<double>(Uhr::now() - a).count();
        return ok ? sekunden : -1;
    }

private:
    std::vector<pid_t> pids_;
    std::vector<int> auftrag_;
    std::vector<int> antwort_;
};

void BM_FullCheckThreadsPaired(benchmark::State& state)
{
    constexpr int kThreads = 8;
    constexpr int kChecks = 3;
    tavik::host::StandInHost::instanz().protokolldienst().setSchwelle(5);
    const std::string& xml = erklaerungMit(state.range(0));
    // The children start from a process whose service is built and warm.
    vollePruefung(xml);
    Kinder kinder(kThreads, xml);
    if (kinder.anzahl() != kThreads || kinder.runde(1) < 0) {
        state.SkipWithError("the child processes do not start");
        return;
    }
    std::barrier<> start(kThreads + 1);
    std::barrier<> ende(kThreads + 1);
    // Set before the start barrier, which orders it for the workers.
    int aktive = kThreads;
    int checks = 1;
    bool fertig = false;
    std::size_t antwort[kThreads] = {};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (;;) {
                start.arrive_and_wait();
                if (fertig) return;
                if (t < aktive) {
                    for (int i = 0; i < checks; ++i) antwort[t] = vollePruefung(xml);
                }
                ende.arrive_and_wait();
            }
        });
    }
    const auto runde = [&](int threads) {
        aktive = threads;
        const auto a = Uhr::now();
        start.arrive_and_wait();
        ende.arrive_and_wait();
        return std::chrono::duration<double>(Uhr::now() - a).count();
    };
    runde(kThreads);
    checks = kChecks;
    std::vector<double> gewinn;
    std::vector<double> gewinnProzesse;
    std::vector<double> allein;
    std::vector<double> zusammen;
    bool kinderOk = true;
    for (auto _ : state) {
        const double eins = runde(1);
        const double acht = runde(kThreads);
        const double prozesse = kinder.runde(kChecks);
        kinderOk = kinderOk && prozesse > 0;
        state.SetIterationTime(eins + acht);
        gewinn.push_back(kThreads * eins / acht);
        gewinnProzesse.push_back(kThreads * eins / prozesse);
        allein.push_back(1000 * eins / kChecks);
        zusammen.push_back(1000 * acht / kChecks);
    }
    fertig = true;
    start.arrive_and_wait();
    for (std::thread& worker : workers) worker.join();
    if (std::find(std::begin(antwort), std::end(antwort), static_cast<std::size_t>(-1)) != std::end(antwort)) {
        state.SkipWithError("the declaration cannot be read");
        return;
    }
    if (!kinderOk) {
        state.SkipWithError("a child process failed");
        return;
    }
    state.counters["x_threads"] = median(gewinn);
    state.counters["x_processes"] = median(gewinnProzesse);
    state.counters["ms_alone"] = median(allein);
    state.counters["ms_eight"] = median(zusammen);
}

// A generated declaration on disk for the child process, removed at exit.
const std::string& dateiMit(int64_t anzahl, Art art)
{
    static std::mutex sperre;
    static std::map<std::pair<int64_t, Art>, std::string> pfade;
    static struct Aufraeumen {
        std::map<std::pair<int64_t, Art>, std::string>* p;
        ~Aufraeumen()
        {
            for (const auto& e : *p) std::remove(e.second.c_str());
        }
    } aufraeumen{&pfade};
    const std::lock_guard<std::mutex> lock(sperre);
    auto it = pfade.find({anzahl, art});
    if (it == pfade.end()) {
        const std::string pfad = (std::filesystem::temp_directory_path() /
                                  ("bench_check_" + std::to_string(::getpid()) +
                                   (art == Art::Gueltig ? "_gueltig_" : "_") + std::to_string(anzahl) + ".xml"))
                                     .string();
        std::ofstream(pfad, std::ios::binary) << erklaerungMit(anzahl, art);
        it = pfade.emplace(std::make_pair(anzahl, art), pfad).first;
    }
    return it->second;
}

// The command line's first look at the declaration before the plug-in reads
// it (dialect, TransferHeader), as the process pays for it: rounds of a bare
// parse of the bytes here and the look in a child process linked as
// tavik-host is (host_blick), over the file, once, the first use of the
// look's parser in that process, timed there. The look's parser stops once
// it knows what it reads for, and the reader's look before the parse passes
// the rest of the input alone, for a further TransferHeader: that pass is
// nearly all of its cost, which grows with the input. Taken in the same
// process as the bare parse, round after round, the look would find its
// parser started (14 million instructions, some milliseconds) and its code
// and memory warm, and show less than tavik-host pays.
void hostBlick(benchmark::State& state, const std::string& xml, const std::string& pfad)
{
    const std::string programm = programmPfad("host_blick");
    std::vector<double> quotienten;
    int dialekt = 0;
    for (auto _ : state) {
        const auto a = Uhr::now();
        tavik::bench::leererSaxParseEinmal(xml);
        const std::chrono::duration<double> parse = Uhr::now() - a;
        const std::optional<std::string> antwort = tavik::bench::ausgabeVon(programm, {pfad});
        double sekunden = 0;
        if (!antwort || std::sscanf(antwort->c_str(), "%lf %d", &sekunden, &dialekt) != 2) {
            state.SkipWithError("host_blick failed");
            return;
        }
        state.SetIterationTime(sekunden);
        quotienten.push_back(sekunden / parse.count());
    }
    state.counters["x_parse"] = median(quotienten);
    state.counters["answer"] = dialekt;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

// Peak resident memory of `tavik-host check FILE` (the largest of the
// rounds), beside the limit of 30 MB plus twice the input.
void hostSpeicher(benchmark::State& state, const std::string& pfad)
{
    const double eingabeMB = static_cast<double>(std::filesystem::file_size(pfad)) / (1024.0 * 1024.0);
    double spitze = 0;
    for (auto _ : state) {
        const HostLauf lauf = starteHost({"check", pfad});
        if (!lauf.ok) {
            state.SkipWithError("tavik-host check failed");
            return;
        }
        state.SetIterationTime(lauf.sekunden);
        spitze = std::max(spitze, lauf.spitzeMB);
    }
    state.counters["peak_MB"] = spitze;
    state.counters["input_MB"] = eingabeMB;
    state.counters["limit_MB"] = 30.0 + 2.0 * eingabeMB;
}

// The whole process against the bare parse: rounds of a bare parse of the
// declaration's bytes here and `tavik-host check FILE` in a child (its
// start, the plug-in's load, the first look, reading, the check and the
// output); "x_parse" is the median of the rounds' ratios of wall time.
//
// What each part of it costs, in instructions of the profiled build (the
// tree tools/build.sh --profile makes) against the bare parse's, counted
// by valgrind --tool=callgrind over `tavik-host check` of the generated
// declarations of 1,000,000 values: the main form's lines (978,381
// findings, nearly all formal errors) and, after the slash, the
// partnership (65,576 findings). The whole is 1.69 / 1.50 bare parses in
// instructions, 1.6 / 1.6 to 1.8 in wall time (this benchmark): the bare
// parse does more in a cycle than the rest of the check.
//   process start, the plug-in's load, the end ......... 0.002 / 0.002
//   reading the file ................................... 0.001 / 0.001
//   the first look (tavik-host): the parser's first
//   elements and the reader's look before the parse over
//   all of the rest, for a further TransferHeader ...... 0.071 / 0.071
//   the plug-in's look before the parse ................ 0.069 / 0.069
//   the parser in the plug-in (its own copy, which does
//   a parse in fewer instructions than the bare one's
//   shared library) .................................... 0.865 / 0.865
//   the handlers and the data model .................... 0.185 / 0.191
//   the formal check (its texts and log lines with it) . 0.124 / 0.227
//   the rules .......................................... 0.003 / 0.053
//   the results: the adapter, an entry made, filled,
//   handed over and destroyed per finding, and the
//   collector that packs it (1,741 / 2,069 a finding) .. 0.168 / 0.013
//   the output (2,122 / 1,668 a finding) ............... 0.205 / 0.011
// In wall time the first look costs 0.07 to 0.08 of a bare parse at these
// sizes (HostLook), and more at small ones: it is the first use of
// tavik-host's parser, whose start it pays.
void hostZeit(benchmark::State& state, int64_t anzahl, Art art)
{
    const std::string& xml = erklaerungMit(anzahl, art);
    const std::string& pfad = dateiMit(anzahl, art);
    std::vector<double> quotienten;
    for (auto _ : state) {
        const auto a = Uhr::now();
        tavik::bench::leererSaxParseEinmal(xml);
        const std::chrono::duration<double> parse = Uhr::now() - a;
        const HostLauf lauf = starteHost({"check", pfad});
        if (!lauf.ok) {
            state.SkipWithError("tavik-host check failed");
            return;
        }
        state.SetIterationTime(lauf.sekunden);
        quotienten.push_back(lauf.sekunden / parse.count());
    }
    state.counters["x_parse"] = median(quotienten);
}

// The start: rounds of `tavik-host --version` and `tavik-host check` of the
// single-owner sample; "x_version" is the median of the rounds' ratios of
// wall time. Beside them, the floor under the check: `host_xerces_start`,
// linked as tavik-host is, loads a module that holds only the XML parser as
// tavik-host loads the plug-in, and starts and stops the parser. Every check
// pays that much, so "x_floor", the median of its ratio to `--version`, is
// the least "x_version" a plug-in reading with that parser library can show.
void BM_HostStart(benchmark::State& state)
{
    const std::string beispiel = std::string(TAVIK_SOURCE_DIR) + "/examples/euer2019-einzel-eds.xml";
    const std::string boden = programmPfad("host_xerces_start");
    std::vector<double> quotienten;
    std::vector<double> bodenQuotienten;
    std::vector<double> version;
    std::vector<double> pruefung;
    std::vector<double> nurParser;
    for (auto _ : state) {
        const HostLauf v = starteHost({"--version"});
        const HostLauf c = starteHost({"check", beispiel});
        const HostLauf x = starteProgramm(boden, {});
        if (!v.ok || !c.ok || !x.ok) {
            state.SkipWithError("tavik-host or host_xerces_start failed");
            return;
        }
        state.SetIterationTime(c.sekunden);
        version.push_back(v.sekunden);
        pruefung.push_back(c.sekunden);
        nurParser.push_back(x.sekunden);
        quotienten.push_back(c.sekunden / v.sekunden);
        bodenQuotienten.push_back(x.sekunden / v.sekunden);
    }
    state.counters["x_version"] = median(quotienten);
    state.counters["x_floor"] = median(bodenQuotienten);
    state.counters["version_ms"] = 1000.0 * median(version);
    state.counters["check_ms"] = 1000.0 * median(pruefung);
    state.counters["floor_ms"] = 1000.0 * median(nurParser);
}

struct Stufe {
    const char* name;
    Arbeit arbeit;
    Vorbereitung vorbereiten;
};
const Stufe kStufen[] = {{"Read", nurLesen, nullptr},
                         {"ReadFormal", lesenUndFormal, nullptr},
                         {"FullCheck", vollePruefung, anfrageVorbereiten}};

const char* const kBeispiele[][2] = {
    {"einzel", "examples/euer2019-einzel-eds.xml"},
    {"gesellschaft", "examples/euer2019-gesellschaft-eds.xml"},
    {"formfehler", "tests/validator/daten/formfehler-eds.xml"},
};

} // namespace

int main(int argc, char** argv)
{
    // The largest size takes minutes per stage; only on request.
    if (argc > 2 && std::strcmp(argv[1], "--miss_host") == 0) {
        return missHost(argv + 2);
    }
    bool million = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mit_million") == 0) {
            million = true;
        } else {
            rest.push_back(argv[i]);
        }
    }
    std::vector<int64_t> groessen = {1000, 10000, 100000};
    if (million) {
        groessen.push_back(1000000);
    }
    // The look in a child of its own, in a fixed number of rounds: it costs
    // a fraction of the bare parse in each, so the library would ask for
    // thousands.
    for (const auto& beispiel : kBeispiele) {
        const std::string pfad = beispiel[1];
        benchmark::RegisterBenchmark(
            (std::string("HostLook/") + beispiel[0]).c_str(),
            [pfad](benchmark::State& s) { hostBlick(s, datei(pfad), std::string(TAVIK_SOURCE_DIR) + "/" + pfad); })
            ->UseManualTime()
            ->Iterations(25)
            ->Unit(benchmark::kMicrosecond);
    }
    for (const Art art : {Art::UeberLfdNr, Art::Gueltig}) {
        for (const int64_t n : groessen) {
            const std::string name =
                std::string("HostLook") + (art == Art::Gueltig ? "/gueltig_" : "/") + std::to_string(n);
            benchmark::RegisterBenchmark(
                name.c_str(), [n, art](benchmark::State& s) { hostBlick(s, erklaerungMit(n, art), dateiMit(n, art)); })
                ->UseManualTime()
                ->Iterations(25)
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const Stufe& stufe : kStufen) {
        for (const auto& beispiel : kBeispiele) {
            const std::string pfad = beispiel[1];
            const Stufe st = stufe;
            benchmark::RegisterBenchmark(
                (std::string(stufe.name) + "/" + beispiel[0]).c_str(),
                [pfad, st](benchmark::State& s) { gepaart(s, datei(pfad), 0, st.arbeit, st.vorbereiten); })
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
        for (const Art art : {Art::UeberLfdNr, Art::Gueltig}) {
            for (const int64_t n : groessen) {
                const Stufe st = stufe;
                const std::string name =
                    std::string(stufe.name) + (art == Art::Gueltig ? "/gueltig_" : "/") + std::to_string(n);
                benchmark::RegisterBenchmark(name.c_str(),
                                             [n, art, st](benchmark::State& s) {
                                                 gepaart(s, erklaerungMit(n, art), n, st.arbeit, st.vorbereiten);
                                             })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::RegisterBenchmark("HostLookStopsBeforeACrowdedField", BM_HostLookStopsBeforeACrowdedField)
        ->Arg(1000)
        ->Arg(54000)
        ->Unit(benchmark::kMicrosecond);
    for (const Art art : {Art::UeberLfdNr, Art::Gueltig}) {
        for (const int64_t n : groessen) {
            if (n == groessen.back()) {
                break;
            }
            const std::string name =
                std::string("FullCheckGrowth") + (art == Art::Gueltig ? "/gueltig_" : "/") + std::to_string(n);
            benchmark::RegisterBenchmark(
                name.c_str(), [n, art](benchmark::State& s) { wachstum(s, n, art, vollePruefung, anfrageVorbereiten); })
                ->UseManualTime()
                ->Iterations(n >= 100000 ? 9 : 25)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("FullCheckThreads", BM_FullCheckThreads)
        ->Arg(10000)
        ->Threads(1)
        ->Threads(8)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FullCheckThreadsPaired", BM_FullCheckThreadsPaired)
        ->Arg(10000)
        ->UseManualTime()
        ->Iterations(11)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("HostCheckMemory/einzel",
                                 [](benchmark::State& s) {
                                     hostSpeicher(s,
                                                  std::string(TAVIK_SOURCE_DIR) + "/examples/euer2019-einzel-eds.xml");
                                 })
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    for (const Art art : {Art::UeberLfdNr, Art::Gueltig}) {
        for (const int64_t n : groessen) {
            const std::string name =
                std::string("HostCheckMemory") + (art == Art::Gueltig ? "/gueltig_" : "/") + std::to_string(n);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [n, art](benchmark::State& s) { hostSpeicher(s, dateiMit(n, art)); })
                ->UseManualTime()
                ->Iterations(n >= 1000000 ? 1 : 3)
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const Art art : {Art::UeberLfdNr, Art::Gueltig}) {
        for (const int64_t n : groessen) {
            if (n < 100000) {
                continue;
            }
            const std::string name =
                std::string("HostCheckTime") + (art == Art::Gueltig ? "/gueltig_" : "/") + std::to_string(n);
            benchmark::RegisterBenchmark(name.c_str(), [n, art](benchmark::State& s) { hostZeit(s, n, art); })
                ->UseManualTime()
                ->Iterations(n >= 1000000 ? 3 : 7)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("HostStart", BM_HostStart)
        ->UseManualTime()
        ->Iterations(30)
        ->Unit(benchmark::kMillisecond);

    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data())) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
