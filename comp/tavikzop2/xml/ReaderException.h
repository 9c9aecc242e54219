#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace tavik::zop2 {

// Ends a declaration read with a result code (610301006, 610301109 or
// 610301110) and a message that begins with the line and column.
class ReaderException : public std::exception {
public:
    ReaderException(uint32_t code, std::string message) : code(code), message(std::move(message)) {}

    const char* what() const noexcept override { return message.c_str(); }

    uint32_t code;
    std::string message;
};

} // namespace tavik::zop2
