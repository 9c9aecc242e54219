#pragma once

#include <bitset>
#include <string>
#include <unordered_set>

namespace kavronrules_48_0 {

// Whether every character of a value lies in the data kind's character
// set; a byte sequence that is no one- to three-byte UTF-8 character fails.
class LegalCharTester {
public:
    // bits, where given, holds the same set as zeichen, one bit per code unit.
    explicit LegalCharTester(const std::unordered_set<char16_t>* zeichen, const std::bitset<0x10000>* bits = nullptr)
        : zeichen_(zeichen), bits_(bits)
    {
    }
    virtual ~LegalCharTester() = default;
    bool test(const std::string& value) const;

private:
    const std::unordered_set<char16_t>* zeichen_;
    const std::bitset<0x10000>* bits_;
};

} // namespace kavronrules_48_0
