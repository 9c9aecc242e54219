#include "comp/tavikzop2/basis/HostLog.h"

#include "host/iface/FactoryFunc.h"

namespace tavik::zop2 {

using tavik::plugin2::iface::LogService;

LogService* getLogService()
{
    static const tavik::plugin2::iface::LogFactory factory =
        tavik::plugin2::iface::getFactory<tavik::plugin2::iface::kServiceLog>();
    return factory != nullptr ? factory() : nullptr;
}

void writeLog(int level, const std::string& text)
{
    if (LogService* service = getLogService()) {
        service->log(level, text);
    }
}

} // namespace tavik::zop2
