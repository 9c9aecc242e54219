#pragma once

// The stand-in host run as a person runs it, in a child process of its own,
// for its wall time and peak memory. A program that uses it hands
// "--miss_host" on to `missHost` at the start of its main.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavik::bench {

// One run of the stand-in host in a child process, its output dropped.
struct HostLauf {
    double sekunden = 0;
    double spitzeMB = 0;
    bool ok = false;
};

// A program beside this one in the build's bin folder.
inline std::string programmPfad(const char* name)
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// The peak of a child is its own only when it starts from a small process:
// a child forked or spawned from this one counts this process's memory (the
// generated declarations) in its peak until it execs. So this program runs
// itself afresh with --miss_host, which starts the host, waits for it and
// prints its wall time, peak and exit status.
inline int missHost(char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t kind = ::fork();
    if (kind == 0) {
        const int leer = ::open("/dev/null", O_WRONLY);
        if (leer >= 0) {
            ::dup2(leer, 1);
            ::dup2(leer, 2);
        }
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    if (kind < 0) return 1;
    int status = 0;
    struct rusage verbrauch {};
    if (::wait4(kind, &status, 0, &verbrauch) != kind) return 1;
    const double sekunden = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.9f %ld %d\n", sekunden, static_cast<long>(verbrauch.ru_maxrss),
                WIFEXITED(status) ? WEXITSTATUS(status) : 128);
    return 0;
}

// What a program prints to standard output, run directly as a child (its
// standard error dropped); none when it does not start or ends otherwise
// than with 0.
inline std::optional<std::string> ausgabeVon(const std::string& programm, const std::vector<std::string>& argumente)
{
    std::vector<std::string> alle = {programm};
    alle.insert(alle.end(), argumente.begin(), argumente.end());
    std::vector<char*> argv;
    for (std::string& a : alle) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rohr[2];
    if (::pipe(rohr) != 0) return std::nullopt;
    posix_spawn_file_actions_t umleitung;
    ::posix_spawn_file_actions_init(&umleitung);
    ::posix_spawn_file_actions_adddup2(&umleitung, rohr[1], 1);
    ::posix_spawn_file_actions_addclose(&umleitung, rohr[0]);
    ::posix_spawn_file_actions_addopen(&umleitung, 2, "/dev/null", O_WRONLY, 0);
    pid_t kind = -1;
    const int fehler = ::posix_spawn(&kind, argv[0], &umleitung, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&umleitung);
    ::close(rohr[1]);
    std::string antwort;
    char puffer[256];
    for (ssize_t n; fehler == 0 && (n = ::read(rohr[0], puffer, sizeof puffer)) > 0;) antwort.append(puffer, n);
    ::close(rohr[0]);
    if (fehler != 0) return std::nullopt;
    int status = 0;
    if (::waitpid(kind, &status, 0) != kind || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return antwort;
}

inline HostLauf starteProgramm(const std::string& programm, const std::vector<std::string>& argumente)
{
    const std::string selbst = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> alle = {"--miss_host", programm};
    alle.insert(alle.end(), argumente.begin(), argumente.end());
    HostLauf lauf;
    const std::optional<std::string> antwort = ausgabeVon(selbst, alle);
    if (!antwort) return lauf;
    double sekunden = 0;
    long spitzeKB = 0;
    int code = 0;
    if (std::sscanf(antwort->c_str(), "%lf %ld %d", &sekunden, &spitzeKB, &code) != 3) return lauf;
    lauf.sekunden = sekunden;
    lauf.spitzeMB = static_cast<double>(spitzeKB) / 1024.0;
    // A check with findings ends with 1; only a crash or a failed start counts.
    lauf.ok = code != 127 && code <= 2;
    return lauf;
}

inline HostLauf starteHost(const std::vector<std::string>& argumente)
{
    return starteProgramm(programmPfad("tavik-host"), argumente);
}

} // namespace tavik::bench
