#pragma once

#include "host/print/Lauf.h"
#include "host/print/PdfDokument.h"

#include <cstddef>
#include <cstdint>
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

// Lays out the flow on pages in two passes. The first measures each row
// and plans the pages: a row that the page cannot hold whole continues on
// the next one, rows bound to the next stay with it, a section leaves at
// least kMinZeilen of its rows on each page it stands on (a short one
// moves whole), forms marked for it start a page of their own, a
// continued form repeats its head. The second lays the rows out again and
// writes the pages one after the other, each with its header and footer,
// the number of pages known: what a print holds at any time is the flow
// and the page it writes, never the pages written.
class Umbruch {
public:
    Umbruch(Lauf& lauf, PdfDokument& pdf, Zeilen& fluss) : lauf_(lauf), pdf_(pdf), fluss_(fluss) {}

    // Answers the number of pages written.
    int run();

    // The field rows a section leaves on a page and carries onto the next
    // where it breaks.
    static constexpr std::size_t kMinZeilen = 3;

private:
    // One page of the plan: rows [erste, ende); with geteilt its last row
    // continues on the next page, drawn here as far as platz reaches.
    struct Seite {
        std::size_t erste = 0;
        std::size_t ende = 0;
        bool geteilt = false;
        double platz = 0;
        // The form instance that names the page; whether the page repeats
        // the head of its form, and of the section abschnitt (-1: none).
        int vordruck = -1;
        bool fortsetzung = false;
        int abschnitt = -1;
    };

    // What the plan needs of each row, computed before the first page.
    void vorbereiten();
    void planen();
    void schreiben();

    // The height of row k laid out whole, and of its first line; measured
    // on first use.
    double hoehe(std::size_t k);
    double ersteZeile(std::size_t k);
    // Row k laid out; the row laid out last is kept for the next call.
    std::unique_ptr<GesetzteZeile> gesetzt(std::size_t k);

    // Where the page begun at seiten_.back().erste breaks when row i does
    // not fit on it: the latest row b, after the page's first, that may
    // open the next page and carries what follows it up to the end of row
    // i's group onto a page it fits; npos when there is none.
    std::size_t umbruchVor(std::size_t i);
    bool darfUmbrechen(std::size_t b, std::size_t erste) const;
    // Whether row k goes to the next page with the row after it.
    bool bindet(std::size_t k) const;
    // Whether rows a and b stand in one section (contiguous rows).
    bool gleicherAbschnitt(std::size_t a, std::size_t b) const;
    // The form instance that names the page row k begins: the last one at
    // or before it, the first one before every form.
    int vordruckBei(std::size_t k);

    // Ends the plan's last page before row erste (after it when the row
    // continues) and begins the next one with it.
    void umbrechen(std::size_t erste, bool geteilt, double platz = 0);
    Seite seiteAb(std::size_t erste, bool geteilt);

    // Sets y_, unten_ and koerper_ for the page (0-based) and draws the
    // heads it repeats (nothing is drawn while the plan is made).
    void beginneSeite(std::size_t nr, const Seite& s);

    // The rows of a page's header, laid out on the first use of their
    // text and kept while few texts are.
    GesetzterBereich& bereich(const Zeilen& zeilen);
    // The rows laid out as a bounded area: a page's header or footer, the
    // head of a continued form or section.
    GesetzterBereich setzeBereich(const Zeilen& zeilen);
    // Draws the area whole with its top at y; answers where it ends.
    double zeichneBereich(const GesetzterBereich& b, double y);
    double fussHoehe(int nr, int vordruck);
    // Draws the head (rows) of the instance or section nr at y_, laid out
    // once for as long as the same one is asked for.
    struct Kopf {
        int nr = -1;
        GesetzterBereich bereich;
    };
    void zeichneKopf(Kopf& kopf, int nr, const Zeilen& zeilen);

    static constexpr int kSchaetzung = 99999;

    Lauf& lauf_;
    PdfDokument& pdf_;
    Zeilen& fluss_;

    // Nothing is kept by row but the heights of the page being planned:
    // what the plan asks of other rows it reads from the flow's marks,
    // within the page and the rows bound to it. The first form of the
    // flow, and the form named at vordruckStelle_ (see vordruckBei).
    int ersterVordruck_ = -1;
    std::size_t vordruckStelle_ = 0;
    int vordruckZuletzt_ = -1;
    // The heights of rows from massBasis_ on, whole and of the first line
    // (-1 until measured): the rows of the page being planned and what
    // follows them; dropped as pages are done.
    struct Mass {
        double hoehe = -1;
        double ersteZeile = -1;
    };
    Mass& mass(std::size_t k);
    std::vector<Mass> masse_;
    std::size_t massBasis_ = 0;
    Mass ausserhalb_;
    std::unique_ptr<GesetzteZeile> letzte_;
    std::size_t letzteNr_ = 0;

    std::vector<Seite> seiten_;
    std::map<std::string, GesetzterBereich> bereiche_;
    Kopf fortsetzungsKopf_, abschnittsKopf_;
    double y_ = 0, unten_ = 0, koerper_ = 0;
    bool leer_ = true;
    bool vordruckGezeichnet_ = false;
};

} // namespace tavik::host::engine
