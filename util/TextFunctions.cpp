#include "util/TextFunctions.h"

#include "util/Utf8.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavik::util {

namespace {

constexpr std::size_t kNone = std::string::npos;

} // namespace

std::string replaceAll(const std::string& text, const std::string& search, const std::string& replacement)
{
    if (search.empty()) {
        return text;
    }
    std::string out;
    out.reserve(text.size());
    std::size_t offset = 0;
    for (std::size_t found; (found = text.find(search, offset)) != kNone; offset = found + search.size()) {
        out.append(text, offset, found - offset);
        out += replacement;
    }
    out.append(text, offset, kNone);
    return out;
}

std::string eraseAll(const std::string& text, const std::string& search)
{
    std::string out = text;
    if (search.empty()) {
        return out;
    }
    // Nothing before the removed occurrence changed, so a new occurrence can
    // only begin within one search length before it.
    std::size_t from = 0;
    for (std::size_t found; (found = out.find(search, from)) != kNone;) {
        out.erase(found, search.size());
        from = found >= search.size() - 1 ? found - (search.size() - 1) : 0;
    }
    return out;
}

std::string removeChar(const std::string& text, uint16_t codePoint)
{
    std::string encoded;
    encodeCodePoint(encoded, codePoint);
    return eraseAll(text, encoded);
}

void removeAnyOf(std::string& text, const std::string& characterSet)
{
    if (text.empty() || characterSet.empty() || !isValidUtf8(characterSet)) {
        return;
    }
    std::vector<uint16_t> members;
    for (std::size_t cursor = 0; cursor < characterSet.size();) {
        members.push_back(decodeNext(cursor, characterSet));
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t cursor = 0; cursor < text.size();) {
        const std::size_t start = cursor;
        const uint16_t cp = decodeNext(cursor, text);
        const bool member = cp != kInvalidCodePoint && std::find(members.begin(), members.end(), cp) != members.end();
        if (!member) {
            out.append(text, start, cursor - start);
        }
    }
    text.swap(out);
}

std::string withoutAnyOf(const std::string& text, const std::string& characterSet)
{
    std::string copy = text;
    removeAnyOf(copy, characterSet);
    return copy;
}

std::size_t countOccurrences(const std::string& text, char byte)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), byte));
}

bool contains(const std::string& text, const std::string& substring) { return text.find(substring) != kNone; }

std::size_t lastIndexOf(const std::string& text, const std::string& substring) { return text.rfind(substring); }

