#pragma once

#include "erklxml/ErklOrt.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tavik::erklxml::vorpruefung {

class Entitaeten;
// What a character makes of the counts of the entity tracker.
enum class Entitaetenbefund : uint8_t;

// The markup of XML is ASCII; the pass reads the input as a sequence of
// characters and follows only as much of the grammar as it needs to know
// where a start tag, an attribute value or a text begins and ends:
// comments, processing instructions, CDATA sections and the document type
// declaration are passed over. Whatever it cannot make sense of is the
// parser's to report.
//
// The grammar is one table of transitions (state and class of character to
// the next state and an action). Both readers below follow it: `lauf` for
// the units of a decoded text, and `laufBytes` for the bytes of a document,
// which reads runs of characters that keep the state and some common
// sequences of steps many bytes at a time. A run of characters that keep
// the state is one step of its own (`bleiben`) in both; the place is kept
// by the parser's rules (Ort), and the entities the internal subset
// declares by a tracker of their own (Entitaeten).
class Durchgang {
public:
    // utf8: the units are the bytes of UTF-8 text, checked as such.
    explicit Durchgang(bool utf8);
    ~Durchgang();
    Durchgang(const Durchgang&) = delete;
    Durchgang& operator=(const Durchgang&) = delete;

    // Units of UTF-16 or UCS-4 (char16_t, char32_t), keeping line and
    // column as the parser counts them; for a pass that is not of UTF-8.
    template <typename Einheit>
    void lauf(const Einheit* p, std::size_t n);

    // The bytes of a whole document in UTF-8 or in an encoding where every
    // byte below 0x80 is that ASCII character. Takes the same states and
    // refusals as `lauf`, but keeps no line and column while it reads:
    // those are worked out from the bytes before the fault when there is
    // one.
    // The document is given first; `laufBytes` reads on from i until it has
    // passed `grenze` (by at most a run of characters that keep the state),
    // and returns where it stopped, so that the bytes just read can be
    // looked at again while they are at hand.
    void beginne(const unsigned char* p, std::size_t n)
    {
        basis = p;
        umfang = n;
    }
    std::size_t laufBytes(std::size_t i, std::size_t grenze);

    // The fault found in a text outside the document, without position.
    std::string& fehlerOhnePosition() { return ohnePosition; }
    // Whether a document type or other declaration was begun.
    bool hasDeklaration() const { return mitDeklaration; }
    // The most units of an attribute value read so far, as they stand in
    // the input.
    uint64_t laengsterWertImText() const { return laengsterWert; }
    // For the text of an entity, which may stand anywhere: as inside the
    // data block throughout.
    void ohnePositionMelden();
    // In `laufBytes`, after a fault: the place of the byte it stands at.
    std::size_t fehlerStelle() const { return stelle; }
    // How many children of the root element read so far have the local
    // name "TransferHeader".
    uint64_t transferHeaderAnzahl() const { return transferHeaders; }

    struct Abbruch {};

    // The states of the grammar. After a '-', "--", ']', "]]" or '?' where
    // the next character may end a comment, section or instruction, and
    // after a '/' in a start tag, the machine is in a state of its own; a
    // literal or value has a state for each of its quotes.
    enum Zustand : uint8_t {
        TEXT,
        LT,
        BANG,
        BANG_STRICH,
        KOMMENTAR,
        KOMMENTAR_STRICH,
        KOMMENTAR_STRICHE,
        CDATA,
        CDATA_KLAMMER,
        CDATA_KLAMMERN,
        PI,
        PI_FRAGE,
        ENDTAG,
        TAG,
        TAG_SCHRAEG,
        WERT_DOPPELT,
        WERT_EINFACH,
        DOCTYPE,
        DT_DOPPELT,
        DT_EINFACH,
        SUBSET,
        SUB_LT,
        SUB_LT_BANG,
        SUB_LT_BANG_STRICH,
        SUB_DOPPELT,
        SUB_EINFACH,
        SUB_KOMMENTAR,
        SUB_KOMMENTAR_STRICH,
        SUB_KOMMENTAR_STRICHE,
        SUB_PI,
        SUB_PI_FRAGE,
        DEKLARATION,
        ZUSTAENDE
    };

    // What a step does besides changing the state.
    enum Aktion : uint8_t {
        NICHTS,
        TEXT_ZAEHLEN,        // a character of a text
        WERT_ZAEHLEN,        // a character of an attribute value
        START_TAG,           // the first character of an element's name
        NAME_ZEICHEN,        // a character of a name in a start tag
        NAME_ENDE,           // a blank or '/' in a start tag
        GLEICH,              // the '=' of an attribute
        WERT_BEGINN,         // the opening quote of a value
        WERT_ENDE,           // its closing quote
        TAG_ENDE,            // the '>' of a start tag
        LEER_ENDE,           // the '>' of an empty-element tag
        END_TAG_ENDE,        // the '>' of an end tag
        DEKLARIERT,          // a document type or other declaration begins
        UNTERBRECHUNG,       // a comment, instruction or section begins
        CDATA_ZAEHLEN,       // a character of a section: of its text
        DOKUMENTTYP_ZEICHEN, // a character of the document type declaration
    };

