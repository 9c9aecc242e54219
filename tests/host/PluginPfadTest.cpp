// tavik-host --plugin with a name alone: the file of that name in the current
// folder, never a library found on the library path.
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kProgram = TAVIK_BINARY_DIR "/bin/tavik-host";
const std::string kFixture = TAVIK_BINARY_DIR "/lib/libtavikhost-fixture.so";

struct Lauf {
    int status;
    std::string out;
    std::string err;
};

std::string liesGanz(const fs::path& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PluginPfad : public testing::Test {
protected:
    void SetUp() override
    {
        if (::access(kProgram.c_str(), X_OK) != 0 || ::access(kFixture.c_str(), R_OK) != 0) {
            GTEST_SKIP() << "tavik-host or the fixture plug-in is not built";
        }
    }

    // tavik-host --plugin NAME info, run in the test's folder.
    Lauf info(const std::string& name)
    {
        const std::string befehl = "cd '" + ordner_.string() + "' && '" + kProgram + "' --plugin '" + name +
                                   "' info >out.txt 2>err.txt </dev/null";
        const int raw = std::system(befehl.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, liesGanz(ordner_ / "out.txt"), liesGanz(ordner_ / "err.txt")};
    }

    const tavik::testing::TempDir temp_{"plugin-pfad"};
    const fs::path& ordner_ = temp_.pfad();
};

TEST_F(PluginPfad, ANameWithoutASlashIsTheFileInTheCurrentFolder)
{
    fs::copy_file(kFixture, ordner_ / "libfixture-kopie.so");
    const Lauf geladen = info("libfixture-kopie.so");
    EXPECT_EQ(geladen.status, 0) << geladen.err;
    EXPECT_NE(geladen.out.find("fixture_dataprocessing"), std::string::npos) << geladen.out;

    // A file that is no library, under the name of the form plug-in that
    // the library path leads to: refused, the other one not loaded.
    std::ofstream(ordner_ / "libtavikeuer2019.so") << "kein Plug-in\n";
    const Lauf text = info("libtavikeuer2019.so");
    EXPECT_EQ(text.status, 2);
    EXPECT_EQ(text.out, "");
    EXPECT_NE(text.err.find("cannot load the plug-in libtavikeuer2019.so: ./libtavikeuer2019.so"), std::string::npos)
        << text.err;

    // No such file in the folder: not found, whatever the library path holds.
    const Lauf fehlt = info("libtavikhost.so");
    EXPECT_EQ(fehlt.status, 2);
    EXPECT_NE(fehlt.err.find("cannot load the plug-in libtavikhost.so: ./libtavikhost.so"), std::string::npos)
        << fehlt.err;
}

} // namespace
