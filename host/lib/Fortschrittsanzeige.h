#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace tavik::host {

// The host's display of progress on a stream, stderr: the plug-in's reports
// (service 4) and those of the host's own print engine. Each reporter is
// one operation: the plug-in's reading (kind 10), writing NDS (20), the
// loop over the data blocks that runs the check (30); the print engine's
// walk over the values it prints (kDrucken) and its writing of the pages
// (kPdfSchreiben). Only the phase and numbers are shown, nothing the
// declaration holds.
class Fortschrittsanzeige {
public:
    // The print engine's operations, beside the plug-in's kinds
    // (host/iface/ProgressReporter.h).
    static constexpr int kDrucken = 1010;
    static constexpr int kPdfSchreiben = 1020;

    enum class Form {
        Keine,
        // One line, drawn over in place (a terminal) and wiped at the end
        // of each operation, before anything else is written.
        Zeile,
        // A line "progress: reading 40%" at the start of an operation, at
        // each new tenth and at its end (a file, a pipe).
        Zeilen,
    };
    using Dauer = std::chrono::steady_clock::duration;

    // Reports of an operation that come in its first `ruhe` show nothing;
    // in the form Zeilen its end then shows only when something did.
    Fortschrittsanzeige(std::FILE* ziel, Form form, Dauer ruhe);
    Fortschrittsanzeige(const Fortschrittsanzeige&) = delete;
    Fortschrittsanzeige& operator=(const Fortschrittsanzeige&) = delete;

    // Zeile when the stream is a terminal, else Keine.
    static Form formFuer(std::FILE* ziel);

    void stelleEin(Form form, Dauer ruhe);
    Form getForm() const { return form_.load(std::memory_order_relaxed); }

    void melde(int art, uint32_t aktuell, uint32_t gesamt);
    // The operation's reporter is gone (also after a failure, which sends no
    // last report): its line goes with it.
    void beende();
    // Another line is about to reach the stream: the progress line makes
    // room and comes back with the next report.
    void machePlatz();

    // What a report says: "reading 47%", "writing NDS 50%", "checking 0%",
    // with several data blocks "checking 50% (data block 2 of 4)",
    // "printing 30%", "writing PDF 80%".
    static std::string text(int art, uint32_t aktuell, uint32_t gesamt);

private:
    void wische();

    std::FILE* const ziel_;
    std::atomic<Form> form_;
    std::mutex mutex_;
    Dauer ruhe_;
    // The operation under way: since when, of which kind, and what shows.
    bool laeuft_ = false;
    std::chrono::steady_clock::time_point beginn_;
    int art_ = 0;
    int zehntel_ = -1;
    bool gezeigt_ = false;
    // Zeile: the text on the line, empty when the line is wiped.
    std::string zeile_;
};

} // namespace tavik::host
