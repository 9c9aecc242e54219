#pragma once

#include "host/iface/HostContext.h"

#include <atomic>
#include <string>

namespace tavik::host {

// The stand-in's host context: the name of the caller a service works for.
// It counts the contexts alive, so that a test can see a service delete
// the context it owns exactly once.
class StandInContext : public tavik::plugin2::iface::HostContext {
public:
    explicit StandInContext(std::string name = "tavik-host");
    ~StandInContext() override;
    StandInContext(const StandInContext&) = delete;
    StandInContext& operator=(const StandInContext&) = delete;

    const std::string& getName() const { return name_; }
    static int liveCount();

private:
    std::string name_;
    static std::atomic<int> live_;
};

} // namespace tavik::host
