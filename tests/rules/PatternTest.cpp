/*
 * Runs patterns against whole subjects, reads back groups as ranges, and checks copying and the
 * cache of compiled patterns. The usual path is a Pattern, a PatternMatcher bound to it and to a
 * subject, then matches() before groups are read. A pattern that does not compile throws from the
 * cache, while a match that breaks off counts as no match and reaches the logger.
 */
#include "rules/value/Pattern.h"
#include "rules/iface/ILogger.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace kavronrules_48_0;

namespace {

bool passtGanz(const std::string& pattern, const std::string& subject)
{
    Pattern p(pattern);
    PatternMatcher m(p, subject);
    return m.matches();
}

// Collects error texts in order so that a test can count them; errors are reported as enabled, so
// code that asks first still logs.
class Logger : public LoggerImpl {
public:
    void logError(const std::string& text) override { errors.push_back(text); }
    bool isErrorEnabled() const override { return true; }
    std::vector<std::string> errors;
};

} // namespace

TEST(Pattern, MatchesOnlyTheWholeSubject)
{
    // "Stra\xC3\x9Fe" is 7 bytes but 6 characters, so ".{6}" fits, while "\\w+" stops at the
    // two-byte letter. "a|ab" has to go back to its second alternative to cover "ab".
    struct Fall {
        const char* pattern;
        const char* subject;
        bool match;
    } cases[] = {
        {"[0-9]{2}", "123", false},
        {"[0-9]{2}", "12", true},
        {"", "", true},
        {"", "a", false},
        {"a|ab", "ab", true},
        {"\\w+",
         "Stra\xC3\x9F"
         "e",
         false},
        {".{6}",
         "Stra\xC3\x9F"
         "e",
         true},
        // Invalid UTF-8 in the subject is a match error, counted as no match.
        {".*", "a\xFF", false},
    };
    for (const Fall& c : cases) {
        EXPECT_EQ(passtGanz(c.pattern, c.subject), c.match) << c.pattern << " / " << c.subject;
    }
}

TEST(Pattern, GroupsAndRanges)
{
    Pattern p("([0-3][0-9])(.)([0-1][0-9])(x)?");
    std::string subject = "01.02";
    PatternMatcher m(p, subject);
    ASSERT_TRUE(m.matches());
    // Four bracketed groups and the whole match make 5. The optional group 4 took no part and
    // reads as empty.
    EXPECT_EQ(m.groupCount(), 5u);
    EXPECT_EQ(m.group(1), "01");
    EXPECT_EQ(m.group(3), "02");
    EXPECT_EQ(m.group(4), "");
    // A range is start and exclusive end: the dot sits at 2 and ends at 3.
    EXPECT_EQ(m.groupRange(2), Versatzbereich(2, 3));
    EXPECT_EQ(m.groupRange(9), Versatzbereich(0, 0));
    EXPECT_EQ(m.getEnde(), Versatzbereich(5, 0));
    // matches resets the search position, so it may be asked again.
    EXPECT_TRUE(m.matches());
    // The search goes on from offset 5, the end of the match just made, and nothing is left there.
    EXPECT_FALSE(m.find());
}

TEST(Pattern, CopiesOwnTheirCode)
{
    Pattern a("x+");
    Pattern b(a);
    Pattern c;
    c = b;
    Pattern d(std::move(c));
    EXPECT_NE(a.getCode(), b.getCode());
    EXPECT_EQ(c.getCode(), nullptr);
    std::string s = "xxx";
    EXPECT_TRUE(PatternMatcher(d, s).matches());
}

TEST(Pattern, InvalidPatternRaisesEveryTime)
{
    // The second pass would miss its exception if the failed compilation had left a usable cache
    // entry.
    for (int i = 0; i < 2; ++i) {
        try {
            PatternCache::getPattern("(ab");
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Pattern (ab nicht valide");
        }
    }
}

TEST(Pattern, CacheCompilesOncePerText)
{
    const Pattern* first = nullptr;
    std::vector<std::thread> threads;
    // Sized before the threads start, so each writes its own element and nothing is reallocated.
    std::vector<const Pattern*> seen(8, nullptr);
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([i, &seen] { seen[i] = &PatternCache::getPattern("[A-Z]{3}[0-9]+"); });
    }
    for (auto& t : threads) {
        t.join();
    }
    first = &PatternCache::getPattern("[A-Z]{3}[0-9]+");
    for (const Pattern* p : seen) {
        EXPECT_EQ(p, first);
    }
    std::string s = "ABC123";
    EXPECT_TRUE(PatternMatcher(*first, s).matches());
}

// Exponential backtracking is cut off by the match limit: no match, and the
// limit error is logged.
TEST(Pattern, BacktrackingIsBounded)
{
    Pattern p("(a|aa)+");
    // The "!" rules out a whole match, and 40 letters split into ones and twos in 165580141 ways.
    std::string subject = std::string(40, 'a') + "!";
    Logger logger;
    PatternMatcher m(p, subject, &logger);
    EXPECT_FALSE(m.matches());
    ASSERT_EQ(logger.errors.size(), 1u);
    EXPECT_NE(logger.errors[0].find("Regulaerer Ausdruck abgebrochen"), std::string::npos);
}
