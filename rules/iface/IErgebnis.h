#pragma once

#include "rules/iface/IIdentifier.h"

#include <cstdint>
#include <string>

namespace kavronrules_48_0 {

// The result sink of the rule runtime. kategorie is the path of the
// reporting rule, or "formalePruefung" for a formal error; regelId the rule
// number or the formal error key; feld the field the finding is attached
// to; text the finished message. Exceptions of a sink pass into the runtime.
class IErgebnis {
public:
    virtual ~IErgebnis() = default;
    virtual void addInfo(const std::string& kategorie, const std::string& regelId, const IIdentifier& feld,
                         const std::string& text) = 0;
    virtual void addHinweis(const std::string& kategorie, const std::string& regelId, const IIdentifier& feld,
                            const std::string& text) = 0;
    virtual void addFehler(const std::string& kategorie, const std::string& regelId, const IIdentifier& feld,
                           const std::string& text) = 0;
    virtual uint32_t getAnzahlFehler() const = 0;
};

} // namespace kavronrules_48_0