std::size_t findInPrefix(const std::string& text, const std::string& substring, std::size_t n)
{
    if (substring.empty()) {
        return 0;
    }
    if (text.empty() || n == 0) {
        return kNone;
    }
    return utf8Left(text, n).find(substring);
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool endsWithOccurrence(const std::string& text, const std::string& substring)
{
    if (substring.empty() || substring.size() >= text.size()) {
        return false;
    }
    std::size_t last = kNone;
    for (std::size_t found = text.find(substring); found != kNone;
         found = text.find(substring, found + substring.size())) {
        last = found;
    }
    return last != kNone && last + substring.size() == text.size();
}

std::string ensurePrefix(const std::string& text, const std::string& prefix)
{
    return startsWith(text, prefix) ? text : prefix + text;
}

std::string ensureSuffix(const std::string& text, const std::string& suffix)
{
    return endsWith(text, suffix) ? text : text + suffix;
}

std::string prefixBefore(const std::string& text, const std::string& separator)
{
    const std::size_t pos = text.find(separator);
    return pos == kNone ? text : text.substr(0, pos);
}

std::string suffixFrom(const std::string& text, const std::string& separator)
{
    const std::size_t pos = text.find(separator);
    return pos == kNone ? text : text.substr(pos);
}

std::string beforeLast(const std::string& text, const std::string& separator)
{
    const std::size_t pos = text.rfind(separator);
    return pos == kNone ? text : text.substr(0, pos);
}

std::string afterLast(const std::string& text, const std::string& separator)
{
    if (text.empty() || separator.empty()) {
        return text;
    }
    const std::size_t pos = text.rfind(separator);
    return pos == kNone ? text : text.substr(pos + separator.size());
}

void splitAtFirst(const std::string& separator, const std::string& text, std::string& first, std::string& second)
{
    // Built aside first: the caller may pass its text as one of the parts.
    const std::size_t pos = text.find(separator);
    std::string head = pos == kNone ? text : text.substr(0, pos);
    std::string tail = pos == kNone ? std::string() : text.substr(pos + separator.size());
    first.swap(head);
    second.swap(tail);
}

std::string joinAlternatives(const std::vector<std::string>& items)
{
    if (items.empty()) {
        return "{ leer! }";
    }
    std::string out = items.front();
    for (std::size_t i = 1; i + 1 < items.size(); ++i) {
        out += ", ";
        out += items[i];
    }
    if (items.size() > 1) {
        out += " oder ";
        out += items.back();
    }
    return out;
}

std::string joinWithSeparator(const std::set<std::string>& items, const std::string& separator)
{
    std::string out;
    for (const std::string& item : items) {
        out += item;
        out += separator;
    }
    return out;
}

bool isInvisibleControl(uint32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

namespace {

// Whether none of eight bytes needs a look: each is printable ASCII, and
// no backslash where that is written out. A byte below 0x20 borrows in the
// subtraction, one of 0x7F and above sets the top bit in the sum or holds
// it; a borrow or carry that runs on starts at such a byte, so the lowest
// byte that needs a look is always marked.
bool isPlainWord(uint64_t w, bool backslash)
{
    constexpr uint64_t kEins = 0x0101010101010101ull;
    constexpr uint64_t kOben = 0x8080808080808080ull;
    uint64_t merk = (w - 0x20 * kEins) | w | (w + kEins);
    if (backslash) {
        const uint64_t x = w ^ ('\\' * kEins);
        merk |= (x - kEins) & ~x;
    }
    return (merk & kOben) == 0;
}

// The first byte of text from i on that needs a look, as isPlainWord
// tells it, sixteen bytes at a time where the processor has the
// instructions; text.size() for none.
std::size_t firstToLookAt(std::string_view text, std::size_t i, bool backslash)
{
    const char* p = text.data();
#if defined(__SSE2__)
    // A signed byte below 0x20 is a control or a byte of 0x80 and above.
    const __m128i unter = _mm_set1_epi8(0x20);
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i strich = _mm_set1_epi8('\\');
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i merk = _mm_or_si128(_mm_cmplt_epi8(w, unter), _mm_cmpeq_epi8(w, del));
        if (backslash) merk = _mm_or_si128(merk, _mm_cmpeq_epi8(w, strich));
        const auto maske = static_cast<unsigned>(_mm_movemask_epi8(merk));
        if (maske != 0) return i + static_cast<std::size_t>(std::countr_zero(maske));
    }
#endif
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (!isPlainWord(w, backslash)) break;
    }
    // The last few bytes as one word, filled up with blanks.
    if (i < text.size() && text.size() - i < 8) {
        uint64_t w = 0x2020202020202020ull;
        std::memcpy(&w, p + i, text.size() - i);
        if (isPlainWord(w, backslash)) return text.size();
    }
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c < 0x20 || c >= 0x7F || (backslash && c == '\\')) break;
    }
    return i;
}

