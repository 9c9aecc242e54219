/*
 * Prepares the list of key and value pairs and reads single settings from it, with a default where
 * a key is missing. Searches run from the front, so the first of several equal keys counts.
 */
#include "comp/tavikzop2/dienste/DataProcessingInfo.h"

#include "util/Conversions.h"

#include <algorithm>

namespace tavik::zop2 {

ProcessingInformation::const_iterator DataProcessingInfo::findInfo(const ProcessingInformation& infos,
                                                                   const std::string& key)
{
    return std::find_if(infos.begin(), infos.end(), [&](const auto& pair) { return pair.first == key; });
}

ProcessingInformation makeProcessingInformation(const ProcessingInformation& pairs)
{
    ProcessingInformation infos{{"isBetaVersion", "false"}};
    // {("a", "1"), ("isBetaVersion", "true")} becomes {("isBetaVersion", "false"), ("a", "1")};
    // other repeated keys stay.
    for (const auto& pair : pairs)
        if (pair.first != "isBetaVersion") infos.push_back(pair);
    return infos;
}

uint32_t DataProcessingInfo::getAllowMultipleData(const DataProcessingInfo& info)
{
    const auto& infos = info.getInfos();
    auto it = findInfo(infos, "allowMultipleData");
    if (it == infos.end()) return 1u;
    // A present but empty value is converted too and does not fall back to 1.
    return tavik::util::toUInt(it->second);
}

char DataProcessingInfo::getValidReceiver(const DataProcessingInfo& info)
{
    const auto& infos = info.getInfos();
    auto it = findInfo(infos, "validReceiver");
    if (it == infos.end() || it->second.empty()) return 'F';
    return it->second.front();
}

} // namespace tavik::zop2
