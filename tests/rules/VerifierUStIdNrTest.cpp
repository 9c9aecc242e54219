/*
 * Exercises the national VAT number checks and the two verifiers that lead to them. A table of
 * national parts runs through the validator that the registry returns for each country code, and
 * the registry itself is probed with every pair of capital letters. The verifier tests then pass
 * in whole numbers and compare result codes, which show that the outer form is judged before the
 * country's own check. The Czech test swaps the shared clock source, because its result depends on
 * the current year, and has to remove it again at the end.
 */
#include "rules/verifier/FeldtypVerifier.h"
#include "rules/verifier/LaenderValidatoren.h"
#include "rules/verifier/UstIdNrValidatorRegistry.h"

#include "rules/value/GermanTime.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

using namespace kavronrules_48_0;

namespace {

// One row is a national part with the verdict the country's check must give. Rows go straight to
// the validator, so no outer length or character test filters them first: the validator itself has
// to refuse "12345678" for DE.
struct Fall {
    // The key for the registry, in capitals. Greece appears as EL, because the registry has no
    // entry for GR.
    const char* land;
    // The part after the country code, including letters that belong to the number, such as the U
    // in U12345675. A worked Belgian row: for 0123456749, 1234567 mod 97 is 48, and 97 - 48 = 49
    // gives the last two digits. For remainder 0 the check digits are 97, not 00, as in
    // 0000009797.
    const char* nummer;
    // The expected verdict. A British row that is to fail must miss both series: 1234567 with the
    // weights 8 down to 2 sums to 112, and 112 mod 97 is 15, so 97 - 15 = 82 is right in the first
    // series and 82 - 55 = 27 in the second. The row ending in 83 matches neither.
    bool gueltig;
};

// National parts by country. The valid ones are the published examples of
// the checks or were computed outside this code base; each invalid one
// breaks one rule of its check.
const Fall kFaelle[] = {
    {"AT", "U12345675", true},     {"AT", "U00000006", true},     {"AT", "U12345676", false},
    {"AT", "u12345675", false}, // small u
    {"AT", "X12345675", false},    {"AT", "U1234567", false},

    {"BE", "0123456749", true},    {"BE", "0000009797", true},  // first eight divisible by 97: check digits 97
    {"BE", "1000000021", true},    {"BE", "2000000042", false}, // first digit above 1
    {"BE", "0123456748", false},   {"BE", "012345674", false},

    {"GB", "123456782", true},                                 // first series
    {"GB", "123456727", true},                                 // second series
    {"GB", "000000042", true},                                 // second series with seven zeros in front
    {"GB", "009999914", true},                                 // first series below the excluded ranges
    {"GB", "999999918", true},                                 // second series above 1000000
    {"GB", "123456782001", true},                              // with a branch
    {"GB", "123456782000", false},                             // branch 000
    {"GB", "000000000", false},    {"GB", "099999948", false}, // first series, 0999999 excluded
    {"GB", "949000138", false},                                // first series, lower bound 9490001
    {"GB", "999999973", false},                                // first series, upper bound 9999999
    {"GB", "010000035", false},                                // second series, 0100000
    {"GB", "099999990", false},                                // second series, 0999999
    {"GB", "123456783", false},    {"GB", "GD499", true},         {"GB", "GD000", true},
    {"GB", "HA500", true},         {"GB", "HA999", true},         {"GB", "GD500", false},
    {"GB", "HA499", false},        {"GB", "gd100", false},        {"GB", "12345678", false},

    {"BG", "123456786", true},     {"BG", "000000047", true}, // first remainder 10, second pass
    {"BG", "7541101232", true},                               // birth date in month 41 (January)
    {"BG", "1313131319", true},                               // foreigner
    {"BG", "9000000008", true},                               // other
    {"BG", "123456787", false},    {"BG", "12345678", false},

    {"DK", "12345674", true},      {"DK", "12345675", false},     {"DK", "02345674", false},

    {"EE", "101234568", true},     {"EE", "100000007", true},     {"EE", "101234569", false},
    {"EE", "111234568", false},

    {"FI", "12345671", true},      {"FI", "00000000", true},      {"FI", "12345672", false},
    {"FI", "00000060", false}, // remainder 1: no check digit
    {"FI", "00000061", false},

    {"FR", "32123456789", true},                                // numeric key
    {"FR", "12000000000", true},   {"FR", "AL123456789", true}, // letter key
    {"FR", "A8123456789", true},   {"FR", "33123456789", false},  {"FR", "al123456789", false},
    {"FR", "IL123456789", false}, // I is no key letter
    {"FR", "3212345678X", false},  {"FR", "3212345678", false},

    {"EL", "123456783", true},     {"EL", "000000050", true}, // remainder 10 needs 0
    {"EL", "123456784", false},

    {"IE", "1234567T", true},  // new form
    {"IE", "0000000W", true},  // remainder 0: W
    {"IE", "1234567FA", true}, // nine characters
    {"IE", "1X23456W", true},  // old form
    {"IE", "1A23456W", true},  // the letter does not count
    {"IE", "1x23456W", false},     {"IE", "1234567t", false},     {"IE", "1234567FW", false}, // ninth letter after I
    {"IE", "1234567U", false},     {"IE", "1234567890", false},   {"IE", "1234567", false},

    {"IT", "12345670017", true},   {"IT", "00000001206", true},   {"IT", "00000009993", true},
    {"IT", "12345670018", false},  {"IT", "00000001016", false}, // office 101

    {"LV", "40000000000", true},   {"LV", "01019912345", true}, // date of birth, no check digit
    {"LV", "31029912340", false},                               // no 31 February, and no valid check digit
    {"LV", "40000000001", false},  {"LV", "4000000002", false},

    {"LT", "123456715", true},     {"LT", "123456710", true}, // second weights
    {"LT", "123456725", false},    {"LT", "1234567890", false},

    {"LU", "12345613", true},      {"LU", "00000000", true},      {"LU", "12345614", false},

    {"MT", "12345634", true},      {"MT", "10000125", true},      {"MT", "10000037", false}, // 100000 is too small
    {"MT", "12345635", false},

    {"NL", "123456782B01", true},                                // mod 11
    {"NL", "123456782B99", true},  {"NL", "123456789B13", true}, // mod 97
    {"NL", "A23456789B23", true},  {"NL", "12345678+B31", true},  {"NL", "123456782B00", false},
    {"NL", "123456782C01", false}, {"NL", "a23456789B23", false}, {"NL", "123456789B14", false},

    {"PL", "1234567854", true},    {"PL", "1234567855", false},

    {"PT", "123456789", true},     {"PT", "123456780", false},

    {"RO", "1234567897", true},    {"RO", "123453", true},        {"RO", "1234567898", false},
    {"RO", "12345678971", false},

    {"SE", "123456789701", true},  {"SE", "123456789700", false}, {"SE", "123456789702", false},
    {"SE", "123456789801", false},

    {"SK", "2020000004", true},    {"SK", "2010000004", false}, // third digit 1
    {"SK", "0220000004", false},                                // leading zero
    {"SK", "2020000005", false},

    {"SI", "12345679", true},      {"SI", "10000020", true}, // k = 10 needs 0
    {"SI", "10000070", false},                               // k = 11
    {"SI", "10000071", false},     {"SI", "02345679", false},

    {"ES", "12345678Z", true},     {"ES", "X1234567L", true},     {"ES", "K1234567L", true},
    {"ES", "Y1234567X", true},     {"ES", "Z1234567R", true},     {"ES", "A12345674", true},
    {"ES", "A1234567D", true},     {"ES", "J12345674", true},     {"ES", "P1234567D", true},
    {"ES", "12345678z", false},    {"ES", "J1234567D", false}, // J takes a digit only
    {"ES", "P12345674", false},                                // P takes a letter only
    {"ES", "X1234567M", false},

    {"CZ", "12345679", true},      {"CZ", "10000071", true},   // k = 11 needs 1
    {"CZ", "92345679", false},                                 // first digit 9
    {"CZ", "530101123", true},                                 // date form, year up to 53
    {"CZ", "535101123", true},                                 // month 51 is January
    {"CZ", "540101123", false},    {"CZ", "531301123", false}, // month 13
    {"CZ", "612345670", true},                                 // special form
    {"CZ", "612345671", false},

    {"HU", "12345676", true},      {"HU", "10000070", true},      {"HU", "12345677", false},

    {"CY", "00000000E", true},     {"CY", "10000000D", true},     {"CY", "00000000e", false},
    {"CY", "12000000A", false},    {"CY", "70000000A", false},

    {"HR", "12345678903", true},   {"HR", "10000000000", true}, // P = 1 needs 0
    {"HR", "12345678904", false},

    {"DE", "123456788", true},     {"DE", "100000090", true}, // P = 1 needs 0
    {"DE", "123456789", false},    {"DE", "023456788", false},    {"DE", "12345678", false},
};

} // namespace

