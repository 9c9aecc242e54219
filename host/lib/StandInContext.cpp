#include "host/lib/StandInContext.h"

#include <utility>

namespace tavik::host {

std::atomic<int> StandInContext::live_{0};

StandInContext::StandInContext(std::string name) : name_(std::move(name)) { ++live_; }

StandInContext::~StandInContext() { --live_; }

int StandInContext::liveCount() { return live_.load(); }

} // namespace tavik::host
