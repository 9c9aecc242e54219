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
// The rows the plan lets come beyond one it misses before it goes on.
constexpr std::size_t kVorrat = 32;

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

Umbruch::Umbruch(Lauf& lauf, PdfDokument& pdf, std::string ordner) : lauf_(lauf), pdf_(pdf), ordner_(std::move(ordner))
{
}

Umbruch::~Umbruch() = default;

void Umbruch::beginnePlan(Zeilen& fluss)
{
    ablage_ = std::make_unique<Zeilenablage>(ordner_);
    fluss_ = &fluss;
    fluss.setzeLeser(this);
    pdf_.nurMessen(true);
}

int Umbruch::schreibeSeiten()
{
    pdf_.nurMessen(false);
    letzte_.reset();
    masse_.clear();
    ablage_->schliesse();
    Zeilen fluss;
    fluss_ = &fluss;
    fluss.setzeLeser(this);
    fertig_ = 0;
    ende_ = false;
    schreibt_ = true;
    teil_.reset();
    seitenFortschritt_.emplace(Fortschrittsanzeige::kPdfSchreiben, seiten_.size());
    PdfZeile z;
    for (std::size_t k = 0; k < ausgelagert_; ++k) {
        if (!ablage_->naechste(z)) throw SatzLeser::Kaputt{};
        fluss.push_back(std::move(z));
    }
    fluss.abschliessen();
    fluss_ = nullptr;
    seitenFortschritt_->fertig();
    seitenFortschritt_.reset();
    return static_cast<int>(seiten_.size());
}

void Umbruch::lagereAus()
{
    for (; ausgelagert_ < fertig_; ++ausgelagert_) ablage_->lege(fluss_->zeile(ausgelagert_));
}

void Umbruch::weiter(std::size_t fertig, bool ende)
{
    fertig_ = fertig;
    ende_ = ende;
    if (schreibt_) {
        schreiben();
        return;
    }
    // Set aside before the plan may drop them.
    lagereAus();
    if (ende_ || fertig_ > wartetAuf_) planen();
}

const PdfZeile& Umbruch::zeile(std::size_t k) const
{
    if (k >= fertig_ && !ende_) throw Mangel{k};
    return fluss_->zeile(k);
}

bool Umbruch::hat(std::size_t k) const
{
    if (k < fertig_) return true;
    if (!ende_) throw Mangel{k};
    return false;
}

int Umbruch::vordruckBei(std::size_t k)
{
    for (; vordruckStelle_ <= k; ++vordruckStelle_) {
        const int v = zeile(vordruckStelle_).vordruck;
        if (v >= 0) vordruckZuletzt_ = v;
    }
    return vordruckZuletzt_;
}

bool Umbruch::bindet(std::size_t k) const { return zeile(k).mitNaechster && hat(k + 1) && !zeile(k + 1).neueSeite; }

bool Umbruch::gleicherAbschnitt(std::size_t a, std::size_t b) const
{
    const int abschnitt = zeile(a).abschnitt;
    return abschnitt >= 0 && abschnitt == zeile(b).abschnitt;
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
        letzte_ = pdf_.setze(zeile(k));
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
    return pdf_.setze(zeile(k));
}

