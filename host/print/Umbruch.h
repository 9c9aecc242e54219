#pragma once

#include "host/print/Lauf.h"
#include "host/print/PdfDokument.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavik::host::engine {

// Rows of a page's header or footer, laid out once for every text they take.
struct GesetzterBereich {
    std::vector<std::unique_ptr<GesetzteZeile>> zeilen;
    double hoehe = 0;
};

// Lays out the flow page by page: each row once, a row that the page
// cannot hold whole continues on the next one, rows bound to the next stay
// with it, forms marked for it start a page of their own, a continued form
// repeats its head. Headers and footers are drawn once the number of pages
// is known.
class Umbruch {
public:
    Umbruch(Lauf& lauf, PdfDokument& pdf, Zeilen& fluss) : lauf_(lauf), pdf_(pdf), fluss_(fluss) {}

    int run();

private:
    // The rows of a page's header or footer, laid out on the first use of
    // their text and kept.
    GesetzterBereich& bereich(const Zeilen& zeilen);
    // The rows laid out as a bounded area: a page's header or footer, the
    // head of a continued form or section.
    GesetzterBereich setzeBereich(const Zeilen& zeilen);
    // Draws the area whole with its top at y; answers where it ends.
    double zeichneBereich(const GesetzterBereich& b, double y);

    double fussHoehe(int nr, int vordruck);

    // Starts a page of the form instance vordruck; a page that continues
    // the form repeats its head, and the head of the section abschnitt
    // (-1: none) that it continues.
    void beginneSeite(int vordruck, bool fortsetzung, int abschnitt = -1);

    // Draws the head of a continued form or section at y_, laid out on
    // first use.
    void zeichneKopf(std::unique_ptr<GesetzterBereich>& kopf, const Zeilen& zeilen);

    int ausgeben();

    static constexpr int kSchaetzung = 99999;

    Lauf& lauf_;
    PdfDokument& pdf_;
    Zeilen& fluss_;
    std::map<std::string, GesetzterBereich> bereiche_;
    std::map<int, std::unique_ptr<GesetzterBereich>> fortsetzungsKopf_;
    std::map<int, std::unique_ptr<GesetzterBereich>> abschnittsKopf_;
    std::vector<int> seitenVordruck_;
    double y_ = 0, unten_ = 0, koerper_ = 0;
    bool leer_ = true;
    bool vordruckGezeichnet_ = false;
};

} // namespace tavik::host::engine