TEST(UStIdNrLaender, EveryCountryCheck)
{
    const auto& registry = UstIdNrValidatorRegistry::getInstance();
    for (const Fall& fall : kFaelle) {
        const IUstIdNrValidator* validator = registry.getValidator(fall.land);
        // This has to be an ASSERT, since the next line dereferences the pointer. A country
        // missing from the registry therefore ends the test at its first row.
        ASSERT_NE(validator, nullptr) << fall.land;
        // An Irish row traced: 1234567T sums to 112 with the weights 8 down to 2, and 112 mod 23 =
        // 20 selects the 20th letter, T. A ninth letter A adds 9 * 1, so the sum is 121, the
        // remainder 6 and the check letter F, as in 1234567FA.
        EXPECT_EQ(validator->check(fall.nummer), fall.gueltig) << fall.land << fall.nummer;
    }
}

// Tries all 676 two-letter codes instead of a fixed list, so a surplus entry is noticed as well as
// a lost one. A country added to the registry needs a new total here and its own rows in the table
// above.
TEST(UStIdNrLaender, RegistryHoldsTwentyNineCodes)
{
    const auto& registry = UstIdNrValidatorRegistry::getInstance();
    int anzahl = 0;
    for (char a = 'A'; a <= 'Z'; ++a) {
        for (char b = 'A'; b <= 'Z'; ++b) {
            const std::string code{a, b};
            // A null pointer is the registry's normal answer for an unknown code, so most of the
            // pairs simply fall through.
            if (const IUstIdNrValidator* validator = registry.getValidator(code)) {
                ++anzahl;
                // Catches a validator that is registered under another country's key, which the
                // count alone would not show.
                EXPECT_EQ(validator->getLaenderkennung(), code);
            }
        }
    }
    // The table above covers 28 codes. The 29th is XI, which shares British number forms such as
    // GD100 but has no rows of its own there.
    EXPECT_EQ(anzahl, 29);
    EXPECT_EQ(registry.getValidator("GR"), nullptr);
    EXPECT_EQ(registry.getValidator("de"), nullptr);
    // XI needs an object separate from GB, because each validator reports a single country code
    // and the loop above compares that code with the key.
    EXPECT_NE(registry.getValidator("GB"), registry.getValidator("XI"));
}

