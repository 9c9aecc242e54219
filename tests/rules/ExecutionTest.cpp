/*
 * Pins down the answers of the rule runtime's controller: three-valued presence tests,
 * comparisons, aggregates, dates, message expansion, reporting and the level mask of partial runs.
 * A typical test builds a Regellauf from stored rows (path, two indexes, occurrence, text), calls
 * its controller with operands parsed from short texts and a binding, and compares the answer.
 * Operand texts put the occurrence first, so E110@-2@1@3 addresses the row stored with {1, 3}, -2.
 * Field state runs through nearly all of it: a value may be stored, absent or refused, and numbers
 * and dates carry that state as marks beside their value. Many cases stand in tables whose rows
 * become one check each, so a new case is usually one more row.
 */
#include "RegellaufHilfe.h"

#include "rules/iface/IApplikationsBed.h"

#include <gtest/gtest.h>

using namespace kavronrules_48_0;
using namespace rulefixture;

namespace {

// Turns a result into text so that a failed check prints a word and not a number. The array
// follows the numeric order 0, 1, 2 of the results, and anything from 3 up, such as the seed 99,
// gives "?" instead of reading past the end. Two calls with the same result return the same
// pointer, which is why EXPECT_EQ, which compares addresses for C strings, works on them.
const char* name(ValidationResult r)
{
    static const char* const names[] = {"TRUE", "UNKNOWN", "FALSE"};
    return r < 3 ? names[r] : "?";
}

// E100 stored, E101 absent, E102 refused by the formal check.
Regellauf& dreiZustaende()
{
    // Built on the first call and then shared by every test that asks for it, so those tests must
    // only read from it. A test that changes the rule, the registry or the sink needs a Regellauf
    // of its own.
    static Regellauf h({{"/EUER/Allg/E100", {1, 1}, -2, "5,00"}, {"/EUER/Allg/E102", {1, 1}, -2, ""}});
    return h;
}

// One row of a table of presence tests: the test, its operands and answer.
using PraesenzTest = ValidationResult& (RuntimeController::*)(ValidationResult&, const IterationState&,
                                                              const Operanden&) const;
// The test field is used only in the failure text; fn decides what runs. Both must be kept in step
// by hand when a row is added.
struct PraesenzFall {
    const char* test;
    PraesenzTest fn;
    Operanden ops;
    ValidationResult want;
};

} // namespace

// The loops use the results themselves as table indexes, so rows and columns must stay in the
// order TRUE, UNKNOWN, FALSE, which is 0, 1, 2. In that order OR is the smaller of the two numbers
// and AND the larger: UNKNOWN or FALSE is 1, UNKNOWN and FALSE is 2.
TEST(ExecutionTest, KleeneCombinations)
{
    const ValidationResult T = VR_TRUE, U = VR_UNKNOWN, F = VR_FALSE;
    const ValidationResult orTable[3][3] = {{T, T, T}, {T, U, U}, {T, U, F}};
    const ValidationResult andTable[3][3] = {{T, U, F}, {U, U, F}, {F, F, F}};
    for (ValidationResult a = 0; a < 3; ++a)
        for (ValidationResult b = 0; b < 3; ++b) {
            EXPECT_EQ(combineOr(a, b), orTable[a][b]) << a << " or " << b;
            EXPECT_EQ(combineAnd(a, b), andTable[a][b]) << a << " and " << b;
        }
    // 3 is the first number past FALSE. As second operand it raises, while an odd first operand is
    // handed back, as the next check shows.
    EXPECT_THROW(combineAnd(T, 3), std::invalid_argument);
    EXPECT_EQ(combineOr(7, F), 7u); // the first operand passes through unchanged
}

// An affirmative answer is not the same for all tests. allPresent and anyPresent affirm with TRUE,
// but allAbsent, anyAbsent and presenceDiffers, which rest on a missing value, affirm with
// UNKNOWN. A refused field counts as neither present nor absent, so allPresent and allAbsent both
// answer FALSE for it alone.
TEST(ExecutionTest, PresenceTestsOverTheThreeFieldStates)
{
    Regellauf& h = dreiZustaende();
    const FieldTemplate stored = op("E100@-2@1@1"), absent = op("E101@-2@1@1"), refused = op("E102@-2@1@1");
    // The rows with {} fix the answer for no operands: the "all" tests affirm, allPresent with
    // TRUE and allAbsent with UNKNOWN, and the others answer FALSE. The row {absent, refused,
    // absent} shows that a refused field does not make presence differ, since nothing in it is
    // present.
    const PraesenzFall faelle[] = {
        {"allPresent", &RuntimeController::allPresent, {}, VR_TRUE},
        {"allPresent", &RuntimeController::allPresent, {stored}, VR_TRUE},
        {"allPresent", &RuntimeController::allPresent, {stored, absent}, VR_FALSE},
        {"allPresent", &RuntimeController::allPresent, {refused}, VR_FALSE},
        {"anyPresent", &RuntimeController::anyPresent, {}, VR_FALSE},
        {"anyPresent", &RuntimeController::anyPresent, {absent, stored}, VR_TRUE},
        {"anyPresent", &RuntimeController::anyPresent, {absent, refused}, VR_FALSE},
        {"allAbsent", &RuntimeController::allAbsent, {}, VR_UNKNOWN},
        {"allAbsent", &RuntimeController::allAbsent, {absent}, VR_UNKNOWN},
        {"allAbsent", &RuntimeController::allAbsent, {absent, stored}, VR_FALSE},
        {"allAbsent", &RuntimeController::allAbsent, {refused}, VR_FALSE},
        {"anyAbsent", &RuntimeController::anyAbsent, {}, VR_FALSE},
        {"anyAbsent", &RuntimeController::anyAbsent, {stored, absent}, VR_UNKNOWN},
        {"anyAbsent", &RuntimeController::anyAbsent, {stored, refused}, VR_FALSE},
        {"presenceDiffers", &RuntimeController::presenceDiffers, {}, VR_FALSE},
        {"presenceDiffers", &RuntimeController::presenceDiffers, {stored, absent}, VR_UNKNOWN},
        {"presenceDiffers", &RuntimeController::presenceDiffers, {stored, refused}, VR_FALSE},
        {"presenceDiffers", &RuntimeController::presenceDiffers, {absent, refused, absent}, VR_FALSE},
    };
    for (const auto& f : faelle) {
        // 99 is none of the three results, so a call that returned r without setting it would show
        // as "?".
        ValidationResult r = 99;
        // The inner parentheses are needed because a call binds tighter than ->*. get() supplies
        // the raw pointer that ->* works on.
        EXPECT_EQ(name((h.controller.get()->*f.fn)(r, hauptBindung(), f.ops)), name(f.want))
            << f.test << " over " << f.ops.size() << " operands";
    }
}

// The same range text means different things to different tests, and the three stored lines make
// the difference visible.
TEST(ExecutionTest, RangesWalkAllLinesOrOnlyThoseInTheData)
{
    std::vector<Wert> werte;
    for (int32_t line = 1; line <= 3; ++line) werte.push_back({"/EUER/Posten/E110", {1, line}, -2, "1,00"});
    Regellauf h(werte);
    ValidationResult r = 99;
    // Every line up to 99 must be there for allPresent; anyPresent stops at
    // the data's last line.
    EXPECT_EQ(h.controller->allPresent(r, hauptBindung(), {op("E110@-2@1@1-99")}), VR_FALSE);
    EXPECT_EQ(h.controller->allPresent(r, hauptBindung(), {op("E110@-2@1@1-3")}), VR_TRUE);
    EXPECT_EQ(h.controller->anyPresent(r, hauptBindung(), {op("E110@-2@1@1-99")}), VR_TRUE);
    // E111 has no stored value at all, so each line is absent and the affirmative answer is
    // UNKNOWN.
    EXPECT_EQ(h.controller->allAbsent(r, hauptBindung(), {op("E111@-2@1@1-99")}), VR_UNKNOWN);
}

