#pragma once

#include "host/iface/LogService.h"

#include <locale>
#include <sstream>
#include <string>

namespace tavik::zop2 {

// The host's log service, or null when the host offers none. The factory
// is looked up once per process; every call asks it anew for the service.
tavik::plugin2::iface::LogService* getLogService();

// Writes one line to the host log. Without a log service the line is
// dropped: a missing log must never stop processing.
void writeLog(int level, const std::string& text);

// Composes a line from its parts as the classic locale writes them (so a
// count of 1500 stays "1500") and writes it.
template <class... Parts>
void writeLog(int level, const Parts&... parts)
{
    if (getLogService() == nullptr) {
        return;
    }
    std::ostringstream line;
    line.imbue(std::locale::classic());
    line.exceptions(std::ios::failbit | std::ios::badbit);
    (line << ... << parts);
    writeLog(level, line.str());
}

} // namespace tavik::zop2
