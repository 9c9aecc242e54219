#pragma once

#include "host/print/Components.h"

#include <string>

namespace tavik::host::engine {

// The number the text begins with, else fallback.
double zahlOder(const std::string& text, double fallback);

// Reads a variable of the innermost context, else of the global store.
bool readVariable(tavik::print2::FormatState& state, const std::string& name, std::string& out);

} // namespace tavik::host::engine