// In these rows UNKNOWN appears where the plain values satisfy the comparison but a bound mark
// could undo it. With code 1, named ungleich in the string test below, 5 differs from 7, yet a 5
// that may be larger could turn out to be 7, so the answer is UNKNOWN. A 7 that may be larger can
// never come down to 5, so that answer is TRUE.
TEST(ExecutionTest, NumberComparisonsWithBoundFlags)
{
    // Only the two bound marks vary, larger before smaller. The second and the last constructor
    // argument stay false for these numbers.
    const auto n = [](const char* v, bool larger = false, bool smaller = false) {
        return ZOPRationalNumber(RationalNumber(v), false, larger, smaller, false);
    };
    // a is the left operand and b the right one. The order matters, as in the row for code 4,
    // where the mark sits on the right-hand 5.
    struct Fall {
        int32_t code;
        ZOPRationalNumber a, b;
        ValidationResult want;
    };
    // The two rows for code 8 pin its limit: against 100, the value 110 still answers FALSE and
    // 110.01 answers TRUE. The rows with invalid() and inaccessible() show that such numbers do
    // not even equal themselves.
    const Fall faelle[] = {
        {3, n("0", true), n("0"), VR_UNKNOWN},
        {0, n("0", true), n("0"), VR_FALSE},
        {1, n("5", true), n("7"), VR_UNKNOWN},
        {1, n("7", true), n("5"), VR_TRUE},
        {8, n("100"), n("110"), VR_FALSE},
        {8, n("100"), n("110.01"), VR_TRUE},
        {11, n("3", false, true), n("1"), VR_UNKNOWN},
        {4, n("5"), n("5", true), VR_UNKNOWN},
        {5, n("5"), n("5"), VR_TRUE},
        {2, n("4", true), n("5"), VR_UNKNOWN},
        {3, ZOPRationalNumber::invalid(), ZOPRationalNumber::invalid(), VR_FALSE},
        {3, ZOPRationalNumber::inaccessible(), ZOPRationalNumber::inaccessible(), VR_FALSE},
        {6, ZOPRationalNumber::inaccessible(), n("1"), VR_FALSE},
    };
    // The plain values go into the failure text without their marks, so two rows that differ only
    // in a mark print the same numbers.
    for (const auto& f : faelle)
        EXPECT_EQ(name(compareNumbersImpl(f.code, f.a, f.b)), name(f.want))
            << f.code << " " << f.a.getRationalNumber().toString() << " " << f.b.getRationalNumber().toString();
    // The last table row passes the same code 6 with an inaccessible operand and gets FALSE.
    // Unreadable operands are therefore dealt with before the code is looked up, and the error
    // needs two readable numbers. The try block, unlike EXPECT_THROW, lets the message be compared
    // too.
    try {
        compareNumbersImpl(6, n("1"), n("2"));
        FAIL() << "code 6 must raise";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Fehlerhafte Codeerzeugung: Unbekannter Vergleichsoperator <6>");
    }
}

// Shows which comparison codes strings, patterns and dates accept, and in which order missing
// values and unknown codes are noticed.
TEST(ExecutionTest, StringDateAndPatternComparisons)
{
    Regellauf& h = dreiZustaende();
    ValidationResult r = 99;
    // These are the raw numbers the comparison methods take. The names hold for this test only; 12
    // is used here for patterns alone.
    const int32_t gleich = 3, ungleich = 1, groesser = 0, keinTreffer = 12;
    EXPECT_EQ(h.controller->compareStringFields(r, gleich, ZOPString("a"), ZOPString("a")), VR_TRUE);
    // An absent string does not count as different from "a". A missing value gives FALSE for
    // "unequal" as well, so "unequal" is not the plain negation of "equal".
    EXPECT_EQ(h.controller->compareStringFields(r, ungleich, ZOPString::absent(), ZOPString("a")), VR_FALSE);
    EXPECT_EQ(h.controller->compareStringFieldWithLiteral(r, ungleich, ZOPString("a"), "b"), VR_TRUE);
    // Strings have no "greater than": the code raises as soon as both sides hold text. With an
    // empty left side the next check gets false instead, so emptiness is tested before the code.
    EXPECT_THROW(compareStrings(groesser, "a", "b"), std::runtime_error);
    EXPECT_FALSE(compareStrings(groesser, "", "b"));
    EXPECT_THROW(compareStrings(9, "a", "b"), std::runtime_error);

    // "123" contains two digits but is not two digits as a whole. On such a text code 1 answers
    // FALSE and code 12 answers TRUE, so the two must not be swapped.
    EXPECT_EQ(h.controller->matchesRegex(r, ungleich, ZOPString("123"), "[0-9]{2}"), VR_FALSE);
    EXPECT_EQ(h.controller->matchesRegex(r, keinTreffer, ZOPString("123"), "[0-9]{2}"), VR_TRUE);
    // An absent text does not count as "no match" either.
    EXPECT_EQ(h.controller->matchesRegex(r, keinTreffer, ZOPString::absent(), "[0-9]{2}"), VR_FALSE);

    const ZOPDate d1(boost::posix_time::ptime(boost::gregorian::date(2019, 1, 1)));
    const ZOPDate d2(boost::posix_time::ptime(boost::gregorian::date(2019, 6, 1)));
    EXPECT_EQ(h.controller->compareDates(r, 2, d1, d2), VR_TRUE);
    // Same two dates as before, but the left one now carries the mark of a default. The comparison
    // still holds for the plain values, so the mark weakens TRUE to UNKNOWN.
    EXPECT_EQ(h.controller->compareDates(r, 2, d1.asDefaultForAbsent(), d2), VR_UNKNOWN);
    // A date that is absent outright has nothing to compare and gives FALSE, unlike the marked
    // date above.
    EXPECT_EQ(h.controller->compareDates(r, 2, d1, ZOPDate::absent()), VR_FALSE);
    // The code is checked before the flags, but only when both dates are there.
    EXPECT_THROW(h.controller->compareDates(r, 7, d1, ZOPDate(d2.getTime(), false, true)), std::runtime_error);
    EXPECT_EQ(h.controller->compareDates(r, 7, d1, ZOPDate::absent()), VR_FALSE);
}

// Reads fields in each state and checks which marks come back with the value, then the list tests
// and the quarter.
TEST(ExecutionTest, ValueAccessOverFieldStates)
{
    // The "x" in E101 is refused as a number, so that field reads as inaccessible below.
    Regellauf h({{"/EUER/Allg/E100", {1, 1}, -2, "0,00"},
                 {"/EUER/Allg/E102", {1, 1}, -2, "Text"},
                 {"/EUER/Allg/E101", {1, 1}, -2, "x"}});
    // A delivered zero must stay distinguishable from a missing number. The value is 0, but it has
    // a value and is no default.
    const ZOPRationalNumber null = h.controller->getNumber(hauptBindung(), op("E100@-2@1@1"));
    EXPECT_TRUE(null.getRationalNumber() == 0);
    EXPECT_FALSE(null.isDefaultForAbsent());
    EXPECT_TRUE(null.hasValue());
    // E111 was not stored. The number is open upwards, because a value might still be delivered,
    // and reports that it has none.
    const ZOPRationalNumber fehlt = h.controller->getNumber(hauptBindung(), op("E111@-2@1@1"));
    EXPECT_TRUE(fehlt.mayBeLarger());
    EXPECT_FALSE(fehlt.mayBeSmaller()); // the format allows no sign
    EXPECT_FALSE(fehlt.hasValue());
    // A refused field is inaccessible whether it is read as a number or, further down, as a
    // string.
    EXPECT_TRUE(h.controller->getNumber(hauptBindung(), op("E101@-2@1@1")).isInaccessible());
    EXPECT_EQ(h.controller->getString(hauptBindung(), op("E102@-2@1@1")).getValue(), "Text");
    EXPECT_TRUE(h.controller->getString(hauptBindung(), op("E112@-2@1@1")).isDefaultForAbsent());
    EXPECT_TRUE(h.controller->getString(hauptBindung(), op("E101@-2@1@1")).isInaccessible());
    const RtInternalIdentifier text("E102", {1, 1}, -2);
    // The start counts from 0 and the end is exclusive: positions 1 and 2 of "Text" are "ex".
    EXPECT_EQ(h.controller->substring(text, 1, 3).getValue(), "ex");
    // An end beyond the text gives an empty string and not the remainder "ext".
    EXPECT_EQ(h.controller->substring(text, 1, 9).getValue(), "");
    EXPECT_TRUE(h.controller->textLength(text).getRationalNumber() == 4);

    ValidationResult r = 99;
    const StringListe liste{ZOPString("Text"), ZOPString("Bild")};
    EXPECT_EQ(h.controller->inList(r, hauptBindung(), op("E102@-2@1@1"), liste), VR_TRUE);
    // E112 is absent, and an absent text is not reported as missing from the list.
    EXPECT_EQ(h.controller->notInList(r, hauptBindung(), op("E112@-2@1@1"), liste), VR_FALSE);
    // 30 September and 1 October are neighbouring days on either side of a quarter's end, so a
    // rounding slip in the month arithmetic would show here.
    EXPECT_TRUE(RuntimeController::quarterOf(ZOPDate(boost::posix_time::ptime(boost::gregorian::date(2019, 9, 30))))
                    .getRationalNumber() == 3);
    EXPECT_TRUE(RuntimeController::quarterOf(ZOPDate(boost::posix_time::ptime(boost::gregorian::date(2019, 10, 1))))
                    .getRationalNumber() == 4);
}

