#include "host/lib/Dateien.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace tavik::host {

namespace {

// "cannot read PATH" with the system's reason of the call that just failed.
DateiFehler lesefehler(const std::string& pfad)
{
    const int grund = errno;
    return DateiFehler("cannot read " + pfad + " (" + std::strerror(grund) + ")");
}

} // namespace

std::string leseRegulaereDatei(const std::string& pfad, uint64_t limit, const std::string& hinweis)
{
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw lesefehler(pfad);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        throw lesefehler(pfad);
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
            throw lesefehler(pfad);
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

// The folder that holds the file at the path.
std::string ordnerVon(const std::string& pfad)
{
    const auto schraegstrich = pfad.rfind('/');
    return schraegstrich == std::string::npos ? std::string(".")
           : schraegstrich == 0               ? std::string("/")
                                              : pfad.substr(0, schraegstrich);
}

} // namespace

std::string ordnerhindernis(const std::string& ordner)
{
    struct stat st {};
    if (::stat(ordner.c_str(), &st) != 0) {
        const int grund = errno;
        if (grund != ENOENT) {
            return std::strerror(grund);
        }
        std::string name = ordner;
        while (name.size() > 1 && name.back() == '/') name.pop_back();
        return "the folder " + name + " does not exist";
    }
    if (!S_ISDIR(st.st_mode)) {
        return std::strerror(ENOTDIR);
    }
    if (::faccessat(AT_FDCWD, ordner.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return std::strerror(errno);
    }
    return {};
}

std::string schreibhindernis(const std::string& pfad)
{
    struct stat st {};
    if (::stat(pfad.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return std::strerror(EISDIR);
        }
        if (!S_ISREG(st.st_mode)) {
            return "not a regular file";
        }
        // The caller's own rights decide, as they would for an open; a
        // rename would need only those of the folder.
        if (::faccessat(AT_FDCWD, pfad.c_str(), W_OK, AT_EACCESS) != 0) {
            return std::strerror(errno);
        }
        // The new content is written beside the file the path leads to and
        // renamed over it, which takes that file's folder.
        std::string echt = pfad;
        if (char* aufgeloest = ::realpath(pfad.c_str(), nullptr)) {
            echt = aufgeloest;
            std::free(aufgeloest);
        }
        return ordnerhindernis(ordnerVon(echt));
    }
    const int grund = errno;
    struct stat link {};
    if (::lstat(pfad.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        return "a symbolic link to a file that does not exist";
    }
    if (grund != ENOENT) {
        return std::strerror(grund);
    }
    return ordnerhindernis(ordnerVon(pfad));
}

namespace {

// The temporary files of AtomareAusgabe that exist at this moment, so that
// a signal that ends the process can remove them. Each place holds a copy
// of the path in storage of its own: the signal handler reads it and calls
// unlink, and neither allocates nor frees.
struct OffeneDatei {
    std::atomic<int> zustand{0}; // 0 free, 1 being filled, 2 holds a path
    char pfad[PATH_MAX];
};
std::array<OffeneDatei, 32> offeneDateien;

// The place that now holds the path, or -1 when every place is taken (the
// file is then not removed on a signal) or the path is too long to open.
int merke(const std::string& pfad) noexcept
{
    if (pfad.size() >= PATH_MAX) {
        return -1;
    }
    for (std::size_t i = 0; i < offeneDateien.size(); ++i) {
        int frei = 0;
        if (offeneDateien[i].zustand.compare_exchange_strong(frei, 1)) {
            std::memcpy(offeneDateien[i].pfad, pfad.c_str(), pfad.size() + 1);
            offeneDateien[i].zustand.store(2);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void vergiss(int platz) noexcept
{
    if (platz >= 0) {
        offeneDateien[static_cast<std::size_t>(platz)].zustand.store(0);
    }
}

// A name beside the target that no other writer picks: the process, a
// counter of this process and a random part. The target's name is
// shortened where the whole would not fit the file system's limit for a
// name, so that any name the file system takes can be written.
std::string temporaererName(const std::string& ziel)
{
    static std::atomic<unsigned> zaehler{0};
    thread_local std::mt19937_64 zufall{std::random_device{}()};
    const auto schraegstrich = ziel.rfind('/');
    const std::string ordner = schraegstrich == std::string::npos ? std::string() : ziel.substr(0, schraegstrich + 1);
    std::string name = schraegstrich == std::string::npos ? ziel : ziel.substr(schraegstrich + 1);
    char teil[64];
    std::snprintf(teil, sizeof teil, ".%ld.%u.%08llx.tmp", static_cast<long>(::getpid()), zaehler.fetch_add(1),
                  static_cast<unsigned long long>(zufall() & 0xffffffffull));
    const long grenze = ::pathconf(ordner.empty() ? "." : ordner.c_str(), _PC_NAME_MAX);
    const std::size_t hoechstens = grenze > 0 ? static_cast<std::size_t>(grenze) : NAME_MAX;
    const std::size_t platz = hoechstens - 1 - std::strlen(teil);
    if (name.size() > platz) {
        // Cut before a UTF-8 continuation byte, never inside a character.
        std::size_t laenge = platz;
        while (laenge > 0 && (static_cast<unsigned char>(name[laenge]) & 0xc0) == 0x80) --laenge;
        name.resize(laenge);
    }
    return ordner + "." + name + teil;
}

} // namespace

int merkeTemporaereDatei(const std::string& pfad) noexcept { return merke(pfad); }

void vergissTemporaereDatei(int platz) noexcept { vergiss(platz); }

void entferneTemporaereDateien() noexcept
{
    for (auto& datei : offeneDateien) {
        if (datei.zustand.load() == 2) {
            ::unlink(datei.pfad);
        }
    }
}

AtomareAusgabe::AtomareAusgabe(std::string ziel) : ziel_(std::move(ziel)), echtesZiel_(ziel_)
{
    if (ziel_.empty() || ziel_.back() == '/') {
        throw DateiFehler("cannot write " + ziel_ + " (" + std::strerror(EISDIR) + ")");
    }
    // A rename would put the file in place of a device, a FIFO or a folder;
    // through a link it replaces the file the link leads to. It would also
    // replace a file that the caller may not write, and a link that leads
    // nowhere: both are refused.
    struct stat st {};
    const bool vorhanden = ::stat(ziel_.c_str(), &st) == 0;
    if (vorhanden && !S_ISREG(st.st_mode)) {
        throw DateiFehler("not a regular file: " + ziel_);
    }
    struct stat link {};
    const bool linkInsLeere = !vorhanden && ::lstat(ziel_.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (vorhanden || linkInsLeere) {
        if (const std::string grund = schreibhindernis(ziel_); !grund.empty()) {
            throw DateiFehler("cannot write " + ziel_ + " (" + grund + ")");
        }
    }
    if (vorhanden) {
        if (char* echt = ::realpath(ziel_.c_str(), nullptr)) {
            echtesZiel_ = echt;
            std::free(echt);
        }
    }
    for (int versuch = 0; versuch < 100; ++versuch) {
        temporaer_ = temporaererName(echtesZiel_);
        // Known before the file exists, so that no signal finds it unknown.
        platz_ = merke(temporaer_);
        // The mode of a new file, less the umask, as any other output gets.
        fd_ = ::open(temporaer_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            break;
        }
        const int grund = errno;
        vergiss(platz_);
        platz_ = -1;
        errno = grund;
        if (grund != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        // A folder that is missing is named as such, not as a missing file.
        const int grund = errno;
        const std::string hindernis = ordnerhindernis(ordnerVon(echtesZiel_));
        throw DateiFehler("cannot write " + ziel_ + " (" + (hindernis.empty() ? std::strerror(grund) : hindernis) +
                          ")");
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
    vergiss(platz_);
    platz_ = -1;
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
    vergiss(platz_);
    platz_ = -1;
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
