#pragma once

#include "host/print/PdfDokument.h"
#include "host/print/Stapel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavik::host::engine {

// Rows of the document before they are laid out: the flow of a whole
// declaration, a page's header or footer, the head of a continued form or
// section. Rows are kept packed, so that the flow costs little more than
// its texts: the cells' texts one after the other, and each row's sequence
// of cell kinds (position, width, alignment, font) once for all rows that
// share it, which leaves four bytes a cell; all of it in blocks that grow
// without copying. A row is taken out whole to be laid out.
class Zeilen {
public:
    // What the run marks and the page layout reads of a row, besides its
    // cells (see PdfZeile).
    struct Merkmale {
        float abstandVor = 0;
        int32_t vordruck = -1;
        int32_t abschnitt = -1;
        bool linie = false;
        bool mitNaechster = false;
        bool neueSeite = false;
        bool feldzeile = false;
        bool teilen = false;
    };

    void push_back(const PdfZeile& zeile);
    std::size_t size() const { return merkmale_.size(); }
    bool empty() const { return merkmale_.empty(); }
    Merkmale& operator[](std::size_t k) { return merkmale_[k]; }
    const Merkmale& operator[](std::size_t k) const { return merkmale_[k]; }
    Merkmale& back() { return merkmale_.back(); }

    // Row k whole, its cells with it.
    PdfZeile zeile(std::size_t k) const;

private:
    // A cell's position, width, alignment and font.
    struct Art {
        double x = 0;
        double breite = 0;
        PdfZelle::Ausrichtung ausrichtung = PdfZelle::LINKS;
        std::string schrift;
    };
    // Where a row's texts begin, where the lengths of its cells begin, and
    // the sequence of its cells' kinds.
    struct Lage {
        uint64_t text = 0;
        uint32_t laengen = 0;
        uint32_t muster = 0;
    };
    uint32_t artVon(const PdfZelle& zelle);
    uint32_t musterVon(const std::vector<uint32_t>& arten);

    Stapel<Merkmale> merkmale_;
    Stapel<Lage> lagen_;
    Stapel<uint32_t> laengen_;
    Stapel<char, 65536> texte_;
    std::vector<Art> arten_;
    std::vector<std::vector<uint32_t>> muster_;
};

} // namespace tavik::host::engine
