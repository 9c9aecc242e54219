/*
 * Handles a path as one backslash-separated string: text taken in passes through
 * toNativeSeparators, its parts are found by searching for backslashes, ':' and '.', and canonical
 * resolves the whole as text. The operating system comes in at the edges: getFileType gives stat
 * the slash form made by posix, and the static queries turn the system's answers back into
 * backslash form. rootLength tells canonical, normalise and removeTrailingSeparator what the root
 * is, while split and parent work out theirs themselves, so a change to the root rules concerns
 * all three places. Paths over kMaxNarrowPath reach stat by way of toWidePath and fromWide, which
 * makes them absolute first.
 */
#include "util/Path.h"

#include "util/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/TavikException.h"

namespace tavik::util {

using exception::TavikException;

namespace {

// Raised by toWidePath for text that is not UTF-8; the next code serves the directory queries and
// fromWide, the last one canonical and getFileType.
constexpr uint32_t kCodeGeneral = 610001001u;
constexpr uint32_t kCodeSystemPath = 610001014u;
constexpr uint32_t kCodeFileAccess = 610001053u;

// The longest text the full-path function hands back.
constexpr std::size_t kMaxFullPath = 32767;
// Upper bound for the name of the main module.
constexpr std::size_t kMaxModuleName = 5242880;

// Four characters once unescaped; posix() cuts exactly four off, so the two must change together.
const char kExtendedPrefix[] = "\\\\?\\";

// Takes the code as an argument instead of reading errno, which the string building around it may
// change. The text starts with a comma because it is put at the end of a message.
std::string systemError(int code) { return ", Systemfehlercode " + std::to_string(code); }

// Compares ranges instead of calling isalpha, so the locale has no say in what a drive letter is.
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A text shorter than the prefix compares unequal, so no length check is needed first.
bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The POSIX errors that mean the entry is not there or cannot name one,
// like the missing-entry errors of the original platform.
bool isMissingEntry(int error)
{
    // getFileType answers kMissing for these and raises for the rest; EACCES, for example, is an
    // error, since the entry may well exist.
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
    case ENODEV:
    case ENXIO: return true;
    default: return false;
    }
}

// Decodes UTF-8 into UTF-16; false for a malformed text.
bool utf8ToUtf16(const std::string& in, std::u16string& out)
{
    // On failure out keeps what was decoded so far, so a caller must not use it after false.
    out.clear();
    std::size_t i = 0;
    while (i < in.size()) {
        auto b = static_cast<unsigned char>(in[i]);
        uint32_t cp;
        std::size_t extra;
        if (b < 0x80) {
            cp = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            extra = 3;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra and must lie inside the text; this check is
        // what allows the loop below to index without one.
        if (i + extra >= in.size() && extra > 0) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(in[i + k]);
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // The smallest code point that needs each number of continuation bytes. It refuses
        // overlong forms: C0 AF decodes to 0x2F with one extra byte, below 0x80, so a slash cannot
        // come in disguised. Surrogates and values past 0x10FFFF are refused too.
        static constexpr uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        // Beyond 16 bits a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, whose upper
        // ten bits give D83D and lower ten DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += extra + 1;
    }
    return true;
}

// Length of the part of an absolute text that ".." cannot climb above,
// separator included: "C:\", "\\server\share\", "\". Zero for a text
// without a root.
std::size_t rootLength(const std::string& t)
{
    // A drive without the backslash, such as "C:x", has no root here, so canonical puts the
    // current directory before it.
    if (t.size() >= 3 && isAsciiLetter(t[0]) && t[1] == ':' && t[2] == '\\') {
        return 3;
    }
    if (startsWith(t, "\\\\")) {
        std::size_t server = t.find('\\', 2);
        // With the server or share name unfinished by a separator the whole text is root, and
        // nothing in it can be removed by "..".
        if (server == std::string::npos) {
            return t.size();
        }
        std::size_t share = t.find('\\', server + 1);
        return share == std::string::npos ? t.size() : share + 1;
    }
    return !t.empty() && t[0] == '\\' ? 1 : 0;
}

// Resolves "." and "..", and collapses doubled separators, below the root.
std::string normalise(const std::string& t)
{
    std::size_t root = rootLength(t);
    std::vector<std::string> parts;
    std::size_t pos = root;
    // The bound includes t.size(): a text that ends in a separator yields one last empty part,
    // which is dropped like those between doubled separators.
    while (pos <= t.size()) {
        std::size_t end = t.find('\\', pos);
        if (end == std::string::npos) {
            end = t.size();
        }
        std::string part = t.substr(pos, end - pos);
        if (part == "..") {
            // At the root ".." has nothing to remove and is dropped: "C:\..\a" becomes "C:\a".
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = end + 1;
    }
    std::string result = t.substr(0, root);
    for (const std::string& part : parts) {
        if (!result.empty() && result.back() != '\\') {
            result += '\\';
        }
        result += part;
    }
    // A closing separator survives if a part is left: "C:\a\.\b\" becomes "C:\a\b\". With no parts
    // left, the root already carries its own.
    if (!parts.empty() && t.back() == '\\') {
        result += '\\';
    }
    return result;
}

// An anchor inside this library for modulePath(nullptr).
void moduleAnchor() {}

} // namespace

// Replacing byte by byte cannot damage UTF-8, where bytes of multi-byte characters are all 0x80 or
// above.
void toNativeSeparators(std::string& text) { std::replace(text.begin(), text.end(), '/', '\\'); }

Path::Path(const std::string& text) : text_(text) { toNativeSeparators(text_); }

Path::Path(const char* text) : text_(text != nullptr ? text : "") { toNativeSeparators(text_); }

Path::Path(SpecialFolder folder)
{
    if (folder == TempDirectory) {
        text_ = tempDirectory().text_;
    } else if (folder == CurrentDirectory) {
        text_ = currentDirectory().text_;
    }
}

Path& Path::operator=(const std::string& text) { return setPath(text); }

// The conversion to std::string copies the characters first, so the path's own c_str() may be
// passed.
Path& Path::operator=(const char* text) { return setPath(text != nullptr ? text : ""); }

Path& Path::assign(const Path& other)
{
    if (this != &other) {
        text_ = other.text_;
    }
    return *this;
}

Path& Path::setPath(const std::string& text)
{
    text_ = text;
    toNativeSeparators(text_);
    return *this;
}

bool Path::operator==(const char* other) const { return text_ == (other != nullptr ? other : ""); }

Path& Path::appendAsPath(const Path& other)
{
    text_ += other.text_;
    return *this;
}
// The overloads for plain text go through a Path, whose constructor turns forward slashes into
// backslashes; even a single '/' is appended as a backslash.
Path& Path::appendAsPath(const std::string& other) { return appendAsPath(Path(other)); }
Path& Path::appendAsPath(const char* other) { return appendAsPath(Path(other)); }
Path& Path::appendAsPath(char other) { return appendAsPath(Path(std::string(1, other))); }

Path& Path::append(const Path& other)
{
    // Adds a separator but takes none away: "a\" joined with "\b" gives "a\\b", which canonical
    // collapses later.
    if (!text_.empty() && !other.text_.empty() && text_.back() != '\\' && other.text_.front() != '\\') {
        text_ += '\\';
    }
    text_ += other.text_;
    return *this;
}
Path& Path::append(const std::string& other) { return append(Path(other)); }
Path& Path::append(const char* other) { return append(Path(other)); }

// Joins without a separator, which filename relies on to put stem and extension together again.
Path Path::operator+(const Path& other) const
{
    Path result(*this);
    result.appendAsPath(other);
    return result;
}

Path Path::operator/(const Path& other) const
{
    Path result(*this);
    result.append(other);
    return result;
}

std::size_t Path::nameStart() const
{
    // The colon ends the drive, so the name in "C:x.txt" starts at 2. After a closing backslash
    // the name is empty and its start equals the text's length.
    std::size_t pos = text_.find_last_of(":\\");
    return pos == std::string::npos ? 0 : pos + 1;
}

// Position of the extension's "." within the name, or npos.
std::size_t Path::extensionStart(std::size_t name) const
{
    // name must not exceed the text's length. "." and ".." are directory names whose dots begin no
    // extension.
    std::string_view n(text_.data() + name, text_.size() - name);
    if (n == "." || n == "..") {
        return std::string::npos;
    }
    std::size_t dot = text_.rfind('.');
    // A dot before name belongs to a directory, as in "a.b\c". A dot at name itself counts, so
    // ".profile" is all extension with an empty stem.
    return dot != std::string::npos && dot >= name ? dot : std::string::npos;
}

void Path::split(Path& parent, Path& stem, Path& extension) const
{
    // The outputs are cleared before text_ is read, so none of them may be this path itself.
    parent.text_.clear();
    stem.text_.clear();
    extension.text_.clear();
    if (text_.empty()) {
        return;
    }
    std::size_t colon = text_.find(':');
    std::size_t rootEnd = 0;
    // rootEnd is the index of the root's last character: 2 for "C:\a", 1 for "C:a", and 0 without
    // a colon, which covers a single leading backslash.
    if (colon != std::string::npos) {
        rootEnd = colon + 1 < text_.size() && text_[colon + 1] == '\\' ? colon + 1 : colon;
    }
    std::size_t name = nameStart();
    std::size_t dot = extensionStart(name);
    if (dot == std::string::npos) {
        stem.text_ = text_.substr(name);
    } else {
        stem.text_ = text_.substr(name, dot - name);
        extension.text_ = text_.substr(dot);
    }
    if (name != 0) {
        // A root (drive, drive with backslash, leading backslash) stays whole.
        parent.text_ = rootEnd + 1 >= name ? text_.substr(0, name) : text_.substr(0, name - 1);
    }
    // A path ending in a separator names the directory itself: "dir\" gives parent "dir" and stem
    // ".". For a bare root the parent already ends in the backslash, and the stem stays empty.
    if (text_.back() == '\\' && (parent.text_.empty() || parent.text_.back() != '\\')) {
        stem.text_ = ".";
    }
}

Path Path::parent() const
{
    std::string t = text_;
    // The added "." stands in for a name, so "C:\dir\" loses its closing separator and gives
    // "C:\dir".
    if (!t.empty() && t.back() == '\\') {
        t += '.';
    }
    std::size_t last = t.find_last_of(":\\");
    if (last == std::string::npos) {
        return Path();
    }
    constexpr std::size_t kNoRoot = std::string::npos;
    std::size_t root = kNoRoot;
    if (t.size() >= 5 && startsWith(t, "\\\\")) {
        std::size_t server = t.find('\\', 2);
        if (server != std::string::npos) {
            std::size_t share = t.find('\\', server + 1);
            // Here root is the index of the last character to keep. Without a separator after the
            // share that is the text's end, so "\\server\share" is its own parent.
            root = share != std::string::npos ? share : t.size() - 1;
        }
    } else if (t.size() >= 3 && t[1] == ':' && t[2] == '\\') {
        root = 2;
    } else if (t[0] == '\\') {
        root = 0;
    }
    Path result;
    // Cuts before the last separator unless that would cut into the root: in "C:\x" both indexes
    // are 2, so the first three characters stay.
    result.text_ = root == kNoRoot || root < last ? t.substr(0, last) : t.substr(0, root + 1);
    return result;
}

Path Path::filename() const
{
    Path parentPart, stemPart, extensionPart;
    split(parentPart, stemPart, extensionPart);
    return stemPart + extensionPart;
}

Path Path::stem() const
{
    Path parentPart, stemPart, extensionPart;
    split(parentPart, stemPart, extensionPart);
    return stemPart;
}

Path Path::extension() const
{
    Path parentPart, stemPart, extensionPart;
    split(parentPart, stemPart, extensionPart);
    return extensionPart;
}

Path& Path::replaceExtension(const std::string& extension)
{
    // Works on a copy, so the argument may be this path's own text.
    std::string replacement = extension;
    if (!replacement.empty() && replacement.front() != '.') {
        replacement.insert(replacement.begin(), '.');
    }
    toNativeSeparators(replacement);
    std::size_t dot = extensionStart(nameStart());
    if (dot != std::string::npos) {
        // Cuts from the last dot of the name: "a.tar.gz" with "zip" becomes "a.tar.zip". A name
        // without an extension just gets the new one added.
        text_.erase(dot);
    }
    text_ += replacement;
    return *this;
}

Path& Path::removeTrailingSeparator()
{
    // A root's length equals the whole text, which keeps "\", "C:\" and "\\server\share\" as they
    // are.
    if (!text_.empty() && text_.back() == '\\' && rootLength(text_) != text_.size()) {
        text_.pop_back();
    }
    return *this;
}

bool Path::isAbsolute() const
{
    if (text_.size() < 3) {
        return false;
    }
    // A single leading backslash is not enough here, though canonical treats such a path as rooted
    // and does not prepend the current directory.
    return (isAsciiLetter(text_[0]) && text_[1] == ':' && text_[2] == '\\') || startsWith(text_, "\\\\");
}

Path Path::canonical() const
{
    // Extended-length and device paths are taken as they are.
    if (startsWith(text_, kExtendedPrefix) || startsWith(text_, "\\\\.\\")) {
        return *this;
    }
    std::string absolute;
    if (rootLength(text_) > 0) {
        absolute = text_;
    } else {
        // currentDirectory raises its own code, 610001014; it is replaced so that canonical's
        // callers see 610001053 for this failure as well.
        try {
            absolute = currentDirectory().text_;
        } catch (const TavikException&) {
            throw TavikException(kCodeFileAccess,
                                 "Der Dateipfad von \"" + text_ + "\" konnte nicht kanonisiert werden");
        }
        // An empty path resolves to the current directory itself.
        if (!text_.empty()) {
            absolute += '\\';
            absolute += text_;
        }
    }
    Path result;
    result.text_ = normalise(absolute);
    if (result.text_.size() > kMaxFullPath) {
        throw TavikException(kCodeFileAccess, "Der Dateipfad von \"" + text_ + "\" konnte nicht kanonisiert werden");
    }
    return result;
}

std::u16string Path::toWidePath() const
{
    std::string absolute = canonical().text_;
    // "\tmp\x" becomes "\\?\\tmp\x"; posix() takes the prefix off again, which gives "/tmp/x".
    if (!startsWith(absolute, "\\\\")) {
        absolute.insert(0, kExtendedPrefix);
    }
    std::u16string wide;
    if (!utf8ToUtf16(absolute, wide)) {
        throw TavikException(kCodeGeneral,
                             "Fehler bei der Pfadkonvertierung von " + text_ + " nach UTF-16" + systemError(EILSEQ));
    }
    return wide;
}

std::string Path::posix() const
{
    std::string t = startsWith(text_, kExtendedPrefix) ? text_.substr(4) : text_;
    std::replace(t.begin(), t.end(), '\\', '/');
    return t;
}

int Path::getFileType() const
{
    std::string name;
    // The long way makes the path absolute, resolves ".." as text and raises 610001001 for text
    // that is not UTF-8. Shorter names go to the system byte for byte, without that check.
    if (text_.size() > kMaxNarrowPath) {
        std::u16string wide = toWidePath();
        name = Path(fromWide(wide.c_str())).posix();
    } else {
        name = posix();
    }
    // A zero byte would silently shorten the name the system sees.
    if (name.find('\0') != std::string::npos || name.empty()) {
        return kMissing;
    }
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) {
        // Saved at once, since later library calls may overwrite errno.
        int error = errno;
        if (isMissingEntry(error)) {
            return kMissing;
        }
        throw TavikException(kCodeFileAccess,
                             "Die Dateiattribute von " + text_ + " konnten nicht gelesen werden" + systemError(error));
    }
    // stat follows symbolic links, so a link counts as its target and a dangling one as missing.
    // Whatever is no directory, devices and sockets included, is reported as kFile.
    return S_ISDIR(info.st_mode) ? kDirectory : kFile;
}

Path Path::currentDirectory()
{
    std::vector<char> buffer(PATH_MAX);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        int error = errno;
        // ERANGE means the buffer is too short, so it doubles until it holds at least 131068
        // bytes; from 4096 that ends at 131072. Other errors raise at once.
        if (error != ERANGE || buffer.size() >= kMaxFullPath * 4) {
            throw TavikException(kCodeSystemPath,
                                 "Konnte das aktuelle Arbeitsverzeichnis nicht ermitteln" + systemError(error));
        }
        buffer.resize(buffer.size() * 2);
    }
    return Path(std::string(buffer.data()));
}

