#pragma once

#include "comp/tavikzop2/dienste/BasePluginService.h"
#include "comp/tavikzop2/dienste/DataProcessingInfo.h"
#include "host/iface/IKavronDataProcessingService.h"

namespace tavik::zop2 {

// The data processing service of a form, with its copy of the processing
// information; the form's class implements the operations.
class KavronDataProcessingService : public BasePluginService<tavik::plugin2::iface::IKavronDataProcessingService> {
public:
    KavronDataProcessingService(tavik::plugin2::iface::HostContext* context, const ProcessingInformation& infos)
        : BasePluginService(context), info_(infos)
    {
    }

    virtual const DataProcessingInfo& getDataProcessingInfoConst() const { return info_; }
    virtual DataProcessingInfo& getDataProcessingInfo() { return info_; }

private:
    DataProcessingInfo info_;
};

} // namespace tavik::zop2
