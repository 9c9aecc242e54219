// tavik-host check of a declaration that gives millions of warnings: the
// run's log goes out line by line, and the peak memory stays within 30 MB
// plus twice the input.
#include "tests/plugin/Befehl.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using tavik::testing::kPlugin;
using tavik::testing::kProgram;

const std::string kSpeicherspitze = TAVIK_BINARY_DIR "/bin/speicherspitze";

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVIK_SPEICHER_VERFAELSCHT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TAVIK_SPEICHER_VERFAELSCHT 1
#endif

// The peak resident memory of the program in MiB, -1 when it did not end
// with the result of a check (exit status 0 or 1). speicherspitze runs it:
// a program spawned from this process would count this process's peak too.
double spitzeMiB(const std::vector<std::string>& argumente)
{
    std::vector<std::string> alle = {kSpeicherspitze};
    alle.insert(alle.end(), argumente.begin(), argumente.end());
    std::vector<char*> argv;
    for (auto& a : alle) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rohr[2];
    if (::pipe(rohr) != 0) return -1;
    posix_spawn_file_actions_t umleitung;
    ::posix_spawn_file_actions_init(&umleitung);
    ::posix_spawn_file_actions_adddup2(&umleitung, rohr[1], 1);
    ::posix_spawn_file_actions_addclose(&umleitung, rohr[0]);
    pid_t kind = -1;
    const int fehler = ::posix_spawn(&kind, argv[0], &umleitung, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&umleitung);
    ::close(rohr[1]);
    std::string antwort;
    char puffer[64];
    for (ssize_t n; fehler == 0 && (n = ::read(rohr[0], puffer, sizeof puffer)) > 0;) antwort.append(puffer, n);
    ::close(rohr[0]);
    if (fehler != 0) return -1;
    int status = 0;
    if (::waitpid(kind, &status, 0) != kind || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    long spitzeKiB = 0;
    int ende = 0;
    if (std::sscanf(antwort.c_str(), "%ld %d", &spitzeKiB, &ende) != 2 || ende > 1) return -1;
    return static_cast<double>(spitzeKiB) / 1024.0;
}

TEST(WarnungenSpeicherCli, MillionsOfWarningsKeepTheMemoryInProportion)
{
#if defined(TAVIK_SPEICHER_VERFAELSCHT)
    GTEST_SKIP() << "AddressSanitizer's shadow memory is no measure of the program's";
#endif
    if (::access(kProgram.c_str(), X_OK) != 0 || ::access(kPlugin.c_str(), R_OK) != 0 ||
        ::access(kSpeicherspitze.c_str(), X_OK) != 0) {
        GTEST_SKIP() << "tavik-host, the plug-in or speicherspitze is not built";
    }
    // Two million unknown elements, one warning each, in the single-owner
    // sample; the log level keeps them off the terminal, not out of the log.
    std::string xml = tavik::testing::lies(TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml");
    const std::string anker = "<Jahressteuererklaerung version=\"2\">";
    const auto stelle = xml.find(anker);
    ASSERT_NE(stelle, std::string::npos);
    std::string fremde;
    constexpr int kAnzahl = 2'000'000;
    fremde.reserve(kAnzahl * 8);
    for (int i = 0; i < kAnzahl; ++i) fremde += "<Fremd/>";
    xml.insert(stelle + anker.size(), fremde);
    const std::string pfad = ::testing::TempDir() + "warnungen_" + std::to_string(::getpid()) + ".xml";
    std::ofstream(pfad, std::ios::binary) << xml;

    const double spitze = spitzeMiB({kProgram, "--plugin", kPlugin, "--log-level", "4", "check", pfad});
    std::remove(pfad.c_str());
    const double eingabe = static_cast<double>(xml.size()) / (1024.0 * 1024.0);
    ASSERT_GT(spitze, 0) << "tavik-host check did not end with the check's result";
    EXPECT_LE(spitze, 30.0 + 2.0 * eingabe) << "input " << eingabe << " MiB";
}

} // namespace
