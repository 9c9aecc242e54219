/*
 * Checks the verifier for assessment-unit file references: verify returns 0 or an error code,
 * convert turns the display form with its state abbreviation into the digits-only transfer form,
 * and convertBack reverses that. The verifier is one shared instance, while the host's knowledge
 * comes in with each call through a DefdatenSteuernummer object that a test builds afresh and can
 * alter. The tests pin down the order of the checks: outer form (1601), office (1602), fifth digit
 * (1606), with a wrong check digit giving 1603. The static helpers for states, offices, check
 * digits and patterns are also tested on their own.
 */
#include "FakeDefdatenSteuernummer.h"

#include "rules/verifier/FeldtypVerifier.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kavronrules_48_0;
using verifiertest::DefdatenSteuernummer;

namespace {

// Returns the singleton by reference, so the tests share one verifier and must put what differs
// between them into the definition data.
EWAzVerifier& ewaz() { return EWAzVerifier::getInstance(); }

// convert gives this one message whatever is wrong with the display form; convertBack puts a
// sentence of its own in front of it.
const std::string kKonvertierungsFehler = "Sie haben ein ungültiges Aktenzeichen angegeben.";

} // namespace

TEST(EWAzVerifier, ValidReferencesOfEveryMethod)
{
    DefdatenSteuernummer defdaten;
    for (const char* wert : {
             "9102412345678901233", // BY, method 0
             "3046412345678901236", // BB
             "4072412345678901236", // MV
             "2701412345678901230", // RP
             "1010412345678901236", // SL
             "3202412345678901238", // SN
             "3102412345678901233", // ST
             "4151412345678901230", // TH
             "2801412345678901236", // BW, method 1
             "2601412345678901236", // HE, method 1
             "2313412345678901231", // NI, method 2
             "510151231567899",     // NW, method 4
             "2171001123455",       // SH, a tax number
             "2171000123457",       // SH with 001 at positions 6 to 8
             "2171089812340",       // and with 898
             "1100012345674",       // BE
             "2457012345673",       // HB
             "2216012345678",       // HH
         }) {
        SCOPED_TRACE(wert);
        EXPECT_EQ(ewaz().verify(wert, &defdaten), 0);
        std::string falsch = wert;
        // Raises the last digit by one, with 9 going round to 0, as in the NW reference. The text
        // stays all digits and of equal length, so the form check still passes and only the check
        // digit can cause the 1603.
        falsch.back() = falsch.back() == '9' ? '0' : static_cast<char>(falsch.back() + 1);
        EXPECT_EQ(ewaz().verify(falsch, &defdaten), 1603);
    }
    // Offices of the table need no question to the host.
    EXPECT_EQ(defdaten.ewazAufrufe, 0);
}

TEST(EWAzVerifier, OuterForm)
{
    DefdatenSteuernummer defdaten;
    // Each value breaks a single rule of form, and form is judged before office and check digit,
    // hence the common 1601. The two SH values lie just outside the accepted range, whose ends 001
    // and 898 pass in the test above.
    for (const char* wert : {
             "",                     // nothing to read a state from
             "x102412345678901233",  // no state number
             "2x01412345678901236",  // state 2 does not exist
             "910241234567890123",   // BY with 18 digits
             "91024123456789012330", // and with 20
             "9102412345678 01233",  // a blank
             "9102312345678901233",  // fifth digit outside 0, 4, 5
             "510151232567899",      // NW needs 1 or 3 at position 9
             "2171000012345",        // SH: 000 at positions 6 to 8
             "2171089912345",        // SH: 899
         }) {
        EXPECT_EQ(ewaz().verify(wert, &defdaten), 1601) << wert;
    }
}

TEST(EWAzVerifier, StateNumberFromLeadingDigits)
{
    // A leading 5 or 9 names the state alone, so 5951 gives 5 and not 59; other references use two
    // digits, as 2801 gives 28.
    EXPECT_EQ(EWAzVerifier::getBundeslandnummer("5951"), 5);
    EXPECT_EQ(EWAzVerifier::getBundeslandnummer("9551"), 9);
    EXPECT_EQ(EWAzVerifier::getBundeslandnummer("2801"), 28);
    // Reading stops at the first character that is no digit, so "2x" yields 2, a number without a
    // state and with an empty abbreviation.
    EXPECT_EQ(EWAzVerifier::getBundeslandnummer("2x"), 2);
    // Without a leading digit the helper throws. verify still answers 1601 for a reference that
    // begins with a letter, so this exception does not reach its callers.
    EXPECT_THROW(EWAzVerifier::getBundeslandnummer("ab"), std::invalid_argument);
    EXPECT_EQ(EWAzVerifier::getLandeskuerzel(5), "NW");
    EXPECT_EQ(EWAzVerifier::getLandeskuerzel(2), "");
}

