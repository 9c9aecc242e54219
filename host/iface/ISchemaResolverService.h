#pragma once

#include "host/iface/HostContext.h"

#include <cstdint>
#include <string>

namespace tavik::plugin2::iface {

// The form's XML schemas (type 7), handed out zlib-compressed by file name.
class ISchemaResolverService {
public:
    virtual ~ISchemaResolverService() = default;
    // false, and the text untouched, when the form has no such schema.
    virtual bool getSchemaName(std::string& name) = 0;
    virtual bool getSecondSchemaName(std::string& name) = 0;
    // The compressed bytes of the named schema (valid while the plug-in is
    // loaded) and both sizes; the host unpacks them into plainSize bytes.
    // false when the name (compared exactly) is unknown.
    virtual bool resolveSchema(std::string name, const unsigned char*& daten, uint64_t& plainSize,
                               uint64_t& compressedSize) = 0;
    virtual std::string getSchemaVersion() = 0;
    virtual std::string getSchemaExtra() = 0;
    virtual HostContext* getServiceContext() = 0;
    virtual HostContext* getHostContext() = 0;
};

} // namespace tavik::plugin2::iface
