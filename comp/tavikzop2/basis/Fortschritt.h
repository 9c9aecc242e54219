#pragma once

#include <cstdint>

namespace tavik::plugin2::iface {
class HostContext;
class ProgressReporter;
} // namespace tavik::plugin2::iface

namespace tavik::zop2 {

// The host's progress reporter for one operation, made through the host's
// factory 4 and deleted at the end; reports go nowhere when the host offers
// none.
class Fortschritt {
public:
    explicit Fortschritt(tavik::plugin2::iface::HostContext* hostContext);
    Fortschritt(const Fortschritt&) = delete;
    Fortschritt& operator=(const Fortschritt&) = delete;
    ~Fortschritt();

    void melde(uint32_t art, uint32_t aktuell, uint32_t gesamt);
    // Null when the host offers no reporter.
    tavik::plugin2::iface::ProgressReporter* reporter() const;

private:
    tavik::plugin2::iface::ProgressReporter* berichter = nullptr;
};

} // namespace tavik::zop2
