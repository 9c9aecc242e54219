#pragma once

#include "host/iface/HostContext.h"

#include <string>

namespace tavik::plugin2::iface {

// The form's description of itself (type 4): key-value pairs such as
// "verfahren" or "allowPrinting".
class IProcessingInfoService {
public:
    virtual ~IProcessingInfoService() = default;
    // true and the value copied out when the key is known; false and the
    // value untouched otherwise.
    virtual bool getInfo(const std::string& key, std::string& value) = 0;
    // Adds a pair; a key already present keeps its first value.
    virtual void setInfo(const std::string& key, const std::string& value) = 0;
    virtual HostContext* getServiceContext() = 0;
    virtual HostContext* getHostContext() = 0;
};

} // namespace tavik::plugin2::iface
