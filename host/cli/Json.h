#pragma once

#include <string>

namespace tavik::host::cli {

// The text as a JSON string literal, quotes included. Well-formed UTF-8
// passes as it is, any other byte above 0x7F becomes U+FFFD; quote,
// backslash and control characters are escaped.
std::string jsonText(const std::string& text);

} // namespace tavik::host::cli
