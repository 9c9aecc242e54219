/*
 * Turns the arguments of tavik-host into an Optionen and builds its usage text. readOptionen() has
 * lies() do the parsing and adds the command's name to an Aufruffehler on its way out. lies()
 * first walks the arguments once, then checks what they add up to, because options may stand
 * before the command they belong to. A new command needs its name in kBefehlsnamen and a row in
 * kBefehle; a new option of a command needs a branch in lies() and an entry in erlaubt().
 */
#include "host/cli/Optionen.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace tavik::host::cli {

namespace {

// Serves both to refuse an unknown command and to find the command for an error message. A name
// without a row in kBefehle would get the whole usage as its help.
const std::set<std::string> kBefehlsnamen = {"check", "write-nds", "print", "info", "schema", "selectlist"};

// FIELD or FIELD@O@A@B: a field id of letters, digits and "_", then three
// whole numbers, none negative but -2 ("none"): any other negative level
// would select nothing, and a check of nothing would look clean.
bool isFeldvorkommen(const std::string& s)
{
    // The casts to unsigned char matter: isalnum and isdigit are undefined for the negative values
    // a plain char can have.
    std::size_t i = 0;
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
    // Refuses the empty string and an occurrence without a field, such as "@1@1@1".
    if (i == 0) return false;
    if (i == s.size()) return true;
    // All three levels or none: "6000103@1@1" fails in the third round, where the text has ended
    // and no "@" follows.
    for (int level = 0; level < 3; ++level) {
        if (i >= s.size() || s[i] != '@') return false;
        ++i;
        const bool negativ = i < s.size() && s[i] == '-';
        if (negativ) ++i;
        const std::size_t digits = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        // One to four digits, so 9999 is the highest level; leading zeros count, and "00001" is
        // refused.
        if (i == digits || i - digits > 4) return false;
        // Compares the digits as text, not as a number: "-2" passes, while "-02" and "-0" do not.
        if (negativ && s.compare(digits, i - digits, "2") != 0) return false;
    }
    // Anything after the third level is refused, as in "6000103@-2@1@5x" or with a fourth "@".
    return i == s.size();
}

// Which options a command accepts beyond the global ones.
bool erlaubt(const std::string& command, const std::string& option)
{
    // The commands info, schema and selectlist appear in none of these rules, so they take global
    // options only.
    if (option == "--nds") {
        return command == "check" || command == "write-nds" || command == "print";
    }
    if (option == "-o") {
        return command == "write-nds" || command == "print";
    }
    if (option == "--test-case" || option == "--no-test-case" || option == "--authenticated") {
        return command == "check" || command == "print";
    }
    if (option == "--preview" || option == "--debug") {
        return command == "print";
    }
    if (option == "--hints" || option == "--all" || option == "--first-page" || option == "--transmission" ||
        option == "--field") {
        return command == "check";
    }
    // An option that lies() records but no rule above names ends here and is refused for every
    // command.
    return false;
}

} // namespace

