#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace tavik::exception {

// Result code of the general error; the default of the message-only forms.
inline constexpr uint32_t kAllgemeinerFehler = 610001001u;

// The library's own exception: a result code and a German message. The codes
// share the number space of the host's result codes.
class TavikException : public std::exception {
public:
    TavikException(uint32_t code, const std::string& message);
    TavikException(uint32_t code, const char* message);
    explicit TavikException(const std::string& message);
    explicit TavikException(const char* message);
    TavikException(const TavikException& other) = default;
    TavikException& operator=(const TavikException& other);
    ~TavikException() override = default;

    const char* what() const noexcept override { return message_.c_str(); }
    uint32_t getCode() const noexcept { return code_; }
    const std::string& getMessage() const noexcept { return message_; }

private:
    uint32_t code_;
    std::string message_;
};

} // namespace tavik::exception
