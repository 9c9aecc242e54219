// tavik-host: the command-line host. It loads the plug-in with dlopen and
// calls only its exported entry points, as the host library does.
#include "host/cli/Befehle.h"
#include "host/cli/Fehlschlag.h"
#include "host/cli/Fortschritt.h"
#include "host/cli/Json.h"
#include "host/cli/Optionen.h"
#include "host/cli/Plugin.h"
#include "host/iface/Einstellungsnamen.h"
#include "host/lib/Dateien.h"
#include "host/lib/StandInHost.h"

#include "util/TavikException.h"
#include "util/TextFunctions.h"

#include <sys/stat.h>
#include <unistd.h>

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

// The files the run reads: no output of it, the log file included, may
// replace or grow one of them.
void schuetzeEingaben(const Optionen& o, tavik::host::Settings& settings)
{
    if ((o.befehl == "check" || o.befehl == "write-nds" || o.befehl == "print") && !o.argumente.empty()) {
        tavik::host::schuetzeEingabe(o.argumente[0], "the declaration read");
    }
    for (const auto& file : o.einstellungsdateien) {
        tavik::host::schuetzeEingabe(file, "the settings file read");
    }
    if (const auto steuerdaten = settings.suche(tavik::plugin2::iface::kEinstellungSteuerdaten)) {
        tavik::host::schuetzeEingabe(*steuerdaten, "the tax-data file read");
    }
    // The template is its XML or the path of a file holding it.
    if (const auto vorlage = settings.suche(tavik::plugin2::iface::kEinstellungDruckvorlage);
        vorlage && vorlage->find("<?xml") == std::string::npos) {
        tavik::host::schuetzeEingabe(*vorlage, "the print template read");
    }
}

// The log file takes the lines from now on: a regular file that is none of
// the run's inputs, opened without blocking. From then on no output of the
// run may stand in its place.
void oeffneProtokolldatei(const std::string& pfad)
{
    std::string grund = tavik::host::eingabeAmOrt(pfad);
    struct stat st {};
    if (grund.empty() && ::stat(pfad.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        grund = "not a regular file";
    }
    if (grund.empty() && !tavik::host::StandInHost::instanz().protokolldienst().setDatei(pfad)) {
        const int fehler = errno;
        // A folder that is missing is named, as for any other output.
        if (fehler == ENOENT) grund = tavik::host::ordnerhindernis(tavik::host::ordnerVon(pfad));
        if (grund.empty()) grund = fehler == ESPIPE ? "not a regular file" : std::strerror(fehler);
    }
    if (!grund.empty()) {
        throw CliFehler{"cannot open the log file " + pfad + " (" + grund + ")"};
    }
    // An output renamed over the log would take every line it held.
    tavik::host::schuetzeEingabe(pfad, "the log file");
}

// Whether the command writes to standard output: every command does, but
// write-nds into a file without --json.
bool isStandardausgabeGenutzt(const Optionen& o) { return o.befehl != "write-nds" || o.ausgabe.empty() || o.json; }

// Standard output that is one of the run's inputs or the log: the run
// writes nothing, not even its failure, and ends with exit status 2.
struct StandardausgabeVersperrt {
    std::string meldung;
};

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
    schuetzeEingaben(o, host.einstellungen());
    host.protokolldienst().setSchwelle(o.protokollstufe);
    zeigeFortschritt(host.fortschrittsanzeige(), o.fortschritt);
    if (!o.protokolldatei.empty()) {
        oeffneProtokolldatei(o.protokolldatei);
    }
    // The result would go over the file it was made from, or over the
    // log's lines, as any other output that stands in the place of one.
    if (isStandardausgabeGenutzt(o)) {
        if (std::string grund = tavik::host::eingabeAmDeskriptor(STDOUT_FILENO); !grund.empty()) {
            throw StandardausgabeVersperrt{tavik::host::schreibmeldung("standard output", grund)};
        }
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

// The exit status once the command is done: 2 when an output failed. A
// failed log file that the command has reported already is not reported
// again.
int abschliessen(int status, const Optionen& o, bool protokollGemeldet = false)
{
    if (!ausgabeVollstaendig()) {
        std::cerr << "tavik-host: " << tavik::host::schreibmeldung("standard output") << "\n";
        return 2;
    }
    if (const std::string fehler = protokollfehler(o); !fehler.empty()) {
        if (!protokollGemeldet) std::cerr << "tavik-host: " << tavik::util::displayText(fehler) << "\n";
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
    tavik::host::entferneTemporaereDateienBeiSignal();
    const std::vector<std::string> args(argv + 1, argv + argc);
    Optionen options;
    try {
        options = readOptionen(args);
    } catch (const Aufruffehler& e) {
        return meldeAufruffehler(args, e);
    }
    if (options.hilfe) {
        if (options.json) {
            std::cout << "{\"usage\":" << jsonText(aufrufText(options.befehl)) << "}\n";
        } else {
            std::cout << aufrufText(options.befehl);
        }
        return abschliessen(0, options);
    }
    if (options.version) {
        if (options.json) {
            std::cout << "{\"program\":\"tavik-host\",\"version\":" << jsonText(TAVIK_VERSION) << "}\n";
        } else {
            std::cout << "tavik-host " << TAVIK_VERSION << "\n";
        }
        return abschliessen(0, options);
    }
    int status = 2;
    bool protokollGemeldet = false;
    try {
        status = run(options);
    } catch (const StandardausgabeVersperrt& e) {
        std::cerr << "tavik-host: " << tavik::util::displayText(e.meldung) << "\n";
        return 2;
    } catch (const CliFehler& e) {
        protokollGemeldet = e.meldung == protokollfehler(options);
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
    return abschliessen(status, options, protokollGemeldet);
}
