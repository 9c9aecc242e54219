#include "util/Utf8.h"

#include <cstring>

#include <algorithm>
#include <bitset>
#include <ostream>

namespace tavik::util {

namespace {

constexpr std::size_t kNone = std::string::npos;

inline unsigned char byteAt(const std::string& text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

inline bool isLead2(unsigned char b) { return (b & 0xE0) == 0xC0; }
inline bool isLead3(unsigned char b) { return (b & 0xF0) == 0xE0; }
inline bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The code points of a character set, with a quick answer for ASCII, which
// is what nearly every caller passes.
class CodePointSet {
public:
    explicit CodePointSet(const std::string& characters)
    {
        std::size_t cursor = 0;
        while (cursor < characters.size()) {
            uint16_t cp = decodeNext(cursor, characters);
            if (cp < 0x80) {
                ascii_.set(cp);
            } else {
                asciiOnly_ = false;
                others_.push_back(cp);
            }
        }
    }

    bool contains(uint16_t cp) const
    {
        if (cp < 0x80) {
            return ascii_.test(cp);
        }
        return std::find(others_.begin(), others_.end(), cp) != others_.end();
    }
    bool asciiOnly() const { return asciiOnly_; }

private:
    std::bitset<128> ascii_;
    std::vector<uint16_t> others_;
    bool asciiOnly_ = true;
};

// Whether trimming may remove the unit: only characters that decode.
inline bool removable(const CodePointSet& set, uint16_t cp) { return cp != kInvalidCodePoint && set.contains(cp); }

std::string reencodeFrom(const std::string& text, std::size_t cursor, std::size_t units)
{
    std::string out;
    out.reserve(text.size() - std::min(cursor, text.size()));
    for (std::size_t i = 0; i < units && cursor < text.size(); ++i) {
        encodeCodePoint(out, decodeNext(cursor, text));
    }
    return out;
}

std::size_t skipUnits(const std::string& text, std::size_t n)
{
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < n && cursor < text.size(); ++i) {
        decodeNext(cursor, text);
    }
    return std::min(cursor, text.size());
}

std::size_t unitCount(const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t cursor = 0; cursor < text.size(); ++count) {
        decodeNext(cursor, text);
    }
    return count;
}

// Offset of the first unit that trimming keeps at the start.
std::size_t keptStart(const std::string& text, const CodePointSet& set)
{
    if (set.asciiOnly()) {
        // An ASCII byte is always a unit of its own, so bytes suffice.
        std::size_t i = 0;
        while (i < text.size() && byteAt(text, i) < 0x80 && set.contains(byteAt(text, i))) {
            ++i;
        }
        return i;
    }
    std::size_t cursor = 0;
    while (cursor < text.size()) {
        std::size_t start = cursor;
        if (!removable(set, decodeNext(cursor, text))) {
            return start;
        }
    }
    return text.size();
}

// Offset just after the last unit that trimming keeps at the end, searching
// no further left than from.
std::size_t keptEnd(const std::string& text, const CodePointSet& set, std::size_t from)
{
    if (set.asciiOnly()) {
        std::size_t end = text.size();
        while (end > from && byteAt(text, end - 1) < 0x80 && set.contains(byteAt(text, end - 1))) {
            --end;
        }
        return end;
    }
    std::size_t end = from;
    std::size_t cursor = from;
    while (cursor < text.size()) {
        if (!removable(set, decodeNext(cursor, text))) {
            end = std::min(cursor, text.size());
        }
    }
    return end;
}

// The first code point at or after from that is in the set; a unit that does
// not decode is passed over.
std::size_t firstMember(const std::string& text, const CodePointSet& set, std::size_t from)
{
    for (std::size_t cursor = from; cursor < text.size();) {
        const std::size_t start = cursor;
        const uint16_t cp = decodeNext(cursor, text);
        if (cp != kInvalidCodePoint && set.contains(cp)) {
            return start;
        }
    }
    return kNone;
}

} // namespace

uint16_t decodeNext(std::size_t& cursor, const std::string& text)
{
    if (cursor >= text.size()) {
        cursor = kNone;
        return kInvalidCodePoint;
    }
    const unsigned char b = byteAt(text, cursor);
    if (b < 0x80) {
        ++cursor;
        return b;
    }
    std::size_t follow;
    uint32_t value;
    if (isLead2(b)) {
        follow = 1;
        value = b & 0x1F;
    } else if (isLead3(b)) {
        follow = 2;
        value = b & 0x0F;
    } else {
        ++cursor;
        return kInvalidCodePoint;
    }
    if (text.size() - cursor <= follow) {
        ++cursor;
        return kInvalidCodePoint;
    }
    for (std::size_t k = 1; k <= follow; ++k) {
        const unsigned char c = byteAt(text, cursor + k);
        if (!isContinuation(c)) {
            ++cursor;
            return kInvalidCodePoint;
        }
        value = ((value << 6) | (c & 0x3F)) & 0xFFFF;
    }
    cursor += follow + 1;
    return static_cast<uint16_t>(value);
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x10000) {
        encodeCodePoint(out, static_cast<uint16_t>(cp));
        return;
    }
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
}

