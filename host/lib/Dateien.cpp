#include "host/lib/Dateien.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace tavik::host {

std::string leseRegulaereDatei(const std::string& pfad, uint64_t limit, const std::string& hinweis)
{
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw DateiFehler("cannot read " + pfad);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        throw DateiFehler("cannot read " + pfad);
    }
    if (!S_ISREG(st.st_mode)) {
        throw DateiFehler("not a regular file: " + pfad);
    }
    const auto zuGross = [&] {
        return DateiFehler("file too large: " + pfad + " (more than " + std::to_string(limit) + " bytes" + hinweis +
                           ")");
    };
    if (static_cast<uint64_t>(st.st_size) > limit) {
        throw zuGross();
    }
    std::string inhalt;
    inhalt.reserve(static_cast<size_t>(st.st_size));
    char puffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, puffer, sizeof puffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw DateiFehler("cannot read " + pfad);
        }
        if (n == 0) {
            break;
        }
        if (inhalt.size() + static_cast<size_t>(n) > limit) {
            throw zuGross();
        }
        inhalt.append(puffer, static_cast<size_t>(n));
    }
    return inhalt;
}

namespace {

// A name beside the target that no other writer picks: the process, a
// counter of this process and a random part.
std::string temporaererName(const std::string& ziel)
{
    static std::atomic<unsigned> zaehler{0};
    thread_local std::mt19937_64 zufall{std::random_device{}()};
    const auto schraegstrich = ziel.rfind('/');
    const std::string ordner = schraegstrich == std::string::npos ? std::string() : ziel.substr(0, schraegstrich + 1);
    const std::string name = schraegstrich == std::string::npos ? ziel : ziel.substr(schraegstrich + 1);
    char teil[64];
    std::snprintf(teil, sizeof teil, ".%ld.%u.%08llx.tmp", static_cast<long>(::getpid()), zaehler.fetch_add(1),
                  static_cast<unsigned long long>(zufall() & 0xffffffffull));
    return ordner + "." + name + teil;
}

} // namespace

AtomareAusgabe::AtomareAusgabe(std::string ziel) : ziel_(std::move(ziel)), echtesZiel_(ziel_)
{
    if (ziel_.empty() || ziel_.back() == '/') {
        throw DateiFehler("cannot write " + ziel_);
    }
    // A rename would put the file in place of a device, a FIFO or a folder;
    // through a link it replaces the file the link leads to.
    struct stat st {};
    const bool vorhanden = ::stat(ziel_.c_str(), &st) == 0;
    if (vorhanden) {
        if (!S_ISREG(st.st_mode)) {
            throw DateiFehler("not a regular file: " + ziel_);
        }
        if (char* echt = ::realpath(ziel_.c_str(), nullptr)) {
            echtesZiel_ = echt;
            std::free(echt);
        }
    }
    for (int versuch = 0; versuch < 100; ++versuch) {
        temporaer_ = temporaererName(echtesZiel_);
        // The mode of a new file, less the umask, as any other output gets.
        fd_ = ::open(temporaer_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0 || errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        throw DateiFehler("cannot write " + ziel_ + " (" + std::strerror(errno) + ")");
    }
    // The file that is replaced keeps its mode.
    if (vorhanden) {
        ::fchmod(fd_, st.st_mode & 07777);
    }
}

AtomareAusgabe::~AtomareAusgabe()
{
    if (!fertig_) {
        verwirf();
    }
}

void AtomareAusgabe::verwirf() noexcept
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    ::unlink(temporaer_.c_str());
    fertig_ = true;
}

bool AtomareAusgabe::schreibe(std::string_view text)
{
    if (fd_ < 0) {
        return false;
    }
    while (!text.empty()) {
        const ssize_t n = ::write(fd_, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void AtomareAusgabe::commit()
{
    if (fertig_) {
        throw DateiFehler("cannot write " + ziel_);
    }
    // A full disk may show itself only when the data reach it.
    const bool gesichert = ::fsync(fd_) == 0;
    const int fehler = gesichert ? 0 : errno;
    const bool geschlossen = ::close(fd_) == 0;
    fd_ = -1;
    if (!gesichert || !geschlossen || ::rename(temporaer_.c_str(), echtesZiel_.c_str()) != 0) {
        const int grund = fehler != 0 ? fehler : errno;
        verwirf();
        throw DateiFehler("cannot write " + ziel_ + " (" + std::strerror(grund) + ")");
    }
    fertig_ = true;
}

void schreibeDateiAtomar(const std::string& pfad, std::string_view text)
{
    AtomareAusgabe ausgabe(pfad);
    if (!ausgabe.schreibe(text)) {
        const int grund = errno;
        throw DateiFehler("cannot write " + pfad + " (" + std::strerror(grund) + ")");
    }
    ausgabe.commit();
}

} // namespace tavik::host