TEST(EWAzVerifier, OfficesOutsideTheTableAreTheHostsAndComeBeforeTheFifthDigit)
{
    DefdatenSteuernummer defdaten;
    // 9301 is not in the built-in table, so the host is asked once per call and at first does not
    // know it. The second reference also has 0 as its fifth digit; that it gives 1602 and not 1606
    // shows the office is checked first.
    EXPECT_EQ(ewaz().verify("9301412345678901230", &defdaten), 1602);
    EXPECT_EQ(ewaz().verify("9301012345678901230", &defdaten), 1602);
    EXPECT_EQ(defdaten.ewazAufrufe, 2);
    // Once the host knows the office, the same reference passes with no other change.
    defdaten.ewazFinanzaemter.insert(9301);
    EXPECT_EQ(ewaz().verify("9301412345678901230", &defdaten), 0);
    // A known office with "0" or "5" as fifth digit.
    EXPECT_EQ(ewaz().verify("9102012345678901233", &defdaten), 1606);
    EXPECT_EQ(ewaz().verify("9102512345678901233", &defdaten), 1606);
}

TEST(EWAzVerifier, KnownOfficeTable)
{
    // The set for a prefix holds full four-digit office numbers. The pairs 9101/9102, 9115/9116
    // and 9171/9172 each straddle an edge of a range, where a slip by one would show.
    const std::set<int> bayern = EWAzVerifier::erzeugeBekannteFinanzaemter(91);
    EXPECT_EQ(bayern.size(), 44u);
    EXPECT_TRUE(bayern.count(9102) && bayern.count(9115) && bayern.count(9171));
    EXPECT_FALSE(bayern.count(9101) || bayern.count(9116) || bayern.count(9172));
    std::size_t alle = 0;
    for (int praefix : {91, 92, 30, 40, 27, 10, 32, 31, 41, 28, 23, 11, 24, 22, 21, 26, 51, 52, 53}) {
        const std::set<int> aemter = EWAzVerifier::erzeugeBekannteFinanzaemter(praefix);
        for (int amt : aemter) {
            // Integer division strips the office part, 9102 / 100 = 91. As each set stays within
            // its own prefix, no office can be counted twice in the sum below.
            EXPECT_EQ(amt / 100, praefix);
        }
        alle += aemter.size();
    }
    EXPECT_EQ(alle, 721u);
    try {
        // An unlisted prefix throws instead of giving an empty set, yet verify handles offices
        // such as 9301 without an exception.
        EWAzVerifier::erzeugeBekannteFinanzaemter(93);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Die übergebene Bundeslandnummer \"93\" ist nicht gültig");
    }
}

TEST(EWAzVerifier, CheckDigitMethodsAndTheirErrors)
{
    // The helper gets the reference without its fifth digit: 9102 4 12345678901233 becomes the 18
    // digits used here, with the check digit last. Leaving the 4 in would shift the digits behind
    // it.
    EXPECT_TRUE(EWAzVerifier::checkPruefziffer("910212345678901233", 18, 0));
    EXPECT_FALSE(EWAzVerifier::checkPruefziffer("910212345678901234", 18, 0));
    try {
        // Method numbers are not continuous: 0, 1, 2 and 4 are in use above, and 3 is refused with
        // an exception rather than reported as a wrong check digit.
        EWAzVerifier::checkPruefziffer("910212345678901233", 18, 3);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Es wird kein Prüfziffernverfahren mit der Bezeichnung \"3\" unterstützt.");
    }
}

TEST(EWAzVerifier, NullDefinitionDataThrowForEveryValue)
{
    // The empty string shows that the pointer is checked before the value: with definition data it
    // would be answered with 1601 or a conversion message, without them it throws.
    for (const char* wert : {"", "9102412345678901233"}) {
        EXPECT_THROW(ewaz().verify(wert, nullptr), std::invalid_argument);
        EXPECT_THROW(ewaz().convert(wert, nullptr), std::invalid_argument);
        EXPECT_THROW(ewaz().convertBack(wert, nullptr), std::invalid_argument);
    }
}

TEST(EWAzKonvertierung, DisplayToTransferForm)
{
    DefdatenSteuernummer defdaten;
    const struct {
        const char* anzeige;
        const char* uebermittlung;
    } faelle[] = {
        {"102-123-4567-890-123-3@BY", "9102412345678901233"},
        {"10212345678901233@BY", "9102412345678901233"},
        {"102 123/4567.890-123-3@BY", "9102412345678901233"},
        {"055-123-4567-890-123-3@SL", "1055412345678901233"},
        {"27/123/45678@BE", "1127012345678"},
        {"101-123-1-56789-9@NW", "510151231567899"},
        {"01-123-9-123456-789-0@BW", "2801412391234567890"},
    };
    for (const auto& fall : faelle) {
        // The result carries both a value and an error text; an empty error text is the sign of
        // success.
        const KonvertierungsErgebnis ergebnis = ewaz().convert(fall.anzeige, &defdaten);
        EXPECT_EQ(ergebnis.wert, fall.uebermittlung) << fall.anzeige;
        EXPECT_EQ(ergebnis.fehler, "") << fall.anzeige;
    }
}