void encodeCodePoint(std::string& out, uint16_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void encodeCodePoint(std::ostream& out, uint16_t cp)
{
    std::string bytes;
    encodeCodePoint(bytes, cp);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::size_t nextCharOffset(std::size_t offset, const std::string& text)
{
    if (offset >= text.size()) {
        return kNone;
    }
    const unsigned char b = byteAt(text, offset);
    if (isLead2(b)) {
        return offset + 2;
    }
    if (isLead3(b)) {
        return offset + 3;
    }
    return offset + 1;
}

std::size_t prevCharOffset(std::size_t offset, const std::string& text)
{
    if (offset == 0 || text.empty()) {
        return kNone;
    }
    const std::size_t p = offset == kNone ? text.size() : std::min(offset, text.size());
    if (byteAt(text, p - 1) < 0x80 || p < 2) {
        return p - 1;
    }
    if (isLead2(byteAt(text, p - 2))) {
        return p - 2;
    }
    if (p < 3) {
        return p - 1;
    }
    if (isLead3(byteAt(text, p - 3))) {
        return p - 3;
    }
    return p - 1;
}

bool isValidUtf8(const std::string& text, std::size_t& position)
{
    if (text.empty()) {
        position = kNone;
        return true;
    }
    int open = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = byteAt(text, i);
        if (open == 0) {
            if (b < 0x80) {
                continue;
            }
            if (isLead2(b)) {
                open = 1;
            } else if (isLead3(b)) {
                open = 2;
            } else {
                position = i;
                return false;
            }
        } else if (isContinuation(b)) {
            --open;
        } else {
            position = i;
            return false;
        }
    }
    position = text.size() - 1;
    return open == 0;
}

bool isValidUtf8(const std::string& text)
{
    std::size_t position;
    return isValidUtf8(text, position);
}

std::size_t utf8Length(const std::string& text)
{
    // Texts are mostly ASCII, which counts one unit per byte: skip that
    // prefix eight bytes at a time before decoding the rest.
    std::size_t ascii = 0;
    for (uint64_t block = 0; ascii + 8 <= text.size(); ascii += 8) {
        std::memcpy(&block, text.data() + ascii, 8);
        if ((block & 0x8080808080808080ull) != 0) break;
    }
    while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
    std::size_t count = ascii;
    for (std::size_t cursor = ascii; cursor < text.size(); ++count) {
        if (decodeNext(cursor, text) == kInvalidCodePoint) {
            return text.size();
        }
    }
    return count;
}

std::string utf8Left(const std::string& text, std::size_t n) { return reencodeFrom(text, 0, n); }

std::string utf8From(const std::string& text, std::size_t n) { return reencodeFrom(text, skipUnits(text, n), kNone); }

std::string utf8Right(const std::string& text, std::size_t n)
{
    const std::size_t count = unitCount(text);
    if (count <= n) {
        return text;
    }
    return utf8From(text, count - n);
}

std::string utf8DropRight(const std::string& text, std::size_t n)
{
    const std::size_t count = unitCount(text);
    if (count <= n) {
        return {};
    }
    return utf8Left(text, count - n);
}

std::string cutLeft(std::string& text, std::size_t n)
{
    std::string piece = utf8Left(text, n);
    text = utf8From(text, n);
    return piece;
}

std::string cutRight(std::string& text, std::size_t n)
{
    std::string piece = utf8Right(text, n);
    text = utf8DropRight(text, n);
    return piece;
}

std::string cutToken(std::string& text, std::string delimiter)
{
    const std::size_t pos = delimiter.empty() ? kNone : text.find(delimiter);
    if (pos == kNone) {
        std::string piece;
        piece.swap(text);
        return piece;
    }
    std::string piece = text.substr(0, pos);
    text.erase(0, pos + delimiter.size());
    return piece;
}

std::string cutAfterLast(std::string& text, std::string characterSet)
{
    const std::size_t pos = findLastOf(text, characterSet, 0);
    if (pos == kNone) {
        std::string piece;
        piece.swap(text);
        return piece;
    }
    std::size_t after = pos;
    decodeNext(after, text);
    std::string piece = after < text.size() ? text.substr(after) : std::string();
    text.resize(pos);
    return piece;
}

std::size_t findFirstOf(const std::string& text, const std::string& characterSet, std::size_t from)
{
    if (characterSet.empty() || from >= text.size() || !isValidUtf8(characterSet)) {
        return kNone;
    }
    return firstMember(text, CodePointSet(characterSet), from);
}

std::size_t findFirstNotOf(const std::string& text, const std::string& characterSet, std::size_t from)
{
    if (from >= text.size() || !isValidUtf8(characterSet)) {
        return kNone;
    }
    const CodePointSet set(characterSet);
    for (std::size_t cursor = from; cursor < text.size();) {
        const std::size_t start = cursor;
        if (!set.contains(decodeNext(cursor, text))) {
            return start;
        }
    }
    return kNone;
}

std::size_t findLastOf(const std::string& text, const std::string& characterSet, std::size_t from)
{
    if (characterSet.empty() || from >= text.size() || !isValidUtf8(characterSet)) {
        return kNone;
    }
    const CodePointSet set(characterSet);
    std::size_t found = kNone;
    for (std::size_t cursor = from; cursor < text.size();) {
        const std::size_t start = cursor;
        if (set.contains(decodeNext(cursor, text))) {
            found = start;
        }
    }
    return found;
}

std::size_t findLastNotOf(const std::string& text, const std::string& characterSet, std::size_t from)
{
    if (from >= text.size() || !isValidUtf8(characterSet)) {
        return kNone;
    }
    const CodePointSet set(characterSet);
    std::size_t found = kNone;
    for (std::size_t cursor = from; cursor < text.size();) {
        const std::size_t start = cursor;
        if (!set.contains(decodeNext(cursor, text))) {
            found = start;
        }
    }
    return found;
}

std::vector<std::string> split(const std::string& text, const std::string& characterSet)
{
    std::vector<std::string> pieces;
    if (characterSet.empty() || !isValidUtf8(characterSet)) {
        pieces.push_back(text);
        return pieces;
    }
    const CodePointSet set(characterSet);
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = firstMember(text, set, start);
        if (found == kNone) {
            pieces.push_back(start < text.size() ? text.substr(start) : std::string());
            return pieces;
        }
        pieces.push_back(text.substr(start, found - start));
        start = found;
        decodeNext(start, text);
    }
}

