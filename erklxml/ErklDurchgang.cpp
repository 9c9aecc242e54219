#include "erklxml/ErklDurchgang.h"

#include "erklxml/ErklEntitaeten.h"
#include "erklxml/ErklGrenzen.h"
#include "erklxml/ErklVorpruefung.h"
#include "erklxml/ErklXmlNamen.h"
#include "util/Utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace tavik::erklxml::vorpruefung {

namespace {

using D = Durchgang;

constexpr D::Klasse klasseVon(uint32_t c)
{
    switch (c) {
    case '<': return D::K_LT;
    case '>': return D::K_GT;
    case '!': return D::K_BANG;
    case '?': return D::K_FRAGE;
    case '/': return D::K_SCHRAEG;
    case '-': return D::K_STRICH;
    case '[': return D::K_AUF;
    case ']': return D::K_ZU;
    case 'D': return D::K_D;
    case '=': return D::K_GLEICH;
    case '"': return D::K_DOPPELT;
    case '\'': return D::K_EINFACH;
    default: return tavik::util::isBlank(c) ? D::K_LEER : D::SONST;
    }
}

constexpr std::array<D::Klasse, 128> KLASSE = [] {
    std::array<D::Klasse, 128> t{};
    for (uint32_t c = 0; c < 128; ++c) {
        t[c] = klasseVon(c);
    }
    return t;
}();

[[gnu::always_inline]] inline D::Klasse klasse(uint32_t c) { return c < 0x80 ? KLASSE[c] : D::SONST; }

using Tabelle = std::array<std::array<D::Schritt, D::KLASSEN>, D::ZUSTAENDE>;

// The grammar. Each row first gives every class one step, then the classes
// that step elsewhere; `wie` takes over another state's row.
constexpr Tabelle TABELLE = [] {
    Tabelle t{};
    const auto zeile = [&](D::Zustand z, D::Zustand nach, D::Aktion tue = D::NICHTS) {
        for (D::Schritt& s : t[z]) {
            s = {nach, tue};
        }
    };
    const auto bei = [&](D::Zustand z, D::Klasse k, D::Zustand nach, D::Aktion tue = D::NICHTS) {
        t[z][k] = {nach, tue};
    };
    const auto wie = [&](D::Zustand z, D::Zustand vorbild) { t[z] = t[vorbild]; };

    zeile(D::TEXT, D::TEXT, D::TEXT_ZAEHLEN);
    bei(D::TEXT, D::K_LT, D::LT);
    // Whatever else follows a '<' begins an element's name, for the parser
    // to judge.
    zeile(D::LT, D::TAG, D::START_TAG);
    bei(D::LT, D::K_BANG, D::BANG);
    bei(D::LT, D::K_FRAGE, D::PI_FRAGE, D::UNTERBRECHUNG); // "<?>" ends where it begins
    bei(D::LT, D::K_SCHRAEG, D::ENDTAG);
    zeile(D::BANG, D::DEKLARATION, D::DEKLARIERT);
    bei(D::BANG, D::K_STRICH, D::BANG_STRICH);
    bei(D::BANG, D::K_AUF, D::CDATA, D::UNTERBRECHUNG);
    bei(D::BANG, D::K_D, D::DOCTYPE, D::DEKLARIERT);
    zeile(D::BANG_STRICH, D::DEKLARATION, D::DEKLARIERT);
    bei(D::BANG_STRICH, D::K_STRICH, D::KOMMENTAR, D::UNTERBRECHUNG);

    // A comment ends at the first "-->" after its "<!--".
    zeile(D::KOMMENTAR, D::KOMMENTAR);
    bei(D::KOMMENTAR, D::K_STRICH, D::KOMMENTAR_STRICH);
    zeile(D::KOMMENTAR_STRICH, D::KOMMENTAR);
    bei(D::KOMMENTAR_STRICH, D::K_STRICH, D::KOMMENTAR_STRICHE);
    zeile(D::KOMMENTAR_STRICHE, D::KOMMENTAR);
    bei(D::KOMMENTAR_STRICHE, D::K_STRICH, D::KOMMENTAR_STRICHE);
    bei(D::KOMMENTAR_STRICHE, D::K_GT, D::TEXT);

    // A section is text up to its "]]>", the brackets with it.
    zeile(D::CDATA, D::CDATA, D::CDATA_ZAEHLEN);
    bei(D::CDATA, D::K_ZU, D::CDATA_KLAMMER, D::CDATA_ZAEHLEN);
    zeile(D::CDATA_KLAMMER, D::CDATA, D::CDATA_ZAEHLEN);
    bei(D::CDATA_KLAMMER, D::K_ZU, D::CDATA_KLAMMERN, D::CDATA_ZAEHLEN);
    zeile(D::CDATA_KLAMMERN, D::CDATA, D::CDATA_ZAEHLEN);
    bei(D::CDATA_KLAMMERN, D::K_ZU, D::CDATA_KLAMMERN, D::CDATA_ZAEHLEN);
    bei(D::CDATA_KLAMMERN, D::K_GT, D::TEXT);

    zeile(D::PI, D::PI);
    bei(D::PI, D::K_FRAGE, D::PI_FRAGE);
    zeile(D::PI_FRAGE, D::PI);
    bei(D::PI_FRAGE, D::K_FRAGE, D::PI_FRAGE);
    bei(D::PI_FRAGE, D::K_GT, D::TEXT);

    // Nothing in an end tag counts but its end.
    zeile(D::ENDTAG, D::ENDTAG);
    bei(D::ENDTAG, D::K_GT, D::TEXT, D::END_TAG_ENDE);

    zeile(D::TAG, D::TAG, D::NAME_ZEICHEN);
    bei(D::TAG, D::K_LEER, D::TAG, D::NAME_ENDE);
    bei(D::TAG, D::K_SCHRAEG, D::TAG_SCHRAEG, D::NAME_ENDE);
    bei(D::TAG, D::K_GLEICH, D::TAG, D::GLEICH);
    bei(D::TAG, D::K_DOPPELT, D::WERT_DOPPELT, D::WERT_BEGINN);
    bei(D::TAG, D::K_EINFACH, D::WERT_EINFACH, D::WERT_BEGINN);
    bei(D::TAG, D::K_GT, D::TEXT, D::TAG_ENDE);
    wie(D::TAG_SCHRAEG, D::TAG);
    bei(D::TAG_SCHRAEG, D::K_GT, D::TEXT, D::LEER_ENDE);
    zeile(D::WERT_DOPPELT, D::WERT_DOPPELT, D::WERT_ZAEHLEN);
    bei(D::WERT_DOPPELT, D::K_DOPPELT, D::TAG, D::WERT_ENDE);
    zeile(D::WERT_EINFACH, D::WERT_EINFACH, D::WERT_ZAEHLEN);
    bei(D::WERT_EINFACH, D::K_EINFACH, D::TAG, D::WERT_ENDE);

    // The document type: its literals, and the internal subset with its
    // literals, comments and instructions, where a ']' or '>' ends nothing.
    zeile(D::DOCTYPE, D::DOCTYPE);
    bei(D::DOCTYPE, D::K_DOPPELT, D::DT_DOPPELT);
    bei(D::DOCTYPE, D::K_EINFACH, D::DT_EINFACH);
    bei(D::DOCTYPE, D::K_AUF, D::SUBSET);
    bei(D::DOCTYPE, D::K_GT, D::TEXT);
    zeile(D::DT_DOPPELT, D::DT_DOPPELT);
    bei(D::DT_DOPPELT, D::K_DOPPELT, D::DOCTYPE);
    zeile(D::DT_EINFACH, D::DT_EINFACH);
    bei(D::DT_EINFACH, D::K_EINFACH, D::DOCTYPE);
    zeile(D::SUBSET, D::SUBSET);
    bei(D::SUBSET, D::K_DOPPELT, D::SUB_DOPPELT);
    bei(D::SUBSET, D::K_EINFACH, D::SUB_EINFACH);
    bei(D::SUBSET, D::K_LT, D::SUB_LT);
    bei(D::SUBSET, D::K_ZU, D::DOCTYPE);
    wie(D::SUB_LT, D::SUBSET);
    bei(D::SUB_LT, D::K_BANG, D::SUB_LT_BANG);
    bei(D::SUB_LT, D::K_FRAGE, D::SUB_PI_FRAGE, D::UNTERBRECHUNG);
    wie(D::SUB_LT_BANG, D::SUBSET);
    bei(D::SUB_LT_BANG, D::K_STRICH, D::SUB_LT_BANG_STRICH);
    wie(D::SUB_LT_BANG_STRICH, D::SUBSET);
    bei(D::SUB_LT_BANG_STRICH, D::K_STRICH, D::SUB_KOMMENTAR, D::UNTERBRECHUNG);
    zeile(D::SUB_DOPPELT, D::SUB_DOPPELT);
    bei(D::SUB_DOPPELT, D::K_DOPPELT, D::SUBSET);
    zeile(D::SUB_EINFACH, D::SUB_EINFACH);
    bei(D::SUB_EINFACH, D::K_EINFACH, D::SUBSET);
    zeile(D::SUB_KOMMENTAR, D::SUB_KOMMENTAR);
    bei(D::SUB_KOMMENTAR, D::K_STRICH, D::SUB_KOMMENTAR_STRICH);
    zeile(D::SUB_KOMMENTAR_STRICH, D::SUB_KOMMENTAR);
    bei(D::SUB_KOMMENTAR_STRICH, D::K_STRICH, D::SUB_KOMMENTAR_STRICHE);
    zeile(D::SUB_KOMMENTAR_STRICHE, D::SUB_KOMMENTAR);
    bei(D::SUB_KOMMENTAR_STRICHE, D::K_STRICH, D::SUB_KOMMENTAR_STRICHE);
    bei(D::SUB_KOMMENTAR_STRICHE, D::K_GT, D::SUBSET);
    zeile(D::SUB_PI, D::SUB_PI);
    bei(D::SUB_PI, D::K_FRAGE, D::SUB_PI_FRAGE);
    zeile(D::SUB_PI_FRAGE, D::SUB_PI);
    bei(D::SUB_PI_FRAGE, D::K_FRAGE, D::SUB_PI_FRAGE);
    bei(D::SUB_PI_FRAGE, D::K_GT, D::SUBSET);

    zeile(D::DEKLARATION, D::DEKLARATION);
    bei(D::DEKLARATION, D::K_GT, D::TEXT);

    // The characters of the document type declaration outside its comments
    // and instructions, where the internal subset declares its entities.
    for (const D::Zustand z : {D::DOCTYPE, D::DT_DOPPELT, D::DT_EINFACH, D::SUBSET, D::SUB_LT, D::SUB_LT_BANG,
                               D::SUB_LT_BANG_STRICH, D::SUB_DOPPELT, D::SUB_EINFACH}) {
        for (D::Schritt& s : t[z]) {
            if (s.tue == D::NICHTS) {
                s.tue = D::DOKUMENTTYP_ZEICHEN;
            }
        }
    }
    return t;
}();

// The states that both readers read in runs: those met most, with the
// characters that keep them; a fault of a bound stands at the end of the
// run. The reader of bytes also reads a comment in runs.
constexpr bool hasLauf(D::Zustand z)
{
    return z == D::TEXT || z == D::ENDTAG || z == D::TAG || z == D::WERT_DOPPELT || z == D::WERT_EINFACH;
}

// Whether the ASCII character c keeps the state z with the step that the
// state takes for most characters.
constexpr bool isBleibend(D::Zustand z, uint32_t c)
{
    const D::Schritt s = TABELLE[z][klasseVon(c)];
    const D::Schritt sonst = TABELLE[z][D::SONST];
    return sonst.nach == z && s.nach == z && s.tue == sonst.tue;
}

using Bleiben = std::array<std::array<bool, 128>, D::ZUSTAENDE>;
constexpr Bleiben BLEIBT = [] {
    Bleiben t{};
    for (int z = 0; z < D::ZUSTAENDE; ++z) {
        for (uint32_t c = 0; c < 128; ++c) {
            t[z][c] = hasLauf(static_cast<D::Zustand>(z)) && isBleibend(static_cast<D::Zustand>(z), c);
        }
    }
    return t;
}();

// The one ASCII character that ends a run of the state, or 0.
constexpr unsigned char einzigerStopp(D::Zustand z)
{
    unsigned char stopp = 0;
    int anzahl = 0;
    for (uint32_t c = 0; c < 128; ++c) {
        if (!isBleibend(z, c)) {
            stopp = static_cast<unsigned char>(c);
            ++anzahl;
        }
    }
    return anzahl == 1 ? stopp : 0;
}

constexpr std::array<unsigned char, D::ZUSTAENDE> STOPP = [] {
    std::array<unsigned char, D::ZUSTAENDE> t{};
    for (int z = 0; z < D::ZUSTAENDE; ++z) {
        t[z] = einzigerStopp(static_cast<D::Zustand>(z));
    }
    return t;
}();
// The runs of the bytes are read up to that one character.
static_assert(STOPP[D::TEXT] == '<' && STOPP[D::ENDTAG] == '>' && STOPP[D::KOMMENTAR] == '-' &&
              STOPP[D::WERT_DOPPELT] == '"' && STOPP[D::WERT_EINFACH] == '\'');

// The letters of a name in a start tag: the printable characters that keep
// the state, so that an overlong name is reported at the end of their run
// in either reader.
constexpr std::array<bool, 256> NAMENSBYTES = [] {
    std::array<bool, 256> t{};
    for (uint32_t b = 0x21; b < 0x7F; ++b) {
        t[b] = BLEIBT[D::TAG][b];
    }
    return t;
}();
// namensgrenzen finds the others sixteen at a time by these characters.
static_assert([] {
    for (uint32_t b = 0; b < 256; ++b) {
        const bool grenze = b <= 0x20 || b >= 0x7F || b == '=' || b == '"' || b == '\'' || b == '>' || b == '/';
        if (NAMENSBYTES[b] == grenze) {
            return false;
        }
    }
    return true;
}());
// The fast reader of an attribute takes for granted that a value opens
// and closes in the tag, and that a tag's end leads to text.
static_assert(TABELLE[D::TAG][D::K_DOPPELT].nach == D::WERT_DOPPELT &&
              TABELLE[D::WERT_DOPPELT][D::K_DOPPELT].nach == D::TAG &&
              TABELLE[D::TAG][D::K_EINFACH].nach == D::WERT_EINFACH &&
              TABELLE[D::WERT_EINFACH][D::K_EINFACH].nach == D::TAG && TABELLE[D::TAG][D::K_LEER].nach == D::TAG &&
              TABELLE[D::TAG][D::K_GLEICH].nach == D::TAG && TABELLE[D::TAG][D::K_SCHRAEG].nach == D::TAG_SCHRAEG &&
              TABELLE[D::TAG_SCHRAEG][D::K_GT].nach == D::TEXT && TABELLE[D::TAG][D::K_GT].nach == D::TEXT &&
              TABELLE[D::TEXT][D::K_LT].nach == D::LT);

std::string hex(uint32_t b)
{
    static const char ziffern[] = "0123456789ABCDEF";
    return std::string("0x") + ziffern[(b >> 4) & 0xF] + ziffern[b & 0xF];
}

std::string langerText()
{
    return "Ein Text ist in der Eingabe länger als " + std::to_string(READER_MAX_ROH_LAENGE) + " Zeichen.";
}
std::string langerName() { return "Ein Name ist länger als " + std::to_string(READER_MAX_NAME_LAENGE) + " Zeichen."; }
// A letter of an element's name: whether its local part is `name` so far
// (treffer its letters matched, N when it is another name).
template <std::size_t N>
[[gnu::always_inline]] inline void nameBuchstabe(uint32_t& treffer, uint32_t c, const XMLCh (&name)[N])
{
    if (c == ':') {
        treffer = 0;
    } else if (treffer < N - 1 && c == name[treffer]) {
        ++treffer;
    } else {
        treffer = N;
    }
}

constexpr const auto& BLOCK = xmlnamen::xml::Nutzdatenblock;
constexpr const auto& TRANSFER_HEADER = xmlnamen::xml::TransferHeader;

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
[[gnu::always_inline]] inline Namensgrenzen namensgrenzen(__m128i x)
{
    const auto maske = [](__m128i m) { return static_cast<uint32_t>(_mm_movemask_epi8(m)); };
    const __m128i doppelt = _mm_set1_epi8('"');
    // Each plus one, as signed bytes, those below '!' and those from 0x7F
    // on are less than '"'.
    const __m128i steuer = _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(1)), doppelt);
    return {maske(_mm_cmpeq_epi8(x, _mm_set1_epi8('='))), maske(_mm_cmpeq_epi8(x, doppelt)),
            maske(_mm_cmpeq_epi8(x, _mm_set1_epi8('\''))),
            maske(_mm_or_si128(
                steuer, _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('>')), _mm_cmpeq_epi8(x, _mm_set1_epi8('/')))))};
}
#endif