namespace {

// The usage of each command, as --help shows it in full and COMMAND --help
// alone.
struct Befehlshilfe {
    const char* befehl;
    // Begins with its own indentation and ends with a line feed, since the whole usage strings
    // these texts together with nothing between them.
    const char* text;
};

// The order of the rows is the order of the commands in the whole usage.
const Befehlshilfe kBefehle[] = {
    {"check", "  check FILE [--nds] [--hints | --all] [--first-page]\n"
              "             [--test-case | --no-test-case] [--transmission] [--authenticated]\n"
              "             [--field ID]...\n"
              "      read the declaration (EDS, or NDS with --nds), process it and print the\n"
              "      result code, the delivery errors, every finding, the TeleNummer and the\n"
              "      order key. Without an option the error rules and the formal check run.\n"
              "      --hints runs the hint rules only, without the formal check and its\n"
              "      findings (a declaration with formal errors answers 0 under --hints);\n"
              "      --all runs everything: the formal check and every kind of rule (it\n"
              "      implies --transmission). --first-page runs the rules of the first-page\n"
              "      fields only: the EÜR 2019 marks no field as one, so no rule runs, while\n"
              "      the formal check still checks every value.\n"
              "      The test marker of the declaration's TransferHeader makes it a\n"
              "      test case; --test-case and --no-test-case say so instead. --transmission\n"
              "      and --authenticated describe the delivery. A declaration of the other\n"
              "      dialect is refused with a message naming the option. FILE must be a\n"
              "      regular file of at most host.eingabe.maxbytes bytes (a setting; default\n"
              "      1 GiB). --field ID (repeatable) runs the partial check of the rules of\n"
              "      that field occurrence only: ID is the field id as in the catalogue\n"
              "      (\"6000103\", \"AbsName\"), alone (every occurrence and line) or as\n"
              "      FIELD@O@A@B with the occurrence O (the partner number, -2 for none), the\n"
              "      running number A and the index (line) B; 0 on a level stands for every\n"
              "      value of it, and no level is negative but -2\n"
              "      (6000103@-2@1@5: line 5; 6300001@2@1@1: partner 2)\n"
              "      exit status 0 for codes 0 and 610001003, 1 for 610001002, 2 otherwise\n"},
    {"write-nds", "  write-nds FILE [--nds] [-o OUT]\n"
                  "      read the declaration and write its data block back in the NDS dialect\n"
                  "      (to OUT, into the folder OUT under FILE's name when OUT ends in \"/\", or\n"
                  "      to standard output without -o or with -o -)\n"},
    {"print", "  print FILE [--nds] [-o OUT] [--preview | --debug] [--authenticated]\n"
              "             [--test-case | --no-test-case]\n"
              "      read and process the declaration as check does (its findings do not\n"
              "      stop the print), then print it as a PDF: OUT is the file, a folder\n"
              "      (ending in \"/\") for the name the print chooses, or a path with \"%t\"\n"
              "      for the NutzdatenTicket when there are several data blocks; without -o\n"
              "      the name the print chooses, in the current folder. A PDF does not go\n"
              "      to standard output: -o - is refused (./- names a file \"-\"). A folder\n"
              "      that cannot take the PDF is refused before the check.\n"
              "      --preview and --debug choose the print mode (default: the live print);\n"
              "      the pages of both carry the preview notice, and a preview's name ends\n"
              "      in \"_Preview\". The test marker and the producer come from the\n"
              "      declaration's TransferHeader; --test-case (700000000) and\n"
              "      --no-test-case (none) replace the test marker, the setting\n"
              "      host.transmission.kennung the producer; --authenticated describes the\n"
              "      transmission. With --json the print variables (export variables, print\n"
              "      mode and notice, file name).\n"
              "      exit status from the print's code by check's rule, not from the check's:\n"
              "      a declaration with errors prints and exits 0, fields that belong to no\n"
              "      partner's annex too (the paper lists them)\n"},
    {"info", "  info\n"
             "      versions, types, the registered services with their properties, the\n"
             "      processing information and the schema names\n"},
    {"schema", "  schema [NAME]\n"
               "      the unpacked schema NAME (the main schema without NAME)\n"},
    {"selectlist", "  selectlist [FIELD]\n"
                   "      the selection lists of FIELD, a field id of the catalogue, or of every\n"
                   "      field. The EÜR 2019 has no selection lists: every call answers\n"
                   "      610001008 and exits with status 2, for example\n"
                   "        tavik-host selectlist 6000019\n"
                   "        tavik-host: no selection list for 6000019 (code 610001008): the form\n"
                   "        has no selection lists\n"},
};

const char* const kGlobaleOptionen = "global options:\n"
                                     "  --plugin PATH       the plug-in to load (default: libtavikeuer2019.so in\n"
                                     "                      the folder of the host library libtavikhost.so that\n"
                                     "                      the program runs with); a PATH without a slash is\n"
                                     "                      the file in the current folder\n"
                                     "  --settings FILE     host settings from a key=value file (repeatable)\n"
                                     "  --set KEY=VALUE     one host setting, applied after the files (repeatable);\n"
                                     "                      a key that no part of the system reads is warned about\n"
                                     "  --log-level N       show the plug-in's log lines from level N up (0 details,\n"
                                     "                      1 trace, 2 notices, 3 warnings, 4 errors; default 3)\n"
                                     "  --log-file FILE     write the log lines to FILE instead of standard error\n"
                                     "  --progress          show the progress (reading, checking, writing NDS,\n"
                                     "                      printing) on standard error also when that is a file\n"
                                     "                      or a pipe: a line at each tenth; a terminal shows\n"
                                     "                      one line, updated in place, without the option too\n"
                                     "  --json              print the result as one JSON object; on a failure one\n"
                                     "                      object with \"exitCode\", \"code\" and \"reason\"\n"
                                     "  --help, --version   COMMAND --help shows that command alone\n";

} // namespace

