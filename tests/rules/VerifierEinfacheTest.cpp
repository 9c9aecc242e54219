/*
 * Checks the simpler field types, from bank codes and dates to tax identifiers, against lists of
 * values and expected error codes, where 0 means accepted. Each verifier is a singleton behind a
 * common interface, found either directly or by its type name, and pruefe runs a list through it.
 * Many values are chosen to break one rule only, so the code returned also fixes the order in
 * which the rules are applied. Definition data from the host are optional here and change the
 * outcome only where a test passes them. The last test covers the error texts that belong to such
 * codes.
 */
#include "FakeDefdatenSteuernummer.h"

#include "rules/verifier/FeldtypVerifier.h"
#include "rules/verifier/FeldtypVordefiniertLookup.h"
#include "rules/verifier/TopLevelDomains.h"
#include "rules/verifier/UtilFehlerLookup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

using namespace kavronrules_48_0;
using verifiertest::DefdatenSteuernummer;

namespace {

// One value and the code verify must return for it. The text is only pointed to, so strings built
// at run time have to outlive the call that uses them.
struct Fall {
    const char* wert;
    int erwartet;
};

// Passes null definition data unless a test supplies some, so most lists here also show that the
// verifier works without them.
void pruefe(IFeldtypVordefiniert& verifier, std::initializer_list<Fall> faelle,
            const IDefdatenSteuernummer* defdaten = nullptr)
{
    for (const Fall& fall : faelle) {
        // The value is printed in quotes so that empty strings and stray blanks can be seen in a
        // failure message.
        EXPECT_EQ(verifier.verify(fall.wert, defdaten), fall.erwartet) << '"' << fall.wert << '"';
    }
}

} // namespace

TEST(FeldtypVerifier, EveryTypeNameHasItsOwnSingleton)
{
    // Compares addresses, not behaviour: a name has to lead to the very object its class hands
    // out.
    const std::map<std::string, IFeldtypVordefiniert*> erwartet = {
        {"BIC", &BICVerifier::getInstance()},
        {"IBAN", &IBANVerifier::getInstance()},
        {"DATUM_MMJJ", &DatumMMJJVerifier::getInstance()},
        {"DATUM_TTMMJJ", &DatumTTMMJJVerifier::getInstance()},
        {"Laenderkuerzel", &LaenderkuerzelVerifier::getInstance()},
        {"EMail", &EMailVerifier::getInstance()},
        {"IDNr", &IdNrVerifier::getInstance()},
        {"WirtschaftsIdentifikationsnummer", &WIdNrVerifier::getInstance()},
        {"Steuernummer", &SteuernummerVerifier::getInstance()},
        {"Bundessteuernummer", &BundessteuernummerVerifier::getInstance()},
        {"Bundesfinanzamtsnummer", &BundesfinanzamtsnummerVerifier::getInstance()},
        {"EinheitswertAktenzeichen", &EWAzVerifier::getInstance()},
        {"UStIdNr", &UStIdNrVerifier::getInstance()},
        {"deutscheUStIdNr", &DeutscheUStIdNrVerifier::getInstance()},
    };
    std::set<IFeldtypVordefiniert*> verschieden;
    for (const auto& [name, verifier] : erwartet) {
        EXPECT_EQ(&getFeldtypVordefiniert(name), verifier) << name;
        verschieden.insert(verifier);
    }
    // The pointers go into a set, so two names that shared a verifier would leave fewer than 14
    // entries.
    EXPECT_EQ(verschieden.size(), 14u);
}

TEST(FeldtypVerifier, UnconvertedTypesKeepEveryValue)
{
    DefdatenSteuernummer defdaten;
    // Steuernummer and EinheitswertAktenzeichen are left out on purpose of this list: the twelve
    // types here hand a value through in both directions, even an ill-formed one, and need no
    // definition data for it.
    for (const char* name : {"BIC", "IBAN", "DATUM_MMJJ", "DATUM_TTMMJJ", "Laenderkuerzel", "EMail", "IDNr",
                             "WirtschaftsIdentifikationsnummer", "UStIdNr", "deutscheUStIdNr", "Bundessteuernummer",
                             "Bundesfinanzamtsnummer"}) {
        IFeldtypVordefiniert& verifier = getFeldtypVordefiniert(name);
        for (const char* wert : {"", "ungültig @ 12", "113/123/45671@91"}) {
            // The casts give both list elements the same pointer type, without which the braced
            // list could not be deduced for the loop.
            for (const IDefdatenSteuernummer* d : {static_cast<const IDefdatenSteuernummer*>(nullptr),
                                                   static_cast<const IDefdatenSteuernummer*>(&defdaten)}) {
                const KonvertierungsErgebnis hin = verifier.convert(wert, d);
                const KonvertierungsErgebnis zurueck = verifier.convertBack(wert, d);
                EXPECT_EQ(hin.wert, wert) << name;
                EXPECT_EQ(zurueck.wert, wert) << name;
                // Joining the two error texts checks both at once, since the result is empty only
                // if each part is.
                EXPECT_EQ(hin.fehler + zurueck.fehler, "") << name;
            }
        }
    }
}

