#include "host/print/Ablage.h"

#include "host/lib/Dateien.h"
#include "util/RandomId.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tavik::host::engine {

namespace {

// What is held before it is written out.
constexpr std::size_t kPuffer = 64 * 1024;

// A file in the folder under a name of its own, removed at once: for a file
// system without nameless files. The name is known to the removal at a
// signal before the file exists, and stays known until it is gone, so that
// no signal between the two leaves it behind. -1 with errno when none can
// be made.
int mitNamen(const std::string& ordner)
{
    for (int versuch = 0; versuch < 100; ++versuch) {
        const std::string pfad =
            ordner + "/.tavik-ablage-" + tavik::util::randomId(tavik::util::threadRandomEngine(), 12);
        const int platz = merkeTemporaereDatei(pfad);
        const int fd = ::open(pfad.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const int grund = errno;
        if (fd >= 0) ::unlink(pfad.c_str());
        vergissTemporaereDatei(platz);
        if (fd >= 0 || grund != EEXIST) {
            errno = grund;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

} // namespace

Ablage::Ablage(const std::string& ordner, Ablageart art, Weg weg) : art_(art)
{
    const std::string pfad = ordner.empty() ? std::string(".") : ordner;
    if (weg == Weg::Namenlos) fd_ = ::open(pfad.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) fd_ = mitNamen(pfad);
    if (fd_ < 0) throw AblageFehler{errno, art_};
    puffer_.reserve(kPuffer);
}

Ablage::~Ablage()
{
    if (fd_ >= 0) ::close(fd_);
}

void Ablage::schreibe(std::string_view bytes)
{
    if (puffer_.size() + bytes.size() > kPuffer) {
        schreibeAus();
        if (bytes.size() >= kPuffer) {
            schreibeDirekt(bytes);
            return;
        }
    }
    puffer_ += bytes;
}

void Ablage::schreibeAus()
{
    schreibeDirekt(puffer_);
    puffer_.clear();
}

void Ablage::schreibeDirekt(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(geschrieben_));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw AblageFehler{n < 0 ? errno : ENOSPC, art_};
        bytes.remove_prefix(static_cast<std::size_t>(n));
        geschrieben_ += static_cast<uint64_t>(n);
    }
}

void Ablage::vonVorn()
{
    schreibeAus();
    gelesen_ = 0;
}

std::size_t Ablage::lies(char* ziel, std::size_t laenge)
{
    while (true) {
        const ssize_t n = ::pread(fd_, ziel, laenge, static_cast<off_t>(gelesen_));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw AblageFehler{errno, art_, true};
        gelesen_ += static_cast<uint64_t>(n);
        return static_cast<std::size_t>(n);
    }
}

bool Ablage::liesAb(uint64_t offset, char* ziel, std::size_t laenge)
{
    if (offset + laenge > geschrieben_) schreibeAus();
    while (laenge > 0) {
        const ssize_t n = ::pread(fd_, ziel, laenge, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw AblageFehler{errno, art_, true};
        if (n == 0) return false;
        ziel += n;
        laenge -= static_cast<std::size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

void Ablage::leere()
{
    gelesen_ = 0;
    if (groesse() == 0) return;
    puffer_.clear();
    geschrieben_ = 0;
    if (::ftruncate(fd_, 0) != 0) throw AblageFehler{errno, art_};
}

} // namespace tavik::host::engine
