#pragma once

#include "host/lib/HostLogService.h"
#include "host/lib/ResultCollector.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavik::host::cli {

// What a delivery error of the plug-in means, for its user.
struct LieferfehlerBedeutung {
    int32_t nummer;
    // A short German text of what the check that raises it tests.
    const char* text;
    // Whether that check writes its reason to the log just before it
    // records the error.
    bool mitProtokollzeile;
};

// The meaning of the number, or null for a number the plug-in is not known
// to raise.
const LieferfehlerBedeutung* lieferfehlerBedeutung(int32_t nummer);

// The result collector of a command that reports delivery errors: it keeps,
// for each delivery error whose check logs its reason, the error line that
// the log received since the delivery error before.
class ErgebnisMitGruenden : public ResultCollector {
public:
    void addNutzdatenFehler(const std::string& nutzdatenTicket, int32_t fehlernummer) override;

    // The logged reason of the i-th delivery error; empty when there is none.
    const std::string& getGrund(std::size_t i) const;

private:
    // The last error line alone: a print logs a trace line for every field,
    // a check a warning for every unknown element.
    Protokollmitschnitt letzterFehler_{tavik::plugin2::iface::kLogError, Protokollmitschnitt::Umfang::Letzte};
    std::vector<std::string> gruende_;
};

// A delivery error as it is printed: its number and ticket, the meaning's
// text (null when unknown) and the logged reason (empty when none).
struct Lieferfehler {
    int32_t nummer;
    std::string nutzdatenTicket;
    const char* text;
    std::string grund;
};

// The delivery errors of the result in the order of arrival; the reasons
// come along when the result is an ErgebnisMitGruenden.
std::vector<Lieferfehler> lieferfehler(const ResultCollector& result);

} // namespace tavik::host::cli
