#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kavronrules_48_0 {

// Raised by RationalNumber::toInt for a value without numeric meaning.
class DivisionByZero : public std::runtime_error {
public:
    explicit DivisionByZero(const std::string& message) : std::runtime_error(message) {}
};

// Exact fraction of two signed 64-bit integers. Results that do not fit are
// marked invalid instead of raising; every operation on an invalid operand
// is invalid again and every comparison with one is false, so a rule that
// overflows simply does not fire.
class RationalNumber {
public:
    RationalNumber();
    RationalNumber(int32_t v);
    RationalNumber(uint32_t v);
    RationalNumber(int64_t v);
    RationalNumber(int32_t zaehler, int32_t nenner);
    explicit RationalNumber(const std::string& text);
    explicit RationalNumber(const char* text);
    RationalNumber(const RationalNumber& other);
    RationalNumber& operator=(const RationalNumber& other);

    // A fraction of two 64-bit parts, normalised like the 32-bit pair: the
    // sign moves to the numerator, a zero denominator makes it invalid.
    static RationalNumber fromFraction(int64_t zaehler, int64_t nenner);

    // The invalid value.
    static RationalNumber invalid();

    RationalNumber operator+(const RationalNumber& b) const;
    RationalNumber operator-(const RationalNumber& b) const;
    RationalNumber operator*(const RationalNumber& b) const;
    RationalNumber operator/(const RationalNumber& b) const;
    RationalNumber operator+(int32_t b) const { return *this + RationalNumber(b); }
    RationalNumber operator-(int32_t b) const { return *this - RationalNumber(b); }
    RationalNumber operator*(int32_t b) const { return *this * RationalNumber(b); }
    RationalNumber operator/(int32_t b) const { return *this / RationalNumber(b); }
    RationalNumber& operator+=(const RationalNumber& b) { return *this = *this + b; }
    RationalNumber& operator-=(const RationalNumber& b) { return *this = *this - b; }
    RationalNumber& operator*=(const RationalNumber& b) { return *this = *this * b; }
    RationalNumber& operator/=(const RationalNumber& b) { return *this = *this / b; }
    RationalNumber& operator+=(int32_t b) { return *this = *this + b; }
    RationalNumber& operator-=(int32_t b) { return *this = *this - b; }
    RationalNumber& operator*=(int32_t b) { return *this = *this * b; }
    RationalNumber& operator/=(int32_t b) { return *this = *this / b; }

    RationalNumber abs() const;
    RationalNumber operator-() const;
    RationalNumber reciprocal() const;

    bool operator<(const RationalNumber& b) const;
    bool operator>(const RationalNumber& b) const;
    bool operator<=(const RationalNumber& b) const;
    bool operator>=(const RationalNumber& b) const;
    bool operator==(const RationalNumber& b) const;
    bool operator!=(const RationalNumber& b) const;
    bool operator<(int32_t b) const { return *this < RationalNumber(b); }
    bool operator>(int32_t b) const { return *this > RationalNumber(b); }
    bool operator<=(int32_t b) const { return *this <= RationalNumber(b); }
    bool operator>=(int32_t b) const { return *this >= RationalNumber(b); }
    bool operator==(int32_t b) const { return *this == RationalNumber(b); }
    bool operator!=(int32_t b) const { return *this != RationalNumber(b); }

    // Truncated toward zero; an invalid value throws DivisionByZero.
    int64_t toInt() const;

    // Rounding modes of runde and toString: 1 toward plus infinity, 2 toward
    // minus infinity, every other code half away from zero.
    RationalNumber runde(int32_t kommastellen, uint32_t modus) const;
    std::string toString(int32_t kommastellen, uint32_t modus) const;
    std::string toString() const;

    int64_t getZaehler() const { return Zaehler; }
    int64_t getNenner() const { return Nenner; }
    bool isGekuerzt() const { return Gekuerzt; }
    bool isUngueltig() const { return WertUngueltig; }
    bool isGueltig() const { return !WertUngueltig; }

    // 10^k for the sign-less k; beyond the 64-bit range the result is
    // meaningless, callers keep k at 18 or below.
    static int64_t zehnHoch(int32_t k);

private:
    void setze(int64_t zaehler, int64_t nenner, bool gekuerzt, bool ungueltig);
    void kuerze(bool erzwingen);
    RationalNumber ungueltigesErgebnis() const;
    // The sum, or with `minus` the difference, over the common denominator.
    RationalNumber summe(const RationalNumber& b, bool minus) const;
    void parse(const char* text, std::size_t length);

    int64_t Zaehler;
    int64_t Nenner;
    bool Gekuerzt;
    bool WertUngueltig;
};

} // namespace kavronrules_48_0
