// Where tavik-host writes its outputs: a target the caller may not write,
// a link that leads nowhere, a signal in the middle of a print, a name near
// the file system's limit, a folder as target, and the commands of the
// samples' README, run as they are written.
#include "tests/plugin/Befehl.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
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

using tavik::testing::kMitAdressSanitizer;

// A word of the commands below, quoted for the shell.
const auto q = tavik::testing::inAnfuehrung;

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

// In a folder with the sticky bit, a file of another user that the caller
// may write cannot be replaced: both commands refuse it before any work,
// print in its write check, and it stays as it was. Run as user nobody, on
// a file of the superuser.
TEST_F(ZielCli, AnotherUsersFileInAStickyFolderIsRefusedBeforeAnyWork)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to hand the file to another user";
    const std::string vorweg = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    if (host("--version", vorweg).status != 0) GTEST_SKIP() << "cannot run tavik-host as user nobody";
    std::filesystem::permissions(ordner, std::filesystem::perms::all);
    const std::string klebrig = pfad("klebrig");
    std::filesystem::create_directories(klebrig);
    ASSERT_EQ(::chmod(klebrig.c_str(), 01777), 0);
    const std::string ziel = datei("klebrig/fremd.pdf", "alt");
    ASSERT_EQ(::chmod(ziel.c_str(), 0666), 0);
    for (const char* befehl : {"write-nds", "print"}) {
        SCOPED_TRACE(befehl);
        const Ausgabe a = host(std::string(befehl) + " " + q(kEinzel) + " -o " + q(ziel), vorweg);
        EXPECT_EQ(a.status, 2);
        EXPECT_NE(a.text.find("cannot write " + ziel + " (another user's file in a folder with the sticky bit)\n"),
                  std::string::npos)
            << a.text;
        if (std::string(befehl) == "print") {
            EXPECT_NE(a.text.find("code 610501004\ncheck code 610501004 (0 findings)\n"), std::string::npos) << a.text;
        }
        EXPECT_EQ(lies(ziel), "alt");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(klebrig), {}), 1);
    }
}

// An OUT that is the declaration read, under its own name, another name of
// the same file or a link to it, is refused by both commands before
// anything is written; the declaration stays as it was.
TEST_F(ZielCli, TheDeclarationReadIsNeverItsOwnTarget)
{
    const std::string erklaerung = datei("erklaerung.xml", lies(kEinzel));
    const std::string hart = pfad("hart.xml");
    const std::string weich = pfad("weich.xml");
    ASSERT_EQ(::link(erklaerung.c_str(), hart.c_str()), 0);
    ASSERT_EQ(::symlink(erklaerung.c_str(), weich.c_str()), 0);
    struct stat vorher {};
    ::stat(erklaerung.c_str(), &vorher);
    for (const char* befehl : {"write-nds", "print"}) {
        for (const std::string& ziel : {erklaerung, ordner.string() + "/./erklaerung.xml", hart, weich}) {
            SCOPED_TRACE(std::string(befehl) + " -o " + ziel);
            const Ausgabe a = host(std::string(befehl) + " " + q(erklaerung) + " -o " + q(ziel));
            EXPECT_EQ(a.status, 2);
            EXPECT_NE(a.text.find("cannot write " + ziel + " (it is the declaration read; name another file)\n"),
                      std::string::npos)
                << a.text;
            EXPECT_EQ(a.text.find("code "), std::string::npos) << a.text;
            struct stat nachher {};
            ::stat(erklaerung.c_str(), &nachher);
            EXPECT_EQ(nachher.st_ino, vorher.st_ino);
            EXPECT_EQ(lies(erklaerung), lies(kEinzel));
            EXPECT_TRUE(temporaere().empty());
        }
    }
}

