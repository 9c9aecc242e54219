/*
 * Decides which characters a text may hold, maps its case and filters it, mostly through one
 * read-only character table. The text functions walk the UTF-8 bytes with decodeNext, which moves
 * the cursor past one unit and yields its code point or kInvalidCodePoint; lookupCharacter then
 * supplies the record where one is needed. Combining marks depend on what stands before them, so
 * the repertoire check and toLower carry the preceding code point along in previous.
 */
#include "util/CharacterTable.h"

#include "util/Utf8.h"

#include <algorithm>
#include <iomanip>
#include <iostream>

namespace tavik::util {

namespace {

constexpr uint16_t kCombiningCircumflex = 0x0302;
constexpr uint16_t kCombiningCaron = 0x030C;
constexpr uint16_t kSmallJWithCaron = 0x01F0;
// Upper bound for the case mapping, the latin9Only check and the dump: a code point above it keeps
// its case and is refused by latin9Only.
constexpr uint16_t kHighestCharacter = 0x20AC;

inline bool describesCharacter(const CharacterInfo& info) { return info.codePoint != 0xFFFF; }

inline bool takesCircumflex(uint16_t previous)
{
    switch (previous) {
    case 'D':
    case 'L':
    case 'M':
    case 'N':
    case 'd':
    case 'l':
    case 'm':
    case 'n': return true;
    default: return false;
    }
}

// Appends the unit that ends at cursor: its code point, or, when it does not
// decode, its bytes as they are.
inline void appendUnit(std::string& out, const std::string& text, std::size_t start, std::size_t cursor, uint16_t cp)
{
    // An undecodable unit has no code point to encode; start and cursor, taken before and after
    // decodeNext, delimit its bytes.
    if (cp == kInvalidCodePoint) {
        out.append(text, start, cursor - start);
    } else {
        encodeCodePoint(out, cp);
    }
}

template <typename Keep>
std::string keepCodePoints(const std::string& text, Keep keep)
{
    std::string out;
    for (std::size_t cursor = 0; cursor < text.size();) {
        const uint16_t cp = decodeNext(cursor, text);
        if (cp != kInvalidCodePoint && keep(cp)) {
            encodeCodePoint(out, cp);
        }
    }
    return out;
}

} // namespace

bool isFormatCharacter(uint32_t codePoint)
{
    const CodePointRange* const end = formatCharacterRanges + formatCharacterRangeCount;
    // Finds the first range whose last is not below the code point. As the ranges ascend, only
    // that one can hold it, and its first decides: with ranges 10 to 12 and 20 to 25, code point
    // 15 lands on the second and fails 20 <= 15.
    const CodePointRange* const range = std::lower_bound(
        formatCharacterRanges, end, codePoint, [](const CodePointRange& r, uint32_t cp) { return r.last < cp; });
    return range != end && range->first <= codePoint;
}

const CharacterInfo& lookupCharacter(uint16_t codePoint)
{
    // Index and code point agree only in this part. A hole is returned like any other record, so
    // callers have to test describesCharacter.
    if (codePoint < kCharacterTableDirect) {
        return characterTable[codePoint];
    }
    // The higher part is sorted, so the search may stop at the first larger
    // code point; the end marker answers for everything not found.
    constexpr std::size_t endMarker = kCharacterTableSize - 1;
    for (std::size_t i = kCharacterTableDirect; i < endMarker; ++i) {
        if (characterTable[i].codePoint == codePoint) {
            return characterTable[i];
        }
        if (characterTable[i].codePoint > codePoint) {
            break;
        }
    }
    return characterTable[endMarker];
}

bool isValidCharacterSet(const std::string& text, bool latin9Only, std::size_t& position)
{
    position = std::string::npos;
    // Matches no base letter, so a text that opens with a combining mark is refused.
    uint16_t previous = 0xFFFF;
    for (std::size_t cursor = 0; cursor < text.size();) {
        const std::size_t start = cursor;
        const uint16_t cp = decodeNext(cursor, text);
        bool allowed;
        if (latin9Only) {
            const CharacterInfo& info = lookupCharacter(cp);
            allowed = cp <= kHighestCharacter && describesCharacter(info) && info.inLatin9Set == 1;
        } else if (cp == kCombiningCircumflex) {
            allowed = takesCircumflex(previous);
        } else if (cp == kCombiningCaron) {
            allowed = previous == 'J';
        } else {
            allowed = cp != kInvalidCodePoint && describesCharacter(lookupCharacter(cp));
            if (allowed) {
                // Marks are checked against this letter: D followed by U+0302 passes, while A
                // followed by U+0302 fails with position at the mark, not at the A.
                previous = cp;
            }
        }
        if (!allowed) {
            position = start;
            return false;
        }
    }
    return true;
}

bool isValidCharacterSet(const std::string& text, bool latin9Only)
{
    std::size_t position;
    return isValidCharacterSet(text, latin9Only, position);
}

int64_t findInvalidCharacter(const std::string& text, bool allowTabLfCr)
{
    for (std::size_t cursor = 0; cursor < text.size();) {
        const uint16_t cp = decodeNext(cursor, text);
        const bool control = cp == '\t' || cp == '\n' || cp == '\r';
        const bool acceptable =
            (control && allowTabLfCr) || (cp != kInvalidCodePoint && lookupCharacter(cp).inLatin9Set == 1);
        if (!acceptable) {
            // The cursor already stands behind the refused character: if it is a single byte after
            // "ab", the answer is 3, not its own offset 2.
            return static_cast<int64_t>(cursor);
        }
    }
    return -1;
}

std::string toUpper(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t cursor = 0; cursor < text.size();) {
        const std::size_t start = cursor;
        uint16_t cp = decodeNext(cursor, text);
        // This letter grows from two bytes to three, so the result can become longer than the size
        // reserved above.
        if (cp == kSmallJWithCaron) {
            out.push_back('J');
            encodeCodePoint(out, kCombiningCaron);
            continue;
        }
        if (cp <= kHighestCharacter) {
            const CharacterInfo& info = lookupCharacter(cp);
            // An otherCase of 0 means no partner; without that test such a letter would be
            // replaced by U+0000.
            if (describesCharacter(info) && info.subcategory == kSubcategoryLower && info.otherCase != 0) {
                cp = static_cast<uint16_t>(info.otherCase);
            }
        }
        appendUnit(out, text, start, cursor, cp);
    }
    return out;
}