// Numbers cut out of texts, and dates put together from numbers, must cope with parts that cannot
// be used, without raising.
TEST(ExecutionTest, TextPartsAndDatesFromParts)
{
    Regellauf h({{"/EUER/Allg/E102", {1, 1}, -2, "2019-12"}, {"/EUER/Posten/E112", {1, 1}, -2, "20a9"}});
    // Reads characters von up to but not including bis as a number. It captures h by reference and
    // so must not outlive it.
    const auto zahl = [&](const char* feld, int32_t von, int32_t bis) {
        return h.controller->substringAsNumber(RtInternalIdentifier(feld, {1, 1}, -2), von, bis);
    };
    EXPECT_TRUE(zahl("E102", 0, 4).getRationalNumber() == 2019);
    // The cut is "20a9". The letter spoils the whole number, so the result is 0 and not 20.
    EXPECT_TRUE(zahl("E112", 0, 4).getRationalNumber() == 0);
    EXPECT_TRUE(zahl("E102", 0, 9).getRationalNumber() == 0); // beyond the end
    // An absent field is again told apart from an unusable text by its mark: the number may be
    // larger, but not smaller.
    const ZOPRationalNumber fehlt = zahl("E111", 0, 4);
    EXPECT_TRUE(fehlt.mayBeLarger());
    EXPECT_FALSE(fehlt.mayBeSmaller());

    // The parts come as day, month, year. 2019 is no leap year, so 29 February yields a date
    // without value and not an exception or 1 March; the 28th just below is accepted.
    const ZOPDate d =
        RuntimeController::makeDate(ZOPRationalNumber("29"), ZOPRationalNumber("2"), ZOPRationalNumber("2019"));
    EXPECT_FALSE(d.hasValue());
    EXPECT_EQ(RuntimeController::makeDate(ZOPRationalNumber("28"), ZOPRationalNumber("2"), ZOPRationalNumber("2019"))
                  .getTime()
                  .date(),
              boost::gregorian::date(2019, 2, 28));
    // One unreadable part makes the whole date inaccessible, which is a different outcome from an
    // impossible day.
    EXPECT_TRUE(RuntimeController::makeDate(ZOPRationalNumber::inaccessible(), ZOPRationalNumber("2"),
                                            ZOPRationalNumber("2019"))
                    .isInaccessible());
}

// Covers single dates, date ranges stored in one field, and overlap tests between them.
TEST(ExecutionTest, DatesAndDateRanges)
{
    Regellauf h({{"/EUER/Allg/E120", {1, 1}, -2, "15.03.2019"},
                 {"/EUER/Posten/E121", {1, 1}, -2, "01.01.2019-31.03.2019"},
                 {"/EUER/Posten/E121", {1, 2}, -2, "31.03.2019-30.06.2019"},
                 {"/EUER/Posten/E121", {1, 3}, -2, "01.07.2019-31.12.2019"}});
    // Stops at once if the sink already holds a message, since later checks rely on all four
    // values being accepted. The streamed part is evaluated only on failure, so indexing entry 0
    // does no harm while the list is empty.
    ASSERT_TRUE(h.sink.getEntries().empty()) << h.sink.getEntries()[0].text;
    const ZOPDate d = h.controller->getDate(hauptBindung(), op("E120@-2@1@1"));
    EXPECT_EQ(d.getTime().date(), boost::gregorian::date(2019, 3, 15));
    const ZOPDate fehlt = h.controller->getDate(hauptBindung(), op("E120@-2@1@2"));
    EXPECT_TRUE(fehlt.isDefaultForAbsent());
    EXPECT_FALSE(fehlt.hasValue());
    // Read again, and through the aggregates' own path, the dates stay.
    EXPECT_EQ(h.controller->getDate(hauptBindung(), op("E120@-2@1@1")).getTime(), d.getTime());
    EXPECT_TRUE(h.controller->getDate(hauptBindung(), op("E120@-2@1@2")).isDefaultForAbsent());
    EXPECT_EQ(h.controller->maxDateOperands(hauptBindung(), {op("E120@-2@1@1")}).getTime(), d.getTime());
    // The same field addressed by a ready identifier, without operand or binding, must give the
    // same date.
    EXPECT_EQ(h.controller->getDateValue(RtInternalIdentifier("E120", {1, 1}, -2)).getTime(), d.getTime());
    // A refused date reads inaccessible, not as the default of an absent one.
    Regellauf refused({{"/EUER/Allg/E120", {1, 1}, -2, "x"}});
    // The same field and operand as above, but in the run where the text "x" was refused.
    const ZOPDate verweigert = refused.controller->getDate(hauptBindung(), op("E120@-2@1@1"));
    EXPECT_TRUE(verweigert.isInaccessible());
    EXPECT_FALSE(verweigert.isDefaultForAbsent());
    EXPECT_TRUE(refused.controller->maxDateOperands(hauptBindung(), {op("E120@-2@1@1")}).isInaccessible());
    // A range field is not read as a single date.
    EXPECT_FALSE(h.controller->getDate(hauptBindung(), op("E121@-2@1@1")).hasValue());
    const RtInternalIdentifier zweite("E121", {1, 2}, -2);
    EXPECT_EQ(h.controller->getDateRangeStart(zweite).getTime().date(), boost::gregorian::date(2019, 3, 31));
    EXPECT_EQ(h.controller->getDateRangeEnd(zweite).getTime().date(), boost::gregorian::date(2019, 6, 30));
    ValidationResult r = 99;
    // Ranges sharing one day overlap.
    EXPECT_EQ(h.controller->dateRangesOverlap(r, hauptBindung(), {op("E121@-2@1@1-2")}), VR_TRUE);
    // 30 June and 1 July touch but share no day, so neighbouring ranges do not overlap.
    EXPECT_EQ(h.controller->dateRangesOverlap(r, hauptBindung(), {op("E121@-2@1@2-3")}), VR_FALSE);
    EXPECT_EQ(h.controller->dateRangeOverlapsAny(r, hauptBindung(), {op("E121@-2@1@1")}, {op("E121@-2@1@2-3")}),
              VR_TRUE);
    EXPECT_EQ(h.controller->dateRangeOverlapsAny(r, hauptBindung(), {op("E121@-2@1@3")}, {op("E121@-2@1@1")}),
              VR_FALSE);
    EXPECT_EQ(h.controller->dateRangeOverlapsAny(r, hauptBindung(), {op("E121@-2@1@4")}, {op("E121@-2@1@1")}),
              VR_FALSE);

    // Day, month, century digits and year: 19 and 99 make 1999. A century of 0, checked next,
    // gives no date and not the year 99.
    const ZOPDate d19 = RuntimeController::makeDateFromCentury(ZOPRationalNumber("1"), ZOPRationalNumber("7"),
                                                               ZOPRationalNumber("19"), ZOPRationalNumber("99"));
    EXPECT_EQ(d19.getTime().date(), boost::gregorian::date(1999, 7, 1));
    EXPECT_FALSE(RuntimeController::makeDateFromCentury(ZOPRationalNumber("1"), ZOPRationalNumber("7"),
                                                        ZOPRationalNumber("0"), ZOPRationalNumber("99"))
                     .hasValue());
}

