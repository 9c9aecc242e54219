#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XercesDefs.hpp>

// Conversion between the XML library's 16-bit strings and the UTF-8 byte
// strings used everywhere else. Xerces must be initialised by the caller.
namespace tavik::util {

using TranscoderHolder = std::shared_ptr<xercesc::XMLTranscoder>;

// What transcodeToUtf8 does when the library cannot convert the text.
inline constexpr int kTranscodeReplace = 0; // every non-ASCII unit becomes '?'
inline constexpr int kTranscodeRaise = 1;   // std::runtime_error
inline constexpr int kTranscodeEmpty = 2;   // the empty text

// Length value that means "up to the terminating zero unit".
inline constexpr XMLSize_t kUpToTerminator = static_cast<XMLSize_t>(-1);

// Encoding selector 0 is UTF-8; no other selector is known.
inline constexpr uint32_t kEncodingUtf8 = 0;

struct XmlStringRelease {
    void operator()(XMLCh* text) const noexcept;
};
// A zero-terminated 16-bit string from the library's memory manager.
using XmlStringHolder = std::unique_ptr<XMLCh[], XmlStringRelease>;

// "UTF-8" for selector 0, the empty name for every other selector.
const char* encodingName(uint32_t selector);

// A new transcoder for the encoding, or null when the library has none.
xercesc::XMLTranscoder* makeTranscoder(const char* name);

// Holder of a new transcoder for the selector; empty when none can be made.
TranscoderHolder createTranscoder(uint32_t selector);

// The 16-bit text as UTF-8, cut at its first zero byte. An empty holder is
// handled like a text the library cannot convert.
std::string transcodeToUtf8(const XMLCh* text, XMLSize_t length, const TranscoderHolder& transcoder, int errorMode);
std::string transcodeToUtf8(const XMLCh* text, const TranscoderHolder& transcoder, int errorMode);

// Appends what transcodeToUtf8 gives for the same arguments to out, with the
// same failures. A UTF-8 transcoder's text without surrogate units, which is
// nearly every text, is encoded straight into out without a temporary.
void appendUtf8(std::string& out, const XMLCh* text, XMLSize_t length, const TranscoderHolder& transcoder,
                int errorMode);

// UTF-8 bytes as a 16-bit string; an incomplete sequence at the end is
// dropped. Throws std::runtime_error for an empty holder; the library's own
// exceptions (invalid UTF-8) pass.
XmlStringHolder transcodeFromUtf8(const char* bytes, std::size_t count, const TranscoderHolder& transcoder);
XmlStringHolder transcodeFromUtf8(const std::string& bytes, const TranscoderHolder& transcoder);
XmlStringHolder transcodeFromUtf8(const char* text, const TranscoderHolder& transcoder);

} // namespace tavik::util
