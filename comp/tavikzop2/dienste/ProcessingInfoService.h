#pragma once

#include "comp/tavikzop2/dienste/BasePluginService.h"
#include "comp/tavikzop2/dienste/DataProcessingInfo.h"
#include "host/iface/IProcessingInfoService.h"

#include <map>
#include <string>

namespace tavik::zop2 {

// The form's processing information as the host reads it: a map in which
// the first value of a key stays.
class ProcessingInfoService : public BasePluginService<tavik::plugin2::iface::IProcessingInfoService> {
public:
    explicit ProcessingInfoService(tavik::plugin2::iface::HostContext* context) : BasePluginService(context) {}

    bool getInfo(const std::string& key, std::string& value) override;
    void setInfo(const std::string& key, const std::string& value) override;

private:
    std::map<std::string, std::string> infos_;
};

void fillProcessingInfoService(ProcessingInfoService& service, const ProcessingInformation& infos);

} // namespace tavik::zop2
