#include "host/print/Druckfortschritt.h"

#include "host/lib/StandInHost.h"

#include <limits>

namespace tavik::host::engine {

namespace {

// A count as the reporter takes it, in the same proportion to the total.
uint32_t alsBericht(uint64_t anzahl, uint64_t gesamt)
{
    constexpr uint64_t kHoechstens = std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(gesamt <= kHoechstens ? anzahl : anzahl / (gesamt / kHoechstens + 1));
}

} // namespace

Druckfortschritt::Druckfortschritt(int art, uint64_t gesamt)
    : berichter_(StandInHost::instanz().neuerFortschrittsberichter()), art_(art), gesamt_(gesamt)
{
    // Nothing to do is done at once: its one report is the last.
    if (gesamt_ == 0) {
        naechste_ = std::numeric_limits<uint64_t>::max();
        return;
    }
    melde(0);
}

Druckfortschritt::~Druckfortschritt() = default;

void Druckfortschritt::melde(uint64_t erledigt)
{
    // The last report comes from fertig alone: one that reached the total
    // before would end the operation twice.
    if (erledigt >= gesamt_) {
        naechste_ = std::numeric_limits<uint64_t>::max();
        return;
    }
    berichter_->report(art_, alsBericht(erledigt, gesamt_), alsBericht(gesamt_, gesamt_));
    // The least count of the next hundredth.
    const uint64_t hundertstel = erledigt * 100 / gesamt_ + 1;
    naechste_ = (hundertstel * gesamt_ + 99) / 100;
}

void Druckfortschritt::fertig()
{
    if (fertig_) return;
    fertig_ = true;
    naechste_ = std::numeric_limits<uint64_t>::max();
    berichter_->report(art_, alsBericht(gesamt_, gesamt_), alsBericht(gesamt_, gesamt_));
}

} // namespace tavik::host::engine