// One rule for the print's write check and its writer, by the caller's
// rights. A file that the caller may write but not read is written by print
// as by write-nds, and keeps its mode; a file the caller may write in a
// folder that cannot take the new file is refused by both, by print in its
// write check. The superuser may read and write anything, so as root the
// cases run as user nobody where the system allows it.
TEST_F(ZielCli, TheWriteCheckFollowsTheCallersRightsAsTheWriterDoes)
{
    std::string vorweg;
    const bool root = ::geteuid() == 0;
    if (root) {
        vorweg = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        if (host("--version", vorweg).status != 0) GTEST_SKIP() << "cannot run tavik-host as user nobody";
        std::filesystem::permissions(ordner, std::filesystem::perms::all);
    }
    const std::string fest = pfad("fest");
    std::filesystem::create_directories(fest);
    const std::string imFestenOrdner = datei("fest/a.pdf", "alt");
    ::chmod(imFestenOrdner.c_str(), 0666);
    ::chmod(fest.c_str(), 0555);
    for (const char* befehl : {"write-nds", "print"}) {
        SCOPED_TRACE(befehl);
        const bool druck = std::string(befehl) == "print";
        const std::string ziel = datei(std::string("nurschreiben-") + befehl, "alt");
        if (root) {
            ASSERT_EQ(::chown(ziel.c_str(), 65534, 65534), 0);
        }
        ::chmod(ziel.c_str(), 0222);
        const Ausgabe a = host(std::string(befehl) + " " + q(kEinzel) + " -o " + q(ziel), vorweg);
        EXPECT_LT(a.status, 2) << a.text;
        EXPECT_EQ(lies(ziel).substr(0, 5), druck ? "%PDF-" : "<Nutz") << a.text;
        struct stat st {};
        ::stat(ziel.c_str(), &st);
        EXPECT_EQ(st.st_mode & 07777, 0222u);

        const Ausgabe b = host(std::string(befehl) + " " + q(kEinzel) + " -o " + q(imFestenOrdner), vorweg);
        EXPECT_EQ(b.status, 2);
        EXPECT_NE(b.text.find("cannot write " + imFestenOrdner + " (Permission denied)\n"), std::string::npos)
            << b.text;
        if (druck) {
            EXPECT_NE(b.text.find("code 610501004\ncheck code 610501004 (0 findings)\n"), std::string::npos) << b.text;
        }
        EXPECT_EQ(lies(imFestenOrdner), "alt");
        EXPECT_TRUE(temporaere().empty());
    }
    ::chmod(fest.c_str(), 0755);
}

// What the print's writer refuses (a FIFO, a device) the write check
// refuses before any print work, with its code and the one reason.
TEST_F(ZielCli, APrintIntoAFifoOrADeviceEndsInTheWriteCheck)
{
    const std::string fifo = pfad("fifo.pdf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    for (const std::string& ziel : {fifo, std::string("/dev/null")}) {
        SCOPED_TRACE(ziel);
        const Ausgabe a = host("print " + q(kEinzel) + " -o " + q(ziel));
        EXPECT_EQ(a.status, 2);
        EXPECT_NE(a.text.find("code 610501004\ncheck code 610501004 (0 findings)\nreason cannot write " + ziel +
                              " (not a regular file)\n"),
                  std::string::npos)
            << a.text;
        const Ausgabe json = host("--json print " + q(kEinzel) + " -o " + q(ziel));
        EXPECT_NE(json.text.find("\"reason\":\"cannot write " + ziel + " (not a regular file)\"}"), std::string::npos)
            << json.text;
    }
    EXPECT_TRUE(temporaere().empty());
}

