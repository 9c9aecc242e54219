/*
 * Turns the characters of VAT numbers into digits, remainders, weighted sums and numbers for the
 * country checks. Nothing here holds state. Bad input is answered in different ways: getZiffern
 * gives an empty vector, the leseZahl pair gives nullopt, and getModulo and gewichteteSumme throw.
 */
#include "rules/verifier/UstIdNrValidatorBase.h"

#include "rules/value/Datum.h"

#include <boost/lexical_cast.hpp>

namespace kavronrules_48_0 {

std::vector<int> UstIdNrValidatorBase::getZiffern(const std::string& text)
{
    std::vector<int> ziffern;
    ziffern.reserve(text.size());
    for (char c : text) {
        if (c < '0' || c > '9') {
            // One bad character drops the digits already read, so a caller never sees a partial
            // result.
            return {};
        }
        ziffern.push_back(c - '0');
    }
    return ziffern;
}

int UstIdNrValidatorBase::getModulo(const std::string& ziffern, int divisor)
{
    int wert = 0;
    for (char c : ziffern) {
        // The lexical conversion is the one that rejects a non-digit here;
        // the callers pass digit texts only.
        const int ziffer = boost::lexical_cast<int>(std::string(1, c));
        // Reducing at each step keeps the value small however long the text is. "123" modulo 7
        // runs 1, 5, 4. The divisor must not be zero.
        wert = (wert * 10 + ziffer) % divisor;
    }
    return wert;
}

// For 7 this gives 1 + 2 * 2 = 5, the digit sum of 14.
int UstIdNrValidatorBase::getQuersummeDoppelt(int ziffer) { return ziffer / 5 + (ziffer % 5) * 2; }

bool UstIdNrValidatorBase::isBuchstabe(char c) const { return c >= 'A' && c <= 'Z'; }

bool UstIdNrValidatorBase::isZiffer(char c) const { return c >= '0' && c <= '9'; }

bool UstIdNrValidatorBase::isDatum(const std::string& format, const std::string& text)
{
    return isGueltigesDatum(text, format);
}

std::optional<int32_t> UstIdNrValidatorBase::leseZahl(const std::string& text)
{
    try {
        return boost::lexical_cast<int32_t>(text);
    } catch (const boost::bad_lexical_cast&) {
        return std::nullopt;
    }
}

std::optional<int64_t> UstIdNrValidatorBase::leseZahl64(const std::string& text)
{
    try {
        return boost::lexical_cast<int64_t>(text);
    } catch (const boost::bad_lexical_cast&) {
        return std::nullopt;
    }
}

int UstIdNrValidatorBase::gewichteteSumme(const std::vector<int>& ziffern, std::initializer_list<int> gewichte)
{
    int summe = 0;
    std::size_t i = 0;
    for (int gewicht : gewichte) {
        // The weights set the count: digits beyond them are ignored, too few raise
        // std::out_of_range.
        summe += ziffern.at(i++) * gewicht;
    }
    return summe;
}

} // namespace kavronrules_48_0
