// tavik-host: the command-line host. It loads the plug-in with dlopen and
// calls only its exported entry points, as the host library does.
#include "host/cli/Befehle.h"
#include "host/cli/Fehlschlag.h"
#include "host/cli/Fortschritt.h"
#include "host/cli/Optionen.h"
#include "host/cli/Plugin.h"
#include "host/iface/Einstellungsnamen.h"
#include "host/lib/Dateien.h"
#include "host/lib/StandInHost.h"

#include "util/TavikException.h"
#include "util/TextFunctions.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace tavik::host::cli;

// A run ended by a signal leaves no temporary output file behind; the
// signal then ends the program as it would have.
extern "C" void endeAufSignal(int signal)
{
    tavik::host::entferneTemporaereDateien();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void entferneTemporaereBeiSignal()
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction bisher {};
        // A signal ignored by whoever started the program stays ignored.
        if (::sigaction(signal, nullptr, &bisher) == 0 && bisher.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction neu {};
        neu.sa_handler = endeAufSignal;
        sigemptyset(&neu.sa_mask);
        ::sigaction(signal, &neu, nullptr);
    }
}

// A setting that no part of the system reads does nothing, so a typo in
// its name would go unnoticed.
void warneVorUnbekanntenEinstellungen(const tavik::host::Settings& settings)
{
    const auto& bekannt = tavik::plugin2::iface::kEinstellungsnamen;
    for (const auto& name : settings.namen()) {
        if (std::find(bekannt.begin(), bekannt.end(), name) == bekannt.end()) {
            std::cerr << "tavik-host: warning: no part of the system reads the setting "
                      << tavik::util::displayText(name) << "\n";
        }
    }
}

int run(const Optionen& o)
{
    auto& host = tavik::host::StandInHost::instanz();
    for (const auto& file : o.einstellungsdateien) {
        host.einstellungen().ladeDatei(file);
    }
    for (const auto& option : o.einstellungen) {
        host.einstellungen().wendeOptionAn(option);
    }
    warneVorUnbekanntenEinstellungen(host.einstellungen());
    host.protokolldienst().setSchwelle(o.protokollstufe);
    zeigeFortschritt(host.fortschrittsanzeige(), o.fortschritt);
    if (!o.protokolldatei.empty() && !host.protokolldienst().setDatei(o.protokolldatei)) {
        const int grund = errno;
        throw CliFehler{"cannot open the log file " + o.protokolldatei + " (" + std::strerror(grund) + ")"};
    }

    if (o.befehl == "check") {
        return runCheck(o, std::cout);
    }
    if (o.befehl == "write-nds") {
        return runWriteNds(o, std::cout);
    }
    if (o.befehl == "print") {
        return runPrint(o, std::cout);
    }
    if (o.befehl == "info") {
        return runInfo(o, std::cout);
    }
    if (o.befehl == "schema") {
        return runSchema(o, std::cout);
    }
    return runAuswahlliste(o, std::cout);
}

// Whatever the command wrote must have reached standard output: a full
// disk or a closed pipe shows itself only when the buffer is flushed.
bool ausgabeVollstaendig()
{
    std::cout.flush();
    return static_cast<bool>(std::cout) && std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

// The exit status once the command is done: 2 when an output failed.
int abschliessen(int status, const Optionen& o)
{
    if (!ausgabeVollstaendig()) {
        std::cerr << "tavik-host: cannot write standard output\n";
        return 2;
    }
    if (!o.protokolldatei.empty() && tavik::host::StandInHost::instanz().protokolldienst().dateiFehlgeschlagen()) {
        std::cerr << "tavik-host: cannot write the log file " << tavik::util::displayText(o.protokolldatei) << "\n";
        return 2;
    }
    return status;
}

// A usage error: its line and where the usage stands; with --json among the
// arguments also the failure as one object.
int meldeAufruffehler(const std::vector<std::string>& args, const Aufruffehler& e)
{
    std::cerr << "tavik-host: " << tavik::util::displayText(e.meldung) << "\n"
              << "tavik-host: see tavik-host " << (e.befehl.empty() ? "" : e.befehl + " ") << "--help\n";
    if (std::find(args.begin(), args.end(), "--json") != args.end()) {
        printFehlschlagJson(std::cout, Fehlschlag{2, std::nullopt, e.meldung});
        Optionen o;
        return abschliessen(2, o);
    }
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    entferneTemporaereBeiSignal();
    const std::vector<std::string> args(argv + 1, argv + argc);
    Optionen options;
    try {
        options = readOptionen(args);
    } catch (const Aufruffehler& e) {
        return meldeAufruffehler(args, e);
    }
    if (options.hilfe) {
        std::cout << aufrufText(options.befehl);
        return abschliessen(0, options);
    }
    if (options.version) {
        std::cout << "tavik-host " << TAVIK_VERSION << "\n";
        return abschliessen(0, options);
    }
    int status = 2;
    try {
        status = run(options);
    } catch (const CliFehler& e) {
        std::cerr << "tavik-host: " << tavik::util::displayText(e.meldung) << "\n";
        if (options.json) {
            printFehlschlagJson(std::cout, Fehlschlag{2, e.code, e.grund.empty() ? e.meldung : e.grund, e.stelle});
        }
    } catch (const std::exception& e) {
        std::cerr << "tavik-host: " << tavik::util::displayText(e.what()) << "\n";
        if (options.json) {
            printFehlschlagJson(std::cout, Fehlschlag{2, std::nullopt, e.what()});
        }
    }
    return abschliessen(status, options);
}
