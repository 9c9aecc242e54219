#pragma once

#include "host/cli/Fehlschlag.h"
#include "host/cli/Optionen.h"
#include "host/lib/Request.h"
#include "host/lib/ResultCollector.h"
#include "host/print/PdfPrintEngine.h"
#include "util/TextFunctions.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

namespace tavik::host::cli {

// The result of check as text or as one JSON object: the code, whether the
// document holds a data block (unknown when it was not read), what the
// collector received and the recipient the plug-in set on the descriptor.
void printCheckErgebnis(std::ostream& out, uint32_t code, std::optional<bool> nutzdatenblock,
                        const ResultCollector& result, const StandInDescriptor& descriptor, bool json);

// The result of print as text or as one JSON object: the code of the print
// and of the check before it, whether the document holds a data block, what
// the collector received, and the PDF each run of the engine wrote.
void printDruckErgebnis(std::ostream& out, uint32_t code, uint32_t pruefung, std::optional<bool> nutzdatenblock,
                        const ResultCollector& result, const PdfPrintEngine& engine, bool json);

// Writes a command's result as its printer gives it. On a failure (exit
// status 2) the reason goes with it: a line "reason TEXT" after the text,
// the failure's members in the JSON object.
template <class Printer>
void berichte(std::ostream& out, bool json, const Fehlschlag& failure, Printer&& printer)
{
    if (failure.beendigungsstatus != 2) {
        printer(out);
        return;
    }
    std::ostringstream result;
    printer(result);
    if (json) {
        out << mitFehlschlag(result.str(), failure);
        return;
    }
    out << result.str();
    if (!failure.grund.empty()) {
        out << "reason " << tavik::util::displayText(failure.grund) << "\n";
    }
}

// The file that write-nds -o writes: OUT, or FILE's name in the folder OUT
// when OUT ends in "/", as a print names its file in a folder. The
// declaration that was read is never its own target.
std::string ndsZiel(const Optionen& o);

// The target of print -o, before the plug-in is loaded: an OUT that is the
// declaration read is refused, and so is a folder that cannot take a file
// (one that does not exist, say) where only the print names the file, OUT/
// or without -o the current folder, so that no check and no print work is
// done for an output that cannot be written. A file OUT is the chain's
// write check's.
void pruefeDruckziel(const Optionen& o);

} // namespace tavik::host::cli
