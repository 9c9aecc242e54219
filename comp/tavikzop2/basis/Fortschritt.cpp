/*
 * Fetches the host's progress reporter once, on construction, and passes reports on to it.
 */
#include "comp/tavikzop2/basis/Fortschritt.h"

#include "host/iface/FactoryFunc.h"
#include "host/iface/ProgressReporter.h"

namespace tavik::zop2 {

Fortschritt::Fortschritt(tavik::plugin2::iface::HostContext* hostContext)
{
    const auto fabrik = tavik::plugin2::iface::getFactory<tavik::plugin2::iface::kServiceProgress>();
    if (fabrik != nullptr) {
        berichter = fabrik(hostContext);
    }
}

// Deleting null does nothing, so a missing reporter needs no test.
Fortschritt::~Fortschritt() { delete berichter; }

void Fortschritt::melde(uint32_t art, uint32_t aktuell, uint32_t gesamt)
{
    // Null covers both a missing factory and one that returned nothing.
    if (berichter != nullptr) {
        berichter->report(static_cast<int>(art), aktuell, gesamt);
    }
}

// Ownership stays here: the pointer is dead once this object is destroyed.
tavik::plugin2::iface::ProgressReporter* Fortschritt::reporter() const { return berichter; }

} // namespace tavik::zop2
