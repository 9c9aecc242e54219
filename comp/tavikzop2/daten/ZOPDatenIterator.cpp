#include "comp/tavikzop2/daten/ZOPDatenIterator.h"

namespace tavik::zop2 {

ZOPDatenIterator::ZOPDatenIterator(const FeldwertSpeicher& werte, std::size_t von) : werte(&werte), position(von)
{
    werte.ordne();
}

ZOPDatenIterator::~ZOPDatenIterator() = default;

bool ZOPDatenIterator::hasNext() const { return position < werte->size(); }

void ZOPDatenIterator::next() { ++position; }

const ZOPIdentifier& ZOPDatenIterator::getIdentifier() const
{
    if (!aktuell) {
        aktuell.emplace(werte->identifier(position));
    } else if (aktuellePosition != position) {
        werte->identifier(position, *aktuell);
    }
    aktuellePosition = position;
    return *aktuell;
}

std::string ZOPDatenIterator::getWert() const { return std::string(werte->wert(position)); }

bool ZOPDatenIterator::getWertBytes(std::string_view& bytes) const
{
    bytes = werte->wert(position);
    return true;
}

ZOPPrintDatenIterator::ZOPPrintDatenIterator(const FeldwertSpeicher& werte, std::size_t von)
    : werte(&werte), position(von)
{
    werte.ordne();
}

ZOPPrintDatenIterator::~ZOPPrintDatenIterator() = default;

bool ZOPPrintDatenIterator::hasNext() const { return position < werte->size(); }

void ZOPPrintDatenIterator::next() { ++position; }

const BlockIdentifier& ZOPPrintDatenIterator::getIdentifier() const { return werte->blockIdentifier(position); }

std::string ZOPPrintDatenIterator::getWert() const { return std::string(werte->wert(position)); }

const FeldwertSpeicher& feldwerteVon(kavronrules_48_0::IDatenIterator& it, FeldwertSpeicher& kopie, std::size_t& von)
{
    if (const auto* eigener = dynamic_cast<const ZOPDatenIterator*>(&it)) {
        von = eigener->getPosition();
        return eigener->getSpeicher();
    }
    for (; it.hasNext(); it.next()) kopie.einfuegen(it.getIdentifier(), it.getWert());
    kopie.ordne();
    von = 0;
    return kopie;
}

} // namespace tavik::zop2
