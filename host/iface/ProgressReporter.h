#pragma once

#include <cstdint>

namespace tavik::plugin2::iface {

// Kinds of progress the plug-in reports.
inline constexpr int kProgressLesen = 10;        // reading a declaration
inline constexpr int kProgressNdsSchreiben = 20; // writing NDS
inline constexpr int kProgressNutzdaten = 30;    // the loop over data blocks

// The host's progress display (service 4). The plug-in owns the reporter it
// gets and deletes it when the operation ends.
class ProgressReporter {
public:
    virtual ~ProgressReporter() = default;
    virtual void report(int kind, uint32_t current, uint32_t total) = 0;
};

} // namespace tavik::plugin2::iface