TEST(BICVerifier, FormAndCountry)
{
    // A code has 8 or 11 characters; 9, 10 and 12 give 101. Form comes before country: "deutDEff"
    // passes because only the country at positions 5 and 6 must be in capitals, and "DEUTdeFF"
    // gives 102, not 101. The value with the umlaut is exactly 8 bytes long in UTF-8, so its
    // length would pass and only the check of its characters rejects it.
    pruefe(BICVerifier::getInstance(), {
                                           {"DEUTDEFF", 0},
                                           {"DEUTDEFF500", 0},
                                           {"deutDEff", 0},
                                           {"DEUTDEFF5", 101},
                                           {"DEUTDEFF50", 101},
                                           {"DEUTDEFF5000", 101},
                                           {"DEUT DEFF", 101},
                                           {"DEUT-EFF", 101},
                                           {"D\xc3\x9cTDEFF", 101},
                                           {"", 101},
                                           {"DEUTdeFF", 102},
                                           {"CHASUS33", 102},
                                           {"BNPAYTPP", 0},
                                       });
}

TEST(IBANVerifier, FormCountryAndCheckDigits)
{
    // The checks run from general to specific: 601 for the outer form, 602 for the country, 603
    // for the country's own length and structure, 604 for the check digits. The country must be in
    // capitals, hence 602 for "de". In the modulo 97 test the rearranged number must leave
    // remainder 1: with DE88 instead of DE89 it is one less and leaves 0, and with the last
    // account digit raised by one it grows by 1,000,000 and leaves 28.
    pruefe(IBANVerifier::getInstance(), {
                                            {"DE89370400440532013000", 0},
                                            {"GB82WEST12345698765432", 0},
                                            {"AT611904300234573201", 0},
                                            {"BE68539007547034", 0},
                                            {"FR1420041010050500013M02606", 0},
                                            {"NL91ABNA0417164300", 0},
                                            {"IE29AIBK93115212345678", 0},
                                            {"CH920076201162385295a", 0}, // small letter counts like a capital
                                            {"DE89 3704 0044 0532 0130 00", 601},
                                            {"DE8", 601},
                                            {"", 601},
                                            {"de89370400440532013000", 602},
                                            {"US64SVBKUS6S3300958879", 602},
                                            {"DE8937040044053201300", 603},
                                            {"DE893704004405320130000", 603},
                                            {"DE68370400440000000000", 603}, // no account
                                            {"BG80bnbg96611020345678", 603},
                                            {"GB82west12345698765432", 603},
                                            {"DE89370400440532013001", 604},
                                            {"DE88370400440532013000", 604},
                                        });
}

TEST(DatumVerifier, MonthAndYear)
{
    // Exactly two digits, a dot and two digits are accepted, with the month from 01 to 12. The
    // year may be any pair of digits, so 00 and 99 both pass.
    pruefe(DatumMMJJVerifier::getInstance(), {
                                                 {"01.00", 0},
                                                 {"09.19", 0},
                                                 {"12.99", 0},
                                                 {"00.19", 401},
                                                 {"13.19", 401},
                                                 {"19.19", 401},
                                                 {"1.19", 401},
                                                 {"01.2019", 401},
                                                 {"01/19", 401},
                                                 {"01 19", 401},
                                                 {"", 401},
                                             });
}

TEST(DatumVerifier, DayMonthAndYear)
{
    // The length of the month is checked together with the leap year. 29.02.00 passes, so the year
    // 00 counts as a leap year, which fits 2000 but not 1900; 29.02.19 fails. The values with day
    // 31 cover each of the four months that have 30 days.
    pruefe(DatumTTMMJJVerifier::getInstance(),
           {
               {"29.02.20", 0},     {"29.02.00", 0},   {"28.02.19", 0},   {"29.02.19", 401}, {"30.02.20", 401},
               {"30.04.19", 0},     {"31.04.19", 401}, {"31.06.19", 401}, {"31.09.19", 401}, {"31.11.19", 401},
               {"30.11.19", 0},     {"31.01.19", 0},   {"31.12.19", 0},   {"32.01.19", 401}, {"39.12.19", 401},
               {"00.01.19", 401},   {"01.00.19", 401}, {"01.13.19", 401}, {"01.19.19", 401}, {"1.1.19", 401},
               {"01.01.2019", 401}, {"01-01-19", 401},
           });
}

