#pragma once

// Runs a shell command for the tests of the command-line host over the real
// plug-in and collects its standard output and exit status.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace tavik::testing {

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

// tavik-host over the built plug-in with these arguments (already quoted as
// the shell needs them); `stderr` is appended to the command.
inline Ausgabe tavikHost(const std::string& argumente, const std::string& stderrZiel = "2>/dev/null")
{
    return ausfuehren("'" + kProgram + "' --plugin '" + kPlugin + "' " + argumente + " " + stderrZiel);
}

} // namespace tavik::testing
