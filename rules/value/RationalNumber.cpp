/*
 * Holds exact fractions as a pair of signed 64-bit integers and does arithmetic, comparison,
 * rounding and text conversion on them. A result that does not fit raises no exception: it comes
 * back carrying WertUngueltig, which later operations pass on and comparisons answer with false.
 * Constructors and operators store through setze and cancel through kuerze; sums, products and
 * quotients are formed in 128 bits and range-checked before they are narrowed. Valid values keep a
 * positive denominator, which the comparisons and sign handling rely on.
 */
#include "rules/value/RationalNumber.h"

#include <cstring>
#include <limits>
#include <locale>
#include <sstream>

namespace kavronrules_48_0 {

namespace {

using Int128 = __int128;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Has to be asked before a 128-bit value is narrowed to int64_t, since the cast itself would not
// report a lost high part.
bool passt(Int128 v) { return v >= Int128(kMin) && v <= Int128(kMax); }

// The subtraction runs in unsigned arithmetic, so the smallest 64-bit value gives 2^63 instead of
// a signed overflow.
uint64_t betrag(int64_t v) { return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v); }

// Stein's binary algorithm; 0 when either argument is 0, so that a zero
// numerator is never reduced (0.00 stays 0/100).
uint64_t ggt(uint64_t a, uint64_t b)
{
    if (a == 0 || b == 0) {
        return 0;
    }
    // Counts the twos common to both arguments, which the final shift puts back. For 12 and 100 it
    // reaches 2, leaving 3 and 25; their divisor is 1, so the result is 1 << 2 = 4.
    int shift = 0;
    while (((a | b) & 1u) == 0) {
        a >>= 1;
        b >>= 1;
        ++shift;
    }
    while ((a & 1u) == 0) {
        a >>= 1;
    }
    do {
        while ((b & 1u) == 0) {
            b >>= 1;
        }
        // Keeps a the smaller one so that the subtraction cannot wrap. Both are odd here, so the
        // difference is even and the next round can halve it.
        if (a > b) {
            uint64_t t = a;
            a = b;
            b = t;
        }
        b -= a;
    } while (b != 0);
    return a << shift;
}

uint64_t ggt(int64_t a, int64_t b) { return ggt(betrag(a), betrag(b)); }

// Divides by a common divisor g > 1. The quotient's magnitude is at most
// 2^62, so it fits even when v is the smallest 64-bit value.
int64_t teile(int64_t v, uint64_t g)
{
    // The 64-bit division gives the same quotient wherever both operands fit.
    if (v != kMin && g <= uint64_t(kMax)) {
        return v / int64_t(g);
    }
    // Reached when v is the smallest value or g is 2^63, which int64_t cannot hold. With both at
    // their extreme, -2^63 / 2^63 gives -1.
    return int64_t(Int128(v) / Int128(g));
}

// Cancels the common divisor of a numerator of one factor and a denominator
// of the other before they are multiplied, so that the products stay in range
// wherever the reduced result fits.
void kuerzeKreuzweise(int64_t& a, int64_t& b)
{
    // A zero argument gives 0 here and leaves both factors untouched.
    uint64_t g = ggt(a, b);
    if (g > 1) {
        a = teile(a, g);
        b = teile(b, g);
    }
}

} // namespace

RationalNumber::RationalNumber() { setze(0, 1, true, false); }

RationalNumber::RationalNumber(int32_t v) { setze(v, 1, true, false); }

RationalNumber::RationalNumber(uint32_t v) { setze(int64_t(v), 1, true, false); }

RationalNumber::RationalNumber(int64_t v) { setze(v, 1, true, false); }

// Widening to 64 bits first lets the smallest int32_t be negated. The sign moves to the numerator
// before reduction: 6/-8 becomes -6/8 and then -3/4. A zero denominator gives an invalid value
// that keeps its numerator.
RationalNumber::RationalNumber(int32_t zaehler, int32_t nenner)
{
    int64_t z = zaehler;
    int64_t n = nenner;
    if (n < 0) {
        z = -z;
        n = -n;
    }
    if (n == 0) {
        setze(z, n, true, true);
        return;
    }
    setze(z, n, false, false);
    kuerze(true);
}

