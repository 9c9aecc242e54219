#include "util/Path.h"

#include "tests/TempDir.h"
#include "util/TavikException.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using tavik::exception::TavikException;
using tavik::util::Path;

namespace {

uint32_t codeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const TavikException& e) {
        return e.getCode();
    }
    return 0;
}

void touch(const std::string& posixName) { std::ofstream(posixName) << "x"; }

} // namespace

TEST(Path, SlashesBecomeBackslashesOnInputOnly)
{
    Path p("C:/temp/file.txt");
    EXPECT_EQ(p.str(), "C:\\temp\\file.txt");
    EXPECT_TRUE(p == "C:\\temp\\file.txt");
    EXPECT_FALSE(p == "C:/temp/file.txt");
    EXPECT_TRUE(p != std::string("C:/temp/file.txt"));
    EXPECT_EQ(Path(static_cast<const char*>(nullptr)).str(), "");
    p = "a/b";
    EXPECT_EQ(p.str(), "a\\b");
    p.setPath("x//y");
    EXPECT_EQ(p.str(), "x\\\\y");
    std::ostringstream out;
    out << p;
    EXPECT_EQ(out.str(), "x\\\\y");
    std::string text = "a/b/c";
    tavik::util::toNativeSeparators(text);
    EXPECT_EQ(text, "a\\b\\c");
}

