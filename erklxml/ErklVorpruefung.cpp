#include "erklxml/ErklVorpruefung.h"

#include "erklxml/ErklDurchgang.h"
#include "erklxml/ErklGrenzen.h"
#include "erklxml/ErklKodierung.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace tavik::erklxml {

using vorpruefung::Durchgang;
using vorpruefung::erkenneKodierung;
using vorpruefung::Kodierung;
using vorpruefung::laufBreit;
using vorpruefung::laufUmgesetzt;

struct Vorabpruefung::Stand {
    Stand(const std::string& xml, Kodierung kodierung)
        : xml(xml), kodierung(std::move(kodierung)),
          durchgang(this->kodierung.weg == Kodierung::BYTES && this->kodierung.utf8), bis(this->kodierung.anfang)
    {
    }
    const std::string& xml;
    const Kodierung kodierung;
    Durchgang durchgang;
    // Looked at up to here, counted from the document's first byte, and the
    // place of the fault found.
    std::size_t bis;
    std::size_t fehler = 0;
    // The bytes could not be decoded, so the pass did not read them.
    bool ungelesen = false;
};

Vorabpruefung::Vorabpruefung(const std::string& xml) : stand(std::make_unique<Stand>(xml, erkenneKodierung(xml)))
{
    if (stand->kodierung.weg == Kodierung::BYTES) {
        const std::size_t anfang = stand->kodierung.anfang;
        stand->durchgang.beginne(reinterpret_cast<const unsigned char*>(xml.data()) + anfang, xml.size() - anfang);
    }
}

Vorabpruefung::~Vorabpruefung() = default;

std::size_t Vorabpruefung::pruefeBis(std::size_t bis)
{
    Stand& s = *stand;
    const std::size_t n = s.xml.size();
    bis = std::min(bis, n);
    if (s.bis >= bis) {
        return s.bis;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(s.xml.data());
    const Kodierung& k = s.kodierung;
    const std::size_t anfang = k.anfang;
    switch (k.weg) {
    case Kodierung::BYTES: try { s.bis = anfang + s.durchgang.laufBytes(s.bis - anfang, bis - anfang);
        } catch (const Vorabfehler&) {
            s.fehler = anfang + s.durchgang.fehlerStelle();
            throw;
        }
        break;
    case Kodierung::BREIT:
        s.bis = n;
        laufBreit(s.durchgang, p + anfang, n - anfang, k.breite, k.grossEndig);
        break;
    case Kodierung::UMGESETZT:
        s.bis = n;
        s.ungelesen = !laufUmgesetzt(s.durchgang, p + anfang, n - anfang, k.name);
        break;
    case Kodierung::KEINER:
        s.bis = n;
        s.ungelesen = true;
        break;
    }
    return s.bis;
}

std::size_t Vorabpruefung::fehlerBei() const { return stand->fehler; }

std::size_t Vorabpruefung::deklarationsEnde() const { return stand->kodierung.deklarationsEnde; }

bool Vorabpruefung::kenntElemente() const { return !stand->ungelesen && !stand->durchgang.hasDeklaration(); }

uint64_t Vorabpruefung::transferHeaderAnzahl() const { return stand->durchgang.transferHeaderAnzahl(); }

Vorabbefund pruefeVorab(const std::string& xml)
{
    const std::size_t n = xml.size();
    Vorabpruefung pruefung(xml);
    const Kodierung& kodierung = pruefung.stand->kodierung;
    const Durchgang& durchgang = pruefung.stand->durchgang;
    const std::size_t anfang = kodierung.anfang;
    if (kodierung.weg == Kodierung::KEINER) {
        return {};
    }
    if (kodierung.weg != Kodierung::BYTES) {
        pruefung.pruefeBis(n);
        Vorabbefund befund;
        befund.anfang = anfang;
        return befund;
    }
    const bool utf8 = kodierung.utf8;
    // Each stretch is searched just after the pass has read it, while it is
    // at hand, from all but the last byte of the text sought before it: for
    // either kind of location hint, and for a raw NEL or LINE SEPARATOR,
    // which may end a line for the parser, so that its line and column
    // cannot be turned into offsets here.
    constexpr std::string_view VERWEIS = "chemaLocation";
    const std::string_view nel = utf8 ? "\xC2\x85" : "\x85";
    constexpr std::string_view ZEILENTRENNER = "\xE2\x80\xA8";
    constexpr std::size_t STRECKE = 16384;
    const std::string_view alles(xml);
    bool verweis = false;
    bool zeilenEndenUnsicher = false;
    std::size_t gesucht = 0;
    const auto findet = [&](std::string_view text, std::size_t bis) {
        const std::size_t von = gesucht >= text.size() - 1 ? gesucht - (text.size() - 1) : 0;
        return alles.substr(von, bis - von).find(text) != std::string_view::npos;
    };
    for (std::size_t i = anfang; i < n;) {
        i = pruefung.pruefeBis(i + STRECKE);
        verweis = verweis || findet(VERWEIS, i);
        zeilenEndenUnsicher = zeilenEndenUnsicher || findet(nel, i) || (utf8 && findet(ZEILENTRENNER, i));
        gesucht = i;
    }
    Vorabbefund befund;
    // Behind a byte order mark of UTF-8 and a declaration of another
    // encoding the parser's own offsets are taken.
    befund.stellenAusZeilen =
        !durchgang.hasDeklaration() && (utf8 || anfang == 0) && n < (uint64_t{1} << 32) && !zeilenEndenUnsicher;
    befund.utf8 = utf8;
    befund.anfang = anfang;
    // A name cannot come from elsewhere without declarations.
    befund.ohneSchemaverweis = befund.stellenAusZeilen && !verweis;
    befund.werteKurz = !durchgang.hasDeklaration() && 2 * durchgang.laengsterWertImText() <= READER_MAX_WERT_LAENGE;
    return befund;
}

} // namespace tavik::erklxml
