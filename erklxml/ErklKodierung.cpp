#include "erklxml/ErklKodierung.h"

#include "erklxml/ErklDurchgang.h"
#include "erklxml/ErklVorpruefung.h"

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

bool leerzeichen(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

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
    if (text.size() < 6 || text.substr(0, 5) != "<?xml" || !leerzeichen(text[5])) {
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
        const bool vorneLeer = pos > 0 && leerzeichen(dekl[pos - 1]);
        pos = i;
        if (!vorneLeer) {
            continue;
        }
        while (i < dekl.size() && std::strchr(" \t\r\n", dekl[i]) != nullptr) ++i;
        if (i >= dekl.size() || dekl[i] != '=') continue;
        ++i;
        while (i < dekl.size() && std::strchr(" \t\r\n", dekl[i]) != nullptr) ++i;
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

// The characters of UTF-16 or UCS-4 up to the first '>', those beyond
// ASCII as '?': enough for the XML declaration.
std::string breiterAnfang(const unsigned char* p, std::size_t n, int breite, bool grossEndig)
{
    std::string anfang;
    for (std::size_t i = 0; i + breite <= n && (anfang.empty() || anfang.back() != '>'); i += breite) {
        uint32_t c = 0;
        for (int b = 0; b < breite; ++b) {
            c = (c << 8) | p[i + (grossEndig ? b : breite - 1 - b)];
        }
        anfang.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return anfang;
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
        const std::string zeichen = breiterAnfang(p + anfang, n - anfang, breite, grossEndig);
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
                   (deklarationsAnfang.empty() || deklarationsAnfang.back() != '>')) {
                XMLSize_t gelesen = 0;
                const XMLSize_t gemacht = umsetzer->transcodeFrom(p + pos, std::min<std::size_t>(n - pos, 512), zeichen,
                                                                  512, gelesen, groessen);
                if (gelesen == 0) {
                    break;
                }
                pos += gelesen;
                for (XMLSize_t i = 0; i < gemacht && (deklarationsAnfang.empty() || deklarationsAnfang.back() != '>');
                     ++i) {
                    deklarationsAnfang.push_back(zeichen[i] < 0x80 ? static_cast<char>(zeichen[i]) : '?');
                }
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
    char32_t puffer[4096];
    std::size_t i = 0;
    while (i + breite <= n) {
        std::size_t k = 0;
        for (; k < 4096 && i + breite <= n; ++k, i += breite) {
            uint32_t c = 0;
            for (int b = 0; b < breite; ++b) {
                const uint32_t byte = p[i + (grossEndig ? b : breite - 1 - b)];
                c = (c << 8) | byte;
            }
            puffer[k] = c;
        }
        durchgang.lauf(puffer, k);
    }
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
    std::u16string name(kodierung.begin(), kodierung.end());
    xercesc::XMLTransService::Codes antwort = xercesc::XMLTransService::Ok;
    constexpr XMLSize_t BLOCK = 8192;
    std::unique_ptr<xercesc::XMLTranscoder> umsetzer;
    try {
        umsetzer.reset(xercesc::XMLPlatformUtils::fgTransService->makeNewTranscoderFor(
            reinterpret_cast<const XMLCh*>(name.c_str()), antwort, BLOCK, xercesc::XMLPlatformUtils::fgMemoryManager));
    } catch (const xercesc::XMLException&) {
        return false;
    }
    if (!umsetzer || antwort != xercesc::XMLTransService::Ok) {
        return false;
    }
    XMLCh zeichen[BLOCK];
    unsigned char groessen[BLOCK];
    std::size_t pos = 0;
    while (pos < n) {
        XMLSize_t gelesen = 0;
        XMLSize_t gemacht = 0;
        try {
            gemacht = umsetzer->transcodeFrom(p + pos, n - pos, zeichen, BLOCK, gelesen, groessen);
        } catch (const xercesc::XMLException&) {
            return false;
        }
        if (gelesen == 0) {
            return false;
        }
        pos += gelesen;
        durchgang.lauf(zeichen, gemacht);
    }
    return true;
}

} // namespace tavik::erklxml::vorpruefung
