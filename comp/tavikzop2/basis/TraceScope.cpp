#include "comp/tavikzop2/basis/TraceScope.h"

#include "comp/tavikzop2/basis/HostLog.h"

#include <string>

namespace tavik::zop2 {

TraceScope::TraceScope(int level, const char* name)
    : service_(getLogService()), level_(level), name_(name != nullptr ? name : "")
{
    if (service_ != nullptr) {
        service_->log(level_, std::string("{{ Einstieg >>") + name_ + "<<");
    }
}

TraceScope::~TraceScope()
{
    if (service_ == nullptr) {
        return;
    }
    // A destructor that runs while an exception unwinds must not throw.
    try {
        service_->log(level_, std::string("}} Ausstieg >>") + name_ + "<<");
    } catch (...) {
    }
}

} // namespace tavik::zop2
