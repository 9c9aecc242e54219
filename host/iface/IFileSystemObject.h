#pragma once

#include <string>

namespace tavik::plugin2::iface {

// A file of the host's file system (service 3), addressed by the path set
// last. The plug-in owns the object it gets and deletes it after use.
class IFileSystemObject {
public:
    // access modes
    static constexpr int kExists = 0;
    static constexpr int kWritable = 2;

    virtual ~IFileSystemObject() = default;
    virtual void setPath(const std::string& path) = 0;
    // true when the file exists (kExists) or may be written (kWritable)
    virtual bool access(int mode) = 0;
    // Creates the file at the path; false when it exists already or cannot
    // be made.
    virtual bool create() = 0;
    // Removes the file at the path; the argument is reserved and passed as 0.
    virtual bool remove(int flags) = 0;
    // The path set last.
    virtual std::string getPfad() const = 0;
    // The whole file into the text; false (and the text untouched) when it
    // cannot be read.
    virtual bool leseDatei(std::string& inhalt) = 0;
};

} // namespace tavik::plugin2::iface
