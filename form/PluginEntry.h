#pragma once

#include "comp/tavikzop2/dienste/DataProcessingInfo.h"

#include <boost/any.hpp>

#include <map>
#include <string>

namespace kavronrules_48_0 {
class IERValidator;
}

namespace tavik::plugin2::iface {
class PluginRegistry;
}

namespace tavik::euer {

using PluginEigenschaften = std::map<std::string, std::string>;

inline constexpr const char* kPluginKey = "EUER_2019";
inline constexpr const char* kProduktVersion = "39, 2, 2, 0";
inline constexpr const char* kDateiVersion = "2023, 39, 2, 2";
inline constexpr const char* kDruckvorlageDatei = "2019_77.xml";
inline constexpr const char* kDruckvorlageVersion = "5.0";
inline constexpr const char* kRuntimeVersion = "48_0";

// The names under which the services are registered: exactly the names of
// the exports that create them.
extern const std::string kSelectListServiceName;
extern const std::string kProcessingInfoServiceName;
extern const std::string kSchemaResolverServiceName;
extern const std::string kDataProcessingServiceName;

// The process-wide form validator, built on first use and kept until the
// library is unloaded.
kavronrules_48_0::IERValidator* getValidator();

// The form's processing information, built once at load time.
const tavik::zop2::ProcessingInformation& getProcessingInformation();

// Adds key = value when the answer holds a non-empty text and the key is
// not yet in the map.
void addPluginProperty(const boost::any& answer, const std::string& key, PluginEigenschaften& properties);

// The properties registered with every service, read from the validator's
// fixed data-kind properties.
PluginEigenschaften buildPluginProperties(const kavronrules_48_0::IERValidator& validator);

std::string makeTemplateInfo(const std::string& datei, const std::string& version);

std::string getPluginVersion();

// The whole handshake of the initialisation export.
bool initialisiere(tavik::plugin2::iface::PluginRegistry& registry);

} // namespace tavik::euer
