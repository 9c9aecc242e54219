#include "comp/tavikzop2/DefdatenSteuernummerImpl.h"

#include "host/iface/HostServices.h"

#include <stdexcept>

namespace tavik::zop2 {

FormatierungImpl::FormatierungImpl() = default;
FormatierungImpl::~FormatierungImpl() = default;

int32_t FormatierungImpl::getBezirkLaenge() const { return bezirkLaenge; }
int32_t FormatierungImpl::getFinanzamtLaenge() const { return finanzamtLaenge; }
int32_t FormatierungImpl::getLaenge3() const { return laenge3; }
int32_t FormatierungImpl::getUnterscheidungsnummerLaenge() const { return unterscheidungsnummerLaenge; }
const std::string& FormatierungImpl::getPraefix() const { return praefix; }
const std::string& FormatierungImpl::getTrenner1() const { return trenner1; }
const std::string& FormatierungImpl::getTrenner2() const { return trenner2; }
const std::string& FormatierungImpl::getSuffix() const { return suffix; }

PruefziffernverfahrenDefinitionImpl::PruefziffernverfahrenDefinitionImpl() = default;
PruefziffernverfahrenDefinitionImpl::~PruefziffernverfahrenDefinitionImpl() = default;

const std::string& PruefziffernverfahrenDefinitionImpl::getName() const { return name; }
const std::vector<int32_t>& PruefziffernverfahrenDefinitionImpl::getFaktoren() const { return faktoren; }
const std::vector<int32_t>& PruefziffernverfahrenDefinitionImpl::getSummanden() const { return summanden; }

DefdatenSteuernummerImpl::DefdatenSteuernummerImpl(tavik::plugin2::iface::HostServices* hostServices)
    : hostServices(hostServices)
{
}

DefdatenSteuernummerImpl::~DefdatenSteuernummerImpl() = default;

const kavronrules_48_0::IFormatierung& DefdatenSteuernummerImpl::getFormatierung(int32_t bundesland) const
{
    // The host's record is owned here and goes also when reading it throws.
    const auto antwort = hostServices->getFormatierung(bundesland);
    if (!antwort) {
        throw std::runtime_error("Keine Formatierung der Steuernummer fuer Bundesland " + std::to_string(bundesland));
    }
    formatierung.bezirkLaenge = antwort->getBezirkLaenge();
    formatierung.finanzamtLaenge = antwort->getFinanzamtLaenge();
    formatierung.laenge3 = antwort->getLaenge3();
    formatierung.unterscheidungsnummerLaenge = antwort->getUnterscheidungsnummerLaenge();
    formatierung.praefix = antwort->getPraefix();
    formatierung.trenner1 = antwort->getTrenner1();
    formatierung.trenner2 = antwort->getTrenner2();
    formatierung.suffix = antwort->getSuffix();
    return formatierung;
}

bool DefdatenSteuernummerImpl::isFinanzamtBekannt(int32_t finanzamtsnummer) const
{
    return hostServices->isFinanzamtBekannt(finanzamtsnummer);
}

const kavronrules_48_0::IPruefziffernverfahrenDefinition&
DefdatenSteuernummerImpl::getPruefziffernverfahren(int32_t bundesland, int32_t finanzamtsnummer, int32_t bezirk) const
{
    const auto antwort = hostServices->getPruefziffernverfahren(bundesland, finanzamtsnummer, bezirk);
    if (!antwort) {
        throw std::runtime_error("Kein Pruefziffernverfahren fuer Bundesland " + std::to_string(bundesland));
    }
    pruefziffernverfahren.name = antwort->getName();
    pruefziffernverfahren.faktoren = antwort->getFaktoren();
    pruefziffernverfahren.summanden = antwort->getSummanden();
    return pruefziffernverfahren;
}

std::string DefdatenSteuernummerImpl::getText(int32_t nummer) const
{
    return hostServices->getLandeskuerzel(nummer);
}

const std::vector<std::pair<std::string, std::string>>& DefdatenSteuernummerImpl::getMuster(int32_t bundesland) const
{
    muster = hostServices->getMuster(bundesland);
    return muster;
}

bool DefdatenSteuernummerImpl::isLaenderkuerzelBekannt(const std::string& kuerzel) const
{
    return hostServices->isLaenderkuerzelBekannt(kuerzel);
}

bool DefdatenSteuernummerImpl::isEWAzFinanzamtBekannt(int32_t finanzamtsnummer) const
{
    return hostServices->isEWAzFinanzamtBekannt(finanzamtsnummer);
}

} // namespace tavik::zop2