RationalNumber RationalNumber::fromFraction(int64_t zaehler, int64_t nenner)
{
    RationalNumber r;
    if (nenner == 0) {
        r.setze(zaehler, 0, true, true);
        return r;
    }
    Int128 z = zaehler;
    Int128 n = nenner;
    if (n < 0) {
        z = -z;
        n = -n;
    }
    // Moving the sign can push -2^63 to 2^63, which has no 64-bit form. The test comes before the
    // reduction, and a failure keeps the fraction as it was passed in.
    if (!passt(z) || !passt(n)) {
        r.setze(zaehler, nenner, true, true);
        return r;
    }
    r.setze(int64_t(z), int64_t(n), false, false);
    r.kuerze(true);
    return r;
}

RationalNumber RationalNumber::invalid()
{
    RationalNumber r;
    r.setze(0, 1, true, true);
    return r;
}

RationalNumber::RationalNumber(const std::string& text) { parse(text.data(), text.size()); }

// A null pointer is read like an empty text, and both give the valid value 0/1.
RationalNumber::RationalNumber(const char* text) { parse(text, text == nullptr ? 0 : std::strlen(text)); }

RationalNumber::RationalNumber(const RationalNumber& other)
{
    setze(other.Zaehler, other.Nenner, other.Gekuerzt, other.WertUngueltig);
    kuerze(false);
}

RationalNumber& RationalNumber::operator=(const RationalNumber& other)
{
    if (this != &other) {
        setze(other.Zaehler, other.Nenner, other.Gekuerzt, other.WertUngueltig);
        kuerze(false);
    }
    return *this;
}

// Stores the parts as given, neither reducing them nor moving a sign; callers see to that. A zero
// denominator makes the value invalid whatever the flag says.
void RationalNumber::setze(int64_t zaehler, int64_t nenner, bool gekuerzt, bool ungueltig)
{
    Zaehler = zaehler;
    Nenner = nenner;
    Gekuerzt = gekuerzt;
    WertUngueltig = ungueltig || nenner == 0;
}

void RationalNumber::kuerze(bool erzwingen)
{
    if (Gekuerzt && !erzwingen) {
        return;
    }
    // Invalid values keep their numbers but still count as reduced afterwards, so a later unforced
    // call returns at once.
    if (!WertUngueltig && Nenner != 1) {
        uint64_t g = ggt(Zaehler, Nenner);
        if (g > 1) {
            Zaehler = teile(Zaehler, g);
            Nenner = teile(Nenner, g);
        }
    }
    Gekuerzt = true;
}

// Keeps the left operand's fraction next to the invalid flag, so the numbers still appear in the
// message toInt throws.
RationalNumber RationalNumber::ungueltigesErgebnis() const
{
    RationalNumber r;
    r.setze(Zaehler, Nenner, Gekuerzt, true);
    return r;
}

// Digits accumulate into the numerator, and after the first separator also
// into the denominator; a '-' anywhere negates, everything else is skipped.
// A text with more digits than 64 bits hold gives the invalid value.
void RationalNumber::parse(const char* text, std::size_t length)
{
    // Up to 18 characters hold at most 18 digits: neither part can leave 64
    // bits, so the digits accumulate without the wide type and its checks.
    if (length <= 18) {
        uint64_t z = 0;
        int64_t n = 1;
        bool negativ = false;
        bool trennerGesehen = false;
        for (std::size_t i = 0; i < length; ++i) {
            const char c = text[i];
            if (c >= '0' && c <= '9') {
                z = z * 10 + uint64_t(c - '0');
                if (trennerGesehen) {
                    n *= 10;
                }
            } else if (c == '-') {
                negativ = true;
            } else if (c == '.' || c == ',') {
                // Comma and point count alike: "1,5" and "1.5" both give 15/10 and then 3/2.
                trennerGesehen = true;
            }
        }
        // The denominator is a power of ten, so the common divisor is made
        // of twos and fives alone; a zero numerator stays unreduced, as kuerze
        // leaves it.
        int64_t zaehler = negativ ? -int64_t(z) : int64_t(z);
        if (zaehler != 0) {
            // The bound on n stops whole numbers from losing their zeros: "100" has n = 1 and
            // stays 100. For "12,50" this turns 1250/100 into 125/10, and the fives below finish
            // with 25/2.
            while (n > 1 && zaehler % 10 == 0) {
                zaehler /= 10;
                n /= 10;
            }
            while (n % 2 == 0 && zaehler % 2 == 0) {
                zaehler /= 2;
                n /= 2;
            }
            while (n % 5 == 0 && zaehler % 5 == 0) {
                zaehler /= 5;
                n /= 5;
            }
        }
        // Already in lowest terms, or a zero left as it is, so it is stored as reduced and kuerze
        // is not needed.
        setze(zaehler, n, true, false);
        return;
    }
    Int128 z = 0;
    Int128 n = 1;
    bool negativ = false;
    bool trennerGesehen = false;
    bool ueberlauf = false;
    for (std::size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            // Once a limit is passed, further digits are ignored, which keeps a very long text
            // from overflowing the 128-bit values too. The denominator has its own limit: 19
            // decimals would need 10^19, so such a text is invalid however small its digits are.
            if (!ueberlauf) {
                z = z * 10 + (c - '0');
                if (trennerGesehen) {
                    n *= 10;
                }
                // The magnitude may reach 2^63 for a negative text.
                if (z > Int128(kMax) + 1 || n > Int128(kMax)) {
                    ueberlauf = true;
                }
            }
        } else if (c == '-') {
            negativ = true;
        } else if (c == '.' || c == ',') {
            trennerGesehen = true;
        }
    }
    if (length > 0 && negativ) {
        z = -z;
    }
    // Settles the case of exactly 2^63: with a minus it is the smallest 64-bit value and passes,
    // without one it is rejected.
    if (ueberlauf || !passt(z)) {
        setze(0, 1, true, true);
        return;
    }
    setze(int64_t(z), int64_t(n), false, false);
    kuerze(false);
}

