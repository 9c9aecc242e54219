#include "host/print/Zeilen.h"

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
    while (basis_ < k && !zeilen_.empty()) {
        zeilen_.pop_front();
        ++basis_;
    }
}

} // namespace tavik::host::engine
