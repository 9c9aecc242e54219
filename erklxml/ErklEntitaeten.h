#pragma once

#include "erklxml/ErklDurchgang.h"
#include "util/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavik::erklxml::vorpruefung {

// What the internal subset declares of internal entities, read as the
// parser reads their literals: the units of each replacement text and the
// general references it holds, which the parser replaces where the entity
// is referenced (in a text, in an attribute value of a start tag, or in the
// default of an attribute-list declaration). A parameter entity's text goes
// into the subset where it is referenced, with what its own references
// make; the entities that such a text declares the look does not see, so
// that a reference to an entity it does not know then counts beyond every
// bound. What every reference to one of them brings in is summed over the
// document.
struct Durchgang::Entitaeten {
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
    Tabelle allgemein;
    Tabelle parameter;
    bool parameterVerweis = false;
    // The document type declaration has ended: no entity is declared after.
    bool abgeschlossen = false;
    // What the references to the document's entities have brought in so far.
    uint64_t eingebracht = 0;

    // A reference being read: begun ('&' or '%'), a character reference and
    // its number, a name.
    struct Verweisleser {
        enum Stand : uint8_t { KEINER, BEGONNEN, ZEICHEN, ZEICHEN_HEX, BENANNT };
        Stand stand = KEINER;
        uint32_t zeichen = 0;
        std::string name;
        // A unit of the text; true where it ends a reference by name, which
        // `name` then holds. `anfang` is the character that begins one.
        bool weiter(uint32_t c, uint32_t anfang = '&')
        {
            switch (stand) {
            case KEINER:
                if (c == anfang) {
                    stand = BEGONNEN;
                }
                return false;
            case BEGONNEN:
                if (c == '#' && anfang == '&') {
                    stand = ZEICHEN;
                    zeichen = 0;
                } else if (c == ';') {
                    // No name, no reference (the parser refuses it).
                    stand = KEINER;
                } else {
                    stand = BENANNT;
                    name.assign(1, static_cast<char>(c));
                }
                return false;
            case ZEICHEN:
                if (c == 'x') {
                    stand = ZEICHEN_HEX;
                    return false;
                }
                [[fallthrough]];
            case ZEICHEN_HEX:
                if (c == ';') {
                    stand = KEINER;
                } else {
                    const uint32_t basis = stand == ZEICHEN_HEX ? 16 : 10;
                    const uint32_t ziffer = c >= '0' && c <= '9'   ? c - '0'
                                            : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                   : 0;
                    zeichen = std::min<uint32_t>(zeichen * basis + ziffer, 0x110000);
                }
                return false;
            case BENANNT:
                if (c == ';') {
                    stand = KEINER;
                    return true;
                }
                name.push_back(static_cast<char>(c));
                return false;
            }
            return false;
        }
    };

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

    static uint64_t plus(uint64_t a, uint64_t b) { return std::min(a + b, UNBESTIMMT); }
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
    uint64_t laenge(std::string_view n)
    {
        const auto gefunden = allgemein.find(n);
        return gefunden == allgemein.end() ? unbekannt(n) : laenge(gefunden->second);
    }
    uint64_t laenge(Entitaet& start)
    {
        if (start.stand == 2) {
            return start.ganz;
        }
        struct Rahmen {
            Entitaet* entitaet;
            std::size_t naechster;
            uint64_t summe;
            bool offen;
        };
        std::vector<Rahmen> stapel{{&start, 0, start.eigen, false}};
        // Worked out while some entity is still missing: forgotten after
        // this walk, which keeps them so as to walk each once.
        std::vector<Entitaet*> vorlaeufig;
        start.stand = 1;
        while (!stapel.empty()) {
            Rahmen& r = stapel.back();
            if (r.naechster == r.entitaet->verweise.size()) {
                Entitaet& e = *r.entitaet;
                e.ganz = e.unbestimmt ? UNBESTIMMT : r.summe;
                e.stand = 2;
                e.offen = r.offen;
                if (e.offen && !abgeschlossen) {
                    vorlaeufig.push_back(&e);
                }
                stapel.pop_back();
                if (!stapel.empty()) {
                    stapel.back().summe = plus(stapel.back().summe, e.ganz);
                    stapel.back().offen = stapel.back().offen || e.offen;
                }
                continue;
            }
            const std::string& verweise = r.entitaet->verweise;
            const std::size_t ende = verweise.find(';', r.naechster);
            const std::string_view verweisAuf(verweise.data() + r.naechster, ende - r.naechster);
            r.naechster = ende + 1;
            const auto k = allgemein.find(verweisAuf);
            if (k == allgemein.end()) {
                r.summe = plus(r.summe, unbekannt(verweisAuf));
                r.offen = r.offen || !isVordefiniert(verweisAuf);
            } else if (k->second.stand == 2) {
                r.summe = plus(r.summe, k->second.ganz);
                r.offen = r.offen || k->second.offen;
            } else if (k->second.stand == 0) {
                k->second.stand = 1;
                stapel.push_back({&k->second, 0, k->second.eigen, false});
            }
        }
        const uint64_t ganz = start.offen && !abgeschlossen ? UNBESTIMMT : start.ganz;
        for (Entitaet* e : vorlaeufig) {
            e->stand = 0;
        }
        return ganz;
    }

    // The units a reference to the parameter entity `n` brings into the
    // subset: its text, and what its general references make, which the
    // parser replaces where its text holds an attribute's default.
    uint64_t parameterLaenge(const std::string& n)
    {
        const auto gefunden = parameter.find(n);
        if (gefunden == parameter.end()) {
            return 0;
        }
        const Entitaet& pe = gefunden->second;
        uint64_t summe = pe.unbestimmt ? UNBESTIMMT : pe.eigen;
        for (std::size_t i = 0; i < pe.verweise.size();) {
            const std::size_t ende = pe.verweise.find(';', i);
            summe = plus(summe, laenge(std::string_view(pe.verweise.data() + i, ende - i)));
            i = ende + 1;
        }
        return summe;
    }

    // A unit of an entity's literal, in `einheiten` units of the parser.
    void literalZeichen(uint32_t c, uint64_t einheiten)
    {
        const auto vorher = literal.stand;
        if (literal.weiter(c)) {
            neu.verweise += literal.name;
            neu.verweise += ';';
        } else if (vorher == Verweisleser::KEINER && literal.stand == Verweisleser::KEINER) {
            neu.eigen += einheiten;
        } else if (c == ';' && (vorher == Verweisleser::ZEICHEN || vorher == Verweisleser::ZEICHEN_HEX)) {
            // A '&' so made begins a reference in the replacement text.
            neu.unbestimmt = neu.unbestimmt || literal.zeichen == '&';
            neu.eigen += literal.zeichen > 0xFFFF ? 2 : 1;
        }
    }

    // The declaration read to its end. The parser binds the first of a
    // name declared twice; both together count here, which is no less.
    void ablegen()
    {
        auto& tabelle = isParameter ? parameter : allgemein;
        const auto [platz, eingefuegt] = tabelle.try_emplace(name, std::move(neu));
        if (!eingefuegt) {
            Entitaet& e = platz->second;
            e.eigen = std::max(e.eigen, neu.eigen);
            e.verweise += neu.verweise;
            e.unbestimmt = e.unbestimmt || neu.unbestimmt;
        }
        neu = {};
    }
};

} // namespace tavik::erklxml::vorpruefung
