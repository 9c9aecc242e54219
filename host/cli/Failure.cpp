#include "host/cli/Failure.h"

#include "host/cli/Json.h"

#include <ostream>
#include <regex>

namespace tavik::host::cli {

namespace {

// The members after "exitCode" and "code": the reason, and the place it
// names.
std::string reasonMembers(const Failure& f)
{
    std::string text = ",\"reason\":" + jsonString(f.reason);
    // The reader names the place as "Zeile 11 (Spalte 11)", after a prefix
    // such as "XML Reader: ".
    static const std::regex stelle("^(?:[^:]*: )?Zeile ([0-9]{1,18})[ ,(]*Spalte ([0-9]{1,18})");
    std::smatch m;
    if (std::regex_search(f.reason, m, stelle)) {
        text += ",\"line\":" + m[1].str() + ",\"column\":" + m[2].str();
    }
    return text;
}

} // namespace

void printFailureJson(std::ostream& out, const Failure& f)
{
    out << "{\"exitCode\":" << f.exitCode << ",\"code\":" << (f.code ? std::to_string(*f.code) : std::string("null"))
        << reasonMembers(f) << "}\n";
}

std::string withFailure(const std::string& object, const Failure& f)
{
    const auto ende = object.rfind('}');
    if (ende == std::string::npos) {
        return object;
    }
    return object.substr(0, ende) + ",\"exitCode\":" + std::to_string(f.exitCode) + reasonMembers(f) +
           object.substr(ende);
}

} // namespace tavik::host::cli