// The first byte from i that is not in NAMENSBYTES, or n.
[[gnu::always_inline]] inline std::size_t namensEnde(const unsigned char* p, std::size_t i, std::size_t n)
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

} // namespace

Durchgang::Durchgang(bool utf8) : utf8(utf8) {}

Durchgang::~Durchgang() = default;

void Durchgang::ohnePositionMelden()
{
    nurText = true;
    ort.ohneDeklaration();
    imBlock = true;
    blockTiefe = SIZE_MAX;
    textGrenze = READER_MAX_ROH_LAENGE;
}

void Durchgang::fehler(const std::string& text)
{
    if (nurText) {
        ohnePosition = text;
        throw Abbruch{};
    }
    if (basis != nullptr) {
        // The bytes before the fault, counted as `lauf` counts units.
        ort = Ort{};
        ort.bytes(basis, 0, stelle, utf8);
    }
    throw Vorabfehler("Zeile " + std::to_string(ort.getZeile()) + " (Spalte " + std::to_string(ort.getSpalte()) +
                      "): " + text);
}

// ---- The steps of the table ----

[[gnu::always_inline]] inline void Durchgang::tue(Aktion aktion, uint32_t c)
{
    // A fault of a single step stands at the step's own place.
    const auto hier = [](std::size_t) {};
    switch (aktion) {
    case NICHTS: return;
    case TEXT_ZAEHLEN:
        bleiben(TEXT_ZAEHLEN, &c, 0, 1, hier);
        if (mitEntitaeten) [[unlikely]] {
            textReferenz(c);
        }
        return;
    case WERT_ZAEHLEN:
        bleiben(WERT_ZAEHLEN, &c, 0, 1, hier);
        if (mitEntitaeten) [[unlikely]] {
            referenzZeichen(c);
        }
        return;
    case START_TAG: startTag(c); return;
    case NAME_ZEICHEN: bleiben(NAME_ZEICHEN, &c, 0, 1, hier); return;
    case NAME_ENDE: imNamen = false; return;
    case GLEICH: gleichheitszeichen(); return;
    case WERT_BEGINN:
        wertLaenge = 0;
        if (mitEntitaeten) [[unlikely]] {
            entitaeten->beginneWert();
        }
        return;
    case WERT_ENDE: wertEnde(); return;
    case TAG_ENDE: tagEnde(); return;
    case LEER_ENDE:
        zaehleTransferHeader();
        inKraft -= namensraeume;
        textLaenge = 0;
        return;
    case END_TAG_ENDE: endTagEnde(); return;
    case DEKLARIERT: mitDeklaration = true; return;
    case UNTERBRECHUNG:
        if (mitEntitaeten) [[unlikely]] {
            entitaeten->unterbrichText();
        }
        return;
    case CDATA_ZAEHLEN: bleiben(CDATA_ZAEHLEN, &c, 0, 1, hier); return;
    case DOKUMENTTYP_ZEICHEN: dokumenttypZeichen(c); return;
    }
}

