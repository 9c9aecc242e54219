#pragma once

#include "erklxml/ErklVorpruefung.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavik::erklxml {

// The parser's byte offset of a line and column of its locator, in a
// document whose Vorabbefund has stellenAusZeilen. Reads on from the place
// asked for last, so that places asked for in order cost one pass in all.
class Zeilenstellen {
public:
    Zeilenstellen(const std::string& xml, const Vorabbefund& befund);
    uint64_t offset(uint64_t zeile, uint64_t spalte);

private:
    const unsigned char* p;
    std::size_t n;
    bool utf8;
    std::size_t anfang;
    uint64_t zeile = 1;
    uint64_t spalte = 1;
    std::size_t stelle;
    // No CR lies between the place searched from and naechstesCr, which is
    // a CR when crGefunden and else the end of the stretch searched (n at
    // the last); below the place of the search once passed.
    static constexpr std::size_t UNGESUCHT = SIZE_MAX;
    static constexpr std::size_t CR_STRECKE = 4096;
    std::size_t naechstesCr = UNGESUCHT;
    bool crGefunden = false;
    // A line end right after "<?xml", which the parser takes as a column
    // of the first line, not as its end; UNGESUCHT where there is none.
    std::size_t deklarationsLeer = UNGESUCHT;
};

} // namespace tavik::erklxml
