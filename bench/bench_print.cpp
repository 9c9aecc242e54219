// The cost of printing a declaration against the cost of checking it.
// Every round runs `check --all` (reading, then the process call with every
// rule, the hints and the transmission steps) and then the print (reading,
// then the print call through the stand-in's PDF engine) of the same
// declaration, so each round yields its own ratio; the median of those
// ratios is the counter "x_check". The declaration fills every field the
// print template prints: each line field on three lines, the annexes of
// partners 1 and 2. A second benchmark prints a declaration whose one text
// value is a long unbroken word, at two lengths side by side ("x_time" for
// ten times the length), and generated partnerships of 3,000 and 30,000
// values side by side (ten times the values), one list of 1,000 and
// 10,000 lines (a line per value), 100 and 1,000 partners of the ER annex
// (ten times the partners), and a list whose lines come again under two
// running numbers, of 500 and 5,000 lines each. The memory benchmarks print
// and check generated partnerships of about 100 to 3,000 pages through
// tavik-host in child processes: the peak of the print beside the peak of
// `check --all` of the same file ("x_peak"), and the time per page, which
// both stay flat from size to size; a declaration of long text values
// beside them. A last one sets ten values of one letter under 30,000
// stacked combining marks beside ten values of as many plain letters
// ("x_plain").

#include "bench/GenerierteErklaerung.h"
#include "bench/HostLauf.h"
#include "form/EUERDataProcessingService.h"
#include "form/EmbeddedDruckvorlage.h"
#include "form/PluginEntry.h"
#include "host/lib/Request.h"
#include "host/lib/ResultCollector.h"
#include "host/lib/StandInContext.h"
#include "host/lib/StandInHost.h"
#include "host/lib/StandInHostServices.h"
#include "host/print/PdfPrintEngine.h"
#include "tests/frame/LeseHilfe.h"
#include "validator/Tabellen_tavik_77_2019.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Uhr = std::chrono::steady_clock;

// The service as the plug-in makes it for the host: with its packed print
// template and a context of its own.
tavik::euer::EUERDataProcessingService& service()
{
    static tavik::euer::EUERDataProcessingService s(
        tavik::euer::getValidator(), tavik::euer::kDruckvorlageDaten[0], tavik::euer::kDruckvorlageGepackt[0],
        tavik::euer::kDruckvorlageEntpackt[0], tavik::euer::getProcessingInformation(),
        new tavik::host::StandInContext);
    return s;
}

double median(std::vector<double>& werte)
{
    if (werte.empty()) {
        return 0.0;
    }
    std::nth_element(werte.begin(), werte.begin() + static_cast<std::ptrdiff_t>(werte.size() / 2), werte.end());
    return werte[werte.size() / 2];
}

// The field numbers the print template prints.
std::set<std::string> gedruckteFelder()
{
    std::ifstream in(std::string(TAVIK_SOURCE_DIR) + "/form/druckvorlage/generiert/2019_77.xml");
    std::stringstream text;
    text << in.rdbuf();
    const std::string t = text.str();
    std::set<std::string> felder;
    const std::string marke = "<feld nr=\"";
    for (auto pos = t.find(marke); pos != std::string::npos; pos = t.find(marke, pos)) {
        pos += marke.size();
        felder.insert(t.substr(pos, t.find('"', pos) - pos));
    }
    return felder;
}

// A value of the field's format.
std::string wertVon(const kavronrules_48_0::FeldKatalogEintrag& z, int index)
{
    if (z.formatArt == kavronrules_48_0::FORMAT_ZAHL) return std::to_string(1000 + index) + ",00";
    if (z.formatArt == kavronrules_48_0::FORMAT_DATUM) return "15.03.2019";
    return "Posten " + std::to_string(index);
}

