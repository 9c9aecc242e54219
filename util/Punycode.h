#pragma once

#include <stdexcept>
#include <string>

// The domain part of e-mail addresses between its Unicode and its ASCII form
// (Punycode with the "xn--" prefix, label by label). Texts are UTF-8 of the
// Basic Multilingual Plane.
namespace tavik::util::utf8str {

class PunycodeException : public std::runtime_error {
public:
    explicit PunycodeException(const std::string& message) : std::runtime_error(message) {}
};

// Decodes every domain label beginning with "xn--". On failure result gets the
// address unchanged and the answer is false.
bool emailToUnicode(const std::string& address, std::string& result);

// Encodes every domain label holding a non-ASCII character (lower-cased
// first). On failure result is emptied and the answer is false.
bool emailToAscii(const std::string& address, std::string& result);

// Punycode without the prefix, in both directions; throw PunycodeException.
// Decoding refuses code points that the system's text cannot hold (beyond
// the Basic Multilingual Plane, or surrogates).
std::string punycodeDecode(const std::string& text);
std::string punycodeEncode(const std::string& text);

std::string labelToUnicode(const std::string& label);
std::string labelToAscii(const std::string& label);

} // namespace tavik::util::utf8str