// How many bytes from text[i] on go over as they are: printable ASCII (the
// backslash too, unless it is written out), and whole sequences of more
// than one byte that are no invisible control.
std::size_t plainRun(std::string_view text, std::size_t i, bool backslash)
{
    const std::size_t start = i;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (;;) {
        i = firstToLookAt(text, i, backslash);
        if (i >= text.size() || p[i] < 0x80) break;
        // Two bytes, the most common case of a letter beyond ASCII, in line.
        if (p[i] >= 0xC2 && p[i] <= 0xDF && i + 1 < text.size() && (p[i + 1] & 0xC0) == 0x80) {
            if (isInvisibleControl((uint32_t{p[i] & 0x1Fu} << 6) | (p[i + 1] & 0x3Fu))) break;
            i += 2;
            continue;
        }
        const std::size_t n = utf8SequenceLength(text, i);
        if (n == 0 || isInvisibleControl(codePointAt(text, i, n))) break;
        i += n;
    }
    return i - start;
}

void appendVisible(std::string& out, std::string_view text, std::size_t maxBytes, bool backslash)
{
    static const char digits[] = "0123456789ABCDEF";
    const std::size_t start = out.size();
    std::size_t i = 0;
    while (i < text.size()) {
        if (out.size() - start >= maxBytes) break;
        // What needs no escape goes over in one piece; cut, it ends on the
        // last character that starts within the bytes still allowed.
        std::size_t n = plainRun(text, i, backslash);
        if (n > 0) {
            const std::size_t frei = maxBytes - (out.size() - start);
            if (n > frei) {
                std::size_t k = 0;
                while (k < frei) {
                    const std::size_t m = utf8SequenceLength(text, i + k);
                    k += m == 0 ? 1 : m;
                }
                n = k;
            }
            out.append(text.data() + i, n);
            i += n;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        n = utf8SequenceLength(text, i);
        if (n == 0 || c < 0x80) {
            // A control of the first range, DEL, the backslash, or a byte
            // that starts no character: its value, so that it shows and
            // nothing is lost.
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 0xF];
            ++i;
            continue;
        }
        const uint32_t codePoint = codePointAt(text, i, n);
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += digits[(codePoint >> shift) & 0xF];
        i += n;
    }
    if (i < text.size()) {
        out += "…";
    }
}

} // namespace

std::string displayText(const std::string& text, std::size_t maxBytes)
{
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 8);
    appendVisible(out, text, maxBytes, true);
    return out;
}

void appendOneLine(std::string& out, std::string_view text) { appendVisible(out, text, std::string::npos, false); }

void makeOneLine(std::string& out, std::size_t from)
{
    // The run that needs no escape stays where it is; a run ends on a
    // character's end, so the rest is written out as it would be alone.
    const std::size_t plain = from + plainRun(out, from, false);
    if (plain == out.size()) return;
    const std::string rest = out.substr(plain);
    out.resize(plain);
    appendVisible(out, rest, std::string::npos, false);
}

std::string oneLine(std::string_view text)
{
    std::string out;
    appendOneLine(out, text);
    return out;
}

std::string urlEscape(const std::string& text)
{
    static const std::bitset<256> reserved = [] {
        std::bitset<256> bits;
        for (const char* c = "$&+,/:;=?@ #%"; *c; ++c) {
            bits.set(static_cast<unsigned char>(*c));
        }
        return bits;
    }();
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 32 && b <= 127 && !reserved.test(b)) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(hex[b >> 4]);
            out.push_back(hex[b & 0x0F]);
        }
    }
    return out;
}

std::string urlUnescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        const std::string digits = text.substr(i + 1, 2);
        std::size_t read = 0;
        // std::stoi throws std::invalid_argument when nothing can be read.
        const int value = std::stoi(digits, &read, 16);
        out.push_back(static_cast<char>(value));
        // Only what the conversion read is passed over, so "%4z" keeps its z.
        i += read;
    }
    return out;
}

std::string format(std::size_t sizeHint, const char* formatText, ...)
{
    if (formatText == nullptr) {
        return {};
    }
    std::string out(sizeHint + 1, '\0');
    va_list args;
    va_start(args, formatText);
    va_list again;
    va_copy(again, args);
    const int written = std::vsnprintf(out.data(), out.size(), formatText, args);
    va_end(args);
    if (written > 0 && static_cast<std::size_t>(written) > sizeHint) {
        out.assign(static_cast<std::size_t>(written) + 1, '\0');
        std::vsnprintf(out.data(), out.size(), formatText, again);
    }
    va_end(again);
    if (written <= 0) {
        return {};
    }
    out.resize(static_cast<std::size_t>(written));
    return out;
}

