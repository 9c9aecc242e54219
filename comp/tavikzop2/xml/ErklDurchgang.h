#pragma once

#include "comp/tavikzop2/xml/ErklHandler.h"
#include "comp/tavikzop2/xml/ErklVorpruefung.h"
#include "comp/tavikzop2/xml/ReaderException.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tavik::zop2::vorpruefung {

// The markup of XML is ASCII; the pass reads the input as a sequence of
// characters and follows only as much of the grammar as it needs to know
// where a start tag, an attribute value or a text begins and ends:
// comments, processing instructions, CDATA sections and the document type
// declaration are passed over. Whatever it cannot make sense of is the
// parser's to report.
class Durchgang {
public:
    // utf8: the units are the bytes of UTF-8 text, checked as such.
    explicit Durchgang(bool utf8) : utf8(utf8) {}

    template <typename Einheit>
    void lauf(const Einheit* p, std::size_t n)
    {
        std::size_t i = 0;
        while (i < n) {
            // Runs of printable ASCII inside a value or a text only count.
            if ((zustand == WERT || zustand == TEXT) && fortsetzungen == 0) {
                const uint32_t ende = zustand == WERT ? anfuehrung : '<';
                std::size_t j = i;
                while (j < n && p[j] >= 0x20 && p[j] < 0x7F && static_cast<uint32_t>(p[j]) != ende) {
                    ++j;
                }
                if (j > i) {
                    uint64_t& laenge = zustand == WERT ? wertLaenge : textLaenge;
                    laenge += j - i;
                    spalte += j - i;
                    nachCr = false;
                    letzte = static_cast<uint32_t>(p[j - 1]);
                    if (laenge > (zustand == WERT ? READER_MAX_ROH_LAENGE : textGrenze)) {
                        fehler(zustand == WERT ? langerWert() : langerText());
                    }
                    i = j;
                    continue;
                }
            } else if (zustand == ENDTAG && fortsetzungen == 0) {
                // The name of an end tag only moves the column on.
                std::size_t j = i;
                while (j < n && p[j] >= 0x20 && p[j] < 0x7F && p[j] != '>') {
                    ++j;
                }
                if (j > i) {
                    spalte += j - i;
                    nachCr = false;
                    letzte = static_cast<uint32_t>(p[j - 1]);
                    i = j;
                    continue;
                }
            } else if (zustand == TAG && fortsetzungen == 0) {
                // The letters of a name.
                std::size_t j = i;
                while (j < n && p[j] > 0x20 && p[j] < 0x7F && p[j] != '=' && p[j] != '"' && p[j] != '\'' &&
                       p[j] != '>' && p[j] != '/') {
                    if (!imNamen) {
                        imNamen = true;
                        elementName = false;
                        nameLaenge = 0;
                        namensraumName = true;
                    }
                    ++nameLaenge;
                    if (elementName) {
                        blockBuchstabe(static_cast<uint32_t>(p[j]));
                    }
                    if (nameLaenge <= 6) {
                        namensraumName = namensraumName &&
                                         static_cast<uint32_t>(p[j]) == static_cast<uint32_t>("xmlns:"[nameLaenge - 1]);
                    }
                    ++j;
                }
                if (j > i) {
                    spalte += j - i;
                    nachCr = false;
                    letzte = static_cast<uint32_t>(p[j - 1]);
                    if (nameLaenge > READER_MAX_NAME_LAENGE) {
                        fehler(langerName());
                    }
                    i = j;
                    continue;
                }
            }
            einheit(static_cast<uint32_t>(p[i]));
            ++i;
        }
    }

    // The bytes of a whole document in UTF-8 or in an encoding where every
    // byte below 0x80 is that ASCII character. Takes the same states and
    // refusals as `lauf`, but keeps no line and column while it reads:
    // those are worked out from the bytes before the fault when there is
    // one. The common states read on in `schnell`; every other unit goes
    // through the full machine.
    // The document is given first; `laufBytes` reads on from i until it has
    // passed `grenze` (by at most a run of the common states), and returns
    // where it stopped, so that the bytes just read can be looked at again
    // while they are at hand.
    void beginne(const unsigned char* p, std::size_t n)
    {
        basis = p;
        umfang = n;
    }
    std::size_t laufBytes(std::size_t i, std::size_t grenze)
    {
        const unsigned char* p = basis;
        const std::size_t n = umfang;
        while (i < grenze) {
            if (fortsetzungen == 0) {
                i = schnell(p, i, n, grenze);
                if (i >= grenze) {
                    break;
                }
            }
            stelle = i;
            const uint32_t c = p[i];
            if (!utf8 || (c < 0x80 && fortsetzungen == 0) || utf8Byte(c)) {
                zeichen(c);
            }
            ++i;
        }
        return i;
    }

