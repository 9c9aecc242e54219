#pragma once

#include <cstddef>
#include <string>

// Base64 decoding (standard alphabet with "+" and "/", fill character "=").
// White space is skipped wherever it stands; any other character outside the
// alphabet, a misplaced "=" or an incomplete group raises std::runtime_error.
// A padded group ends its own quantum, so concatenated encodings decode
// group by group.
namespace tavik::util {

std::string base64Decode(const std::string& text);

// Appends the decoded bytes; a null pointer appends nothing. On an error the
// bytes of the groups decoded before it stay appended.
void base64DecodeAppend(const char* characters, std::size_t count, std::string& output);

// Writes the decoded bytes to the start of buffer, which must hold
// base64DecodedSize(count) bytes, and returns their number.
std::size_t base64DecodeToBuffer(unsigned char* buffer, const char* characters, std::size_t count);

// Buffer size for base64DecodeToBuffer; count must be a multiple of 4.
std::size_t base64DecodedSize(std::size_t count);

} // namespace tavik::util
