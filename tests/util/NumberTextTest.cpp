#include "util/NumberText.h"

#include <gtest/gtest.h>

#include <string>

using namespace tavik::util;

namespace {

struct TextCase {
    const char* input;
    const char* output;
};

template <typename F, std::size_t N>
void expectAll(const TextCase (&cases)[N], F function)
{
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.input + "\"");
        EXPECT_EQ(function(c.input), c.output);
    }
}

} // namespace

TEST(NumberText, Signs)
{
    const TextCase strip[] = {{" - 5 ", "5"}, {"+7", "7"}, {"--1", "-1"}, {"", ""}, {"-", ""}, {"\t12\n", "12"}};
    expectAll(strip, stripSign);
    const TextCase abs[] = {{"", "0"}, {"-", "0"}, {"+", "0"}, {" -12 ", "12"}, {"0", "0"}};
    expectAll(abs, absText);
    const TextCase signedAbs[] = {{"-   5", "-5"}, {" + 5", "5"}, {"5", "5"}, {"-", "-0"}, {"", "0"}};
    expectAll(signedAbs, signedAbsText);
}

TEST(NumberText, PrepareNumber)
{
    const TextCase cases[] = {
        {"-", "-0"}, {",5", "0,5"}, {"- 3", "-3"},     {"abc", "0abc"}, {"", ""},
        {"  ", ""},  {"+12", "12"}, {" -,5 ", "-0,5"}, {"007", "007"},
    };
    expectAll(cases, prepareNumber);
}

TEST(NumberText, NormalizeNumber)
{
    const TextCase cases[] = {
        {"007", "7"}, {"-007", "-7"}, {"00,5", "0,5"}, {"000", "0"},   {"", "0"},        {",5", ",5"},
        {"-0", "-0"}, {"+5", "5"},    {" 12 ", "12"},  {"-,5", "-,5"}, {"0,50", "0,50"},
    };
    expectAll(cases, normalizeNumber);
}

TEST(NumberText, PaddingCountsCodePoints)
{
    EXPECT_EQ(padLeft("Müller", 8, '*'), "**Müller");
    EXPECT_EQ(padRight("Müller", 8, '*'), "Müller**");
    EXPECT_EQ(padLeft("abc", 2, '*'), "abc");
    EXPECT_EQ(padLeft("", 3, 0x20AC), "€€€");
    EXPECT_EQ(padRight("x", 1, '0'), "x");

    const TextCase zero2[] = {{"7", "07"}, {"-7", "-07"}, {"123", "123"}, {" +3 ", "03"}, {"", "00"}};
    expectAll(zero2, [](const std::string& t) { return zeroPadNumber(t, 2); });
    EXPECT_EQ(zeroPadAbs("-7", 3), "007");
}

TEST(NumberText, GroupThousands)
{
    const TextCase cases[] = {
        {"1234567,89", "1.234.567,89"},
        {"-1234", "-1.234"},
        {"-123", "-123"},
        {"123456", "123.456"},
        {"1234,5678", "1.234,5678"},
        {"", ""},
        {"12", "12"},
        {"+1000", "+1.000"},
        {"ab-1234", "-1.234"},
        {",5", ",5"},
        {"1000,", "1.000,"},
        // A group counts characters: no "." inside a sequence.
        {"Größe ÄÖ,Üß", "Gr.öße. ÄÖ,Üß"},
        {"€€€€", "€.€€€"},
        {"1\xF0\x9F\x98\x80"
         "23",
         "1.\xF0\x9F\x98\x80"
         "23"},
        {"-ä123", "-ä.123"},
        {"\x80\x80\x80\x80", "\x80.\x80\x80\x80"},
    };
    expectAll(cases, groupThousands);
}

TEST(NumberText, Predicates)
{
    struct Case {
        const char* text;
        bool integer, decimal, amount;
    };
    const Case cases[] = {
        {"12", true, true, false},    {"+12", true, true, false},   {" -12 ", true, true, false},
        {"-", false, true, false},    {"", false, false, false},    {"   ", false, false, false},
        {"12,5", false, true, false}, {"12,50", false, true, true}, {" -0,01 ", false, true, true},
        {",", false, true, false},    {"1.5", false, false, false}, {"1,2,3", false, false, false},
        {"1 2", false, false, false}, {"+-1", false, false, false}, {"1,2a", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(isInteger(c.text), c.integer);
        EXPECT_EQ(isDecimalNumber(c.text), c.decimal);
        EXPECT_EQ(isAmount(c.text), c.amount);
    }
    EXPECT_TRUE(allDigits(""));
    EXPECT_TRUE(allDigits("0123456789"));
    EXPECT_FALSE(allDigits("12 "));
    EXPECT_FALSE(allDigits("\xD9\xA0")); // a digit outside ASCII

    EXPECT_EQ(digitSum("1a2b3"), 6);
    EXPECT_EQ(digitSum("DE 99 ä"), 18);
    EXPECT_EQ(digitSum(""), 0);
}
