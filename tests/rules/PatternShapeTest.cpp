/*
 * Compares PatternShape with the regular expression classes, whose answer is the reference.
 * PatternShape::lies returns a shape for a pattern it can handle and no value for the rest. The
 * first test runs every accepted pattern against every input and expects passt to agree with the
 * matcher; the second lists patterns that lies has to decline.
 */
#include "rules/value/PatternShape.h"
#include "rules/value/Pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavronrules_48_0;

namespace {

// Compiles the pattern anew on each call; p is declared before m and so outlives the matcher built
// on it.
bool regulaer(const std::string& pattern, const std::string& subject)
{
    const Pattern p(pattern);
    PatternMatcher m(p, subject);
    return m.matches();
}

} // namespace

// Every plain shape answers as the regular expression does, over inputs
// chosen to sit on each shape's edges.
TEST(PatternShape, AnswersAsTheRegularExpression)
{
    // Each entry must be one that lies accepts, since the first refusal ends the test. A new
    // pattern meets all inputs below, so inputs on its own edges should be added with it.
    const std::vector<std::string> muster = {
        // The catalogue's patterns.
        "S|O",
        "77",
        "\\d{4}((0[1-9])|(1[0-2]))((3[0-1])|(2[0-9])|(1[0-9])|(0[1-9]))",
        "(2[0-3]|[0-1][0-9])([0-5][0-9]){2}",
        "[0-9]+",
        "[0-9]{5}",
        "\\d+",
        // The verifiers' fixed forms.
        "[0-9]{11}",
        "[1-9]{1}[0-9]{8}",
        "[A-Z]{2}[a-zA-Z0-9]*",
        "[A-Z]{2}[a-zA-Z0-9\\+\\*]*",
        // Further plain shapes.
        "[0-9]*",
        "[0-9]{2,4}",
        "[0-9]{3,}",
        "DE[0-9]{9}",
        "[A-Z]{2}-[0-9]?",
        "[0-9]{2}[-+]?",
        "[a-c-]x",
        "\\.\\-\\/ #",
        "(ab|cd){2}(x|y)+",
        "a||b",
    };
    // Values lie on both sides of a limit: 235959 and 240000 for the time, 1, 2, 4 and 5 digits
    // for {2,4}. 20190230 fits the date pattern, which checks digits and not the calendar. The
    // explicit length 3 keeps the embedded zero byte, and split literals stop an escape from
    // swallowing the digit after it.
    const std::vector<std::string> eingaben = {
        "",
        "S",
        "O",
        "SO",
        "s",
        "77",
        "7",
        "777",
        "0",
        "12",
        "123",
        "1234",
        "12345",
        "123456",
        "012345",
        "20191231",
        "20190230",
        "20191301",
        "20190001",
        "20190100",
        "20193200",
        "2019123",
        "201912311",
        "235959",
        "240000",
        "236000",
        "235960",
        "000000",
        "195959",
        "-12",
        "+12",
        "1.5",
        "1,5",
        "12 ",
        " 12",
        "1\n",
        "\xEF\xBC\x91\xEF\xBC\x92",
        "1\xC3\xA9",
        "\xFF",
        std::string("1\0"
                    "2",
                    3),
        "DE123456789",
        "de123456789",
        "DE12345678",
        "AB-",
        "AB-1",
        "AB-12",
        "ax",
        "-x",
        "dx",
        ".-/ #",
        "abcdx",
        "cdabyyx",
        "abxy",
        "ababy",
        "a",
        "b",
        "ab",
        "12345678901",
        "1234567890a",
        "123456789",
        "023456789",
        "NL123456789B01",
        "NL12+*",
        "nl12",
        "ATU1234",
        "AT U1234",
        "AT\xC3\xA9"
        "1",
    };
    for (const std::string& m : muster) {
        const std::optional<PatternShape> gestalt = PatternShape::lies(m);
        // Stops before the shape is dereferenced in the inner loop.
        ASSERT_TRUE(gestalt.has_value()) << m;
        for (const std::string& e : eingaben) {
            EXPECT_EQ(gestalt->passt(e), regulaer(m, e)) << m << " / " << e;
        }
    }
}

// Everything beyond a plain shape, including texts that are no valid
// pattern, stays with the regular expression.
TEST(PatternShape, LeavesEverythingElseToTheRegularExpression)
{
    // Many entries are one step from an accepted pattern. "[-+]?[0-9]" has its optional part in
    // front, while "[0-9]{2}[-+]?" above has it last; "(a|bc)" mixes lengths within a group,
    // unlike "(ab|cd)"; "a{3,2}" and "[z-a]" reverse their bounds.
    const char* muster[] = {
        ".",       "[^0-9]",  "\\w",         "\\s+",  "[[:digit:]]", "[]a]",       "a+b",   "[0-9]+?", "[0-9]++",
        "a{2}{3}", "a{3,2}",  "a{,3}",       "a{2",   "(a|bc)",      "(a)+b",      "(?:a)", "(*UTF)a", "^a$",
        "a\\1",    "[\\w]",   "[a-z-0]",     "[z-a]", "\xC3\xA9",    "a{1001}",    "(ab",   "ab)",     "()",
        "(|a)",    "[\\d-z]", "(((((a)))))", "\\",    "[a",          "[-+]?[0-9]",
    };
    for (const char* m : muster) {
        // Invalid patterns also give no value; an exception from lies would fail the test.
        EXPECT_FALSE(PatternShape::lies(m).has_value()) << m;
    }
}
