#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavik::host::cli {

// The command line of tavik-host, as parsed.
struct Options {
    std::string command; // check, write-nds, print, info, schema, selectlist; empty with --help/--version
    std::vector<std::string> arguments;

    std::string pluginPath; // empty: the plug-in beside the program
    std::vector<std::string> settingsFiles;
    std::vector<std::string> settings; // KEY=VALUE, in order
    int logLevel = 3;
    std::string logFile;
    bool json = false;
    bool help = false;
    bool version = false;

    // check, write-nds, print
    bool nds = false;
    // check (and print: --test-case, --no-test-case, --authenticated)
    bool hints = false;
    bool all = false;
    bool firstPage = false;
    bool testCase = false;
    bool noTestCase = false;
    bool transmission = false;
    bool authenticated = false;
    // --field: the field occurrences of a partial check, as written.
    std::vector<std::string> fields;
    // write-nds, print
    std::string output;
    // print
    bool preview = false;
    bool debug = false;
};

// Parses argv[1..]. Throws UsageError for an unknown command or option, a
// missing or surplus argument, an option without its value or with a bad
// one, and options that exclude each other.
Options parseOptions(const std::vector<std::string>& args);

struct UsageError {
    std::string message;
    // The command named on the line, when it is one; empty otherwise.
    std::string command = {};
};

// The text of --help: the whole usage, or that of the command alone when
// one is named.
std::string usageText(const std::string& command = {});

} // namespace tavik::host::cli