// Every printed field of the catalogue: a line field on lines 1 to 3, the
// partners' annexes for partners 1 and 2. Answers the number of values.
std::string vollerDruck(std::size_t& werte)
{
    const std::set<std::string> gedruckt = gedruckteFelder();
    std::string allgemein, partner;
    werte = 0;
    for (const auto* const* teil = tavik_77_2019::FeldKatalog; *teil != nullptr; ++teil) {
        for (const auto* z = *teil; z->pfadName != nullptr; ++z) {
            if (gedruckt.count(z->uniqueName) == 0) continue;
            const std::string pfad = z->pfadName;
            if (pfad.rfind("/Vorsatzdat/", 0) == 0) continue;
            const bool proPartner =
                pfad.rfind("/SE/", 0) == 0 || pfad.rfind("/AVSE/", 0) == 0 || pfad.rfind("/ER/", 0) == 0;
            const int zeilen = z->maxZeile > 1 ? 3 : 1;
            for (int index = 1; index <= zeilen; ++index) {
                const std::string feld = std::string("<Feld nr=\"") + z->uniqueName + "\" lfdNr=\"1\" index=\"" +
                                         std::to_string(index) + "\" wert=\"" + wertVon(*z, index) + "\"/>\n";
                (proPartner ? partner : allgemein) += feld;
                werte += proPartner ? 2 : 1;
            }
        }
    }
    std::string felder = allgemein;
    for (int usb = 1; usb <= 2; ++usb) felder += "<Usb nr=\"" + std::to_string(usb) + "\">\n" + partner + "</Usb>\n";
    return tavik::testing::erklaerung(felder, "<Zeitraum>2019</Zeitraum>", "2");
}

// `check --all` as the stand-in runs it.
uint32_t pruefeAlles(const std::string& xml)
{
    tavik::host::Request request(xml);
    request.environment().hinweisPruefung = true;
    request.environment().uebermittlung = true;
    if (const uint32_t code = service().readEds(&request); code != 0) return code;
    tavik::host::StandInHostServices dienste;
    tavik::host::ResultCollector ergebnis;
    return service().process(&request, &dienste, &ergebnis);
}

// The print as the stand-in runs it, into a file of this process; answers
// the pages (0 when the print failed).
int drucke(const std::string& xml)
{
    static const std::string pdf =
        (std::filesystem::temp_directory_path() / ("bench-print-" + std::to_string(::getpid()) + ".pdf")).string();
    tavik::host::Request request(xml);
    request.environment().druckGewuenscht = true;
    request.environment().pdfDateiname = pdf;
    if (service().readEds(&request) != 0) return 0;
    tavik::host::StandInHostServices dienste;
    tavik::host::PdfPrintEngine engine;
    const uint32_t code = service().print(&request, &dienste, &engine);
    std::remove(pdf.c_str());
    return code == 0 && !engine.getErgebnisse().empty() ? engine.getErgebnisse().front().seiten : 0;
}

void BM_PrintBesideCheckAll(benchmark::State& state)
{
    tavik::host::StandInHost::instanz().protokolldienst().setSchwelle(5);
    std::size_t werte = 0;
    const std::string xml = vollerDruck(werte);
    std::vector<double> quotienten;
    int seiten = 0;
    for (auto _ : state) {
        const auto a = Uhr::now();
        benchmark::DoNotOptimize(pruefeAlles(xml));
        const auto b = Uhr::now();
        seiten = drucke(xml);
        const auto c = Uhr::now();
        const std::chrono::duration<double> pruefung = b - a;
        const std::chrono::duration<double> druck = c - b;
        state.SetIterationTime(druck.count());
        quotienten.push_back(druck.count() / pruefung.count());
    }
    if (seiten == 0) {
        state.SkipWithError("the declaration did not print");
        return;
    }
    state.counters["x_check"] = median(quotienten);
    state.counters["values"] = static_cast<double>(werte);
    state.counters["pages"] = seiten;
}
BENCHMARK(BM_PrintBesideCheckAll)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints the declaration that `erzeuge` makes of the benchmark's argument
// n, and then the one of 10 n, in each round, timing the larger: "x_time"
// is the median of the rounds' ratios, near 10 where the print is linear
// in n; "pages" the pages of the larger.
template <class Erzeuge>
void zehnfach(benchmark::State& state, Erzeuge erzeuge)
{
    tavik::host::StandInHost::instanz().protokolldienst().setSchwelle(5);
    const auto n = state.range(0);
    const std::string klein = erzeuge(n), gross = erzeuge(10 * n);
    std::vector<double> zeit;
    int seiten = 0;
    for (auto _ : state) {
        const auto a = Uhr::now();
        benchmark::DoNotOptimize(drucke(klein));
        const auto b = Uhr::now();
        seiten = drucke(gross);
        const auto c = Uhr::now();
        const std::chrono::duration<double> k = b - a, g = c - b;
        state.SetIterationTime(g.count());
        zeit.push_back(g.count() / k.count());
    }
    state.counters["x_time"] = median(zeit);
    state.counters["pages"] = seiten;
}

