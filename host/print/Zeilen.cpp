#include "host/print/Zeilen.h"

#include <algorithm>
#include <limits>

namespace tavik::host::engine {

void Zeilen::push_back(const PdfZeile& zeile)
{
    Merkmale m;
    m.abstandVor = static_cast<float>(zeile.abstandVor);
    m.vordruck = zeile.vordruck;
    m.abschnitt = zeile.abschnitt;
    m.linie = zeile.linie;
    m.mitNaechster = zeile.mitNaechster;
    m.neueSeite = zeile.neueSeite;
    m.feldzeile = zeile.feldzeile;
    m.teilen = zeile.teilen;
    std::vector<uint32_t> arten;
    arten.reserve(zeile.zellen.size());
    for (const auto& zelle : zeile.zellen) arten.push_back(artVon(zelle));
    lagen_.push_back(Lage{texte_.size(), static_cast<uint32_t>(laengen_.size()), musterVon(arten)});
    for (const auto& zelle : zeile.zellen) {
        // A cell's text comes from one value of a declaration far smaller
        // than 4 GiB; a longer one is cut.
        const std::size_t laenge = std::min<std::size_t>(zelle.text.size(), std::numeric_limits<uint32_t>::max());
        laengen_.push_back(static_cast<uint32_t>(laenge));
        texte_.anhaengen(zelle.text.data(), laenge);
    }
    merkmale_.push_back(m);
}

uint32_t Zeilen::artVon(const PdfZelle& zelle)
{
    // A template has a few dozen kinds of cells; the latest come up again first.
    for (std::size_t k = arten_.size(); k-- > 0;) {
        const Art& a = arten_[k];
        if (a.x == zelle.x && a.breite == zelle.breite && a.ausrichtung == zelle.ausrichtung &&
            a.schrift == zelle.schrift)
            return static_cast<uint32_t>(k);
    }
    arten_.push_back(Art{zelle.x, zelle.breite, zelle.ausrichtung, zelle.schrift});
    return static_cast<uint32_t>(arten_.size() - 1);
}

uint32_t Zeilen::musterVon(const std::vector<uint32_t>& arten)
{
    // As few as the template has layouts of a row.
    for (std::size_t k = muster_.size(); k-- > 0;)
        if (muster_[k] == arten) return static_cast<uint32_t>(k);
    muster_.push_back(arten);
    return static_cast<uint32_t>(muster_.size() - 1);
}

PdfZeile Zeilen::zeile(std::size_t k) const
{
    const Merkmale& m = merkmale_[k];
    const Lage& lage = lagen_[k];
    PdfZeile z;
    z.abstandVor = m.abstandVor;
    z.vordruck = m.vordruck;
    z.abschnitt = m.abschnitt;
    z.linie = m.linie;
    z.mitNaechster = m.mitNaechster;
    z.neueSeite = m.neueSeite;
    z.feldzeile = m.feldzeile;
    z.teilen = m.teilen;
    const std::vector<uint32_t>& arten = muster_[lage.muster];
    z.zellen.reserve(arten.size());
    std::size_t text = lage.text;
    for (std::size_t c = 0; c < arten.size(); ++c) {
        const Art& a = arten_[arten[c]];
        PdfZelle zelle;
        zelle.x = a.x;
        zelle.breite = a.breite;
        zelle.ausrichtung = a.ausrichtung;
        zelle.schrift = a.schrift;
        const uint32_t laenge = laengen_[lage.laengen + c];
        zelle.text.reserve(laenge);
        texte_.kopiere(text, laenge, zelle.text);
        text += laenge;
        z.zellen.push_back(std::move(zelle));
    }
    return z;
}

} // namespace tavik::host::engine