// An empty or unknown command is no error here: no row matches, and the whole usage is returned.
std::string aufrufText(const std::string& command)
{
    std::string text = "usage: tavik-host [global options] ";
    for (const auto& b : kBefehle) {
        // The command is a std::string, so this compares characters and not addresses.
        if (command == b.befehl) {
            // For "check" the first line reads "usage: tavik-host [global options] check ...",
            // followed by that row's text and the global options.
            return text + command + " ...\n\n" + b.text + "\n" + kGlobaleOptionen;
        }
    }
    text += "COMMAND [arguments]\n"
            "\n"
            "Loads the form plug-in with dlopen and calls its entry points as the host\n"
            "library does.\n"
            "\n"
            "commands:\n";
    for (const auto& b : kBefehle) text += b.text;
    return text + "\n" + kGlobaleOptionen;
}

namespace {

// A repeated option with a single value keeps the last one, so "--log-level 1 --log-level 4" gives
// 4, while --settings, --set and --field collect theirs in order. Errors inside the loop are
// thrown at once, in the order of the line; those about the line as a whole come after it.
Optionen lies(const std::vector<std::string>& args)
{
    Optionen o;
    // Returns the argument after the option and moves the loop's index onto it, so that the loop
    // does not read the value as an argument of its own. The value is taken whatever it begins
    // with: this lets "-o -" through, and "--log-file --json" names a file "--json". The reference
    // points into args and outlives the lambda's call.
    auto value = [&args](std::size_t& i) -> const std::string& {
        if (i + 1 >= args.size()) {
            throw Aufruffehler{args[i] + " needs a value"};
        }
        // An empty value would be taken for no option at all.
        if (args[i + 1].empty()) {
            throw Aufruffehler{args[i] + " needs a value, not an empty one"};
        }
        return args[++i];
    };
    // The command options as written, kept until the command is known: in "--nds check FILE" the
    // option comes first.
    std::vector<std::string> commandOptions;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Bound before value() moves the index, so it still names the option when it is recorded
        // after its value was taken.
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.hilfe = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--plugin") {
            o.pluginPfad = value(i);
        } else if (a == "--settings") {
            o.einstellungsdateien.push_back(value(i));
        } else if (a == "--set") {
            const std::string& s = value(i);
            // The value cannot be empty here, as value() refuses that, so front() has a character
            // to read. "KEY=" passes with an empty setting, and in "A=B=C" the further "=" does no
            // harm; "=B" lacks a key and is refused.
            if (s.find('=') == std::string::npos || s.front() == '=') {
                throw Aufruffehler{"--set needs KEY=VALUE, not '" + s + "'"};
            }
            o.einstellungen.push_back(s);
        } else if (a == "--log-level") {
            const std::string& s = value(i);
            // A single character from '0' to '4', so "10", "-1" and "03" are refused, and the
            // subtraction below yields the level itself.
            if (s.size() != 1 || s[0] < '0' || s[0] > '4') {
                throw Aufruffehler{"--log-level needs a level from 0 to 4, not '" + s + "'"};
            }
            o.protokollstufe = s[0] - '0';
        } else if (a == "--log-file") {
            o.protokolldatei = value(i);
        } else if (a == "--progress") {
            o.fortschritt = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "-o") {
            o.ausgabe = value(i);
            // This branch does not reach the shared recording below, so it records the option
            // itself; otherwise "info -o x" would not be refused.
            commandOptions.push_back(a);
        } else if (a.size() > 1 && a[0] == '-') {
            // Whatever begins with "-" and is longer than that one character counts as an option,
            // so a file named "-x" has to be given as "./-x". There is no end-of-options mark:
            // "--" is an unknown option. A lone "-" goes on to the branches for the command and
            // its arguments.
            if (a == "--nds") {
                o.nds = true;
            } else if (a == "--hints") {
                o.hinweise = true;
            } else if (a == "--all") {
                o.alle = true;
            } else if (a == "--first-page") {
                o.ersteSeite = true;
            } else if (a == "--test-case") {
                o.testfall = true;
            } else if (a == "--no-test-case") {
                o.keinTestfall = true;
            } else if (a == "--transmission") {
                o.uebermittlung = true;
            } else if (a == "--authenticated") {
                o.authentifiziert = true;
            } else if (a == "--field") {
                const std::string& s = value(i);
                if (!isFeldvorkommen(s)) {
                    throw Aufruffehler{"--field needs FIELD or FIELD@O@A@B, not '" + s + "'"};
                }
                o.felder.push_back(s);
            } else if (a == "--preview") {
                o.vorschau = true;
            } else if (a == "--debug") {
                o.fehlersuche = true;
            } else {
                throw Aufruffehler{"unknown option " + a};
            }
            // Reached for the options recognised in this block, with or without a value; the
            // unknown one has thrown.
            commandOptions.push_back(a);
        } else if (o.befehl.empty()) {
            // The first argument that is neither an option nor an option's value is the command,
            // and its name is checked after the loop.
            o.befehl = a;
        } else {
            o.argumente.push_back(a);
        }
    }
    // Help and version need no command and skip the checks below, so "--help info --nds" is
    // accepted. What the loop refuses, such as an unknown option, is still an error beside --help.
    if (o.hilfe || o.version) {
        return o;
    }
    if (o.befehl.empty()) {
        throw Aufruffehler{"no command given"};
    }
    if (kBefehlsnamen.count(o.befehl) == 0) {
        throw Aufruffehler{"unknown command " + o.befehl};
    }
    // Comes after the check of the command's name, because erlaubt() would refuse an unknown
    // command's options and the message would blame the option.
    for (const auto& option : commandOptions) {
        if (!erlaubt(o.befehl, option)) {
            throw Aufruffehler{"option " + option + " does not belong to " + o.befehl};
        }
    }
    // The pairs are tested once each option is known to fit the command: "print --hints --all" is
    // told that --hints does not belong to print.
    if (o.hinweise && o.alle) {
        throw Aufruffehler{"--hints and --all exclude each other"};
    }
    if (!o.felder.empty() && o.ersteSeite) {
        throw Aufruffehler{"--field and --first-page exclude each other"};
    }
    if (o.vorschau && o.fehlersuche) {
        throw Aufruffehler{"--preview and --debug exclude each other"};
    }
    if (o.testfall && o.keinTestfall) {
        throw Aufruffehler{"--test-case and --no-test-case exclude each other"};
    }
    // "-" stands for standard output, where write-nds writes without -o; a
    // file of that name is "./-".
    if (o.ausgabe == "-") {
        if (o.befehl == "print") {
            throw Aufruffehler{"print -o - : a PDF does not go to standard output; name a file or a folder "
                               "(./- for a file named -)"};
        }
        // Only write-nds comes this far with "-", since erlaubt() grants -o to no other command
        // but print. Clearing the name makes "-o -" the same as no -o at all.
        o.ausgabe.clear();
    }
    // Together the two limits give exactly one file for check, write-nds and print, nothing for
    // info, and an optional name for schema and selectlist. A new command that needs a file has to
    // be added here, or it would pass without one.
    const std::size_t needed = (o.befehl == "check" || o.befehl == "write-nds" || o.befehl == "print") ? 1 : 0;
    const std::size_t allowed = o.befehl == "info" ? 0 : 1;
    if (o.argumente.size() < needed) {
        throw Aufruffehler{o.befehl + " needs a file"};
    }
    if (o.argumente.size() > allowed) {
        throw Aufruffehler{"too many arguments for " + o.befehl};
    }
    return o;
}

} // namespace

Optionen readOptionen(const std::vector<std::string>& args)
{
    // Searches the raw arguments because the parse may have failed before it reached the command:
    // "--log-level 9 check" throws at the level, yet the message can point to the help of check.
    try {
        return lies(args);
    } catch (Aufruffehler& e) {
        // The pointer to the usage names the command's own help.
        const auto command =
            std::find_if(args.begin(), args.end(), [](const std::string& a) { return kBefehlsnamen.count(a) != 0; });
        // The exception is caught by reference and rethrown with a bare throw, so the caller
        // receives this same object with the command filled in. Without a command on the line the
        // field stays empty.
        if (command != args.end()) e.befehl = *command;
        throw;
    }
}

} // namespace tavik::host::cli