// A declaration whose designation of one line holds an unbroken word of
// the given length.
std::string langesWort(std::size_t laenge)
{
    return tavik::testing::erklaerung(
        "<Feld nr=\"6000016\" lfdNr=\"1\" index=\"1\" wert=\"" + std::string(laenge, 'x') +
        "\"/>\n<Feld nr=\"6000011\" lfdNr=\"1\" index=\"1\" wert=\"" + std::string(laenge, 'y') + "\"/>\n");
}

// Ten times the length against ten times the time, side by side in each
// round: near 10 when printing is linear in the text.
void BM_PrintLongWordGrowth(benchmark::State& state)
{
    zehnfach(state, [](int64_t n) { return langesWort(static_cast<std::size_t>(n)); });
}
BENCHMARK(BM_PrintLongWordGrowth)->Arg(1600)->UseManualTime()->Unit(benchmark::kMillisecond);

// Ten times the values against ten times the time: partnerships whose
// partners fill the annexes' lines, side by side in each round.
void BM_PrintGrowth(benchmark::State& state)
{
    zehnfach(state, [](int64_t n) { return tavik::bench::generiertePartnerErklaerung(n); });
}
BENCHMARK(BM_PrintGrowth)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// One list of that many lines, each line a text and an amount.
std::string langeListe(int zeilen)
{
    std::string felder;
    for (int i = 1; i <= zeilen; ++i) {
        const std::string index = std::to_string(i);
        felder += "<Feld nr=\"6000202\" lfdNr=\"1\" index=\"" + index + "\" wert=\"Posten " + index + "\"/>\n";
        felder += "<Feld nr=\"6000203\" lfdNr=\"1\" index=\"" + index + "\" wert=\"" + index + ",00\"/>\n";
    }
    return tavik::testing::erklaerung(felder);
}

// Ten times the lines of one list against ten times the time: near 10
// when each line is found where the one before it ended.
void BM_PrintLongListGrowth(benchmark::State& state)
{
    zehnfach(state, [](int64_t n) { return langeListe(static_cast<int>(n)); });
}
BENCHMARK(BM_PrintLongListGrowth)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// That many partners, each with the first line of the first 24 lists
// of the ER annex: more fields than a walk keeps iterators for.
std::string erPartner(int partner)
{
    std::vector<const kavronrules_48_0::FeldKatalogEintrag*> listen;
    for (const auto* const* teil = tavik_77_2019::FeldKatalog; *teil != nullptr; ++teil)
        for (const auto* z = *teil; z->pfadName != nullptr; ++z)
            if (listen.size() < 24 && z->maxZeile > 1 && std::string(z->pfadName).rfind("/ER/", 0) == 0)
                listen.push_back(z);
    std::string felder;
    for (int usb = 1; usb <= partner; ++usb) {
        felder += "<Usb nr=\"" + std::to_string(usb) + "\">\n";
        for (const auto* z : listen)
            felder += std::string("<Feld nr=\"") + z->uniqueName + "\" lfdNr=\"1\" index=\"1\" wert=\"" +
                      wertVon(*z, usb) + "\"/>\n";
        felder += "</Usb>\n";
    }
    return tavik::testing::erklaerung(felder, "<Zeitraum>2019</Zeitraum>", "2");
}

