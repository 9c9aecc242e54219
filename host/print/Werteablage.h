#pragma once

#include "host/print/Ablage.h"
#include "host/print/Components.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavik::host::engine {

// The values of lists whose lines come again (the lines of several running
// numbers, one after the other), set aside with their lines in a file
// beside the PDF that has no name (Ablage), and read back line by line:
// the print data's iterator only moves on, and walking such a list again
// for each of its lines would cost its values times its lines. A value is
// what the engine's data field of it holds, made while the iterator stands
// on it; the print reads it back when its line is printed.
class Werteablage {
public:
    // The values of one list: where each stands in the file and its line;
    // read back by line, those of one line in the order they were set
    // aside.
    class Liste {
    public:
        // The line of the next value to read; none after the last.
        std::optional<int32_t> naechsteZeile() const
        {
            return naechster_ < saetze_.size() ? std::optional<int32_t>(saetze_[naechster_].zeile) : std::nullopt;
        }

    private:
        friend class Werteablage;
        struct Satz {
            uint64_t offset;
            uint32_t laenge;
            int32_t zeile;
        };
        std::vector<Satz> saetze_;
        std::size_t naechster_ = 0;
    };

    // Throws AblageFehler when no file can be made in the folder.
    explicit Werteablage(const std::string& ordner);

    // Sets the value of the line aside; throws AblageFehler.
    void lege(Liste& liste, int32_t zeile, const tavik::print2::DataItemDataField::Werte& werte);
    // Ends the setting aside of the list: from now on it is read.
    void ordne(Liste& liste);
    // Reads the list's next value; throws AblageFehler, or SatzLeser::Kaputt
    // where the file does not hold what was set aside.
    tavik::print2::DataItemDataField::Werte naechster(Liste& liste);
    // Empties the file, once the lists set aside are read.
    void leere();

private:
    Ablage datei_;
    std::string puffer_;
};

} // namespace tavik::host::engine
