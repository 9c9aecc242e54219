#include "host/lib/Registry.h"

namespace tavik::host {

bool Registry::setVersions(const std::string& produktVersion, const std::string& dateiVersion,
                           const std::string& pluginVersion)
{
    produktVersion_ = produktVersion;
    dateiVersion_ = dateiVersion;
    pluginVersion_ = pluginVersion;
    return true;
}

bool Registry::registerService(int typ, const std::string& exportName, const std::string& pluginKey,
                               const tavik::plugin2::iface::PropertyMap& properties)
{
    registrations_.push_back({typ, exportName, pluginKey, properties});
    return true;
}

const Registry::Eintragung* Registry::find(int typ) const
{
    for (const auto& r : registrations_) {
        if (r.typ == typ) {
            return &r;
        }
    }
    return nullptr;
}

} // namespace tavik::host
