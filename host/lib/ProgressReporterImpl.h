#pragma once

#include "host/iface/ProgressReporter.h"
#include "host/lib/Fortschrittsanzeige.h"

#include <cstdint>
#include <functional>

namespace tavik::host {

// The stand-in host's progress reporter (service 4), one per operation of
// the plug-in or of the host's own print engine. Its reports go to a sink
// that a test or a program set (StandInHost::setFortschrittSenke), or to
// the host's display, which the reporter's end tells that the operation is
// over.
class ProgressReporterImpl : public tavik::plugin2::iface::ProgressReporter {
public:
    using Senke = std::function<void(int kind, uint32_t current, uint32_t total)>;

    explicit ProgressReporterImpl(Senke sink);
    explicit ProgressReporterImpl(Fortschrittsanzeige& anzeige);
    ~ProgressReporterImpl() override;
    ProgressReporterImpl(const ProgressReporterImpl&) = delete;
    ProgressReporterImpl& operator=(const ProgressReporterImpl&) = delete;

    void report(int kind, uint32_t current, uint32_t total) override;

private:
    Senke sink_;
    Fortschrittsanzeige* anzeige_ = nullptr;
};

} // namespace tavik::host
