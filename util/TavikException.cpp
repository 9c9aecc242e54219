#include "util/TavikException.h"

namespace tavik::exception {

TavikException::TavikException(uint32_t code, const std::string& message) : code_(code), message_(message) {}

TavikException::TavikException(uint32_t code, const char* message) : code_(code), message_(message ? message : "") {}

TavikException::TavikException(const std::string& message) : TavikException(kAllgemeinerFehler, message) {}

TavikException::TavikException(const char* message) : TavikException(kAllgemeinerFehler, message) {}

TavikException& TavikException::operator=(const TavikException& other)
{
    // The standard base carries no state of its own; only code and text move.
    code_ = other.code_;
    message_ = other.message_;
    return *this;
}

} // namespace tavik::exception