// Mixes checks of named text formats, a sum of products, and building and splitting of dates and
// times.
TEST(ExecutionTest, PredefinedTypesProductsAndTimes)
{
    Regellauf h({{"/EUER/Allg/E102", {1, 1}, -2, "DE89370400440532013000"},
                 {"/EUER/Allg/E103", {1, 1}, -2, "DE00"},
                 {"/EUER/Posten/E110", {1, 1}, -2, "2,00"},
                 {"/EUER/Posten/E110", {1, 2}, -2, "3,00"},
                 {"/EUER/Posten/E111", {1, 1}, -2, "10,00"},
                 {"/EUER/Posten/E111", {1, 2}, -2, "100,00"}});
    ValidationResult r = 99;
    EXPECT_EQ(h.controller->validForPredefinedType(r, hauptBindung(), op("E102@-2@1@1"), "IBAN"), VR_TRUE);
    EXPECT_EQ(h.controller->invalidForPredefinedType(r, hauptBindung(), op("E103@-2@1@1"), "IBAN"), VR_TRUE);
    // E112 is absent, and an absent field is not a valid IBAN.
    EXPECT_EQ(h.controller->validForPredefinedType(r, hauptBindung(), op("E112@-2@1@1"), "IBAN"), VR_FALSE);

    // The two operands are paired line by line: 2 * 10 + 3 * 100 = 320. Multiplying the two sums
    // would give 5 * 110 = 550.
    const ZOPRationalNumber p = h.controller->sumOfProducts(hauptBindung(), {op("E110@-2@1@1-2"), op("E111@-2@1@1-2")});
    EXPECT_TRUE(p.getRationalNumber() == 320) << p.getRationalNumber().toString();

    const ZOPDate t =
        RuntimeController::makeTime(ZOPRationalNumber("13"), ZOPRationalNumber("5"), ZOPRationalNumber("0"));
    EXPECT_EQ(t.getTime().time_of_day(), boost::posix_time::hours(13) + boost::posix_time::minutes(5));
    // Hours end at 23, so 24 gives a time without value and does not roll over to the next day.
    EXPECT_FALSE(RuntimeController::makeTime(ZOPRationalNumber("24"), ZOPRationalNumber("0"), ZOPRationalNumber("0"))
                     .hasValue());
    const ZOPDate tag(boost::posix_time::ptime(boost::gregorian::date(2019, 5, 1), boost::posix_time::hours(7)));
    EXPECT_EQ(RuntimeController::dateOnly(tag).getTime(), boost::posix_time::ptime(boost::gregorian::date(2019, 5, 1)));
    // A time of day alone is carried on 1 January 1970, so two such times can be compared without
    // the original day getting in the way.
    EXPECT_EQ(RuntimeController::timeOfDay(tag).getTime(),
              boost::posix_time::ptime(boost::gregorian::date(1970, 1, 1), boost::posix_time::hours(7)));
    EXPECT_EQ(h.controller->parseDate("01.05.2019", "dd.MM.yyyy").getTime().date(), boost::gregorian::date(2019, 5, 1));
    // An empty text is not an error; it gives a date without value.
    EXPECT_FALSE(h.controller->parseDate("", "dd.MM.yyyy").hasValue());
    Regellauf monat({{"/EUER/Allg/E102", {1, 1}, -2, "02.2019"}});
    const RtInternalIdentifier feld("E102", {1, 1}, -2);
    // "MM.yyyy" leaves the day open. The flag chooses it: true takes the first day of the month,
    // false the last, which in February 2019 is the 28th.
    EXPECT_EQ(monat.controller->getDateWithFormat(feld, true, "MM.yyyy").getTime().date(),
              boost::gregorian::date(2019, 2, 1));
    EXPECT_EQ(monat.controller->getDateWithFormat(feld, false, "MM.yyyy").getTime().date(),
              boost::gregorian::date(2019, 2, 28));
}

// Aggregates must say not only their value but also in which direction absent lines could still
// move it. Refused lines are a separate matter, checked at the end of the test with a run of their
// own.
TEST(ExecutionTest, SumsAndExtremesOverAbsentAndRefusedLines)
{
    Regellauf h({{"/EUER/Posten/E110", {1, 1}, -2, "10,00"},
                 {"/EUER/Posten/E110", {1, 3}, -2, "5,00"},
                 {"/EUER/Posten/E111", {1, 1}, -2, "10,00"},
                 {"/EUER/Posten/E111", {1, 3}, -2, "5,00"},
                 {"/EUER/Posten/E112", {1, 1}, -2, "A"},
                 {"/EUER/Posten/E112", {1, 2}, -2, "B"},
                 {"/EUER/Posten/E112", {1, 3}, -2, "A"},
                 {"/EUER/Allg/E100", {1, 1}, -2, "-5,00"},
                 {"/EUER/Allg/E101", {1, 1}, -2, "0,00"}});
    // got is computed while the table is being built, so all the calls are made before the first
    // check. larger and smaller are the marks expected on the result.
    struct Fall {
        const char* was;
        ZOPRationalNumber got;
        const char* value;
        bool larger, smaller;
    };
    const IterationState& b = hauptBindung();
    const Fall faelle[] = {
        {"sum without sign", h.controller->sum(b, {op("E111@-2@1@1-99")}), "15", true, false},
        {"sum with sign", h.controller->sum(b, {op("E110@-2@1@1-99")}), "15", true, true},
        {"sum of present lines", h.controller->sum(b, {op("E110@-2@1@1")}), "10", false, false},
        {"sum of nothing", h.controller->sum(b, {op("E110@-2@1@2")}), "0", true, true},
        {"sum with a delivered zero", h.controller->sum(b, {op("E100@-2@1@1"), op("E101@-2@1@1")}), "-5", false, false},
        {"largest of 10, absent, 5", h.controller->maxOperands(b, {op("E110@-2@1@1-3")}), "10", true, false},
        {"smallest of 10, absent, 5", h.controller->minOperands(b, {op("E110@-2@1@1-3")}), "5", false, true},
        // Folding from the first value: a negative maximum stays negative.
        {"largest of -5 alone", h.controller->maxOperands(b, {op("E100@-2@1@1")}), "-5", false, false},
        {"smallest of 5 and 10", h.controller->minOperands(b, {op("E110@-2@1@1"), op("E110@-2@1@3")}), "5", false,
         false},
        {"distinct texts", h.controller->countDistinctStrings(b, {op("E112@-2@1@1-3")}), "2", false, false},
        {"distinct texts and a gap", h.controller->countDistinctStrings(b, {op("E112@-2@1@1-4")}), "2", true, false},
        {"present count", h.controller->countPresent(b, {op("E110@-2@1@1-5")}), "2", true, false},
        {"highest present line", h.controller->highestPresentIndex(b, {op("E110@-2@1@1-5")}), "3", true, false},
    };
    for (const auto& f : faelle) {
        // Value and marks are checked separately, because a right value with a wrong mark would
        // change later comparisons from TRUE to UNKNOWN or back.
        EXPECT_TRUE(f.got.getRationalNumber() == RationalNumber(f.value))
            << f.was << ": " << f.got.getRationalNumber().toString();
        EXPECT_EQ(f.got.mayBeLarger(), f.larger) << f.was;
        EXPECT_EQ(f.got.mayBeSmaller(), f.smaller) << f.was;
        EXPECT_FALSE(f.got.isInaccessible()) << f.was;
    }
    EXPECT_EQ(h.controller->firstString(b, {op("E112@-2@1@4"), op("E112@-2@1@2")}).getValue(), "B");
    ValidationResult r = 99;
    EXPECT_EQ(h.controller->duplicateValues(r, b, {op("E112@-2@1@1-99")}), VR_TRUE);
    EXPECT_EQ(h.controller->duplicateValues(r, b, {op("E110@-2@1@1-99")}), VR_FALSE);
    EXPECT_EQ(h.controller->lineIndicesContiguous(r, b, {op("E112@-2@1@1-99")}), VR_UNKNOWN);
    EXPECT_EQ(h.controller->lineIndicesContiguous(r, b, {op("E110@-2@1@1-99")}), VR_FALSE);
    // The literal "5" finds the stored "5,00", so number fields are compared by value and not by
    // text.
    EXPECT_EQ(h.controller->anyPresentInList(r, b, {op("E110@-2@1@1-99")}, {"5"}), VR_TRUE);
    EXPECT_EQ(h.controller->anyPresentInList(r, b, {op("E112@-2@1@1-99")}, {"C"}), VR_FALSE);
    EXPECT_EQ(h.controller->anyPresentNotInList(r, b, {op("E112@-2@1@1-99")}, {"A", "B"}), VR_FALSE);
    EXPECT_EQ(h.controller->anyPresentNotInList(r, b, {op("E112@-2@1@1-99")}, {"A"}), VR_TRUE);
    EXPECT_EQ(h.controller->allPresentInList(r, b, {op("E112@-2@1@1-3")}, {"A", "B"}), VR_TRUE);
    EXPECT_EQ(h.controller->allPresentInList(r, b, {op("E112@-2@1@1-3")}, {"A"}), VR_FALSE);
    EXPECT_EQ(h.controller->allPresentInList(r, b, {op("E110@-2@1@1-3")}, {"10", "5"}), VR_UNKNOWN); // line 2 absent
    // Lines 1 and 3 of E112 both hold "A".
    RepetitionNotUniqueErrorCache cache;
    const Operanden zeile{op("E112@-2@1@e")};
    EXPECT_EQ(h.controller->repetitionNotUnique(r, IterationState({-2, 1, 3}, ""), zeile, {2}, cache, false), VR_TRUE);
    EXPECT_TRUE(cache.isFilled());
    EXPECT_EQ(h.controller->repetitionNotUnique(r, IterationState({-2, 1, 2}, ""), zeile, {2}, cache, false), VR_FALSE);
    EXPECT_EQ(h.controller->repetitionNotUnique(r, IterationState({-2, 1, 1}, ""), zeile, {2}, cache, false), VR_TRUE);
    const ZOPRationalNumber cursors =
        h.controller->countPresentCursors(b, {{op("E110@-2@1@1-3"), {op("E110@-2@1@1-99"), op("E112@-2@1@1-99")}}});
    // 5 equals the 2 stored lines of E110 plus the 3 of E112.
    EXPECT_TRUE(cursors.getRationalNumber() == 5) << cursors.getRationalNumber().toString();
    EXPECT_TRUE(cursors.mayBeLarger());
    // Line 2 of E110 is empty while line 3 is filled.
    EXPECT_EQ(h.controller->zeilenNichtAufsteigend(r, IterationState({-2, 1, 3}, ""), {op("E110@-2@1@e")}), VR_UNKNOWN);
    EXPECT_EQ(h.controller->zeilenNichtAufsteigend(r, IterationState({-2, 1, 1}, ""), {op("E110@-2@1@e")}), VR_FALSE);
    EXPECT_EQ(h.controller->zeilenNichtAufsteigend(r, IterationState({-2, 1, 2}, ""), {op("E112@-2@1@e")}), VR_FALSE);
    const ZOPRationalNumber zweimalA = h.controller->countEqualText("A", b, {op("E112@-2@1@1-4")});
    EXPECT_TRUE(zweimalA.getRationalNumber() == 2);
    EXPECT_TRUE(zweimalA.mayBeLarger()); // line 4 is absent
    EXPECT_TRUE(h.controller->countEqualNumber(ZOPRationalNumber("10"), b, {op("E110@-2@1@1-3")}).getRationalNumber() ==
                1);

    // A fold that began at 0 would return 0 for -7 and -3. The positive pair after it guards the
    // minimum in the same way.
    const ZahlenFolge negativ{ZOPRationalNumber("-7"), ZOPRationalNumber("-3")};
    EXPECT_TRUE(RuntimeController::max(negativ).getRationalNumber() == RationalNumber("-3"));
    const ZahlenFolge positiv{ZOPRationalNumber("5"), ZOPRationalNumber("3")};
    EXPECT_TRUE(RuntimeController::min(positiv).getRationalNumber() == RationalNumber("3"));
    // With nothing to fold the result is 0, not an exception.
    EXPECT_TRUE(RuntimeController::max({}).getRationalNumber() == 0);

    // A refused line makes the whole aggregate unreadable.
    Regellauf refused({{"/EUER/Posten/E110", {1, 1}, -2, "x"}, {"/EUER/Posten/E110", {1, 2}, -2, "1,00"}});
    EXPECT_TRUE(refused.controller->sum(b, {op("E110@-2@1@1-99")}).isInaccessible());
    // So does a refused single line, read after a readable one.
    EXPECT_TRUE(refused.controller->sum(b, {op("E110@-2@1@2"), op("E110@-2@1@1")}).isInaccessible());
    EXPECT_TRUE(refused.controller->maxOperands(b, {op("E110@-2@1@2"), op("E110@-2@1@1")}).isInaccessible());
    // Although the sum is compared with 0 for equality, the answer is FALSE: an unreadable field
    // must not pass for zero.
    EXPECT_EQ(refused.controller->compareNumbers(r, 3, refused.controller->sum(b, {op("E110@-2@1@1-99")}),
                                                 ZOPRationalNumber("0")),
              VR_FALSE);
}

