// tavik-host: the command-line host. It loads the plug-in with dlopen and
// calls only its exported entry points, as the host library does.
#include "host/cli/Commands.h"
#include "host/cli/Options.h"
#include "host/cli/Plugin.h"
#include "host/lib/StandInHost.h"

#include "util/TavikException.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace tavik::host::cli;

int run(const Options& o)
{
    auto& host = tavik::host::StandInHost::instance();
    for (const auto& file : o.settingsFiles) {
        host.settings().loadFile(file);
    }
    for (const auto& option : o.settings) {
        host.settings().applyOption(option);
    }
    host.logService().setThreshold(o.logLevel);
    if (!o.logFile.empty() && !host.logService().setFile(o.logFile)) {
        throw CliError{"cannot open the log file " + o.logFile};
    }

    if (o.command == "check") {
        return runCheck(o, std::cout);
    }
    if (o.command == "write-nds") {
        return runWriteNds(o, std::cout);
    }
    if (o.command == "print") {
        return runPrint(o, std::cout);
    }
    if (o.command == "info") {
        return runInfo(o, std::cout);
    }
    if (o.command == "schema") {
        return runSchema(o, std::cout);
    }
    return runSelectList(o, std::cout);
}

// Whatever the command wrote must have reached standard output: a full
// disk or a closed pipe shows itself only when the buffer is flushed.
bool outputComplete()
{
    std::cout.flush();
    return static_cast<bool>(std::cout) && std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

// The exit status once the command is done: 2 when an output failed.
int finish(int status, const Options& o)
{
    if (!outputComplete()) {
        std::cerr << "tavik-host: cannot write standard output\n";
        return 2;
    }
    if (!o.logFile.empty() && tavik::host::StandInHost::instance().logService().fileFailed()) {
        std::cerr << "tavik-host: cannot write the log file " << o.logFile << "\n";
        return 2;
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    try {
        options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::cerr << "tavik-host: " << e.message << "\n\n" << usageText();
        return 2;
    }
    if (options.help) {
        std::cout << usageText();
        return finish(0, options);
    }
    if (options.version) {
        std::cout << "tavik-host " << TAVIK_VERSION << "\n";
        return finish(0, options);
    }
    int status = 2;
    try {
        status = run(options);
    } catch (const CliError& e) {
        std::cerr << "tavik-host: " << e.message << "\n";
    } catch (const std::exception& e) {
        std::cerr << "tavik-host: " << e.what() << "\n";
    }
    return finish(status, options);
}
