/*
 * Estimates how many units of text the entity references of a document expand to, without
 * expanding them. Characters of the internal subset pass one at a time through a small state
 * machine, which stores for each declared entity the units of its own and the names it refers to.
 * When a reference is used, the stored names are walked to a total length, kept for later uses.
 * Each use adds that length to one running sum, and passing a bound on the sum or on the number of
 * entities gives a finding to the caller.
 */
#include "erklxml/ErklEntitaeten.h"

#include "erklxml/ErklGrenzen.h"
#include "util/Utf8.h"

#include <algorithm>
#include <vector>

namespace tavik::erklxml::vorpruefung {

// Returns true just at the ';' that ends a named reference; for "&ab;" name is then "ab".
// Character references end with false, so a caller that wants their value must compare the state
// before and after the call.
bool Entitaeten::Verweisleser::weiter(uint32_t c, uint32_t anfang)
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
            // The cap keeps the product within 32 bits however many digits follow: 0x110000 * 16 +
            // 15 is 0x110000F. Anything above the last code point stays at 0x110000.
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

uint64_t Entitaeten::laenge(std::string_view n)
{
    const auto gefunden = allgemein.find(n);
    return gefunden == allgemein.end() ? unbekannt(n) : laenge(gefunden->second);
}

// A depth-first walk with a stack of its own, so deeply nested entities don't use up the call
// stack. stand is 0 for not worked out, 1 for on the current path and 2 for finished, with the
// result in ganz.
uint64_t Entitaeten::laenge(Entitaet& start)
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
        // Always finds a ';', because literalZeichen ends every stored name with one.
        const std::size_t ende = verweise.find(';', r.naechster);
        const std::string_view verweisAuf(verweise.data() + r.naechster, ende - r.naechster);
        // Must move on before the push below, which may relocate the frames and leave r dangling.
        // The length of the nested entity is added through stapel.back() once its frame is popped.
        r.naechster = ende + 1;
        const auto k = allgemein.find(verweisAuf);
        if (k == allgemein.end()) {
            r.summe = plus(r.summe, unbekannt(verweisAuf));
            r.offen = r.offen || !isVordefiniert(verweisAuf);
        } else if (k->second.stand == 2) {
            r.summe = plus(r.summe, k->second.ganz);
            r.offen = r.offen || k->second.offen;
        } else if (k->second.stand == 0) {
            // An entity with stand 1 matches none of these branches, so a reference back into the
            // current path adds nothing and a cycle comes to an end.
            k->second.stand = 1;
            stapel.push_back({&k->second, 0, k->second.eigen, false});
        }
    }
    const uint64_t ganz = start.offen && !abgeschlossen ? UNBESTIMMT : start.ganz;
    for (Entitaet* e : vorlaeufig) {
        // Back to 0, so that the next walk counts again with whatever has been declared by then.
        e->stand = 0;
    }
    return ganz;
}

uint64_t Entitaeten::parameterLaenge(const std::string& n)
{
    const auto gefunden = parameter.find(n);
    if (gefunden == parameter.end()) {
        return 0;
    }
    const Entitaet& pe = gefunden->second;
    // References are resolved one by one and repeats count again: 5 units of its own and "a;a;"
    // with 10 units for a give 25.
    uint64_t summe = pe.unbestimmt ? UNBESTIMMT : pe.eigen;
    for (std::size_t i = 0; i < pe.verweise.size();) {
        const std::size_t ende = pe.verweise.find(';', i);
        summe = plus(summe, laenge(std::string_view(pe.verweise.data() + i, ende - i)));
        i = ende + 1;
    }
    return summe;
}

// Sorts a literal into units of its own and names to resolve later, since these may be declared
// further on. For ab&#x41;&c; eigen becomes 3 (a, b and the character 0x41) and verweise becomes
// "c;".
void Entitaeten::literalZeichen(uint32_t c, uint64_t einheiten)
{
    // Taken before weiter, which resets the state at the ';' and would hide that a character
    // reference has just ended.
    const auto vorher = literal.stand;
    if (literal.weiter(c)) {
        neu.verweise += literal.name;
        neu.verweise += ';';
    } else if (vorher == Verweisleser::KEINER && literal.stand == Verweisleser::KEINER) {
        neu.eigen += einheiten;
    } else if (c == ';' && (vorher == Verweisleser::ZEICHEN || vorher == Verweisleser::ZEICHEN_HEX)) {
        // A '&' so made begins a reference in the replacement text.
        neu.unbestimmt = neu.unbestimmt || literal.zeichen == '&';
        // Counted as in UTF-16, where a character above 0xFFFF takes a surrogate pair.
        neu.eigen += literal.zeichen > 0xFFFF ? 2 : 1;
    }
}