Path Path::tempDirectory()
{
    const char* dir = std::getenv("TMPDIR");
    // A variable set to nothing counts as unset, so the text has at least one character and back()
    // below is valid.
    std::string text = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    if (text.size() > kMaxFullPath) {
        throw TavikException(kCodeSystemPath, "Konnte das Anwenderverzeichnis fuer temporaere Dateien nicht ermitteln" +
                                                  systemError(ENAMETOOLONG));
    }
    Path result(text);
    if (result.text_.back() != '\\') {
        result.text_ += '\\';
    }
    return result;
}

Path Path::executablePath()
{
    std::vector<char> buffer(kMaxNarrowPath);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return Path();
        }
        // readlink adds no terminator and cuts a long name without an error. A completely filled
        // buffer may therefore hold a cut name, and the loop tries again with a larger one.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            return Path(std::string(buffer.data(), static_cast<std::size_t>(n)));
        }
        if (buffer.size() >= kMaxModuleName) {
            return Path();
        }
        buffer.resize(std::min(buffer.size() * 2, kMaxModuleName));
    }
}

Path Path::modulePath(const void* address)
{
    if (address == nullptr) {
        address = reinterpret_cast<const void*>(&moduleAnchor);
    }
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        return Path();
    }
    if (*info.dli_fname == '\0') {
        // An empty file name from dladdr is taken to mean the main program, whose path is then
        // read from /proc.
        return executablePath();
    }
    char* resolved = ::realpath(info.dli_fname, nullptr);
    if (resolved == nullptr) {
        // If the file cannot be resolved, the name the loader knows it by is still returned,
        // possibly relative.
        return Path(info.dli_fname);
    }
    Path result{std::string(resolved)};
    // realpath allocated the buffer with malloc because it was given null; the path has its own
    // copy by now.
    std::free(resolved);
    return result;
}

// An unknown module gives the empty path, whose parent is empty too.
Path Path::moduleDirectory(const void* address) { return modulePath(address).parent(); }

std::string Path::fromWide(const char16_t* text)
{
    std::string out;
    if (text == nullptr) {
        return out;
    }
    for (const char16_t* p = text; *p != 0; ++p) {
        uint32_t unit = *p;
        // Reading p[1] stays inside the text: after the last unit it is the terminator, which is
        // no low surrogate.
        if (unit >= 0xD800 && unit <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra ++p steps over the
            // second unit.
            uint32_t cp = 0x10000 + ((unit - 0xD800) << 10) + (static_cast<uint32_t>(p[1]) - 0xDC00);
            appendUtf8(out, static_cast<char32_t>(cp));
            ++p;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            throw TavikException(kCodeSystemPath, "Unicode-Pfad enthaelt Zeichen, die in der "
                                                  "FileAPI-Codepage nicht vorhanden sind");
        } else {
            appendUtf8(out, static_cast<char32_t>(unit));
        }
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const Path& path) { return out << path.str(); }

} // namespace tavik::util
