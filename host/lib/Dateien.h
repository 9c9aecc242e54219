#pragma once

#include <signal.h>
#include <sys/types.h>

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

// "cannot write WAS (WARUM)": the words in which the host names every output
// it cannot write, a file ("cannot write out/a.pdf (Permission denied)"), a
// folder ("into out/"), standard output or the log file; without a reason
// "cannot write WAS".
std::string schreibmeldung(std::string_view was, std::string_view warum = {});

// Reads a whole file. Only a regular file is read: a directory, a device or
// a FIFO is refused at once (the file is opened without blocking, so a FIFO
// without writer cannot stall the caller), and so is a file of more than
// `limit` bytes, also one that grows beyond it while it is read. `hinweis`
// follows the limit in the message of a file too large.
std::string leseRegulaereDatei(const std::string& pfad, uint64_t limit, const std::string& hinweis = {});

// Keeps a file that the run reads (its declaration, a settings file, the
// print template, the tax data) or that takes its log, so that no output of
// the run replaces it: `was` names it in the refusal ("the declaration
// read", "the log file"). A path that leads to no file is not kept.
void schuetzeEingabe(const std::string& pfad, const std::string& was);
// Why no output may stand at the path because it is a kept input (the same
// file by device and inode, under any name or link): "it is the declaration
// read; name another file"; else empty.
std::string eingabeAmOrt(const std::string& pfad);
// The same for what the open file descriptor writes into (standard output,
// say): a regular file that is a kept input gives why; anything else (a
// terminal, a pipe, a device, another file, a descriptor that is not open)
// is empty.
std::string eingabeAmDeskriptor(int fd);

// Why no file can be written at the path, in the system's words ("Permission
// denied", "Is a directory"), "not a regular file", for a folder that is
// missing "the folder F does not exist", for a kept input why it is one
// (eingabeAmOrt); empty when nothing in the way shows before writing. The
// caller's effective rights decide, so a read-only file stays in the way of
// anyone but the superuser. For a file that exists, its folder must take
// the new file that replaces it, which a folder with the sticky bit refuses
// for another user's file ("another user's file in a folder with the sticky
// bit") unless the caller owns the folder. One rule for every output of the
// host: what it lets pass, the writer (AtomareAusgabe) writes.
std::string schreibhindernis(const std::string& pfad);

// Why no file can be made in the folder: "the folder F does not exist", the
// system's reason ("Not a directory", "Permission denied"), or empty.
std::string ordnerhindernis(const std::string& ordner);
// The folder that holds the file at the path: "." for a name without a
// slash, "/" for a file in the root.
std::string ordnerVon(const std::string& pfad);

// Removes every temporary file of an AtomareAusgabe, and every file given
// to merkeTemporaereDatei, that exists at this moment (a file given with
// its device and inode only while it is still that file). Safe to call from
// a signal handler: a program that ends on a signal calls it so that no
// temporary file is left behind.
void entferneTemporaereDateien() noexcept;

// From now on every signal that would end the program and that it may
// catch (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGXCPU,
// SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGSYS,
// the real-time signals, and the aborts and faults SIGABRT, SIGTRAP,
// SIGSEGV, SIGBUS, SIGFPE, SIGILL) first removes the temporary files
// (entferneTemporaereDateien) and then ends the program as it would have:
// the signal is raised again under its default action. A signal ignored
// when the program starts stays ignored, and one that a handler takes
// already (a sanitizer's) stays with it.
void entferneTemporaereDateienBeiSignal();
// The signals of entferneTemporaereDateienBeiSignal that come from outside
// (not the faults), for a caller that holds them back while it makes or
// removes a file that they remove.
sigset_t endendeSignale();

// Adds a file that the caller made to those entferneTemporaereDateien
// removes, until vergissTemporaereDatei with the answer; -1 when it cannot
// be kept (every place taken, a path too long), and then it is not removed
// on a signal. With its device and inode, it is removed only while the path
// still leads to that file.
int merkeTemporaereDatei(const std::string& pfad) noexcept;
int merkeTemporaereDatei(const std::string& pfad, dev_t geraet, ino_t inode) noexcept;
void vergissTemporaereDatei(int platz) noexcept;

// Removes the file at the path only while it is the file of that device and
// inode: one that another writer has put in its place meanwhile stays. The
// file is first moved to a name of its own beside it, in one step, and
// looked at there; another writer's file goes back unless a newer one has
// taken the path since. True when the file was removed.
bool entferneEigeneDatei(const std::string& pfad, dev_t geraet, ino_t inode);

// An output file that replaces its target only once it is complete. The
// content goes to a new file beside the target (same folder, so the rename
// stays on one file system); commit() renames it over the target. Without a
// commit, or when the commit fails, the new file is removed and the target
// stays as it was. A target that exists must be a regular file that the
// caller may write (or a link to one, which then stays and leads to the new
// file); a link that leads to no file is refused, not replaced, and so is a
// kept input (schuetzeEingabe). The temporary name is shortened to fit the
// file system's limit for a name.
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
