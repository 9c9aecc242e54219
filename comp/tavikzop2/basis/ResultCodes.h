#pragma once

#include <cstdint>

namespace tavik::zop2 {

// Result codes of the service operations and of every processing step. The
// host knows them by number; the three "ok" codes let a chain go on.
namespace code {
inline constexpr uint32_t kOk = 0u;
inline constexpr uint32_t kAllgemeinerFehler = 610001001u;
inline constexpr uint32_t kFehlerGemeldet = 610001002u;
inline constexpr uint32_t kHinweiseGemeldet = 610001003u;
inline constexpr uint32_t kKeineAuswahllisten = 610001008u;
inline constexpr uint32_t kInkonsistenterZustand = 610001017u;
inline constexpr uint32_t kTestdatumImEchtfall = 610001019u;
inline constexpr uint32_t kKeineDaten = 610001032u;
inline constexpr uint32_t kUnbekanntesFinanzamt = 610001038u;
inline constexpr uint32_t kUngueltigerSchluessel = 610001048u;
inline constexpr uint32_t kUnbekanntesLandeskuerzel = 610001528u;
inline constexpr uint32_t kTestdatumUnlesbar = 610001861u;
inline constexpr uint32_t kTicketMehrfach = 610001865u;
inline constexpr uint32_t kFalscheEmpfaengerArt = 610001869u;
inline constexpr uint32_t kStrukturfehler = 610301006u;
inline constexpr uint32_t kEingefuegtesFeld = 610301106u;
inline constexpr uint32_t kMehrereNutzdatenbloecke = 610301110u;
inline constexpr uint32_t kZuVieleNutzdatenbloecke = 610301115u;
inline constexpr uint32_t kPdfNichtSchreibbar = 610501004u;
} // namespace code

// True for the codes under which a chain goes on: success, hints, errors.
constexpr bool isResultOk(uint32_t result)
{
    return result == code::kOk || result == code::kFehlerGemeldet || result == code::kHinweiseGemeldet;
}

// The running code of a chain after one more step. The ranking is success,
// hints, errors, then any other code; the first code outside the three ok
// codes stays, so the caller stops there.
constexpr uint32_t mergeResult(uint32_t running, uint32_t step)
{
    if (running == code::kOk) return step;
    if (running == code::kHinweiseGemeldet) return step == code::kOk ? running : step;
    if (running == code::kFehlerGemeldet)
        return (step == code::kOk || step == code::kHinweiseGemeldet) ? running : step;
    return running;
}

} // namespace tavik::zop2
