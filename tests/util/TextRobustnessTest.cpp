// Every text utility over many short texts of arbitrary bytes: nothing may
// read outside the text (the sanitizer build watches), and the operations
// that only take text apart must give back every byte.
#include "util/CharacterTable.h"
#include "util/Conversions.h"
#include "util/NumberText.h"
#include "util/TextFunctions.h"
#include "util/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace tavik::util;

namespace {

// Bytes that matter to the decoder and to the number texts: ASCII digits,
// signs and separators, blanks, lead bytes of every length, continuation
// bytes and bytes that never occur in UTF-8.
const std::string kAlphabet =
    std::string("09+-,./: \t\r\naJj%") + "\xC3\xA4\xB6\xE2\x82\xAC\xCC\x8C\xF0\x9F\x80\xFF" + std::string(1, '\0');

std::vector<std::string> sampleTexts()
{
    std::mt19937 random(20190077);
    std::uniform_int_distribution<std::size_t> length(0, 10);
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (std::size_t n = length(random); n > 0; --n) {
            text.push_back(kAlphabet[pick(random)]);
        }
        texts.push_back(text);
    }
    return texts;
}

std::size_t countNonBlank(const std::string& text)
{
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }));
}

} // namespace

TEST(TextRobustness, ArbitraryBytes)
{
    for (const std::string& text : sampleTexts()) {
        SCOPED_TRACE(urlEscape(text));

        std::size_t units = 0;
        for (std::size_t cursor = 0, before = 0; cursor < text.size(); before = cursor) {
            decodeNext(cursor, text);
            ASSERT_GT(cursor, before);
            ASSERT_LE(cursor, text.size());
            ++units;
        }
        EXPECT_LE(utf8Length(text), text.size());
        EXPECT_EQ(utf8Left(text, units / 2) + utf8From(text, units / 2), utf8Left(text, units));
        EXPECT_EQ(utf8DropRight(text, 1) + utf8Right(text, 1), units > 1 ? utf8Left(text, units) : text);

        // Trimming removes blanks at the ends and nothing else.
        const std::string trimmed = trim(text, kBlankSet);
        EXPECT_NE(text.find(trimmed), std::string::npos);
        EXPECT_EQ(countNonBlank(trimmed), countNonBlank(text));
        EXPECT_EQ(trim(trimmed, kBlankSet), trimmed);

        const std::vector<std::string> pieces = split(text, ",");
        std::string joined = pieces.front();
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            joined += "," + pieces[i];
        }
        EXPECT_EQ(joined, text);

        std::string rest = text;
        const std::string token = cutToken(rest, "/");
        EXPECT_EQ(text.find('/') == std::string::npos ? token : token + "/" + rest, text);
        rest = text;
        const std::string after = cutAfterLast(rest, ":");
        EXPECT_EQ(text.find(':') == std::string::npos ? after : rest + ":" + after, text);

        for (const std::string& set : {std::string(":,"), std::string("\xC3\xA4"), std::string()}) {
            for (std::size_t from : {std::size_t{0}, std::size_t{3}}) {
                for (std::size_t found : {findFirstOf(text, set, from), findFirstNotOf(text, set, from),
                                          findLastOf(text, set, from), findLastNotOf(text, set, from)}) {
                    EXPECT_TRUE(found == std::string::npos || (found >= from && found < text.size()));
                }
            }
        }

        std::size_t position = 0;
        if (!isValidCharacterSet(text, false, position)) {
            EXPECT_LT(position, text.size());
        }
        const int64_t invalid = findInvalidCharacter(text, true);
        EXPECT_TRUE(invalid == -1 || (invalid > 0 && invalid <= static_cast<int64_t>(text.size())));
        // Case mapping keeps every byte that does not decode.
        const auto undecodable = [](const std::string& t) { return t.find_first_of("\xF0\xFF"); };
        EXPECT_EQ(undecodable(toUpper(text)) == std::string::npos, undecodable(text) == std::string::npos);
        EXPECT_EQ(undecodable(toLower(text)) == std::string::npos, undecodable(text) == std::string::npos);
        EXPECT_TRUE(isValidUtf8(keepGermanLettersAndDigits(text)));

        EXPECT_EQ(urlUnescape(urlEscape(text)), text);
        EXPECT_EQ(unscramble(scramble(text)), text);
        EXPECT_LE(eraseAll(text, "aa").size(), text.size());
        std::string removed = text;
        removeAnyOf(removed, ",\xC3\xA4");
        EXPECT_LE(removed.size(), text.size());

        // Number texts never fail on text that is not a number.
        groupThousands(text);
        normalizeNumber(text);
        zeroPadNumber(text, 4);
        decimalToInt64(text);
        parseDecimal(text);
        toDouble(text, 0.0);
        toInt(text, 0);
        toUInt64(text, 0);
        isAmount(text);
        digitSum(text);
    }
}