RationalNumber RationalNumber::summe(const RationalNumber& b, bool minus) const
{
    if (WertUngueltig || b.WertUngueltig) {
        return ungueltigesErgebnis();
    }
    RationalNumber r;
    // Equal denominators need no common one, so only the numerators are combined: 1/6 + 1/6 gives
    // 2/6, reduced to 1/3 at the end. The unreduced numerator has to fit, otherwise the result is
    // invalid.
    if (Nenner == b.Nenner) {
        int64_t z;
        const bool ueberlauf =
            minus ? __builtin_sub_overflow(Zaehler, b.Zaehler, &z) : __builtin_add_overflow(Zaehler, b.Zaehler, &z);
        if (ueberlauf) {
            return ungueltigesErgebnis();
        }
        r.setze(z, Nenner, false, false);
    } else {
        // Both denominators are positive here, so g is at least 1. For 1/4 + 1/6, g is 2, a1 is 2
        // and b1 is 3, giving (3 + 2) / (2 * 6) = 5/12.
        uint64_t g = ggt(Nenner, b.Nenner);
        Int128 a1 = Int128(Nenner) / Int128(g);
        Int128 b1 = Int128(b.Nenner) / Int128(g);
        const Int128 links = Int128(Zaehler) * b1;
        const Int128 rechts = Int128(b.Zaehler) * a1;
        Int128 z = minus ? links - rechts : links + rechts;
        Int128 n = a1 * Int128(b.Nenner);
        if (!passt(z) || n > Int128(kMax)) {
            return ungueltigesErgebnis();
        }
        r.setze(int64_t(z), int64_t(n), false, false);
    }
    r.kuerze(true);
    return r;
}

RationalNumber RationalNumber::operator+(const RationalNumber& b) const { return summe(b, false); }

RationalNumber RationalNumber::operator-(const RationalNumber& b) const { return summe(b, true); }

RationalNumber RationalNumber::operator*(const RationalNumber& b) const
{
    if (WertUngueltig || b.WertUngueltig) {
        return ungueltigesErgebnis();
    }
    // Works on copies because the cross-cancelling changes both operands. In 4/9 * 3/8 the 4 and 8
    // become 1 and 2, the 3 and 9 become 1 and 3, and the product is 1/6.
    RationalNumber x(*this);
    RationalNumber y(b);
    x.kuerze(false);
    y.kuerze(false);
    if (y.Nenner != 1) {
        kuerzeKreuzweise(x.Zaehler, y.Nenner);
    }
    if (x.Nenner != 1) {
        kuerzeKreuzweise(y.Zaehler, x.Nenner);
    }
    Int128 z = Int128(x.Zaehler) * Int128(y.Zaehler);
    Int128 n = Int128(x.Nenner) * Int128(y.Nenner);
    // Both denominators are positive, so n needs only the upper check.
    if (!passt(z) || n > Int128(kMax)) {
        return ungueltigesErgebnis();
    }
    RationalNumber r;
    r.setze(int64_t(z), int64_t(n), false, false);
    r.kuerze(true);
    return r;
}

