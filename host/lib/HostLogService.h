#pragma once

#include "host/iface/LogService.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tavik::host {

class Protokollmitschnitt;

// The stand-in host's log (service 8): lines at or above a threshold go to
// stderr or to a file, each prefixed with its level's name. Lines of any
// level can also be captured for inspection (Protokollmitschnitt).
class HostLogService : public tavik::plugin2::iface::LogService {
public:
    HostLogService();
    ~HostLogService() override;

    void log(int level, const std::string& text) override;

    // Lines below the threshold are not written (they are still captured).
    void setSchwelle(int level);
    int getSchwelle() const;
    // Appends to the file from now on; false (and the output unchanged)
    // when it cannot be opened or is no regular file (errno ESPIPE). It is
    // opened without blocking. An empty path returns to stderr.
    bool setDatei(const std::string& path);
    // How the text of a line reads where it is written (stderr, the file),
    // for a host that hands the plug-in a setting of its own in place of
    // what its user typed; the captures and ersterFehler keep the text as
    // logged. Empty: as logged.
    void setUmschreibung(std::function<std::string(const std::string&)> umschreibung);
    // Whether a line failed to reach the file set last (a full disk, say).
    bool dateiFehlgeschlagen() const;
    // The text of the first error line (level 4 and up) since the last
    // vergissFehler, whatever the threshold: the reason a host shows for a
    // failed operation (later lines tend to repeat the failure in general
    // words).
    std::string ersterFehler() const;
    void vergissFehler();

    // The name written before a line of the level: "DETAIL", "TRACE",
    // "NOTICE", "WARNING", "ERROR"; levels outside 0 to 4 count as the
    // nearest of them.
    static const char* stufenName(int level);

private:
    friend class Protokollmitschnitt;
    mutable std::mutex mutex_;
    // Read without the lock as well: a line below the threshold that no
    // capture wants (below the lowest level of any) is dropped before the
    // lock that every thread shares.
    std::atomic<int> threshold_;
    std::atomic<int> mitschnittUntergrenze_{INT_MAX};
    std::FILE* file_;
    bool dateiFehlgeschlagen_ = false;
    std::string ersterFehler_;
    std::function<std::string(const std::string&)> umschreibung_;
    std::vector<Protokollmitschnitt*> mitschnitte_;
};

// Records the lines of the level and above that reach the host log while it
// lives, whatever the threshold: all of them, or only the last one.
class Protokollmitschnitt {
public:
    enum class Umfang { Alle, Letzte };

    explicit Protokollmitschnitt(int fromLevel = 0, Umfang umfang = Umfang::Alle);
    ~Protokollmitschnitt();
    Protokollmitschnitt(const Protokollmitschnitt&) = delete;
    Protokollmitschnitt& operator=(const Protokollmitschnitt&) = delete;

    std::vector<std::pair<int, std::string>> zeilen() const;
    // The texts alone, in order.
    std::vector<std::string> texte() const;
    bool enthaelt(const std::string& text) const;
    // The text of the last line recorded, empty when none; the capture then
    // holds no line until the next.
    std::string entnimmLetzte();

private:
    friend class HostLogService;
    const int abStufe_;
    const Umfang umfang_;
    std::vector<std::pair<int, std::string>> lines_;
};

} // namespace tavik::host
