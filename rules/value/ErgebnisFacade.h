#pragma once

#include "rules/iface/IErgebnis.h"
#include "rules/value/RtIdentifier.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

// One finding as the runtime's own sink keeps it.
struct ErgebnisEintrag {
    enum Art : uint32_t { Fehler = 0, Hinweis = 1, Info = 2 };

    std::string regelId;
    uint32_t art;
    std::string kategorie;
    std::string text;
    RtInternalIdentifier feld;
};

// Keeps every finding in arrival order; used for single-value checks
// outside a validation run.
class ErgebnisFacade : public IErgebnis {
public:
    void addInfo(const std::string& kategorie, const std::string& regelId, const IIdentifier& feld,
                 const std::string& text) override;
    void addHinweis(const std::string& kategorie, const std::string& regelId, const IIdentifier& feld,
                    const std::string& text) override;
    void addFehler(const std::string& kategorie, const std::string& regelId, const IIdentifier& feld,
                   const std::string& text) override;
    // The number of all entries, whatever their kind.
    uint32_t getAnzahlFehler() const override;
    // The text is not looked at.
    virtual uint32_t getAnzahl(const std::string& text) const;

    const std::vector<ErgebnisEintrag>& getEntries() const { return entries_; }

private:
    void add(uint32_t art, const std::string& kategorie, const std::string& regelId, const IIdentifier& feld,
             const std::string& text);

    std::vector<ErgebnisEintrag> entries_;
};

} // namespace kavronrules_48_0
