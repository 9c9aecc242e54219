#pragma once

#include "host/iface/PluginRegistry.h"

#include <string>
#include <vector>

namespace tavik::host {

// The stand-in's plug-in registry: it keeps what a plug-in tells it.
class Registry : public tavik::plugin2::iface::PluginRegistry {
public:
    struct Eintragung {
        int typ = 0;
        std::string exportName;
        std::string pluginKey;
        tavik::plugin2::iface::PropertyMap properties;
    };

    Registry() = default;
    ~Registry() override = default;

    bool setVersions(const std::string& produktVersion, const std::string& dateiVersion,
                     const std::string& pluginVersion) override;
    bool registerService(int typ, const std::string& exportName, const std::string& pluginKey,
                         const tavik::plugin2::iface::PropertyMap& properties) override;

    const std::string& getProduktVersion() const { return produktVersion_; }
    const std::string& getDateiVersion() const { return dateiVersion_; }
    const std::string& getPluginVersion() const { return pluginVersion_; }
    // In the order of registration.
    const std::vector<Eintragung>& getRegistrations() const { return registrations_; }
    // The export registered for a type, or null.
    const Eintragung* find(int typ) const;

private:
    std::string produktVersion_;
    std::string dateiVersion_;
    std::string pluginVersion_;
    std::vector<Eintragung> registrations_;
};

} // namespace tavik::host
