#include "host/print/Umbruch.h"

#include <algorithm>

namespace tavik::host::engine {

namespace {

constexpr double kRandOben = 12;
constexpr double kRandUnten = 12;

std::string schluessel(const Zeilen& zeilen)
{
    std::string k;
    for (const auto& z : zeilen) {
        k += z.linie ? "L" : "Z";
        k += std::to_string(z.abstandVor);
        for (const auto& c : z.zellen) {
            k += '\x1f' + std::to_string(c.x) + ',' + std::to_string(c.breite) + ',' +
                 std::to_string(int(c.ausrichtung)) + ',' + c.schrift + '\x1e' + c.text;
        }
        k += '\x1d';
    }
    return k;
}

} // namespace

int Umbruch::run()
{
    const std::size_t n = fluss_.size();
    // The form each row's page names: before the first form the first
    // one, after a form the last one seen.
    std::vector<int> vordruckBei(n, -1);
    int erste = -1;
    for (const auto& z : fluss_)
        if (z.vordruck >= 0) {
            erste = z.vordruck;
            break;
        }
    int zuletzt = erste;
    for (std::size_t i = 0; i < n; ++i) {
        if (fluss_[i].vordruck >= 0) zuletzt = fluss_[i].vordruck;
        vordruckBei[i] = fluss_[i].vordruck >= 0 ? fluss_[i].vordruck : zuletzt;
    }
    // The last row of the unit each row begins: rows bound to the next
    // (headings, groups) up to the first that is not.
    std::vector<std::size_t> ende(n);
    for (std::size_t i = n; i-- > 0;) {
        const bool bindet = fluss_[i].mitNaechster && i + 1 < n && !fluss_[i + 1].neueSeite;
        ende[i] = bindet ? ende[i + 1] : i;
    }
    std::vector<std::unique_ptr<GesetzteZeile>> gesetzt(n);
    auto setze = [&](std::size_t k) -> GesetzteZeile& {
        if (!gesetzt[k]) gesetzt[k] = pdf_.setze(fluss_[k]);
        return *gesetzt[k];
    };

    beginneSeite(n > 0 ? vordruckBei[0] : erste, false);
    for (std::size_t i = 0; i < n; ++i) {
        const PdfZeile& zeile = fluss_[i];
        const bool fortsetzung = zeile.vordruck >= 0 && i > 0 && fluss_[i - 1].vordruck == zeile.vordruck;
        // The section the row continues, if the row before is of it.
        const int abschnitt =
            zeile.abschnitt >= 0 && i > 0 && fluss_[i - 1].abschnitt == zeile.abschnitt ? zeile.abschnitt : -1;
        // A page that holds only rows outside every form (the
        // preamble) is the first form's own.
        if (zeile.neueSeite && vordruckGezeichnet_) beginneSeite(vordruckBei[i], false);
        if (ende[i] > i) {
            double h = 0;
            for (std::size_t k = i; k <= ende[i]; ++k) h += setze(k).hoehe();
            if (y_ + h > unten_ && !leer_ && h <= koerper_) beginneSeite(vordruckBei[i], fortsetzung, abschnitt);
        }
        GesetzteZeile& z = setze(i);
        while (true) {
            const double h = z.hoehe();
            vordruckGezeichnet_ = vordruckGezeichnet_ || zeile.vordruck >= 0;
            if (y_ + h <= unten_ + 1e-6) {
                y_ += pdf_.zeichne(z, y_, h);
                leer_ = false;
                break;
            }
            // A row that fits a page goes to the next one whole; a
            // taller one fills this page and continues on the next.
            if (!leer_ && (h <= koerper_ || y_ + z.ersteZeile() > unten_)) {
                beginneSeite(vordruckBei[i], fortsetzung || z.begonnen(), z.begonnen() ? zeile.abschnitt : abschnitt);
                continue;
            }
            // On an empty page at least one line is drawn, so that a
            // line taller than a page cannot hold the flow up.
            const double platz = leer_ ? std::max(unten_ - y_, z.ersteZeile()) : unten_ - y_;
            y_ += pdf_.zeichne(z, y_, platz);
            leer_ = false;
            if (z.fertig()) break;
            beginneSeite(vordruckBei[i], true, zeile.abschnitt);
        }
        gesetzt[i].reset();
    }
    return ausgeben();
}

GesetzterBereich& Umbruch::bereich(const Zeilen& zeilen)
{
    std::string k = schluessel(zeilen);
    auto it = bereiche_.find(k);
    if (it == bereiche_.end()) it = bereiche_.emplace(std::move(k), setzeBereich(zeilen)).first;
    return it->second;
}

GesetzterBereich Umbruch::setzeBereich(const Zeilen& zeilen)
{
    GesetzterBereich b;
    for (const auto& z : zeilen) {
        b.zeilen.push_back(pdf_.setze(z, PdfDokument::kKopfZeilen));
        b.hoehe += b.zeilen.back()->hoehe();
    }
    return b;
}

double Umbruch::zeichneBereich(const GesetzterBereich& b, double y)
{
    for (const auto& z : b.zeilen) {
        pdf_.zeichneGanz(*z, y);
        y += z->hoehe();
    }
    return y;
}

double Umbruch::fussHoehe(int nr, int vordruck)
{
    // The number of pages is not known yet: room for a wide count, and
    // for the last page's footer, which may be taller.
    const double a = bereich(lauf_.seitenBereich("seitenfuss", nr, kSchaetzung, vordruck)).hoehe;
    const double b = bereich(lauf_.seitenBereich("seitenfuss", nr, nr, vordruck)).hoehe;
    return std::max(a, b);
}

void Umbruch::beginneSeite(int vordruck, bool fortsetzung, int abschnitt)
{
    if (!seitenVordruck_.empty()) pdf_.neueSeite();
    seitenVordruck_.push_back(vordruck);
    const int nr = static_cast<int>(seitenVordruck_.size());
    y_ = kRandOben + bereich(lauf_.seitenBereich("seitenkopf", nr, kSchaetzung, vordruck)).hoehe;
    unten_ = PdfDokument::kHoehe - kRandUnten - fussHoehe(nr, vordruck);
    const auto& instanzen = lauf_.instanzen();
    if (fortsetzung && vordruck >= 0 && vordruck < static_cast<int>(instanzen.size())) {
        zeichneKopf(fortsetzungsKopf_[vordruck], instanzen[static_cast<std::size_t>(vordruck)].fortsetzung);
        const auto& abschnitte = lauf_.abschnitte();
        if (abschnitt >= 0 && abschnitt < static_cast<int>(abschnitte.size()))
            zeichneKopf(abschnittsKopf_[abschnitt], abschnitte[static_cast<std::size_t>(abschnitt)]);
    }
    koerper_ = unten_ - y_;
    leer_ = true;
    vordruckGezeichnet_ = false;
}

void Umbruch::zeichneKopf(std::unique_ptr<GesetzterBereich>& kopf, const Zeilen& zeilen)
{
    if (!kopf) kopf = std::make_unique<GesetzterBereich>(setzeBereich(zeilen));
    y_ = zeichneBereich(*kopf, y_);
}

int Umbruch::ausgeben()
{
    const int anzahl = static_cast<int>(seitenVordruck_.size());
    for (int s = 0; s < anzahl; ++s) {
        pdf_.gibSeiteAus(s);
        const int vordruck = seitenVordruck_[static_cast<std::size_t>(s)];
        zeichneBereich(bereich(lauf_.seitenBereich("seitenkopf", s + 1, anzahl, vordruck)), kRandOben);
        // A footer is laid out once more with the real count, and then
        // given up: its text differs on every page.
        const GesetzterBereich fuss = setzeBereich(lauf_.seitenBereich("seitenfuss", s + 1, anzahl, vordruck));
        zeichneBereich(fuss, PdfDokument::kHoehe - kRandUnten - fuss.hoehe);
    }
    return anzahl;
}

} // namespace tavik::host::engine
