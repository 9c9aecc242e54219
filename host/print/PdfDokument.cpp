#include "host/print/PdfDokument.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>

namespace tavik::host {

namespace {

constexpr double kPunktProMm = 72.0 / 25.4;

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

// Pango, cairo and fontconfig keep font caches for the whole process; they
// are given back when it ends, so that a leak checker sees only our own
// memory. Made with the first document, after the libraries' own state.
struct Aufraeumer {
    ~Aufraeumer()
    {
        pango_cairo_font_map_set_default(nullptr);
        cairo_debug_reset_static_data();
        FcFini();
    }
};

} // namespace

struct PdfDokument::Impl {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    bool geschlossen = false;
    // The file is written through a stream of our own: cairo's own file
    // output does not tell of a write that failed (a full disk).
    std::FILE* datei = nullptr;

    static cairo_status_t schreibe(void* closure, const unsigned char* daten, unsigned int laenge)
    {
        auto* datei = static_cast<std::FILE*>(closure);
        return datei != nullptr && std::fwrite(daten, 1, laenge, datei) == laenge ? CAIRO_STATUS_SUCCESS
                                                                                  : CAIRO_STATUS_WRITE_ERROR;
    }

    PangoLayout* layout(const PdfZelle& zelle, Schrift& schrift)
    {
        PangoLayout* l = pango_cairo_create_layout(cr);
        schrift = schriftFuer(zelle.schrift);
        PangoFontDescription* desc = pango_font_description_from_string(schrift.beschreibung);
        pango_layout_set_font_description(l, desc);
        pango_font_description_free(desc);
        pango_layout_set_width(l, static_cast<int>(zelle.breite * kPunktProMm * PANGO_SCALE));
        pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(l, zelle.ausrichtung == PdfZelle::RECHTS  ? PANGO_ALIGN_RIGHT
                                      : zelle.ausrichtung == PdfZelle::MITTE ? PANGO_ALIGN_CENTER
                                                                             : PANGO_ALIGN_LEFT);
        pango_layout_set_text(l, zelle.text.c_str(), static_cast<int>(zelle.text.size()));
        return l;
    }
};

PdfDokument::PdfDokument(const std::string& pfad, const std::string& titel) : impl_(std::make_unique<Impl>())
{
    static Aufraeumer aufraeumer;
    impl_->datei = std::fopen(pfad.c_str(), "wb");
    impl_->surface = cairo_pdf_surface_create_for_stream(&Impl::schreibe, impl_->datei, kBreite * kPunktProMm,
                                                         kHoehe * kPunktProMm);
    cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_TITLE, titel.c_str());
    cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_CREATOR, "tavik-host");
    impl_->cr = cairo_create(impl_->surface);
}

PdfDokument::~PdfDokument()
{
    std::string fehler;
    schliesse(fehler);
}

double PdfDokument::hoehe(const PdfZeile& zeile)
{
    if (zeile.linie) return zeile.abstandVor + 1.5;
    double h = 0;
    for (const auto& zelle : zeile.zellen) {
        Schrift s{};
        PangoLayout* l = impl_->layout(zelle, s);
        int w = 0, hp = 0;
        pango_layout_get_size(l, &w, &hp);
        g_object_unref(l);
        h = std::max(h, hp / static_cast<double>(PANGO_SCALE) / kPunktProMm);
    }
    return zeile.abstandVor + h + 0.8;
}

void PdfDokument::zeichne(const PdfZeile& zeile, double y)
{
    cairo_t* cr = impl_->cr;
    if (zeile.linie) {
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
        cairo_set_line_width(cr, 0.5);
        cairo_move_to(cr, 15 * kPunktProMm, (y + 0.7) * kPunktProMm);
        cairo_line_to(cr, (kBreite - 15) * kPunktProMm, (y + 0.7) * kPunktProMm);
        cairo_stroke(cr);
        return;
    }
    for (const auto& zelle : zeile.zellen) {
        if (zelle.text.empty()) continue;
        Schrift s{};
        PangoLayout* l = impl_->layout(zelle, s);
        cairo_set_source_rgb(cr, s.r, s.g, s.b);
        cairo_move_to(cr, zelle.x * kPunktProMm, y * kPunktProMm);
        pango_cairo_show_layout(cr, l);
        g_object_unref(l);
    }
}

void PdfDokument::neueSeite()
{
    cairo_show_page(impl_->cr);
}

bool PdfDokument::schliesse(std::string& fehler)
{
    if (impl_->geschlossen) return true;
    impl_->geschlossen = true;
    cairo_show_page(impl_->cr);
    cairo_destroy(impl_->cr);
    cairo_surface_finish(impl_->surface);
    cairo_status_t status = cairo_surface_status(impl_->surface);
    cairo_surface_destroy(impl_->surface);
    // A write the stream's buffer took may have failed later, unseen by cairo.
    const bool geschrieben =
        impl_->datei != nullptr && std::fflush(impl_->datei) == 0 && std::ferror(impl_->datei) == 0;
    if ((impl_->datei != nullptr && std::fclose(impl_->datei) != 0) || !geschrieben) {
        if (status == CAIRO_STATUS_SUCCESS) status = CAIRO_STATUS_WRITE_ERROR;
    }
    impl_->datei = nullptr;
    if (status != CAIRO_STATUS_SUCCESS) {
        fehler = cairo_status_to_string(status);
        return false;
    }
    return true;
}

} // namespace tavik::host