    // The fault found in a text outside the document, without position.
    std::string& fehlerOhnePosition() { return ohnePosition; }
    // Whether a document type or other declaration was begun.
    bool hatDeklaration() const { return mitDeklaration; }
    // The most characters of an attribute value in the input.
    uint64_t laengsterWertImText() const { return laengsterWert; }
    // For the text of an entity, which may stand anywhere: as inside the
    // data block throughout.
    void ohnePositionMelden()
    {
        nurText = true;
        imBlock = true;
        blockTiefe = SIZE_MAX;
        textGrenze = READER_MAX_ROH_LAENGE;
    }

private:
    enum Zustand : uint8_t {
        TEXT,
        LT,
        BANG,
        BANG_STRICH,
        KOMMENTAR,
        CDATA,
        PI,
        ENDTAG,
        TAG,
        WERT,
        DOCTYPE,
        DT_LITERAL,
        SUBSET,
        SUB_LITERAL,
        SUB_KOMMENTAR,
        SUB_PI,
        DEKLARATION,
    };

    [[noreturn]] void fehler(const std::string& text)
    {
        if (nurText) {
            ohnePosition = text;
            throw Abbruch{};
        }
        if (basis != nullptr) {
            stelleAus(basis, stelle);
        }
        throw ReaderException(READER_STRUKTURFEHLER,
                              "Zeile " + std::to_string(zeile) + " (Spalte " + std::to_string(spalte) + "): " + text);
    }

    [[gnu::always_inline]] void einheit(uint32_t c)
    {
        if (utf8 && (c >= 0x80 || fortsetzungen > 0)) {
            if (!utf8Byte(c)) {
                return; // a continuation byte: no character of its own
            }
        }
        zeichen(c);
        // The parser counts its columns in units of UTF-16: a character
        // beyond 16 bits takes two, as one code point or as a surrogate pair.
        weiter(c, !utf8 && c > 0xFFFF ? 2 : 1);
    }

    // Line and column after the unit c. Lines end as the parser ends them:
    // LF, CR, or CR LF as one; any other unit takes `spaltig` columns.
    [[gnu::always_inline]] void weiter(uint32_t c, uint32_t spaltig)
    {
        if (c == '\n') {
            if (!nachCr) {
                ++zeile;
            }
            spalte = 1;
            nachCr = false;
        } else if (c == '\r') {
            ++zeile;
            spalte = 1;
            nachCr = true;
        } else if (spaltig > 0) {
            nachCr = false;
            spalte += spaltig;
        }
    }

