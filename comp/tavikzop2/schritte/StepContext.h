#pragma once

namespace tavik::plugin2::iface {
class HostContext;
class HostServices;
} // namespace tavik::plugin2::iface

namespace tavik::zop2 {

// What every step of one process call may ask the host for. It owns neither.
class StepContext {
public:
    StepContext(tavik::plugin2::iface::HostContext* hostContext, tavik::plugin2::iface::HostServices* hostServices)
        : hostContext_(hostContext), hostServices_(hostServices)
    {
    }

    tavik::plugin2::iface::HostContext* getHostContext() const { return hostContext_; }
    tavik::plugin2::iface::HostServices* getHostServices() const { return hostServices_; }

private:
    tavik::plugin2::iface::HostContext* hostContext_;
    tavik::plugin2::iface::HostServices* hostServices_;
};

} // namespace tavik::zop2