std::string toLower(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    uint16_t previous = kInvalidCodePoint;
    for (std::size_t cursor = 0; cursor < text.size();) {
        const std::size_t start = cursor;
        const uint16_t original = decodeNext(cursor, text);
        uint16_t cp = original;
        // previous holds the code point as read, not as lowered, so both J and j have to be
        // tested.
        if (cp == kCombiningCaron && (previous == 'J' || previous == 'j')) {
            out.pop_back(); // the 'j' just written for that letter
            encodeCodePoint(out, kSmallJWithCaron);
            // Remembering the caron keeps a second one from being joined too: pop_back would then
            // cut the last byte off the two-byte U+01F0 just written.
            previous = original;
            continue;
        }
        if (cp <= kHighestCharacter) {
            const CharacterInfo& info = lookupCharacter(cp);
            if (describesCharacter(info) && info.subcategory == kSubcategoryUpper && info.otherCase != 0) {
                cp = static_cast<uint16_t>(info.otherCase);
            }
        }
        appendUnit(out, text, start, cursor, cp);
        previous = original;
    }
    return out;
}

bool isDigit(uint16_t cp) { return cp >= '0' && cp <= '9'; }

bool isAsciiLetter(uint16_t cp) { return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z'); }

bool isAsciiLetterOrDigit(uint16_t cp) { return isDigit(cp) || isAsciiLetter(cp); }

std::string keepDigits(const std::string& text) { return keepCodePoints(text, isDigit); }

std::string keepLettersAndDigits(const std::string& text) { return keepCodePoints(text, isAsciiLetterOrDigit); }

std::string keepGermanLettersAndDigits(const std::string& text)
{
    // The umlauts match only as single code points. An A followed by a combining diaeresis keeps
    // the A and loses the mark.
    return keepCodePoints(text, [](uint16_t cp) {
        switch (cp) {
        case 0x00C4:
        case 0x00D6:
        case 0x00DC:
        case 0x00DF: // Ä Ö Ü ß
        case 0x00E4:
        case 0x00F6:
        case 0x00FC: // ä ö ü
            return true;
        default: return isAsciiLetterOrDigit(cp);
        }
    });
}

void dumpCharacterIndex(std::ostream& out)
{
    for (uint32_t cp = 0; cp <= kHighestCharacter; ++cp) {
        const CharacterInfo& info = lookupCharacter(static_cast<uint16_t>(cp));
        if (describesCharacter(info)) {
            // The record number is the distance from the start of the table. setw holds for the
            // next output only, so it stands right before the code point, and std::dec returns the
            // stream to decimal for the record number.
            out << "U+" << std::hex << std::uppercase << std::setw(4) << std::setfill('0') << cp << std::dec << ' '
                << (&info - characterTable) << '\n';
        }
    }
}

void dumpCharacterIndex() { dumpCharacterIndex(std::cout); }

} // namespace tavik::util
