/*
 * Collects findings in a list: the three public add methods differ only in the kind they hand to
 * the private add, which appends the entry.
 */
#include "rules/value/ErgebnisFacade.h"

namespace kavronrules_48_0 {

void ErgebnisFacade::add(uint32_t art, const std::string& kategorie, const std::string& regelId,
                         const IIdentifier& feld, const std::string& text)
{
    // feld is only a reference to an interface, so the entry keeps its own identifier, built from
    // the name, indices and number read here.
    entries_.push_back(ErgebnisEintrag{regelId, art, kategorie, text,
                                       RtInternalIdentifier(feld.getName(), feld.getIndices(), feld.getLfdNr())});
}

void ErgebnisFacade::addInfo(const std::string& kategorie, const std::string& regelId, const IIdentifier& feld,
                             const std::string& text)
{
    add(ErgebnisEintrag::Info, kategorie, regelId, feld, text);
}

void ErgebnisFacade::addHinweis(const std::string& kategorie, const std::string& regelId, const IIdentifier& feld,
                                const std::string& text)
{
    add(ErgebnisEintrag::Hinweis, kategorie, regelId, feld, text);
}

void ErgebnisFacade::addFehler(const std::string& kategorie, const std::string& regelId, const IIdentifier& feld,
                               const std::string& text)
{
    add(ErgebnisEintrag::Fehler, kategorie, regelId, feld, text);
}

// Goes through the virtual getAnzahl, so overriding that in a subclass changes this count as well.
uint32_t ErgebnisFacade::getAnzahlFehler() const { return getAnzahl(std::string()); }

uint32_t ErgebnisFacade::getAnzahl(const std::string&) const { return uint32_t(entries_.size()); }

} // namespace kavronrules_48_0