bool hasByteOrderMark(const char* text)
{
    if (text == nullptr) {
        return false;
    }
    static const char* const marks[] = {
        "\xEF\xBB\xBF",     // UTF-8
        "\xFE\xFF",         // UTF-16 big-endian
        "\xFF\xFE",         // UTF-16 little-endian
        "\xF7\x64\x4C",     // UTF-1
        "\x2B\x2F\x76\x38", // UTF-7, four forms
        "\x2B\x2F\x76\x39", "\x2B\x2F\x76\x2B", "\x2B\x2F\x76\x2F",
        "\xDD\x73\x66\x73", // UTF-EBCDIC
    };
    for (const char* mark : marks) {
        // No mark holds a NUL, so the comparison stops at the end of a
        // shorter string before reading past it.
        std::size_t i = 0;
        while (mark[i] != '\0' && text[i] == mark[i]) {
            ++i;
        }
        if (mark[i] == '\0') {
            return true;
        }
    }
    return false;
}

char16_t* duplicateWideString(const char16_t* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    std::size_t length = 0;
    while (text[length] != u'\0') {
        ++length;
    }
    auto* copy = static_cast<char16_t*>(std::calloc(length + 1, sizeof(char16_t)));
    if (copy == nullptr) {
        throw std::bad_alloc();
    }
    std::memcpy(copy, text, length * sizeof(char16_t));
    return copy;
}

namespace {

// Scrambling: byte i, mixed with the key and the length and offset by its
// position, is written as two letters of 'A'..'`', one per nibble; two bits
// of the mirrored byte (selected by the mask) choose the upper or lower half
// of that range for each letter.
constexpr unsigned char kScrambleKey = 0x5A;
constexpr unsigned char kScrambleMask = 0x21;
constexpr unsigned char kScrambleBase = 'A';

} // namespace

std::string scramble(const std::string& text)
{
    const std::size_t n = text.size();
    const unsigned char key = kScrambleKey ^ static_cast<unsigned char>(n & 0xFF);
    std::string out;
    out.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        const unsigned char mirrored = static_cast<unsigned char>(text[n - 1 - i]) & kScrambleMask;
        const unsigned char v = static_cast<unsigned char>((byte ^ key) + (i & 0xFF));
        out.push_back(static_cast<char>(kScrambleBase + (v >> 4) + ((mirrored & 0x01) ? 16 : 0)));
        out.push_back(static_cast<char>(kScrambleBase + (v & 0x0F) + ((mirrored & 0x20) ? 16 : 0)));
    }
    return out;
}

std::string unscramble(const std::string& text)
{
    if (text.empty() || text.size() % 2 != 0) {
        return {};
    }
    const std::size_t n = text.size() / 2;
    const unsigned char key = kScrambleKey ^ static_cast<unsigned char>(n & 0xFF);
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char hi = static_cast<unsigned char>(text[2 * i]);
        const unsigned char lo = static_cast<unsigned char>(text[2 * i + 1]);
        if (hi < kScrambleBase || hi >= kScrambleBase + 32 || lo < kScrambleBase || lo >= kScrambleBase + 32) {
            return {};
        }
        const unsigned char v =
            static_cast<unsigned char>(((hi - kScrambleBase) & 0x0F) << 4 | ((lo - kScrambleBase) & 0x0F));
        out.push_back(static_cast<char>(static_cast<unsigned char>(v - (i & 0xFF)) ^ key));
    }
    // The half-range choices carry the mirrored bytes; they must agree.
    return scramble(out) == text ? out : std::string();
}

} // namespace tavik::util
