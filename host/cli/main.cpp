// tavik-host: the command-line host. It loads the plug-in with dlopen and
// calls only its exported entry points, as the host library does.
#include "host/cli/Commands.h"
#include "host/cli/Failure.h"
#include "host/cli/Options.h"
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
    for (const auto& name : settings.names()) {
        if (std::find(bekannt.begin(), bekannt.end(), name) == bekannt.end()) {
            std::cerr << "tavik-host: warning: no part of the system reads the setting "
                      << tavik::util::displayText(name) << "\n";
        }
    }
}

int run(const Options& o)
{
    auto& host = tavik::host::StandInHost::instance();
    for (const auto& file : o.settingsFiles) {
        host.settings().ladeDatei(file);
    }
    for (const auto& option : o.settings) {
        host.settings().wendeOptionAn(option);
    }
    warneVorUnbekanntenEinstellungen(host.settings());
    host.logService().setThreshold(o.logLevel);
    if (!o.logFile.empty() && !host.logService().setFile(o.logFile)) {
        const int grund = errno;
        throw CliError{"cannot open the log file " + o.logFile + " (" + std::strerror(grund) + ")"};
    }

    if (o.command == "check") {
        return runCheck(o, std::cout);
    }
    if (o.command == "write-nds") {
        return runWriteNds(o, std::cout);
    }
    if (o.command == "print") {
        return runPrint(o, std::cout);
    }
    if (o.command == "info") {
        return runInfo(o, std::cout);
    }
    if (o.command == "schema") {
        return runSchema(o, std::cout);
    }
    return runSelectList(o, std::cout);
}

// Whatever the command wrote must have reached standard output: a full
// disk or a closed pipe shows itself only when the buffer is flushed.
bool outputComplete()
{
    std::cout.flush();
    return static_cast<bool>(std::cout) && std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

// The exit status once the command is done: 2 when an output failed.
int finish(int status, const Options& o)
{
    if (!outputComplete()) {
        std::cerr << "tavik-host: cannot write standard output\n";
        return 2;
    }
    if (!o.logFile.empty() && tavik::host::StandInHost::instance().logService().dateiFehlgeschlagen()) {
        std::cerr << "tavik-host: cannot write the log file " << tavik::util::displayText(o.logFile) << "\n";
        return 2;
    }
    return status;
}

// A usage error: its line and where the usage stands; with --json among the
// arguments also the failure as one object.
int usageError(const std::vector<std::string>& args, const UsageError& e)
{
    std::cerr << "tavik-host: " << tavik::util::displayText(e.message) << "\n"
              << "tavik-host: see tavik-host " << (e.command.empty() ? "" : e.command + " ") << "--help\n";
    if (std::find(args.begin(), args.end(), "--json") != args.end()) {
        printFailureJson(std::cout, Failure{2, std::nullopt, e.message});
        Options o;
        return finish(2, o);
    }
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    entferneTemporaereBeiSignal();
    const std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    try {
        options = parseOptions(args);
    } catch (const UsageError& e) {
        return usageError(args, e);
    }
    if (options.help) {
        std::cout << usageText(options.command);
        return finish(0, options);
    }
    if (options.version) {
        std::cout << "tavik-host " << TAVIK_VERSION << "\n";
        return finish(0, options);
    }
    int status = 2;
    try {
        status = run(options);
    } catch (const CliError& e) {
        std::cerr << "tavik-host: " << tavik::util::displayText(e.message) << "\n";
        if (options.json) {
            printFailureJson(std::cout, Failure{2, e.code, e.reason.empty() ? e.message : e.reason, e.stelle});
        }
    } catch (const std::exception& e) {
        std::cerr << "tavik-host: " << tavik::util::displayText(e.what()) << "\n";
        if (options.json) {
            printFailureJson(std::cout, Failure{2, std::nullopt, e.what()});
        }
    }
    return finish(status, options);
}
