// The tests' temporary folder: its own, and gone with all it holds when it
// goes out of scope, after a failed assertion and with a folder inside that
// its test made unreadable.
#include "tests/TempDir.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using tavik::testing::TempDir;

fs::path lastFolder;

void failWithAFolder()
{
    const TempDir dir("tempdir-test");
    lastFolder = dir.pfad();
    fs::create_directories(dir.pfad() / "locked" / "inner");
    dir.datei("locked/inner/file", "x");
    fs::permissions(dir.pfad() / "locked", fs::perms::none);
    ASSERT_TRUE(false) << "the assertion that fails";
}

TEST(TempDir, IsRemovedWithAllItHoldsAfterAFailedAssertionToo)
{
    EXPECT_FATAL_FAILURE(failWithAFolder(), "the assertion that fails");
    ASSERT_FALSE(lastFolder.empty());
    EXPECT_FALSE(fs::exists(lastFolder));
}

TEST(TempDir, EachIsAFolderOfItsOwn)
{
    const TempDir first("tempdir-test"), second("tempdir-test");
    EXPECT_NE(first.pfad(), second.pfad());
    EXPECT_TRUE(fs::is_directory(first.pfad()));
    EXPECT_EQ(first / "a", (first.pfad() / "a").string());
    EXPECT_EQ(fs::file_size(first.datei("a", "abc")), 3u);
}

} // namespace
