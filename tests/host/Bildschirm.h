#pragma once

// What a terminal shows of a program's output, for the tests of the
// progress line that is redrawn in place.

#include <cstddef>
#include <string>
#include <vector>

namespace tavik::testing {

// The lines as a terminal shows them: "\r" goes back to the start of the
// line and what follows overwrites it; spaces at the end are not seen.
inline std::vector<std::string> bildschirm(const std::string& text)
{
    std::vector<std::string> zeilen(1);
    std::size_t spalte = 0;
    for (char c : text) {
        if (c == '\r') {
            spalte = 0;
        } else if (c == '\n') {
            zeilen.emplace_back();
            spalte = 0;
        } else {
            std::string& zeile = zeilen.back();
            if (spalte < zeile.size()) {
                zeile[spalte] = c;
            } else {
                zeile += c;
            }
            ++spalte;
        }
    }
    for (auto& zeile : zeilen) zeile.erase(zeile.find_last_not_of(' ') + 1);
    return zeilen;
}

} // namespace tavik::testing