TEST(UStIdNrLaender, CzechTenDigitFormDependsOnTheCurrentYear)
{
    // 2026-06-01 12:00 UTC.
    setUtcSekundenQuelle([]() -> int64_t { return 1780315200; });
    const IUstIdNrValidator* cz = UstIdNrValidatorRegistry::getInstance().getValidator("CZ");
    // All three are divisible by 11; 27 to 53 lie after the year's 26.
    EXPECT_TRUE(cz->check("0001010009"));
    // Year 54 is the lowest two-digit year that still means the 1900s in the ten-digit form, so it
    // is accepted although 54 is greater than 26.
    EXPECT_TRUE(cz->check("5401010010"));
    // The current year itself is allowed. Month 51 stands for January, 51 - 50 = 1.
    EXPECT_TRUE(cz->check("2651010010"));
    EXPECT_FALSE(cz->check("2701010004"));
    // 53 is the upper end of the refused years. The number is divisible by 11, so only the year
    // can be the reason for the refusal.
    EXPECT_FALSE(cz->check("5301010000"));
    // The date is the same valid one as in 0001010009. The number is one less than a multiple of
    // 11, so here the check digit alone decides.
    EXPECT_FALSE(cz->check("0001010008"));
    // The year is the UTC one: 2026-12-31 23:30 UTC is already 2027 in
    // Germany.
    setUtcSekundenQuelle([]() -> int64_t { return 1798759800; });
    // By the German clock it would be 00:30 on 1 January 2027, year 27 would no longer lie ahead,
    // and this number would pass.
    EXPECT_FALSE(cz->check("2701010004"));
    // The clock source outlives the test, so a fixed time left in place would reach later tests in
    // the same process. The checks above are EXPECTs, which let the test run on to this line after
    // a failure.
    setUtcSekundenQuelle(nullptr);
}