// The step of the current state for the character c.
[[gnu::always_inline]] inline void Durchgang::zeichen(uint32_t c)
{
    const Schritt s = TABELLE[zustand][klasse(c)];
    zustand = s.nach;
    tue(s.tue, c);
}

// The step of the state Z, known where it is taken, for c.
template <Durchgang::Zustand Z>
[[gnu::always_inline]] inline void Durchgang::trittIn(uint32_t c)
{
    const Schritt s = TABELLE[Z][klasse(c)];
    zustand = s.nach;
    tue(s.tue, c);
}

// The step of the state Z for a character c of the class K, both known
// where it is taken.
template <Durchgang::Zustand Z, Durchgang::Klasse K>
[[gnu::always_inline]] inline void Durchgang::tritt(uint32_t c)
{
    constexpr Schritt s = TABELLE[Z][K];
    if constexpr (s.nach != Z) {
        zustand = s.nach;
    }
    tue(s.tue, c);
}

// The closing quote of a value.
[[gnu::always_inline]] inline void Durchgang::wertEnde()
{
    imNamen = false;
    laengsterWert = std::max(laengsterWert, wertLaenge);
}

inline void Durchgang::dokumenttypZeichen(uint32_t c)
{
    static_assert(SUB_LT == SUBSET + 1 && SUB_LT_BANG == SUBSET + 2 && SUB_LT_BANG_STRICH == SUBSET + 3 &&
                  SUB_DOPPELT == SUBSET + 4 && SUB_EINFACH == SUBSET + 5);
    if (zustand >= SUBSET && zustand <= SUB_EINFACH) {
        subsetZeichen(c);
    } else if (zustand == TEXT && entitaeten) {
        // Its '>': every entity the look can see is declared.
        entitaeten->schliesseAb();
    }
}

