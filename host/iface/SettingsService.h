#pragma once

#include <cstdint>
#include <string>

namespace tavik::plugin2::iface {

// The host's settings (service 1). Both reads answer 0 when the setting was
// read, and then the out value holds it. The host owns the object; the
// plug-in never deletes it.
class SettingsService {
public:
    virtual uint32_t getString(const std::string& name, std::string& value) = 0;
    virtual uint32_t getBool(const std::string& name, bool& value) = 0;

protected:
    virtual ~SettingsService() = default;
};

} // namespace tavik::plugin2::iface
