#include "host/print/Umbruch.h"

#include <algorithm>

namespace tavik::host::engine {

namespace {

constexpr double kRandOben = 12;
constexpr double kRandUnten = 12;
// The areas kept laid out at most: the page headers of a few forms and
// partners.
constexpr std::size_t kBereiche = 32;
constexpr std::size_t kKeine = static_cast<std::size_t>(-1);

std::string schluessel(const Zeilen& zeilen)
{
    std::string k;
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        const PdfZeile z = zeilen.zeile(i);
        k += z.linie ? "L" : z.teilen ? "T" : "Z";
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
    vorbereiten();
    pdf_.nurMessen(true);
    planen();
    pdf_.nurMessen(false);
    schreiben();
    return static_cast<int>(seiten_.size());
}

void Umbruch::vorbereiten()
{
    const std::size_t n = fluss_.size();
    // Before the first form a page is named after the first form.
    ersterVordruck_ = -1;
    for (std::size_t i = 0; i < n && ersterVordruck_ < 0; ++i) ersterVordruck_ = fluss_[i].vordruck;
    vordruckStelle_ = 0;
    vordruckZuletzt_ = ersterVordruck_;
    masse_.clear();
    massBasis_ = 0;
}

int Umbruch::vordruckBei(std::size_t k)
{
    // Asked for rows in rising order (the pages' first rows): the walk
    // goes on from the last row asked for.
    if (k + 1 < vordruckStelle_) {
        vordruckStelle_ = 0;
        vordruckZuletzt_ = ersterVordruck_;
    }
    for (; vordruckStelle_ <= k; ++vordruckStelle_)
        if (fluss_[vordruckStelle_].vordruck >= 0) vordruckZuletzt_ = fluss_[vordruckStelle_].vordruck;
    return vordruckZuletzt_;
}

bool Umbruch::bindet(std::size_t k) const
{
    return fluss_[k].mitNaechster && k + 1 < fluss_.size() && !fluss_[k + 1].neueSeite;
}

bool Umbruch::gleicherAbschnitt(std::size_t a, std::size_t b) const
{
    return fluss_[a].abschnitt >= 0 && fluss_[a].abschnitt == fluss_[b].abschnitt;
}

Umbruch::Mass& Umbruch::mass(std::size_t k)
{
    // Rows before the page being planned are not asked for again; if one
    // were, it is measured afresh.
    if (k < massBasis_) {
        ausserhalb_ = Mass{};
        return ausserhalb_;
    }
    if (k - massBasis_ >= masse_.size()) masse_.resize(k - massBasis_ + 1);
    return masse_[k - massBasis_];
}

double Umbruch::hoehe(std::size_t k)
{
    Mass& m = mass(k);
    if (m.hoehe < 0) {
        letzte_ = pdf_.setze(fluss_.zeile(k));
        letzteNr_ = k;
        m.hoehe = letzte_->hoehe();
        m.ersteZeile = letzte_->ersteZeile();
    }
    return m.hoehe;
}

double Umbruch::ersteZeile(std::size_t k)
{
    hoehe(k);
    return mass(k).ersteZeile;
}

std::unique_ptr<GesetzteZeile> Umbruch::gesetzt(std::size_t k)
{
    if (letzte_ && letzteNr_ == k) return std::move(letzte_);
    return pdf_.setze(fluss_.zeile(k));
}

void Umbruch::planen()
{
    const std::size_t n = fluss_.size();
    seiten_.clear();
    Seite erste;
    erste.vordruck = n > 0 ? vordruckBei(0) : -1;
    seiten_.push_back(erste);
    beginneSeite(0, seiten_.back());
    // The row that the page before ended in, continued at the top of this one.
    std::unique_ptr<GesetzteZeile> teil;
    std::size_t i = 0;
    while (i < n) {
        const Zeilen::Merkmale& zeile = fluss_[i];
        // A page that holds only rows outside every form (the preamble)
        // is the first form's own.
        if (zeile.neueSeite && vordruckGezeichnet_ && !teil) {
            umbrechen(i, false);
            continue;
        }
        vordruckGezeichnet_ = vordruckGezeichnet_ || zeile.vordruck >= 0;
        const double h = teil ? teil->hoehe() : hoehe(i);
        if (y_ + h <= unten_ + 1e-6) {
            y_ += h;
            leer_ = false;
            teil.reset();
            ++i;
            continue;
        }
        if (!leer_) {
            const std::size_t b = umbruchVor(i);
            if (b != kKeine) {
                umbrechen(b, false);
                i = b;
                continue;
            }
            // Nowhere to break as the rows ask: a row that fits a page
            // goes to the next one whole; a taller one fills this page.
            if (h <= koerper_ || y_ + ersteZeile(i) > unten_) {
                umbrechen(i, false);
                continue;
            }
        }
        // On an empty page at least one line is drawn, so that a line
        // taller than a page cannot hold the flow up.
        std::unique_ptr<GesetzteZeile> z = teil ? std::move(teil) : gesetzt(i);
        const double platz = leer_ ? std::max(unten_ - y_, z->ersteZeile()) : unten_ - y_;
        y_ += pdf_.zeichne(*z, y_, platz);
        leer_ = false;
        if (z->fertig()) {
            ++i;
            continue;
        }
        umbrechen(i, true, platz);
        teil = std::move(z);
    }
    seiten_.back().ende = n;
    letzte_.reset();
}

std::size_t Umbruch::umbruchVor(std::size_t i)
{
    const std::size_t erste = seiten_.back().erste;
    // What moves to the next page: the rows from the break to the end of
    // row i's group.
    double h = 0;
    for (std::size_t k = i;; ++k) {
        h += hoehe(k);
        if (h > koerper_ + 1e-6) return kKeine;
        if (!bindet(k)) break;
    }
    for (std::size_t b = i; b > erste; --b) {
        if (b < i) {
            h += hoehe(b);
            if (h > koerper_ + 1e-6) return kKeine;
        }
        if (darfUmbrechen(b, erste)) return b;
    }
    return kKeine;
}

bool Umbruch::darfUmbrechen(std::size_t b, std::size_t erste) const
{
    if (bindet(b - 1)) return false;
    const int a = fluss_[b].abschnitt;
    if (a < 0 || fluss_[b - 1].abschnitt != a) return true;
    // The section's field rows on this page before b, and from b on; each
    // count stops at kMinZeilen.
    std::size_t davor = 0;
    for (std::size_t k = b; k > erste && davor < kMinZeilen && gleicherAbschnitt(k - 1, b); --k)
        davor += fluss_[k - 1].feldzeile ? 1 : 0;
    if (davor < kMinZeilen) return false;
    std::size_t danach = 0;
    for (std::size_t k = b; k < fluss_.size() && danach < kMinZeilen && gleicherAbschnitt(k, b); ++k)
        danach += fluss_[k].feldzeile ? 1 : 0;
    return danach >= kMinZeilen;
}

void Umbruch::umbrechen(std::size_t erste, bool geteilt, double platz)
{
    Seite& alt = seiten_.back();
    alt.ende = geteilt ? erste + 1 : erste;
    alt.geteilt = geteilt;
    alt.platz = platz;
    // The rows before the new page are done with.
    if (erste > massBasis_) {
        const std::size_t weg = std::min(masse_.size(), erste - massBasis_);
        masse_.erase(masse_.begin(), masse_.begin() + static_cast<std::ptrdiff_t>(weg));
        massBasis_ = erste;
    }
    seiten_.push_back(seiteAb(erste, geteilt));
    beginneSeite(seiten_.size() - 1, seiten_.back());
}

Umbruch::Seite Umbruch::seiteAb(std::size_t erste, bool geteilt)
{
    const Zeilen::Merkmale& z = fluss_[erste];
    Seite s;
    s.erste = erste;
    s.vordruck = vordruckBei(erste);
    // The page continues the form and the section of the row before.
    const bool vordruck = z.vordruck >= 0 && erste > 0 && fluss_[erste - 1].vordruck == z.vordruck;
    const bool abschnitt = z.abschnitt >= 0 && erste > 0 && fluss_[erste - 1].abschnitt == z.abschnitt;
    s.fortsetzung = geteilt || vordruck;
    s.abschnitt = geteilt || abschnitt ? z.abschnitt : -1;
    return s;
}

void Umbruch::beginneSeite(std::size_t nr, const Seite& s)
{
    const int seite = static_cast<int>(nr) + 1;
    y_ = kRandOben + bereich(lauf_.seitenBereich("seitenkopf", seite, kSchaetzung, s.vordruck)).hoehe;
    unten_ = PdfDokument::kHoehe - kRandUnten - fussHoehe(seite, s.vordruck);
    const auto& instanzen = lauf_.instanzen();
    if (s.fortsetzung && s.vordruck >= 0 && s.vordruck < static_cast<int>(instanzen.size())) {
        zeichneKopf(fortsetzungsKopf_, s.vordruck, instanzen[static_cast<std::size_t>(s.vordruck)].fortsetzung);
        const auto& abschnitte = lauf_.abschnitte();
        if (s.abschnitt >= 0 && s.abschnitt < static_cast<int>(abschnitte.size()))
            zeichneKopf(abschnittsKopf_, s.abschnitt, abschnitte[static_cast<std::size_t>(s.abschnitt)]);
    }
    koerper_ = unten_ - y_;
    leer_ = true;
    vordruckGezeichnet_ = false;
}

void Umbruch::schreiben()
{
    const int anzahl = static_cast<int>(seiten_.size());
    std::unique_ptr<GesetzteZeile> teil;
    for (std::size_t s = 0; s < seiten_.size(); ++s) {
        const Seite& seite = seiten_[s];
        if (s > 0) pdf_.neueSeite();
        beginneSeite(s, seite);
        for (std::size_t k = seite.erste; k < seite.ende; ++k) {
            std::unique_ptr<GesetzteZeile> z = k == seite.erste && teil ? std::move(teil) : pdf_.setze(fluss_.zeile(k));
            if (seite.geteilt && k + 1 == seite.ende) {
                pdf_.zeichne(*z, y_, seite.platz);
                teil = std::move(z);
                break;
            }
            y_ += pdf_.zeichne(*z, y_, z->hoehe());
        }
        const int nr = static_cast<int>(s) + 1;
        zeichneBereich(bereich(lauf_.seitenBereich("seitenkopf", nr, anzahl, seite.vordruck)), kRandOben);
        // A footer is laid out once more with the real count, and then
        // given up: its text differs on every page.
        const GesetzterBereich fuss = setzeBereich(lauf_.seitenBereich("seitenfuss", nr, anzahl, seite.vordruck));
        zeichneBereich(fuss, PdfDokument::kHoehe - kRandUnten - fuss.hoehe);
    }
}

GesetzterBereich& Umbruch::bereich(const Zeilen& zeilen)
{
    std::string k = schluessel(zeilen);
    auto it = bereiche_.find(k);
    if (it == bereiche_.end()) {
        if (bereiche_.size() >= kBereiche) bereiche_.clear();
        it = bereiche_.emplace(std::move(k), setzeBereich(zeilen)).first;
    }
    return it->second;
}

GesetzterBereich Umbruch::setzeBereich(const Zeilen& zeilen)
{
    GesetzterBereich b;
    for (std::size_t k = 0; k < zeilen.size(); ++k) {
        b.zeilen.push_back(pdf_.setze(zeilen.zeile(k), PdfDokument::kKopfZeilen));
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
    // Their texts differ on every page: laid out and given up.
    const double a = setzeBereich(lauf_.seitenBereich("seitenfuss", nr, kSchaetzung, vordruck)).hoehe;
    const double b = setzeBereich(lauf_.seitenBereich("seitenfuss", nr, nr, vordruck)).hoehe;
    return std::max(a, b);
}

void Umbruch::zeichneKopf(Kopf& kopf, int nr, const Zeilen& zeilen)
{
    if (kopf.nr != nr) {
        kopf.bereich = setzeBereich(zeilen);
        kopf.nr = nr;
    }
    y_ = zeichneBereich(kopf.bereich, y_);
}

} // namespace tavik::host::engine
