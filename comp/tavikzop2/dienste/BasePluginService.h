#pragma once

#include "host/iface/HostContext.h"

namespace tavik::zop2 {

// Common base of every service object handed to the host: it owns the host
// context its getter received and deletes it with the service.
template <class I>
class BasePluginService : public I {
public:
    explicit BasePluginService(tavik::plugin2::iface::HostContext* context) : context_(context) {}

    ~BasePluginService() override
    {
        if (context_ != nullptr) {
            delete context_;
            context_ = nullptr;
        }
    }

    BasePluginService(const BasePluginService&) = delete;
    BasePluginService& operator=(const BasePluginService&) = delete;

    tavik::plugin2::iface::HostContext* getServiceContext() override { return context_; }
    tavik::plugin2::iface::HostContext* getHostContext() override { return context_; }

private:
    tavik::plugin2::iface::HostContext* context_;
};

} // namespace tavik::zop2
