#pragma once

namespace tavik::plugin2::iface {

// The host's handle of the caller a service works for. The plug-in never
// looks inside; it passes the context back to the host's factories. A
// service object owns the context its getter received and deletes it
// through this destructor.
class HostContext {
public:
    virtual ~HostContext() = default;
};

} // namespace tavik::plugin2::iface
