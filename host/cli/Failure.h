#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace tavik::host::cli {

// A command that failed, as --json reports it: "exitCode", "code" (the
// plug-in's result code, null without one), "reason", and "line" and
// "column" where the reason begins with the reader's "Zeile N (Spalte M)".
struct Failure {
    int exitCode = 2;
    std::optional<uint32_t> code;
    std::string reason;
};

// The failure as a JSON object of its own, for a failure with no result of
// a command to report.
void printFailureJson(std::ostream& out, const Failure& failure);

// A command's JSON object (text ending in "}" and a line end), which holds
// the code already, with the failure's other members added to it.
std::string withFailure(const std::string& object, const Failure& failure);

} // namespace tavik::host::cli