    // The classes of characters that the table tells apart; every other
    // character, and every one beyond ASCII, is SONST.
    enum Klasse : uint8_t {
        SONST,
        K_LT,      // <
        K_GT,      // >
        K_BANG,    // !
        K_FRAGE,   // ?
        K_SCHRAEG, // /
        K_STRICH,  // -
        K_AUF,     // [
        K_ZU,      // ]
        K_D,       // D
        K_GLEICH,  // =
        K_DOPPELT, // "
        K_EINFACH, // '
        K_LEER,    // blank, tab, LF, CR
        KLASSEN
    };

    struct Schritt {
        Zustand nach;
        Aktion tue;
    };

private:
    [[noreturn]] void fehler(const std::string& text);
    void einheit(uint32_t c);
    bool utf8Byte(uint32_t b);

    void zeichen(uint32_t c);
    template <Zustand Z>
    void trittIn(uint32_t c);
    template <Zustand Z, Klasse K>
    void tritt(uint32_t c);
    void tue(Aktion aktion, uint32_t c);
    template <typename Einheit, typename Platz>
    void bleiben(Aktion aktion, const Einheit* p, std::size_t i, std::size_t j, Platz&& platz);
    template <typename Einheit, typename Platz>
    void nullAussen(const Einheit* p, std::size_t i, std::size_t j, Platz&& platz);
    template <typename Einheit>
    void nameLauf(const Einheit* p, std::size_t i, std::size_t j);
    template <typename Einheit>
    void nameBeginnt(const Einheit* p, std::size_t i, std::size_t j);
    void startTag(uint32_t c);
    void gleichheitszeichen();
    void tagEnde();
    void endTagEnde();
    void zaehleTransferHeader();
    void wertEnde();
    void dokumenttypZeichen(uint32_t c);
    // What the tracker makes of a character of the internal subset, of an
    // attribute value and of a text, where the subset declares entities.
    [[gnu::noinline]] void subsetZeichen(uint32_t c);
    [[gnu::noinline]] void referenzZeichen(uint32_t c);
    [[gnu::noinline]] void textReferenz(uint32_t c);
    void melde(Entitaetenbefund befund);

    std::size_t schnell(const unsigned char* p, std::size_t i, std::size_t n, std::size_t grenze);
    std::size_t nachLeerzeichen(const unsigned char* p, std::size_t i, std::size_t n);
    template <Klasse Anfuehrung>
    void attribut(const unsigned char* p, std::size_t name, std::size_t gleich, std::size_t werteLaenge);
    std::size_t bisZu(const unsigned char* p, std::size_t i, std::size_t n, unsigned char ende) const;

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
    // In `lauf`: the place of the unit being read; in `laufBytes` the place
    // of a fault, worked out from the bytes before it.
    Ort ort;

    uint32_t fortsetzungen = 0;
    uint32_t unten = 0x80;
    uint32_t oben = 0xBF;

    uint64_t textLaenge = 0;
    uint64_t wertLaenge = 0;
    uint64_t laengsterWert = 0;
    // The internal subset declares entities, or refers to a parameter
    // entity, which may declare some: the values of a start tag and the
    // texts are read character by character, their references counted as
    // the parser replaces them.
    std::unique_ptr<Entitaeten> entitaeten;
    bool mitEntitaeten = false;
    uint64_t nameLaenge = 0;
    uint32_t attribute = 0;
    uint32_t namensraeume = 0;
    bool imNamen = false;
    bool elementName = false;
    bool namensraumName = false;
    // The namespace declarations of each open element and their sum.
    std::vector<uint32_t> offen;
    uint64_t inKraft = 0;
    // Texts count only inside the data block, whose element has the depth
    // blockTiefe in offen: there `textGrenze` is their bound (what the
    // parser holds whole elsewhere its budget bounds).
    // Of the element name being read, blockTreffer letters of its local
    // part match "Nutzdatenblock" (KEIN_BLOCK: it is another name).
    static constexpr uint32_t BLOCK_NAME = 14;
    static constexpr uint32_t KEIN_BLOCK = BLOCK_NAME + 1;
    // The same for a child of the root and "TransferHeader", with their
    // number so far (NICHT_GESUCHT for an element further down).
    static constexpr uint32_t TRANSFER_HEADER_NAME = 14;
    static constexpr uint32_t KEIN_TRANSFER_HEADER = TRANSFER_HEADER_NAME + 1;
    static constexpr uint32_t NICHT_GESUCHT = TRANSFER_HEADER_NAME + 2;
    uint32_t transferHeaderTreffer = NICHT_GESUCHT;
    uint64_t transferHeaders = 0;
    bool imBlock = false;
    std::size_t blockTiefe = 0;
    uint32_t blockTreffer = KEIN_BLOCK;
    uint64_t textGrenze = UINT64_MAX;
};

} // namespace tavik::erklxml::vorpruefung
