/*
 * Exercises the check of German tax numbers, their conversion between transmitted and display
 * form, and two related verifiers, against a fake source of definition data. A test builds its own
 * fake, changes one layout, pattern, method or office, and reads the result code; the fake's
 * counters and its last recorded question show which checks were reached. Codes 1001 to 1005
 * follow the order of the checks: outer form, office, district, negative patterns, check digit.
 * The verifiers are singletons, so their pattern cache is shared by the tests while definition
 * data are not.
 */
#include "FakeDefdatenSteuernummer.h"

#include "rules/verifier/FeldtypVerifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <stdexcept>
#include <thread>

using namespace kavronrules_48_0;
using verifiertest::DefdatenSteuernummer;

namespace {

SteuernummerVerifier& stnr() { return SteuernummerVerifier::getInstance(); }

const std::string kFehlertext = "Feld '$<fieldName>$': Sie haben eine ungültige Steuernummer angegeben.";

// One valid number per state of the fake data, with its display form; the
// check digits were computed outside this code base.
struct Landesnummer {
    const char* kuerzel;
    const char* uebermittlung;
    const char* anzeige;
};

// The transmitted form has 13 digits: four for the office, a 0, seven for the district and what
// follows it, and the check digit. A two-digit office group is put behind the whole state, so 28
// and "13" give 2813; a three-digit group goes behind the state's first digit, so 30 and "013"
// give 3013.
const Landesnummer kLandesnummern[] = {
    {"BW", "2813012345672", "13123/45672@28"},   {"BY", "9113012345671", "113/123/45671@91"},
    {"BE", "1113012345678", "13/123/45678@11"},  {"BB", "3013012345675", "013/123/45675@30"},
    {"HB", "2413012345676", "13 123 45676@24"},  {"HH", "2213012345671", "13/123/45671@22"},
    {"HE", "2613012345674", "013 123 45674@26"}, {"MV", "4013012345673", "013/123/45673@40"},
    {"NI", "2313012345673", "13/123/45673@23"},  {"NW", "5113012345674", "113/1234/5674@51"},
    {"RP", "2713012345673", "13/123/45673@27"},  {"SL", "1013012345679", "013/123/45679@10"},
    {"SN", "3227012367898", "227/123/67898@32"}, {"ST", "3113012345672", "113/123/45672@31"},
    {"SH", "2113012345674", "13 123 45674@21"},  {"TH", "4113012345670", "113/123/45670@41"},
};

std::string mitPruefziffer(std::string wert, int ziffer)
{
    // Index 12 is the last of the 13 digits, so callers have to pass a full-length number.
    wert[12] = static_cast<char>('0' + ziffer);
    return wert;
}

} // namespace

TEST(SteuernummerVerifier, EveryStateAndMethodAcceptsItsNumberAndRejectsAnotherCheckDigit)
{
    DefdatenSteuernummer defdaten;
    for (const Landesnummer& fall : kLandesnummern) {
        SCOPED_TRACE(fall.kuerzel);
        const std::string wert = fall.uebermittlung;
        EXPECT_EQ(stnr().verify(wert, &defdaten), 0);
        // The step modulo 10 keeps the changed value a single digit: the right digit 9 of SL
        // becomes 0.
        const int richtig = wert[12] - '0';
        EXPECT_EQ(stnr().verify(mitPruefziffer(wert, (richtig + 1) % 10), &defdaten), 1005);
    }
}

TEST(SteuernummerVerifier, OuterFormIsCheckedWithAndWithoutDefinitionData)
{
    DefdatenSteuernummer defdaten;
    // In turn: twelve digits, fourteen digits, a letter, a 1 where the fifth digit has to be 0,
    // nothing at all, and a leading blank.
    for (const char* wert :
         {"911301234567", "91130123456711", "9113A12345671", "9113112345671", "", " 9113012345671"}) {
        SCOPED_TRACE(wert);
        EXPECT_EQ(stnr().verify(wert, nullptr), 1001);
        EXPECT_EQ(stnr().verify(wert, &defdaten), 1001);
    }
    // Without definition data a well-formed number is not checked further.
    EXPECT_EQ(stnr().verify("9113012345670", nullptr), 0);
    // With the last argument false, missing definition data end the check before the pattern is
    // applied: "x" does not match [0-9] and still gives 0.
    EXPECT_EQ(stnr().checkSteuernummer("x", nullptr, Pattern("[0-9]", 0), false), 0);
}

