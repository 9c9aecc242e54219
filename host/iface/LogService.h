#pragma once

#include <string>

namespace tavik::plugin2::iface {

// Levels of the plug-in's log lines. The host decides what each shows.
inline constexpr int kLogDetail = 0; // the rule runtime's debug lines
inline constexpr int kLogTrace = 1;  // progress and trace
inline constexpr int kLogNotice = 2;
inline constexpr int kLogWarning = 3;
inline constexpr int kLogError = 4;

// The host's log (service 8). The host owns it: the plug-in never deletes
// it, and may call it from whatever thread runs a service operation.
class LogService {
public:
    virtual void log(int level, const std::string& text) = 0;

protected:
    virtual ~LogService() = default;
};

} // namespace tavik::plugin2::iface
