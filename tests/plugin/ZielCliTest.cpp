// Where tavik-host writes its outputs: a target the caller may not write,
// a link that leads nowhere, a signal in the middle of a print, a name near
// the file system's limit, a folder as target, and the commands of the
// samples' README, run as they are written.
#include "tests/plugin/Befehl.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using tavik::testing::ausfuehren;
using tavik::testing::Ausgabe;
using tavik::testing::kPlugin;
using tavik::testing::kProgram;
using tavik::testing::lies;

const std::string kBeispiele = TAVIK_SOURCE_DIR "/examples/";
const std::string kEinzel = kBeispiele + "euer2019-einzel-eds.xml";

std::string q(const std::string& text)
{
    std::string ergebnis = "'";
    for (char c : text) ergebnis += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return ergebnis + "'";
}

class ZielCli : public tavik::testing::CliMitOrdner {
protected:
    ZielCli() : CliMitOrdner("ziel-cli") {}

    // Names in the folder that end in ".tmp": temporary files left behind.
    std::vector<std::string> temporaere() const
    {
        std::vector<std::string> namen;
        for (const auto& e : std::filesystem::directory_iterator(ordner)) {
            const std::string name = e.path().filename();
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) namen.push_back(name);
        }
        return namen;
    }

    // tavik-host with stderr joined to stdout; `vorweg` goes before the
    // program (a change of user, say).
    static Ausgabe host(const std::string& argumente, const std::string& vorweg = "")
    {
        return ausfuehren(vorweg + q(kProgram) + " --plugin " + q(kPlugin) + " " + argumente + " 2>&1");
    }
};

// A target that exists and that the caller may not write is refused by
// write-nds and print alike, and stays as it was; print ends in the
// chain's write check before any work. The superuser may write any file,
// so as root the cases run as user nobody where the system allows it.
TEST_F(ZielCli, ATargetTheCallerMayNotWriteIsRefusedAndKept)
{
    std::string vorweg;
    std::vector<std::string> ziele = {datei("eigen.xml", "alt")};
    if (::geteuid() == 0) {
        vorweg = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        if (host("--version", vorweg).status != 0) GTEST_SKIP() << "cannot run tavik-host as user nobody";
        std::filesystem::permissions(ordner, std::filesystem::perms::all);
        ASSERT_EQ(::chown(ziele[0].c_str(), 65534, 65534), 0);
        ziele.push_back(datei("fremd.xml", "alt"));
    }
    for (const auto& ziel : ziele) {
        ::chmod(ziel.c_str(), 0444);
        struct stat vorher {};
        ::stat(ziel.c_str(), &vorher);
        for (const char* befehl : {"write-nds", "print"}) {
            SCOPED_TRACE(std::string(befehl) + " " + ziel);
            const Ausgabe a = host(std::string(befehl) + " " + q(kEinzel) + " -o " + q(ziel), vorweg);
            EXPECT_EQ(a.status, 2);
            EXPECT_NE(a.text.find("cannot write " + ziel + " (Permission denied)"), std::string::npos) << a.text;
            if (std::string(befehl) == "print") {
                EXPECT_NE(a.text.find("code 610501004\ncheck code 610501004 (0 findings)\n"), std::string::npos)
                    << a.text;
            }
            struct stat nachher {};
            ::stat(ziel.c_str(), &nachher);
            EXPECT_EQ(lies(ziel), "alt");
            EXPECT_EQ(nachher.st_ino, vorher.st_ino);
            EXPECT_EQ(nachher.st_uid, vorher.st_uid);
            EXPECT_TRUE(temporaere().empty());
        }
    }
}

// A link that leads to no file is refused, and stays a link.
TEST_F(ZielCli, ALinkToNoFileIsNotReplaced)
{
    const std::string link = pfad("link.pdf");
    const std::string wohin = pfad("nirgends.pdf");
    ASSERT_EQ(::symlink(wohin.c_str(), link.c_str()), 0);
    for (const char* befehl : {"write-nds", "print"}) {
        SCOPED_TRACE(befehl);
        const Ausgabe a = host(std::string(befehl) + " " + q(kEinzel) + " -o " + q(link));
        EXPECT_EQ(a.status, 2);
        EXPECT_NE(a.text.find("cannot write " + link + " (a symbolic link to a file that does not exist)"),
                  std::string::npos)
            << a.text;
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_FALSE(std::filesystem::exists(wohin));
    }
}