    // True when the byte begins a character.
    bool utf8Byte(uint32_t b)
    {
        if (fortsetzungen > 0) {
            if (b >= unten && b <= oben) {
                --fortsetzungen;
                unten = 0x80;
                oben = 0xBF;
                return false;
            }
            fortsetzungen = 0;
            fehler(b < 0x80 ? "Unvollständige UTF-8-Folge vor dem Zeichen " + hex(b) + "."
                            : "Ungültiges UTF-8-Byte " + hex(b) + ".");
        }
        if (b < 0x80) {
            return true;
        }
        unten = 0x80;
        oben = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            fortsetzungen = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            fortsetzungen = 2;
            if (b == 0xE0) {
                unten = 0xA0;
            } else if (b == 0xED) {
                oben = 0x9F;
            }
        } else if (b >= 0xF0 && b <= 0xF4) {
            fortsetzungen = 3;
            if (b == 0xF0) {
                unten = 0x90;
            } else if (b == 0xF4) {
                oben = 0x8F;
            }
        } else {
            fehler("Ungültiges UTF-8-Byte " + hex(b) + ".");
        }
        return true;
    }

    static std::string hex(uint32_t b)
    {
        static const char ziffern[] = "0123456789ABCDEF";
        return std::string("0x") + ziffern[(b >> 4) & 0xF] + ziffern[b & 0xF];
    }

    static std::string langerText()
    {
        return "Ein Text ist in der Eingabe länger als " + std::to_string(READER_MAX_ROH_LAENGE) + " Zeichen.";
    }
    static std::string langerName()
    {
        return "Ein Name ist länger als " + std::to_string(READER_MAX_NAME_LAENGE) + " Zeichen.";
    }
    static std::string langerWert()
    {
        return "Ein Attributwert ist in der Eingabe länger als " + std::to_string(READER_MAX_ROH_LAENGE) + " Zeichen.";
    }

    static void schiebe(uint32_t& letzte, uint32_t c) { letzte = ((letzte << 8) | (c < 0x80 ? c : 0xFF)) & 0xFFFFFF; }

    // Bytes that go on a name in a start tag without ending it.
    static constexpr std::array<bool, 256> NAMENSBYTES = [] {
        std::array<bool, 256> t{};
        for (int b = 0x21; b < 0x7F; ++b) {
            t[b] = b != '=' && b != '"' && b != '\'' && b != '>' && b != '/';
        }
        return t;
    }();

    // Reads from i on at a character's beginning for as long as the state
    // is text, a start or end tag or a value and the bytes are ASCII (or
    // the encoding has one byte a character), exactly as `zeichen` would;
    // the place of the first byte it leaves to `zeichen`, or n, or the end
    // of the first run it finishes at or beyond `grenze`. It keeps
    // `letzte` only where it is asked: in comments and at a tag's end. The
    // other markup that looks back begins with characters that `zeichen`
    // reads and notes itself.
    [[gnu::always_inline]] std::size_t schnell(const unsigned char* p, std::size_t i, std::size_t n, std::size_t grenze)
    {
        for (;;) {
            if (i >= grenze) {
                return i;
            }
            switch (zustand) {
            case TEXT: {
                const std::size_t j = bisZu(p, i, n, '<');
                if (j > i) {
                    zaehle(textLaenge, textGrenze, p, i, j, n, '<', langerText);
                    i = j;
                }
                if (i + 1 >= n) {
                    return i;
                }
                const unsigned char c = p[i + 1];
                if (p[i] != '<' || c >= 0x80 || c == '!' || c == '?') {
                    return i;
                }
                i += 2;
                if (c == '/') {
                    zustand = ENDTAG;
                } else {
                    stelle = i - 1;
                    startTag(c);
                }
                continue;
            }
            case ENDTAG: {
                // Nothing in an end tag counts but its end.
                i = bisZu(p, i, n, '>');
                if (i >= n || p[i] != '>') {
                    return i;
                }
                endTagEnde();
                ++i;
                continue;
            }
            case WERT: {
                const std::size_t j = bisZu(p, i, n, static_cast<unsigned char>(anfuehrung));
                if (j > i) {
                    zaehle(wertLaenge, READER_MAX_ROH_LAENGE, p, i, j, n, anfuehrung, langerWert);
                    i = j;
                }
                if (i >= n || p[i] != anfuehrung) {
                    return i;
                }
                wertEnde();
                zustand = TAG;
                imNamen = false;
                ++i;
                continue;
            }
            case KOMMENTAR: {
                // A comment ends at the first "-->".
                const std::size_t j = bisZu(p, i, n, '>');
                if (stueckLaenge + (j - i) > stueckGrenze) {
                    stelle = i + static_cast<std::size_t>(stueckGrenze - stueckLaenge);
                    fehler(langesStueck());
                }
                stueckLaenge += j - i;
                for (std::size_t k = j - i > 3 ? j - 3 : i; k < j; ++k) {
                    schiebe(letzte, p[k]);
                }
                i = j;
                if (i >= n || p[i] != '>') {
                    return i;
                }
                const uint32_t vorher = letzte;
                schiebe(letzte, '>');
                if ((vorher & 0xFFFF) == (('-' << 8) | '-')) {
                    zustand = TEXT;
                } else {
                    stelle = i;
                    stueckZeichen();
                }
                ++i;
                continue;
            }
            case TAG:
                while (i < n) {
                    unsigned char b = p[i];
                    if (NAMENSBYTES[b]) {
                        i = nameLauf(p, i, n);
                        if (i >= n) {
                            return i;
                        }
                        b = p[i];
                    }
                    if (b == ' ') {
                        i = nachLeerzeichen(p, i, n);
                        if (zustand != TAG) {
                            break;
                        }
                        continue;
                    }
                    // An attribute's value mostly follows its '=' at once.
                    if (b == '=' && i + 1 < n && (p[i + 1] == '"' || p[i + 1] == '\'')) {
                        stelle = i;
                        tagZeichen(b);
                        const unsigned char zeichen = p[i + 1];
                        stelle = i + 1;
                        tagZeichen(zeichen);
                        i += 2;
                        const std::size_t j = bisZu(p, i, n, zeichen);
                        if (j > i) {
                            zaehle(wertLaenge, READER_MAX_ROH_LAENGE, p, i, j, n, anfuehrung, langerWert);
                            i = j;
                        }
                        if (i >= n || p[i] != zeichen) {
                            return i;
                        }
                        wertEnde();
                        zustand = TAG;
                        imNamen = false;
                        ++i;
                        continue;
                    }
                    if (b >= 0x80 && utf8) {
                        return i;
                    }
                    stelle = i;
                    if (b == '>') {
                        // All that a tag's end asks of the characters before.
                        letzte = (static_cast<uint32_t>(p[i - 1] < 0x80 ? p[i - 1] : 0xFF) << 8) | b;
                    }
                    tagZeichen(b);
                    ++i;
                    if (zustand != TAG) {
                        break;
                    }
                }
                if (i >= n) {
                    return i;
                }
                continue;
            default: return i;
            }
        }
    }

    // Line and column after the first k bytes of the document, counted as
    // `einheit` counts them.
    void stelleAus(const unsigned char* p, std::size_t k)
    {
        zeile = 1;
        spalte = 1;
        nachCr = false;
        for (std::size_t i = 0; i < k; ++i) {
            const unsigned char b = p[i];
            // In UTF-8 the first byte of a character takes its column, and a
            // whole character of four bytes (one beyond 16 bits) a second.
            weiter(b, !utf8 || b < 0x80 ? 1 : b < 0xC0 ? 0 : b >= 0xF0 && i + 3 < k ? 2 : 1);
        }
    }

    // The end of a run from i: the first byte `ende`, or in UTF-8 the first
    // byte beyond ASCII, or n.
    std::size_t bisZu(const unsigned char* p, std::size_t i, std::size_t n, unsigned char ende) const
    {
        if (!utf8) {
            const void* q = std::memchr(p + i, ende, n - i);
            return q != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(q) - p) : n;
        }
