#pragma once

#include "erklxml/ErklDurchgang.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tavik::erklxml::vorpruefung {

// What the internal subset declares of internal entities, read as the
// parser reads their literals: the units of each replacement text and the
// general references it holds, which the parser replaces where the entity
// is referenced (in a text, in an attribute value of a start tag, or in the
// default of an attribute-list declaration). A parameter entity's text goes
// into the subset where it is referenced, with what its own references
// make; the entities that such a text declares the look does not see, so
// that a reference to an entity it does not know then brings in beyond the
// allowance. What every reference to one of them brings in is summed over
// the document. The pass hands it the characters where it reads them.
// What a character makes of the tracker's counts: nothing beyond their
// bounds, references that bring in more than READER_MAX_VERWEIS_ZEICHEN
// together, more entities than READER_MAX_ENTITAETEN.
enum class Entitaetenbefund : uint8_t { NICHTS, ZU_VIEL_EINGEBRACHT, ZU_VIELE };

class Entitaeten {
public:
    using Befund = Entitaetenbefund;

    // A character of the internal subset outside its comments and
    // instructions, `zustand` the state it leads to, `einheiten` the units
    // the parser holds for it.
    Befund subsetZeichen(uint32_t c, Durchgang::Zustand zustand, uint32_t einheiten);
    // The document type declaration has ended: no entity is declared after.
    void schliesseAb() { abgeschlossen = true; }
    // A character of an attribute value or of a text, which may end a
    // reference.
    Befund wertZeichen(uint32_t c) { return verweis(wert, c); }
    Befund textZeichen(uint32_t c) { return verweis(text, c); }
    // A value begins; a text is interrupted (by a tag, a comment, an
    // instruction or a section), so that no reference goes on.
    void beginneWert() { wert = {}; }
    void unterbrichText() { text = {}; }
    // Whether values and texts need their characters: the subset declares
    // entities, or refers to a parameter entity, which may declare some.
    bool isWirksam() const { return wirksam; }

private:
    // Far beyond every bound; sums stop there.
    static constexpr uint64_t UNBESTIMMT = uint64_t{1} << 62;

    struct Entitaet {
        uint64_t eigen = 0;
        // The names of its general references, each followed by its ';',
        // as they stand in its literal: no more than it.
        std::string verweise;
        // A character reference makes a '&' of the replacement text: what
        // it refers to cannot be told.
        bool unbestimmt = false;
        // The replacement text with every reference replaced, once worked
        // out (0 not yet, 1 under way, 2 done), and whether it refers, at
        // any depth, to an entity not declared when it was worked out.
        uint64_t ganz = 0;
        uint8_t stand = 0;
        bool offen = false;
    };
    // Looked up by the name a reader holds or a part of `verweise`.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view n) const { return std::hash<std::string_view>{}(n); }
    };
    using Tabelle = std::unordered_map<std::string, Entitaet, NameHash, std::equal_to<>>;

    // A reference being read: begun ('&' or '%'), a character reference and
    // its number, a name.
    struct Verweisleser {
        enum Stand : uint8_t { KEINER, BEGONNEN, ZEICHEN, ZEICHEN_HEX, BENANNT };
        Stand stand = KEINER;
        uint32_t zeichen = 0;
        std::string name;
        // A unit of the text; true where it ends a reference by name, which
        // `name` then holds. `anfang` is the character that begins one.
        bool weiter(uint32_t c, uint32_t anfang = '&');
    };

    static uint64_t plus(uint64_t a, uint64_t b) { return a + b < UNBESTIMMT ? a + b : UNBESTIMMT; }
    static bool isVordefiniert(std::string_view n)
    {
        return n == "lt" || n == "gt" || n == "amp" || n == "apos" || n == "quot";
    }
    // The units of a reference to a general entity that the entity table
    // does not hold.
    uint64_t unbekannt(std::string_view n) const { return isVordefiniert(n) ? 1 : parameterVerweis ? UNBESTIMMT : 0; }
    // The units the parser holds for a reference to the general entity `n`,
    // every reference within replaced; UNBESTIMMT where that cannot be
    // told. Entities are walked without recursion, each once; a cycle adds
    // nothing (the parser refuses it). A length is known only once every
    // entity it refers to is declared: within the document type
    // declaration, where one may still be declared after, the length of an
    // entity that refers to one not yet declared is not kept, and cannot
    // be told; after it, such a reference is the parser's fault to report.
    uint64_t laenge(std::string_view n);
    uint64_t laenge(Entitaet& start);
    // The units a reference to the parameter entity `n` brings into the
    // subset: its text, and what its general references make, which the
    // parser replaces where its text holds an attribute's default.
    uint64_t parameterLaenge(const std::string& n);
    // A unit of an entity's literal, in `einheiten` units of the parser.
    void literalZeichen(uint32_t c, uint64_t einheiten);
    // The declaration read to its end. The parser binds the first of a
    // name declared twice; both together count here, which is no less.
    void ablegen();
    // A reference to one of the document's entities ends at c: what it
    // brings in.
    Befund verweis(Verweisleser& leser, uint32_t c);
    Befund bringeEin(uint64_t einheiten);

    Tabelle allgemein;
    Tabelle parameter;
    bool parameterVerweis = false;
    bool wirksam = false;
    bool abgeschlossen = false;
    // What the references to the document's entities have brought in so far.
    uint64_t eingebracht = 0;

    // The declaration being read: its keyword, the name and the literal of
    // an entity; another declaration's literals, whose references the
    // parser replaces; a declaration passed over to its end.
    enum Schritt : uint8_t { AUS, SCHLUESSEL, LEER, VOR_NAME, NAME, VOR_WERT, WERT, UEBERGEHEN, PARAMETER_VERWEIS };
    Schritt schritt = AUS;
    uint32_t gelesen = 0;
    bool isParameter = false;
    std::string name;
    Entitaet neu;
    Verweisleser literal;
    // The reference being read in a literal of another declaration or in
    // an attribute value of a start tag, and in a text.
    Verweisleser wert;
    Verweisleser text;
};

} // namespace tavik::erklxml::vorpruefung
