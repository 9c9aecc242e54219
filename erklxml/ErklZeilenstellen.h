#pragma once

#include "erklxml/ErklOrt.h"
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
    // The bytes behind a byte order mark, which the parser's offsets leave
    // out.
    const unsigned char* p;
    std::size_t n;
    bool utf8;
    // The place of the byte `stelle`.
    Ort ort;
    std::size_t stelle = 0;
};

} // namespace tavik::erklxml
