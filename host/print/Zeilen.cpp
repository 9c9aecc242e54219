/*
 * Appends rows to a flow under absolute numbers, marks them as they come, tells the reader which
 * are done, and removes dropped ones in batches.
 */
#include "host/print/Zeilen.h"

#include <algorithm>

namespace tavik::host::engine {

void Zeilen::push_back(PdfZeile zeile)
{
    const std::size_t p = size();
    if (p == neueSeite_) {
        zeile.neueSeite = true;
        neueSeite_ = kKeine;
    }
    if (p > 0 && !zeilen_.empty())
        for (const Bindung& b : bindungen_)
            if (b.ab <= p && p <= b.bis) zeilen_.back().mitNaechster = true;
    zeilen_.push_back(std::move(zeile));
    if (leser_ != nullptr) leser_->weiter(p, false);
}

std::size_t Zeilen::oeffneBindung(std::size_t ab, std::size_t bis)
{
    bindungen_.push_back(Bindung{ab, bis});
    return bindungen_.size() - 1;
}

void Zeilen::abschliessen()
{
    if (leser_ != nullptr) leser_->weiter(size(), true);
}

void Zeilen::verwerfeBis(std::size_t k)
{
    verworfen_ = std::max(verworfen_, std::min(k, size()));
    const std::size_t weg = verworfen_ - basis_;
    // With 10 rows held and 4 dropped nothing moves yet; at 5 they are erased, so an erase moves
    // no more rows than it removes.
    if (weg == 0 || 2 * weg < zeilen_.size()) return;
    zeilen_.erase(zeilen_.begin(), zeilen_.begin() + static_cast<std::ptrdiff_t>(weg));
    basis_ = verworfen_;
}

} // namespace tavik::host::engine
