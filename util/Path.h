#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace tavik::util {

// A file-system path of the Windows kind held as one text: backslashes
// separate, "X:" names a drive and "\\server\share" a network root. Every
// text taken from outside has its forward slashes turned into backslashes;
// nothing else is normalised.
//
// The operating-system queries run on POSIX: there the text is used with its
// backslashes turned back into slashes (posix()), and file names are bytes,
// read as UTF-8 where a conversion to UTF-16 is asked for. A drive letter has
// no POSIX meaning and stays part of the name, so "C:\x" is the relative
// POSIX path "C:/x" (which usually does not exist).
//
// Failures of the operating system raise TavikException with the codes
// 610001001, 610001014 or 610001053.
class Path {
public:
    // Folders the system provides.
    enum SpecialFolder : int {
        TempDirectory = 0,    // the user's directory for temporary files
        CurrentDirectory = 1, // the current working directory
    };

    // Results of getFileType.
    static constexpr int kMissing = 0;
    static constexpr int kFile = 2;
    static constexpr int kDirectory = 3;

    // The classic path length limit: longer paths go the wide way.
    static constexpr std::size_t kMaxNarrowPath = 260;

    Path() = default;
    Path(const std::string& text);
    Path(const char* text);
    // Any other value gives the empty path.
    explicit Path(SpecialFolder folder);
    Path(const Path& other) = default;
    Path& operator=(const Path& other) = default;
    Path& operator=(const std::string& text);
    Path& operator=(const char* text);

    Path& assign(const Path& other);
    Path& setPath(const std::string& text);

    const std::string& str() const { return text_; }
    const std::string& native() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    bool empty() const { return text_.empty(); }

    // Appends without a separator.
    Path& appendAsPath(const Path& other);
    Path& appendAsPath(const std::string& other);
    Path& appendAsPath(const char* other);
    Path& appendAsPath(char other);
    // Joins with one backslash between, unless either side is empty or
    // already has the separator at the seam.
    Path& append(const Path& other);
    Path& append(const std::string& other);
    Path& append(const char* other);

    Path operator+(const Path& other) const;
    Path operator/(const Path& other) const;

    void split(Path& parent, Path& stem, Path& extension) const;
    Path parent() const;
    Path filename() const;
    Path stem() const;
    // With its leading ".".
    Path extension() const;
    // An empty text removes the extension; a missing "." is added.
    Path& replaceExtension(const std::string& extension);
    // Removes one trailing backslash unless the path is a root ("\", "C:\"
    // or a network share root).
    Path& removeTrailingSeparator();

    // "C:\..." and anything of three or more characters beginning with two
    // backslashes (network, extended-length and device paths).
    bool isAbsolute() const;

    // The absolute form: "." and ".." resolved and doubled separators
    // collapsed as text, a relative path taken from the current directory.
    // Raises 610001053.
    Path canonical() const;
    // The absolute form with the extended-length prefix (unless it begins
    // with two backslashes) as UTF-16 with terminator. Raises 610001001 when
    // the text is not UTF-8.
    std::u16string toWidePath() const;
    // The text for the POSIX file functions.
    std::string posix() const;

    // kMissing, kFile or kDirectory; raises 610001053 when the attributes
    // cannot be read for a reason other than a missing entry.
    int getFileType() const;
    bool exists() const { return getFileType() != kMissing; }

    // Raise 610001014 on failure.
    static Path currentDirectory();
    static Path tempDirectory();
    // Empty when it cannot be determined.
    static Path executablePath();
    // The file of the module that holds the address (null: this library);
    // empty when no module holds it.
    static Path modulePath(const void* address);
    static Path moduleDirectory(const void* address);

    // UTF-16 to the file-API text (UTF-8); a null argument gives the empty
    // text. Raises 610001014 for a lone surrogate.
    static std::string fromWide(const char16_t* text);

    bool operator==(const Path& other) const { return text_ == other.text_; }
    bool operator!=(const Path& other) const { return text_ != other.text_; }
    bool operator==(const std::string& other) const { return text_ == other; }
    bool operator!=(const std::string& other) const { return text_ != other; }
    bool operator==(const char* other) const;
    bool operator!=(const char* other) const { return !(*this == other); }

private:
    std::size_t nameStart() const;
    std::size_t extensionStart(std::size_t name) const;

    std::string text_;
};

std::ostream& operator<<(std::ostream& out, const Path& path);

// Replaces every forward slash by a backslash, in place.
void toNativeSeparators(std::string& text);

} // namespace tavik::util
