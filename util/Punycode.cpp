/*
 * Converts the domain of an e-mail address between Unicode and its "xn--" form, label by label.
 * emailToUnicode and emailToAscii pass a label converter to convertDomain, and the converters call
 * punycodeDecode or punycodeEncode for the labels that need it. Those two mirror each other: both
 * step bias through adapt and threshold with the same constants, so a change on one side alone
 * breaks the round trip. Errors travel as PunycodeException up to the two e-mail functions, which
 * turn them into false.
 */
#include "util/Punycode.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "util/CharacterTable.h"
#include "util/Utf8.h"

namespace tavik::util::utf8str {

namespace {

// Parameters of RFC 3492.
constexpr uint32_t kBase = 36;
constexpr uint32_t kTMin = 1;
constexpr uint32_t kTMax = 26;
constexpr uint32_t kSkew = 38;
constexpr uint32_t kDamp = 700;
constexpr uint32_t kInitialBias = 72;
constexpr uint32_t kInitialN = 128;
constexpr char kDelimiter = '-';
// Limit for the overflow checks, which are made before the arithmetic because uint32_t wraps
// silently.
constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();

const char kAcePrefix[] = "xn--";

const char kDecodeNonBasic[] = "Punycode decoding: Non-basic code points in source string";
const char kDecodeInvalid[] = "Punycode decoding: Invalid source string";
const char kDecodeOverflow[] = "Punycode decoding: Overflow";
const char kDecodeOutsideBmp[] = "Punycode decoding: Code point outside the Basic Multilingual Plane";
const char kEncodeOverflow[] = "Punycode encoding: Overflow";

// Sets the bias for the next number from the size of the last one. For "bücher" the first delta is
// 745: 745 / 700 is 1, 1 / 6 adds nothing, and 36 * 1 / 39 gives bias 0. count must not be 0.
uint32_t adapt(uint32_t delta, uint32_t count, bool first)
{
    delta = first ? delta / kDamp : delta / 2;
    delta += delta / count;
    uint32_t k = 0;
    while (delta > ((kBase - kTMin) * kTMax) / 2) {
        delta /= kBase - kTMin;
        k += kBase;
    }
    return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

// Clamps k - bias to the range 1 to 26, comparing by addition so that the subtraction cannot wrap.
// With bias 72, k = 36 and 72 give 1 and k = 108 gives 26.
uint32_t threshold(uint32_t k, uint32_t bias)
{
    if (k <= bias + kTMin) {
        return kTMin;
    }
    if (k >= bias + kTMax) {
        return kTMax;
    }
    return k - bias;
}

// The value of a Punycode digit, or kBase for a character that is none.
uint32_t digitValue(char c)
{
    if (c >= 'a' && c <= 'z') {
        return static_cast<uint32_t>(c - 'a');
    }
    if (c >= 'A' && c <= 'Z') {
        return static_cast<uint32_t>(c - 'A');
    }
    if (c >= '0' && c <= '9') {
        return static_cast<uint32_t>(c - '0') + 26;
    }
    return kBase;
}

// Expects d below 36. Writes lower case, while digitValue accepts both cases.
char digitChar(uint32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); }

bool hasNonAscii(const std::string& text)
{
    for (char c : text) {
        // Without the cast a signed char above 0x7F would be negative and pass as ASCII.
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

template <typename Convert>
std::string convertDomain(const std::string& address, Convert&& convert)
{
    // Everything up to the last '@' is copied unchanged; without one the whole text is taken as
    // the domain.
    std::size_t at = address.rfind('@');
    std::string result = at == std::string::npos ? std::string() : address.substr(0, at + 1);
    std::string domain = at == std::string::npos ? address : address.substr(at + 1);
    std::vector<std::string> labels = split(domain, ".");
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) {
            result += '.';
        }
        result += convert(labels[i]);
    }
    return result;
}

} // namespace

std::string punycodeDecode(const std::string& text)
{
    std::vector<uint32_t> output;
    // The digits contain no '-', so the last one ends the literal characters even if these hold
    // hyphens of their own. Without it, the whole text is digits.
    std::size_t delimiter = text.rfind(kDelimiter);
    std::size_t in = 0;
    if (delimiter != std::string::npos) {
        for (std::size_t j = 0; j < delimiter; ++j) {
            if (static_cast<unsigned char>(text[j]) >= 0x80) {
                throw PunycodeException(kDecodeNonBasic);
            }
            output.push_back(static_cast<unsigned char>(text[j]));
        }
        in = delimiter + 1;
    }

    uint32_t n = kInitialN;
    uint32_t i = 0;
    uint32_t bias = kInitialBias;
    // Each pass reads one number and inserts one character. In "bcher-kva" the digits 10, 21 and 0
    // with weights 1, 35 and 1225 make i 745; 745 / 6 = 124 raises n to 252 (ü), and 745 % 6 = 1
    // is its position.
    while (in < text.size()) {
        uint32_t oldi = i;
        uint32_t w = 1;
        for (uint32_t k = kBase;; k += kBase) {
            if (in >= text.size()) {
                throw PunycodeException(kDecodeInvalid);
            }
            uint32_t digit = digitValue(text[in++]);
            if (digit >= kBase) {
                throw PunycodeException(kDecodeInvalid);
            }
            if (digit > (kMax - i) / w) {
                throw PunycodeException(kDecodeOverflow);
            }
            i += digit * w;
            uint32_t t = threshold(k, bias);
            // A digit below the threshold is the number's last, so no separator is needed between
            // numbers.
            if (digit < t) {
                break;
            }
            if (w > kMax / (kBase - t)) {
                throw PunycodeException(kDecodeOverflow);
            }
            w *= kBase - t;
        }
        auto length = static_cast<uint32_t>(output.size()) + 1;
        // oldi is 0 in the first pass alone, since the ++i at the end leaves i at 1 or more.
        bias = adapt(i - oldi, length, oldi == 0);
        if (i / length > kMax - n) {
            throw PunycodeException(kDecodeOverflow);
        }
        n += i / length;
        i %= length;
        // The system's text holds 16-bit code points; anything wider would
        // come out as a different character.
        if (n > 0xFFFF || (n >= 0xD800 && n <= 0xDFFF)) {
            throw PunycodeException(kDecodeOutsideBmp);
        }
        output.insert(output.begin() + i, n);
        ++i;
    }

    std::string result;
    for (uint32_t cp : output) {
        encodeCodePoint(result, static_cast<uint16_t>(cp));
    }
    return result;
}

std::string punycodeEncode(const std::string& text)
{
    std::vector<uint32_t> input;
    for (std::size_t cursor = 0; cursor < text.size();) {
        input.push_back(decodeNext(cursor, text));
    }

    std::string output;
    for (uint32_t cp : input) {
        if (cp < 0x80) {
            output += static_cast<char>(cp);
        }
    }
    auto h = static_cast<uint32_t>(output.size());
    const uint32_t b = h;
    // Written if there is at least one ASCII character, so pure ASCII "abc" would become "abc-";
    // labelToAscii does not send such labels here.
    if (b > 0) {
        output += kDelimiter;
    }

    uint32_t n = kInitialN;
    uint32_t delta = 0;
    uint32_t bias = kInitialBias;
    const auto total = static_cast<uint32_t>(input.size());
    while (h < total) {
        // Finds the smallest code point not yet written. One exists while h < total, as h counts
        // those already written.
        uint32_t m = kMax;
        for (uint32_t cp : input) {
            if (cp >= n && cp < m) {
                m = cp;
            }
        }
        if (m - n > (kMax - delta) / (h + 1)) {
            throw PunycodeException(kEncodeOverflow);
        }
        // Skips the positions the decoder would pass through for the unused values between n and
        // m, h + 1 for each value.
        delta += (m - n) * (h + 1);
        n = m;
        for (uint32_t cp : input) {
            if (cp < n) {
                ++delta;
                // delta is unsigned, so reaching 0 after an increment means it wrapped.
                if (delta == 0) {
                    throw PunycodeException(kEncodeOverflow);
                }
            }
            if (cp == n) {
                // Writes delta with its lowest digit first: 745 at bias 72 gives 10, 21, 0, which
                // is "kva".
                uint32_t q = delta;
                for (uint32_t k = kBase;; k += kBase) {
                    uint32_t t = threshold(k, bias);
                    if (q < t) {
                        break;
                    }
                    output += digitChar(t + (q - t) % (kBase - t));
                    q = (q - t) / (kBase - t);
                }
                output += digitChar(q);
                bias = adapt(delta, h + 1, h == b);
                delta = 0;
                ++h;
            }
        }
        // Moves on to the next value of n, just as the decoder does when its position runs past
        // the end.
        ++delta;
        ++n;
    }
    return output;
}

std::string labelToUnicode(const std::string& label)
{
    // A label shorter than the prefix compares unequal and is returned as it is.
    if (label.compare(0, 4, kAcePrefix) == 0) {
        return punycodeDecode(label.substr(4));
    }
    return label;
}

std::string labelToAscii(const std::string& label)
{
    if (!hasNonAscii(label)) {
        return label;
    }
    // Lowers the case just for labels being encoded; a pure ASCII label keeps its case.
    return kAcePrefix + punycodeEncode(toLower(label));
}

bool emailToUnicode(const std::string& address, std::string& result)
{
    try {
        std::string converted = convertDomain(address, labelToUnicode);
        // Also catches bad bytes in the parts copied unchanged. On failure result is the address
        // as given, so it can still be shown.
        if (!isValidUtf8(converted)) {
            result = address;
            return false;
        }
        result = converted;
        return true;
    } catch (const PunycodeException&) {
        result = address;
        return false;
    }
}

bool emailToAscii(const std::string& address, std::string& result)
{
    // Checked first because punycodeEncode decodes the labels as UTF-8. Unlike emailToUnicode, a
    // failure leaves result empty.
    if (!isValidUtf8(address)) {
        result.clear();
        return false;
    }
    try {
        result = convertDomain(address, labelToAscii);
        return true;
    } catch (const PunycodeException&) {
        result.clear();
        return false;
    }
}

} // namespace tavik::util::utf8str
