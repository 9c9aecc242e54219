#include "host/print/PdfDokument.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

namespace tavik::host {

namespace {

constexpr double kPunktProMm = 72.0 / 25.4;
// Text is measured in pieces of at most this many bytes: a piece is shaped
// on one line, so that the cost of a text stays linear in its length.
constexpr std::size_t kStueck = 1024;
// A bounded cell never takes more of its text than this.
constexpr std::size_t kKopfBytes = 1024;
// What a cell that shares its row's width takes beyond its text's width
// (mm): the breaking of the text sums the widths of its characters, which
// may round above the width of the whole.
constexpr double kBreitenReserve = 0.2;
constexpr const char* kAuslassung = "…";
// How far the ink of a line may reach beyond its line box, as a share of
// the line's height: room for the marks of any letter, not for a cluster
// of thousands of stacked ones.
constexpr double kUeberstand = 0.5;

struct Schrift {
    const char* beschreibung;
    double r, g, b;
};

Schrift schriftFuer(const std::string& name)
{
    if (name == "fett") return {"DejaVu Sans Bold 9", 0, 0, 0};
    if (name == "klein") return {"DejaVu Sans 7", 0, 0, 0};
    if (name == "grau") return {"DejaVu Sans 7", 0.4, 0.4, 0.4};
    if (name == "titel") return {"DejaVu Sans Bold 12", 0, 0, 0};
    if (name == "hinweis") return {"DejaVu Sans Bold 10", 0.75, 0, 0};
    return {"DejaVu Sans 9", 0, 0, 0};
}

// What the libraries set up on first use, done once before any print:
// fontconfig's configuration, and the C library's time zone, which the PDF
// surface reads for the file's date. Their caches stay for the whole
// process and are not torn down at its end: pango sorts fonts on threads
// of its own, which may still hold them then.
void einmalVorDemDruck()
{
    static std::once_flag einmal;
    std::call_once(einmal, [] {
        tzset();
        FcInit();
    });
}

// What pango sets up for a font the first time it is used in a font map
// (fontconfig's configuration and caches, the sorted fonts of each
// description, a thread of pango's own for each sort, the fonts' glyphs),
// made in the map of the thread that prepared it, before the large
// allocations of a print: under a bound on the memory, the print then fails
// where it allocates, in its own code, and not inside the font libraries,
// which cannot report it. The map stays for the process, as the caches do.
struct VorbereiteteSchriften {
    std::mutex sperre;
    PangoFontMap* fontMap = nullptr;
    std::thread::id faden;
};
VorbereiteteSchriften& vorbereiteteSchriften()
{
    static auto* schriften = new VorbereiteteSchriften;
    return *schriften;
}

cairo_status_t verwirf(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// Lays out a text in every font of the print, on a surface as the
// document's, so that pango's caches of the map hold what a print asks of
// them first.
void schriftenLaden(PangoFontMap* fontMap)
{
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(&verwirf, nullptr, 595, 842);
    cairo_t* cr = cairo_create(surface);
    PangoContext* kontext = pango_font_map_create_context(fontMap);
    pango_cairo_update_context(cr, kontext);
    for (const char* name : {"normal", "fett", "klein", "grau", "titel", "hinweis"}) {
        PangoFontDescription* desc = pango_font_description_from_string(schriftFuer(name).beschreibung);
        PangoLayout* layout = pango_layout_new(kontext);
        pango_layout_set_font_description(layout, desc);
        pango_layout_set_text(layout, "Aa0 ÄÖÜäöüß €…–", -1);
        PangoRectangle tinte{};
        PangoRectangle logisch{};
        pango_layout_get_extents(layout, &tinte, &logisch);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
        pango_font_description_free(desc);
    }
    g_object_unref(kontext);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// The font map of a new document: the prepared one on the thread that
// prepared it, else one of its own (prints on several threads share no
// font cache).
PangoFontMap* fontMapFuerDokument()
{
    auto& v = vorbereiteteSchriften();
    const std::lock_guard<std::mutex> sperre(v.sperre);
    if (v.fontMap != nullptr && v.faden == std::this_thread::get_id()) {
        return PANGO_FONT_MAP(g_object_ref(v.fontMap));
    }
    return pango_cairo_font_map_new();
}

// The start of a UTF-8 sequence at or before pos.
std::size_t zeichenAnfang(const std::string& text, std::size_t pos)
{
    while (pos > 0 && pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
    return pos;
}

} // namespace

GesetzteZeile::~GesetzteZeile()
{
    for (auto& zelle : zellen_)
        for (auto& z : zelle.zeilen)
            if (z.layout != nullptr) g_object_unref(static_cast<PangoLayout*>(z.layout));
}

double GesetzteZeile::hoehe() const
{
    if (linie_) return linieGezeichnet_ ? 0 : abstandVor_ + 1.5;
    double h = 0;
    for (const auto& zelle : zellen_) {
        double summe = zelle.oben();
        for (std::size_t k = zelle.naechste; k < zelle.zeilen.size(); ++k) summe += zelle.zeilen[k].hoehe;
        h = std::max(h, summe);
    }
    return (begonnen_ ? 0 : abstandVor_) + h + 0.8;
}

double GesetzteZeile::ersteZeile() const
{
    if (linie_) return hoehe();
    double h = 0;
    for (const auto& zelle : zellen_)
        if (zelle.naechste < zelle.zeilen.size()) h = std::max(h, zelle.oben() + zelle.zeilen[zelle.naechste].hoehe);
    return (begonnen_ ? 0 : abstandVor_) + h + 0.8;
}

bool GesetzteZeile::fertig() const
{
    if (linie_) return linieGezeichnet_;
    for (const auto& zelle : zellen_)
        if (zelle.naechste < zelle.zeilen.size()) return false;
    return begonnen_;
}

struct PdfDokument::Impl {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PangoFontMap* fontMap = nullptr;
    PangoContext* kontext = nullptr;
    std::map<std::string, PangoFontDescription*> schriften;
    // The height of an empty line in each font and its baseline below its
    // top, in mm.
    std::map<std::string, std::pair<double, double>> leereZeilen;
    // Where rows are drawn: the page's context, none while only measuring.
    cairo_t* ziel = nullptr;
    int seiten = 1;
    bool geschlossen = false;
    std::size_t bytes = 0;
    // The file is written through a stream of our own: cairo's own file
    // output does not tell of a write that failed (a full disk), nor why.
    std::FILE* datei = nullptr;
    // The system's error number of the first write that failed; 0 for none.
    int fehler = 0;

    static cairo_status_t schreibe(void* closure, const unsigned char* daten, unsigned int laenge)
    {
        auto* impl = static_cast<Impl*>(closure);
        if (impl->datei != nullptr && std::fwrite(daten, 1, laenge, impl->datei) == laenge) return CAIRO_STATUS_SUCCESS;
        if (impl->fehler == 0) impl->fehler = impl->datei != nullptr && errno != 0 ? errno : EIO;
        return CAIRO_STATUS_WRITE_ERROR;
    }

    ~Impl()
    {
        for (auto& [name, d] : schriften) pango_font_description_free(d);
        if (kontext != nullptr) g_object_unref(kontext);
        if (fontMap != nullptr) g_object_unref(fontMap);
    }

    PangoFontDescription* schrift(const char* beschreibung)
    {
        auto& d = schriften[beschreibung];
        if (d == nullptr) d = pango_font_description_from_string(beschreibung);
        return d;
    }

    const std::pair<double, double>& leereZeile(const char* beschreibung, PangoFontDescription* desc)
    {
        auto& h = leereZeilen[beschreibung];
        if (h.first == 0) {
            PangoLayout* l = layout("", 0, desc);
            int w = 0, hp = 0;
            pango_layout_get_size(l, &w, &hp);
            h = {mm(hp), mm(pango_layout_get_baseline(l))};
            g_object_unref(l);
        }
        return h;
    }

    static double mm(int pangoEinheiten) { return pangoEinheiten / static_cast<double>(PANGO_SCALE) / kPunktProMm; }

    // The width the text takes on one line (the widest of its lines), in
    // mm; a text longer than a bounded cell takes as much as it is given.
    double breiteVon(const std::string& text, PangoFontDescription* desc)
    {
        if (text.size() > kKopfBytes) return std::numeric_limits<double>::infinity();
        if (text.empty()) return 0;
        PangoLayout* l = layout(text.data(), text.size(), desc);
        int w = 0, h = 0;
        pango_layout_get_size(l, &w, &h);
        g_object_unref(l);
        return mm(w) + kBreitenReserve;
    }

    // The cells of a row that shares its width by content, with their new
    // positions and widths (see PdfZeile::teilen).
    std::vector<PdfZelle> teile(const std::vector<PdfZelle>& zellen)
    {
        std::vector<PdfZelle> out = zellen;
        const std::size_t n = out.size();
        if (n < 2) return out;
        std::vector<std::size_t> nachX(n);
        for (std::size_t k = 0; k < n; ++k) nachX[k] = k;
        std::stable_sort(nachX.begin(), nachX.end(), [&](std::size_t a, std::size_t b) { return out[a].x < out[b].x; });
        const double anfang = out[nachX.front()].x;
        double ende = anfang, luecken = 0, vorlage = 0;
        std::vector<double> luecke(n, 0), bedarf(n, 0);
        for (std::size_t j = 0; j < n; ++j) {
            const PdfZelle& z = out[nachX[j]];
            if (j + 1 < n) luecke[j] = std::max(0.0, out[nachX[j + 1]].x - (z.x + z.breite));
            luecken += luecke[j];
            ende = std::max(ende, z.x + z.breite);
            vorlage += z.breite;
            bedarf[nachX[j]] = breiteVon(z.text, schrift(schriftFuer(z.schrift).beschreibung));
        }
        double rest = std::max(0.0, ende - anfang - luecken);
        // The least wanting first: each takes what it needs, at most an
        // even share of what is left.
        std::vector<std::size_t> nachBedarf = nachX;
        std::stable_sort(nachBedarf.begin(), nachBedarf.end(),
                         [&](std::size_t a, std::size_t b) { return bedarf[a] < bedarf[b]; });
        std::vector<double> breite(n, 0);
        std::size_t offen = n;
        for (const std::size_t k : nachBedarf) {
            breite[k] = std::min(bedarf[k], rest / static_cast<double>(offen--));
            rest -= breite[k];
        }
        // Room left over goes to the cells by their widths in the template,
        // so that each keeps its alignment in about its place.
        double x = anfang;
        for (std::size_t j = 0; j < n; ++j) {
            PdfZelle& z = out[nachX[j]];
            const double anteil = vorlage > 0 ? z.breite / vorlage : 1.0 / static_cast<double>(n);
            z.x = x;
            z.breite = breite[nachX[j]] + rest * anteil;
            x += z.breite + luecke[j];
        }
        return out;
    }

    PangoLayout* layout(const char* text, std::size_t laenge, PangoFontDescription* desc)
    {
        PangoLayout* l = pango_layout_new(kontext);
        pango_layout_set_font_description(l, desc);
        pango_layout_set_text(l, text, static_cast<int>(laenge));
        bytes += laenge;
        return l;
    }

    // Draws a line of a cell with its top at y mm.
    static void zeigeZeile(cairo_t* cr, const GesetzteZeile::Zeile& z, double y)
    {
        if (!z.kappen) {
            cairo_move_to(cr, z.x * kPunktProMm, y * kPunktProMm);
            pango_cairo_show_layout(cr, static_cast<PangoLayout*>(z.layout));
            return;
        }
        cairo_save(cr);
        cairo_rectangle(cr, 0, (y - kUeberstand * z.hoehe) * kPunktProMm, kBreite * kPunktProMm,
                        (1 + 2 * kUeberstand) * z.hoehe * kPunktProMm);
        cairo_clip(cr);
        // The clip used up the path, the current point with it.
        cairo_move_to(cr, z.x * kPunktProMm, y * kPunktProMm);
        pango_cairo_show_layout(cr, static_cast<PangoLayout*>(z.layout));
        cairo_restore(cr);
    }

    // One paragraph (no line feed) broken into lines of at most breite
    // (pango units): byte ranges. Each piece of the text is shaped once on
    // a single line; the breaks follow pango's break opportunities, else a
    // line breaks between two characters.
    void brich(const std::string& text, int breite, PangoFontDescription* desc,
               std::vector<std::pair<std::size_t, std::size_t>>& zeilen, PangoLayout*& ganz)
    {
        std::vector<std::size_t> offset; // byte offset of each character
        std::vector<int64_t> summe{0};   // widths up to each character
        std::vector<char> bruch, weiss, grenze;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t ende = std::min(text.size(), pos + kStueck);
            if (ende < text.size()) {
                // A piece ends after a space where it can, else between characters.
                const auto leer = text.rfind(' ', ende - 1);
                ende = leer != std::string::npos && leer >= pos + kStueck / 2 ? leer + 1 : zeichenAnfang(text, ende);
                if (ende <= pos) ende = std::min(text.size(), pos + kStueck);
            }
            PangoLayout* l = layout(text.data() + pos, ende - pos, desc);
            const char* stueck = pango_layout_get_text(l);
            std::vector<int> zeichenVonByte(ende - pos + 1, 0);
            const std::size_t basis = offset.size();
            int n = 0;
            for (const char* p = stueck; p < stueck + (ende - pos); p = g_utf8_next_char(p)) {
                zeichenVonByte[p - stueck] = n++;
                offset.push_back(pos + (p - stueck));
            }
            std::vector<int> breiten(n, 0);
            PangoLayoutIter* it = pango_layout_get_iter(l);
            do {
                PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
                if (run == nullptr) continue;
                std::vector<int> lw(run->item->num_chars);
                pango_glyph_item_get_logical_widths(run, stueck, lw.data());
                const int erstes = zeichenVonByte[run->item->offset];
                for (int k = 0; k < run->item->num_chars && erstes + k < n; ++k) breiten[erstes + k] = lw[k];
            } while (pango_layout_iter_next_run(it));
            pango_layout_iter_free(it);
            int anzahl = 0;
            const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(l, &anzahl);
            for (int k = 0; k < n; ++k) {
                summe.push_back(summe.back() + breiten[k]);
                const bool stueckAnfang = k == 0 && basis > 0;
                bruch.push_back(k < anzahl && (attrs[k].is_line_break || (stueckAnfang && weiss.back())));
                weiss.push_back(k < anzahl && attrs[k].is_white);
                grenze.push_back(k < anzahl && (attrs[k].is_cursor_position || stueckAnfang));
            }
            if (pos == 0 && ende == text.size())
                ganz = l; // one piece: it may serve as its own line
            else
                g_object_unref(l);
            pos = ende;
        }
        const std::size_t n = offset.size();
        auto byteVon = [&](std::size_t zeichen) { return zeichen < n ? offset[zeichen] : text.size(); };
        auto ohneWeiss = [&](std::size_t a, std::size_t b) {
            while (b > a + 1 && weiss[b - 1]) --b;
            return b;
        };
        // A line ends where the next character would overflow its width, and
        // where it would hold more than a piece's bytes: characters of no
        // width (stacked combining marks) would otherwise make one line, and
        // one shaping, of a text of any length, at a cost that grows faster
        // than the text.
        auto zuLang = [&](std::size_t anfang, std::size_t i) { return byteVon(i + 1) - byteVon(anfang) > kStueck; };
        std::size_t anfang = 0, letzterBruch = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (i > anfang && bruch[i]) letzterBruch = i;
            while (i > anfang && (summe[i + 1] - summe[anfang] > breite || zuLang(anfang, i))) {
                std::size_t schnitt = letzterBruch > anfang ? letzterBruch : i;
                if (letzterBruch <= anfang) {
                    while (schnitt > anfang + 1 && !grenze[schnitt]) --schnitt;
                    // No boundary in a line too long in bytes: it breaks
                    // between two characters, as late as it may.
                    if (!grenze[schnitt] && zuLang(anfang, i)) schnitt = i;
                }
                zeilen.emplace_back(byteVon(anfang), byteVon(ohneWeiss(anfang, schnitt)));
                anfang = schnitt;
                letzterBruch = 0;
            }
        }
        zeilen.emplace_back(byteVon(anfang), text.size());
    }
};

PdfDokument::PdfDokument(const std::string& pfad, const std::string& titel) : impl_(std::make_unique<Impl>())
{
    einmalVorDemDruck();
    impl_->datei = std::fopen(pfad.c_str(), "wb");
    if (impl_->datei == nullptr) impl_->fehler = errno;
    impl_->surface =
        cairo_pdf_surface_create_for_stream(&Impl::schreibe, impl_.get(), kBreite * kPunktProMm, kHoehe * kPunktProMm);
    cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_TITLE, titel.c_str());
    cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_CREATOR, "tavik-host");
    impl_->cr = cairo_create(impl_->surface);
    impl_->fontMap = fontMapFuerDokument();
    impl_->kontext = pango_font_map_create_context(impl_->fontMap);
    pango_cairo_update_context(impl_->cr, impl_->kontext);
    impl_->ziel = impl_->cr;
}

