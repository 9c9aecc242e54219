#pragma once

#include <map>
#include <string>

namespace tavik::plugin2::iface {

// Properties a plug-in registers with a service, ordered by key.
using PropertyMap = std::map<std::string, std::string>;

// Service types a plug-in can register.
inline constexpr int kServiceTypeSelectList = 1;
inline constexpr int kServiceTypeDataProcessing = 2;
inline constexpr int kServiceTypeProcessingInfo = 4;
inline constexpr int kServiceTypeSchemaResolver = 7;

// The host's registry, handed to the plug-in's initialisation. The plug-in
// only calls it and does not keep it.
class PluginRegistry {
public:
    // Versions as texts of four numbers ("39, 2, 2, 0").
    virtual bool setVersions(const std::string& produktVersion, const std::string& dateiVersion,
                             const std::string& pluginVersion) = 0;
    // A service of the given type, obtained later through the export named
    // exportName; the map is only read during the call.
    virtual bool registerService(int typ, const std::string& exportName, const std::string& pluginKey,
                                 const PropertyMap& properties) = 0;

protected:
    virtual ~PluginRegistry() = default;
};

} // namespace tavik::plugin2::iface
