/*
 * Checks VAT identification numbers, one validator per state, by length, permitted characters and
 * check digit. Most checks follow one path: test the length, split the text into digits, form a
 * weighted sum and compare its remainder with the check digit. An empty digit list or an empty
 * optional stands for unreadable input and has to be ruled out before digits are indexed or values
 * dereferenced. States with several number forms choose by length or leading characters, or accept
 * the number as soon as one form fits. The validators keep no state between calls, but the
 * ten-digit Czech check depends on the current year.
 */
#include "rules/verifier/LaenderValidatoren.h"

#include "rules/value/GermanTime.h"

#include <cstdio>

namespace kavronrules_48_0 {

namespace {

// (10 - s mod 10) mod 10: the Luhn-style check digit of several states.
int zehnerKomplement(int summe) { return (10 - summe % 10) % 10; }

// ISO/IEC 7064 MOD 11,10 over all digits but the last; true when the last
// digit is the check digit.
bool mod11_10(const std::vector<int>& d)
{
    // d must not be empty, since its last element is read. Example 123456788: after the digits 1
    // to 8, p is 2, 8, 2, 1, 1, 3, 9, 3, so the check digit is 11 - 3 = 8.
    int p = 10;
    for (std::size_t i = 0; i + 1 < d.size(); ++i) {
        int s = (d[i] + p) % 10;
        // A zero is replaced by 10 so that p never becomes 0. In the example the digit 7 meets p =
        // 3, which gives s = 10 and p = 20 % 11 = 9.
        if (s == 0) {
            s = 10;
        }
        p = (2 * s) % 11;
    }
    // p lies between 1 and 10; p = 1 would give 10, which is no single digit, and counts as 0.
    const int pruefziffer = p == 1 ? 0 : 11 - p;
    return pruefziffer == d.back();
}

// The current year of the UTC calendar. The runtime's clock answers in
// German civil time, one or two hours ahead of UTC; the offset is the one
// that maps back onto that time.
int aktuellesUtcJahr()
{
    // The difference matters around New Year: at 00:30 on 1 January in Germany the UTC year is
    // still the old one.
    const boost::posix_time::ptime deutsch = currentGermanTime();
    for (int stunden : {1, 2}) {
        const boost::posix_time::ptime utc = deutsch - boost::posix_time::hours(stunden);
        if (germanTimeOf(utc) == deutsch) {
            return utc.date().year();
        }
    }
    // Reached when neither offset maps back onto the clock's time; the German year then has to do.
    return deutsch.date().year();
}

// Pads a month to two places so that a date text keeps its fixed width: 5 becomes "05".
std::string zweistellig(int monat)
{
    char puffer[16];
    std::snprintf(puffer, sizeof puffer, "%02d", monat);
    return puffer;
}

} // namespace

// ---- Austria ----------------------------------------------------------

bool AustriaValidator::check(const std::string& nummer) const
{
    // The leading U belongs to the number here; eight digits follow it.
    if (nummer.size() != 9 || nummer[0] != 'U') {
        return false;
    }
    const std::vector<int> e = getZiffern(nummer.substr(1));
    if (e.empty()) {
        return false;
    }
    // The constant 4 is part of the sum. Example U12345675: 1 + 4 + 3 + 8 + 5 + 3 + 7 + 4 = 35, so
    // the check digit is 5.
    const int s = e[0] + getQuersummeDoppelt(e[1]) + e[2] + getQuersummeDoppelt(e[3]) + e[4] +
                  getQuersummeDoppelt(e[5]) + e[6] + 4;
    return zehnerKomplement(s) == e[7];
}

// ---- Belgium ----------------------------------------------------------

bool BelgienValidator::check(const std::string& nummer) const
{
    if (nummer.size() != 10) {
        return false;
    }
    const auto erste = leseZahl(nummer.substr(0, 1));
    if (!erste || (*erste != 0 && *erste != 1)) {
        return false;
    }
    return checkModulo97(nummer);
}

// The last two digits complete the remainder of the first eight to 97, so they lie between 1 and
// 97 and are never 00. Example 0123456749: 1234567 % 97 = 48 and 97 - 48 = 49.
bool BelgienValidator::checkModulo97(const std::string& nummer) const
{
    const auto n = leseZahl(nummer.substr(0, 8));
    const auto k = leseZahl(nummer.substr(8, 2));
    if (!n || !k) {
        return false;
    }
    return *k == 97 - (*n % 97);
}

// ---- United Kingdom and Northern Ireland ------------------------------

bool BritannienValidator::check(const std::string& nummer) const
{
    // Five characters are the form for public bodies; twelve are the nine-digit form followed by a
    // three-digit branch number.
    switch (nummer.size()) {
    case 5: return checkBehoerde(nummer);
    case 9:
    case 12: return checkStandard(nummer);
    default: return false;
    }
}

// The two prefixes share the three-digit range without overlap: GD takes 0 to 499, HA takes 500 to
// 999.
bool BritannienValidator::checkBehoerde(const std::string& nummer) const
{
    const auto k = leseZahl(nummer.substr(2, 3));
    if (!k) {
        return false;
    }
    const std::string art = nummer.substr(0, 2);
    if (art == "GD") {
        return *k >= 0 && *k <= 499; // government departments
    }
    if (art == "HA") {
        return *k >= 500 && *k <= 999; // health authorities
    }
    return false;
}

bool BritannienValidator::checkStandard(const std::string& nummer) const
{
    if (nummer.size() == 12) {
        const auto filiale = leseZahl(nummer.substr(9, 3));
        if (!filiale || *filiale == 0) {
            return false;
        }
    }
    const auto n = leseZahl(nummer.substr(0, 9));
    // Nine zeros must be refused here, because their sum 0 would pass the modulo 97 test below.
    if (!n || *n == 0) {
        return false;
    }
    const std::vector<int> d = getZiffern(nummer.substr(0, 9));
    if (d.empty()) {
        return false;
    }
    // The weights 10 and 1 read the last two digits as one check number that is added to the sum
    // of the first seven.
    const int s = gewichteteSumme(d, {8, 7, 6, 5, 4, 3, 2, 10, 1});
    const auto p = leseZahl(nummer.substr(0, 7));
    if (!p) {
        return false;
    }
    const auto in = [&](int32_t von, int32_t bis) { return *p >= von && *p <= bis; };
    // Two schemes are valid side by side, each with blocked ranges for the first seven digits.
    // Example 1234567: its sum is 112, so 82 fits the first scheme (194 = 2 * 97) and 27 the
    // second (139 + 55 = 194).
    if (s % 97 == 0) {
        return !in(100000, 999999) && !in(9490001, 9700000) && !in(9990001, 9999999);
    }
    if ((s + 55) % 97 == 0) {
        return !in(1, 100000) && !in(100001, 1000000);
    }
    return false;
}

// ---- Bulgaria ---------------------------------------------------------

bool BulgarienValidator::check(const std::string& nummer) const
{
    const std::vector<int> d = getZiffern(nummer);
    if (d.size() == 9) {
        return checkJuristischePerson(d);
    }
    // Ten digits do not show what kind of holder they belong to, so one matching scheme is enough.
    if (d.size() == 10) {
        return checkNatuerlichePerson(d) || checkAuslaender(d) || checkSonstige(d);
    }
    return false;
}

bool BulgarienValidator::checkJuristischePerson(const std::vector<int>& d) const
{
    const int r = gewichteteSumme(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 11;
    // A remainder of 10 cannot be a single digit, so a second set of weights is tried, and 10
    // there counts as 0. Example 123456786: the first sum is 204 and 204 % 11 = 6.
    if (r != 10) {
        return r == d[8];
    }
    int r2 = gewichteteSumme(d, {3, 4, 5, 6, 7, 8, 9, 10}) % 11;
    if (r2 == 10) {
        r2 = 0;
    }
    return r2 == d[8];
}

bool BulgarienValidator::checkNatuerlichePerson(const std::vector<int>& d) const
{
    // The month field may carry an offset of 20 or 40, which is taken off before the date is
    // tested: 45 becomes 5. Values between the three ranges, such as 13 or 33, are refused.
    const int m = 10 * d[2] + d[3];
    int monat;
    if (m >= 1 && m <= 12) {
        monat = m;
    } else if (m >= 21 && m <= 32) {
        monat = m - 20;
    } else if (m >= 41 && m <= 52) {
        monat = m - 40;
    } else {
        return false;
    }
    const std::string datum =
        std::to_string(d[0]) + std::to_string(d[1]) + zweistellig(monat) + std::to_string(d[4]) + std::to_string(d[5]);
    if (!isDatum("yyMMdd", datum)) {
        return false;
    }
    int r = gewichteteSumme(d, {2, 4, 8, 5, 10, 9, 7, 3, 6}) % 11;
    if (r == 10) {
        r = 0;
    }
    return r == d[9];
}

bool BulgarienValidator::checkAuslaender(const std::vector<int>& d) const
{
    // This scheme takes the remainder by 10, not 11, so it always yields a single digit and needs
    // no special case.
    return gewichteteSumme(d, {21, 19, 17, 13, 11, 9, 7, 3, 1}) % 10 == d[9];
}

bool BulgarienValidator::checkSonstige(const std::vector<int>& d) const
{
    const int r = gewichteteSumme(d, {4, 3, 2, 7, 6, 5, 4, 3, 2}) % 11;
    // A remainder of 1 would call for the check digit 10, so no number with it is valid.
    if (r == 1) {
        return false;
    }
    return (r == 0 ? 0 : 11 - r) == d[9];
}

// ---- Denmark, Estonia, Finland ----------------------------------------

bool DaenemarkValidator::check(const std::string& nummer) const
{
    const std::vector<int> d = getZiffern(nummer);
    if (d.size() != 8 || d[0] == 0) {
        return false;
    }
    // The check digit takes part with weight 1, so the whole sum must be divisible by 11. Example
    // 12345674: 106 + 4 = 110.
    return gewichteteSumme(d, {2, 7, 6, 5, 4, 3, 2, 1}) % 11 == 0;
}

bool EstlandValidator::check(const std::string& nummer) const
{
    const std::vector<int> d = getZiffern(nummer);
    // The size is tested first, which also stops an empty list before d[0] and d[1] are read.
    // Accepted numbers begin with 10.
    if (d.size() != 9 || d[0] != 1 || d[1] != 0) {
        return false;
    }
    return zehnerKomplement(gewichteteSumme(d, {3, 7, 1, 3, 7, 1, 3, 7})) == d[8];
}

bool FinnlandValidator::check(const std::string& nummer) const
{
    const std::vector<int> d = getZiffern(nummer);
    if (d.size() != 8) {
        return false;
    }
    // Example 12345671: the sum is 153, the remainder 10 and the check digit 11 - 10 = 1. As a
    // remainder of 1 would need the digit 10, it is refused.
    const int r = gewichteteSumme(d, {7, 9, 10, 5, 8, 4, 2}) % 11;
    if (r == 1) {
        return false;
    }
    return (r == 0 ? 0 : 11 - r) == d[7];
}

// ---- France -----------------------------------------------------------

bool FrankreichValidator::check(const std::string& nummer) const
{
    if (nummer.size() != 11) {
        return false;
    }
    // The old form has a two-digit key; the new one has at least one letter in the key. Either may
    // match.
    return checkAlteForm(nummer) || checkNeueForm(nummer);
}

bool FrankreichValidator::checkAlteForm(const std::string& nummer) const
{
    const std::string siren = nummer.substr(2);
    if (getZiffern(siren).empty()) {
        return false;
    }
    const auto schluessel = leseZahl(nummer.substr(0, 2));
    // Multiplied by 100, nine digits no longer fit into 32 bits, hence the 64-bit value. Example
    // 32123456789: 12345678912 % 97 = 32.
    const auto sirenWert = leseZahl64(siren);
    if (!schluessel || !sirenWert) {
        return false;
    }
    return *schluessel == (*sirenWert * 100 + 12) % 97;
}

bool FrankreichValidator::checkNeueForm(const std::string& nummer) const
{
    const int k1 = getZeichenwert(nummer[0]);
    const int k2 = getZeichenwert(nummer[1]);
    // 42 is getZeichenwert's mark for a character that is not permitted; real values end at 33.
    if (k1 == 42 || k2 == 42) {
        return false;
    }
    int s;
    // The two formulas number the keys without a gap. Digit then letter gives 0 (0A) to 239 (9Z);
    // a leading letter continues at 240 (A0). Two digits are refused here because they belong to
    // the old form.
    if (isZiffer(nummer[0])) {
        if (!isBuchstabe(nummer[1])) {
            return false;
        }
        s = 24 * k1 + k2 - 10;
    } else {
        if (!isBuchstabe(nummer[0])) {
            return false;
        }
        s = 34 * k1 + k2 - 100;
    }
    // The key number is split into quotient and remainder by 11, and both enter the comparison.
    // For A0, 240 gives p = 21 and r1 = 9.
    const int p = s / 11;
    const int r1 = s % 11;
    const auto siren = leseZahl(nummer.substr(2));
    if (!siren) {
        return false;
    }
    return r1 == (*siren + p + 1) % 11;
}

int FrankreichValidator::getZeichenwert(char c) const
{
    // The letters I and O are not used, so the values close up around them.
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'H') {
        return c - 'A' + 10;
    }
    if (c >= 'J' && c <= 'N') {
        return c - 'J' + 18;
    }
    if (c >= 'P' && c <= 'Z') {
        return c - 'P' + 23;
    }
    return 42;
}

// ---- Greece, Ireland, Italy, Latvia ------------------------------------

bool GriechenlandValidator::check(const std::string& nummer) const
{
    const std::vector<int> d = getZiffern(nummer);
    if (d.size() != 9) {
        return false;
    }
    const int s = gewichteteSumme(d, {256, 128, 64, 32, 16, 8, 4, 2});
    // A remainder of 10 becomes 0 through the second modulo. Example 123456783: the sum is 1004
    // and 1004 % 11 = 3.
    return (s % 11) % 10 == d[8];
}

bool IrlandValidator::check(const std::string& nummer) const
{
    if (nummer.size() == 8) {
        // The second character tells the two eight-character forms apart; anything but a letter or
        // a digit there is refused.
        if (isBuchstabe(nummer[1])) {
            return checkAlteForm(nummer);
        }
        if (isZiffer(nummer[1])) {
            return checkNeueForm(nummer);
        }
        return false;
    }
    if (nummer.size() == 9) {
        return checkNeunstellig(nummer);
    }
    return false;
}

// The values 0 to 22 cover all remainders by 23, with W as 0. The result -1 equals no remainder,
// so a wrong check character fails in the comparison without a test of its own.
int IrlandValidator::getPruefbuchstabenwert(char c) const
{
    if (c >= 'A' && c <= 'V') {
        return c - 'A' + 1;
    }
    if (c == 'W') {
        return 0;
    }
    return -1;
}

int IrlandValidator::getZusatzbuchstabenwert(char c) const
{
    if (c >= 'A' && c <= 'I') {
        return c - 'A' + 1;
    }
    return -1;
}

bool IrlandValidator::checkNeueForm(const std::string& nummer) const
{
    const std::vector<int> d = getZiffern(nummer.substr(0, 7));
    if (d.empty()) {
        return false;
    }
    // Example 1234567T: the sum is 112, 112 % 23 = 20, and T is the twentieth letter.
    return gewichteteSumme(d, {8, 7, 6, 5, 4, 3, 2}) % 23 == getPruefbuchstabenwert(nummer[7]);
}

bool IrlandValidator::checkNeunstellig(const std::string& nummer) const
{
    const std::vector<int> d = getZiffern(nummer.substr(0, 7));
    if (d.empty()) {
        return false;
    }
    const int v = getZusatzbuchstabenwert(nummer[8]);
    if (v == -1) {
        return false;
    }
    // The ninth character adds its value with weight 9. Example 1234567FA: 112 + 9 = 121, 121 % 23
    // = 6, which is F.
    const int s = gewichteteSumme(d, {8, 7, 6, 5, 4, 3, 2}) + 9 * v;
    return s % 23 == getPruefbuchstabenwert(nummer[7]);
}

bool IrlandValidator::checkAlteForm(const std::string& nummer) const
{
    // The old form (digit, letter, five digits, check letter) is checked as
    // the new one after moving its first digit behind the others; the
    // letter only tells the forms apart.
    const std::string umgestellt = "0" + nummer.substr(2, 5) + nummer.substr(0, 1);
    // Example 1A23456W: the text becomes 0234561, the sum is 92 and 92 % 23 = 0, which is W.
    const std::vector<int> t = getZiffern(umgestellt);
    if (t.empty()) {
        return false;
    }
    return gewichteteSumme(t, {8, 7, 6, 5, 4, 3, 2}) % 23 == getPruefbuchstabenwert(nummer[7]);
}

bool ItalienValidator::check(const std::string& nummer) const
{
    if (nummer.size() != 11) {
        return false;
    }
    const auto amt = leseZahl(nummer.substr(7, 3));
    if (!amt) {
        return false;
    }
    // The eighth to tenth digits must name one of the listed office codes before the check digit
    // is looked at.
    const bool amtGueltig = (*amt >= 1 && *amt <= 100) || *amt == 120 || *amt == 121 || *amt == 888 || *amt == 999;
    if (!amtGueltig) {
        return false;
    }
    const std::vector<int> d = getZiffern(nummer);
    if (d.empty()) {
        return false;
    }
    int s = 0;
    for (int i = 0; i < 10; ++i) {
        // The index counts from 0, so the second, fourth and every further even place goes through
        // getQuersummeDoppelt.
        s += i % 2 == 0 ? d[i] : getQuersummeDoppelt(d[i]);
    }
    return zehnerKomplement(s) == d[10];
}

bool LettlandValidator::check(const std::string& nummer) const
{
    if (nummer.size() != 11) {
        return false;
    }
    // The date test of the second form can accept a number whose check digit fails in the first.
    return checkJuristischePerson(nummer) || checkNatuerlichePerson(nummer);
}

bool LettlandValidator::checkJuristischePerson(const std::string& nummer) const
{
    const std::vector<int> d = getZiffern(nummer);
    if (d.empty()) {
        return false;
    }
    const int r = gewichteteSumme(d, {9, 1, 4, 8, 3, 10, 2, 5, 7, 6}) % 11;
    if (r == 4) {
        return false;
    }
    // Only one of the two terms can be a digit: 3 - r for remainders 0 to 3, 14 - r for 5 to 10. A
    // remainder of 2 needs 1, one of 9 needs 5. For 4 the terms would be -1 and 10, which is why
    // it is refused above.
    return d[10] == 3 - r || d[10] == 14 - r;
}

bool LettlandValidator::checkNatuerlichePerson(const std::string& nummer) const
{
    if (getZiffern(nummer).empty()) {
        return false;
    }
    // A personal number starts with the date of birth and carries no check
    // digit.
    return isDatum("ddMMyy", nummer.substr(0, 6));
}

// ---- Lithuania, Luxembourg, Malta, Netherlands -------------------------

bool LitauenValidator::check(const std::string& nummer) const
{
    if (nummer.size() == 9) {
        return checkNeunstellig(nummer);
    }
    if (nummer.size() == 12) {
        return checkZwoelfstellig(nummer);
    }
    return false;
}

bool LitauenValidator::checkNeunstellig(const std::string& nummer) const
{
    const std::vector<int> d = getZiffern(nummer);
    // The digit before the check digit must be 1; the twelve-digit form has the same rule at its
    // own second-to-last place.
    if (d.size() != 9 || d[7] != 1) {
        return false;
    }
    // The second weights are tried whenever the first remainder differs,
    // so some numbers have two accepted check digits.
    if (gewichteteSumme(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 11 == d[8]) {
        return true;
    }
    // The operators run from left to right, so a remainder of 10 becomes 0. With 12345671 in
    // front, the first weights give 148 % 11 = 5 and these give 197 % 11 = 10, so both 5 and 0 are
    // accepted as the ninth digit.
    return gewichteteSumme(d, {3, 4, 5, 6, 7, 8, 9, 1}) % 11 % 10 == d[8];
}

bool LitauenValidator::checkZwoelfstellig(const std::string& nummer) const
{
    const std::vector<int> d = getZiffern(nummer);
    if (d.size() != 12 || d[10] != 1) {
        return false;
    }
    if (gewichteteSumme(d, {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2}) % 11 == d[11]) {
        return true;
    }
    return gewichteteSumme(d, {3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4}) % 11 % 10 == d[11];
}

bool LuxemburgValidator::check(const std::string& nummer) const
{
    if (nummer.size() != 8) {
        return false;
    }
    const auto a = leseZahl(nummer.substr(0, 6));
    const auto b = leseZahl(nummer.substr(6, 2));
    if (!a || !b) {
        return false;
    }
    // Example 12345613: 123456 % 89 = 13.
    return *a % 89 == *b;
}

bool MaltaValidator::check(const std::string& nummer) const
{
    if (nummer.size() != 8) {
        return false;
    }
    const auto a = leseZahl(nummer.substr(0, 6));
    if (!a || *a <= 100000) {
        return false;
    }
    const auto b = leseZahl(nummer.substr(6, 2));
    const std::vector<int> d = getZiffern(nummer.substr(0, 6));
    if (!b || d.empty()) {
        return false;
    }
    const int s = gewichteteSumme(d, {3, 4, 6, 7, 8, 9});
    // The check number lies between 1 and 37, never 0. Example 12345634: the sum is 151, 151 % 37
    // = 3 and 37 - 3 = 34.
    return 37 - (s % 37) == *b;
}

bool NiederlandeValidator::check(const std::string& nummer) const
{
    if (nummer.size() != 12) {
        return false;
    }
    const auto suffix = leseZahl(nummer.substr(10, 2));
    if (!suffix || *suffix == 0) {
        return false;
    }
    const std::vector<int> d = getZiffern(nummer.substr(0, 9));
    // A number that is not purely numeric in its first nine places skips the modulo 11 test and
    // goes on to the modulo 97 test; so does one whose check digit fails. Example for the first
    // test: 123456782B01 with 156 % 11 = 2.
    if (!d.empty()) {
        const int r = gewichteteSumme(d, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        if (r != 10 && nummer[9] == 'B' && d[8] == r) {
            return true;
        }
    }
    const std::string numerisch = getNumerischeDarstellung("NL" + nummer);
    if (numerisch.empty()) {
        return false;
    }
    // The limits 2 to 98 leave one check number per remainder, since 0 and 97, 1 and 98, and 2 and
    // 99 are equal modulo 97. The remainder is taken from the text because the number can outgrow
    // 64 bits.
    return getModulo(numerisch, 97) == 1 && *suffix >= 2 && *suffix <= 98;
}

std::string NiederlandeValidator::getNumerischeDarstellung(const std::string& text) const
{
    std::string ergebnis;
    for (char c : text) {
        if (isZiffer(c)) {
            ergebnis += c;
        } else if (isBuchstabe(c) || c == '+' || c == '*') {
            ergebnis += getZeichenwert(c);
        } else {
            return "";
        }
    }
    return ergebnis;
}

std::string NiederlandeValidator::getZeichenwert(char c) const
{
    if (c == '+') {
        return "36";
    }
    if (c == '*') {
        return "37";
    }
    // In ASCII, A is 65, so the letters A to Z become 10 to 35; the country code NL becomes 2321.
    return std::to_string(c - 55);
}

// ---- Poland, Portugal, Romania ----------------------------------------

bool PolenValidator::check(const std::string& nummer) const
{
    const std::vector<int> d = getZiffern(nummer);
    if (d.size() != 10) {
        return false;
    }
    const int r = gewichteteSumme(d, {6, 5, 7, 2, 3, 4, 5, 6, 7}) % 11;
    // A remainder of 10 has no check digit and is not folded to 0 as in some other states.
    return r != 10 && r == d[9];
}

bool PortugalValidator::check(const std::string& nummer) const
{
    const std::vector<int> d = getZiffern(nummer);
    if (d.size() != 9) {
        return false;
    }
    // The modulo binds before the subtraction, so k runs from 1 to 11, and both 10 and 11 become
    // 0. Example 123456789: 156 % 11 = 2 and k = 9.
    int k = 11 - gewichteteSumme(d, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    if (k >= 10) {
        k = 0;
    }
    return k == d[8];
}

bool RumaenienValidator::check(const std::string& nummer) const
{
    if (nummer.size() < 5 || nummer.size() > 10) {
        return false;
    }
    // Short numbers are filled with zeros on the left so that each digit meets its weight. The
    // length test above keeps the unsigned subtraction from wrapping around.
    const std::vector<int> d = getZiffern(std::string(10 - nummer.size(), '0') + nummer);
    if (d.empty()) {
        return false;
    }
    // The sum is multiplied by 10 before the modulo is taken. Example 12340: the sum is 34, 340 %
    // 11 = 10, and 10 counts as 0.
    int k = 10 * gewichteteSumme(d, {7, 5, 3, 2, 1, 7, 5, 3, 2}) % 11;
    if (k == 10) {
        k = 0;
    }
    return k == d[9];
}

// ---- Sweden, Slovakia, Slovenia, Spain ---------------------------------

bool SchwedenValidator::check(const std::string& nummer) const
{
    if (nummer.size() != 12) {
        return false;
    }
    const std::vector<int> d = getZiffern(nummer.substr(0, 10));
    if (d.empty()) {
        return false;
    }
    int s = 0;
    for (int i = 0; i < 9; ++i) {
        // Here the first, third and every further odd place goes through getQuersummeDoppelt, the
        // reverse of the Italian check. Example 123456789701: the sum is 43, so the tenth digit is
        // 7, and the suffix must be 01.
        s += i % 2 == 0 ? getQuersummeDoppelt(d[i]) : d[i];
    }
    if (zehnerKomplement(s) != d[9]) {
        return false;
    }
    const auto suffix = leseZahl(nummer.substr(10, 2));
    return suffix && *suffix == 1;
}

bool SlowakeiValidator::check(const std::string& nummer) const
{
    if (nummer.size() != 10 || std::string("234789").find(nummer[2]) == std::string::npos) {
        return false;
    }
    if (getZiffern(nummer).empty()) {
        return false;
    }
    const auto n = leseZahl64(nummer);
    // Ten digits need 64 bits. The lower bound refuses a leading zero, and the whole number, not a
    // weighted sum, must be divisible by 11.
    return n && *n >= 1000000000 && *n % 11 == 0;
}

bool SlowenienValidator::check(const std::string& nummer) const
{
    const std::vector<int> d = getZiffern(nummer);
    if (d.size() != 8 || d[0] == 0) {
        return false;
    }
    const int k = 11 - gewichteteSumme(d, {8, 7, 6, 5, 4, 3, 2}) % 11;
    // A remainder of 0 gives k = 11, which is refused, while 10 becomes 0. Example 12345679: 112 %
    // 11 = 2 and k = 9.
    if (k == 11) {
        return false;
    }
    return (k == 10 ? 0 : k) == d[7];
}

bool SpanienValidator::check(const std::string& nummer) const
{
    if (nummer.size() != 9) {
        return false;
    }
    // The seven middle places must be digits in every form; cifSumme relies on this and indexes
    // its list without a test.
    for (std::size_t i = 1; i <= 7; ++i) {
        if (!isZiffer(nummer[i])) {
            return false;
        }
    }
    const char c1 = nummer[0];
    const auto einer = [c1](const char* zeichen) { return std::string(zeichen).find(c1) != std::string::npos; };
    const bool aBisH = c1 >= 'A' && c1 <= 'H';
    // First and last character together choose the form: A to H may end in a letter or a digit, N,
    // P, Q, R, S and W end in a letter, and J, U and V in a digit.
    if (isBuchstabe(nummer[8])) {
        if (aBisH || einer("NPQRSW")) {
            return checkCifBuchstabe(nummer);
        }
        if (einer("KLMXYZ") || isZiffer(c1)) {
            return checkNif(nummer);
        }
        return false;
    }
    if (!isZiffer(nummer[8])) {
        return false;
    }
    if (aBisH || einer("JUV")) {
        return checkCifZiffer(nummer);
    }
    return false;
}

int SpanienValidator::cifSumme(const std::string& nummer) const
{
    const std::vector<int> e = getZiffern(nummer.substr(1, 7));
    const int s = getQuersummeDoppelt(e[0]) + e[1] + getQuersummeDoppelt(e[2]) + e[3] + getQuersummeDoppelt(e[4]) +
                  e[5] + getQuersummeDoppelt(e[6]);
    // The result stays between 1 and 10 because the letters A to J need the 10; the digit form
    // reduces it to 0 itself. Example 1234567: the sum is 26 and the result 4, so D or 4 follows.
    return 10 - s % 10;
}

bool SpanienValidator::checkCifBuchstabe(const std::string& nummer) const
{
    return getCifKontrollbuchstabe(cifSumme(nummer)) == nummer[8];
}

bool SpanienValidator::checkCifZiffer(const std::string& nummer) const
{
    const std::vector<int> d = getZiffern(nummer.substr(1, 8));
    if (d.empty()) {
        return false;
    }
    return cifSumme(nummer) % 10 == d[7];
}

bool SpanienValidator::checkNif(const std::string& nummer) const
{
    const char c1 = nummer[0];
    std::string text;
    if (isZiffer(c1)) {
        text = nummer.substr(0, 8);
    } else {
        // Foreigners' numbers: Y and Z stand for a leading 1 and 2.
        if (c1 == 'Y') {
            text = "1";
        } else if (c1 == 'Z') {
            text = "2";
        }
        text += nummer.substr(1, 7);
    }
    const auto n = leseZahl(text);
    if (!n) {
        return false;
    }
    // The remainder is shifted to 1 to 23, the range the letter table expects. Example 12345678Z:
    // 12345678 % 23 = 14, so the fifteenth letter, Z, is the check letter.
    return getNifKontrollbuchstabe(*n % 23 + 1) == nummer[8];
}

char SpanienValidator::getCifKontrollbuchstabe(int wert) const { return static_cast<char>('A' + wert - 1); }

char SpanienValidator::getNifKontrollbuchstabe(int wert) const
{
    static const char tabelle[] = "TRWAGMYFPDXBNJZSQVHLCKE";
    if (wert < 1 || wert > 23) {
        return '\0';
    }
    return tabelle[wert - 1];
}

// ---- Czech Republic ---------------------------------------------------

bool TschechienValidator::check(const std::string& nummer) const
{
    switch (nummer.size()) {
    case 8: return checkAchtstellig(nummer);
    case 9: return checkNeunstellig(nummer);
    case 10: return checkZehnstellig(nummer);
    default: return false;
    }
}

bool TschechienValidator::checkAchtstellig(const std::string& nummer) const
{
    const std::vector<int> d = getZiffern(nummer);
    // Eight-digit numbers must not begin with 9.
    if (d.empty() || d[0] == 9) {
        return false;
    }
    const int k = 11 - gewichteteSumme(d, {8, 7, 6, 5, 4, 3, 2}) % 11;
    // k runs from 1 to 11, so 10 becomes 0 and 11 becomes 1. Example 12345679: k = 11 - 2 = 9.
    return k % 10 == d[7];
}

bool TschechienValidator::checkNeunstellig(const std::string& nummer) const
{
    return checkNeunstelligMitDatum(nummer) || checkSonderform(nummer);
}

// The first six digits as a date yyMMdd, where women's months are written
// with 50 added.
bool TschechienValidator::checkDatumsteil(const std::string& nummer) const
{
    const auto mm = leseZahl(nummer.substr(2, 2));
    if (!mm) {
        return false;
    }
    // 51 to 62 become 1 to 12. Values from 13 to 50 turn zero or negative and 63 upwards stay
    // above 12, so they yield no month.
    const int monat = *mm > 12 ? *mm - 50 : *mm;
    return isDatum("yyMMdd", nummer.substr(0, 2) + zweistellig(monat) + nummer.substr(4, 2));
}

bool TschechienValidator::checkNeunstelligMitDatum(const std::string& nummer) const
{
    const auto yy = leseZahl(nummer.substr(0, 2));
    if (!yy || !leseZahl(nummer.substr(2, 2)) || !leseZahl(nummer.substr(6, 3))) {
        return false;
    }
    // The nine-digit date form ends with the year 53; later years are handled by the ten-digit
    // form. It has no check digit.
    if (*yy > 53) {
        return false;
    }
    return checkDatumsteil(nummer);
}

bool TschechienValidator::checkSonderform(const std::string& nummer) const
{
    if (nummer[0] != '6') {
        return false;
    }
    const std::vector<int> e = getZiffern(nummer.substr(1));
    if (e.empty()) {
        return false;
    }
    const int k = 11 - gewichteteSumme(e, {8, 7, 6, 5, 4, 3, 2}) % 11;
    // k runs from 1 to 11 and the table has eleven entries, so the index k - 1 stays inside it.
    // Example 612345670: the leading 6 is left out of the sum, 112 % 11 = 2, k = 9, and the ninth
    // entry is 0.
    static const int pruefziffern[] = {8, 7, 6, 5, 4, 3, 2, 1, 0, 9, 8};
    return pruefziffern[k - 1] == e[7];
}

bool TschechienValidator::checkZehnstellig(const std::string& nummer) const
{
    if (getZiffern(nummer).empty()) {
        return false;
    }
    const auto n = leseZahl64(nummer);
    if (!n || *n % 11 != 0) {
        return false;
    }
    const auto yy = leseZahl(nummer.substr(0, 2));
    if (!yy) {
        return false;
    }
    const int jahr = aktuellesUtcJahr() % 100;
    // Two-digit years from 54 count as the last century and those up to the current year as this
    // one; the gap between is refused. If the current year ends in 30, then 31 to 53 fail, while
    // 30 and 54 pass.
    if (*yy > jahr && *yy < 54) {
        return false;
    }
    return checkDatumsteil(nummer);
}

// ---- Hungary, Cyprus, Croatia -----------------------------------------

bool UngarnValidator::check(const std::string& nummer) const
{
    const std::vector<int> d = getZiffern(nummer);
    if (d.size() != 8) {
        return false;
    }
    const int r = gewichteteSumme(d, {9, 7, 3, 1, 9, 7, 3}) % 10;
    // Example 12345676: the sum is 144, the remainder 4 and the check digit 10 - 4 = 6.
    return (r == 0 ? 0 : 10 - r) == d[7];
}

bool ZypernValidator::check(const std::string& nummer) const
{
    if (nummer.size() != 9) {
        return false;
    }
    const std::vector<int> d = getZiffern(nummer.substr(0, 8));
    if (d.empty() || d[0] == 7 || d[0] == 8 || (d[0] == 1 && d[1] == 2)) {
        return false;
    }
    static const int v[] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21};
    // The digits at the odd places are replaced through the table, the others count as they are.
    // Example 01234567U: 1 + 1 + 5 + 3 + 9 + 5 + 15 + 7 = 46, 46 % 26 = 20, and 20 letters after A
    // comes U.
    const int s = v[d[0]] + d[1] + v[d[2]] + d[3] + v[d[4]] + d[5] + v[d[6]] + d[7];
    return static_cast<char>('A' + s % 26) == nummer[8];
}

bool KroatienValidator::check(const std::string& nummer) const
{
    const std::vector<int> d = getZiffern(nummer);
    // The length is tested first because mod11_10 reads the last digit and so needs a list that is
    // not empty.
    return d.size() == 11 && mod11_10(d);
}

// ---- Germany ----------------------------------------------------------

bool DeutschlandValidator::check(const std::string& nummer) const
{
    if (nummer.size() != 9) {
        return false;
    }
    const std::vector<int> d = getZiffern(nummer);
    // A leading zero is refused even if the check digit would fit. WIdNrVerifier uses this check
    // too, for the nine digits after its DE.
    if (d.empty() || d[0] == 0) {
        return false;
    }
    return mod11_10(d);
}

} // namespace kavronrules_48_0
