#include "erklxml/ErklKodierung.h"

#include "erklxml/ErklDurchgang.h"
#include "erklxml/ErklVorpruefung.h"
#include "util/Utf8.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>

namespace tavik::erklxml::vorpruefung {

namespace {

// The characters a transcoder makes at a time.
constexpr XMLSize_t UMSETZER_BLOCK = 8192;

std::string grossbuchstaben(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The XML declaration at the start of a text, up to its first '>' (no
// value of it may hold one), with white space of any length; empty when
// the text does not begin with one (an instruction such as
// "<?xml-stylesheet" is none).
std::string_view deklaration(std::string_view text)
{
    if (text.size() < 6 || text.substr(0, 5) != "<?xml" || !tavik::util::isBlank(static_cast<unsigned char>(text[5]))) {
        return {};
    }
    return text.substr(0, text.find('>'));
}

// The XML declaration's pseudo-attribute `name`; empty when there is none.
std::string pseudoAttribut(std::string_view dekl, const char* name)
{
    if (dekl.empty()) {
        return {};
    }
    std::size_t pos = 5;
    const std::size_t laenge = std::strlen(name);
    while ((pos = dekl.find(name, pos)) != std::string::npos) {
        std::size_t i = pos + laenge;
        const bool vorneLeer = pos > 0 && tavik::util::isBlank(static_cast<unsigned char>(dekl[pos - 1]));
        pos = i;
        if (!vorneLeer) {
            continue;
        }
        while (i < dekl.size() && tavik::util::isBlank(static_cast<unsigned char>(dekl[i]))) ++i;
        if (i >= dekl.size() || dekl[i] != '=') continue;
        ++i;
        while (i < dekl.size() && tavik::util::isBlank(static_cast<unsigned char>(dekl[i]))) ++i;
        if (i >= dekl.size() || (dekl[i] != '"' && dekl[i] != '\'')) continue;
        const std::size_t schluss = dekl.find(dekl[i], i + 1);
        if (schluss == std::string::npos) return {};
        return std::string(dekl.substr(i + 1, schluss - i - 1));
    }
    return {};
}

// Encodings in which every byte below 0x80 is that ASCII character and no
// such byte is part of another character.
bool asciiTreu(const std::string& kodierung)
{
    const std::string k = grossbuchstaben(kodierung);
    for (const char* praefix : {"ISO-8859-", "ISO8859-", "ISO_8859-", "WINDOWS-125", "CP125"}) {
        if (k.rfind(praefix, 0) == 0) return true;
    }
    return k == "US-ASCII" || k == "ASCII" || k == "LATIN1" || k == "ISO-LATIN-1";
}

bool isUtf8(const std::string& kodierung)
{
    const std::string k = grossbuchstaben(kodierung);
    return k.empty() || k == "UTF-8" || k == "UTF8";
}

// The names of UTF-16 and UCS-4 without a byte order: the parser takes
// them only as confirming the width its first bytes showed, and over bytes
// of one byte a character it reads on in the encoding those bytes showed.
bool breitOhneReihenfolge(const std::string& kodierung)
{
    const std::string k = grossbuchstaben(kodierung);
    for (const char* name : {"UTF-16", "UTF16", "UCS-2", "UCS2", "ISO-10646-UCS-2", "IBM1200", "IBM-1200", "UCS-4",
                             "UCS4", "ISO-10646-UCS-4", "UTF-32"}) {
        if (k == name) return true;
    }
    return false;
}

// The unit of `breite` bytes at p, in the byte order given.
uint32_t breiteEinheit(const unsigned char* p, int breite, bool grossEndig)
{
    uint32_t c = 0;
    for (int b = 0; b < breite; ++b) {
        c = (c << 8) | p[grossEndig ? b : breite - 1 - b];
    }
    return c;
}

// Takes characters into the start of the document up to its first '>',
// those beyond ASCII as '?': enough for the XML declaration. Whether the
// start is complete.
template <typename Zeichen>
bool nimmAnfang(std::string& anfang, const Zeichen* zeichen, std::size_t n)
{
    for (std::size_t i = 0; i < n && (anfang.empty() || anfang.back() != '>'); ++i) {
        anfang.push_back(zeichen[i] < 0x80 ? static_cast<char>(zeichen[i]) : '?');
    }
    return !anfang.empty() && anfang.back() == '>';
}

// The characters of UTF-16 or UCS-4 of a known byte order, a buffer at a
// time, to `nimm` until it answers that it has enough.
template <typename Nimm>
void breitLesen(const unsigned char* p, std::size_t n, int breite, bool grossEndig, Nimm&& nimm)
{
    constexpr std::size_t PUFFER = 4096;
    char32_t puffer[PUFFER];
    std::size_t i = 0;
    while (i + breite <= n) {
        std::size_t k = 0;
        for (; k < PUFFER && i + breite <= n; ++k, i += breite) {
            puffer[k] = breiteEinheit(p + i, breite, grossEndig);
        }
        if (nimm(static_cast<const char32_t*>(puffer), k)) {
            return;
        }
    }
}

// The parser's own transcoder of that name; none where it has none.
std::unique_ptr<xercesc::XMLTranscoder> umsetzerFuer(const std::string& kodierung, XMLSize_t block)
{
    const std::u16string name(kodierung.begin(), kodierung.end());
    xercesc::XMLTransService::Codes antwort = xercesc::XMLTransService::Ok;
    std::unique_ptr<xercesc::XMLTranscoder> umsetzer(xercesc::XMLPlatformUtils::fgTransService->makeNewTranscoderFor(
        reinterpret_cast<const XMLCh*>(name.c_str()), antwort, block, xercesc::XMLPlatformUtils::fgMemoryManager));
    if (antwort != xercesc::XMLTransService::Ok) {
        umsetzer.reset();
    }
    return umsetzer;
}

// Decodes the bytes a block at a time, each block's characters to `nimm`
// until it answers that it has enough. False where the bytes do not decode;
// the transcoder may also throw its exception.
template <typename Nimm>
bool umgesetztLesen(xercesc::XMLTranscoder& umsetzer, const unsigned char* p, std::size_t n, Nimm&& nimm)
{
    XMLCh zeichen[UMSETZER_BLOCK];
    unsigned char groessen[UMSETZER_BLOCK];
    std::size_t pos = 0;
    while (pos < n) {
        XMLSize_t gelesen = 0;
        const XMLSize_t gemacht = umsetzer.transcodeFrom(p + pos, n - pos, zeichen, UMSETZER_BLOCK, gelesen, groessen);
        if (gelesen == 0) {
            return false;
        }
        pos += gelesen;
        if (nimm(static_cast<const XMLCh*>(zeichen), static_cast<std::size_t>(gemacht))) {
            return true;
        }
    }
    return true;
}

void pruefeVersion(std::string_view dekl)
{
    if (pseudoAttribut(dekl, "version") == "1.1") {
        throw Vorabfehler("Zeile 1 (Spalte 1): XML 1.1 wird nicht gelesen; eine Erklärung ist ein Dokument in "
                          "XML 1.0.");
    }
}

} // namespace

Kodierung erkenneKodierung(const std::string& xml)
{
    const auto* p = reinterpret_cast<const unsigned char*>(xml.data());
    const std::size_t n = xml.size();
    const auto beginnt = [&](std::initializer_list<unsigned char> bytes) {
        return n >= bytes.size() && std::equal(bytes.begin(), bytes.end(), p);
    };
    Kodierung ergebnis;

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
        std::string zeichen;
        breitLesen(p + anfang, n - anfang, breite, grossEndig,
                   [&](const char32_t* c, std::size_t k) { return nimmAnfang(zeichen, c, k); });
        pruefeVersion(deklaration(zeichen));
        if (!deklaration(zeichen).empty()) {
            ergebnis.deklarationsEnde = std::min(n, anfang + zeichen.size() * static_cast<std::size_t>(breite));
        }
        ergebnis.weg = Kodierung::BREIT;
        ergebnis.anfang = anfang;
        ergebnis.breite = breite;
        ergebnis.grossEndig = grossEndig;
        return ergebnis;
    }

    if (beginnt({0x4C, 0x6F, 0xA7, 0x94})) {
        // EBCDIC: the declaration names the code page.
        std::string deklarationsAnfang;
        try {
            const auto umsetzer = umsetzerFuer("IBM037", UMSETZER_BLOCK);
            if (umsetzer) {
                umgesetztLesen(*umsetzer, p, n,
                               [&](const XMLCh* c, std::size_t k) { return nimmAnfang(deklarationsAnfang, c, k); });
            }
        } catch (const xercesc::XMLException&) {
            ergebnis.weg = Kodierung::KEINER;
            return ergebnis;
        }
        pruefeVersion(deklaration(deklarationsAnfang));
        const std::string kodierung = pseudoAttribut(deklaration(deklarationsAnfang), "encoding");
        // In the code page of the first look one byte is one character.
        if (!deklaration(deklarationsAnfang).empty()) {
            ergebnis.deklarationsEnde = std::min(n, deklarationsAnfang.size());
        }
        ergebnis.weg = Kodierung::UMGESETZT;
        ergebnis.name = kodierung.empty() ? "IBM037" : kodierung;
        return ergebnis;
    }

    if (beginnt({0xEF, 0xBB, 0xBF})) {
        anfang = 3;
    }
    const std::string_view deklarationsAnfang = deklaration(std::string_view(xml).substr(anfang));
    pruefeVersion(deklarationsAnfang);
    if (!deklarationsAnfang.empty()) {
        ergebnis.deklarationsEnde = std::min(n, anfang + deklarationsAnfang.size() + 1);
    }
    const std::string kodierung = pseudoAttribut(deklarationsAnfang, "encoding");
    const bool utf8 = isUtf8(kodierung) || breitOhneReihenfolge(kodierung);
    ergebnis.anfang = anfang;
    ergebnis.utf8 = utf8;
    if (utf8 || asciiTreu(kodierung)) {
        ergebnis.weg = Kodierung::BYTES;
    } else {
        ergebnis.weg = Kodierung::UMGESETZT;
        ergebnis.name = kodierung;
    }
    return ergebnis;
}

// Characters of UTF-16 or UCS-4 of a known byte order.
void laufBreit(Durchgang& durchgang, const unsigned char* p, std::size_t n, int breite, bool grossEndig)
{
    breitLesen(p, n, breite, grossEndig, [&](const char32_t* c, std::size_t k) {
        durchgang.lauf(c, k);
        return false;
    });
}

// Decodes through the parser's own transcoder of that name; when there is
// none, or the bytes do not decode, the parser will say so itself, and the
// answer is false.
bool laufUmgesetzt(Durchgang& durchgang, const unsigned char* p, std::size_t n, const std::string& kodierung)
{
    // Only a name as XML writes it goes to the transcoding service; its
    // longest names have some forty letters.
    if (kodierung.empty() || kodierung.size() > 64 || !std::isalpha(static_cast<unsigned char>(kodierung[0])) ||
        !std::all_of(kodierung.begin(), kodierung.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
        })) {
        return false;
    }
    try {
        const auto umsetzer = umsetzerFuer(kodierung, UMSETZER_BLOCK);
        return umsetzer && umgesetztLesen(*umsetzer, p, n, [&](const XMLCh* c, std::size_t k) {
                   durchgang.lauf(c, k);
                   return false;
               });
    } catch (const xercesc::XMLException&) {
        return false;
    }
}

} // namespace tavik::erklxml::vorpruefung
