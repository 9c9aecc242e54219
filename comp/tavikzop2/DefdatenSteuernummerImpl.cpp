/*
 * Forwards questions about tax-number data to the host services and turns the answers into the
 * types the rules work with. Yes-or-no answers and texts pass straight through. Layouts and
 * check-digit methods arrive as host objects owned by the call; their fields are copied into a
 * fresh result, which then replaces the member whose reference is returned.
 */
#include "comp/tavikzop2/DefdatenSteuernummerImpl.h"

#include "host/iface/HostServices.h"

namespace tavik::zop2 {

const kavronrules_48_0::IFormatierung& DefdatenSteuernummerImpl::getFormatierung(int32_t bundesland) const
{
    // The host's record is owned here and released on every way out.
    std::unique_ptr<tavik::plugin2::iface::HostFormatierung> host = hostServices_->getFormatierung(bundesland);
    // Starting from a fresh object matters when the host has no answer: the caller then sees
    // lengths of 0 and empty separators, not what an earlier call for another state left behind.
    FormatierungImpl neu;
    if (host) {
        neu.bezirkLaenge = host->getBezirkLaenge();
        neu.finanzamtLaenge = host->getFinanzamtLaenge();
        neu.laenge3 = host->getLaenge3();
        neu.unterscheidungsnummerLaenge = host->getUnterscheidungsnummerLaenge();
        neu.praefix = host->getPraefix();
        neu.trenner1 = host->getTrenner1();
        neu.trenner2 = host->getTrenner2();
        neu.suffix = host->getSuffix();
    }
    formatierung_ = std::move(neu);
    return formatierung_;
}

bool DefdatenSteuernummerImpl::isFinanzamtBekannt(int32_t finanzamtsnummer) const
{
    return hostServices_->isFinanzamtBekannt(finanzamtsnummer);
}

const kavronrules_48_0::IPruefziffernverfahrenDefinition&
DefdatenSteuernummerImpl::getPruefziffernverfahren(int32_t bundesland, int32_t a, int32_t b) const
{
    std::unique_ptr<tavik::plugin2::iface::HostPruefziffernverfahren> host =
        hostServices_->getPruefziffernverfahren(bundesland, a, b);
    // Without an answer from the host the name and both lists stay empty, so the caller still gets
    // a usable reference.
    PruefziffernverfahrenDefinitionImpl neu;
    if (host) {
        neu.name = host->getName();
        neu.faktoren = host->getFaktoren();
        neu.summanden = host->getSummanden();
    }
    pruefziffernverfahren_ = std::move(neu);
    return pruefziffernverfahren_;
}

std::string DefdatenSteuernummerImpl::getText(int32_t nummer) const
{
    return hostServices_->getLandeskuerzel(nummer);
}

const std::vector<std::pair<std::string, std::string>>& DefdatenSteuernummerImpl::getMuster(int32_t bundesland) const
{
    muster_ = hostServices_->getMuster(bundesland);
    return muster_;
}

bool DefdatenSteuernummerImpl::isLaenderkuerzelBekannt(const std::string& kuerzel) const
{
    return hostServices_->isLaenderkuerzelBekannt(kuerzel);
}

bool DefdatenSteuernummerImpl::isEWAzFinanzamtBekannt(int32_t finanzamtsnummer) const
{
    return hostServices_->isEWAzFinanzamtBekannt(finanzamtsnummer);
}

} // namespace tavik::zop2
