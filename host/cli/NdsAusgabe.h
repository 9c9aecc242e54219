#pragma once

#include "host/lib/Dateien.h"

#include <optional>
#include <ostream>
#include <string>

namespace tavik::host::cli {

// Where write-nds puts the block the plug-in writes, piece by piece as the
// pieces come, so that the block is never held whole: the file OUT (through
// its temporary file, made with the first piece), standard output, or the
// value of "nds" in the JSON object on standard output. No piece comes
// before the plug-in knows that it can write the whole block.
class NdsAusgabe {
public:
    // An empty ziel: standard output, as text or as JSON.
    NdsAusgabe(std::string ziel, std::ostream& out, bool json);

    // Takes the next piece. It never throws: a file that cannot be made or
    // written is named by fehler() once the plug-in is done.
    void stueck(const std::string& text);
    // Whether a piece came (an empty one too).
    bool begonnen() const { return begonnen_; }
    // Why the file could not be made or written; empty when it could.
    const std::string& fehler() const { return fehler_; }
    // Ends the output once the plug-in wrote the whole block: renames the
    // file over OUT, closes the JSON string and object. Throws DateiFehler.
    void abschliessen();

private:
    std::string ziel_;
    std::ostream& out_;
    bool json_;
    bool begonnen_ = false;
    std::optional<AtomareAusgabe> datei_;
    std::string fehler_;
    // The bytes of a UTF-8 sequence that a piece ended inside, for the
    // JSON text: they go out with the next piece.
    std::string rest_;
};

} // namespace tavik::host::cli
