#include "host/lib/ProgressReporterImpl.h"

#include <memory>
#include <utility>

namespace tavik::host {

ProgressReporterImpl::ProgressReporterImpl(Senke sink) : sink_(std::move(sink)) {}

void ProgressReporterImpl::report(int kind, uint32_t current, uint32_t total)
{
    if (sink_) {
        sink_(kind, current, total);
    }
}

ProgressReporterImpl::Senke ProgressReporterImpl::stderrSenke(std::FILE* ziel, std::chrono::steady_clock::duration ruhe)
{
    struct State {
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        bool shown = false;
        int kind = 0;
        uint64_t percent = 0;
    };
    auto state = std::make_shared<State>();
    return [state, ziel, ruhe](int kind, uint32_t current, uint32_t total) {
        const bool closing = current >= total;
        const bool longRun = std::chrono::steady_clock::now() - state->start > ruhe;
        const uint64_t percent = total == 0 ? 100 : uint64_t(current) * 100 / total;
        // A reader reports every few values; a line per whole percent is
        // what a person can follow.
        const bool news = !state->shown || kind != state->kind || percent != state->percent;
        if (closing ? (longRun || state->shown) : (longRun && news)) {
            std::fprintf(ziel, "Fortschritt %d: %u/%u\n", kind, current, total);
            state->shown = true;
            state->kind = kind;
            state->percent = percent;
        }
    };
}

} // namespace tavik::host
