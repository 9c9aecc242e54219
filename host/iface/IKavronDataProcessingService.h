#pragma once

#include "host/iface/HostContext.h"
#include "host/iface/HostServices.h"
#include "host/iface/PrintEngine.h"
#include "host/iface/ProcessingRequest.h"
#include "host/iface/ProcessingResult.h"

#include <cstdint>

namespace tavik::plugin2::iface {

// The form's data processing service (type 2). Every operation answers a
// result code: 0 success, 610001003 only hints, 610001002 errors reported,
// anything else a failure. The host deletes the service through this
// destructor.
class IKavronDataProcessingService {
public:
    virtual ~IKavronDataProcessingService() = default;
    // Reads getXml() in the EDS dialect and hands the data blocks to the request.
    virtual uint32_t readEds(ProcessingRequest* request) = 0;
    // The same in the NDS dialect.
    virtual uint32_t readNds(ProcessingRequest* request) = 0;
    // Writes the request's data block in the NDS dialect into setResultXml.
    virtual uint32_t writeNds(ProcessingRequest* request) = 0;
    // Checks and enriches the request's data blocks.
    virtual uint32_t process(ProcessingRequest* request, HostServices* hostServices, ProcessingResult* result) = 0;
    virtual uint32_t print(ProcessingRequest* request, HostServices* hostServices, PrintEngine* engine) = 0;
    virtual HostContext* getServiceContext() = 0;
    virtual HostContext* getHostContext() = 0;
};

} // namespace tavik::plugin2::iface