// min and max fold every value: equal ones are all kept (the later one wins
// and brings its marks), and a step with the invalid number yields it.
TEST(ExecutionTest, MinMaxKeepEqualValuesAndTheInvalidNumber)
{
    auto n = [](const char* v, bool larger = false, bool smaller = false) {
        return ZOPRationalNumber(RationalNumber(v), false, larger, smaller, false);
    };
    const ZOPRationalNumber ungueltig = ZOPRationalNumber::invalid();
    // max picks the fold to run. wert and the two marks are looked at only when invalid is false.
    struct Fall {
        const char* name;
        ZahlenFolge werte;
        bool max;
        bool invalid;
        const char* wert;
        bool larger;
        bool smaller;
    };
    // min(5, 3 larger, 3) traces the rule for equal values: 3 replaces 5 and brings its mark, then
    // the plain 3 replaces it and the mark is gone. With the marked 3 last, the mark stays. The
    // maximum treats the possibly-larger mark differently, so max(0 larger, 0) keeps it even
    // though the plain 0 comes later.
    const Fall faelle[] = {
        {"max(0, invalid)", {n("0"), ungueltig}, true, true, "0", false, false},
        {"max(invalid, 5)", {ungueltig, n("5")}, true, true, "0", false, false},
        {"min(3, invalid)", {n("3"), ungueltig}, false, true, "0", false, false},
        {"max(invalid)", {ungueltig}, true, true, "0", false, false},
        // Of two equal values the later one is chosen: its possibly-smaller mark stays.
        {"max(3, 3 smaller)", {n("3"), n("3", false, true)}, true, false, "3", false, true},
        {"max(3 smaller, 3)", {n("3", false, true), n("3")}, true, false, "3", false, false},
        // possibly-larger of any step reaches the maximum.
        {"max(0 larger, 0)", {n("0", true), n("0")}, true, false, "0", true, false},
        {"min(5, 3 larger, 3)", {n("5"), n("3", true), n("3")}, false, false, "3", false, false},
        {"min(3, 3 larger)", {n("3"), n("3", true)}, false, false, "3", true, false},
        {"min(2 smaller, 7)", {n("2", false, true), n("7")}, false, false, "2", false, true},
    };
    for (const Fall& f : faelle) {
        const ZOPRationalNumber e = f.max ? RuntimeController::max(f.werte) : RuntimeController::min(f.werte);
        EXPECT_EQ(e.isInvalid(), f.invalid) << f.name;
        // The invalid number has no value worth comparing, so the rest is skipped.
        if (f.invalid) continue;
        EXPECT_TRUE(e.getRationalNumber() == RationalNumber(f.wert))
            << f.name << ": " << e.getRationalNumber().toString();
        EXPECT_EQ(e.mayBeLarger(), f.larger) << f.name;
        EXPECT_EQ(e.mayBeSmaller(), f.smaller) << f.name;
    }
    // The comparison that follows such a fold: an invalid maximum is FALSE, never a clean 0.
    Regellauf h({});
    ValidationResult r = VR_FALSE;
    EXPECT_EQ(h.controller->compareNumbers(r, 5, RuntimeController::max({n("0"), ungueltig}), n("0")), VR_FALSE);
}

