#include "host/lib/Dateien.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>

namespace tavik::host {

namespace {

// "cannot read PATH" with the system's reason of the call that just failed.
DateiFehler lesefehler(const std::string& pfad)
{
    const int grund = errno;
    return DateiFehler("cannot read " + pfad + " (" + std::strerror(grund) + ")");
}

} // namespace

std::string schreibmeldung(std::string_view was, std::string_view warum)
{
    std::string text = "cannot write ";
    text += was;
    if (!warum.empty()) {
        text += " (";
        text += warum;
        text += ')';
    }
    return text;
}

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

std::string ordnerVon(const std::string& pfad)
{
    const auto schraegstrich = pfad.rfind('/');
    return schraegstrich == std::string::npos ? std::string(".")
           : schraegstrich == 0               ? std::string("/")
                                              : pfad.substr(0, schraegstrich);
}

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

namespace {

// The files the run reads, which no output may replace.
struct Eingabe {
    dev_t geraet;
    ino_t inode;
    std::string was;
};
std::mutex eingabenSperre;
std::vector<Eingabe> eingaben;

} // namespace

void schuetzeEingabe(const std::string& pfad, const std::string& was)
{
    struct stat st {};
    if (::stat(pfad.c_str(), &st) != 0) {
        return;
    }
    const std::lock_guard<std::mutex> sperre(eingabenSperre);
    eingaben.push_back({st.st_dev, st.st_ino, was});
}

namespace {

std::string eingabeMit(const struct stat& st)
{
    const std::lock_guard<std::mutex> sperre(eingabenSperre);
    for (const auto& e : eingaben) {
        if (e.geraet == st.st_dev && e.inode == st.st_ino) {
            return "it is " + e.was + "; name another file";
        }
    }
    return {};
}

} // namespace

std::string eingabeAmOrt(const std::string& pfad)
{
    struct stat st {};
    if (::stat(pfad.c_str(), &st) != 0) {
        return {};
    }
    return eingabeMit(st);
}

std::string eingabeAmDeskriptor(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return {};
    }
    return eingabeMit(st);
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
        if (std::string eingabe = eingabeAmOrt(pfad); !eingabe.empty()) {
            return eingabe;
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
        const std::string ordner = ordnerVon(echt);
        if (std::string hindernis = ordnerhindernis(ordner); !hindernis.empty()) {
            return hindernis;
        }
        // In a folder with the sticky bit only the file's owner, the
        // folder's and the superuser may replace a file.
        struct stat o {};
        const uid_t ich = ::geteuid();
        if (::stat(ordner.c_str(), &o) == 0 && (o.st_mode & S_ISVTX) != 0 && ich != 0 && st.st_uid != ich &&
            o.st_uid != ich) {
            return "another user's file in a folder with the sticky bit";
        }
        return {};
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
    // The file's device and inode when it is to be removed only while the
    // path leads to it; inode 0: whatever stands there.
    dev_t geraet;
    ino_t inode;
};
std::array<OffeneDatei, 32> offeneDateien;

// The place that now holds the path, or -1 when every place is taken (the
// file is then not removed on a signal) or the path is too long to open.
int merke(const std::string& pfad, dev_t geraet = 0, ino_t inode = 0) noexcept
{
    if (pfad.size() >= PATH_MAX) {
        return -1;
    }
    for (std::size_t i = 0; i < offeneDateien.size(); ++i) {
        int frei = 0;
        if (offeneDateien[i].zustand.compare_exchange_strong(frei, 1)) {
            std::memcpy(offeneDateien[i].pfad, pfad.c_str(), pfad.size() + 1);
            offeneDateien[i].geraet = geraet;
            offeneDateien[i].inode = inode;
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

int merkeTemporaereDatei(const std::string& pfad, dev_t geraet, ino_t inode) noexcept
{
    return merke(pfad, geraet, inode);
}

void vergissTemporaereDatei(int platz) noexcept { vergiss(platz); }

void entferneTemporaereDateien() noexcept
{
    for (auto& datei : offeneDateien) {
        if (datei.zustand.load() != 2) {
            continue;
        }
        struct stat st {};
        if (datei.inode != 0 &&
            (::lstat(datei.pfad, &st) != 0 || st.st_dev != datei.geraet || st.st_ino != datei.inode)) {
            continue;
        }
        ::unlink(datei.pfad);
    }
}

namespace {

// The signals that end the program by default and may be caught. Those
// that a fault of the program raises come last.
std::vector<int> endendeSignalnummern(bool fehlerAuch)
{
    std::vector<int> signale = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2,
                                SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR,  SIGSYS,  SIGSTKFLT};
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signale.push_back(s);
    if (fehlerAuch) {
        for (int s : {SIGABRT, SIGTRAP, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) signale.push_back(s);
    }
    return signale;
}

bool isFehlersignal(int signal)
{
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
}

extern "C" void endeAufSignal(int signal, siginfo_t* info, void*)
{
    entferneTemporaereDateien();
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    // A fault of the program meets the same instruction again on the
    // return, now under the default action; any other signal is raised
    // again, and comes once the handler returns.
    if (!(isFehlersignal(signal) && info != nullptr && info->si_code > 0)) {
        ::raise(signal);
    }
}

} // namespace

void entferneTemporaereDateienBeiSignal()
{
    for (int signal : endendeSignalnummern(true)) {
        struct sigaction bisher {};
        // A signal ignored by whoever started the program stays ignored, and
        // one that a handler takes already (a sanitizer's, a profiler's)
        // does not end the program.
        if (::sigaction(signal, nullptr, &bisher) != 0 || (bisher.sa_flags & SA_SIGINFO) != 0 ||
            bisher.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction neu {};
        neu.sa_sigaction = endeAufSignal;
        neu.sa_flags = SA_SIGINFO;
        sigemptyset(&neu.sa_mask);
        ::sigaction(signal, &neu, nullptr);
    }
}

sigset_t endendeSignale()
{
    sigset_t signale;
    sigemptyset(&signale);
    for (int signal : endendeSignalnummern(false)) sigaddset(&signale, signal);
    sigaddset(&signale, SIGABRT);
    return signale;
}

bool entferneEigeneDatei(const std::string& pfad, dev_t geraet, ino_t inode)
{
    const auto isDie = [&](const std::string& name) {
        struct stat st {};
        return ::lstat(name.c_str(), &st) == 0 && st.st_dev == geraet && st.st_ino == inode;
    };
    if (!isDie(pfad)) {
        return false;
    }
    const std::string beiseite = temporaererName(pfad);
    if (::renameat2(AT_FDCWD, pfad.c_str(), AT_FDCWD, beiseite.c_str(), RENAME_NOREPLACE) != 0) {
        // A file system that cannot move a file without replacing: the look
        // before must do.
        return (errno == EINVAL || errno == ENOSYS) && ::unlink(pfad.c_str()) == 0;
    }
    if (isDie(beiseite)) {
        return ::unlink(beiseite.c_str()) == 0;
    }
    // Another writer's file took the path just before: it goes back. Where
    // a newer file has taken the path since, that one stays, unless it is
    // an empty file (another run's probe), which a finished file replaces.
    if (::renameat2(AT_FDCWD, beiseite.c_str(), AT_FDCWD, pfad.c_str(), RENAME_NOREPLACE) != 0) {
        struct stat neuer {};
        if (::lstat(pfad.c_str(), &neuer) == 0 && S_ISREG(neuer.st_mode) && neuer.st_size == 0) {
            ::rename(beiseite.c_str(), pfad.c_str());
        } else {
            ::unlink(beiseite.c_str());
        }
    }
    return false;
}

AtomareAusgabe::AtomareAusgabe(std::string ziel) : ziel_(std::move(ziel)), echtesZiel_(ziel_)
{
    if (ziel_.empty() || ziel_.back() == '/') {
        throw DateiFehler(schreibmeldung(ziel_, std::strerror(EISDIR)));
    }
    // A rename would put the file in place of a device, a FIFO or a folder;
    // through a link it replaces the file the link leads to. It would also
    // replace a file that the caller may not write, and a link that leads
    // nowhere: both are refused.
    struct stat st {};
    const bool vorhanden = ::stat(ziel_.c_str(), &st) == 0;
    if (vorhanden && !S_ISREG(st.st_mode)) {
        throw DateiFehler(schreibmeldung(ziel_, "not a regular file"));
    }
    struct stat link {};
    const bool linkInsLeere = !vorhanden && ::lstat(ziel_.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (vorhanden || linkInsLeere) {
        if (const std::string grund = schreibhindernis(ziel_); !grund.empty()) {
            throw DateiFehler(schreibmeldung(ziel_, grund));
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
        throw DateiFehler(schreibmeldung(ziel_, hindernis.empty() ? std::strerror(grund) : hindernis));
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
        throw DateiFehler(schreibmeldung(ziel_));
    }
    // A full disk may show itself only when the data reach it.
    const bool gesichert = ::fsync(fd_) == 0;
    const int fehler = gesichert ? 0 : errno;
    const bool geschlossen = ::close(fd_) == 0;
    fd_ = -1;
    if (!gesichert || !geschlossen || ::rename(temporaer_.c_str(), echtesZiel_.c_str()) != 0) {
        const int grund = fehler != 0 ? fehler : errno;
        verwirf();
        throw DateiFehler(schreibmeldung(ziel_, std::strerror(grund)));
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
        throw DateiFehler(schreibmeldung(pfad, std::strerror(grund)));
    }
    ausgabe.commit();
}

} // namespace tavik::host
