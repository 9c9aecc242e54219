/*
 * Answers lookups from a map and leaves the caller's value untouched when the key is missing.
 */
#include "comp/tavikzop2/dienste/ProcessingInfoService.h"

namespace tavik::zop2 {

bool ProcessingInfoService::getInfo(const std::string& key, std::string& value)
{
    auto it = infos_.find(key);
    if (it == infos_.end()) return false;
    value = it->second;
    return true;
}

void ProcessingInfoService::setInfo(const std::string& key, const std::string& value) { infos_.emplace(key, value); }

void fillProcessingInfoService(ProcessingInfoService& service, const ProcessingInformation& infos)
{
    // List order matters: of two pairs with one key, the earlier one is kept.
    for (const auto& [key, value] : infos) service.setInfo(key, value);
}

} // namespace tavik::zop2
