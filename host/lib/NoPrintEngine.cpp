#include "host/lib/NoPrintEngine.h"

#include "host/lib/StandInHost.h"

namespace tavik::host {

int NoPrintEngine::run(tavik::plugin2::iface::ProcessingRequest*, tavik::plugin2::iface::IPrintDaten*,
                       tavik::print2::ObjectFactory*, const tavik::plugin2::iface::KeyValueList&,
                       const std::string&, bool, void*, bool)
{
    StandInHost::instance().logService().log(tavik::plugin2::iface::kLogError,
                                             "Der Stand-in-Host hat keine Druckkomponente: es wird kein PDF erzeugt");
    return kKeinDruck;
}

} // namespace tavik::host