void trimLeft(std::string& text, const std::string& characterSet)
{
    text.erase(0, keptStart(text, CodePointSet(characterSet)));
}

void trimRight(std::string& text, const std::string& characterSet)
{
    text.resize(keptEnd(text, CodePointSet(characterSet), 0));
}

std::string trim(const std::string& text, const std::string& characterSet)
{
    const CodePointSet set(characterSet);
    const std::size_t start = keptStart(text, set);
    const std::size_t end = keptEnd(text, set, start);
    return text.substr(start, end - start);
}

std::string trimmedLeft(const std::string& text, const std::string& characterSet)
{
    return text.substr(keptStart(text, CodePointSet(characterSet)));
}

std::string trimmedRight(const std::string& text, const std::string& characterSet)
{
    return text.substr(0, keptEnd(text, CodePointSet(characterSet), 0));
}

std::size_t utf8SequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const Utf8Lead lead = utf8Lead(byte(i));
    const std::size_t n = lead.length;
    if (n <= 1) return n;
    if (i + n > text.size() || byte(i + 1) < lead.secondMin || byte(i + 1) > lead.secondMax) return 0;
    for (std::size_t k = 2; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    }
    return n;
}

uint32_t codePointAt(std::string_view text, std::size_t i, std::size_t n)
{
    const auto byte = [&text](std::size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(text[k])); };
    if (n == 1) return byte(i);
    uint32_t value = byte(i) & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) value = (value << 6) | (byte(i + k) & 0x3F);
    return value;
}

namespace {

// The length of the character at text[i]: its sequence, or the one byte
// that starts none.
std::size_t characterLength(std::string_view text, std::size_t i)
{
    const std::size_t n = utf8SequenceLength(text, i);
    return n == 0 ? 1 : n;
}

} // namespace

std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += characterLength(text, i)) ++count;
    return count;
}

std::string characterSlice(std::string_view text, std::size_t from, std::size_t count)
{
    std::size_t begin = 0;
    for (std::size_t k = 0; k < from && begin < text.size(); ++k) begin += characterLength(text, begin);
    std::size_t end = begin;
    for (std::size_t k = 0; k < count && end < text.size(); ++k) end += characterLength(text, end);
    return std::string(text.substr(begin, end - begin));
}

} // namespace tavik::util
