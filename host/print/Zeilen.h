#pragma once

#include "host/print/PdfDokument.h"

#include <cstddef>
#include <vector>

namespace tavik::host::engine {

// Rows of the document before they are laid out: the flow of a whole
// declaration, a page's header or footer, the head of a continued form or
// section. The flow is never held whole: rows are numbered from the first
// on, and the reader drops the ones it is done with (verwerfeBis), so that
// what is held is a page or two of rows whatever the declaration's size.
//
// What the run marks on a row it marks while the row is the last one, or
// as the row comes: a group binds each of its rows to the one before it
// (oeffneBindung), a form's first row opens a page (neueSeiteBei). All
// rows but the last are thus done, and the reader is told of each one as
// the next row comes (Leser::weiter).
class Zeilen {
public:
    class Leser {
    public:
        virtual ~Leser() = default;
        // Rows [0, fertig) are done; with ende the flow is complete.
        virtual void weiter(std::size_t fertig, bool ende) = 0;
    };

    static constexpr std::size_t kKeine = static_cast<std::size_t>(-1);

    void setzeLeser(Leser* leser) { leser_ = leser; }

    void push_back(PdfZeile zeile);
    // The number of rows so far, the dropped ones counted.
    std::size_t size() const { return basis_ + zeilen_.size(); }
    bool empty() const { return size() == 0; }
    // Row k, which must not have been dropped.
    PdfZeile& operator[](std::size_t k) { return zeilen_[k - basis_]; }
    const PdfZeile& operator[](std::size_t k) const { return zeilen_[k - basis_]; }
    const PdfZeile& zeile(std::size_t k) const { return (*this)[k]; }
    PdfZeile& back() { return zeilen_.back(); }

    // From now on, until the binding is closed, a row that comes at a
    // position from ab to bis binds the row before it to itself. Answers
    // what schliesseBindung takes; bindings close in reverse order.
    std::size_t oeffneBindung(std::size_t ab, std::size_t bis = kKeine);
    void schliesseBindung(std::size_t stand) { bindungen_.resize(stand); }
    std::size_t bindungsStand() const { return bindungen_.size(); }
    // The row that comes at position p opens a page; kKeine: none.
    void neueSeiteBei(std::size_t p) { neueSeite_ = p; }

    // The flow is complete: the reader is told.
    void abschliessen();
    // The reader is done with the rows before k.
    void verwerfeBis(std::size_t k);

private:
    struct Bindung {
        std::size_t ab;
        std::size_t bis;
    };
    // The rows from basis_ on; those before verworfen_ are dropped, and
    // removed once they are half of what is held.
    std::vector<PdfZeile> zeilen_;
    std::size_t basis_ = 0;
    std::size_t verworfen_ = 0;
    std::vector<Bindung> bindungen_;
    std::size_t neueSeite_ = kKeine;
    Leser* leser_ = nullptr;
};

} // namespace tavik::host::engine