TEST(EMailVerifier, FormAndTopLevelDomain)
{
    // A domain label may have 63 characters, so these two strings lie on either side of the limit.
    const std::string label63(63, 'a');
    const std::string label64(64, 'a');
    // Held in named variables because the list below takes only their c_str() pointers, which must
    // stay valid until pruefe has returned.
    const std::string mit63 = "max@" + label63 + ".de";
    const std::string mit64 = "max@" + label64 + ".de";
    // The part before the @ is treated loosely, so leading, trailing and double dots pass, but
    // letters outside ASCII do not. The domain is strict: no empty label, no hyphen at a label's
    // edge, no dot at the end. Its last label must be a listed top-level domain in any case, and
    // may stand alone, so "max@de" passes and "max@localhost" fails. Cyrillic domains pass only in
    // their xn-- form.
    pruefe(EMailVerifier::getInstance(), {
                                             {"max@example.de", 0},
                                             {"max@example.DE", 0},
                                             {"max@example.De", 0},
                                             {"max@de", 0},
                                             {"a.b-c+d@sub.example.com", 0},
                                             {".max.@example.de", 0},
                                             {"a..b@example.de", 0},
                                             {"max@example.xn--p1ai", 0},
                                             {mit63.c_str(), 0},
                                             {"max@localhost", 501},
                                             {"max@example.invalidtld", 501},
                                             {"m\xc3\xa4x@example.de", 501},
                                             {"max mustermann@example.de", 501},
                                             {"max@@example.de", 501},
                                             {"max@-example.de", 501},
                                             {"max@example-.de", 501},
                                             {mit64.c_str(), 501},
                                             {"max@example..de", 501},
                                             {"max@example.de.", 501},
                                             {"max@\xd0\xbf\xd1\x80.\xd1\x80\xd1\x84", 501},
                                             {"", 501},
                                         });
}

TEST(EMailVerifier, CarriedListOfTopLevelDomains)
{
    const std::set<std::string>& domains = getTopLevelDomains();
    // Size, version line and the two outermost names belong to one state of the list and have to
    // be changed together when the list is replaced.
    EXPECT_EQ(domains.size(), 1498u);
    EXPECT_EQ(getTopLevelDomainsVersion(), "# Version 2021042200, Last Updated Thu Apr 22 07:07:01 2021 UTC");
    // A std::set is sorted, so begin and rbegin give the alphabetically first and last name.
    EXPECT_EQ(*domains.begin(), "aaa");
    EXPECT_EQ(*domains.rbegin(), "zw");
    for (const std::string& name : domains) {
        // The names are stored in small letters, so an address ending in .DE can only be found if
        // case is evened out before the lookup.
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), std::string::npos) << name;
    }
    // The version line belongs beside the names, not among them; the text is in small letters here
    // because a line taken in as a name would have been lowered like the others.
    EXPECT_EQ(domains.count("# version 2021042200, last updated thu apr 22 07:07:01 2021 utc"), 0u);
}

// The names by which the carried version differs from the root zone's list
// of December 2022: nineteen removed from the zone since, which pass, and
// two added since, which do not.
TEST(EMailVerifier, TopLevelDomainsOfTheCarriedVersionOnly)
{
    // Taking over the later list named above would turn every result here round. Some names are in
    // capitals or stand directly after the @, so the lookup is tested in those forms too.
    pruefe(EMailVerifier::getInstance(), {
                                             {"max@example.budapest", 0},
                                             {"max@example.DUCK", 0},
                                             {"max@example.xn--3oq18vl8pn36a", 0},
                                             {"max@example.XN--JLQ61U9W7B", 0},
                                             {"max@adac", 0},
                                             {"max@example.afamilycompany", 0},
                                             {"max@example.bugatti", 0},
                                             {"max@example.cancerresearch", 0},
                                             {"max@example.csc", 0},
                                             {"max@example.glade", 0},
                                             {"max@example.lixil", 0},
                                             {"max@example.loft", 0},
                                             {"max@example.off", 0},
                                             {"max@example.qvc", 0},
                                             {"max@example.raid", 0},
                                             {"max@example.rmit", 0},
                                             {"max@example.scjohnson", 0},
                                             {"max@example.ses", 0},
                                             {"max@example.swiftcover", 0},
                                             {"max@example.kids", 501},
                                             {"max@example.MUSIC", 501},
                                             {"max@kids", 501},
                                         });
}

