#pragma once

#include <string>

namespace tavik::host::cli {

// The text as a JSON string literal, quotes included. Well-formed UTF-8
// passes as it is, any other byte above 0x7F becomes U+FFFD; quote,
// backslash, the C0 controls and DEL are escaped, and so is every
// character that would steer a terminal unseen (util::isInvisibleControl:
// the C1 controls, the marks of the text's direction, U+2028 and U+2029).
std::string jsonText(const std::string& text);

} // namespace tavik::host::cli
