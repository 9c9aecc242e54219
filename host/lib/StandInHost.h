#pragma once

#include "host/iface/Einstellungsnamen.h"
#include "host/lib/Fortschrittsanzeige.h"
#include "host/lib/HostLogService.h"
#include "host/lib/ProgressReporterImpl.h"
#include "host/lib/Settings.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tavik::host {

// Names of the settings through which the stand-in itself is configured.
inline constexpr const char* kHostEinstellungSchluesselCheckAntwort =
    tavik::plugin2::iface::kEinstellungSchluesselCheckAntwort;
inline constexpr const char* kHostEinstellungHerstellerAntwort = tavik::plugin2::iface::kEinstellungHerstellerAntwort;
// Comma-separated numbers of services the host does not offer, e.g. "6,7".
inline constexpr const char* kHostEinstellungDiensteAus = tavik::plugin2::iface::kEinstellungDiensteAus;
// The largest declaration file the command-line host reads, in bytes.
inline constexpr const char* kHostEinstellungMaxEingabe = tavik::plugin2::iface::kEinstellungMaxEingabe;

// A setting's text as a whole number, or the fallback (with a warning in
// the host log) when it is none.
int einstellungAlsZahlOder(const std::string& text, const std::string& name, int fallback);

// The process-wide state of the stand-in host library: its settings, its
// log, which services it offers and where progress goes. The plug-in and
// the program that loads it share this one object, as they share a host.
class StandInHost {
public:
    static StandInHost& instanz();

    Settings& einstellungen() { return settings_; }
    HostLogService& protokolldienst() { return log_; }

    // A service that is not offered has no factory; a factory fetched
    // earlier answers null from then on.
    void setDienstAngeboten(int id, bool offered);
    bool isDienstAngeboten(int id);

    // Where progress goes instead of the display (a test's record).
    void setFortschrittSenke(ProgressReporterImpl::Senke sink);
    // A new reporter for one operation: to the sink when one was set, else
    // to the display.
    ProgressReporterImpl* neuerFortschrittsberichter();
    // The display on stderr: in place on a terminal, once an operation has
    // run for a second; nothing into a file or a pipe unless the program
    // sets another form.
    Fortschrittsanzeige& fortschrittsanzeige() { return anzeige_; }

    // The decoded keys the key check was asked about, oldest first: the
    // last kMaxGepruefteSchluessel of them, so a long-running host holds a bounded
    // record however many declarations it checks.
    static constexpr std::size_t kMaxGepruefteSchluessel = 16;
    void merkeSchluesselCheck(const std::string& schluessel);
    std::vector<std::string> gepruefteSchluessel();

    // Everything back as after loading: offered services, settings, sinks,
    // the display, threshold 3 to stderr.
    void setzeZurueck();

private:
    StandInHost() = default;

    static constexpr std::chrono::seconds kRuheDerAnzeige{1};

    // Whether the setting kHostEinstellungDiensteAus turns the service off, read
    // from the text; nullopt when the text has items that are no numbers
    // (each read warns about them) or numbers beyond the ones kept in a
    // mask.
    std::optional<bool> abgeschaltetLaut(int id);
    bool abgeschaltetLautText(int id);

    std::mutex mutex_;
    Settings settings_;
    HostLogService log_;
    std::set<int> nichtAngeboten_;
    // nichtAngeboten_ for the numbers 0 to 63, read without the lock: every
    // factory call asks, and the plug-in calls factories at each log line.
    std::atomic<uint64_t> nichtAngebotenMaske_{0};
    ProgressReporterImpl::Senke fortschrittSenke_;
    Fortschrittsanzeige anzeige_{stderr, Fortschrittsanzeige::formFuer(stderr), kRuheDerAnzeige};
    std::deque<std::string> gepruefteSchluessel_;
};

} // namespace tavik::host
