#pragma once

#include "host/iface/ProgressReporter.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace tavik::host {

// The stand-in host's progress display (service 4). Reports go to the sink
// that StandInHost holds; the default sink shows them on stderr once an
// operation has run for longer than a second, so short runs stay quiet.
class ProgressReporterImpl : public tavik::plugin2::iface::ProgressReporter {
public:
    using Senke = std::function<void(int kind, uint32_t current, uint32_t total)>;

    explicit ProgressReporterImpl(Senke sink);
    ~ProgressReporterImpl() override = default;

    void report(int kind, uint32_t current, uint32_t total) override;

    // The default sink: writes "Fortschritt <kind>: <current>/<total>" to
    // stderr (or ziel) for a report that comes after the reporter's first
    // second (or ruhe) and reaches a new whole percent, and the closing
    // report of such a run.
    static Senke stderrSenke(std::FILE* ziel = stderr,
                             std::chrono::steady_clock::duration ruhe = std::chrono::seconds(1));

private:
    Senke sink_;
};

} // namespace tavik::host