// A character of the internal subset outside its comments and
// instructions, `zustand` already the state it leads to.
void Durchgang::subsetZeichen(uint32_t c)
{
    if (!entitaeten) {
        entitaeten = std::make_unique<Entitaeten>();
    }
    // As the parser counts the units it holds: a character beyond 16 bits
    // takes two (in UTF-8 here its first byte).
    melde(entitaeten->subsetZeichen(c, zustand, (utf8 ? c >= 0xF0 && c < 0x100 : c > 0xFFFF) ? 2 : 1));
    mitEntitaeten = entitaeten->isWirksam();
}

void Durchgang::referenzZeichen(uint32_t c) { melde(entitaeten->wertZeichen(c)); }

void Durchgang::textReferenz(uint32_t c) { melde(entitaeten->textZeichen(c)); }

void Durchgang::melde(Entitaetenbefund befund)
{
    switch (befund) {
    case Entitaeten::Befund::NICHTS: return;
    case Entitaeten::Befund::ZU_VIEL_EINGEBRACHT:
        fehler("Die Verweise auf die Entitäten des Dokuments bringen zusammen mehr als " +
               std::to_string(READER_MAX_VERWEIS_ZEICHEN) + " Zeichen ein.");
    case Entitaeten::Befund::ZU_VIELE:
        fehler("Die interne Teilmenge deklariert mehr als " + std::to_string(READER_MAX_ENTITAETEN) + " Entitäten.");
    }
}

