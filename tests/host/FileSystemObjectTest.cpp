#include "host/lib/FileSystemObject.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

namespace {

using tavik::host::FileSystemObject;

class FileSystemObjectTest : public testing::Test {
protected:
    const tavik::testing::TempDir temp_{"fso-test"};
    const std::string dir_ = temp_.pfad().string();
};

TEST_F(FileSystemObjectTest, ProbeFileIsCreatedExclusivelyAndRemoved)
{
    FileSystemObject f;
    f.setPath(dir_ + "/a.pdf");
    EXPECT_FALSE(f.access(FileSystemObject::kExists));
    ASSERT_TRUE(f.create());
    EXPECT_TRUE(f.access(FileSystemObject::kExists));
    EXPECT_TRUE(f.access(FileSystemObject::kWritable));
    // A second create must not succeed over the existing file.
    EXPECT_FALSE(f.create());
    EXPECT_TRUE(f.remove(0));
    EXPECT_FALSE(f.access(FileSystemObject::kExists));
    EXPECT_FALSE(f.remove(0));
}

TEST_F(FileSystemObjectTest, CreateRefusesADanglingLink)
{
    const std::string target = dir_ + "/nicht-da.pdf";
    const std::string link = dir_ + "/link.pdf";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    FileSystemObject f;
    f.setPath(link);
    EXPECT_FALSE(f.create());
    EXPECT_NE(::access(target.c_str(), F_OK), 0);
}

// A file is read whole, whatever its bytes and beyond one read's worth;
// anything but a regular file is refused, a FIFO without writer at once.
TEST_F(FileSystemObjectTest, ReadsRegularFilesWholeAndRefusesTheRest)
{
    std::string gross(200000, 'x');
    gross[7] = '\0';
    gross.back() = '\xff';
    for (const auto& [name, inhalt] : {std::pair<std::string, std::string>{"gross.bin", gross}, {"leer.bin", ""}}) {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << inhalt;
        FileSystemObject f;
        f.setPath(dir_ + "/" + name);
        std::string gelesen = "alt";
        ASSERT_TRUE(f.leseDatei(gelesen)) << name;
        EXPECT_TRUE(gelesen == inhalt) << name << ": " << gelesen.size() << " bytes";
    }
    ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
    for (const std::string& pfad : {dir_, dir_ + "/fifo", dir_ + "/nicht-da", std::string()}) {
        FileSystemObject f;
        f.setPath(pfad);
        std::string gelesen = "alt";
        EXPECT_FALSE(f.leseDatei(gelesen)) << pfad;
        EXPECT_EQ(gelesen, "alt") << pfad;
    }
}

TEST_F(FileSystemObjectTest, RemoveLeavesDirectoriesAlone)
{
    FileSystemObject f;
    f.setPath(dir_);
    EXPECT_TRUE(f.access(FileSystemObject::kExists));
    EXPECT_FALSE(f.remove(0));
    EXPECT_EQ(::access(dir_.c_str(), F_OK), 0);
}

TEST_F(FileSystemObjectTest, ReadsAWholeFile)
{
    const std::string path = dir_ + "/a.pdf";
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string("<?xml\0bin", 9);
    }
    FileSystemObject f;
    f.setPath(path);
    EXPECT_EQ(f.getPfad(), path);
    std::string inhalt = "alt";
    ASSERT_TRUE(f.leseDatei(inhalt));
    EXPECT_EQ(inhalt, std::string("<?xml\0bin", 9));

    inhalt = "alt";
    f.setPath(dir_);
    EXPECT_FALSE(f.leseDatei(inhalt));
    f.setPath(dir_ + "/fehlt");
    EXPECT_FALSE(f.leseDatei(inhalt));
    EXPECT_EQ(inhalt, "alt");
}

} // namespace
