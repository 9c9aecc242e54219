// BIC and IBAN.

#include "rules/verifier/EinfacheVerifier.h"

#include "rules/value/Pattern.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace kavronrules_48_0 {

namespace {

// Compares the characters behind the pointers; the default order on const char* would compare
// addresses. It must agree with the order in which the country table is sorted, because the binary
// search relies on both.
struct KleinerAlsCode {
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// The countries whose BICs the procedure supports, in ascending byte order.
const char* const kBicLaender[] = {
    "AD", "AT", "BE", "BG", "BL", "CH", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GB",
    "GF", "GI", "GP", "GR", "HR", "HU", "IE", "IS", "IT", "LI", "LT", "LU", "LV", "MC", "MF",
    "MQ", "MT", "NL", "NO", "PL", "PM", "PT", "RE", "RO", "SE", "SI", "SK", "SM", "VA", "YT",
};

// One country code with the pattern its IBANs must match. The pattern spans the whole IBAN, code
// and check digits included, so it also fixes the length: DE gives 2 + 2 + 8 + 10 = 22 characters.
struct IbanLand {
    const char* code;
    const char* muster;
};

// The countries whose IBANs the procedure supports with the form of the
// whole IBAN, in ascending byte order of the code.
const IbanLand kIbanLaender[] = {
    {"AD", "AD[0-9]{2}[0-9]{4}[0-9]{4}[a-zA-Z0-9]{12}"},
    {"AT", "AT[0-9]{2}[0-9]{5}[0-9]{11}"},
    {"BE", "BE[0-9]{2}[0-9]{3}[0-9]{7}[0-9]{2}"},
    {"BG", "BG[0-9]{2}[A-Z]{4}[0-9]{4}[0-9]{2}[a-zA-Z0-9]{8}"},
    {"CH", "CH[0-9]{2}[0-9]{5}[a-zA-Z0-9]{12}"},
    {"CY", "CY[0-9]{2}[0-9]{3}[0-9]{5}[a-zA-Z0-9]{16}"},
    {"CZ", "CZ[0-9]{2}[0-9]{4}[0-9]{6}[0-9]{10}"},
    {"DE", "DE[0-9]{2}[0-9]{8}[0-9]{10}"},
    {"DK", "DK[0-9]{2}[0-9]{4}[0-9]{9}[0-9]{1}"},
    {"EE", "EE[0-9]{2}[0-9]{2}[0-9]{2}[0-9]{11}[0-9]{1}"},
    {"ES", "ES[0-9]{2}[0-9]{4}[0-9]{4}[0-9]{1}[0-9]{1}[0-9]{10}"},
    {"FI", "FI[0-9]{2}[0-9]{6}[0-9]{7}[0-9]{1}"},
    {"FR", "FR[0-9]{2}[0-9]{5}[0-9]{5}[a-zA-Z0-9]{11}[0-9]{2}"},
    {"GB", "GB[0-9]{2}[A-Z]{4}[0-9]{6}[0-9]{8}"},
    {"GI", "GI[0-9]{2}[A-Z]{4}[a-zA-Z0-9]{15}"},
    {"GR", "GR[0-9]{2}[0-9]{3}[0-9]{4}[a-zA-Z0-9]{16}"},
    {"HR", "HR[0-9]{2}[0-9]{7}[0-9]{10}"},
    {"HU", "HU[0-9]{2}[0-9]{3}[0-9]{4}[0-9]{1}[0-9]{15}[0-9]{1}"},
    {"IE", "IE[0-9]{2}[A-Z]{4}[0-9]{6}[0-9]{8}"},
    {"IS", "IS[0-9]{2}[0-9]{4}[0-9]{2}[0-9]{6}[0-9]{10}"},
    {"IT", "IT[0-9]{2}[A-Z]{1}[0-9]{5}[0-9]{5}[a-zA-Z0-9]{12}"},
    {"LI", "LI[0-9]{2}[0-9]{5}[a-zA-Z0-9]{12}"},
    {"LT", "LT[0-9]{2}[0-9]{5}[0-9]{11}"},
    {"LU", "LU[0-9]{2}[0-9]{3}[a-zA-Z0-9]{13}"},
    {"LV", "LV[0-9]{2}[A-Z]{4}[a-zA-Z0-9]{13}"},
    {"MC", "MC[0-9]{2}[0-9]{5}[0-9]{5}[a-zA-Z0-9]{11}[0-9]{2}"},
    {"MT", "MT[0-9]{2}[A-Z]{4}[0-9]{5}[a-zA-Z0-9]{18}"},
    {"NL", "NL[0-9]{2}[A-Z]{4}[0-9]{10}"},
    {"NO", "NO[0-9]{2}[0-9]{4}[0-9]{6}[0-9]{1}"},
    {"PL", "PL[0-9]{2}[0-9]{8}[0-9]{16}"},
    {"PT", "PT[0-9]{2}[0-9]{4}[0-9]{4}[0-9]{11}[0-9]{2}"},
    {"RO", "RO[0-9]{2}[A-Z]{4}[a-zA-Z0-9]{16}"},
    {"SE", "SE[0-9]{2}[0-9]{3}[0-9]{16}[0-9]{1}"},
    {"SI", "SI[0-9]{2}[0-9]{5}[0-9]{8}[0-9]{2}"},
    {"SK", "SK[0-9]{2}[0-9]{4}[0-9]{6}[0-9]{10}"},
    {"SM", "SM[0-9]{2}[A-Z]{1}[0-9]{5}[0-9]{5}[a-zA-Z0-9]{12}"},
    {"VA", "VA[0-9]{2}[0-9]{3}[0-9]{15}"},
};

// Binary search by code, so a new country has to go in at its sorted place or lookups can miss
// entries. The result points into the static table and is null for an unlisted code. Case counts:
// "de" sorts behind every upper-case entry and is not found.
const IbanLand* findeIbanLand(const std::string& code)
{
    const auto it = std::lower_bound(std::begin(kIbanLaender), std::end(kIbanLaender), code.c_str(),
                                     [](const IbanLand& land, const char* c) { return std::strcmp(land.code, c) < 0; });
    // lower_bound yields the first entry not less than the code, which may be another country:
    // "DD" stops at "DE". Only the equality test makes it a hit.
    if (it == std::end(kIbanLaender) || std::strcmp(it->code, code.c_str()) != 0) {
        return nullptr;
    }
    return it;
}

// ISO 7064 MOD 97-10: the rearranged IBAN, letters as 10 to 35, must leave
// the remainder 1. The digit string is reduced in pieces of at most seven
// digits behind the remainder so that no step leaves 32 bits.
bool pruefzifferStimmt(const std::string& iban)
{
    // Moves the country code and check digits to the end. substr(4) throws on fewer than four
    // characters; the caller's patterns have already ensured more than that.
    const std::string umgestellt = iban.substr(4) + iban.substr(0, 4);
    std::string ziffern;
    for (char c : umgestellt) {
        if (c >= '0' && c <= '9') {
            ziffern += c;
        } else if (c >= 'A' && c <= 'Z') {
            // Each letter adds two digits, so "DE" becomes "1314" and the digit string grows
            // longer than the IBAN.
            ziffern += std::to_string(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'z') {
            ziffern += std::to_string(c - 'a' + 10);
        } else {
            return false;
        }
    }
    int32_t rest = 0;
    for (std::size_t pos = 0; pos < ziffern.size(); pos += 7) {
        // Putting the remainder in front of the next piece carries it on at the right decimal
        // weight, even for a shorter last piece. For 123456789, 1234567 leaves 48, then "4889"
        // leaves 39, the same as the whole number. The remainder is at most 96, so a piece never
        // exceeds 969999999 and stoi stays within int.
        const std::string stueck = (rest == 0 ? std::string() : std::to_string(rest)) + ziffern.substr(pos, 7);
        rest = std::stoi(stueck) % 97;
    }
    return rest == 1;
}

} // namespace

BICVerifier& BICVerifier::getInstance()
{
    static BICVerifier instanz;
    return instanz;
}

// The form is checked before the country, since the country code is read from the match. The tax
// definitions play no part.
int BICVerifier::verify(const std::string& wert, const IDefdatenSteuernummer*)
{
    static const Pattern muster("[a-zA-Z]{4}([a-zA-Z]{2})[0-9a-zA-Z]{2}([0-9a-zA-Z]{3})?", 0);
    PatternMatcher matcher(muster, wert);
    if (!matcher.matches()) {
        return IFeldtypVordefiniertFehlerIds::BIC_FORMAT;
    }
    // Group 1 holds the fifth and sixth characters. The pattern admits lower case but the table
    // lists upper case only, so "de" ends in BIC_LAND.
    const std::string land = matcher.group(1);
    const bool bekannt =
        std::binary_search(std::begin(kBicLaender), std::end(kBicLaender), land.c_str(), KleinerAlsCode{});
    return bekannt ? IFeldtypVordefiniertFehlerIds::KEIN_FEHLER : IFeldtypVordefiniertFehlerIds::BIC_LAND;
}

IBANVerifier& IBANVerifier::getInstance()
{
    static IBANVerifier instanz;
    return instanz;
}

int IBANVerifier::verify(const std::string& wert, const IDefdatenSteuernummer*)
{
    // A coarse form of 5 to 34 characters, enough to cut out the country code. It lets an unknown
    // country be told apart from a wrong national form.
    static const Pattern muster("([a-zA-Z]{2})[0-9]{2}[0-9a-zA-Z]{1,30}", 0);
    PatternMatcher matcher(muster, wert);
    if (!matcher.matches()) {
        return IFeldtypVordefiniertFehlerIds::IBAN_FORMAT;
    }
    const IbanLand* land = findeIbanLand(matcher.group(1));
    if (land == nullptr) {
        return IFeldtypVordefiniertFehlerIds::IBAN_LAND;
    }
    PatternMatcher landesMatcher(PatternCache::getPattern(land->muster), wert);
    if (!landesMatcher.matches()) {
        return IFeldtypVordefiniertFehlerIds::IBAN_LAENDERFORMAT;
    }
    // A German IBAN must name an account.
    if (std::strcmp(land->code, "DE") == 0 && wert.compare(12, 10, "0000000000") == 0) {
        return IFeldtypVordefiniertFehlerIds::IBAN_LAENDERFORMAT;
    }
    // Comes last so that a wrong length or character is reported as a form error and not as a
    // wrong check digit.
    return pruefzifferStimmt(wert) ? IFeldtypVordefiniertFehlerIds::KEIN_FEHLER
                                   : IFeldtypVordefiniertFehlerIds::IBAN_PRUEFZIFFER;
}

} // namespace kavronrules_48_0
