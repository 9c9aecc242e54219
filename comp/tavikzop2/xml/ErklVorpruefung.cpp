#include "comp/tavikzop2/xml/ErklVorpruefung.h"

#include "comp/tavikzop2/xml/ErklDurchgang.h"
#include "comp/tavikzop2/xml/ErklKodierung.h"
#include "util/TextFunctions.h"

#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <string_view>

namespace tavik::zop2 {

using vorpruefung::Durchgang;
using vorpruefung::erkenneKodierung;
using vorpruefung::Kodierung;
using vorpruefung::laufBreit;
using vorpruefung::laufUmgesetzt;

Vorabbefund pruefeVorab(const std::string& xml)
{
    const auto* p = reinterpret_cast<const unsigned char*>(xml.data());
    const std::size_t n = xml.size();
    const Kodierung kodierung = erkenneKodierung(xml);
    const std::size_t anfang = kodierung.anfang;
    if (kodierung.weg == Kodierung::KEINER) {
        return {};
    }
    if (kodierung.weg != Kodierung::BYTES) {
        Durchgang durchgang(false);
        if (kodierung.weg == Kodierung::BREIT) {
            laufBreit(durchgang, p + anfang, n - anfang, kodierung.breite, kodierung.grossEndig);
        } else {
            laufUmgesetzt(durchgang, p + anfang, n - anfang, kodierung.name);
        }
        Vorabbefund befund;
        befund.anfang = anfang;
        return befund;
    }
    const bool utf8 = kodierung.utf8;
    // Either kind of location hint, looked for in each stretch just
    // after the pass has read it, the stretches overlapping by all but
    // one byte of the name.
    constexpr std::string_view VERWEIS = "chemaLocation";
    constexpr std::size_t STRECKE = 16384;
    const std::string_view alles(xml);
    bool verweis = false;
    std::size_t gesucht = 0;
    const auto sucheBis = [&](std::size_t bis) {
        const std::size_t von = gesucht >= VERWEIS.size() - 1 ? gesucht - (VERWEIS.size() - 1) : 0;
        verweis = alles.substr(von, bis - von).find(VERWEIS) != std::string_view::npos;
        gesucht = bis;
    };
    Durchgang durchgang(utf8);
    durchgang.beginne(p + anfang, n - anfang);
    for (std::size_t i = 0; i < n - anfang;) {
        i = durchgang.laufBytes(i, std::min(n - anfang, i + STRECKE));
        if (!verweis) {
            sucheBis(anfang + i);
        }
    }
    if (!verweis && gesucht < n) {
        sucheBis(n);
    }
    Vorabbefund befund;
    // Behind a byte order mark of UTF-8 and a declaration of another
    // encoding the parser's own offsets are taken.
    // A raw NEL or LINE SEPARATOR may end a line for the parser, so its
    // line and column cannot be turned into offsets here.
    const std::string_view bytes(xml);
    const bool zeilenEndenUnsicher = utf8 ? (bytes.find("\xC2\x85") != std::string_view::npos ||
                                             bytes.find("\xE2\x80\xA8") != std::string_view::npos)
                                          : bytes.find('\x85') != std::string_view::npos;
    befund.stellenAusZeilen =
        !durchgang.hatDeklaration() && (utf8 || anfang == 0) && n < (uint64_t{1} << 32) && !zeilenEndenUnsicher;
    befund.utf8 = utf8;
    befund.anfang = anfang;
    // A name cannot come from elsewhere without declarations.
    befund.ohneSchemaverweis = befund.stellenAusZeilen && !verweis;
    befund.werteKurz = !durchgang.hatDeklaration() && 2 * durchgang.laengsterWertImText() <= READER_MAX_WERT_LAENGE;
    return befund;
}

std::string pruefeEntitaet(const XMLCh* text)
{
    Durchgang durchgang(false);
    durchgang.ohnePositionMelden();
    try {
        durchgang.lauf(text, xercesc::XMLString::stringLen(text));
    } catch (const Durchgang::Abbruch&) {
        return "In einer internen Entität: " + durchgang.fehlerOhnePosition();
    }
    return {};
}

std::string fuerMeldung(const std::string& text, std::size_t hoechstens)
{
    return tavik::util::displayText(text, hoechstens);
}

} // namespace tavik::zop2