void Umbruch::planen()
{
    try {
        if (!begonnen_) {
            // Before the first form a page is named after the first form:
            // the plan begins once the first form's row has come, or the
            // flow has ended without one.
            int erster = -1;
            for (std::size_t k = 0; erster < 0 && hat(k); ++k) erster = zeile(k).vordruck;
            ersterVordruck_ = erster;
            vordruckStelle_ = 0;
            vordruckZuletzt_ = ersterVordruck_;
            Seite erste;
            erste.vordruck = hat(0) ? vordruckBei(0) : -1;
            seiten_.push_back(erste);
            beginneSeite(0, seiten_.back());
            begonnen_ = true;
        }
        while (true) {
            if (i_ >= fertig_) {
                if (!ende_) {
                    wartetAuf_ = i_;
                    return;
                }
                break;
            }
            const PdfZeile& z0 = zeile(i_);
            const bool neueSeite = z0.neueSeite;
            // A page that holds only rows outside every form (the preamble)
            // is the first form's own.
            if (neueSeite && vordruckGezeichnet_ && !teil_) {
                umbrechen(i_, false);
                continue;
            }
            // Set once nothing below can stop this step and make it run again.
            const bool gezeichnet = vordruckGezeichnet_ || z0.vordruck >= 0;
            const double h = teil_ ? teil_->hoehe() : hoehe(i_);
            if (y_ + h <= unten_ + 1e-6) {
                vordruckGezeichnet_ = gezeichnet;
                y_ += h;
                leer_ = false;
                teil_.reset();
                ++i_;
                continue;
            }
            if (!leer_) {
                const std::size_t b = umbruchVor(i_);
                const bool ganzWeiter = h <= koerper_ || y_ + ersteZeile(i_) > unten_;
                vordruckGezeichnet_ = gezeichnet;
                if (b != kKeine) {
                    umbrechen(b, false);
                    i_ = b;
                    continue;
                }
                // Nowhere to break as the rows ask: a row that fits a page
                // goes to the next one whole; a taller one fills this page.
                if (ganzWeiter) {
                    umbrechen(i_, false);
                    continue;
                }
            }
            vordruckGezeichnet_ = gezeichnet;
            // On an empty page at least one line is drawn, so that a line
            // taller than a page cannot hold the flow up.
            std::unique_ptr<GesetzteZeile> z = teil_ ? std::move(teil_) : gesetzt(i_);
            const double platz = leer_ ? std::max(unten_ - y_, z->ersteZeile()) : unten_ - y_;
            y_ += pdf_.zeichne(*z, y_, platz);
            leer_ = false;
            if (z->fertig()) {
                ++i_;
                continue;
            }
            umbrechen(i_, true, platz);
            teil_ = std::move(z);
        }
        seiten_.back().ende = fertig_;
        letzte_.reset();
        teil_.reset();
    } catch (const Mangel& m) {
        // A break is looked for again once a few more rows than the one
        // missing have come, not at every row.
        wartetAuf_ = m.zeile + kVorrat;
    }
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
    const int a = zeile(b).abschnitt;
    if (a < 0 || zeile(b - 1).abschnitt != a) return true;
    // The section's field rows on this page before b, and from b on; each
    // count stops at kMinZeilen.
    std::size_t davor = 0;
    for (std::size_t k = b; k > erste && davor < kMinZeilen && gleicherAbschnitt(k - 1, b); --k)
        davor += zeile(k - 1).feldzeile ? 1 : 0;
    if (davor < kMinZeilen) return false;
    std::size_t danach = 0;
    for (std::size_t k = b; hat(k) && danach < kMinZeilen && gleicherAbschnitt(k, b); ++k)
        danach += zeile(k).feldzeile ? 1 : 0;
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
    // The new page asks no row before the one before it.
    if (erste > 0) fluss_->verwerfeBis(erste - 1);
}

Umbruch::Seite Umbruch::seiteAb(std::size_t erste, bool geteilt)
{
    const PdfZeile& z = zeile(erste);
    Seite s;
    s.erste = erste;
    s.vordruck = vordruckBei(erste);
    // The page continues the form and the section of the row before.
    const bool vordruck = z.vordruck >= 0 && erste > 0 && zeile(erste - 1).vordruck == z.vordruck;
    const bool abschnitt = z.abschnitt >= 0 && erste > 0 && zeile(erste - 1).abschnitt == z.abschnitt;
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
    for (; seite_ < seiten_.size(); ++seite_) {
        const Seite& seite = seiten_[seite_];
        // The second walk yields what the first did; a page whose rows have
        // not all come waits for them.
        if (seite.ende > fertig_ && !ende_) return;
        const std::size_t ende = std::min(seite.ende, fluss_->size());
        if (seite_ > 0) pdf_.neueSeite();
        beginneSeite(seite_, seite);
        for (std::size_t k = seite.erste; k < ende; ++k) {
            std::unique_ptr<GesetzteZeile> z =
                k == seite.erste && teil_ ? std::move(teil_) : pdf_.setze(fluss_->zeile(k));
            if (seite.geteilt && k + 1 == seite.ende) {
                pdf_.zeichne(*z, y_, seite.platz);
                teil_ = std::move(z);
                break;
            }
            y_ += pdf_.zeichne(*z, y_, z->hoehe());
        }
        const int nr = static_cast<int>(seite_) + 1;
        zeichneBereich(bereich(lauf_.seitenBereich("seitenkopf", nr, anzahl, seite.vordruck)), kRandOben);
        // A footer is laid out once more with the real count, and then
        // given up: its text differs on every page.
        const GesetzterBereich fuss = setzeBereich(lauf_.seitenBereich("seitenfuss", nr, anzahl, seite.vordruck));
        zeichneBereich(fuss, PdfDokument::kHoehe - kRandUnten - fuss.hoehe);
        if (seite_ + 1 < seiten_.size()) fluss_->verwerfeBis(seiten_[seite_ + 1].erste);
        seitenFortschritt_->weiter(seite_ + 1);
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