#if defined(__SSE2__)
        // Sixteen bytes at a time: a byte equal to `ende` or with its top bit set.
        const __m128i muster16 = _mm_set1_epi8(static_cast<char>(ende));
        while (i + 16 <= n) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const auto treffer = static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, muster16), x)));
            if (treffer != 0) {
                return i + static_cast<std::size_t>(std::countr_zero(treffer));
            }
            i += 16;
        }
#endif
        if constexpr (std::endian::native == std::endian::little) {
            // Eight bytes at a time: a byte equal to `ende` or with its top bit set.
            constexpr uint64_t EINS = 0x0101010101010101ull;
            constexpr uint64_t OBEN = 0x8080808080808080ull;
            const uint64_t muster = EINS * ende;
            while (i + 8 <= n) {
                uint64_t wort;
                std::memcpy(&wort, p + i, 8);
                const uint64_t x = wort ^ muster;
                const uint64_t treffer = ((x - EINS) & ~x & OBEN) | (wort & OBEN);
                if (treffer != 0) {
                    return i + static_cast<std::size_t>(std::countr_zero(treffer) / 8);
                }
                i += 8;
            }
        }
        while (i < n && p[i] != ende && p[i] < 0x80) {
            ++i;
        }
        return i;
    }

    // Adds the characters p[i, j), one a byte, to a text's or value's length.
    // Beyond the bound the fault stands where `lauf` finds it: at the end of
    // a run of printable ASCII when the character that passes the bound is in
    // one, else at that character.
    void zaehle(uint64_t& laenge, uint64_t bis, const unsigned char* p, std::size_t i, std::size_t j, std::size_t n,
                uint32_t ende, std::string (*meldung)())
    {
        if (laenge + (j - i) > bis) {
            std::size_t k = i + static_cast<std::size_t>(bis - laenge);
            const auto druckbar = [&](unsigned char b) { return b >= 0x20 && b < 0x7F && b != ende; };
            if (druckbar(p[k])) {
                while (k < n && druckbar(p[k])) {
                    ++k;
                }
            }
            stelle = k;
            fehler(meldung());
        }
        laenge += j - i;
    }