// The characters p[i, j) that keep the state, each taking the action
// `aktion` that the state takes for most characters, taken at once: what
// they add to a text, a value or a name, and its bound, checked once.
// Beyond a bound `platz(k)` names the place of the fault, k the character
// that passes it, where the caller has not kept it.
template <typename Einheit, typename Platz>
[[gnu::always_inline]] inline void Durchgang::bleiben(Aktion aktion, const Einheit* p, std::size_t i, std::size_t j,
                                                      Platz&& platz)
{
    switch (aktion) {
    case TEXT_ZAEHLEN:
        if (offen.empty()) [[unlikely]] {
            nullAussen(p, i, j, platz);
        }
        [[fallthrough]];
    case CDATA_ZAEHLEN:
        textLaenge += j - i;
        if (textLaenge > textGrenze) [[unlikely]] {
            platz(j - static_cast<std::size_t>(textLaenge - textGrenze));
            fehler(langerText());
        }
        return;
    case WERT_ZAEHLEN: wertLaenge += j - i; return;
    case NAME_ZEICHEN:
        nameLauf(p, i, j);
        if (nameLaenge > READER_MAX_NAME_LAENGE) [[unlikely]] {
            platz(j - static_cast<std::size_t>(nameLaenge - READER_MAX_NAME_LAENGE));
            fehler(langerName());
        }
        return;
    default: return;
    }
}