TEST(SteuernummerVerifier, ChecksRunInOrderAndStopAtTheFirstFinding)
{
    DefdatenSteuernummer defdaten;
    defdaten.unbekannteFinanzaemter.insert(9113);
    EXPECT_EQ(stnr().verify("9113012345671", &defdaten), 1002);
    // A finding ends the check, so an unknown office leaves layout, patterns and method unasked.
    EXPECT_EQ(defdaten.formatierungAufrufe + defdaten.musterAufrufe + defdaten.verfahrenAufrufe, 0);

    DefdatenSteuernummer nullBezirk;
    // This pattern matches any number, so 1003 instead of 1004 proves that the zero district,
    // digits six to eight, is found before the patterns are looked at.
    nullBezirk.muster[91] = {{".*", "alles"}};
    EXPECT_EQ(stnr().verify("9113000045671", &nullBezirk), 1003);
    EXPECT_EQ(nullBezirk.musterAufrufe, 0);

    DefdatenSteuernummer negativ;
    negativ.muster[91] = {{"1.*", "a"}, {"9113.*", "b"}, {"91.*", "c"}};
    EXPECT_EQ(stnr().verify("9113012345671", &negativ), 1004);
    EXPECT_EQ(negativ.verfahrenAufrufe, 0);

    // The number contains a 1 but does not begin with it, so a result of 0 shows that a pattern
    // has to match from the start.
    negativ.muster[91] = {{"1.*", "a"}, {"8.*", "b"}};
    EXPECT_EQ(stnr().verify("9113012345671", &negativ), 0);
    // The method is asked for with the state, the office and the district.
    EXPECT_EQ(negativ.letzteVerfahrensfrage, (std::vector<int32_t>{91, 9113, 123}));

    // Patterns of plain digits, as the host's own are, answer alike.
    negativ.muster[91] = {{"9[0-9]{3}0999[0-9]{5}", "a"}, {"9113012345678|91[0-9]{3}", "b"}};
    EXPECT_EQ(stnr().verify("9113099945671", &negativ), 1004);
    // The first alternative differs in the last digit and the second covers just the five digits
    // 91130. Neither matches the whole number, which is what a negative pattern has to do.
    EXPECT_EQ(stnr().verify("9113012345671", &negativ), 0);
}

TEST(SteuernummerVerifier, MethodNameMustMatchExactly)
{
    // The check digit is right for the method the fake normally names; a name that is not known
    // exactly gives 1005 instead of passing or throwing.
    for (const char* name : {"11ER-Verfahren", "11er-Verfahren ", "", "3er-Verfahren"}) {
        DefdatenSteuernummer defdaten;
        defdaten.verfahrenJeLand[91].name = name;
        EXPECT_EQ(stnr().verify("9113012345671", &defdaten), 1005) << name;
    }
}

TEST(SteuernummerVerifier, CheckDigitBoundaries)
{
    DefdatenSteuernummer defdaten;
    // Weighted sum divisible by 11: check digit 0.
    EXPECT_EQ(stnr().verify("9101010000000", &defdaten), 0);
    // Remainder 1 asks for 10: no digit passes; likewise remainder 10 in
    // the NRW method.
    for (int ziffer = 0; ziffer <= 9; ++ziffer) {
        EXPECT_EQ(stnr().verify(mitPruefziffer("9101010000080", ziffer), &defdaten), 1005);
        EXPECT_EQ(stnr().verify(mitPruefziffer("5101010000060", ziffer), &defdaten), 1005);
    }
}

