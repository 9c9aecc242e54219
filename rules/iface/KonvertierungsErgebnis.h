#pragma once

#include <string>
#include <utility>

namespace kavronrules_48_0 {

// The result of converting a value between display and transfer form.
// fehler is empty on success; the formal check also takes "null" as success.
struct KonvertierungsErgebnis {
    KonvertierungsErgebnis() = default;
    KonvertierungsErgebnis(std::string wertIn, std::string fehlerIn)
        : wert(std::move(wertIn)), fehler(std::move(fehlerIn))
    {
    }

    bool ok() const { return fehler.empty() || fehler == "null"; }

    std::string wert;
    std::string fehler;
};

} // namespace kavronrules_48_0
