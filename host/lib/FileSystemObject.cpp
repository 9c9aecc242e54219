#include "host/lib/FileSystemObject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>

namespace tavik::host {

void FileSystemObject::setPath(const std::string& path)
{
    path_ = path;
}

bool FileSystemObject::access(int mode)
{
    if (path_.empty()) {
        return false;
    }
    switch (mode) {
    case kExists:
        return ::access(path_.c_str(), F_OK) == 0;
    case kWritable:
        return ::access(path_.c_str(), W_OK) == 0;
    default:
        return false;
    }
}

bool FileSystemObject::create()
{
    if (path_.empty()) {
        return false;
    }
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

bool FileSystemObject::remove(int /*flags*/)
{
    struct stat info {};
    if (path_.empty() || ::lstat(path_.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return false;
    }
    return ::unlink(path_.c_str()) == 0;
}

std::string FileSystemObject::getPfad() const
{
    return path_;
}

bool FileSystemObject::leseDatei(std::string& inhalt)
{
    if (path_.empty()) {
        return false;
    }
    // Opened without blocking, so that a FIFO without writer cannot stall
    // the caller; the file itself is then asked what it is.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct Schliesser {
        int fd;
        ~Schliesser() { ::close(fd); }
    } schliesser{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // Read once into a buffer of the file's size; the file may still grow
    // or shrink while it is read.
    std::string gelesen(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t laenge = 0;
    for (;;) {
        if (laenge == gelesen.size()) {
            gelesen.resize(gelesen.size() + 65536);
        }
        const ssize_t n = ::read(fd, gelesen.data() + laenge, gelesen.size() - laenge);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            break;
        }
        laenge += static_cast<std::size_t>(n);
    }
    gelesen.resize(laenge);
    inhalt = std::move(gelesen);
    return true;
}

} // namespace tavik::host