TEST(SteuernummerVerifier, MethodArithmetic)
{
    // With a single factor other than zero, the first digit alone decides the sum, so the expected
    // check digits can be worked out by hand.
    const std::vector<int> nurErste = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<int> vierErste = {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Modified method: products 10, 18 and 20 count 1, 9 and 1.
    EXPECT_TRUE(SteuernummerVerifier::checkModifiziertes11erVerfahren("5000000000000", 9, nurErste));
    // The check digit fills the count up to ten: 1 with 9 in the line above, 9 with 1 here. The
    // two-method cases below follow the same pattern with 4 and 6.
    EXPECT_TRUE(SteuernummerVerifier::checkModifiziertes11erVerfahren("9000000000000", 1, nurErste));
    EXPECT_TRUE(SteuernummerVerifier::checkModifiziertes11erVerfahren("5000000000000", 9, vierErste));
    // Two-method: digit 9 with summand 3 and factor 2 counts 4; with summand
    // 0 the product 18 counts 9. An empty summand list expects 0.
    EXPECT_TRUE(SteuernummerVerifier::check2erVerfahren("9000000000000", 6, nurErste, {3}));
    EXPECT_TRUE(SteuernummerVerifier::check2erVerfahren("9000000000000", 1, nurErste, {0}));
    EXPECT_TRUE(SteuernummerVerifier::check2erVerfahren("9999999999999", 0, nurErste, {}));
    // Digit 1 times factor 2 leaves remainder 2. This method expects 11 minus 2, which is 9; the
    // NRW method below expects the remainder itself.
    EXPECT_TRUE(SteuernummerVerifier::check11erVerfahren("1000000000000", 9, nurErste));
    EXPECT_TRUE(SteuernummerVerifier::check11erVerfahrenNRW("1000000000000", 2, nurErste));
}

TEST(SteuernummerVerifier, DigitFunctions)
{
    EXPECT_EQ(SteuernummerVerifier::getEinerstelle(47), 7);
    EXPECT_EQ(SteuernummerVerifier::getQuersumme(0), 0);
    EXPECT_EQ(SteuernummerVerifier::getQuersumme(987), 24);
    EXPECT_EQ(SteuernummerVerifier::getEinstelligeQuersumme(7), 7);
    EXPECT_EQ(SteuernummerVerifier::getEinstelligeQuersumme(18), 9);
    // Needs two rounds: 9 + 9 is 18, then 1 + 8 is 9.
    EXPECT_EQ(SteuernummerVerifier::getEinstelligeQuersumme(99), 9);
    EXPECT_THROW(SteuernummerVerifier::getEinerstelle(-1), std::domain_error);
    EXPECT_THROW(SteuernummerVerifier::getQuersumme(-10), std::domain_error);
}

TEST(SteuernummerVerifier, UnusableDefinitionsRaiseClearErrors)
{
    // Returns the exception's text, or an empty string when verify does not throw, so a missing
    // exception shows up as a text mismatch.
    const auto meldung = [](DefdatenSteuernummer& defdaten) -> std::string {
        try {
            stnr().verify("9113012345671", &defdaten);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    };
    DefdatenSteuernummer elf;
    elf.verfahrenJeLand[91].faktoren.pop_back();
    EXPECT_EQ(meldung(elf),
              "Der Array mit den im Pruefziffernverfahren notwendigen Faktoren hat nicht die erwartete Laenge 12.");

    DefdatenSteuernummer syntax;
    syntax.muster[91] = {{"(91", ""}};
    EXPECT_EQ(meldung(syntax), "Das Negativmuster \"(91\" hat eine ungueltige Syntax.");

    // More summands than factors would read past both.
    DefdatenSteuernummer summanden;
    summanden.verfahrenJeLand[91].name = "2er-Verfahren";
    summanden.verfahrenJeLand[91].summanden.assign(13, 1);
    EXPECT_THROW(stnr().verify("9113012345671", &summanden), std::runtime_error);

    DefdatenSteuernummer negativerSummand;
    negativerSummand.verfahrenJeLand[91].name = "2er-Verfahren";
    // Any digit plus -20 is negative, which the digit functions refuse. std::domain_error is a
    // logic_error, so an expectation of std::runtime_error would not match it.
    negativerSummand.verfahrenJeLand[91].summanden = {-20};
    EXPECT_THROW(stnr().verify("9113012345671", &negativerSummand), std::domain_error);

    // A district length outside 1 to 7 is a broken layout, not a read past
    // the number.
    for (int laenge : {0, -1, 8, 100}) {
        // Seven digits are the most that fit between the 0 in fifth place and the check digit.
        DefdatenSteuernummer bezirk;
        bezirk.layouts[91].bezirk = laenge;
        EXPECT_THROW(stnr().verify("9113012345671", &bezirk), std::runtime_error) << laenge;
    }
}

TEST(SteuernummerVerifier, FehlertextNamesEveryFinding)
{
    DefdatenSteuernummer defdaten;
    EXPECT_EQ(stnr().getFehlertext("9113012345671", &defdaten), "");
    EXPECT_EQ(stnr().getFehlertext("91130123456", &defdaten), kFehlertext);
    EXPECT_EQ(stnr().getFehlertext("9113012345672", &defdaten), kFehlertext);
}

TEST(SteuernummerKonvertierung, EveryLayoutConvertsBothWays)
{
    DefdatenSteuernummer defdaten;
    for (const Landesnummer& fall : kLandesnummern) {
        SCOPED_TRACE(fall.kuerzel);
        const KonvertierungsErgebnis zurueck = stnr().convertBack(fall.uebermittlung, &defdaten);
        EXPECT_EQ(zurueck.wert, fall.anzeige);
        EXPECT_EQ(zurueck.fehler, "");
        const KonvertierungsErgebnis hin = stnr().convert(fall.anzeige, &defdaten);
        EXPECT_EQ(hin.wert, fall.uebermittlung);
        EXPECT_EQ(hin.fehler, "");
    }
}

TEST(SteuernummerKonvertierung, MalformedDisplayFormsComeBackWithTheErrorText)
{
    DefdatenSteuernummer defdaten;
    // Gives state 7 a layout, so that the entry ending in @07 gets past the lookup and is refused
    // for its leading zero. Without this line it would fail as an unknown state and prove nothing
    // about the zero.
    defdaten.layouts[7] = defdaten.layouts[22];
    for (const char* wert : {
             "113/123/45671@",    // no state
             "113/123/45671@9a",  // not a number
             "113/123/45671@ 91", // blank
             "113/123/45671@8",   // unknown state: the definition data throw
             "113/123/4567@91",   // a digit short
             "113-123-45671@91",  // other separators
             "13/123/45671@07",   // leading zero: state 7's office begins "7", not "07"
             "13/123/45675@30",   // two office digits where the state shows three
             "213/123/45671@91",  // 9213 does not begin with 91
             "113/123/45671",     // no "@": the user's input, not the environment's fault
         }) {
        SCOPED_TRACE(wert);
        const KonvertierungsErgebnis ergebnis = stnr().convert(wert, &defdaten);
        EXPECT_EQ(ergebnis.wert, wert);
        EXPECT_EQ(ergebnis.fehler, kFehlertext);
    }
}

TEST(SteuernummerKonvertierung, ConvertChecksOnlyTheFormAndConvertBackOnlyValidNumbers)
{
    DefdatenSteuernummer defdaten;
    // The right check digit would be 1. convert takes the 9 because it looks at the form alone,
    // while convertBack verifies first and hands the number back unconverted.
    const KonvertierungsErgebnis hin = stnr().convert("113/123/45679@91", &defdaten);
    EXPECT_EQ(hin.wert, "9113012345679");
    EXPECT_EQ(hin.fehler, "");
    const KonvertierungsErgebnis zurueck = stnr().convertBack(hin.wert, &defdaten);
    EXPECT_EQ(zurueck.wert, "9113012345679");
    EXPECT_EQ(zurueck.fehler, "Konvertiere nur gültige Steuernummmern.");

    EXPECT_THROW(stnr().convert("113/123/45671@91", nullptr), std::runtime_error);
    EXPECT_THROW(stnr().convertBack("9113012345671", nullptr), std::runtime_error);
}

TEST(SteuernummerKonvertierung, StatesWithOneLayoutShareOnePattern)
{
    DefdatenSteuernummer defdaten;
    // Comparing addresses relies on cached patterns staying in place: the lookup for 91 must not
    // move the one returned for 22.
    const Pattern& hamburg = stnr().getOberflaechenMuster(defdaten.getFormatierung(22));
    const Pattern& berlin = stnr().getOberflaechenMuster(defdaten.getFormatierung(11));
    const Pattern& bayern = stnr().getOberflaechenMuster(defdaten.getFormatierung(91));
    EXPECT_EQ(&hamburg, &berlin);
    EXPECT_NE(&hamburg, &bayern);
}

TEST(SteuernummerKonvertierung, TaxOfficeNumberFromStateAndGroup)
{
    EXPECT_EQ(SteuernummerVerifier::getBundesfinanzamtsnummer(28, "13", 2), "2813");
    EXPECT_EQ(SteuernummerVerifier::getBundesfinanzamtsnummer(51, "123", 3), "5123");
    // Four digits already are the whole office number, so the state does not enter into it.
    EXPECT_EQ(SteuernummerVerifier::getBundesfinanzamtsnummer(91, "1234", 4), "1234");
    EXPECT_EQ(SteuernummerVerifier::getBundesfinanzamtsnummer(7, "13", 2), "713");
}

TEST(BundessteuernummerVerifier, DelegatesToTheTaxNumberCheck)
{
    DefdatenSteuernummer defdaten;
    auto& verifier = BundessteuernummerVerifier::getInstance();
    // 9116012345678 passes state 91's method (computed outside).
    EXPECT_EQ(verifier.verify("9116012345678", &defdaten), 0);
    // The host is not asked whether the office exists, and the question for the method carries -1
    // in the office's place.
    EXPECT_EQ(defdaten.finanzamtAufrufe, 0);
    EXPECT_EQ(defdaten.letzteVerfahrensfrage, (std::vector<int32_t>{91, -1, 123}));
    // In turn a wrong check digit, a number that SteuernummerVerifier accepts, a zero district and
    // twelve digits. Whatever the cause, the code is 301 and not one of 1001 to 1005.
    for (const char* wert : {"9116012345679", "9113012345671", "9116000045678", "911601234567"}) {
        EXPECT_EQ(verifier.verify(wert, &defdaten), 301) << wert;
    }
    defdaten.muster[91] = {{"91160.*", ""}};
    EXPECT_EQ(verifier.verify("9116012345678", &defdaten), 301);
    EXPECT_EQ(verifier.verify("anything", nullptr), 0);
}

TEST(BundesfinanzamtsnummerVerifier, FourDigitsKnownToTheHost)
{
    DefdatenSteuernummer defdaten;
    defdaten.unbekannteFinanzaemter.insert(9999);
    auto& verifier = BundesfinanzamtsnummerVerifier::getInstance();
    EXPECT_EQ(verifier.verify("9113", &defdaten), 0);
    EXPECT_EQ(verifier.verify("0000", &defdaten), 0);
    EXPECT_EQ(verifier.verify("9999", &defdaten), 202);
    // Signs, a line end and digits of another script are no ASCII digits.
    for (const char* wert : {"911", "91131", "91 3", "", "+911", "-911", "9113\n", "\xd9\xa9\xd9\xa1"}) {
        // The last text is two characters in four bytes, so a check that merely counts bytes would
        // not refuse it.
        EXPECT_EQ(verifier.verify(wert, &defdaten), 201) << wert;
    }
    EXPECT_EQ(verifier.verify("x", nullptr), 0);
}

TEST(SteuernummerKonvertierung, ConcurrentConversionsShareTheCache)
{
    // Each thread has its own definition data, as each run does; the
    // verifier's cache and statics are shared.
    std::vector<std::thread> threads;
    // Threads count mismatches here and the test asserts once after joining them. They hold a
    // reference to the counter, so it has to outlive them.
    std::atomic<int> fehler{0};
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&fehler, t] {
            DefdatenSteuernummer defdaten;
            for (int i = 0; i < 50; ++i) {
                // The offset t lets threads start at different states, so they ask for different
                // layouts at the same time; 50 rounds take each thread through the 16 states more
                // than three times.
                const Landesnummer& fall = kLandesnummern[(t + i) % std::size(kLandesnummern)];
                if (stnr().convert(fall.anzeige, &defdaten).wert != fall.uebermittlung ||
                    stnr().convertBack(fall.uebermittlung, &defdaten).wert != fall.anzeige) {
                    ++fehler;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(fehler.load(), 0);
}
