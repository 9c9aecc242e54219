#pragma once

#include "host/iface/HostContext.h"

#include <cstdint>
#include <string>

namespace tavik::plugin2::iface {

// Suggested values of open-enumeration fields (type 1), as an XML document.
class ISelectListService {
public:
    virtual ~ISelectListService() = default;
    // An empty field key asks for every field of the form. 0 when a
    // document was written into out.
    virtual uint32_t getSelectList(const std::string& feldkennung, std::string& out) = 0;
    virtual HostContext* getServiceContext() = 0;
    virtual HostContext* getHostContext() = 0;
};

} // namespace tavik::plugin2::iface