bool PdfDokument::bereiteSchriftenVor()
{
    auto& v = vorbereiteteSchriften();
    const std::lock_guard<std::mutex> sperre(v.sperre);
    if (v.fontMap != nullptr) {
        return true;
    }
    // pango sorts the fonts on threads of its own and ends the program when
    // it cannot start one: a thread that cannot be started here ends the
    // print first, as a failure of its own.
    pthread_t faden{};
    if (::pthread_create(
            &faden, nullptr, [](void*) -> void* { return nullptr; }, nullptr) != 0) {
        return false;
    }
    ::pthread_join(faden, nullptr);
    einmalVorDemDruck();
    v.fontMap = pango_cairo_font_map_new();
    v.faden = std::this_thread::get_id();
    schriftenLaden(v.fontMap);
    return true;
}

PdfDokument::~PdfDokument()
{
    std::string fehler;
    schliesse(fehler);
}

std::unique_ptr<GesetzteZeile> PdfDokument::setze(const PdfZeile& zeile, int maxZeilen)
{
    auto out = std::make_unique<GesetzteZeile>();
    out->abstandVor_ = zeile.abstandVor;
    out->linie_ = zeile.linie;
    if (zeile.linie) return out;
    std::vector<PdfZelle> geteilt;
    if (zeile.teilen) geteilt = impl_->teile(zeile.zellen);
    // The baseline of each cell's first line below its top (mm).
    std::vector<double> grundlinien;
    for (const auto& zelle : zeile.teilen ? geteilt : zeile.zellen) {
        const Schrift s = schriftFuer(zelle.schrift);
        PangoFontDescription* desc = impl_->schrift(s.beschreibung);
        GesetzteZeile::Zelle gz;
        gz.r = s.r, gz.g = s.g, gz.b = s.b;
        const int breite = static_cast<int>(zelle.breite * kPunktProMm * PANGO_SCALE);
        std::string text = zelle.text;
        bool gekuerzt = false;
        if (maxZeilen > 0 && text.size() > kKopfBytes) {
            text.resize(zeichenAnfang(text, kKopfBytes));
            gekuerzt = true;
        }
        struct Stueck {
            std::string text;
            PangoLayout* layout = nullptr;
        };
        std::vector<Stueck> zeilen;
        std::size_t pos = 0;
        while (true) {
            std::size_t ende = text.find('\n', pos);
            if (ende == std::string::npos) ende = text.size();
            std::string absatz = text.substr(pos, ende - pos);
            if (!absatz.empty() && absatz.back() == '\r') absatz.pop_back();
            std::vector<std::pair<std::size_t, std::size_t>> teile;
            PangoLayout* ganz = nullptr;
            if (absatz.empty()) {
                teile.emplace_back(0, 0);
            } else {
                impl_->brich(absatz, breite, desc, teile, ganz);
            }
            for (const auto& [a, b] : teile) {
                Stueck st{absatz.substr(a, b - a)};
                if (ganz != nullptr && teile.size() == 1) {
                    st.layout = ganz;
                    ganz = nullptr;
                }
                zeilen.push_back(std::move(st));
            }
            if (ganz != nullptr) g_object_unref(ganz);
            if (ende >= text.size()) break;
            pos = ende + 1;
            if (maxZeilen > 0 && zeilen.size() > static_cast<std::size_t>(maxZeilen)) break;
        }
        if (maxZeilen > 0 && (zeilen.size() > static_cast<std::size_t>(maxZeilen) || gekuerzt)) {
            gekuerzt = true;
            while (zeilen.size() > static_cast<std::size_t>(maxZeilen)) {
                if (zeilen.back().layout != nullptr) g_object_unref(zeilen.back().layout);
                zeilen.pop_back();
            }
            // The last line kept, cut so that "…" fits behind it.
            Stueck& letzte = zeilen.back();
            if (letzte.layout != nullptr) g_object_unref(letzte.layout);
            letzte.layout = nullptr;
            std::string rest = letzte.text;
            while (true) {
                const std::string versuch = rest + kAuslassung;
                PangoLayout* l = impl_->layout(versuch.data(), versuch.size(), desc);
                int w = 0, h = 0;
                pango_layout_get_size(l, &w, &h);
                if (w <= breite || rest.empty()) {
                    letzte.text = versuch;
                    letzte.layout = l;
                    break;
                }
                g_object_unref(l);
                // Cut by the share the text is too wide, at least a character.
                const std::size_t soll = std::min(rest.size() - 1, rest.size() * static_cast<std::size_t>(breite) /
                                                                       static_cast<std::size_t>(std::max(w, 1)));
                rest.resize(zeichenAnfang(rest, soll));
            }
        }
        double ersteGrundlinie = 0;
        for (auto& st : zeilen) {
            const bool erste = gz.zeilen.empty();
            if (st.text.empty() && st.layout == nullptr) {
                // An empty line takes the font's line height; nothing to draw.
                const auto& [hoehe, grundlinie] = impl_->leereZeile(s.beschreibung, desc);
                gz.zeilen.push_back(GesetzteZeile::Zeile{nullptr, hoehe, zelle.x});
                if (erste) ersteGrundlinie = grundlinie;
                continue;
            }
            PangoLayout* l = st.layout != nullptr ? st.layout : impl_->layout(st.text.data(), st.text.size(), desc);
            PangoRectangle tinte{}, logisch{};
            pango_layout_get_extents(l, &tinte, &logisch);
            const int w = logisch.width, h = logisch.height;
            if (erste) ersteGrundlinie = Impl::mm(pango_layout_get_baseline(l));
            GesetzteZeile::Zeile z;
            z.hoehe = h / static_cast<double>(PANGO_SCALE) / kPunktProMm;
            const double rand = kUeberstand * h;
            z.kappen = tinte.y < logisch.y - rand || tinte.y + tinte.height > logisch.y + h + rand;
            const double frei = zelle.breite - w / static_cast<double>(PANGO_SCALE) / kPunktProMm;
            z.x = zelle.x + (zelle.ausrichtung == PdfZelle::RECHTS  ? std::max(0.0, frei)
                             : zelle.ausrichtung == PdfZelle::MITTE ? std::max(0.0, frei / 2)
                                                                    : 0.0);
            if (st.text.empty()) {
                g_object_unref(l);
                l = nullptr;
            }
            z.layout = l;
            gz.zeilen.push_back(z);
        }
        grundlinien.push_back(ersteGrundlinie);
        out->zellen_.push_back(std::move(gz));
    }
    // Each cell's first line moves down onto the lowest baseline of them.
    const double grundlinie = grundlinien.empty() ? 0 : *std::max_element(grundlinien.begin(), grundlinien.end());
    for (std::size_t k = 0; k < out->zellen_.size(); ++k) out->zellen_[k].versatz = grundlinie - grundlinien[k];
    return out;
}

