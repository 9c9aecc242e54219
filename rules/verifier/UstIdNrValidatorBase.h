#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

// Operations that the country checks of VAT identification numbers share.
class UstIdNrValidatorBase {
public:
    virtual ~UstIdNrValidatorBase() = default;

    // The digit value of every character; empty when any character is not
    // a decimal digit (or the text is empty).
    static std::vector<int> getZiffern(const std::string& text);
    // The digit text read as a number modulo divisor, digit by digit. A
    // character that is not a digit raises boost::bad_lexical_cast.
    static int getModulo(const std::string& ziffern, int divisor);
    // The digit sum of twice the digit: 0 2 4 6 8 1 3 5 7 9.
    static int getQuersummeDoppelt(int ziffer);
    // Capital A to Z only.
    bool isBuchstabe(char c) const;
    bool isZiffer(char c) const;
    // Whether text is a real calendar date in format ("yyMMdd", "ddMMyy").
    static bool isDatum(const std::string& format, const std::string& text);

protected:
    // A group of characters read as a signed decimal number (an optional
    // sign, then digits only, within range); nullopt when that fails, which
    // every check answers with false.
    static std::optional<int32_t> leseZahl(const std::string& text);
    static std::optional<int64_t> leseZahl64(const std::string& text);
    // sum of d[i] * gewichte[i] over the weights given.
    static int gewichteteSumme(const std::vector<int>& ziffern, std::initializer_list<int> gewichte);
};

} // namespace kavronrules_48_0
