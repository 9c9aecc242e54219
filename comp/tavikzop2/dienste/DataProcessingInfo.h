#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavik::zop2 {

using ProcessingInformation = std::vector<std::pair<std::string, std::string>>;

// ("isBetaVersion", "false") first, then every given pair except a beta flag:
// a form is never announced as a beta version.
ProcessingInformation makeProcessingInformation(const ProcessingInformation& pairs);

// The data processing service's copy of the form's processing information,
// read by the steps and handed to the print run. It lives as a member and is
// never deleted through a pointer to it, hence no virtual destructor.
class DataProcessingInfo {
public:
    explicit DataProcessingInfo(ProcessingInformation infos) : infos_(std::move(infos)) {}

    virtual const ProcessingInformation& getInfos() const { return infos_; }
    virtual ProcessingInformation& getInfos() { return infos_; }

    // The first pair with exactly this key, or the end of the list.
    static ProcessingInformation::const_iterator findInfo(const ProcessingInformation& infos, const std::string& key);

    // How many data blocks one request may hold: "allowMultipleData" as an
    // unsigned number, 1 when absent. A value that is no unsigned number
    // throws the conversion's boost::bad_lexical_cast.
    static uint32_t getAllowMultipleData(const DataProcessingInfo& info);

    // The recipient kind the form expects: the first character of
    // "validReceiver", 'F' when absent or empty.
    static char getValidReceiver(const DataProcessingInfo& info);

private:
    ProcessingInformation infos_;
};

} // namespace tavik::zop2
