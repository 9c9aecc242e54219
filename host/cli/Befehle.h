#pragma once

#include "host/cli/Optionen.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace tavik::host::cli {

// 0 for the codes 0 and 610001003 (hints only), 1 for 610001002 (errors
// reported), 2 for any other code.
int beendigungsstatusFuer(uint32_t code);

// "cannot write the log file FILE" once a line has failed to reach the log
// file of --log-file; empty while none has.
std::string protokollfehler(const Optionen& options);

// Each command returns the exit status; failures of the plug-in or of the
// input throw CliFehler. A log file that has lost a line by the time the
// result is written fails the command (exit status 2) in place of its
// result: a result of check or print carries the reason, the other
// commands write none.
int runCheck(const Optionen& options, std::ostream& out);
int runWriteNds(const Optionen& options, std::ostream& out);
int runPrint(const Optionen& options, std::ostream& out);
int runInfo(const Optionen& options, std::ostream& out);
int runSchema(const Optionen& options, std::ostream& out);
int runAuswahlliste(const Optionen& options, std::ostream& out);

} // namespace tavik::host::cli
