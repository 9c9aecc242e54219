#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace tavik::util {

// A version of four signed 16-bit parts as the version resource writes it
// ("2023, 39, 2, 2"). Parsing reads the runs of digits of any text; only
// the first four parts are written and compared.
class Version {
public:
    Version();
    Version(int16_t major, int16_t minor, int16_t release, int16_t build);
    explicit Version(const std::string& text);
    explicit Version(const char* text);
    virtual ~Version();

    Version(const Version&) = default;
    Version& operator=(const Version&) = default;

    // Replaces the parts by the numbers of the text. A number above 32767
    // ends the reading; the parts read so far stay. True when the text held
    // at least four numbers; missing parts become 0.
    bool parse(const std::string& text);

    void setMajor(int16_t value) { parts_[0] = value; }
    void setMinor(int16_t value) { parts_[1] = value; }
    void setRelease(int16_t value) { parts_[2] = value; }
    void setBuild(int16_t value) { parts_[3] = value; }

    bool isValid() const { return valid_; }
    // Every part read, at least four; a parse may read more.
    std::size_t partCount() const { return parts_.size(); }
    // Throws std::out_of_range ("invalid vector subscript") past the parts.
    int16_t part(std::size_t index) const;

    // The four parts joined by ", "; the empty text when all four are 0.
    std::string toString() const;

    // -1, 0 or 1 by the first four parts.
    static int16_t compare(const Version& left, const Version& right);

private:
    bool valid_ = false;
    std::vector<int16_t> parts_;
};

bool operator==(const Version& left, const Version& right);
bool operator!=(const Version& left, const Version& right);
bool operator<(const Version& left, const Version& right);
bool operator<=(const Version& left, const Version& right);
bool operator>(const Version& left, const Version& right);
bool operator>=(const Version& left, const Version& right);
std::ostream& operator<<(std::ostream& out, const Version& version);

// The plug-in's own versions: the plug-in version text handed to the host,
// and the file and product versions of the library's version resource.
std::string getPluginVersion();
std::unique_ptr<Version> getFileVersion();
std::unique_ptr<Version> getProductVersion();

} // namespace tavik::util