double PdfDokument::zeichne(GesetzteZeile& zeile, double y, double platz)
{
    cairo_t* cr = impl_->ziel;
    const double vor = zeile.begonnen_ ? 0 : zeile.abstandVor_;
    zeile.begonnen_ = true;
    if (zeile.linie_) {
        if (zeile.linieGezeichnet_) return 0;
        zeile.linieGezeichnet_ = true;
        const double yy = y + vor;
        if (cr != nullptr) {
            cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
            cairo_set_line_width(cr, 0.5);
            cairo_move_to(cr, 15 * kPunktProMm, (yy + 0.7) * kPunktProMm);
            cairo_line_to(cr, (kBreite - 15) * kPunktProMm, (yy + 0.7) * kPunktProMm);
            cairo_stroke(cr);
        }
        return vor + 1.5;
    }
    const double raum = platz - vor - 0.8;
    double benutzt = 0;
    for (auto& zelle : zeile.zellen_) {
        double h = zelle.oben();
        while (zelle.naechste < zelle.zeilen.size() && h + zelle.zeilen[zelle.naechste].hoehe <= raum + 1e-6) {
            const auto& z = zelle.zeilen[zelle.naechste];
            if (z.layout != nullptr && cr != nullptr) {
                cairo_set_source_rgb(cr, zelle.r, zelle.g, zelle.b);
                Impl::zeigeZeile(cr, z, y + vor + h);
            }
            h += z.hoehe;
            ++zelle.naechste;
        }
        benutzt = std::max(benutzt, h);
    }
    return vor + benutzt + 0.8;
}