TEST(EMailVerifier, CarriedListIsGeneratedFromTheCommittedOne)
{
    // Needs python3 on the path and a shell. TAVIK_SOURCE_DIR has to be a string literal, since it
    // is joined with its neighbours at compile time; the single quotes keep a path with blanks in
    // one piece. The script's error output is sent to standard output, and any exit status other
    // than 0 fails the test.
    const std::string befehl = "python3 '" TAVIK_SOURCE_DIR "/tools/gen_top_level_domains.py' --check 2>&1";
    EXPECT_EQ(std::system(befehl.c_str()), 0) << "run tools/gen_top_level_domains.py after editing its list";
}

TEST(LaenderkuerzelVerifier, TheHostDecides)
{
    DefdatenSteuernummer defdaten;
    // Replaces the whole set, so these two abbreviations are all the host knows; small letters are
    // not converted, and "at" fails.
    defdaten.kuerzel = {"AT", "BY"};
    pruefe(LaenderkuerzelVerifier::getInstance(), {{"AT", 0}, {"BY", 0}, {"at", 801}, {"", 801}}, &defdaten);
    // Without definition data there is nobody to ask, and every value passes, even an empty one.
    pruefe(LaenderkuerzelVerifier::getInstance(), {{"at", 0}, {"", 0}, {"irgendwas", 0}});
}

TEST(IdNrVerifier, LengthDigitsDistributionCheckDigitTestNumber)
{
    // The order of the checks is length (703), digits (701), distribution (702), check digit
    // (704), test number (705). Only the first ten digits count for the distribution: in
    // 12345678903 the 3 occurs twice, but the second one is the check digit, so no digit is
    // repeated and 702 results. A leading 0 marks a test number, reported only if all else is
    // right: 01023456787 gives 705, while 01023456788 already fails with 704.
    pruefe(IdNrVerifier::getInstance(), {
                                            {"86095742719", 0},   {"12345678911", 0},    {"11234567890", 0},
                                            {"11213456783", 0}, // three times, not in a row
                                            {"0860957427", 703},  {"860957427190", 703}, {"", 703},
                                            {"8609574271a", 701}, {"8609574271 ", 701},  {"+8609574271", 701},
                                            {"12345678903", 702}, // no digit twice
                                            {"11121314567", 702}, // four times
                                            {"11223456785", 702}, // two digits twice
                                            {"11123456786", 702}, // three in a row
                                            {"02345678911", 702}, // distribution before check digit
                                            {"86095742718", 704}, {"01023456787", 705},  {"00123456785", 705},
                                            {"01023456788", 704},
                                        });
}

TEST(WIdNrVerifier, PrefixAndGermanCheck)
{
    // 1701 covers the form, a capital DE with nine digits directly behind it, and 1702 the number
    // itself. The accepted values fit the MOD 11,10 method: for 12345678 the running product ends
    // at 3, and 11 - 3 = 8 is the check digit. For 10000009 it ends at 1, and the resulting 10 is
    // written as 0, which the second value covers.
    pruefe(WIdNrVerifier::getInstance(), {
                                             {"DE123456788", 0},
                                             {"DE100000090", 0},
                                             {"DE12345678", 1701},
                                             {"DE1234567880", 1701},
                                             {"de123456788", 1701},
                                             {"DE 123456788", 1701},
                                             {"DE023456788", 1702},
                                             {"DE123456789", 1702},
                                         });
}

TEST(UtilFehlerLookup, DropsTheLeadingFieldReference)
{
    const UtilFehlerLookup lookup;
    // Code 0 stands for no error and gives an empty text, not an exception.
    EXPECT_EQ(lookup.getFehlertext("ungueltigesEinheitswertAktenzeichen", 0), "");
    EXPECT_EQ(lookup.getFehlertext("ungueltigesEinheitswertAktenzeichen", 1601),
              "Sie haben ein ungültiges Aktenzeichen angegeben.");
    // Only the first colon ends the reference.
    EXPECT_EQ(lookup.getFehlertext("ungueltigeIBAN", 602),
              "Ungültige IBAN: Der angegebene Ländercode ist ungültig oder wird aktuell im KAVRON-Verfahren nicht "
              "unterstützt.");
    // A text that does not begin with "Feld", or has no colon, stays whole.
    const DefaultFehlerLookup voll;
    // DefaultFehlerLookup supplies the untouched text for comparison, so these lines do not depend
    // on its wording.
    EXPECT_EQ(lookup.getFehlertext("ungueltigesDatumMMJJ", 401), voll.getFehlertext("ungueltigesDatumMMJJ", 401));
    EXPECT_EQ(lookup.getFehlertext("testIDNummer", 705), voll.getFehlertext("testIDNummer", 705));
    // An unknown check name throws, so a misspelt name cannot pass for a check without a message.
    EXPECT_THROW(lookup.getFehlertext("gibtsNicht", 1), std::runtime_error);
}
