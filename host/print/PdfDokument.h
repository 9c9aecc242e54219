#pragma once

#include <cstddef>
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
    // It goes to the next page with the row after it (a heading, a row of
    // a group that stays together).
    bool mitNaechster = false;
    // The first row of a form that starts on a page of its own.
    bool neueSeite = false;
    // The row of a field's value: a section keeps at least a few of them
    // on each page it stands on.
    bool feldzeile = false;
    // The cells share the row's width by their content: each keeps the
    // width its text takes on one line while the row has room for all,
    // else the widths are shared out evenly, a cell that needs less than
    // its share leaving the rest to the others. The gaps between the cells
    // stay as they are.
    bool teilen = false;
    // The form instance the row belongs to (an index of the run), -1 for
    // rows outside every form.
    int vordruck = -1;
    // The section (block) instance whose head a page that continues it
    // repeats (an index of the run), -1 for none.
    int abschnitt = -1;
};

// A row laid out once: the lines of each cell, drawn as far as the room on
// a page reaches and continued on the next.
class GesetzteZeile {
public:
    GesetzteZeile() = default;
    ~GesetzteZeile();
    GesetzteZeile(const GesetzteZeile&) = delete;
    GesetzteZeile& operator=(const GesetzteZeile&) = delete;

    // The height of what is left to draw, in millimetres, the space before
    // included while nothing has been drawn.
    double hoehe() const;
    // The height of the first line still to draw (with the space before
    // while nothing has been drawn): the least room a part of the row needs.
    double ersteZeile() const;
    bool begonnen() const { return begonnen_; }
    bool fertig() const;

private:
    friend class PdfDokument;
    struct Zeile {
        void* layout = nullptr; // PangoLayout
        double hoehe = 0;       // mm
        double x = 0;           // left edge of the line on the page, mm
        // Its ink reaches far beyond its line (stacked combining marks):
        // drawn clipped to the line and a margin.
        bool kappen = false;
    };
    struct Zelle {
        std::vector<Zeile> zeilen;
        std::size_t naechste = 0;
        double r = 0, g = 0, b = 0;
        // How far the cell's first line stands below the row's top, so that
        // the first lines of all cells share one baseline (mm).
        double versatz = 0;
        // The space above the lines still to draw: the offset while the
        // first line is not drawn yet.
        double oben() const { return naechste == 0 ? versatz : 0; }
    };
    std::vector<Zelle> zellen_;
    double abstandVor_ = 0;
    bool linie_ = false;
    bool linieGezeichnet_ = false;
    bool begonnen_ = false;
};

// A4 pages written through cairo's PDF surface, text laid out by pango in
// the DejaVu fonts. Pages are written one after the other: what is drawn
// goes onto the page begun last, and into the file when the next one
// begins. While only measuring, rows are laid out and drawing them moves
// through their lines without drawing anything.
class PdfDokument {
public:
    static constexpr double kBreite = 210.0;
    static constexpr double kHoehe = 297.0;
    // The lines a cell may take when it is bounded (page headers, footers,
    // the heads of a continued form).
    static constexpr int kKopfZeilen = 2;

    explicit PdfDokument(const std::string& pfad, const std::string& titel);
    // Sets the font libraries up on this thread, for the documents it makes
    // later: a program that prints calls it before its large allocations,
    // so that a shortage of memory meets the print in its own code. False
    // when not even a thread of the font library could be started.
    static bool bereiteSchriftenVor();
    ~PdfDokument();
    PdfDokument(const PdfDokument&) = delete;
    PdfDokument& operator=(const PdfDokument&) = delete;

    // Lays the row out: each cell's text broken into lines of its width,
    // in time linear in its length, the cells' first lines on one baseline.
    // With maxZeilen > 0 a cell keeps that many lines, the last one cut
    // with "…".
    std::unique_ptr<GesetzteZeile> setze(const PdfZeile& zeile, int maxZeilen = 0);
    // Draws what is left of the row with its top at y mm, as far as platz
    // mm reach (whole lines only); answers the height it took.
    double zeichne(GesetzteZeile& zeile, double y, double platz);
    // Draws a bounded row whole at y (headers and footers), again and again
    // if need be.
    void zeichneGanz(const GesetzteZeile& zeile, double y);

    // Ends the page and begins the next one; the first one is there from
    // the start.
    void neueSeite();
    int seiten() const;
    // While on, nothing is drawn: zeichne only moves through a row's lines.
    void nurMessen(bool an);
    // Finishes the file; false and the reason when it could not be written,
    // in the system's words where a write failed ("No space left on
    // device").
    bool schliesse(std::string& fehler);

    // Bytes of text handed to the layout so far.
    std::size_t gesetzteBytes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tavik::host