#if defined(__SSE2__)
    // The bytes of sixteen that end a name, by kind, a bit each: '=', '"',
    // '\'' and the others (those below '!', those from 0x7F on, '>' and '/').
    struct Namensgrenzen {
        uint32_t gleiche;
        uint32_t doppelte;
        uint32_t einfache;
        uint32_t andere;
        uint32_t alle() const { return gleiche | doppelte | einfache | andere; }
    };
    static Namensgrenzen namensgrenzen(__m128i x)
    {
        const auto maske = [](__m128i m) { return static_cast<uint32_t>(_mm_movemask_epi8(m)); };
        const __m128i doppelt = _mm_set1_epi8('"');
        // Each plus one, as signed bytes, those below '!' and those from 0x7F
        // on are less than '"'.
        const __m128i steuer = _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(1)), doppelt);
        return {maske(_mm_cmpeq_epi8(x, _mm_set1_epi8('='))), maske(_mm_cmpeq_epi8(x, doppelt)),
                maske(_mm_cmpeq_epi8(x, _mm_set1_epi8('\''))),
                maske(_mm_or_si128(steuer, _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('>')),
                                                        _mm_cmpeq_epi8(x, _mm_set1_epi8('/')))))};
    }
#endif

    // The first byte from i that is not in NAMENSBYTES, or n.
    static std::size_t namensEnde(const unsigned char* p, std::size_t i, std::size_t n)
    {
#if defined(__SSE2__)
        // Sixteen bytes at a time.
        while (i + 16 <= n) {
            const uint32_t ende = namensgrenzen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))).alle();
            if (ende != 0) {
                return i + static_cast<std::size_t>(std::countr_zero(ende));
            }
            i += 16;
        }
#endif
        while (i < n && NAMENSBYTES[p[i]]) {
            ++i;
        }
        return i;
    }

    // A blank in a start tag at i and what follows it: the common attribute,
    // whose name, '=', quotes and value fit in sixteen bytes, is read as a
    // whole, as many as follow each other with a blank before each; all the
    // rest is left to the loop over the tag. The place after what was read.
    [[gnu::always_inline]] std::size_t nachLeerzeichen(const unsigned char* p, std::size_t i, std::size_t n)
    {
        imNamen = false;
#if defined(__SSE2__)
        while (i + 16 <= n) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const Namensgrenzen grenzen = namensgrenzen(x);
            const uint32_t gleiche = grenzen.gleiche;
            const uint32_t doppelte = grenzen.doppelte;
            const uint32_t einfache = grenzen.einfache;
            // Byte 0 is the blank; the name from byte 1 to its '=' at k, the
            // quote at k + 1, the value up to the same quote at e.
            const uint32_t keinName = grenzen.alle() & ~1u;
            const int k = std::countr_zero(keinName | 0x10000u);
            if (k < 2 || k > 13 || ((gleiche >> k) & 1) == 0) {
                break;
            }
            uint32_t anfuehrungen;
            if ((doppelte >> (k + 1)) & 1) {
                anfuehrungen = doppelte;
            } else if ((einfache >> (k + 1)) & 1) {
                anfuehrungen = einfache;
            } else {
                break;
            }
            const uint32_t wertEnden =
                (anfuehrungen | (utf8 ? static_cast<uint32_t>(_mm_movemask_epi8(x)) : 0u)) >> (k + 2);
            if (wertEnden == 0) {
                break;
            }
            const int e = k + 2 + std::countr_zero(wertEnden);
            if (((anfuehrungen >> e) & 1) == 0) {
                break;
            }
            // The name.
            const unsigned char* name = p + i + 1;
            elementName = false;
            nameLaenge = static_cast<uint64_t>(k - 1);
            namensraumName = name[0] == 'x';
            for (int m = 1; namensraumName && m < k - 1 && m < 6; ++m) {
                namensraumName = name[m] == static_cast<unsigned char>("xmlns:"[m]);
            }
            stelle = i + static_cast<std::size_t>(k);
            gleichheitszeichen();
            // The value.
            anfuehrung = p[i + static_cast<std::size_t>(k) + 1];
            wertLaenge = static_cast<uint64_t>(e - k - 2);
            wertEnde();
            i += static_cast<std::size_t>(e) + 1;
            if (i + 1 < n && p[i] != ' ') {
                // The tag's end, as the loop over the tag reads it.
                const bool leer = p[i] == '/' && p[i + 1] == '>';
                if (leer || p[i] == '>') {
                    const std::size_t ende = leer ? i + 1 : i;
                    stelle = ende;
                    letzte = (static_cast<uint32_t>(p[ende - 1]) << 8) | '>';
                    tagZeichen('>');
                    return ende + 1;
                }
            }
            if (i >= n || p[i] != ' ') {
                return i;
            }
        }
