#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tavik::host {

// One cell of a printed row: text at a position and width in millimetres
// from the page's left edge.
struct PdfZelle {
    enum Ausrichtung { LINKS, RECHTS, MITTE };
    double x = 0;
    double breite = 0;
    std::string text;
    Ausrichtung ausrichtung = LINKS;
    // "normal", "fett", "klein", "titel", "hinweis" (bold, red), "grau"
    std::string schrift = "normal";
};

// A row of cells, or a rule across the text area.
struct PdfZeile {
    std::vector<PdfZelle> zellen;
    double abstandVor = 0; // millimetres of space before the row
    bool linie = false;
    // A heading: it goes to the next page with the row after it.
    bool mitNaechster = false;
};

// A4 pages written through cairo's PDF surface, text laid out by pango in
// the DejaVu fonts. Measures before it draws, so that a caller can break
// pages first.
class PdfDokument {
public:
    static constexpr double kBreite = 210.0;
    static constexpr double kHoehe = 297.0;

    explicit PdfDokument(const std::string& pfad, const std::string& titel);
    ~PdfDokument();
    PdfDokument(const PdfDokument&) = delete;
    PdfDokument& operator=(const PdfDokument&) = delete;

    // The row's height in millimetres, its space before included.
    double hoehe(const PdfZeile& zeile);
    // Draws the row with its top (after the space before) at y mm.
    void zeichne(const PdfZeile& zeile, double y);
    void neueSeite();
    // Finishes the file; false and the reason when it could not be written.
    bool schliesse(std::string& fehler);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tavik::host