// Ten times the partners against ten times the time: near 10 when each
// partner's fields are found where its values stand, not by walking those
// of every partner.
void BM_PrintPartnersGrowth(benchmark::State& state)
{
    zehnfach(state, [](int64_t n) { return erPartner(static_cast<int>(n)); });
}
BENCHMARK(BM_PrintPartnersGrowth)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// One list whose lines come again: two running numbers of the same list,
// each with that many lines (a formal error, which the print goes on over).
std::string wiederkehrendeZeilen(int zeilen)
{
    std::string felder;
    for (int lfdNr = 1; lfdNr <= 2; ++lfdNr) {
        for (int i = 1; i <= zeilen; ++i) {
            const std::string index = std::to_string(i);
            felder += "<Feld nr=\"6000102\" lfdNr=\"" + std::to_string(lfdNr) + "\" index=\"" + index +
                      "\" wert=\"Posten " + std::to_string(lfdNr) + "-" + index + "\"/>\n";
        }
    }
    return tavik::testing::erklaerung(felder);
}

// Ten times the lines of a list whose lines come again against ten times
// the time: near 10 when the list is not walked whole for each line.
void BM_PrintRepeatedLinesGrowth(benchmark::State& state)
{
    zehnfach(state, [](int64_t n) { return wiederkehrendeZeilen(static_cast<int>(n)); });
}
BENCHMARK(BM_PrintRepeatedLinesGrowth)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The generated partnership of that many values, every text value made of
// that many words (0: as generated), in a file of its own.
std::string partnerDatei(int64_t werte, int woerter)
{
    std::string xml = tavik::bench::generiertePartnerErklaerung(werte);
    if (woerter > 0) {
        std::string lang;
        for (int w = 0; w < woerter; ++w) lang += (w == 0 ? "" : " ") + std::string("Wirtschaftsgut");
        std::string mit;
        mit.reserve(xml.size() * 2);
        const std::string marke = "wert=\"Posten ";
        std::size_t pos = 0;
        for (std::size_t a = xml.find(marke); a != std::string::npos; a = xml.find(marke, pos)) {
            const std::size_t ende = xml.find('"', a + marke.size());
            mit.append(xml, pos, a + 6 - pos);
            mit += lang + " " + xml.substr(a + marke.size(), ende - a - marke.size());
            pos = ende;
        }
        mit.append(xml, pos, std::string::npos);
        xml = std::move(mit);
    }
    const std::string pfad =
        (std::filesystem::temp_directory_path() / ("bench-print-" + std::to_string(::getpid()) + "-" +
                                                   std::to_string(werte) + "-" + std::to_string(woerter) + ".xml"))
            .string();
    std::ofstream(pfad, std::ios::binary) << xml;
    return pfad;
}

