#include "util/NameTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tavik::util::NameTable;

// Names as the catalogue has them: long common prefixes, numbers that
// differ in one digit, the empty name; enough of them to grow the table
// several times.
TEST(NameTable, FindsEveryKeptNameAndNoOther) {
    std::vector<std::string> names = {"", "/", "/EUER", "/EUER/AnlEUER801/6000021", "/EUER/AnlEUER801/6000012"};
    for (int i = 0; i < 1000; ++i) names.push_back("/EUER/AnlEUER801/60" + std::to_string(10000 + i));
    NameTable<int> table(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        table.remember(names[i], static_cast<int>(i));
        table.remember(names[i], -1);  // a name kept already keeps its answer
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

TEST(NameTable, KeepsNoMoreThanItsBound) {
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
