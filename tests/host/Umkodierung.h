#pragma once

// A text of UTF-8 in another encoding, through the C library's converter,
// for the tests of declarations in the encodings a parser reads.
#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace tavik::testing {

// The bytes of `utf8` in `kodierung` (a name iconv knows: "ISO-8859-1",
// "IBM037", "UTF-16LE" ...), with no byte order mark.
inline std::string umkodiert(const std::string& utf8, const std::string& kodierung)
{
    const iconv_t umsetzer = ::iconv_open(kodierung.c_str(), "UTF-8");
    if (umsetzer == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("no converter to " + kodierung);
    }
    std::string aus(4 * utf8.size() + 16, '\0');
    char* von = const_cast<char*>(utf8.data());
    std::size_t uebrig = utf8.size();
    char* nach = aus.data();
    std::size_t platz = aus.size();
    const std::size_t ergebnis = ::iconv(umsetzer, &von, &uebrig, &nach, &platz);
    ::iconv_close(umsetzer);
    if (ergebnis == static_cast<std::size_t>(-1)) {
        throw std::runtime_error("cannot convert to " + kodierung + " (errno " + std::to_string(errno) + ")");
    }
    aus.resize(aus.size() - platz);
    return aus;
}

} // namespace tavik::testing