// The peak resident memory and wall time of `tavik-host print` beside
// `tavik-host check --all` of the same declaration, each in a child
// process of its own, the largest peak of the rounds.
void BM_PrintMemory(benchmark::State& state, int64_t werte, int woerter)
{
    const std::string xml = partnerDatei(werte, woerter);
    const std::string pdf = xml + ".pdf";
    double druckSpitze = 0, pruefSpitze = 0;
    std::vector<double> proSeite;
    for (auto _ : state) {
        const tavik::bench::HostLauf pruefung = tavik::bench::starteHost({"check", xml, "--all"});
        const tavik::bench::HostLauf druck = tavik::bench::starteHost({"print", "-o", pdf, xml});
        if (!pruefung.ok || !druck.ok) {
            state.SkipWithError("tavik-host check or print failed");
            break;
        }
        state.SetIterationTime(druck.sekunden);
        druckSpitze = std::max(druckSpitze, druck.spitzeMB);
        pruefSpitze = std::max(pruefSpitze, pruefung.spitzeMB);
        proSeite.push_back(druck.sekunden);
    }
    // The pages, from the file's own count.
    int seiten = 0;
    {
        std::ifstream in(pdf, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string marke = "/Type /Pages";
        const auto a = text.rfind(marke);
        const auto c = a == std::string::npos ? a : text.find("/Count ", a);
        if (c != std::string::npos) seiten = std::atoi(text.c_str() + c + 7);
    }
    state.counters["input_MB"] = static_cast<double>(std::filesystem::file_size(xml)) / (1024.0 * 1024.0);
    std::remove(xml.c_str());
    std::remove(pdf.c_str());
    if (seiten <= 0) {
        if (!proSeite.empty()) state.SkipWithError("no page count in the PDF");
        return;
    }
    state.counters["pages"] = seiten;
    state.counters["peak_print_MB"] = druckSpitze;
    state.counters["peak_check_MB"] = pruefSpitze;
    state.counters["x_peak"] = druckSpitze / pruefSpitze;
    state.counters["ms_per_page"] = 1000.0 * median(proSeite) / seiten;
}

// Ten designations of list lines, each the given text.
std::string zehnBezeichnungen(const std::string& text)
{
    std::string felder;
    for (int index = 1; index <= 10; ++index)
        felder += "<Feld nr=\"6000202\" lfdNr=\"1\" index=\"" + std::to_string(index) + "\" wert=\"" + text + "\"/>\n";
    return tavik::testing::erklaerung(felder);
}

// Ten values of one letter under the given number of stacked combining
// marks (U+0301) beside ten values of as many plain letters, side by side
// in each round: "x_plain" is the time of the marks over that of the
// letters, near 1 when the cost of a value follows its length whatever its
// characters (the marks take two bytes each).
void BM_PrintCombiningMarks(benchmark::State& state)
{
    tavik::host::StandInHost::instanz().protokolldienst().setSchwelle(5);
    const auto marken = static_cast<std::size_t>(state.range(0));
    std::string gestapelt = "a";
    for (std::size_t k = 0; k < marken; ++k) gestapelt += "\xCC\x81";
    const std::string schlicht = zehnBezeichnungen(std::string(marken + 1, 'a'));
    const std::string markiert = zehnBezeichnungen(gestapelt);
    std::vector<double> zeit;
    for (auto _ : state) {
        const auto a = Uhr::now();
        benchmark::DoNotOptimize(drucke(schlicht));
        const auto b = Uhr::now();
        benchmark::DoNotOptimize(drucke(markiert));
        const auto c = Uhr::now();
        const std::chrono::duration<double> s = b - a, m = c - b;
        state.SetIterationTime(m.count());
        zeit.push_back(m.count() / s.count());
    }
    state.counters["x_plain"] = median(zeit);
}
BENCHMARK(BM_PrintCombiningMarks)->Arg(30000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--miss_host") == 0) return tavik::bench::missHost(argv + 2);
    // About 100, 900 and 3,000 pages.
    for (const int64_t werte : {3000, 30000, 100000}) {
        benchmark::RegisterBenchmark(("BM_PrintMemory/" + std::to_string(werte)).c_str(),
                                     [werte](benchmark::State& s) { BM_PrintMemory(s, werte, 0); })
            ->UseManualTime()
            ->Iterations(werte >= 100000 ? 1 : 3)
            ->Unit(benchmark::kMillisecond);
    }
    // Long text values: each about 600 characters.
    benchmark::RegisterBenchmark("BM_PrintMemory/long_values_20000",
                                 [](benchmark::State& s) { BM_PrintMemory(s, 20000, 40); })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
