#include "host/lib/FileSystemObject.h"

#include "host/lib/Dateien.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>

namespace tavik::host {

namespace {

// The signals that end the program and remove its temporary files are held
// back while one is made or removed, so that none finds it made but not
// yet known, or removed but still known.
class SignaleAufgeschoben {
public:
    SignaleAufgeschoben()
    {
        const sigset_t signale = endendeSignale();
        ::pthread_sigmask(SIG_BLOCK, &signale, &bisher_);
    }
    ~SignaleAufgeschoben() { ::pthread_sigmask(SIG_SETMASK, &bisher_, nullptr); }
    SignaleAufgeschoben(const SignaleAufgeschoben&) = delete;
    SignaleAufgeschoben& operator=(const SignaleAufgeschoben&) = delete;

private:
    sigset_t bisher_{};
};

} // namespace

FileSystemObject::~FileSystemObject() { vergissAngelegte(); }

void FileSystemObject::vergissAngelegte() noexcept
{
    vergissTemporaereDatei(angelegt_);
    angelegt_ = -1;
    angelegtGeraet_ = 0;
    angelegtInode_ = 0;
}

void FileSystemObject::setPath(const std::string& path)
{
    vergissAngelegte();
    path_ = path;
}

bool FileSystemObject::access(int mode)
{
    if (path_.empty()) {
        return false;
    }
    switch (mode) {
    case kExists: return ::access(path_.c_str(), F_OK) == 0;
    case kWritable: return ::access(path_.c_str(), F_OK) == 0 && schreibhindernis(path_).empty();
    default: return false;
    }
}

bool FileSystemObject::create()
{
    if (path_.empty()) {
        return false;
    }
    const SignaleAufgeschoben aufgeschoben;
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool bekannt = ::fstat(fd, &info) == 0;
    ::close(fd);
    vergissAngelegte();
    if (bekannt) {
        angelegt_ = merkeTemporaereDatei(path_, info.st_dev, info.st_ino);
        angelegtGeraet_ = info.st_dev;
        angelegtInode_ = info.st_ino;
    }
    return true;
}

bool FileSystemObject::remove(int /*flags*/)
{
    struct stat info {};
    if (path_.empty() || ::lstat(path_.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return false;
    }
    const SignaleAufgeschoben aufgeschoben;
    // The file this object made goes only while it is still that file: a
    // writer may have put its finished output in its place meanwhile.
    const bool entfernt = angelegtInode_ != 0 ? entferneEigeneDatei(path_, angelegtGeraet_, angelegtInode_)
                                              : ::unlink(path_.c_str()) == 0;
    // A file of its own that could not be removed stays known, for a signal
    // to remove it.
    struct stat danach {};
    const bool nochEigene = angelegtInode_ != 0 && ::lstat(path_.c_str(), &danach) == 0 &&
                            danach.st_dev == angelegtGeraet_ && danach.st_ino == angelegtInode_;
    if (entfernt || !nochEigene) {
        vergissAngelegte();
    }
    return entfernt;
}

std::string FileSystemObject::getPfad() const { return path_; }

bool FileSystemObject::leseDatei(std::string& inhalt)
{
    if (path_.empty()) {
        return false;
    }
    // The rules of every file the host reads: a regular file, opened
    // without blocking (a FIFO without writer cannot stall the caller), of
    // bounded size.
    try {
        inhalt = leseRegulaereDatei(path_, kMaxDateiGroesse);
    } catch (const DateiFehler&) {
        return false;
    }
    return true;
}

} // namespace tavik::host