RationalNumber RationalNumber::operator/(const RationalNumber& b) const
{
    // Dividing by zero yields an invalid value here, not an exception.
    if (WertUngueltig || b.WertUngueltig || b.Zaehler == 0) {
        return ungueltigesErgebnis();
    }
    RationalNumber x(*this);
    RationalNumber y(b);
    x.kuerze(false);
    y.kuerze(false);
    if (y.Zaehler != 1) {
        kuerzeKreuzweise(x.Zaehler, y.Zaehler);
    }
    if (x.Nenner != 1) {
        kuerzeKreuzweise(y.Nenner, x.Nenner);
    }
    Int128 z = Int128(x.Zaehler) * Int128(y.Nenner);
    Int128 n = Int128(x.Nenner) * Int128(y.Zaehler);
    // The divisor's numerator became a factor of the denominator and may have brought its sign
    // along. 1/2 divided by -3/4 arrives as 2/-3 and leaves as -2/3.
    if (n < 0) {
        z = -z;
        n = -n;
    }
    // Checked after moving the sign: -2^63 / -1 would not fit either way.
    if (!passt(z) || !passt(n)) {
        return ungueltigesErgebnis();
    }
    RationalNumber r;
    r.setze(int64_t(z), int64_t(n), false, false);
    r.kuerze(true);
    return r;
}

// The smallest numerator comes back invalid, because the negation cannot represent its magnitude.
RationalNumber RationalNumber::abs() const
{
    if (Zaehler >= 0) {
        return *this;
    }
    return -*this;
}

RationalNumber RationalNumber::operator-() const
{
    RationalNumber r(*this);
    if (Zaehler == kMin) {
        // 2^63 has no 64-bit form.
        r.WertUngueltig = true;
        return r;
    }
    r.Zaehler = -Zaehler;
    return r;
}

// Swapping the two parts leaves them as reduced as before, so the flag is carried over. Zero has
// no reciprocal, and the smallest numerator would need 2^63 as a denominator; both give an invalid
// value. The sign stays on top: -3/4 becomes -4/3.
RationalNumber RationalNumber::reciprocal() const
{
    RationalNumber r(*this);
    if (WertUngueltig || Zaehler == 0 || Zaehler == kMin) {
        r.WertUngueltig = true;
        return r;
    }
    if (Zaehler < 0) {
        r.setze(-Nenner, -Zaehler, Gekuerzt, false);
    } else {
        r.setze(Nenner, Zaehler, Gekuerzt, false);
    }
    return r;
}

bool RationalNumber::operator<(const RationalNumber& b) const
{
    if (WertUngueltig || b.WertUngueltig) {
        return false;
    }
    // Over one positive denominator the numerators decide, as below.
    if (Nenner == b.Nenner && Nenner > 0) {
        return Zaehler < b.Zaehler;
    }
    // Cross-multiplies with the common divisor taken out; the 128-bit products cannot overflow.
    // For 1/3 < 1/2 this compares 1 * 2 with 1 * 3.
    uint64_t g = ggt(Nenner, b.Nenner);
    Int128 links = Int128(Zaehler) * (Int128(b.Nenner) / Int128(g));
    Int128 rechts = Int128(b.Zaehler) * (Int128(Nenner) / Int128(g));
    return links < rechts;
}

bool RationalNumber::operator>(const RationalNumber& b) const { return b < *this; }

// The validity checks are needed because an invalid operand makes > false, and its negation alone
// would answer true.
bool RationalNumber::operator<=(const RationalNumber& b) const { return isGueltig() && b.isGueltig() && !(*this > b); }

bool RationalNumber::operator>=(const RationalNumber& b) const { return isGueltig() && b.isGueltig() && !(*this < b); }

// Compares by value and not by stored parts, so 0/100 equals 0/1. An invalid value does not even
// equal itself.
bool RationalNumber::operator==(const RationalNumber& b) const
{
    return isGueltig() && b.isGueltig() && !(*this < b) && !(b < *this);
}

// Not the plain opposite of ==: with an invalid operand both answer false.
bool RationalNumber::operator!=(const RationalNumber& b) const { return isGueltig() && b.isGueltig() && !(*this == b); }

int64_t RationalNumber::toInt() const
{
    if (WertUngueltig || Nenner == 0) {
        std::ostringstream s;
        s.imbue(std::locale::classic());
        s << "In Class RationalNumber. [Zaehler=" << Zaehler << ", Nenner=" << Nenner
          << ", Gekuerzt=" << (Gekuerzt ? 1 : 0) << ", WertUngueltig=" << (WertUngueltig ? 1 : 0) << "]";
        throw DivisionByZero(s.str());
    }
    // Cuts towards zero, so -7/2 gives -3.
    return Zaehler / Nenner;
}

