#pragma once

#include "host/iface/IFileSystemObject.h"

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace tavik::host {

// A file of the local file system (service 3), over POSIX calls.
class FileSystemObject : public tavik::plugin2::iface::IFileSystemObject {
public:
    FileSystemObject() = default;
    ~FileSystemObject() override;
    FileSystemObject(const FileSystemObject&) = delete;
    FileSystemObject& operator=(const FileSystemObject&) = delete;

    void setPath(const std::string& path) override;
    // kWritable: an existing file that the host's writer of outputs
    // (AtomareAusgabe) would write, by the same rule (schreibhindernis).
    bool access(int mode) override;
    // Exclusive: fails when anything, a dangling link included, already
    // stands at the path, so a probe never truncates a file it did not make.
    // Until it is removed (or the object is set to another path, or goes),
    // a signal that ends the program removes it, as it removes every
    // temporary file of the host, while the path still leads to it.
    bool create() override;
    // Removes a file, never a directory. The file that create made is
    // removed only while the path still leads to it (entferneEigeneDatei):
    // another writer's file in its place stays, and the answer is false.
    bool remove(int flags) override;
    std::string getPfad() const override;
    // A regular file of at most kMaxDateiGroesse bytes.
    bool leseDatei(std::string& inhalt) override;
    static constexpr uint64_t kMaxDateiGroesse = 16u << 20;

private:
    void vergissAngelegte() noexcept;

    std::string path_;
    // Where entferneTemporaereDateien finds the file create made; -1 for none.
    int angelegt_ = -1;
    // The file create made; inode 0 for none.
    dev_t angelegtGeraet_ = 0;
    ino_t angelegtInode_ = 0;
};

} // namespace tavik::host