// Expansion replaces tokens between dollar signs: level numbers of the binding, field paths and
// field values. What it does not recognise must come through unchanged.
TEST(ExecutionTest, MessagePlaceholders)
{
    Regellauf h({{"/EUER/Allg/E100", {1, 1}, -2, "5,00"}, {"/SE/Allg/S200", {1, 1}, 2, "1,00"}});
    // The third level holds 5, which the tokens $#3+1$ and $#3-7$ read.
    const IterationState zeile({-2, 2, 5}, "");
    // The expected path is taken from the data object and not written out, so this test does not
    // fix its wording.
    const std::string pfad = h.daten.getPfad(RtExternalIdentifier("/EUER/Allg/E100", {1, 1}, -2));
    struct Fall {
        const char* message;
        std::string want;
    };
    // $#3+1$ is 5 + 1 = 6, while $#3-7$ would be -2 and is held at 0. A field token keeps its
    // dollar signs around the path, but .Wert and ->Text insert the bare content. An absent number
    // then shows as 0,00 and an absent text as nothing. $$ yields one dollar sign.
    const Fall faelle[] = {
        {"ohne Platzhalter", "ohne Platzhalter"},
        {"a$$b", "a$b"},
        {"$#3+1$", "6"},
        {"$#3-7$", "0"},
        {"$#0$", "2"},
        {"$#LfdNr.AnlageNBez$", "Ehefrau/Person B"},
        {"Feld $E100@-2@1@1$ fehlt", "Feld $" + pfad + "$ fehlt"},
        {"$E100@-2@1@1.Wert$ / $E101@-2@1@1.Wert$", "5,00 / 0,00"},
        {"[$E101@-2@1@1->Text$]", "[]"},
        // Tokens that name no field are copied as they stood.
        {"Kosten von $5 und $6 Euro", "Kosten von $5 und $6 Euro"},
        {"Fehler in $Unbekannt@-2@1@1$", "Fehler in $Unbekannt@-2@1@1$"},
        {"a$5", "a$5"},
    };
    // Twice: the second time the fields named are known from the first.
    for (int runde = 0; runde < 2; ++runde)
        for (const auto& f : faelle)
            EXPECT_EQ(h.controller->expandMessage(f.message, zeile), f.want) << f.message << " " << runde;
    // The same field reference under another binding names that binding's line.
    for (const int32_t line : {5, 7, 5}) {
        const std::string zeilenPfad = h.daten.getPfad(RtExternalIdentifier("/EUER/Posten/E110", {1, line}, -2));
        EXPECT_EQ(h.controller->expandMessage("Zeile $E110@-2@1@e$", IterationState({-2, 1, line}, "")),
                  "Zeile $" + zeilenPfad + "$")
            << line;
    }

    // Occurrence 1 is the one delivered with number 2, and #Usb prints that 2. Spaces inside the
    // token and a missing closing dollar sign are both tolerated.
    const IterationState usb({1, 1, 1}, "");
    EXPECT_EQ(h.controller->expandMessage("a$ #Usb $", usb), "a2");
    EXPECT_EQ(h.controller->expandMessage("a$#Usb", usb), "a2");
}

// An entry's kind and category come from the rule set last, so the order of setCurrentRule and
// report is what is being tested.
TEST(ExecutionTest, ReportingByRuleKindAndOccurrence)
{
    // The only occurrence is delivered with number 3 while the binding below counts it as 1, which
    // makes the two numberings distinguishable.
    Regellauf h({{"/SE/Allg/S200", {1, 1}, 3, "1,00"}});
    const IterationState binding({1, 1, 1}, "");
    // No rule is set yet: the entry becomes a Fehler with an empty category.
    h.controller->report("S200", binding, "1", "vor jeder Regel");
    h.controller->setCurrentRule("/SE/Allg/SE_1", 1, true);
    h.controller->report("S200", binding, "2", "Hinweis");
    h.controller->setCurrentRule("/SE/Allg/SE_2", 2, false);
    // The field is passed as an operand here and as a plain name elsewhere. The operand form
    // reports the binding's occurrence 1, the name form the delivered number 3.
    h.controller->report(op("S200@e@1@1"), binding, "3", "Info");
    h.controller->setCurrentRule("/SE/Allg/SE_3", 3, true);
    // The exception's text is put after a fixed sentence, and the $x$ in it stays as it is.
    h.controller->reportException("S200", binding, "4", std::runtime_error("kaputt $x$"));
    // a literal path is kept by reference, a string path by copy; each
    // replaces the other
    h.controller->setCurrentRule(std::string("/SE/Allg/SE_4"), 0, true);
    h.controller->setCurrentRule("/SE/Allg/SE_5", 0, true);
    h.controller->report("S200", binding, "5", "Fehler");
    h.controller->setCurrentRule(std::string("/SE/Allg/SE_6"), 0, true);
    h.controller->report("S200", binding, "6", "Fehler");

    const auto e = h.sink.getEntries();
    // An ASSERT, because the loop and the checks after it index six entries.
    ASSERT_EQ(e.size(), 6u);
    const char* const pfade[] = {
        "", "/SE/Allg/SE_1", "/SE/Allg/SE_2", "/SE/Allg/SE_3", "/SE/Allg/SE_5", "/SE/Allg/SE_6"};
    for (std::size_t i = 0; i < e.size(); ++i) EXPECT_EQ(e[i].kategorie, pfade[i]) << i;
    EXPECT_EQ(e[0].art, ErgebnisEintrag::Fehler);
    EXPECT_EQ(e[0].kategorie, "");
    EXPECT_EQ(e[1].art, ErgebnisEintrag::Hinweis);
    EXPECT_EQ(e[1].feld.getLfdNr(), 3); // the delivered occurrence
    EXPECT_EQ(e[1].feld.getFeldId(), "/SE/Allg/S200");
    EXPECT_EQ(e[2].art, ErgebnisEintrag::Info);
    EXPECT_EQ(e[2].feld.getLfdNr(), 1); // the binding's occurrence
    EXPECT_EQ(e[3].art, ErgebnisEintrag::Info);
    EXPECT_EQ(e[3].text, "Es trat ein Fehler beim Auswerten der Datenprüfung auf: kaputt $x$");
}

// A condition is looked up by name and evaluated by an object the caller registers. Checked are
// its answer, a missing name and an exception from inside it.
TEST(ExecutionTest, ApplicationConditions)
{
    struct ApplikationsBed : IApplikationsBed {
        bool antwort = true;
        bool wirft = false;
        // Starts at 99 so that the 0 expected later proves that evaluate ran and received an empty
        // set.
        std::size_t requested = 99;
        bool evaluate(IDaten*, const RtExternalIdentifier&, const std::set<IIdentifier*>& r,
                      const std::set<RtExternalIdentifier>&, ILogger*) override
        {
            requested = r.size();
            // A logic_error is no runtime_error, so the handler for runtime_error further down is
            // reached only if the controller wraps what the condition throws.
            if (wirft) throw std::logic_error("innen");
            return antwort;
        }
    } bed;
    Regellauf h({});
    // The registry is given a pointer to bed. bed is declared before h and is therefore destroyed
    // after it, so the pointer stays valid as long as the run exists.
    h.registry().setApplikationsbedingungen({{"Bescheid_gewuenscht", &bed}});
    // The rule path appears in both error messages below, so it has to be set before the calls.
    h.controller->setCurrentRule("/EUER/R", 0, false);
    const RtInternalIdentifier id("E100", {1, 1}, -2);
    ValidationResult r = 99;
    EXPECT_EQ(h.controller->applikationsbedingung(r, "Bescheid_gewuenscht", id), VR_TRUE);
    EXPECT_EQ(bed.requested, 0u);
    bed.antwort = false;
    EXPECT_EQ(h.controller->applikationsbedingung(r, "Bescheid_gewuenscht", id), VR_FALSE);
    try {
        h.controller->applikationsbedingung(r, "Fehlt", id);
        FAIL();
    } catch (const ValidatorException& e) {
        EXPECT_STREQ(e.what(), "Applikationsbedingung 'Fehlt' für Regel '/EUER/R' fehlt");
        EXPECT_EQ(e.getDatenart(), "77");
    }
    bed.wirft = true;
    try {
        h.controller->applikationsbedingung(r, "Bescheid_gewuenscht", id);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "Applikationsbedingung 'Bescheid_gewuenscht' in Regel '/EUER/R' wirft Exception: 'innen'.");
    }
}

