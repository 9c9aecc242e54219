#pragma once

#include "host/iface/LogService.h"

namespace tavik::zop2 {

// Brackets an operation with an entry and an exit line in the host log:
// "{{ Einstieg >>" name "<<" when made, "}} Ausstieg >>" name "<<" on every
// way out, an exception included. Both lines go to the service obtained at
// construction; without one the scope writes nothing.
class TraceScope {
public:
    // name must outlive the scope (a string literal in practice).
    TraceScope(int level, const char* name);
    ~TraceScope();

    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    tavik::plugin2::iface::LogService* service_;
    int level_;
    const char* name_;
};

} // namespace tavik::zop2