void PdfDokument::zeichneGanz(const GesetzteZeile& zeile, double y)
{
    cairo_t* cr = impl_->ziel;
    if (cr == nullptr) return;
    const double yy = y + zeile.abstandVor_;
    if (zeile.linie_) {
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
        cairo_set_line_width(cr, 0.5);
        cairo_move_to(cr, 15 * kPunktProMm, (yy + 0.7) * kPunktProMm);
        cairo_line_to(cr, (kBreite - 15) * kPunktProMm, (yy + 0.7) * kPunktProMm);
        cairo_stroke(cr);
        return;
    }
    for (const auto& zelle : zeile.zellen_) {
        double h = zelle.versatz;
        for (const auto& z : zelle.zeilen) {
            if (z.layout != nullptr) {
                cairo_set_source_rgb(cr, zelle.r, zelle.g, zelle.b);
                Impl::zeigeZeile(cr, z, yy + h);
            }
            h += z.hoehe;
        }
    }
}

void PdfDokument::neueSeite()
{
    if (impl_->geschlossen) return;
    cairo_show_page(impl_->cr);
    ++impl_->seiten;
}

int PdfDokument::seiten() const { return impl_->seiten; }

void PdfDokument::nurMessen(bool an) { impl_->ziel = an || impl_->geschlossen ? nullptr : impl_->cr; }