// Outside every element the parser takes a NUL for the end of the input:
// after the root element it would read no further and accept what follows
// unread. The characters p[i, j) of a text there may hold none.
template <typename Einheit, typename Platz>
void Durchgang::nullAussen(const Einheit* p, std::size_t i, std::size_t j, Platz&& platz)
{
    for (std::size_t k = i; k < j; ++k) {
        if (p[k] == 0) {
            platz(k);
            fehler("Ungültiges Zeichen " + hex(0) + " außerhalb des Wurzelelements.");
        }
    }
}

// The characters p[i, j) of a name in a start tag, each a step NAME_ZEICHEN
// but for the bound, which `bleiben` checks.
template <typename Einheit>
[[gnu::always_inline]] inline void Durchgang::nameLauf(const Einheit* p, std::size_t i, std::size_t j)
{
    if (!imNamen) {
        nameBeginnt(p, i, j);
        return;
    }
    if (!elementName && namensraumName && nameLaenge < 6) {
        for (std::size_t k = i; k < j && nameLaenge + (k - i) < 6 && namensraumName; ++k) {
            namensraumName = static_cast<uint32_t>(p[k]) == static_cast<unsigned char>("xmlns:"[nameLaenge + (k - i)]);
        }
    }
    if (elementName) {
        for (std::size_t k = i; k < j; ++k) {
            nameBuchstabe(blockTreffer, static_cast<uint32_t>(p[k]), BLOCK);
        }
        if (transferHeaderTreffer != NICHT_GESUCHT) {
            for (std::size_t k = i; k < j; ++k) {
                nameBuchstabe(transferHeaderTreffer, static_cast<uint32_t>(p[k]), TRANSFER_HEADER);
            }
        }
    }
    nameLaenge += j - i;
}

// The first characters p[i, j) of an attribute's name (an element's begins
// with START_TAG): whether it begins as a namespace declaration does.
template <typename Einheit>
[[gnu::always_inline]] inline void Durchgang::nameBeginnt(const Einheit* p, std::size_t i, std::size_t j)
{
    imNamen = true;
    elementName = false;
    nameLaenge = j - i;
    const std::size_t vorn = std::min<std::size_t>(j - i, 6);
    bool xmlns = true;
    for (std::size_t k = 0; k < vorn && xmlns; ++k) {
        xmlns = static_cast<uint32_t>(p[i + k]) == static_cast<unsigned char>("xmlns:"[k]);
    }
    namensraumName = xmlns;
}

// The first character of a start tag's name, after the '<'.
inline void Durchgang::startTag(uint32_t c)
{
    if (mitEntitaeten) [[unlikely]] {
        entitaeten->unterbrichText();
    }
    attribute = 0;
    namensraeume = 0;
    imNamen = true;
    nameLaenge = 0;
    elementName = true;
    blockTreffer = 0;
    transferHeaderTreffer = offen.size() == 1 ? 0 : NICHT_GESUCHT;
    bleiben(NAME_ZEICHEN, &c, 0, 1, [](std::size_t) {});
}

// The '=' of an attribute in a start tag.
[[gnu::always_inline]] inline void Durchgang::gleichheitszeichen()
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

// The '>' of a start tag that is not empty: the element is open.
inline void Durchgang::tagEnde()
{
    static_assert(std::size(BLOCK) == KEIN_BLOCK && std::size(TRANSFER_HEADER) == KEIN_TRANSFER_HEADER);
    zaehleTransferHeader();
    offen.push_back(namensraeume);
    if (!imBlock && blockTreffer == BLOCK_NAME) {
        imBlock = true;
        blockTiefe = offen.size();
        textGrenze = READER_MAX_ROH_LAENGE;
    }
    textLaenge = 0;
}

