#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tavik::host::engine {

// A sequence that grows in blocks of kBlock elements and never moves a
// full block: growing a long one costs no copy of it and no peak of twice
// its size, as a vector's growth does. The first block grows as a vector
// does, so that a short sequence (a page's header) stays small.
template <class T, std::size_t kBlock = 4096>
class Stapel {
public:
    std::size_t size() const { return anzahl_; }
    bool empty() const { return anzahl_ == 0; }
    T& operator[](std::size_t k) { return bloecke_[k / kBlock][k % kBlock]; }
    const T& operator[](std::size_t k) const { return bloecke_[k / kBlock][k % kBlock]; }
    T& back() { return bloecke_.back().back(); }

    void push_back(const T& wert)
    {
        platz();
        bloecke_.back().push_back(wert);
        ++anzahl_;
    }

    // n elements from daten at the end.
    void anhaengen(const T* daten, std::size_t n)
    {
        while (n > 0) {
            platz();
            std::vector<T>& block = bloecke_.back();
            const std::size_t teil = std::min(n, kBlock - block.size());
            block.insert(block.end(), daten, daten + teil);
            anzahl_ += teil;
            daten += teil;
            n -= teil;
        }
    }

    // n elements from position von, appended to out.
    template <class Ziel>
    void kopiere(std::size_t von, std::size_t n, Ziel& out) const
    {
        while (n > 0) {
            const std::vector<T>& block = bloecke_[von / kBlock];
            const std::size_t teil = std::min(n, kBlock - von % kBlock);
            out.append(block.data() + von % kBlock, teil);
            von += teil;
            n -= teil;
        }
    }

private:
    // A block with room at the end.
    void platz()
    {
        if (!bloecke_.empty() && bloecke_.back().size() < kBlock) return;
        if (!bloecke_.empty()) bloecke_.back().shrink_to_fit();
        bloecke_.emplace_back();
        if (bloecke_.size() > 1) bloecke_.back().reserve(kBlock);
    }

    std::vector<std::vector<T>> bloecke_;
    std::size_t anzahl_ = 0;
};

} // namespace tavik::host::engine
