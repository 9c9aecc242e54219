#include "comp/tavikzop2/xml/ErklVorpruefung.h"

#include "comp/tavikzop2/xml/ErklDurchgang.h"
#include "comp/tavikzop2/xml/ErklKodierung.h"
#include "util/TextFunctions.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string_view>

namespace tavik::zop2 {

using namespace vorpruefung;

Vorabbefund pruefeVorab(const std::string& xml)
{
    const auto* p = reinterpret_cast<const unsigned char*>(xml.data());
    const std::size_t n = xml.size();
    const auto beginnt = [&](std::initializer_list<unsigned char> bytes) {
        return n >= bytes.size() && std::equal(bytes.begin(), bytes.end(), p);
    };

    // The byte order and width as the XML standard lets the first bytes
    // tell them.
    int breite = 1;
    bool grossEndig = true;
    std::size_t anfang = 0;
    if (beginnt({0x00, 0x00, 0xFE, 0xFF}) || beginnt({0x00, 0x00, 0x00, 0x3C})) {
        breite = 4;
    } else if (beginnt({0xFF, 0xFE, 0x00, 0x00}) || beginnt({0x3C, 0x00, 0x00, 0x00})) {
        breite = 4;
        grossEndig = false;
    } else if (beginnt({0xFE, 0xFF}) || beginnt({0x00, 0x3C, 0x00, 0x3F})) {
        breite = 2;
    } else if (beginnt({0xFF, 0xFE}) || beginnt({0x3C, 0x00, 0x3F, 0x00})) {
        breite = 2;
        grossEndig = false;
    }
    if (breite > 1) {
        const bool mitMarke = breite == 4 ? beginnt({0x00, 0x00, 0xFE, 0xFF}) || beginnt({0xFF, 0xFE, 0x00, 0x00})
                                          : beginnt({0xFE, 0xFF}) || beginnt({0xFF, 0xFE});
        anfang = mitMarke ? static_cast<std::size_t>(breite) : 0;
        pruefeVersion(deklaration(breiterAnfang(p + anfang, n - anfang, breite, grossEndig)));
        Durchgang durchgang(false);
        laufBreit(durchgang, p + anfang, n - anfang, breite, grossEndig);
        Vorabbefund befund;
        befund.anfang = anfang;
        return befund;
    }

    if (beginnt({0x4C, 0x6F, 0xA7, 0x94})) {
        // EBCDIC: the declaration names the code page.
        std::string kopf;
        std::unique_ptr<xercesc::XMLTranscoder> umsetzer;
        xercesc::XMLTransService::Codes antwort = xercesc::XMLTransService::Ok;
        const std::u16string ibm = u"IBM037";
        try {
            umsetzer.reset(xercesc::XMLPlatformUtils::fgTransService->makeNewTranscoderFor(
                reinterpret_cast<const XMLCh*>(ibm.c_str()), antwort, 512, xercesc::XMLPlatformUtils::fgMemoryManager));
            // The characters up to the first '>', enough for the declaration.
            XMLCh zeichen[512];
            unsigned char groessen[512];
            std::size_t pos = 0;
            while (umsetzer && antwort == xercesc::XMLTransService::Ok && pos < n &&
                   (kopf.empty() || kopf.back() != '>')) {
                XMLSize_t gelesen = 0;
                const XMLSize_t gemacht = umsetzer->transcodeFrom(p + pos, std::min<std::size_t>(n - pos, 512),
                                                                  zeichen, 512, gelesen, groessen);
                if (gelesen == 0) {
                    break;
                }
                pos += gelesen;
                for (XMLSize_t i = 0; i < gemacht && (kopf.empty() || kopf.back() != '>'); ++i) {
                    kopf.push_back(zeichen[i] < 0x80 ? static_cast<char>(zeichen[i]) : '?');
                }
            }
        } catch (const xercesc::XMLException&) {
            return {};
        }
        pruefeVersion(deklaration(kopf));
        const std::string kodierung = pseudoAttribut(deklaration(kopf), "encoding");
        Durchgang durchgang(false);
        laufUmgesetzt(durchgang, p, n, kodierung.empty() ? "IBM037" : kodierung);
        return {};
    }

    if (beginnt({0xEF, 0xBB, 0xBF})) {
        anfang = 3;
    }
    const std::string_view kopf = deklaration(std::string_view(xml).substr(anfang));
    pruefeVersion(kopf);
    const std::string kodierung = pseudoAttribut(kopf, "encoding");
    const bool utf8 = istUtf8(kodierung) || breitOhneReihenfolge(kodierung);
    if (utf8 || asciiTreu(kodierung)) {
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
        befund.stellenAusZeilen = !durchgang.hatDeklaration() && (utf8 || anfang == 0) &&
                                  n < (uint64_t{1} << 32);
        befund.utf8 = utf8;
        befund.anfang = anfang;
        // A character of the input gives the parser at most two units; with
        // no entity of the document's own, references only shorten.
        befund.werteKurz = !durchgang.hatDeklaration() &&
                           2 * durchgang.laengsterWertImText() <= READER_MAX_WERT_LAENGE;
        // A name cannot come from elsewhere without declarations.
        befund.ohneSchemaverweis = befund.stellenAusZeilen && !verweis;
        return befund;
    }
    Durchgang durchgang(false);
    laufUmgesetzt(durchgang, p + anfang, n - anfang, kodierung);
    Vorabbefund befund;
    befund.anfang = anfang;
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
