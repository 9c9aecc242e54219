#pragma once

#include "host/print/Ablage.h"
#include "host/print/Components.h"
#include "host/print/Satz.h"

#include <cstdint>
#include <map>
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
//
// The values of one line are chained in the file, each naming where the
// one before it on its line stands; what is held in memory is, by line,
// where its last value stands and how many it has, and while a line is
// read, where its values stand. So a list of many values on few lines
// (running numbers of up to 99 lines each) holds next to nothing by value.
class Werteablage {
public:
    // The values of one list set aside, by line: read back line by line in
    // rising order, the values of one line in the order they were set
    // aside.
    class Liste {
    public:
        // The line of the next value to read; none after the last.
        std::optional<int32_t> naechsteZeile() const
        {
            if (naechster_ < zeile_.size()) return aktuelleZeile_;
            return ketten_.empty() ? std::nullopt : std::optional<int32_t>(ketten_.begin()->first);
        }

    private:
        friend class Werteablage;
        // Where the last value of a line stands, and how many it has.
        struct Kette {
            uint64_t letzter;
            uint64_t anzahl;
        };
        std::map<int32_t, Kette> ketten_;
        // The line being read and where its values stand.
        int32_t aktuelleZeile_ = 0;
        std::vector<uint64_t> zeile_;
        std::size_t naechster_ = 0;
    };

    // Throws AblageFehler when no file can be made in the folder.
    explicit Werteablage(const std::string& ordner);

    // Sets the value of the line aside; throws AblageFehler.
    void lege(Liste& liste, int32_t zeile, const tavik::print2::DataItemDataField::Werte& werte);
    // Reads the list's next value; throws AblageFehler, or SatzLeser::Kaputt
    // where the file does not hold what was set aside.
    tavik::print2::DataItemDataField::Werte naechster(Liste& liste);
    // Empties the file, once the lists set aside are read.
    void leere();

private:
    // Where a value stands: after where the one before it on its line
    // stands and its length.
    static constexpr std::size_t kKopf = 12;
    void liesKopf(uint64_t offset, uint64_t& vorher, uint32_t& laenge);

    Ablage datei_;
    std::string puffer_;
};

} // namespace tavik::host::engine
