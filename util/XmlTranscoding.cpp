/*
 * Moves text between Xerces' 16-bit strings and UTF-8 byte strings through a transcoder that the
 * caller holds. On the way out, a missing transcoder and the library's XML exceptions meet in
 * failedConversion, where the error mode decides between a throw, a '?' text and an empty string.
 * appendUtf8 encodes plain UTF-8 text without the library and has to give the same bytes as
 * transcodeToUtf8, so a change to one needs a matching change in the other. On the way in there is
 * no error mode: a missing transcoder throws, and library exceptions pass to the caller.
 */
#include "util/XmlTranscoding.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace tavik::util {

namespace {

// Counts 16-bit units, not characters, so a surrogate pair adds two. text must not be null; the
// callers rule that out first.
XMLSize_t unitsUpToZero(const XMLCh* text)
{
    XMLSize_t n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n;
}

// Keeps what can be kept without a transcoder: ASCII passes, anything else
// becomes '?', so the text stays readable in a log line.
std::string asciiFallback(const XMLCh* text, XMLSize_t length)
{
    std::string result;
    result.reserve(length);
    for (XMLSize_t i = 0; i < length; ++i) {
        // Works unit by unit: "aä" becomes "a?", and a surrogate pair becomes two question marks.
        result += text[i] < 128 ? static_cast<char>(text[i]) : '?';
    }
    return result;
}

// Any mode other than raise and replace gives the empty text; reason is used for raising alone.
std::string failedConversion(const XMLCh* text, XMLSize_t length, int errorMode, const std::string& reason)
{
    if (errorMode == kTranscodeRaise) {
        throw std::runtime_error("Fehler beim Transkodieren von Unicode: " + reason);
    }
    if (errorMode == kTranscodeReplace) {
        return asciiFallback(text, length);
    }
    return std::string();
}

} // namespace

void XmlStringRelease::operator()(XMLCh* text) const noexcept
{
    // release takes the pointer's address and nulls it, which here touches just the by-value
    // parameter. The manager has to be the one transcodeFromUtf8 allocates from.
    xercesc::XMLString::release(&text, xercesc::XMLPlatformUtils::fgMemoryManager);
}

const char* encodingName(uint32_t selector) { return selector == kEncodingUtf8 ? "UTF-8" : ""; }

xercesc::XMLTranscoder* makeTranscoder(const char* name)
{
    xercesc::XMLTransService::Codes code = xercesc::XMLTransService::Ok;
    xercesc::XMLTranscoder* transcoder = nullptr;
    try {
        transcoder = xercesc::XMLPlatformUtils::fgTransService->makeNewTranscoderFor(
            name, code, 4096, xercesc::XMLPlatformUtils::fgMemoryManager);
    } catch (const xercesc::OutOfMemoryException&) {
        return nullptr;
    }
    // The service reports an unsupported encoding through code rather than by throwing. Deleting a
    // null transcoder does nothing.
    if (code != xercesc::XMLTransService::Ok) {
        delete transcoder;
        return nullptr;
    }
    return transcoder;
}

TranscoderHolder createTranscoder(uint32_t selector)
{
    return TranscoderHolder(makeTranscoder(encodingName(selector)));
}

std::string transcodeToUtf8(const XMLCh* text, XMLSize_t length, const TranscoderHolder& transcoder, int errorMode)
{
    // Empty input returns before the transcoder is looked at, so it gives an empty string even in
    // raise mode with an empty holder.
    if (text == nullptr || length == 0) {
        return std::string();
    }
    if (length == kUpToTerminator) {
        if (text[0] == 0) {
            return std::string();
        }
        // The marker has to become a real count before length is used: asciiFallback reserves and
        // loops by it.
        length = unitsUpToZero(text);
    }
    if (!transcoder) {
        return failedConversion(text, length, errorMode, "kein Transkodierer vorhanden");
    }
    try {
        // converted owns the buffer that bytes points into, so the result is copied out before
        // this scope ends.
        xercesc::TranscodeToStr converted(text, length, transcoder.get(), xercesc::XMLPlatformUtils::fgMemoryManager);
        const char* bytes = reinterpret_cast<const char*>(converted.str());
        if (bytes == nullptr) {
            return std::string();
        }
        const void* zero = std::memchr(bytes, 0, converted.length());
        std::size_t size = zero != nullptr ? static_cast<const char*>(zero) - bytes : converted.length();
        return std::string(bytes, size);
    } catch (const xercesc::OutOfMemoryException&) {
        // Running out of memory gives the empty text in every mode, raise included.
        return std::string();
    } catch (const xercesc::XMLException& e) {
        if (errorMode == kTranscodeRaise) {
            // The library's message goes through the same transcoder, but in empty mode: if that
            // fails too, the nested call returns an empty string instead of raising again.
            std::string reason = "\"" + transcodeToUtf8(e.getMessage(), transcoder, kTranscodeEmpty) +
                                 "\" Fehlercode: " + std::to_string(static_cast<int>(e.getCode()));
            return failedConversion(text, length, errorMode, reason);
        }
        return failedConversion(text, length, errorMode, std::string());
    }
}

