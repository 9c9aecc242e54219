#include "util/NumberText.h"

#include "util/Utf8.h"

#include <algorithm>

namespace tavik::util {

namespace {

inline bool isSign(char c) { return c == '+' || c == '-'; }
inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Where the character that ends at `end` (> 0) begins: the well-formed
// sequence that ends there, else the one byte before `end`.
std::size_t characterStartBefore(const std::string& text, std::size_t end)
{
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    return utf8SequenceLength(text, start) == end - start ? start : end - 1;
}

std::string fillText(std::size_t length, std::size_t width, uint16_t fill)
{
    std::string one;
    encodeCodePoint(one, fill);
    std::string out;
    out.reserve(one.size() * (width - length));
    for (std::size_t i = length; i < width; ++i) {
        out += one;
    }
    return out;
}

} // namespace

std::string stripSign(const std::string& text)
{
    std::string t = trim(text, kBlankSet);
    if (!t.empty() && isSign(t.front())) {
        t.erase(0, 1);
        trimLeft(t, kBlankSet);
    }
    return t;
}

std::string absText(const std::string& text)
{
    std::string t = stripSign(trim(text, kBlankSet));
    return t.empty() ? std::string("0") : t;
}

std::string signedAbsText(const std::string& text)
{
    const std::string t = trim(text, kBlankSet);
    return (!t.empty() && t.front() == '-' ? "-" : "") + absText(text);
}

std::string prepareNumber(const std::string& text)
{
    std::string t = trim(text, kBlankSet);
    if (t.empty()) {
        return t;
    }
    const bool negative = t.front() == '-';
    if (isSign(t.front())) {
        t.erase(0, 1);
        trimLeft(t, kBlankSet);
    }
    if (t.empty() || !isAsciiDigit(t.front())) {
        t.insert(0, 1, '0');
    }
    return negative ? "-" + t : t;
}

std::string normalizeNumber(const std::string& text)
{
    const std::string t = trim(text, kBlankSet);
    const bool negative = !t.empty() && t.front() == '-';
    std::string rest = absText(t);
    if (rest.front() == '0') {
        rest.erase(0, rest.find_first_not_of('0'));
        if (rest.empty()) {
            rest = "0";
        } else if (rest.front() == ',') {
            rest.insert(0, 1, '0');
        }
    }
    return negative ? "-" + rest : rest;
}

std::string padLeft(const std::string& text, std::size_t width, uint16_t fill)
{
    const std::size_t length = utf8Length(text);
    return length >= width ? text : fillText(length, width, fill) + text;
}

std::string padRight(const std::string& text, std::size_t width, uint16_t fill)
{
    const std::size_t length = utf8Length(text);
    return length >= width ? text : text + fillText(length, width, fill);
}

std::string zeroPadAbs(const std::string& text, std::size_t width) { return padLeft(absText(text), width, '0'); }

std::string zeroPadNumber(const std::string& text, std::size_t width)
{
    const std::string t = trim(text, kBlankSet);
    const bool negative = !t.empty() && t.front() == '-';
    return negative ? "-" + zeroPadAbs(text, width) : zeroPadAbs(text, width);
}

std::string groupThousands(const std::string& text)
{
    if (text.empty()) {
        return text;
    }
    const std::size_t comma = text.rfind(',');
    const std::size_t integerEnd = comma == std::string::npos ? text.size() : comma;
    // Built backwards, then turned round. A group counts characters, so that
    // no "." falls inside a sequence; for digits they are the bytes.
    std::string reversed;
    reversed.reserve(integerEnd + integerEnd / 3 + 1);
    int inGroup = 0;
    for (std::size_t end = integerEnd; end > 0;) {
        const std::size_t start = characterStartBefore(text, end);
        if (isSign(text[start])) {
            reversed.push_back(text[start]);
            break;
        }
        if (inGroup == 3) {
            reversed.push_back('.');
            inGroup = 0;
        }
        for (std::size_t i = end; i-- > start;) reversed.push_back(text[i]);
        ++inGroup;
        end = start;
    }
    std::reverse(reversed.begin(), reversed.end());
    if (comma != std::string::npos) {
        reversed.append(text, comma, std::string::npos);
    }
    return reversed;
}

bool allDigits(const std::string& text) { return std::all_of(text.begin(), text.end(), isAsciiDigit); }

bool isInteger(const std::string& text)
{
    const std::string s = stripSign(text);
    return !s.empty() && allDigits(s);
}

bool isDecimalNumber(const std::string& text)
{
    if (trim(text, kBlankSet).empty()) {
        return false;
    }
    const std::string s = stripSign(text);
    return std::all_of(s.begin(), s.end(), [](char c) { return isAsciiDigit(c) || c == ','; }) &&
           std::count(s.begin(), s.end(), ',') <= 1;
}

bool isAmount(const std::string& text)
{
    if (!isDecimalNumber(text)) {
        return false;
    }
    const std::string t = trim(text, kBlankSet);
    return t.size() >= 3 && t[t.size() - 3] == ',';
}

int digitSum(const std::string& text)
{
    int sum = 0;
    for (std::size_t cursor = 0; cursor < text.size();) {
        const uint16_t cp = decodeNext(cursor, text);
        if (cp >= '0' && cp <= '9') {
            sum += cp - '0';
        }
    }
    return sum;
}

} // namespace tavik::util