std::size_t PdfDokument::gesetzteBytes() const { return impl_->bytes; }

bool PdfDokument::schliesse(std::string& fehler)
{
    if (impl_->geschlossen) return true;
    impl_->geschlossen = true;
    impl_->ziel = nullptr;
    cairo_show_page(impl_->cr);
    cairo_destroy(impl_->cr);
    cairo_surface_finish(impl_->surface);
    cairo_status_t status = cairo_surface_status(impl_->surface);
    cairo_surface_destroy(impl_->surface);
    // A write the stream's buffer took may have failed later, unseen by cairo.
    errno = 0;
    const bool geschrieben =
        impl_->datei != nullptr && std::fflush(impl_->datei) == 0 && std::ferror(impl_->datei) == 0;
    if (!geschrieben && impl_->fehler == 0) impl_->fehler = errno != 0 ? errno : EIO;
    errno = 0;
    if (impl_->datei != nullptr && std::fclose(impl_->datei) != 0 && impl_->fehler == 0)
        impl_->fehler = errno != 0 ? errno : EIO;
    impl_->datei = nullptr;
    if (impl_->fehler != 0) {
        fehler = std::strerror(impl_->fehler);
        return false;
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        fehler = cairo_status_to_string(status);
        return false;
    }
    return true;
}

} // namespace tavik::host
