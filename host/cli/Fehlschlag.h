#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace tavik::host::cli {

// The place in the declaration that the reader names in its failure.
struct Leserstelle {
    uint64_t zeile = 0;
    uint64_t spalte = 0;
};

// " (line N, column M)": a place in the declaration as the host's messages
// name it; empty for none.
std::string stellenangabe(const std::optional<Leserstelle>& stelle);

// The place the reader's failure names, as it begins its message: "Zeile N
// (Spalte M)", after a prefix such as "XML Reader: ". Only the reader's own
// failure is given to it, so no other text (a file name, say) is taken for
// a place. Linear in the length of the message.
std::optional<Leserstelle> leserstelle(const std::string& meldung);

// A command that failed, as --json reports it: "exitCode", "code" (the
// plug-in's result code, null without one), "reason", and "line" and
// "column" for a failure of the reader that names its place.
struct Fehlschlag {
    int beendigungsstatus = 2;
    std::optional<uint32_t> code;
    std::string grund;
    std::optional<Leserstelle> stelle = {};
};

// The failure as a JSON object of its own, for a failure with no result of
// a command to report.
void printFehlschlagJson(std::ostream& out, const Fehlschlag& failure);

// A command's JSON object (text ending in "}" and a line end), which holds
// the code already, with the failure's other members added to it.
std::string mitFehlschlag(const std::string& object, const Fehlschlag& failure);

} // namespace tavik::host::cli
