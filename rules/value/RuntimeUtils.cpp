/*
 * Slices slash-separated paths, parses and prints 32-bit integers and converts between UTF-8 text
 * and 16-bit character codes. utf8Length and utf8Substring walk a text through utf8DecodeChar,
 * which signals an invalid sequence by leaving the position where it was. utf8AppendChar is the
 * inverse step, with which utf8Substring builds its result.
 */
#include "rules/value/RuntimeUtils.h"

namespace kavronrules_48_0 {

std::string parentPath(const std::string& pfad)
{
    std::size_t pos = pfad.rfind('/');
    if (pos == std::string::npos) {
        return pfad;
    }
    return pfad.substr(0, pos);
}

std::size_t countSlashes(const std::string& pfad)
{
    std::size_t n = 0;
    for (char c : pfad) {
        if (c == '/') {
            ++n;
        }
    }
    return n;
}

// Expects a path that begins with '/'; that first slash is not counted, so "/A" gives 0 and
// "/A/B/C" gives 2.
uint32_t pathDepth(const std::string& pfad) { return uint32_t(countSlashes(pfad)) - 1u; }

std::string pathPrefix(const std::string& pfad, uint32_t n)
{
    // The search starts at byte 1 to pass over the leading '/'. For "/A/B/C" it finds 2, so n = 0
    // gives "/A"; one more step finds 4, so n = 1 gives "/A/B".
    std::size_t p = pfad.size() < 2 ? std::string::npos : pfad.find('/', 1);
    for (uint32_t i = 0; i < n && p != std::string::npos; ++i) {
        p = pfad.find('/', p + 1);
    }
    return p == std::string::npos ? pfad : pfad.substr(0, p);
}

std::pair<bool, int32_t> parseInt32(std::string_view text)
{
    if (text.empty()) {
        return {false, 0};
    }
    bool negativ = false;
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        negativ = text[0] == '-';
        i = 1;
    }
    if (i == text.size()) {
        return {false, 0};
    }
    uint64_t betrag = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') {
            return {false, 0};
        }
        betrag = betrag * 10u + uint64_t(c - '0');
        // Checking after each digit keeps betrag small enough that the next multiplication cannot
        // wrap, however long the text is. The limit is one above the positive maximum because
        // "-2147483648" has to pass; the same digits without a minus are rejected after the loop.
        if (betrag > 2147483648u) {
            return {false, 0};
        }
    }
    if (negativ) {
        return {true, int32_t(-int64_t(betrag))};
    }
    if (betrag > 2147483647u) {
        return {false, 0};
    }
    return {true, int32_t(betrag)};
}

std::string intToString(int32_t v) { return std::to_string(v); }

uint16_t utf8DecodeChar(std::size_t& pos, const std::string& text)
{
    if (pos >= text.size()) {
        pos = kKeinePosition;
        return kUngueltigesZeichen;
    }
    unsigned char lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t laenge;
    uint32_t code;
    if ((lead & 0xE0) == 0xC0) {
        laenge = 2;
        code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        laenge = 3;
        code = lead & 0x0Fu;
    } else {
        return kUngueltigesZeichen;
    }
    // pos is below the size here, so the subtraction cannot wrap as pos + laenge could.
    if (text.size() - pos < laenge) {
        return kUngueltigesZeichen;
    }
    for (std::size_t k = 1; k < laenge; ++k) {
        unsigned char folge = static_cast<unsigned char>(text[pos + k]);
        if ((folge & 0xC0) != 0x80) {
            return kUngueltigesZeichen;
        }
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (folge & 0x3Fu);
    }
    pos += laenge;
    return uint16_t(code & 0xFFFFu);
}

std::size_t utf8Length(const std::string& text)
{
    std::size_t n = 0;
    std::size_t pos = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    while (pos < text.size()) {
        // Most characters are ASCII, each one byte.
        if (bytes[pos] < 0x80) {
            ++pos;
            ++n;
            continue;
        }
        if (utf8DecodeChar(pos, text) == kUngueltigesZeichen) {
            return text.size();
        }
        ++n;
    }
    return n;
}

std::string utf8Substring(const std::string& text, std::size_t start, std::size_t count)
{
    // A sum that would wrap is capped, so a huge count means "to the end of the text".
    std::size_t ende = count > kKeinePosition - start ? kKeinePosition : start + count;
    std::string ergebnis;
    std::size_t pos = 0;
    for (std::size_t zeichen = 0; zeichen < ende && pos < text.size(); ++zeichen) {
        std::size_t vorher = pos;
        uint16_t code = utf8DecodeChar(pos, text);
        // The unmoved position marks the invalid byte, not the code: the valid bytes EF BF BF also
        // decode to 0xFFFF.
        if (pos == vorher) {
            // An invalid byte is skipped as one character, so the walk
            // always reaches the end of the text.
            ++pos;
        }
        if (zeichen >= start) {
            utf8AppendChar(ergebnis, code);
        }
    }
    return ergebnis;
}

// Three bytes are enough for a 16-bit code.
void utf8AppendChar(std::string& out, uint16_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace kavronrules_48_0
