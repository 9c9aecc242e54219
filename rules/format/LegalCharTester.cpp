#include "rules/format/LegalCharTester.h"

#include "rules/value/RuntimeUtils.h"

namespace kavronrules_48_0 {

bool LegalCharTester::test(const std::string& value) const
{
    std::size_t pos = 0;
    if (bits_ && zeichen_) {
        // Most values are ASCII throughout: each byte is its character.
        const auto* bytes = reinterpret_cast<const unsigned char*>(value.data());
        // A byte or a code unit lies within the bits: read without the
        // bounds check of test().
        const std::bitset<0x10000>& bits = *bits_;
        for (; pos < value.size() && bytes[pos] < 0x80; ++pos)
            if (!bits[bytes[pos]]) return false;
    }
    while (pos < value.size()) {
        const uint16_t zeichen = utf8DecodeChar(pos, value);
        if (zeichen == kUngueltigesZeichen || !zeichen_) return false;
        if (bits_ ? !(*bits_)[zeichen] : !zeichen_->count(char16_t(zeichen))) return false;
        if (pos == kKeinePosition) break;
    }
    return true;
}

} // namespace kavronrules_48_0
