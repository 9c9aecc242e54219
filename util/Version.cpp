#include "util/Version.h"

#include <boost/lexical_cast.hpp>

#include <locale>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace tavik::util {

namespace {

constexpr std::size_t kPartsWritten = 4;

} // namespace

Version::Version() : parts_(kPartsWritten, 0) {}

Version::Version(int16_t major, int16_t minor, int16_t release, int16_t build) : parts_{major, minor, release, build} {}

Version::Version(const std::string& text)
{
    parts_.reserve(kPartsWritten);
    parse(text);
}

Version::Version(const char* text) : Version(std::string(text ? text : "")) {}

Version::~Version() = default;

bool Version::parse(const std::string& text)
{
    parts_.clear();
    try {
        std::string run;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            const bool digit = i < text.size() && text[i] >= '0' && text[i] <= '9';
            if (digit) {
                run.push_back(text[i]);
            } else if (!run.empty()) {
                parts_.push_back(boost::lexical_cast<int16_t>(run));
                run.clear();
            }
        }
    } catch (const boost::bad_lexical_cast&) {
        // A number too large for a part ends the reading.
    }
    valid_ = parts_.size() >= kPartsWritten;
    while (parts_.size() < kPartsWritten) {
        parts_.push_back(0);
    }
    return valid_;
}

int16_t Version::part(std::size_t index) const
{
    if (index >= parts_.size()) {
        throw std::out_of_range("invalid vector subscript");
    }
    return parts_[index];
}

std::string Version::toString() const
{
    if (parts_[0] == 0 && parts_[1] == 0 && parts_[2] == 0 && parts_[3] == 0) {
        return {};
    }
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.exceptions(std::ios::badbit | std::ios::failbit);
    out << parts_[0] << ", " << parts_[1] << ", " << parts_[2] << ", " << parts_[3];
    return out.str();
}

int16_t Version::compare(const Version& left, const Version& right)
{
    for (std::size_t i = 0; i < kPartsWritten; ++i) {
        if (left.parts_[i] < right.parts_[i]) {
            return -1;
        }
        if (left.parts_[i] > right.parts_[i]) {
            return 1;
        }
    }
    return 0;
}

bool operator==(const Version& l, const Version& r) { return Version::compare(l, r) == 0; }
bool operator!=(const Version& l, const Version& r) { return Version::compare(l, r) != 0; }
bool operator<(const Version& l, const Version& r) { return Version::compare(l, r) < 0; }
bool operator<=(const Version& l, const Version& r) { return Version::compare(l, r) <= 0; }
bool operator>(const Version& l, const Version& r) { return Version::compare(l, r) > 0; }
bool operator>=(const Version& l, const Version& r) { return Version::compare(l, r) >= 0; }

std::ostream& operator<<(std::ostream& out, const Version& version) { return out << version.toString(); }

std::string getPluginVersion() { return "39.2.0.0"; }

std::unique_ptr<Version> getFileVersion() { return std::make_unique<Version>("2023, 39, 2, 2"); }

std::unique_ptr<Version> getProductVersion() { return std::make_unique<Version>("39, 2, 2, 0"); }

} // namespace tavik::util