#endif
        return i + 1;
    }

    // The letters of a name in a start tag from i, as `lauf` reads them; the
    // end of the run.
    [[gnu::always_inline]] std::size_t nameLauf(const unsigned char* p, std::size_t i, std::size_t n)
    {
        const std::size_t j = namensEnde(p, i, n);
        if (j == i) {
            return i;
        }
        if (!imNamen) {
            imNamen = true;
            elementName = false;
            nameLaenge = 0;
            namensraumName = true;
        }
        // Only an attribute's name may declare a namespace.
        if (!elementName && namensraumName && nameLaenge < 6) {
            for (std::size_t k = i; k < j && nameLaenge + (k - i) < 6 && namensraumName; ++k) {
                namensraumName = p[k] == static_cast<unsigned char>("xmlns:"[nameLaenge + (k - i)]);
            }
        }
        if (elementName) {
            for (std::size_t k = i; k < j; ++k) {
                blockBuchstabe(p[k]);
            }
        }
        nameLaenge += j - i;
        if (nameLaenge > READER_MAX_NAME_LAENGE) {
            stelle = j;
            fehler(langerName());
        }
        return j;
    }

    void wertEnde()
    {
        if (imBlock) {
            laengsterWert = std::max(laengsterWert, wertLaenge);
        }
    }

    // A letter of an element's name: whether its local part is
    // "Nutzdatenblock" so far.
    void blockBuchstabe(uint32_t c)
    {
        static constexpr std::string_view BLOCK = "Nutzdatenblock";
        if (c == ':') {
            blockTreffer = 0;
        } else if (blockTreffer < BLOCK.size() && c == static_cast<unsigned char>(BLOCK[blockTreffer])) {
            ++blockTreffer;
        } else {
            blockTreffer = KEIN_BLOCK;
        }
    }

    void textZeichen()
    {
        if (++textLaenge > textGrenze) {
            fehler(langerText());
        }
    }

    // A comment, processing instruction or CDATA section, which the parser
    // holds whole wherever it stands: bounded as a value is, its own
    // closing marks ("--", "?", "]]" and the "CDATA[" after "<![") aside.
    enum Stueck : uint8_t { STUECK_KOMMENTAR, STUECK_PI, STUECK_CDATA };
    void beginneStueck(Stueck art)
    {
        stueck = art;
        stueckLaenge = 0;
        stueckGrenze = READER_MAX_ROH_LAENGE + (art == STUECK_PI ? 1 : art == STUECK_KOMMENTAR ? 2 : 8);
    }
    void stueckZeichen()
    {
        if (++stueckLaenge > stueckGrenze) {
            fehler(langesStueck());
        }
    }
    std::string langesStueck() const
    {
        static constexpr const char* ART[] = {"Ein Kommentar ist", "Eine Verarbeitungsanweisung ist",
                                              "Ein CDATA-Abschnitt ist"};
        return std::string(ART[stueck]) + " in der Eingabe länger als " + std::to_string(READER_MAX_ROH_LAENGE) +
               " Zeichen.";
    }

    [[gnu::always_inline]] void zeichen(uint32_t c)
    {
        const uint32_t vorher = letzte;
        letzte = ((letzte << 8) | (c < 0x80 ? c : 0xFF)) & 0xFFFFFF;
        switch (zustand) {
        case TEXT:
            if (c == '<') {
                zustand = LT;
            } else {
                textZeichen();
            }
            return;
        case LT:
            if (c == '!') {
                zustand = BANG;
            } else if (c == '?') {
                zustand = PI;
                beginneStueck(STUECK_PI);
            } else if (c == '/') {
                zustand = ENDTAG;
            } else {
                startTag(c);
            }
            return;
        case BANG:
            if (c == '-') {
                zustand = BANG_STRICH;
            } else if (c == '[') {
                zustand = CDATA;
                beginneStueck(STUECK_CDATA);
            } else if (c == 'D') {
                zustand = DOCTYPE;
                mitDeklaration = true;
            } else {
                zustand = DEKLARATION;
                mitDeklaration = true;
            }
            return;
        case BANG_STRICH:
            zustand = c == '-' ? KOMMENTAR : DEKLARATION;
            mitDeklaration = mitDeklaration || c != '-';
            letzte = 0;
            beginneStueck(STUECK_KOMMENTAR);
            return;
        case KOMMENTAR:
            if (c == '>' && (vorher & 0xFFFF) == (('-' << 8) | '-')) {
                zustand = TEXT;
            } else {
                stueckZeichen();
            }
            return;
        case CDATA:
            if (c == '>' && (vorher & 0xFFFF) == ((']' << 8) | ']')) {
                zustand = TEXT;
            } else {
                textZeichen();
                stueckZeichen();
            }
            return;
        case PI:
            if (c == '>' && (vorher & 0xFF) == '?') {
                zustand = TEXT;
            } else {
                stueckZeichen();
            }
            return;
        case ENDTAG:
            if (c == '>') {
                endTagEnde();
            }
            return;
        case TAG: tagZeichen(c); return;
        case WERT:
            if (c == anfuehrung) {
                wertEnde();
                zustand = TAG;
                imNamen = false;
            } else if (++wertLaenge > READER_MAX_ROH_LAENGE) {
                fehler(langerWert());
            }
            return;
        case DOCTYPE:
            if (c == '"' || c == '\'') {
                anfuehrung = c;
                zustand = DT_LITERAL;
            } else if (c == '[') {
                zustand = SUBSET;
            } else if (c == '>') {
                zustand = TEXT;
            }
            return;
        case DT_LITERAL:
            if (c == anfuehrung) {
                zustand = DOCTYPE;
            }
            return;
        case SUBSET:
            if (c == '"' || c == '\'') {
                anfuehrung = c;
                zustand = SUB_LITERAL;
            } else if (c == '-' && vorher == (('<' << 16) | ('!' << 8) | '-')) {
                zustand = SUB_KOMMENTAR;
                letzte = 0;
                beginneStueck(STUECK_KOMMENTAR);
            } else if (c == '?' && (vorher & 0xFF) == '<') {
                zustand = SUB_PI;
                beginneStueck(STUECK_PI);
            } else if (c == ']') {
                zustand = DOCTYPE;
            }
            return;
        case SUB_LITERAL:
            if (c == anfuehrung) {
                zustand = SUBSET;
            }
            return;
        case SUB_KOMMENTAR:
            if (c == '>' && (vorher & 0xFFFF) == (('-' << 8) | '-')) {
                zustand = SUBSET;
            } else {
                stueckZeichen();
            }
            return;
        case SUB_PI:
            if (c == '>' && (vorher & 0xFF) == '?') {
                zustand = SUBSET;
            } else {
                stueckZeichen();
            }
            return;
        case DEKLARATION:
            if (c == '>') {
                zustand = TEXT;
            }
            return;
        }
    }

    static bool leer(uint32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void nameZeichen(uint32_t c)
    {
        if (++nameLaenge > READER_MAX_NAME_LAENGE) {
            fehler(langerName());
        }
        if (elementName) {
            blockBuchstabe(c);
        }
        if (nameLaenge <= 6) {
            namensraumName = namensraumName && c == static_cast<uint32_t>("xmlns:"[nameLaenge - 1]);
        }
    }

    // The first character of a start tag's name, after the '<'.
    void startTag(uint32_t c)
    {
        zustand = TAG;
        attribute = 0;
        namensraeume = 0;
        imNamen = true;
        nameLaenge = 0;
        elementName = true;
        blockTreffer = 0;
        nameZeichen(c);
    }

    void endTagEnde()
    {
        if (imBlock && offen.size() == blockTiefe) {
            imBlock = false;
            textGrenze = UINT64_MAX;
        }
        if (!offen.empty()) {
            inKraft -= offen.back();
            offen.pop_back();
        }
        textLaenge = 0;
        zustand = TEXT;
    }

    // The '=' of an attribute in a start tag.
    [[gnu::always_inline]] void gleichheitszeichen()
    {
        imNamen = false;
        if (++attribute > READER_MAX_ATTRIBUTE) {
            fehler("Ein Element hat mehr als " + std::to_string(READER_MAX_ATTRIBUTE) + " Attribute.");
        }
        // "xmlns" or "xmlns:" and a prefix; a shorter name that only
        // begins like it ("x", "xml") declares nothing.
        if (namensraumName && !elementName && nameLaenge >= 5) {
            ++namensraeume;
            if (++inKraft > READER_MAX_NAMENSRAEUME) {
                fehler("Mehr als " + std::to_string(READER_MAX_NAMENSRAEUME) +
                       " Namensraum-Deklarationen gelten zugleich.");
            }
        }
    }

    [[gnu::always_inline]] void tagZeichen(uint32_t c)
    {
        if (c == '"' || c == '\'') {
            anfuehrung = c;
            wertLaenge = 0;
            zustand = WERT;
            return;
        }
        if (c == '>') {
            // letzte ends with the '>'.
            if ((letzte >> 8 & 0xFF) != '/') {
                offen.push_back(namensraeume);
                if (!imBlock && blockTreffer == BLOCK_NAME) {
                    imBlock = true;
                    blockTiefe = offen.size();
                    textGrenze = READER_MAX_ROH_LAENGE;
                }
            } else {
                inKraft -= namensraeume;
            }
            textLaenge = 0;
            zustand = TEXT;
            return;
        }
        if (c == '=') {
            gleichheitszeichen();
            return;
        }
        if (leer(c) || c == '/') {
            if (imNamen) {
                imNamen = false;
            }
            return;
        }
        if (!imNamen) {
            imNamen = true;
            elementName = false;
            nameLaenge = 0;
            namensraumName = true;
        }
        nameZeichen(c);
    }

    const bool utf8;
    bool nurText = false;
    bool mitDeklaration = false;
    // In `laufBytes`: the document, its length and the place of the unit
    // being read.
    const unsigned char* basis = nullptr;
    std::size_t umfang = 0;
    std::size_t stelle = 0;
    std::string ohnePosition;

    Zustand zustand = TEXT;
    uint64_t zeile = 1;
    uint64_t spalte = 1;
    bool nachCr = false;
    // The last three characters (non-ASCII as 0xFF), for the ends of
    // comments, sections, instructions and empty-element tags.
    uint32_t letzte = 0;

    uint32_t fortsetzungen = 0;
    uint32_t unten = 0x80;
    uint32_t oben = 0xBF;

    uint64_t textLaenge = 0;
    uint64_t wertLaenge = 0;
    // The comment, instruction or section being read: its kind, its units
    // so far and their bound.
    Stueck stueck = STUECK_KOMMENTAR;
    uint64_t stueckLaenge = 0;
    uint64_t stueckGrenze = 0;
    uint64_t laengsterWert = 0;
    uint64_t nameLaenge = 0;
    uint32_t anfuehrung = 0;
    uint32_t attribute = 0;
    uint32_t namensraeume = 0;
    bool imNamen = false;
    bool elementName = false;
    bool namensraumName = false;
    // The namespace declarations of each open element and their sum.
    std::vector<uint32_t> offen;
    uint64_t inKraft = 0;
    // Texts count only inside the data block, whose element has the depth
    // blockTiefe in offen: there `textGrenze` is their bound. A value is
    // held whole by the parser wherever it stands, so the same bound holds
    // for it everywhere.
    // Of the element name being read, blockTreffer letters of its local
    // part match "Nutzdatenblock" (KEIN_BLOCK: it is another name).
    static constexpr uint32_t BLOCK_NAME = 14;
    static constexpr uint32_t KEIN_BLOCK = BLOCK_NAME + 1;
    bool imBlock = false;
    std::size_t blockTiefe = 0;
    uint32_t blockTreffer = KEIN_BLOCK;
    uint64_t textGrenze = UINT64_MAX;

public:
    struct Abbruch {};
};

} // namespace tavik::zop2::vorpruefung
