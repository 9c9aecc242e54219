#pragma once

#include "host/lib/ProgressReporterImpl.h"

#include <cstdint>
#include <memory>

namespace tavik::host::engine {

// One operation of a print as the host shows its progress (a reporter of
// the stand-in host, StandInHost::neuerFortschrittsberichter): the values
// walked of those the template prints (Fortschrittsanzeige::kDrucken), the
// pages written of the document's (kPdfSchreiben). It reports at the start,
// at each further hundredth and at the end, so that telling it of every
// value costs a comparison.
class Druckfortschritt {
public:
    Druckfortschritt(int art, uint64_t gesamt);
    // The operation is over: its line goes, also where it ended before its
    // last report (a failure).
    ~Druckfortschritt();
    Druckfortschritt(const Druckfortschritt&) = delete;
    Druckfortschritt& operator=(const Druckfortschritt&) = delete;

    // erledigt of the total are done.
    void weiter(uint64_t erledigt)
    {
        if (erledigt >= naechste_) melde(erledigt);
    }
    // All is done: the last report.
    void fertig();

private:
    void melde(uint64_t erledigt);

    std::unique_ptr<ProgressReporterImpl> berichter_;
    int art_;
    uint64_t gesamt_;
    // The count at which the next hundredth is reached.
    uint64_t naechste_ = 0;
    bool fertig_ = false;
};

} // namespace tavik::host::engine
