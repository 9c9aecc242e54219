#include "host/lib/ProgressReporterImpl.h"

#include <utility>

namespace tavik::host {

ProgressReporterImpl::ProgressReporterImpl(Senke sink) : sink_(std::move(sink)) {}

ProgressReporterImpl::ProgressReporterImpl(Fortschrittsanzeige& anzeige) : anzeige_(&anzeige) {}

ProgressReporterImpl::~ProgressReporterImpl()
{
    if (anzeige_ != nullptr) {
        anzeige_->beende();
    }
}

void ProgressReporterImpl::report(int kind, uint32_t current, uint32_t total)
{
    if (anzeige_ != nullptr) {
        anzeige_->melde(kind, current, total);
    } else if (sink_) {
        sink_(kind, current, total);
    }
}

} // namespace tavik::host
