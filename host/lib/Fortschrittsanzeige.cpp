/*
 * Turns progress reports into text on a stream, either as one line redrawn in place or as separate
 * lines at new tenths. Reports enter through melde, which tracks one operation at a time, stays
 * quiet for its first ruhe_ and then prints what text builds. The drawn line is cleared through
 * wische, whose callers hold mutex_; form_ is atomic, so a display set to Keine returns without
 * taking the lock.
 */
#include "host/lib/Fortschrittsanzeige.h"

#include "host/iface/ProgressReporter.h"

#include <unistd.h>

#include <algorithm>

namespace tavik::host {

Fortschrittsanzeige::Fortschrittsanzeige(std::FILE* ziel, Form form, Dauer ruhe) : ziel_(ziel), form_(form), ruhe_(ruhe)
{
}

Fortschrittsanzeige::Form Fortschrittsanzeige::formFuer(std::FILE* ziel)
{
    return ::isatty(::fileno(ziel)) == 1 ? Form::Zeile : Form::Keine;
}

void Fortschrittsanzeige::stelleEin(Form form, Dauer ruhe)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Wiped before the form changes: once it is no longer Zeile, machePlatz returns early and
    // would leave the old line standing.
    wische();
    laeuft_ = false;
    form_.store(form, std::memory_order_relaxed);
    ruhe_ = ruhe;
}

std::string Fortschrittsanzeige::text(int art, uint32_t aktuell, uint32_t gesamt)
{
    // Widened to 64 bits, since the product leaves 32 bits once aktuell passes 42949672. A total
    // of zero counts as finished.
    const uint64_t prozent = gesamt == 0 ? 100 : std::min<uint64_t>(100, uint64_t{aktuell} * 100 / gesamt);
    const std::string anteil = std::to_string(prozent) + "%";
    namespace iface = tavik::plugin2::iface;
    switch (art) {
    case iface::kProgressLesen: return "reading " + anteil;
    case iface::kProgressNdsSchreiben: return "writing NDS " + anteil;
    case iface::kProgressNutzdaten:
        // Takes aktuell as the blocks finished, so the next one is named: 1 of 4 gives "checking
        // 25% (data block 2 of 4)".
        if (gesamt > 1 && aktuell < gesamt) {
            return "checking " + anteil + " (data block " + std::to_string(aktuell + 1) + " of " +
                   std::to_string(gesamt) + ")";
        }
        return "checking " + anteil;
    case kDrucken: return "printing " + anteil;
    case kPdfSchreiben: return "writing PDF " + anteil;
    default: return "step " + std::to_string(art) + " " + anteil;
    }
}

void Fortschrittsanzeige::melde(int art, uint32_t aktuell, uint32_t gesamt)
{
    const Form form = form_.load(std::memory_order_relaxed);
    if (form == Form::Keine) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    const auto jetzt = std::chrono::steady_clock::now();
    // Reporters of two operations at once (threads) take turns on the one
    // line; a change of kind starts over.
    if (!laeuft_ || art != art_) {
        laeuft_ = true;
        beginn_ = jetzt;
        art_ = art;
        // No tenth equals -1, so the first report after ruhe_ prints even at 0%.
        zehntel_ = -1;
        gezeigt_ = false;
    }
    const bool letzte = aktuell >= gesamt;
    const bool lange = jetzt - beginn_ >= ruhe_;
    if (form == Form::Zeile) {
        if (letzte) {
            wische();
        } else if (lange) {
            const std::string neu = text(art, aktuell, gesamt);
            if (neu != zeile_) {
                // Spaces over what the longer line before left standing.
                const std::size_t rest = zeile_.size() > neu.size() ? zeile_.size() - neu.size() : 0;
                std::fprintf(ziel_, "\r%s%*s", neu.c_str(), static_cast<int>(rest), "");
                std::fflush(ziel_);
                zeile_ = neu;
                gezeigt_ = true;
            }
        }
    } else {
        const int zehntel =
            gesamt == 0 ? 10 : static_cast<int>(std::min<uint64_t>(100, uint64_t{aktuell} * 100 / gesamt) / 10);
        // 47 of 100 falls in tenth 4, so after it the next line comes at 50 or above. An end that
        // outlasted ruhe_ is printed even if nothing was shown before.
        if (letzte ? (lange || gezeigt_) : (lange && zehntel != zehntel_)) {
            std::fprintf(ziel_, "progress: %s\n", text(art, aktuell, gesamt).c_str());
            std::fflush(ziel_);
            zehntel_ = zehntel;
            gezeigt_ = true;
        }
    }
    if (letzte) {
        laeuft_ = false;
    }
}

void Fortschrittsanzeige::beende()
{
    if (form_.load(std::memory_order_relaxed) == Form::Keine) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    wische();
    laeuft_ = false;
}

void Fortschrittsanzeige::machePlatz()
{
    if (form_.load(std::memory_order_relaxed) != Form::Zeile) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // laeuft_ and beginn_ stay, so the next report redraws at once without a new quiet period.
    wische();
}

void Fortschrittsanzeige::wische()
{
    if (zeile_.empty()) {
        return;
    }
    std::fprintf(ziel_, "\r%*s\r", static_cast<int>(zeile_.size()), "");
    std::fflush(ziel_);
    zeile_.clear();
}

} // namespace tavik::host
