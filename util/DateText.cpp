#include "util/DateText.h"

#include <boost/lexical_cast.hpp>

namespace tavik::util::datetext {

std::string zeroPad(uint32_t value, std::size_t width) {
    int64_t v = static_cast<int32_t>(value);
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    return v < 0 ? "-" + digits : digits;
}

void replaceAll(std::string& text, const std::string& search, const std::string& replacement) {
    if (search.empty()) {
        return;
    }
    std::size_t pos = text.find(search);
    while (pos != std::string::npos) {
        text.replace(pos, search.size(), replacement);
        pos = text.find(search, pos + replacement.size());
    }
}

int32_t toInt(const std::string& text) { return boost::lexical_cast<int32_t>(text); }

} // namespace tavik::util::datetext