TEST(UStIdNrLaender, SharedOperations)
{
    // One character that is no digit empties the whole result, so callers can take an empty vector
    // as "not all digits" and must not index into it before testing that.
    EXPECT_TRUE(UstIdNrValidatorBase::getZiffern("12a").empty());
    EXPECT_TRUE(UstIdNrValidatorBase::getZiffern("123+").empty());
    EXPECT_EQ(UstIdNrValidatorBase::getZiffern("0907"), (std::vector<int>{0, 9, 0, 7}));
    // Empty text counts as 0, while text with a letter throws. A caller that must refuse empty
    // input has to test for it separately.
    EXPECT_EQ(UstIdNrValidatorBase::getModulo("", 97), 0);
    EXPECT_EQ(UstIdNrValidatorBase::getModulo("123", 97), 26);
    EXPECT_THROW(UstIdNrValidatorBase::getModulo("1a", 97), boost::bad_lexical_cast);
    // Digit sums of the doubled digits, indexed by the digit: 7 doubled is 14, and 1 + 4 = 5.
    const int doppelt[] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    for (int d = 0; d <= 9; ++d) {
        EXPECT_EQ(UstIdNrValidatorBase::getQuersummeDoppelt(d), doppelt[d]);
    }
    const DeutschlandValidator de;
    EXPECT_TRUE(de.isBuchstabe('Z'));
    EXPECT_FALSE(de.isBuchstabe('a'));
    // The first byte of a UTF-8 umlaut. It is negative where char is signed, and it must not count
    // as a letter in either case.
    EXPECT_FALSE(de.isBuchstabe('\xc3'));
    EXPECT_FALSE(de.isZiffer('+'));
    EXPECT_FALSE(de.isZiffer(' '));
    // 29 February passes for year 00, which fits 2000 but not 1900, since 1900 was no leap year.
    // The next line fails because April has 30 days.
    EXPECT_TRUE(UstIdNrValidatorBase::isDatum("ddMMyy", "290200"));
    EXPECT_FALSE(UstIdNrValidatorBase::isDatum("ddMMyy", "310499"));
}

// The codes show the order of the tests. "DE\xff" gives 901 and not 902, so the characters are
// judged before the length. DE must have exactly 11 characters, else 902. Other numbers need 5 to
// 12 characters after the prefix, with 903 below and 904 above that range. 905 covers the rest: a
// code without a validator, such as US, and a failed country check.
TEST(UStIdNrVerifier, OuterFormThenCountry)
{
    auto& verifier = UStIdNrVerifier::getInstance();
    // The literals with umlauts are split because a hex escape takes in every hex digit that
    // follows: "\xa45" would be read as one escape.
    const struct {
        const char* wert;
        int erwartet;
    } faelle[] = {
        {"ATU12345675", 0},
        {"DE123456788", 0},
        {"NL12345678+B31", 0},
        {"XIGD100", 0},
        {"GBGD100", 0},
        {"", 901},
        {"A", 901},
        {"atU12345675", 901},
        {"\xc3\x84TU12345675", 901},
        {"AT U12345675", 901},
        {"ATU1234-5675", 901},
        {"ATU1234\xc3\xa4"
         "5",
         901},
        {"DE", 902},
        {"DE12345678", 902},
        {"DE1234567890", 902},
        {"AT", 903},
        {"ATU123", 903},
        {"FR1234567890123", 904},
        {"DEABCDEFGHI", 905},
        {"AT+12345675", 905},
        {"GR123456783", 905},
        {"EL123456783", 0},
        {"US12345", 905},
        {"EU123456789", 905},
        {"LU12345", 905},      // five characters reach the check
        {"SE123456789701", 0}, // and so do twelve
        {"ATU12345676", 905},
        {"DE\xff", 901},
    };
    for (const auto& fall : faelle) {
        EXPECT_EQ(verifier.verify(fall.wert, nullptr), fall.erwartet) << fall.wert;
    }
}

// Length comes first (1101), then digits and the leading zero (1102), then the check digit (1103).
// Length is counted in bytes: a two-byte umlaut with seven digits makes nine and so gets 1102. For
// 12345678 the iterated mod 11,10 procedure ends with P = 3, and 11 - 3 = 8, so 123456788 passes
// and 123456789 gives 1103.
TEST(UStIdNrVerifier, GermanNumberWithoutPrefixAgreesWithThePrefixedOne)
{
    auto& deutsch = DeutscheUStIdNrVerifier::getInstance();
    auto& mitPrefix = UStIdNrVerifier::getInstance();
    const struct {
        const char* wert;
        int erwartet;
    } faelle[] = {
        {"123456788", 0},
        {"100000090", 0},
        {"12345678", 1101},
        {"1234567880", 1101},
        {"023456788", 1102},
        {"12345678A", 1102},
        {"123456789", 1103},
        {"\xc3\xa4"
         "1234567",
         1102},
    };
    for (const auto& fall : faelle) {
        EXPECT_EQ(deutsch.verify(fall.wert, nullptr), fall.erwartet) << fall.wert;
        if (std::string(fall.wert).size() == 9) {
            // Only success or failure is compared, since the two verifiers use different codes for
            // the same mistake.
            EXPECT_EQ(mitPrefix.verify(std::string("DE") + fall.wert, nullptr) == 0, fall.erwartet == 0) << fall.wert;
        }
    }
}
