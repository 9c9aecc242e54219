#include "RuleFixtureMeta.h"

#include "rules/run/FieldInfoCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavronrules_48_0;
using rulefixture::MetaDataValidierung;

namespace {

// Names as a metadata other than the runtime's own answers them: a field by
// its unique name or its path, a container of a data kind that delivers
// none, and a name the metadata does not know.
TEST(FieldInfoCacheTest, EachNameGetsWhatTheMetadataSaysOfIt)
{
    MetaDataValidierung meta;
    FieldInfoCache cache(meta, nullptr);
    struct Fall {
        const char* name;
        FieldInfo::Kind kind;
        const char* unique;
        std::vector<long> maxIndices;
    };
    const Fall faelle[] = {
        {"E100", FieldInfo::Kind::Field, "E100", {1, 1}},
        {"/EUER/Posten/E110", FieldInfo::Kind::Field, "E110", {1, 99}},
        {"/AV/WG/WArt", FieldInfo::Kind::Field, "WArt", {1, 5, 1}},
        {"/EUER/Allg", FieldInfo::Kind::Other, nullptr, {}},
        {"Unbekannt", FieldInfo::Kind::Other, nullptr, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const FieldInfo& info = cache.lookup(f.name);
        EXPECT_EQ(info.kind, f.kind);
        EXPECT_FALSE(info.shared);
        if (!f.unique) continue;
        ASSERT_NE(info.uniqueName, nullptr);
        EXPECT_EQ(*info.uniqueName, f.unique);
        ASSERT_NE(info.maxIndices, nullptr);
        EXPECT_EQ(*info.maxIndices, f.maxIndices);
    }
}

// One field named by its unique name and by its path has two entries, both
// marked shared, so that their values are ordered together; the entries
// stay where they are while many other names are met.
TEST(FieldInfoCacheTest, AFieldOfTwoNamesIsSharedAndEntriesStayPut)
{
    MetaDataValidierung meta(false, 300);
    FieldInfoCache cache(meta, nullptr);
    FieldInfo& byUnique = cache.lookup("E100");
    FieldInfo& alone = cache.lookup("E101");
    EXPECT_FALSE(byUnique.shared);
    FieldInfo& byPath = cache.lookup("/EUER/Allg/E100");
    EXPECT_NE(&byUnique, &byPath);
    EXPECT_TRUE(byUnique.shared);
    EXPECT_TRUE(byPath.shared);
    EXPECT_FALSE(alone.shared);
    EXPECT_EQ(*byPath.uniqueName, "E100");

    for (int k = 0; k < 300; ++k) cache.lookup("L" + std::to_string(k));
    EXPECT_EQ(&cache.lookup("E100"), &byUnique);
    EXPECT_EQ(&cache.lookup("/EUER/Allg/E100"), &byPath);
    EXPECT_EQ(&cache.lookup("/EUER/Allg/E100"), &byPath);
    EXPECT_EQ(*byUnique.uniqueName, "E100");
}

} // namespace