void Entitaeten::ablegen()
{
    auto& tabelle = isParameter ? parameter : allgemein;
    // try_emplace leaves neu untouched when the name already exists, so it can still be merged
    // below.
    const auto [platz, eingefuegt] = tabelle.try_emplace(name, std::move(neu));
    if (!eingefuegt) {
        Entitaet& e = platz->second;
        // Repeated declarations merge into an upper estimate: 3 units with "a;" and 8 units with
        // "b;" become 8 units with "a;b;".
        e.eigen = std::max(e.eigen, neu.eigen);
        e.verweise += neu.verweise;
        e.unbestimmt = e.unbestimmt || neu.unbestimmt;
    }
    neu = {};
}

// zustand is the state after c: an opening quote already arrives with a literal state, a closing
// quote with SUBSET.
Entitaeten::Befund Entitaeten::subsetZeichen(uint32_t c, Durchgang::Zustand zustand, uint32_t einheiten)
{
    using D = Durchgang;
    static constexpr std::string_view SCHLUESSELWORT = "!ENTITY";
    const bool imLiteral = zustand == D::SUB_DOPPELT || zustand == D::SUB_EINFACH;
    switch (schritt) {
    case AUS:
        if (imLiteral) {
            // A literal of another declaration: the default of an
            // attribute, whose references the parser replaces.
            return verweis(wert, c);
        }
        if (c == '<' && zustand == D::SUB_LT) {
            schritt = SCHLUESSEL;
            gelesen = 0;
        } else if (c == '%' && zustand == D::SUBSET) {
            parameterVerweis = true;
            wirksam = true;
            schritt = PARAMETER_VERWEIS;
            name.clear();
        } else {
            // Drops a reference left unfinished in a literal, so that it can't continue in the
            // next one.
            wert = {};
        }
        return Befund::NICHTS;
    case SCHLUESSEL:
        if (c != static_cast<unsigned char>(SCHLUESSELWORT[gelesen])) {
            schritt = AUS;
            // The character that breaks the keyword is read again, as it may itself begin
            // something. schritt is AUS by then, so this recurses only once.
            return subsetZeichen(c, zustand, einheiten);
        }
        if (++gelesen == SCHLUESSELWORT.size()) {
            schritt = LEER;
        }
        return Befund::NICHTS;
    case LEER: schritt = tavik::util::isBlank(c) ? VOR_NAME : AUS; return Befund::NICHTS;
    case VOR_NAME:
        if (c == '%' && !isParameter) {
            isParameter = true;
        } else if (!tavik::util::isBlank(c)) {
            name.assign(1, static_cast<char>(c));
            schritt = NAME;
        }
        return Befund::NICHTS;
    case NAME:
        if (tavik::util::isBlank(c)) {
            schritt = VOR_WERT;
        } else {
            name.push_back(static_cast<char>(c));
        }
        return Befund::NICHTS;
    case VOR_WERT:
        if (imLiteral) {
            schritt = WERT;
            literal = {};
        } else if (!tavik::util::isBlank(c)) {
            // SYSTEM or PUBLIC: an external entity, which is not loaded.
            schritt = UEBERGEHEN;
        }
        return Befund::NICHTS;
    case WERT:
        // Only the closing quote brings the state back to SUBSET, so neither quote is counted as
        // content.
        if (zustand != D::SUBSET) {
            literalZeichen(c, einheiten);
            return Befund::NICHTS;
        }
        ablegen();
        isParameter = false;
        schritt = UEBERGEHEN;
        wirksam = true;
        // Table sizes are compared, so a repeated declaration doesn't count twice, and exactly the
        // maximum is still accepted.
        return allgemein.size() + parameter.size() > READER_MAX_ENTITAETEN ? Befund::ZU_VIELE : Befund::NICHTS;
    case UEBERGEHEN:
        // A '>' inside a quoted identifier arrives with a literal state and doesn't end the
        // declaration.
        if (c == '>' && zustand == D::SUBSET) {
            isParameter = false;
            schritt = AUS;
        }
        return Befund::NICHTS;
    case PARAMETER_VERWEIS:
        if (c == ';') {
            schritt = AUS;
            return bringeEin(parameterLaenge(name));
        }
        // The reference broke off without ';'. The character is read again, since a '<' here can
        // open the next declaration.
        if (tavik::util::isBlank(c) || c == '<' || c == '>') {
            schritt = AUS;
            return subsetZeichen(c, zustand, einheiten);
        }
        name.push_back(static_cast<char>(c));
        return Befund::NICHTS;
    }
    return Befund::NICHTS;
}

Entitaeten::Befund Entitaeten::verweis(Verweisleser& leser, uint32_t c)
{
    return leser.weiter(c) && !isVordefiniert(leser.name) ? bringeEin(laenge(leser.name)) : Befund::NICHTS;
}

Entitaeten::Befund Entitaeten::bringeEin(uint64_t einheiten)
{
    // The sum is never reset here, so many small references reach the bound just as one large one
    // does.
    eingebracht = plus(eingebracht, einheiten);
    return eingebracht > READER_MAX_VERWEIS_ZEICHEN ? Befund::ZU_VIEL_EINGEBRACHT : Befund::NICHTS;
}

} // namespace tavik::erklxml::vorpruefung