inline void Durchgang::zaehleTransferHeader()
{
    if (transferHeaderTreffer == TRANSFER_HEADER_NAME) [[unlikely]] {
        ++transferHeaders;
    }
}

inline void Durchgang::endTagEnde()
{
    if (mitEntitaeten) [[unlikely]] {
        entitaeten->unterbrichText();
    }
    if (imBlock && offen.size() == blockTiefe) {
        imBlock = false;
        textGrenze = UINT64_MAX;
    }
    if (!offen.empty()) {
        inKraft -= offen.back();
        offen.pop_back();
    }
    textLaenge = 0;
}

// ---- Units, with line and column ----

template <typename Einheit>
void Durchgang::lauf(const Einheit* p, std::size_t n)
{
    std::size_t i = 0;
    for (; ort.isAmAnfang() && i < n; ++i) {
        einheit(static_cast<uint32_t>(p[i]));
    }
    while (i < n) {
        if (hasLauf(zustand) &&
            !(mitEntitaeten && (zustand == WERT_DOPPELT || zustand == WERT_EINFACH || zustand == TEXT))) {
            // A run of printable ASCII that keeps the state moves only the
            // column; a fault of a bound stands at its end.
            const auto& bleibtIn = BLEIBT[zustand];
            std::size_t j = i;
            while (j < n && p[j] >= 0x20 && p[j] < 0x7F && bleibtIn[p[j]]) {
                ++j;
            }
            if (j > i) {
                ort.spalten(j - i);
                bleiben(TABELLE[zustand][SONST].tue, p, i, j, [](std::size_t) {});
                i = j;
                continue;
            }
        }
        einheit(static_cast<uint32_t>(p[i]));
        ++i;
    }
}

// A unit of UTF-16 or UCS-4: its step, and the place after it, where the
// parser counts a character beyond 16 bits as two columns, as one code
// point or as a surrogate pair.
[[gnu::always_inline]] inline void Durchgang::einheit(uint32_t c)
{
    zeichen(c);
    ort.einheit(c, c > 0xFFFF ? 2 : 1);
}

// True when the byte begins a character.
inline bool Durchgang::utf8Byte(uint32_t b)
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
    const tavik::util::Utf8Lead lead = tavik::util::utf8Lead(static_cast<unsigned char>(b));
    if (lead.length == 0) {
        fehler("Ungültiges UTF-8-Byte " + hex(b) + ".");
    }
    fortsetzungen = lead.length - 1u;
    unten = lead.secondMin;
    oben = lead.secondMax;
    return true;
}

// ---- Bytes ----

std::size_t Durchgang::laufBytes(std::size_t i, std::size_t grenze)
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
        // A byte of UTF-8 beyond ASCII.
        stelle = i;
        const uint32_t c = p[i];
        if (!utf8 || (c < 0x80 && fortsetzungen == 0) || utf8Byte(c)) {
            zeichen(c);
        }
        ++i;
    }
    return i;
}

