#pragma once

namespace tavik::zop2 {

// The characters every step trims from both ends of a text.
inline constexpr const char* kTrimZeichen = " \t\r\n";

} // namespace tavik::zop2
