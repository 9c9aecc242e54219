#pragma once

// Runs a shell command for the tests of the command-line host over the real
// plug-in and collects its standard output and exit status.
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tavik::testing {

// Whether the tests run under AddressSanitizer, whose shadow memory and
// reserved address space are no measure of the program's memory.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMitAdressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kMitAdressSanitizer = true;
#else
inline constexpr bool kMitAdressSanitizer = false;
#endif
#else
inline constexpr bool kMitAdressSanitizer = false;
#endif

inline const std::string kProgram = TAVIK_BINARY_DIR "/bin/tavik-host";
inline const std::string kPlugin = TAVIK_BINARY_DIR "/lib/libtavikeuer2019.so";

struct Ausgabe {
    int status = -1;
    std::string text;
};

inline Ausgabe ausfuehren(const std::string& befehl)
{
    Ausgabe a;
    FILE* pipe = ::popen(befehl.c_str(), "r");
    if (pipe == nullptr) return a;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) a.text.append(buffer, n);
    const int status = ::pclose(pipe);
    a.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return a;
}

// The text as one word of the shell, in single quotes.
inline std::string inAnfuehrung(const std::string& text)
{
    std::string ergebnis = "'";
    for (char c : text) ergebnis += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return ergebnis + "'";
}

// tavik-host over the built plug-in with these arguments (already quoted as
// the shell needs them); `stderr` is appended to the command.
inline Ausgabe tavikHost(const std::string& argumente, const std::string& stderrZiel = "2>/dev/null")
{
    return ausfuehren("'" + kProgram + "' --plugin '" + kPlugin + "' " + argumente + " " + stderrZiel);
}

// tavik-host with the arguments on a pseudo-terminal (standard output and
// standard error both): everything written to it, and the exit status.
inline Ausgabe amTerminal(const std::vector<std::string>& argumente)
{
    std::vector<std::string> argv = {kProgram, "--plugin", kPlugin};
    argv.insert(argv.end(), argumente.begin(), argumente.end());
    int master = -1;
    const pid_t kind = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (kind == 0) {
        std::vector<char*> zeiger;
        for (auto& a : argv) zeiger.push_back(a.data());
        zeiger.push_back(nullptr);
        ::execv(zeiger[0], zeiger.data());
        ::_exit(127);
    }
    Ausgabe a;
    if (kind < 0) return a;
    char puffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, puffer, sizeof puffer);
        if (n > 0) {
            a.text.append(puffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break; // EIO once the program has ended and closed the terminal
        }
    }
    ::close(master);
    int status = 0;
    ::waitpid(kind, &status, 0);
    a.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return a;
}

// The whole content of a file, empty when it cannot be read.
inline std::string lies(const std::string& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A test of tavik-host over the built plug-in with a folder of its own for
// inputs and outputs, removed afterwards; skipped where the two are not built.
class CliMitOrdner : public ::testing::Test {
protected:
    explicit CliMitOrdner(std::string name) : name_(std::move(name)) {}

    void SetUp() override
    {
        if (::access(kProgram.c_str(), X_OK) != 0 || ::access(kPlugin.c_str(), R_OK) != 0) {
            GTEST_SKIP() << "tavik-host or the plug-in is not built";
        }
        ordner_.emplace(name_);
        ordner = ordner_->pfad();
    }

    std::string pfad(const std::string& name) const { return (ordner / name).string(); }
    // Writes the file NAME in the folder and answers its path.
    std::string datei(const std::string& name, const std::string& inhalt) const
    {
        std::ofstream(pfad(name), std::ios::binary) << inhalt;
        return pfad(name);
    }

    std::filesystem::path ordner;

private:
    std::string name_;
    std::optional<TempDir> ordner_;
};

} // namespace tavik::testing
