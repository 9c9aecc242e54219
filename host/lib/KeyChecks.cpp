#include "host/lib/KeyChecks.h"

#include "host/lib/StandInHost.h"

namespace tavik::host {

SchluesselCheckImpl::SchluesselCheckImpl(int antwort) : antwort_(antwort) {}

int SchluesselCheckImpl::pruefeSchluessel(const std::string& schluessel)
{
    StandInHost::instanz().merkeSchluesselCheck(schluessel);
    return antwort_;
}

HerstellerImpl::HerstellerImpl(bool antwort) : antwort_(antwort) {}

void HerstellerImpl::setWert(const std::string& wert) { werte_.push_back(wert); }

bool HerstellerImpl::pruefe(int /*art*/) { return antwort_; }

} // namespace tavik::host