// SIGINT, SIGTERM and SIGHUP while the write check's probe file exists end
// the program by that signal and remove the probe. The signal comes as the
// check removes the probe (strace holds back the move aside with which the
// removal begins, and sends it).
TEST_F(ZielCli, ASignalDuringTheWriteCheckLeavesNoProbeFile)
{
    if (ausfuehren("strace -qq -o /dev/null true 2>&1").status != 0) GTEST_SKIP() << "strace cannot trace here";
    const std::string ziel = pfad("probe.pdf");
    for (const char* signal : {"SIGINT", "SIGTERM", "SIGHUP"}) {
        SCOPED_TRACE(signal);
        const Ausgabe a = ausfuehren("strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 -e "
                                     "inject=rename,renameat,renameat2:error=EPERM:signal=" +
                                     std::string(signal) + ":when=1 -P " + q(ziel) + " " + q(kProgram) + " --plugin " +
                                     q(kPlugin) + " print " + q(kEinzel) + " -o " + q(ziel) + " 2>&1");
        EXPECT_EQ(a.text.find("code "), std::string::npos) << a.text;
        EXPECT_FALSE(std::filesystem::exists(ziel)) << a.text;
        std::filesystem::remove(ziel);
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

// Every signal that ends the program and may be caught, an abort and a
// fault among them, ends a print in its middle by that signal, removes the
// temporary file and leaves the target as it was.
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
    std::vector<int> signale = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGXFSZ,
                                SIGUSR1, SIGUSR2, SIGALRM, SIGABRT, SIGTRAP, SIGRTMIN};
    // AddressSanitizer takes the faults itself.
    if (!kMitAdressSanitizer) signale.push_back(SIGSEGV);
    for (const int signal : signale) {
        SCOPED_TRACE(signal);
        const pid_t kind = ::fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            for (const int s : signale) ::signal(s, SIG_DFL);
            // No core file of the signals that would leave one.
            const struct rlimit keinKern {
                0, 0
            };
            ::setrlimit(RLIMIT_CORE, &keinKern);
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
}

// An output into a folder that does not exist says so, for either command
// and either form of OUT; print says it before any work, with the chain's
// write check for a file, before the check for a folder.
TEST_F(ZielCli, AMissingFolderIsNamed)
{
    const std::string fehlt = pfad("fehlt");
    const struct {
        const char* befehl;
        std::string ziel;
        std::string meldung;
    } faelle[] = {
        {"write-nds", fehlt + "/x.xml", "tavik-host: cannot write " + fehlt + "/x.xml"},
        {"write-nds", fehlt + "/", "tavik-host: cannot write " + fehlt + "/euer2019-einzel-eds.xml"},
        {"write-nds", fehlt + "/tiefer/", "tavik-host: cannot write " + fehlt + "/tiefer/euer2019-einzel-eds.xml"},
        {"print", fehlt + "/x.pdf",
         "code 610501004\ncheck code 610501004 (0 findings)\nreason cannot write " + fehlt + "/x.pdf"},
        {"print", fehlt + "/", "tavik-host: cannot write into " + fehlt + "/"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::string(fall.befehl) + " -o " + fall.ziel);
        const Ausgabe a = host(std::string(fall.befehl) + " " + q(kEinzel) + " -o " + q(fall.ziel));
        EXPECT_EQ(a.status, 2);
        const std::string ordner = fall.ziel.find("tiefer") != std::string::npos ? fehlt + "/tiefer" : fehlt;
        EXPECT_NE(a.text.find(fall.meldung + " (the folder " + ordner + " does not exist)\n"), std::string::npos)
            << a.text;
        EXPECT_EQ(a.text.find("No such file"), std::string::npos) << a.text;
        EXPECT_EQ(a.text.find("610001001"), std::string::npos) << a.text;
        EXPECT_FALSE(std::filesystem::exists(fehlt));
    }
}

// A folder that the caller may not write is refused before the check,
// whichever way the print's file was named: the print's own name in the
// current folder or in OUT/ before the plug-in is loaded, without a code;
// a file OUT (a "%t" in it or not) by the chain's write check, with its
// code. No finding is reported, and nothing is left in the folder. As
// root the cases run as user nobody where the system allows it.
TEST_F(ZielCli, AFolderThePrintCannotWriteIsRefusedBeforeTheCheck)
{
    std::string vorweg;
    if (::geteuid() == 0) {
        vorweg = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        if (host("--version", vorweg).status != 0) GTEST_SKIP() << "cannot run tavik-host as user nobody";
        std::filesystem::permissions(ordner, std::filesystem::perms::all);
    }
    const std::string fest = pfad("fest");
    std::filesystem::create_directories(fest);
    ::chmod(fest.c_str(), 0555);
    const struct {
        std::string imOrdner;
        std::string ziel;
        std::string meldung;
        std::string code;
    } faelle[] = {
        {fest, "", "cannot write into the current folder (Permission denied)", "null"},
        {"/", fest + "/", "cannot write into " + fest + "/ (Permission denied)", "null"},
        {fest, "./", "cannot write into ./ (Permission denied)", "null"},
        {"/", fest + "/%t.pdf", "cannot write " + fest + "/%t.pdf (Permission denied)", "610501004"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.imOrdner + ": -o " + fall.ziel);
        const std::string o = fall.ziel.empty() ? std::string() : " -o " + q(fall.ziel);
        const Ausgabe a = ausfuehren("cd " + q(fall.imOrdner) + " && " + vorweg + q(kProgram) + " --plugin " +
                                     q(kPlugin) + " --json print " + q(kEinzel) + o + " 2>/dev/null");
        EXPECT_EQ(a.status, 2);
        EXPECT_NE(a.text.find("\"reason\":\"" + fall.meldung + "\""), std::string::npos) << a.text;
        EXPECT_EQ(a.text.rfind(
                      "{\"" + std::string(fall.code == "null" ? "exitCode\":2,\"code\":null" : "code\":610501004"), 0),
                  0u)
            << a.text;
        EXPECT_EQ(a.text.find("600044"), std::string::npos) << a.text;
        EXPECT_TRUE(std::filesystem::is_empty(fest));
    }
    ::chmod(fest.c_str(), 0755);
}

// "-o -" is standard output: write-nds writes the block there, as without
// -o, and print, whose PDF does not go there, refuses it as a usage error.
// Neither makes a file "-", which "./-" names.
TEST_F(ZielCli, ADashAsOutIsStandardOutput)
{
    const std::string inOrdner = "cd " + q(ordner.string()) + " && " + q(kProgram) + " --plugin " + q(kPlugin);
    const Ausgabe nds = ausfuehren(inOrdner + " write-nds " + q(kEinzel) + " -o - 2>&1");
    EXPECT_EQ(nds.status, 0) << nds.text;
    EXPECT_EQ(nds.text, tavik::testing::tavikHost("write-nds " + q(kEinzel)).text);
    const Ausgabe json = ausfuehren(inOrdner + " --json write-nds " + q(kEinzel) + " -o - 2>&1");
    EXPECT_EQ(json.text.rfind("{\"code\":0,\"file\":null,\"nds\":\"<Nutzdatenblock>", 0), 0u) << json.text;
    const Ausgabe druck = ausfuehren(inOrdner + " print " + q(kEinzel) + " -o - 2>&1");
    EXPECT_EQ(druck.status, 2);
    EXPECT_EQ(druck.text, "tavik-host: print -o - : a PDF does not go to standard output; name a file or a folder "
                          "(./- for a file named -)\ntavik-host: see tavik-host print --help\n");
    EXPECT_FALSE(std::filesystem::exists(ordner / "-"));
    const Ausgabe datei = ausfuehren(inOrdner + " write-nds " + q(kEinzel) + " -o ./- 2>&1");
    EXPECT_EQ(datei.status, 0) << datei.text;
    EXPECT_EQ(lies(pfad("-")), nds.text);
}

// A print into a folder given without its "/" says why with its result.
TEST_F(ZielCli, APrintIntoAFolderThatCannotTakeItSaysWhy)
{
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