// S201 holds the USB numbers. They must be distinct, and they may leave gaps, which is only
// reported.
TEST(ExecutionTest, UsbGuardAndAreas)
{
    Regellauf gut({{"/SE/Allg/S201", {1, 1}, 1, "10"}, {"/SE/Allg/S201", {1, 1}, 2, "20"}}, true);
    EXPECT_TRUE(gut.controller->checkUsbIndexFields());
    ValidationResult r = 99;
    // With two occurrences stored, 2 as last argument is met and 3 is not; the argument before it
    // already changes the answer between 1 and 2.
    EXPECT_EQ(gut.controller->areaPresent(r, "SE", 0, 0), VR_TRUE);
    EXPECT_EQ(gut.controller->areaPresent(r, "SE", 1, 0), VR_TRUE);
    EXPECT_EQ(gut.controller->areaPresent(r, "SE", 2, 0), VR_FALSE);
    EXPECT_EQ(gut.controller->areaPresent(r, "SE", 0, 2), VR_TRUE);
    EXPECT_EQ(gut.controller->areaPresent(r, "SE", 0, 3), VR_FALSE);
    EXPECT_EQ(gut.controller->areaPresent(r, "AV", 0, 0), VR_FALSE);
    // AV has no data, so absence is affirmed, with UNKNOWN as in the field tests.
    EXPECT_EQ(gut.controller->areaAbsent(r, "AV", 1, 0, IterationState({}, ""), FieldTemplate()), VR_UNKNOWN);

    EXPECT_EQ(gut.controller->usbNumbersHaveGap(r, "SE"), VR_UNKNOWN); // USB numbers 10 and 20
    // The numbers arrive as 2, 1. They have no gap, whatever their order in the data.
    Regellauf lueckenlos({{"/SE/Allg/S201", {1, 1}, 1, "2"}, {"/SE/Allg/S201", {1, 1}, 2, "1"}}, true);
    EXPECT_EQ(lueckenlos.controller->usbNumbersHaveGap(r, "SE"), VR_FALSE);

    Regellauf doppelt({{"/SE/Allg/S201", {1, 1}, 1, "10"}, {"/SE/Allg/S201", {1, 1}, 2, "10"}}, true);
    // Both occurrences carry 10, and the guard refuses the run's index fields.
    EXPECT_FALSE(doppelt.controller->checkUsbIndexFields());
}

// In a partial run only some fields are relevant, and the mask says which levels may still be
// walked in full: a false flag marks a level that the relevant set restricts.
TEST(ExecutionTest, LevelMaskOfPartialRuns)
{
    // Builds a fresh run for each call, so no mask carries over from the previous one. The
    // relevant set must be registered before prepareLevelMask, and the mask is read only after
    // that.
    const auto mask = [](std::set<RtInternalIdentifier> relevant) {
        Regellauf h({{"/SE/Allg/S200", {1, 1}, 1, "1,00"}});
        EXPECT_FALSE(h.controller->hasLevelMask()); // a full run
        h.registry().setRelevantSet(std::move(relevant));
        h.controller->prepareLevelMask();
        EXPECT_TRUE(h.registry().isPartialRun());
        return h.controller->getLevelMask().bits();
    };
    // Never fewer than three flags.
    EXPECT_EQ(mask({RtInternalIdentifier("E100", {1, 1}, -2)}), (std::vector<bool>{true, true, true}));
    // A concrete line of a list restricts the line level; index 0 does not.
    EXPECT_EQ(mask({RtInternalIdentifier("E110", {1, 4}, -2)}), (std::vector<bool>{true, true, false}));
    // The vector stands in parentheses because the preprocessor would otherwise split the macro's
    // arguments at the commas inside its braces.
    EXPECT_EQ(mask({RtInternalIdentifier("E110", {0, 0}, -2)}), (std::vector<bool>{true, true, true}));
    // An occurrence of an area that has occurrences restricts level 0.
    EXPECT_EQ(mask({RtInternalIdentifier("S200", {0, 0}, 1)}), (std::vector<bool>{false, true, true}));
    // Occurrence 0 names no particular one, so level 0 stays open, unlike occurrence 1 just
    // before.
    EXPECT_EQ(mask({RtInternalIdentifier("S200", {0, 0}, 0)}), (std::vector<bool>{true, true, true}));
    // The index level of a container row.
    EXPECT_EQ(mask({RtInternalIdentifier("WBetrag", {1, 3, 1}, -2)}), (std::vector<bool>{true, true, false, true}));
}

// A field without any value offers no last line to walk to, so the tests must still answer as if
// its lines had been visited and found absent.
TEST(ExecutionTest, RangeWalksOverFieldsWithoutValues)
{
    // E110 lines 1 to 3 stored, E111 line 2 refused, E112 without any value.
    Regellauf h({{"/EUER/Posten/E110", {1, 1}, -2, "1,00"},
                 {"/EUER/Posten/E110", {1, 2}, -2, "1,00"},
                 {"/EUER/Posten/E110", {1, 3}, -2, "2,00"},
                 {"/EUER/Posten/E111", {1, 2}, -2, "-5,00"}});
    const FieldTemplate stored = op("E110@-2@1@1-99"), refused = op("E111@-2@1@1-99"), empty = op("E112@-2@1@1-99");
    // E110 holds 1, 1 and 2, which is the duplicate in the rows for duplicateValues.
    // severalPresent needs two hits: one line of E110 beside an empty range is not enough. The
    // range 3-2 contains no line, so the operand adds nothing and the three present lines of E110
    // do not differ among themselves. For notExactlyOnePresent, zero present values are affirmed
    // with UNKNOWN and exactly one gives FALSE.
    const PraesenzFall faelle[] = {
        {"anyPresent", &RuntimeController::anyPresent, {empty}, VR_FALSE},
        {"anyPresent", &RuntimeController::anyPresent, {empty, refused}, VR_FALSE},
        {"anyPresent", &RuntimeController::anyPresent, {empty, stored}, VR_TRUE},
        {"severalPresent", &RuntimeController::severalPresent, {empty, op("E110@-2@1@2")}, VR_FALSE},
        {"severalPresent", &RuntimeController::severalPresent, {empty, stored}, VR_TRUE},
        {"duplicateValues", &RuntimeController::duplicateValues, {empty, refused}, VR_FALSE},
        {"duplicateValues", &RuntimeController::duplicateValues, {empty, stored}, VR_TRUE},
        {"allAbsent", &RuntimeController::allAbsent, {empty}, VR_UNKNOWN},
        {"allAbsent", &RuntimeController::allAbsent, {empty, refused}, VR_FALSE},
        {"allAbsent", &RuntimeController::allAbsent, {empty, stored}, VR_FALSE},
        {"presenceDiffers", &RuntimeController::presenceDiffers, {empty, op("E112@-2@1@3")}, VR_FALSE},
        {"presenceDiffers", &RuntimeController::presenceDiffers, {empty, stored}, VR_UNKNOWN},
        {"presenceDiffers", &RuntimeController::presenceDiffers, {op("E110@-2@1@1"), empty}, VR_UNKNOWN},
        {"presenceDiffers", &RuntimeController::presenceDiffers, {op("E112@-2@1@3-2"), op("E110@-2@1@1-3")}, VR_FALSE},
        {"notExactlyOnePresent", &RuntimeController::notExactlyOnePresent, {empty}, VR_UNKNOWN},
        {"notExactlyOnePresent", &RuntimeController::notExactlyOnePresent, {empty, op("E110@-2@1@2")}, VR_FALSE},
        // Plain operands of the field without values.
        {"anyPresent", &RuntimeController::anyPresent, {op("E112@-2@1@2"), op("E110@-2@1@2")}, VR_TRUE},
        {"severalPresent", &RuntimeController::severalPresent, {op("E112@-2@1@1"), stored}, VR_TRUE},
        {"allAbsent", &RuntimeController::allAbsent, {op("E112@-2@1@2"), op("E111@-2@1@2")}, VR_FALSE},
        {"presenceDiffers", &RuntimeController::presenceDiffers, {op("E112@-2@1@2"), op("E112@-2@1@4")}, VR_FALSE},
        {"presenceDiffers", &RuntimeController::presenceDiffers, {op("E112@-2@1@2"), op("E110@-2@1@2")}, VR_UNKNOWN},
        {"presenceDiffers", &RuntimeController::presenceDiffers, {op("E112@-2@1@2"), op("E111@-2@1@2")}, VR_FALSE},
    };
    for (const auto& f : faelle) {
        ValidationResult r = 99;
        EXPECT_EQ(name((h.controller.get()->*f.fn)(r, hauptBindung(), f.ops)), name(f.want))
            << f.test << " over " << f.ops.size() << " operands";
    }
    // An operand the binding cannot bind still raises, values or not.
    ValidationResult r = 99;
    // The binding has one level only, so the e at the second level has nothing to read. A range
    // operand raises invalid_argument and a plain operand runtime_error. An early answer for
    // fields without values must not swallow either.
    EXPECT_THROW(h.controller->anyPresent(r, IterationState({-2}, ""), {op("E112@-2@e@1-99")}), std::invalid_argument);
    EXPECT_THROW(h.controller->allAbsent(r, IterationState({-2}, ""), {op("E112@-2@e@1-99")}), std::invalid_argument);
    EXPECT_THROW(h.controller->anyPresent(r, IterationState({-2}, ""), {op("E112@-2@e@1")}), std::runtime_error);
    EXPECT_THROW(h.controller->allAbsent(r, IterationState({-2}, ""), {op("E112@-2@e@1")}), std::runtime_error);
    EXPECT_THROW(h.controller->presenceDiffers(r, IterationState({-2}, ""), {op("E112@-2@e@1")}), std::runtime_error);
}