TEST(EWAzKonvertierung, IllFormedDisplayFormsAreReturnedWithOneMessage)
{
    DefdatenSteuernummer defdaten;
    // Makes XY known to the host, so its failure below must come from the verifier's own list of
    // states. An abbreviation has to pass both.
    defdaten.kuerzel.insert("XY");
    for (const char* wert : {
             "102--123-4567-890-123-3@BY", // two separators
             "102-123-4567-890-123-3@by",  // abbreviation in small letters
             "102-123-4567-890-123-3",     // no abbreviation
             "102-123-4567-890-123-3@",    // empty abbreviation
             "102-123-4567-890-123-3@XY",  // known to the host, not a state
             "155-123-4567-890-123-3@SL",  // 1155 does not begin with 10
             "",
         }) {
        const KonvertierungsErgebnis ergebnis = ewaz().convert(wert, &defdaten);
        // On failure the input comes back unchanged, so a caller can keep showing what was entered
        // but must look at the error text to notice the failure.
        EXPECT_EQ(ergebnis.wert, wert);
        EXPECT_EQ(ergebnis.fehler, kKonvertierungsFehler) << wert;
    }
    // The host decides too: an abbreviation it does not know fails.
    defdaten.kuerzel.erase("BY");
    EXPECT_EQ(ewaz().convert("102-123-4567-890-123-3@BY", &defdaten).fehler, kKonvertierungsFehler);
}

TEST(EWAzKonvertierung, TransferToDisplayFormAndBack)
{
    DefdatenSteuernummer defdaten;
    const struct {
        const char* uebermittlung;
        const char* anzeige;
    } faelle[] = {
        {"9102412345678901233", "10212345678901233@BY"}, {"510151231567899", "1011231567899@NW"},
        {"2801412345678901236", "0112345678901236@BW"},  {"2601412345678901236", "0112345678901236@HE"},
        {"2313412345678901231", "1312345678901231@NI"},  {"2171001123455", "7101123455@SH"},
        {"3046412345678901236", "04612345678901236@BB"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.uebermittlung);
        const KonvertierungsErgebnis anzeige = ewaz().convertBack(fall.uebermittlung, &defdaten);
        EXPECT_EQ(anzeige.wert, fall.anzeige);
        EXPECT_EQ(anzeige.fehler, "");
        // The round trip works because convert accepts the separator-free form that convertBack
        // writes and restores the dropped digits from the abbreviation.
        EXPECT_EQ(ewaz().convert(anzeige.wert, &defdaten).wert, fall.uebermittlung);
    }
    // Only the check digit is wrong here, 4 instead of 3: convertBack verifies the reference
    // before changing it and returns it as it was.
    const KonvertierungsErgebnis ungueltig = ewaz().convertBack("9102412345678901234", &defdaten);
    EXPECT_EQ(ungueltig.wert, "9102412345678901234");
    EXPECT_EQ(ungueltig.fehler,
              "Konvertiere nur gültige Aktenzeichen. Sie haben ein ungültiges Aktenzeichen angegeben.");
}

TEST(EWAzKonvertierung, PatternNotation)
{
    // In this notation Z takes a digit, B a capital letter, 9 only the digit 9, and - at most one
    // separator, which may be left out. The bar separates alternatives. The second argument equals
    // the length of the pattern text, here 10.
    const Pattern muster = EWAzVerifier::uebersetzeMuster("ZZ-9B@BB|Z", 10);
    for (const std::string wert : {"12-9A@BY", "129A@BY", "12/9A@XX", "3"}) {
        PatternMatcher matcher(muster, wert);
        EXPECT_TRUE(matcher.matches()) << wert;
    }
    // The bar splits the whole pattern, and a match must cover the whole text: "3" alone fits the
    // second alternative above, but "12-9A@BY3" fits neither, although it is one followed by the
    // other.
    for (const std::string wert : {"12--9A@BY", "128A@BY", "129a@BY", "12-9A@BY3"}) {
        PatternMatcher matcher(muster, wert);
        EXPECT_FALSE(matcher.matches()) << wert;
    }
    try {
        // A dot may separate groups in a display form but is no character of the notation, so the
        // translation throws instead of treating it as a wildcard or a literal.
        EWAzVerifier::uebersetzeMuster("ZZ.Z", 4);
        FAIL();
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "Unhandled character in pseudo-regex encountered: '.'");
    }
}
