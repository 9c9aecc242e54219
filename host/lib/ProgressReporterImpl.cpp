#include "host/lib/ProgressReporterImpl.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace tavik::host {

ProgressReporterImpl::ProgressReporterImpl(Sink sink) : sink_(std::move(sink)) {}

void ProgressReporterImpl::report(int kind, uint32_t current, uint32_t total)
{
    if (sink_) {
        sink_(kind, current, total);
    }
}

ProgressReporterImpl::Sink ProgressReporterImpl::stderrSink()
{
    struct State {
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        bool shown = false;
    };
    auto state = std::make_shared<State>();
    return [state](int kind, uint32_t current, uint32_t total) {
        const bool closing = current >= total;
        const bool longRun = std::chrono::steady_clock::now() - state->start > std::chrono::seconds(1);
        if (longRun || (closing && state->shown)) {
            std::fprintf(stderr, "Fortschritt %d: %u/%u\n", kind, current, total);
            state->shown = true;
        }
    };
}

} // namespace tavik::host