// Reads from i on at a character's beginning until `grenze` or up to the
// first byte of UTF-8 beyond ASCII, which it leaves to `laufBytes`. Each
// step is the table's; the runs of the states that have them, and the
// common attribute with the blank before it, are read many bytes at a
// time. The place it stopped at.
std::size_t Durchgang::schnell(const unsigned char* p, std::size_t i, std::size_t n, std::size_t grenze)
{
    // Where `lauf` places the fault of a bound that the character p[k]
    // passes: at the end of its run of printable ASCII that keeps the
    // state, or at p[k] where it stands in none.
    const auto amLaufEnde = [&](std::size_t k) {
        const auto& bleibtIn = BLEIBT[zustand];
        while (k < n && p[k] >= 0x20 && p[k] < 0x7F && bleibtIn[p[k]]) {
            ++k;
        }
        stelle = k;
    };
    for (;;) {
        if (i >= grenze) {
            return i;
        }
        switch (zustand) {
        case TEXT: {
            if (mitEntitaeten) [[unlikely]] {
                // Character by character, for the references.
                break;
            }
            const std::size_t j = bisZu(p, i, n, STOPP[TEXT]);
            if (j > i) {
                bleiben(TEXT_ZAEHLEN, p, i, j, amLaufEnde);
                i = j;
            }
            // An element's start or end, the steps met most.
            if (i + 1 < n && p[i] == '<' && (p[i + 1] < 0x80 || !utf8)) {
                tritt<TEXT, K_LT>('<');
                stelle = i + 1;
                // Mostly the first letter of a name.
                if (klasse(p[i + 1]) == SONST) [[likely]] {
                    tritt<LT, SONST>(p[i + 1]);
                } else {
                    trittIn<LT>(p[i + 1]);
                }
                i += 2;
                continue;
            }
            break;
        }
        case WERT_DOPPELT:
        case WERT_EINFACH: {
            if (mitEntitaeten) [[unlikely]] {
                // Character by character, for the references.
                break;
            }
            const std::size_t j = bisZu(p, i, n, STOPP[zustand]);
            bleiben(WERT_ZAEHLEN, p, i, j, amLaufEnde);
            i = j;
            break;
        }
        case ENDTAG: i = bisZu(p, i, n, STOPP[ENDTAG]); break;
        case KOMMENTAR:
            static_assert(TABELLE[KOMMENTAR][SONST].tue == NICHTS);
            i = bisZu(p, i, n, STOPP[KOMMENTAR]);
            break;
        case TAG:
            while (i < n) {
                unsigned char b = p[i];
                if (NAMENSBYTES[b]) {
                    const std::size_t j = namensEnde(p, i, n);
                    bleiben(NAME_ZEICHEN, p, i, j, amLaufEnde);
                    i = j;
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
                if (b >= 0x80 && utf8) {
                    return i;
                }
                stelle = i;
                trittIn<TAG>(b);
                ++i;
                if (zustand != TAG) {
                    break;
                }
            }
            continue;
        default: break;
        }
        if (i >= n) {
            return i;
        }
        const unsigned char b = p[i];
        if (b >= 0x80 && utf8) {
            return i;
        }
        stelle = i;
        zeichen(b);
        ++i;
    }
}

// An attribute read as a whole: its name p[name, gleich) with the '=' at
// gleich, the quote Q, a value of `werteLaenge` bytes and the same quote.
template <Durchgang::Klasse Q>
[[gnu::always_inline]] inline void Durchgang::attribut(const unsigned char* p, std::size_t name, std::size_t gleich,
                                                       std::size_t werteLaenge)
{
    constexpr Zustand WERT = TABELLE[TAG][Q].nach;
    constexpr unsigned char ANFUEHRUNG = STOPP[WERT];
    // The steps lead from TAG back to TAG: only their actions are taken.
    // The blank before has ended any name.
    static_assert(TABELLE[TAG][K_GLEICH].nach == TAG && TABELLE[WERT][Q].nach == TAG &&
                  TABELLE[TAG][K_LEER].tue == NAME_ENDE && TABELLE[WERT][SONST].tue == WERT_ZAEHLEN &&
                  TABELLE[WERT][Q].tue == WERT_ENDE);
    nameBeginnt(p, name, gleich);
    stelle = gleich;
    tue(TABELLE[TAG][K_GLEICH].tue, '=');
    tue(TABELLE[TAG][Q].tue, ANFUEHRUNG);
    wertLaenge += werteLaenge;
    tue(TABELLE[WERT][Q].tue, ANFUEHRUNG);
}

// A blank in a start tag at i and what follows it: the common attribute,
// whose name, '=', quotes and value fit in sixteen bytes, is read as a
// whole, as many as follow each other with a blank before each, and the
// tag's end after the last; all the rest is left to the loop over the tag.
// The place after what was read.
[[gnu::always_inline]] inline std::size_t Durchgang::nachLeerzeichen(const unsigned char* p, std::size_t i,
                                                                     std::size_t n)
{
    tritt<TAG, K_LEER>(' ');
#if defined(__SSE2__)
    while (i + 16 <= n && !mitEntitaeten) {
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
        const std::size_t gleich = i + static_cast<std::size_t>(k);
        const auto laenge = static_cast<std::size_t>(e - k - 2);
        if (anfuehrungen == doppelte) {
            attribut<K_DOPPELT>(p, i + 1, gleich, laenge);
        } else {
            attribut<K_EINFACH>(p, i + 1, gleich, laenge);
        }
        i += static_cast<std::size_t>(e) + 1;
        if (i + 1 < n && p[i] != ' ') {
            if (p[i] == '/' && p[i + 1] == '>') {
                stelle = i;
                tritt<TAG, K_SCHRAEG>('/');
                stelle = i + 1;
                tritt<TAG_SCHRAEG, K_GT>('>');
                return i + 2;
            }
            if (p[i] == '>') {
                stelle = i;
                tritt<TAG, K_GT>('>');
                return i + 1;
            }
        }
        if (i >= n || p[i] != ' ') {
            return i;
        }
        tritt<TAG, K_LEER>(' ');
    }
#endif
    return i + 1;
}

// The end of a run from i: the first byte `ende`, or in UTF-8 the first
// byte beyond ASCII, or n.
[[gnu::always_inline]] inline std::size_t Durchgang::bisZu(const unsigned char* p, std::size_t i, std::size_t n,
                                                           unsigned char ende) const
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

// The units of the decoded texts: those of the parser and of UCS-4.
template void Durchgang::lauf<char16_t>(const char16_t* p, std::size_t n);
template void Durchgang::lauf<char32_t>(const char32_t* p, std::size_t n);

} // namespace tavik::erklxml::vorpruefung