// A line range of an operand that reads its levels plainly is walked line by
// line without binding the operand; the same operand told to read the outer
// binding (here the binding itself) is bound, then walked. Every
// test and fold gives the same answer both ways: lines cut off at the data's
// highest line, ranges beyond it or of more than 100 lines, refused and
// absent lines, a level from the binding, and a range after a plain operand.
TEST(ExecutionTest, LineWalksAnswerAsTheBoundOperand)
{
    // E110 lines 1, 3 and 5; E111 line 2 refused, line 4 stored; E112 texts.
    Regellauf h({{"/EUER/Posten/E110", {1, 1}, -2, "1,00"},
                 {"/EUER/Posten/E110", {1, 3}, -2, "2,00"},
                 {"/EUER/Posten/E110", {1, 5}, -2, "1,00"},
                 {"/EUER/Posten/E111", {1, 2}, -2, "-5,00"},
                 {"/EUER/Posten/E111", {1, 4}, -2, "4,00"},
                 {"/EUER/Posten/E112", {1, 1}, -2, "A"},
                 {"/EUER/Posten/E112", {1, 2}, -2, "B"},
                 {"/EUER/Posten/E112", {1, 3}, -2, "A"}});
    // A reference, so that the member pointers can be applied with .* below.
    const RuntimeController& c = *h.controller;
    // E110@-2@e@1-99 takes its second level, 1, from here and so addresses the stored rows.
    const IterationState binding({-2, 1, 1}, "", &hauptBindung());
    // Parses the same text as op and then sets the two flags that force binding. Both forms thus
    // come from one string and differ in nothing else.
    const auto gebunden = [](const std::string& text) {
        return SemanticIndexTemplateBuilder()
            .loadFrom(parseFieldTemplate(text))
            .setLineLevel(true)
            .setUseOuterBinding(true)
            .build();
    };
    const std::vector<std::vector<std::string>> listen = {
        {"E110@-2@1@1-99"},
        {"E110@-2@1@2-4"},
        {"E110@-2@1@4-150"},
        {"E110@-2@1@6-99"},
        {"E111@-2@1@1-99"},
        {"E111@-2@1@3-99"},
        {"E112@-2@1@1-99"},
        {"E110@-2@e@1-99"},
        {"E110@-2@1@2", "E111@-2@1@1-99"},
        {"E112@-2@1@1-2", "E110@-2@1@1-3"},
        {"E123@-2@1@1-99", "E110@-2@1@3-99"},
        {"E123@-2@1@2-99"},
    };
    // A further test of the same signature is covered by adding a row here; it then runs against
    // every list above.
    const std::pair<const char*, PraesenzTest> tests[] = {
        {"anyPresent", &RuntimeController::anyPresent},
        {"severalPresent", &RuntimeController::severalPresent},
        {"allPresent", &RuntimeController::allPresent},
        {"allAbsent", &RuntimeController::allAbsent},
        {"anyAbsent", &RuntimeController::anyAbsent},
        {"presenceDiffers", &RuntimeController::presenceDiffers},
        {"notExactlyOnePresent", &RuntimeController::notExactlyOnePresent},
        {"duplicateValues", &RuntimeController::duplicateValues},
    };
    using Zahl = ZOPRationalNumber (RuntimeController::*)(const IterationState&, const Operanden&) const;
    const std::pair<const char*, Zahl> zahlen[] = {
        {"sum", &RuntimeController::sum},
        {"maxOperands", &RuntimeController::maxOperands},
        {"minOperands", &RuntimeController::minOperands},
        {"countDistinctNumbers", &RuntimeController::countDistinctNumbers},
        {"countDistinctStrings", &RuntimeController::countDistinctStrings},
        {"firstNumber", &RuntimeController::firstNumber},
    };
    // Joins the value and its states into one text, so a single comparison covers them all and a
    // failure shows which part differs. With both bound marks set, the number is followed by " >
    // <".
    const auto text = [](const ZOPRationalNumber& n) {
        return n.getRationalNumber().toString() + (n.mayBeLarger() ? " >" : "") + (n.mayBeSmaller() ? " <" : "") +
               (n.isInaccessible() ? " inaccessible" : "") + (n.hasValue() ? "" : " none");
    };
    for (const auto& liste : listen) {
        Operanden zeilenweise, alsGebunden;
        for (const std::string& o : liste) {
            zeilenweise.push_back(op(o));
            alsGebunden.push_back(gebunden(o));
        }
        // Names a list by its last operand only; the first one of a pair does not appear in the
        // trace.
        SCOPED_TRACE(liste.back());
        for (const auto& [was, fn] : tests) {
            // Two separate results, so the second call cannot profit from what the first has
            // written.
            ValidationResult a = 99, b = 99;
            EXPECT_EQ(name((c.*fn)(a, binding, zeilenweise)), name((c.*fn)(b, binding, alsGebunden))) << was;
        }
        for (const auto& [was, fn] : zahlen)
            EXPECT_EQ(text((c.*fn)(binding, zeilenweise)), text((c.*fn)(binding, alsGebunden))) << was;
        // firstString returns a string and does not fit the table of number folds, so its value
        // and states are compared one by one.
        const ZOPString erster = c.firstString(binding, zeilenweise);
        const ZOPString auchErster = c.firstString(binding, alsGebunden);
        EXPECT_EQ(erster.getValue(), auchErster.getValue());
        EXPECT_EQ(erster.isDefaultForAbsent(), auchErster.isDefaultForAbsent());
        EXPECT_EQ(erster.isInaccessible(), auchErster.isInaccessible());
    }
}

// An operand over a range of occurrences is clamped to the occurrences of
// its area, a single occurrence is not: both walk what the data hold.
TEST(ExecutionTest, OccurrenceRangesWalkTheAreasOccurrences)
{
    // Two occurrences, delivered with the numbers 2 and 3, while operands count them from 1.
    Regellauf h({{"/SE/Allg/S200", {1, 1}, 2, "1,00"}, {"/SE/Allg/S200", {1, 1}, 3, "2,00"}});
    const IterationState& b = hauptBindung();
    // 1-5 is cut to the occurrences 1 and 2, and 4-9 has none left. From 2-5 only the second
    // remains, which is one hit and too few for severalPresent.
    const PraesenzFall faelle[] = {
        {"anyPresent", &RuntimeController::anyPresent, {op("S200@1-5@1@1")}, VR_TRUE},
        {"anyPresent", &RuntimeController::anyPresent, {op("S200@4-9@1@1")}, VR_FALSE},
        // The running numbers 2 and 3 of the data are the occurrences 1 and 2.
        {"anyPresent", &RuntimeController::anyPresent, {op("S200@2@1@1-99")}, VR_TRUE},
        {"anyPresent", &RuntimeController::anyPresent, {op("S200@3@1@1-99")}, VR_FALSE},
        {"severalPresent", &RuntimeController::severalPresent, {op("S200@1-5@1@1")}, VR_TRUE},
        {"severalPresent", &RuntimeController::severalPresent, {op("S200@2-5@1@1")}, VR_FALSE},
    };
    for (const auto& f : faelle) {
        ValidationResult r = 99;
        EXPECT_STREQ(name((h.controller.get()->*f.fn)(r, b, f.ops)), name(f.want)) << f.test;
    }
    // Both occurrences are added, 1 + 2 = 3; the range's missing occurrences 3 to 5 contribute
    // nothing.
    EXPECT_TRUE(h.controller->sum(b, {op("S200@1-5@1@1")}).getRationalNumber() == RationalNumber("3"));
}
