/*
 * Answers questions about tax numbers by asking the host anew at each call. Yes-or-no answers are
 * passed straight through. Structured answers are copied into mutable members and returned by
 * reference, so even const methods change state: one object must not serve two threads at once,
 * and a caller comparing two states must copy the first answer.
 */
#include "comp/tavikzop2/adapter/DefdatenSteuernummerImpl.h"

#include "host/iface/HostServices.h"

namespace tavik::zop2 {

const kavronrules_48_0::IFormatierung& DefdatenSteuernummerImpl::getFormatierung(int32_t bundesland) const
{
    // The host's record is owned here and released on every way out. The
    // member is refilled in place: its texts keep their room from call to
    // call.
    std::unique_ptr<tavik::plugin2::iface::HostFormatierung> host = hostServices_->getFormatierung(bundesland);
    FormatierungImpl& f = formatierung_;
    if (host) {
        f.bezirkLaenge = host->getBezirkLaenge();
        f.finanzamtLaenge = host->getFinanzamtLaenge();
        f.laenge3 = host->getLaenge3();
        f.unterscheidungsnummerLaenge = host->getUnterscheidungsnummerLaenge();
        f.praefix = host->getPraefix();
        f.trenner1 = host->getTrenner1();
        f.trenner2 = host->getTrenner2();
        f.suffix = host->getSuffix();
    } else {
        // Without a host record the member goes back to zero lengths and empty texts. Otherwise
        // the layout of the previous call would be returned: after a call that set finanzamtLaenge
        // to 3, an unanswered one must give 0.
        f = FormatierungImpl();
    }
    return f;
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
    PruefziffernverfahrenDefinitionImpl& v = pruefziffernverfahren_;
    if (host) {
        v.name = host->getName();
        v.faktoren = host->getFaktoren();
        v.summanden = host->getSummanden();
    } else {
        // Emptied so that factors and summands of an earlier call do not pass for those of this
        // one.
        v = PruefziffernverfahrenDefinitionImpl();
    }
    return v;
}

std::string DefdatenSteuernummerImpl::getText(int32_t nummer) const { return hostServices_->getLandeskuerzel(nummer); }

const std::vector<std::pair<std::string, std::string>>& DefdatenSteuernummerImpl::getMuster(int32_t bundesland) const
{
    // Kept in a member because the returned reference must outlive this call.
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
