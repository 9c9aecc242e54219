#pragma once

#include "host/lib/Dateien.h"

#include <optional>
#include <ostream>
#include <string>

namespace tavik::host::cli {

// Where write-nds puts the block the plug-in writes: the file OUT (through
// its temporary file), standard output, or the value of "nds" in the JSON
// object on standard output. The plug-in hands over the whole block in one
// call, once it has written it; the text goes out during that call, and no
// copy of it is kept.
class NdsAusgabe {
public:
    // An empty ziel: standard output, as text or as JSON. `terminal`: the
    // text goes to a terminal, where the characters that would steer it
    // unseen stand as character references.
    NdsAusgabe(std::string ziel, std::ostream& out, bool json, bool terminal);

    // Takes the block. It never throws: a file that cannot be made or
    // written, or a second block, is named by fehler() once the plug-in is
    // done.
    void text(const std::string& nds);
    // Whether the block came (an empty one too).
    bool begonnen() const { return begonnen_; }
    // Why the block could not go out whole; empty when it could.
    const std::string& fehler() const { return fehler_; }
    // Ends the output once the plug-in is done: renames the file over OUT,
    // closes the JSON string and object. Throws DateiFehler.
    void abschliessen();

private:
    std::string ziel_;
    std::ostream& out_;
    bool json_;
    bool terminal_;
    bool begonnen_ = false;
    std::optional<AtomareAusgabe> datei_;
    std::string fehler_;
};

} // namespace tavik::host::cli
