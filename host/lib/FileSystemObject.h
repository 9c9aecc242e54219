#pragma once

#include "host/iface/IFileSystemObject.h"

#include <cstdint>
#include <string>

namespace tavik::host {

// A file of the local file system (service 3), over POSIX calls.
class FileSystemObject : public tavik::plugin2::iface::IFileSystemObject {
public:
    FileSystemObject() = default;
    ~FileSystemObject() override = default;

    void setPath(const std::string& path) override;
    bool access(int mode) override;
    // Exclusive: fails when anything, a dangling link included, already
    // stands at the path, so a probe never truncates a file it did not make.
    bool create() override;
    // Removes a file, never a directory.
    bool remove(int flags) override;
    std::string getPfad() const override;
    // A regular file of at most kMaxDateiGroesse bytes.
    bool leseDatei(std::string& inhalt) override;
    static constexpr uint64_t kMaxDateiGroesse = 16u << 20;

private:
    std::string path_;
};

} // namespace tavik::host