// Uses the magnitude of k, so 3 and -3 both give 1000. The result is exact up to 10^18, the
// largest power of ten in int64_t; runde turns larger requests away before calling.
int64_t RationalNumber::zehnHoch(int32_t k)
{
    static constexpr int64_t tabelle[] = {1, 10, 100, 1000, 10000, 100000};
    uint32_t e = k < 0 ? uint32_t(0) - uint32_t(k) : uint32_t(k);
    if (e <= 5) {
        return tabelle[e];
    }
    uint64_t p = uint64_t(tabelle[5]);
    for (uint32_t i = 5; i < e; ++i) {
        p *= 10u;
    }
    return int64_t(p);
}

RationalNumber RationalNumber::runde(int32_t kommastellen, uint32_t modus) const
{
    if (kommastellen < 0) {
        throw std::runtime_error(
            "Fehlerhafter Aufruf: die Methode RationalNumber::runde darf nicht mit einem negativen Wert fuer "
            "'kommastellen' aufgerufen werden.");
    }
    if (WertUngueltig || Nenner == 0) {
        return *this;
    }
    // 10^19 no longer fits; such a request has no 64-bit answer.
    if (kommastellen > 18) {
        return ungueltigesErgebnis();
    }
    // Rounds the magnitude and restores the sign at the end, so the modes below have to look at
    // the sign themselves. The product m * p stays below 2^123. For 469/200 and two places, 46900
    // / 200 gives q = 234 and r = 100.
    Int128 m = Int128(betrag(Zaehler));
    Int128 n = Nenner;
    Int128 p = zehnHoch(kommastellen);
    Int128 q = m * p / n;
    Int128 r = m * p % n;
    bool negativ = Zaehler < 0;
    // Mode 1 rounds towards positive infinity: 2,345 becomes 2,35 and -2,345 becomes -2,34.
    if (modus == 1) {
        if (!negativ && r != 0) {
            ++q;
        }
    } else if (modus == 2) {
        if (negativ && r != 0) {
            ++q;
        }
    } else if (2 * r >= n) {
        // (|v| - q/p) * 10^(k+1) >= 5 reduces to 2r >= n.
        ++q;
    }
    if (negativ) {
        q = -q;
    }
    if (!passt(q)) {
        return ungueltigesErgebnis();
    }
    RationalNumber e;
    e.setze(int64_t(q), int64_t(p), false, false);
    e.kuerze(true);
    return e;
}

std::string RationalNumber::toString(int32_t kommastellen, uint32_t modus) const
{
    if (kommastellen < 0) {
        throw std::runtime_error(
            "Fehlerhafter Aufruf: die Methode RationalNumber::toString darf nicht mit einem negativen Wert fuer "
            "'kommastellen' aufgerufen werden.");
    }
    if (WertUngueltig) {
        return "Ungueltiger Wert";
    }
    // Rounding first makes the denominator a divisor of 10^kommastellen, so the digit loop below
    // ends without a remainder.
    RationalNumber g = runde(kommastellen, modus);
    if (g.WertUngueltig) {
        return "Ungueltiger Wert";
    }
    std::ostringstream s;
    s.imbue(std::locale::classic());
    uint64_t m = betrag(g.Zaehler);
    uint64_t n = uint64_t(g.Nenner);
    // The sign is taken after rounding, so -0,001 at two places prints "0,00" without a minus.
    if (g.Zaehler < 0) {
        s << '-';
    }
    s << (m / n);
    if (kommastellen != 0) {
        s << ',';
        uint64_t rest = m % n;
        // Long division, one decimal per step, with zeros filling up to the requested length. For
        // 47/20 the rest 7 gives 70 / 20 = 3, then the rest 10 gives 100 / 20 = 5, so the text is
        // "2,35".
        for (int32_t i = 0; i < kommastellen; ++i) {
            unsigned __int128 x = (unsigned __int128)rest * 10u;
            s << char('0' + int(x / n));
            rest = uint64_t(x % n);
        }
    }
    return s.str();
}

std::string RationalNumber::toString() const
{
    if (WertUngueltig) {
        return "Ungueltiger Wert";
    }
    std::string s = std::to_string(Zaehler);
    // Whole numbers print without a denominator, but a zero that kept its decimals prints as
    // "0/100".
    if (Nenner != 1) {
        s += '/';
        s += std::to_string(Nenner);
    }
    return s;
}

} // namespace kavronrules_48_0
