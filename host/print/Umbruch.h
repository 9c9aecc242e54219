#pragma once

#include "host/print/Druckfortschritt.h"
#include "host/print/Lauf.h"
#include "host/print/PdfDokument.h"
#include "host/print/Zeilenablage.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavik::host::engine {

// Rows of a page's header or footer, laid out once for every text they take.
struct GesetzterBereich {
    std::vector<std::unique_ptr<GesetzteZeile>> zeilen;
    double hoehe = 0;
};

// Lays out the flow on pages. While the run walks the running data, each
// row is measured as soon as it is done and the pages are planned: a row
// that the page cannot hold whole continues on the next one, rows bound to
// the next stay with it, a section leaves at least kMinZeilen of its rows
// on each page it stands on (a short one moves whole), forms marked for it
// start a page of their own, a continued form repeats its head. Each done
// row is set aside (Zeilenablage) in a file beside the PDF that has no
// name, so that nothing is left of it however the run ends; the file takes
// less than the PDF. Then the rows are read back,
// and each page is laid out again and written as soon as its rows are
// there, with its header and footer, the number of pages known. What a
// print holds in memory is the plan (a few numbers a page) and the rows of
// about a page, never the flow or the pages written.
class Umbruch : private Zeilen::Leser {
public:
    // The rows are set aside in the folder ordner (the PDF's own).
    Umbruch(Lauf& lauf, PdfDokument& pdf, std::string ordner);
    ~Umbruch() override;

    // Calls lauf with the flow to fill; answers the number of pages written.
    template <class F>
    int run(F&& lauf)
    {
        Zeilen fluss;
        beginnePlan(fluss);
        lauf(fluss);
        fluss.abschliessen();
        return schreibeSeiten();
    }

    // The bytes the rows set aside took.
    uint64_t abgelegteBytes() const { return ablage_ ? ablage_->bytes() : 0; }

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

    // A row the plan asks for that the walk has not yet finished. The plan
    // stops there and, once more rows have come, runs the step it stopped
    // in again from its start, at i_. That is sound by one rule, which each
    // step keeps: it reads every row it needs (where it may meet a Mangel)
    // before it changes the plan (i_, y_, the pages, the page's marks); what
    // it changes before that is only what reads the same when the step runs
    // again: the heights measured, the row laid out last, the forms named so
    // far (vordruckBei), all of them kept by row number. A step that changed
    // the plan first and then met a Mangel would be done twice.
    struct Mangel {
        std::size_t zeile;
    };

    void beginnePlan(Zeilen& fluss);
    // Reads the rows back and writes the pages.
    int schreibeSeiten();
    void weiter(std::size_t fertig, bool ende) override;
    // Sets the done rows aside that are not yet.
    void lagereAus();

    // Plans as far as the finished rows reach.
    void planen();
    // Writes the pages whose rows are all there.
    void schreiben();

    // Row k, and whether there is one: a row the walk has not finished
    // yet stops the plan until it has (Mangel).
    const PdfZeile& zeile(std::size_t k) const;
    bool hat(std::size_t k) const;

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
    // or before it, the first one before every form. Asked for rows in
    // rising order.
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
    std::string ordner_;

    // The flow of the walk under way; rows [0, fertig_) of it are done,
    // all of them once ende_.
    Zeilen* fluss_ = nullptr;
    std::size_t fertig_ = 0;
    bool ende_ = false;
    bool schreibt_ = false;
    // The rows set aside, and how many.
    std::unique_ptr<Zeilenablage> ablage_;
    std::size_t ausgelagert_ = 0;

    // The plan under way: begonnen once its first page is; the row it
    // stands at, the row the page before ended in, continued at the top of
    // this one; the row it waits for.
    bool begonnen_ = false;
    std::size_t i_ = 0;
    std::unique_ptr<GesetzteZeile> teil_;
    std::size_t wartetAuf_ = 0;
    // The page being written (the row it continues is teil_), and the
    // progress of the pages written.
    std::size_t seite_ = 0;
    std::optional<Druckfortschritt> seitenFortschritt_;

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
