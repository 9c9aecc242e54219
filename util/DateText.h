#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Small text helpers shared by the date and time classes.
namespace tavik::util::datetext {

// The value read as a signed 32-bit number, zero-filled to width digits; the
// sign stays in front and wider values stay whole.
std::string zeroPad(uint32_t value, std::size_t width);

// Every occurrence of search replaced, resuming after each replacement.
void replaceAll(std::string& text, const std::string& search, const std::string& replacement);

// A signed 32-bit decimal number and nothing else; raises boost::bad_lexical_cast.
int32_t toInt(const std::string& text);

} // namespace tavik::util::datetext
