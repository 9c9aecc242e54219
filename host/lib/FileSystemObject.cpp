#include "host/lib/FileSystemObject.h"

#include "host/lib/Dateien.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>

namespace tavik::host {

void FileSystemObject::setPath(const std::string& path) { path_ = path; }

bool FileSystemObject::access(int mode)
{
    if (path_.empty()) {
        return false;
    }
    switch (mode) {
    case kExists: return ::access(path_.c_str(), F_OK) == 0;
    case kWritable: return ::access(path_.c_str(), W_OK) == 0;
    default: return false;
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