// SIGINT, SIGTERM and SIGHUP in the middle of a print end the program by
// that signal, remove the temporary file and leave the target as it was.
TEST_F(ZielCli, ASignalDuringAPrintLeavesNoTemporaryFile)
{
    // A declaration of many assets, whose print takes a few seconds.
    std::string xml = lies(kEinzel);
    const std::string anker = "<Feld nr=\"6007011\" lfdNr=\"1\" index=\"1\" wert=\"Notebook\"/>\n";
    std::string mehr;
    for (int n = 2; n <= 20000; ++n) {
        mehr += "<Feld nr=\"6007011\" lfdNr=\"" + std::to_string(n) + "\" index=\"1\" wert=\"Anlage\"/>\n";
    }
    const auto stelle = xml.find(anker);
    ASSERT_NE(stelle, std::string::npos);
    xml.insert(stelle + anker.size(), mehr);
    const std::string gross = datei("gross.xml", xml);
    const std::string ziel = datei("ziel.pdf", "alt");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const pid_t kind = ::fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            ::execl(kProgram.c_str(), kProgram.c_str(), "--plugin", kPlugin.c_str(), "print", gross.c_str(), "-o",
                    ziel.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (temporaere().empty() && std::chrono::steady_clock::now() < ende &&
               ::waitpid(kind, nullptr, WNOHANG) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const bool gesehen = !temporaere().empty();
        ::kill(kind, signal);
        int status = 0;
        ::waitpid(kind, &status, 0);
        ASSERT_TRUE(gesehen) << "the print wrote no temporary file";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_TRUE(temporaere().empty()) << temporaere().front();
        EXPECT_EQ(lies(ziel), "alt");
    }
}

// Any name the file system takes can be written, up to its limit of 255
// bytes, though the temporary name beside it would be longer.
TEST_F(ZielCli, OutputNamesUpToTheLimitAreWritten)
{
    for (const std::size_t laenge : {232u, 240u, 255u}) {
        for (const char* befehl : {"write-nds", "print"}) {
            SCOPED_TRACE(std::string(befehl) + " " + std::to_string(laenge));
            const std::string ziel = pfad(std::string(laenge - 4, 'a') + ".pdf");
            const Ausgabe a = host(std::string(befehl) + " " + q(kEinzel) + " -o " + q(ziel));
            EXPECT_LT(a.status, 2) << a.text;
            EXPECT_GT(lies(ziel).size(), 1000u);
            EXPECT_TRUE(temporaere().empty());
            std::filesystem::remove(ziel);
        }
    }
}

// write-nds -o DIR/ writes into the folder under the declaration's name, as
// print -o DIR/ writes under the print's, and says why when it cannot.
TEST_F(ZielCli, WriteNdsIntoAFolder)
{
    const std::string folder = pfad("nds/");
    std::filesystem::create_directories(folder);
    const Ausgabe a = host("write-nds " + q(kEinzel) + " -o " + q(folder));
    EXPECT_EQ(a.status, 0) << a.text;
    EXPECT_EQ(lies(folder + "euer2019-einzel-eds.xml"), tavik::testing::tavikHost("write-nds " + q(kEinzel)).text);

    const std::string eigen = folder + "euer2019-einzel-eds.xml";
    const Ausgabe selbst = host("write-nds --nds " + q(eigen) + " -o " + q(folder));
    EXPECT_EQ(selbst.status, 2);
    EXPECT_NE(selbst.text.find("cannot write " + eigen + " (it is the declaration read; name another file)"),
              std::string::npos)
        << selbst.text;

    const Ausgabe fehlt = host("write-nds " + q(kEinzel) + " -o " + q(pfad("fehlt/")));
    EXPECT_EQ(fehlt.status, 2);
    EXPECT_NE(fehlt.text.find("cannot write " + pfad("fehlt/") + "euer2019-einzel-eds.xml (No such file or directory)"),
              std::string::npos)
        << fehlt.text;
}

// A print into a folder that does not exist says so with its result, and
// so does one into a folder given without its "/".
TEST_F(ZielCli, APrintIntoAFolderThatCannotTakeItSaysWhy)
{
    const Ausgabe fehlt = ausfuehren(q(kProgram) + " --plugin " + q(kPlugin) + " print " + q(kEinzel) + " -o " +
                                     q(pfad("fehlt/")) + " 2>/dev/null");
    EXPECT_EQ(fehlt.status, 2);
    EXPECT_NE(fehlt.text.find("\nreason "), std::string::npos) << fehlt.text;
    EXPECT_NE(fehlt.text.find(pfad("fehlt/") + "2019_9198012345670.pdf (No such file or directory)"), std::string::npos)
        << fehlt.text;

    const Ausgabe ordnerOhneStrich = ausfuehren(q(kProgram) + " --plugin " + q(kPlugin) + " --json print " +
                                                q(kEinzel) + " -o " + q(ordner.string()) + " 2>/dev/null");
    EXPECT_EQ(ordnerOhneStrich.status, 2);
    EXPECT_NE(ordnerOhneStrich.text.find("{\"code\":610501004,\"checkCode\":610501004,"), std::string::npos)
        << ordnerOhneStrich.text;
    EXPECT_NE(ordnerOhneStrich.text.find("\"reason\":\"cannot write " + ordner.string() + " (Is a directory)\""),
              std::string::npos)
        << ordnerOhneStrich.text;
}

// Every tavik-host command of the samples' README works as written, run
// from a fresh folder beside a copy of the samples.
TEST_F(ZielCli, TheSamplesReadmeCommandsWorkAsWritten)
{
    std::filesystem::copy(TAVIK_SOURCE_DIR "/examples", ordner / "examples", std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(ordner / "build/bin");
    std::filesystem::create_directories(ordner / "build/lib");
    std::filesystem::create_symlink(kProgram, ordner / "build/bin/tavik-host");
    std::filesystem::create_symlink(kPlugin, ordner / "build/lib/libtavikeuer2019.so");
    std::istringstream readme(lies(kBeispiele + "README.md"));
    int befehle = 0;
    for (std::string zeile; std::getline(readme, zeile);) {
        if (zeile.rfind("    ", 0) != 0 || zeile.find("build/bin/tavik-host") == std::string::npos) continue;
        ++befehle;
        const Ausgabe a = ausfuehren("cd " + q(ordner.string()) + " && " + zeile.substr(4) + " 2>&1");
        EXPECT_LT(a.status, 2) << zeile << "\n" << a.text;
    }
    EXPECT_GE(befehle, 5);
}

} // namespace
