#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavik::host::cli {

// The command line of tavik-host, as parsed.
struct Optionen {
    std::string befehl; // check, write-nds, print, info, schema, selectlist; empty with --help/--version
    std::vector<std::string> argumente;

    std::string pluginPfad; // empty: the plug-in beside the program
    std::vector<std::string> einstellungsdateien;
    std::vector<std::string> einstellungen; // KEY=VALUE, in order
    int protokollstufe = 3;
    std::string protokolldatei;
    // --progress: the progress also into a file or a pipe.
    bool fortschritt = false;
    bool json = false;
    bool hilfe = false;
    bool version = false;

    // check, write-nds, print
    bool nds = false;
    // check (and print: --test-case, --no-test-case, --authenticated)
    bool hinweise = false;
    bool alle = false;
    bool ersteSeite = false;
    bool testfall = false;
    bool keinTestfall = false;
    bool uebermittlung = false;
    bool authentifiziert = false;
    // --field: the field occurrences of a partial check, as written.
    std::vector<std::string> felder;
    // write-nds, print
    std::string ausgabe;
    // print
    bool vorschau = false;
    bool fehlersuche = false;
};

// Parses argv[1..]. Throws Aufruffehler for an unknown command or option, a
// missing or surplus argument, an option without its value or with a bad
// one, and options that exclude each other.
Optionen readOptionen(const std::vector<std::string>& args);

struct Aufruffehler {
    std::string meldung;
    // The command named on the line, when it is one; empty otherwise.
    std::string befehl = {};
};

// The text of --help: the whole usage, or that of the command alone when
// one is named.
std::string aufrufText(const std::string& command = {});

} // namespace tavik::host::cli
