#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavik::host::engine {

// What a file of things set aside holds: the rows of the flow, or the
// values of lists whose lines come again.
enum class Ablageart { Zeilen, Werte };

// What a print sets aside could not be written (or read back): the
// system's error number.
struct AblageFehler {
    int fehler;
    Ablageart art = Ablageart::Zeilen;
    bool lesen = false;
};

// A file without a name in a folder, for what a print sets aside while it
// runs, so that nothing is left of it however the run ends. What is written
// goes out in pieces of a few dozen KiB; it is read back from the start, or
// at the offsets it was written at.
class Ablage {
public:
    // How the file is made. Namenlos: without a name where the file system
    // can, else as MitNamen. MitNamen: under a name of its own, removed at
    // once; a signal that ends the program (entferneTemporaereDateienBeiSignal)
    // removes it too, from before the file exists until it is removed.
    enum class Weg { Namenlos, MitNamen };

    // Throws AblageFehler when no file can be made in the folder (empty:
    // the current one).
    Ablage(const std::string& ordner, Ablageart art, Weg weg = Weg::Namenlos);
    ~Ablage();
    Ablage(const Ablage&) = delete;
    Ablage& operator=(const Ablage&) = delete;

    // Appends the bytes; throws AblageFehler when they cannot be written.
    void schreibe(std::string_view bytes);
    // The bytes written so far, and where the next ones go.
    uint64_t groesse() const { return geschrieben_ + puffer_.size(); }
    // Writes out what is still held, so that all of it can be read.
    void schreibeAus();
    // From now on lies reads from the file's start.
    void vonVorn();
    // Reads up to laenge bytes where reading stands; answers how many, 0
    // at the end. Throws AblageFehler when the file cannot be read.
    std::size_t lies(char* ziel, std::size_t laenge);
    // Reads laenge bytes at the offset; false when the file holds fewer.
    bool liesAb(uint64_t offset, char* ziel, std::size_t laenge);
    // Empties the file (nothing to do where it is empty).
    void leere();

private:
    void schreibeDirekt(std::string_view bytes);

    int fd_ = -1;
    Ablageart art_;
    uint64_t geschrieben_ = 0;
    uint64_t gelesen_ = 0;
    // What is held before it is written out; its room is kept from one
    // piece to the next.
    std::string puffer_;
};

} // namespace tavik::host::engine
