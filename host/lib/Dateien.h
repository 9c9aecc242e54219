#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavik::host {

// A file that could not be read or written; the message names the file.
class DateiFehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a whole file. Only a regular file is read: a directory, a device or
// a FIFO is refused at once (the file is opened without blocking, so a FIFO
// without writer cannot stall the caller), and so is a file of more than
// `limit` bytes, also one that grows beyond it while it is read. `hinweis`
// follows the limit in the message of a file too large.
std::string leseRegulaereDatei(const std::string& pfad, uint64_t limit, const std::string& hinweis = {});

// Why no file can be written at the path, in the system's words ("Permission
// denied", "Is a directory"), "not a regular file", or for a folder that is
// missing "the folder F does not exist"; empty when nothing in the way shows
// before writing. The caller's effective rights
// decide, so a read-only file stays in the way of anyone but the superuser.
// For a file that exists, its folder must take the new file that replaces
// it. One rule for every output of the host: what it lets pass, the writer
// (AtomareAusgabe) writes.
std::string schreibhindernis(const std::string& pfad);

// Why no file can be made in the folder: "the folder F does not exist", the
// system's reason ("Not a directory", "Permission denied"), or empty.
std::string ordnerhindernis(const std::string& ordner);

// Removes every temporary file of an AtomareAusgabe, and every file given
// to merkeTemporaereDatei, that exists at this moment. Safe to call from a signal handler: a program that ends on a
// signal calls it so that no temporary file is left behind.
void entferneTemporaereDateien() noexcept;

// Adds a file that the caller made to those entferneTemporaereDateien
// removes, until vergissTemporaereDatei with the answer; -1 when it cannot
// be kept (every place taken, a path too long), and then it is not removed
// on a signal.
int merkeTemporaereDatei(const std::string& pfad) noexcept;
void vergissTemporaereDatei(int platz) noexcept;

// An output file that replaces its target only once it is complete. The
// content goes to a new file beside the target (same folder, so the rename
// stays on one file system); commit() renames it over the target. Without a
// commit, or when the commit fails, the new file is removed and the target
// stays as it was. A target that exists must be a regular file that the
// caller may write (or a link to one, which then stays and leads to the new
// file); a link that leads to no file is refused, not replaced. The
// temporary name is shortened to fit the file system's limit for a name.
class AtomareAusgabe {
public:
    // Throws DateiFehler when no file can be created beside the target.
    explicit AtomareAusgabe(std::string ziel);
    ~AtomareAusgabe();
    AtomareAusgabe(const AtomareAusgabe&) = delete;
    AtomareAusgabe& operator=(const AtomareAusgabe&) = delete;

    // Where the content is to be written until the commit. A writer of its
    // own may open and truncate it; the file stays open here, so that the
    // commit can flush what that writer put in it to the disk.
    const std::string& temporaererPfad() const { return temporaer_; }
    const std::string& ziel() const { return ziel_; }
    // Appends to the temporary file; false on any failed write.
    bool schreibe(std::string_view text);
    // Flushes, closes and renames; throws DateiFehler naming the target,
    // after removing the temporary file, when any of it fails.
    void commit();

private:
    void verwirf() noexcept;

    std::string ziel_;
    // The file a link as target leads to.
    std::string echtesZiel_;
    std::string temporaer_;
    int fd_ = -1;
    // Where entferneTemporaereDateien finds the temporary file; -1 for none.
    int platz_ = -1;
    bool fertig_ = false;
};

// Writes the text to the file through AtomareAusgabe; throws DateiFehler.
void schreibeDateiAtomar(const std::string& pfad, std::string_view text);

} // namespace tavik::host
