#include "util/NameTable.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using tavik::util::NameTable;
using tavik::util::SharedNameTable;

// Names as the catalogue has them: long common prefixes, numbers that
// differ in one digit, the empty name; enough of them to grow the table
// several times.
TEST(NameTable, FindsEveryKeptNameAndNoOther)
{
    std::vector<std::string> names = {"", "/", "/EUER", "/EUER/AnlEUER801/6000021", "/EUER/AnlEUER801/6000012"};
    for (int i = 0; i < 1000; ++i) names.push_back("/EUER/AnlEUER801/60" + std::to_string(10000 + i));
    NameTable<int> table(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        table.remember(names[i], static_cast<int>(i));
        table.remember(names[i], -1); // a name kept already keeps its answer
    }
    EXPECT_EQ(table.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int* found = table.find(names[i]);
        ASSERT_NE(found, nullptr) << names[i];
        EXPECT_EQ(*found, static_cast<int>(i)) << names[i];
    }
    for (const char* other : {"/EUER/AnlEUER801/600002", "/EUER/AnlEUER801/60000210", "/euer", "//", " "}) {
        EXPECT_EQ(table.find(other), nullptr) << other;
    }
}

TEST(NameTable, KeepsNoMoreThanItsBound)
{
    NameTable<bool> table(3);
    EXPECT_EQ(table.find("a"), nullptr);
    for (const char* name : {"a", "b", "c", "d"}) table.remember(name, true);
    table.remember(std::string(5000, 'x'), true);
    EXPECT_EQ(table.size(), 3u);
    EXPECT_NE(table.find("c"), nullptr);
    EXPECT_EQ(table.find("d"), nullptr);

    NameTable<bool> longNames(10);
    longNames.remember(std::string(5000, 'x'), true);
    EXPECT_EQ(longNames.find(std::string(5000, 'x')), nullptr);
}

// Threads that ask and keep the same names at once (growing the table as
// they go) each find every answer.
TEST(SharedNameTable, ThreadsShareTheAnswers)
{
    std::vector<std::string> names;
    for (int i = 0; i < 500; ++i) names.push_back("/EUER/AnlEUER801/60" + std::to_string(10000 + i));
    SharedNameTable<int> table(names.size());
    std::vector<int> fehlend(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = 0; i < names.size(); ++i) {
                const std::string& name = names[(i + 61 * t) % names.size()];
                if (!table.find(name)) table.remember(name, static_cast<int>(name.size()));
                const std::optional<int> found = table.find(name);
                if (!found || *found != static_cast<int>(name.size())) ++fehlend[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(fehlend[t], 0) << t;
    EXPECT_FALSE(table.find("/EUER"));
    EXPECT_EQ(table.size(), names.size());
}

// The shared table keeps its own bound and answers as the plain one: the
// first answer kept stays, past the bound and for overlong names nothing is
// kept, and growing keeps every earlier answer.
TEST(SharedNameTable, KeepsNoMoreThanItsBound)
{
    SharedNameTable<int> table(100);
    EXPECT_FALSE(table.find("a"));
    for (int i = 0; i < 150; ++i) table.remember("/EUER/" + std::to_string(i), i);
    table.remember("/EUER/7", -1);
    table.remember(std::string(5000, 'x'), 1);
    EXPECT_EQ(table.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(table.find("/EUER/" + std::to_string(i)), std::optional<int>(i)) << i;
    EXPECT_FALSE(table.find("/EUER/100"));
    EXPECT_FALSE(table.find(std::string(5000, 'x')));
    EXPECT_FALSE(table.find("/EUER/"));
}
