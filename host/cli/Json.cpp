#include "host/cli/Json.h"

#include "util/TextFunctions.h"
#include "util/Utf8.h"

#include <cstdint>
#include <cstdio>

namespace tavik::host::cli {

std::string jsonText(const std::string& text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            // A byte that starts no well-formed sequence becomes U+FFFD, so
            // that the output stays valid JSON whatever the plug-in wrote.
            const std::size_t n = util::utf8SequenceLength(text, i);
            if (n == 0) {
                out += "\\ufffd";
                ++i;
                continue;
            }
            // JSON on a terminal is read there too: what would steer the
            // terminal unseen goes in JSON's escape, which any reader turns
            // back into the same character.
            if (const uint32_t zeichen = util::codePointAt(text, i, n); util::isInvisibleControl(zeichen)) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(zeichen));
                out += buf;
            } else {
                out.append(text, i, n);
            }
            i += n;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20 || u == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(u));
                out += buf;
            } else {
                out += c;
            }
        }
        ++i;
    }
    out += '"';
    return out;
}

} // namespace tavik::host::cli