std::string transcodeToUtf8(const XMLCh* text, const TranscoderHolder& transcoder, int errorMode)
{
    XMLSize_t length = text == nullptr ? 0 : unitsUpToZero(text);
    return transcodeToUtf8(text, length, transcoder, errorMode);
}

namespace {

// The comparison is case-sensitive; a transcoder with another name just sends the text down the
// library path.
bool isUtf8(const xercesc::XMLTranscoder& transcoder)
{
    return xercesc::XMLString::equals(transcoder.getEncodingName(), xercesc::XMLUni::fgUTF8EncodingString);
}

// Scans the full length, even past an embedded zero unit.
bool hasSurrogate(const XMLCh* text, XMLSize_t length)
{
    for (XMLSize_t i = 0; i < length; ++i) {
        if (text[i] >= 0xD800 && text[i] <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

} // namespace

void appendUtf8(std::string& out, const XMLCh* text, XMLSize_t length, const TranscoderHolder& transcoder,
                int errorMode)
{
    if (text == nullptr || length == 0) {
        return;
    }
    if (length == kUpToTerminator) {
        length = unitsUpToZero(text);
    }
    // A surrogate may be unpaired, which only the library's own conversion
    // reports; the rest of UTF-8 is the plain encoding.
    if (!transcoder || !isUtf8(*transcoder) || hasSurrogate(text, length)) {
        out += transcodeToUtf8(text, length, transcoder, errorMode);
        return;
    }
    // One byte per unit is the least that a text without a zero needs; non-ASCII units make the
    // string grow further.
    out.reserve(out.size() + length);
    for (XMLSize_t i = 0; i < length; ++i) {
        const XMLCh unit = text[i];
        if (unit == 0) {
            // The library's result is cut at its first zero byte.
            return;
        }
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            // Two bytes carry 5 and 6 bits: U+00E4 gives 0xC3 0xA4.
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            // Three bytes carry 4, 6 and 6 bits: U+20AC gives 0xE2 0x82 0xAC. Surrogate units
            // never get here, as the test above sent their text to the library.
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
}

XmlStringHolder transcodeFromUtf8(const char* bytes, std::size_t count, const TranscoderHolder& transcoder)
{
    // Checked before the bytes, so even empty input throws when the holder is empty.
    if (!transcoder) {
        throw std::runtime_error("Fehler beim Transkodieren nach Unicode: kein Transkodierer vorhanden");
    }
    if (bytes == nullptr) {
        count = 0;
    }
    // UTF-8 never yields more 16-bit units than it has bytes (four bytes make a pair of units), so
    // count units plus the terminator are enough. The holder frees the buffer if transcodeFrom
    // throws.
    XmlStringHolder result(
        static_cast<XMLCh*>(xercesc::XMLPlatformUtils::fgMemoryManager->allocate((count + 1) * sizeof(XMLCh))));
    // transcodeFrom notes here how many bytes each unit took. Each pass starts again at the front,
    // since the values are not read.
    std::vector<unsigned char> charSizes(count + 2, 0);
    const auto* source = reinterpret_cast<const XMLByte*>(bytes);
    XMLSize_t produced = 0;
    XMLSize_t consumed = 0;
    // A transcoder may stop early (its block size); go on while it makes progress.
    while (consumed < count) {
        XMLSize_t eaten = 0;
        XMLSize_t units = transcoder->transcodeFrom(source + consumed, count - consumed, result.get() + produced,
                                                    count - produced, eaten, charSizes.data());
        // No progress means that the rest is an incomplete sequence. For 'a' followed by a lone
        // 0xC3 the first pass eats one byte, the second none, and the result is "a".
        if (eaten == 0) {
            break;
        }
        consumed += eaten;
        produced += units;
    }
    result[produced] = 0;
    return result;
}

XmlStringHolder transcodeFromUtf8(const std::string& bytes, const TranscoderHolder& transcoder)
{
    return transcodeFromUtf8(bytes.data(), bytes.size(), transcoder);
}

XmlStringHolder transcodeFromUtf8(const char* text, const TranscoderHolder& transcoder)
{
    // strlen must not be given null, so a null text counts as zero bytes.
    return transcodeFromUtf8(text, text == nullptr ? 0 : std::strlen(text), transcoder);
}

} // namespace tavik::util