TEST(Path, JoiningAndConcatenating)
{
    struct Case {
        const char* left;
        const char* right;
        const char* joined;
    };
    const Case cases[] = {
        {"C:\\temp", "file.txt", "C:\\temp\\file.txt"},
        {"C:\\temp\\", "file.txt", "C:\\temp\\file.txt"},
        {"C:\\temp", "\\file.txt", "C:\\temp\\file.txt"},
        {"C:\\temp", "sub/file.txt", "C:\\temp\\sub\\file.txt"},
        {"", "file.txt", "file.txt"},
        {"C:\\temp", "", "C:\\temp"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ((Path(c.left) / c.right).str(), c.joined) << c.left << " / " << c.right;
        EXPECT_EQ(Path(c.left).append(std::string(c.right)).str(), c.joined);
    }
    EXPECT_EQ((Path("C:\\temp") + ".bak").str(), "C:\\temp.bak");
    EXPECT_EQ(Path("a").appendAsPath('/').appendAsPath("b").str(), "a\\b");
}

TEST(Path, SplitIntoParentStemAndExtension)
{
    struct Case {
        const char* path;
        const char* parent;
        const char* stem;
        const char* extension;
    };
    const Case cases[] = {
        {"C:\\temp\\file.txt", "C:\\temp", "file", ".txt"},
        {"C:\\file.txt", "C:\\", "file", ".txt"},
        {"C:file.txt", "C:", "file", ".txt"},
        {"\\file.txt", "\\", "file", ".txt"},
        {"C:\\temp\\", "C:\\temp", ".", ""},
        {"C:\\", "C:\\", "", ""},
        {".profile", "", "", ".profile"},
        {"archive.tar.gz", "", "archive.tar", ".gz"},
        {"a.d\\b", "a.d", "b", ""},
        {"a\\..", "a", "..", ""},
        {"\\\\server\\share\\x.pdf", "\\\\server\\share", "x", ".pdf"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        Path parent("junk"), stem("junk"), extension("junk");
        Path(c.path).split(parent, stem, extension);
        EXPECT_EQ(parent.str(), c.parent) << c.path;
        EXPECT_EQ(stem.str(), c.stem) << c.path;
        EXPECT_EQ(extension.str(), c.extension) << c.path;
        EXPECT_EQ(Path(c.path).stem().str(), c.stem) << c.path;
        EXPECT_EQ(Path(c.path).extension().str(), c.extension) << c.path;
    }
    EXPECT_EQ(Path("C:\\temp\\file.txt").filename().str(), "file.txt");
}

TEST(Path, ParentKeepsRoots)
{
    struct Case {
        const char* path;
        const char* parent;
    };
    const Case cases[] = {
        {"C:\\a\\b", "C:\\a"},
        {"C:\\a", "C:\\"},
        {"C:\\", "C:\\"},
        {"C:\\a\\", "C:\\a"},
        {"name", ""},
        {"", ""},
        {"\\a", "\\"},
        {"a\\b", "a"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"\\\\server\\share\\x", "\\\\server\\share\\"},
        {"\\\\server\\share\\x\\y", "\\\\server\\share\\x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Path(c.path).parent().str(), c.parent) << c.path;
    }
}

TEST(Path, ReplaceExtensionAndTrailingSeparator)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* result;
    };
    const Case cases[] = {
        {"a\\b.xml", "pdf", "a\\b.pdf"},
        {"a\\b.xml", ".pdf", "a\\b.pdf"},
        {"a.d\\b", "pdf", "a.d\\b.pdf"},
        {"a\\b.xml", "", "a\\b"},
        {"b", "", "b"},
        {".profile", "txt", ".txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Path(c.path).replaceExtension(c.extension).str(), c.result) << c.path << " " << c.extension;
    }

    const Case trailing[] = {
        {"C:\\a\\", "", "C:\\a"},         {"C:\\", "", "C:\\"}, {"\\", "", "\\"}, {"a", "", "a"},
        {"\\\\s\\h\\", "", "\\\\s\\h\\"}, {"a\\\\", "", "a\\"},
    };
    for (const Case& c : trailing) {
        EXPECT_EQ(Path(c.path).removeTrailingSeparator().str(), c.result) << c.path;
    }
}

TEST(Path, IsAbsolute)
{
    struct Case {
        const char* path;
        bool absolute;
    };
    const Case cases[] = {{"\\dir", false}, {"C:dir", false}, {"ab", false},   {"\\\\", false},
                          {"C:\\", true},   {"z:\\x", true},  {"\\\\a", true}, {"\\\\?\\C:\\x", true},
                          {"1:\\x", false}, {"/tmp", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Path(c.path).isAbsolute(), c.absolute) << c.path;
    }
}

TEST(Path, CanonicalAndWideForms)
{
    struct Case {
        const char* path;
        const char* canonical;
    };
    const Case cases[] = {
        {"C:\\a\\.\\b\\..\\c", "C:\\a\\c"},
        {"C:\\a\\..\\..\\b", "C:\\b"},
        {"C:\\a\\\\b\\", "C:\\a\\b\\"},
        {"\\\\server\\share\\..\\x", "\\\\server\\share\\x"},
        {"\\\\server", "\\\\server"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"C:\\..", "C:\\"},
        {"/usr/./lib/../bin", "\\usr\\bin"},
        {"\\\\?\\C:\\a\\..", "\\\\?\\C:\\a\\.."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Path(c.path).canonical().str(), c.canonical) << c.path;
    }
    Path cwd = Path::currentDirectory();
    EXPECT_EQ(Path("").canonical(), cwd);
    EXPECT_EQ(Path("x\\.\\y").canonical(), cwd / "x\\y");

    EXPECT_EQ(Path("C:\\x").toWidePath(), u"\\\\?\\C:\\x");
    EXPECT_EQ(Path("\\\\srv\\s\\\u00e4").toWidePath(), u"\\\\srv\\s\\\u00e4");
    EXPECT_EQ(codeOf([] { Path("C:\\\xC3").toWidePath(); }), 610001001u);

    EXPECT_EQ(Path::fromWide(u"a\u00e4\U0001F600"), "a\xC3\xA4\xF0\x9F\x98\x80");
    EXPECT_EQ(Path::fromWide(nullptr), "");
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(codeOf([&] { Path::fromWide(lone); }), 610001014u);
}

TEST(Path, FileTypes)
{
    const tavik::testing::TempDir dir("tavik-path");
    const std::string file = dir.pfad().string() + "/f.txt";
    touch(file);
    struct Case {
        std::string path;
        int type;
    };
    const Case cases[] = {
        {dir.pfad().string(), Path::kDirectory},
        {file, Path::kFile},
        {dir.pfad().string() + "/missing", Path::kMissing},
        {file + "/below-a-file", Path::kMissing},
        {"Q:\\no\\such\\drive", Path::kMissing},
        {"", Path::kMissing},
        {file + std::string(1, '\0') + "x", Path::kMissing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Path(c.path).getFileType(), c.type) << c.path;
        EXPECT_EQ(Path(c.path).exists(), c.type != Path::kMissing) << c.path;
    }

    // Paths on both sides of the classic length limit reach the same files.
    const std::string sub = dir.pfad().string() + "/" + std::string(200, 'd');
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    for (std::size_t length : {Path::kMaxNarrowPath, Path::kMaxNarrowPath + 1, std::size_t{300}}) {
        std::string name = sub + "/" + std::string(length - sub.size() - 1, 'f');
        ASSERT_EQ(name.size(), length);
        EXPECT_EQ(Path(name).getFileType(), Path::kMissing) << length;
        touch(name);
        EXPECT_EQ(Path(name).getFileType(), Path::kFile) << length;
    }

    if (geteuid() != 0) {
        const std::string locked = dir.pfad().string() + "/locked";
        ASSERT_EQ(mkdir(locked.c_str(), 0000), 0);
        EXPECT_EQ(codeOf([&] { Path(locked + "/x").getFileType(); }), 610001053u);
    }
}

TEST(Path, SystemPaths)
{
    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(Path::currentDirectory(), Path(std::string(buffer)));
    EXPECT_EQ(Path(Path::CurrentDirectory), Path::currentDirectory());
    EXPECT_EQ(Path(static_cast<Path::SpecialFolder>(7)).str(), "");

    const char* saved = std::getenv("TMPDIR");
    std::string savedText = saved != nullptr ? saved : "";
    setenv("TMPDIR", "/var/tmp/x", 1);
    EXPECT_EQ(Path::tempDirectory().str(), "\\var\\tmp\\x\\");
    EXPECT_EQ(Path(Path::TempDirectory).str(), "\\var\\tmp\\x\\");
    unsetenv("TMPDIR");
    EXPECT_EQ(Path::tempDirectory().str(), "\\tmp\\");
    if (saved != nullptr) {
        setenv("TMPDIR", savedText.c_str(), 1);
    }

    Path exe = Path::executablePath();
    EXPECT_EQ(exe.filename().str(), "util_tests");
    EXPECT_EQ(exe.getFileType(), Path::kFile);
    // The utilities are linked into the test program itself.
    EXPECT_EQ(Path::modulePath(nullptr), exe);
    EXPECT_EQ(Path::moduleDirectory(nullptr), exe.parent());
    EXPECT_NE(Path::modulePath(reinterpret_cast<const void*>(&::getpid)).str().find("libc"), std::string::npos);
    EXPECT_EQ(Path::modulePath(reinterpret_cast<const void*>(16)).str(), "");
}
