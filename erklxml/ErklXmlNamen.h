/*
 * Expands one list of names into several parallel forms: UTF-8 strings, UTF-16 arrays, the numbers
 * of an enumeration and a table that ties text to number. A hash table over that last one is
 * filled at compile time, and kennungVon searches it at run time with the same hash function.
 * Since each form comes from the same list in the same order, a name added there appears in all of
 * them. The list macro is undefined again once the forms exist, so no includer can expand it.
 */
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// Element and attribute names of both declaration dialects, each name once:
// the NDS writer uses them as UTF-8 texts, the reader compares the parser's
// names with them in the parser's own character type.
#define TAVIK_ERKL_XML_NAMEN(X)                                                                                        \
    X(TransferHeader)                                                                                                  \
    X(Testmerker)                                                                                                      \
    X(HerstellerID)                                                                                                    \
    X(Nutzdatenblock)                                                                                                  \
    X(NutzdatenHeader)                                                                                                 \
    X(NutzdatenTicket)                                                                                                 \
    X(Empfaenger)                                                                                                      \
    X(id)                                                                                                              \
    X(Hersteller)                                                                                                      \
    X(ProduktName)                                                                                                     \
    X(ProduktVersion)                                                                                                  \
    X(DatenLieferant)                                                                                                  \
    X(RC)                                                                                                              \
    X(Zusatz)                                                                                                          \
    X(Info)                                                                                                            \
    X(SigUser)                                                                                                         \
    X(version)                                                                                                         \
    X(Nutzdaten)                                                                                                       \
    X(DatenTeil)                                                                                                       \
    X(Jahressteuererklaerung)                                                                                          \
    X(Vorsatz)                                                                                                         \
    X(unterfallart)                                                                                                    \
    X(ordNrArt)                                                                                                        \
    X(vorgang)                                                                                                         \
    X(StNr)                                                                                                            \
    X(ID)                                                                                                              \
    X(IDEhefrau)                                                                                                       \
    X(Zeitraum)                                                                                                        \
    X(Erstelldatum)                                                                                                    \
    X(Erstellzeit)                                                                                                     \
    X(AbsName)                                                                                                         \
    X(AbsStr)                                                                                                          \
    X(AbsPlz)                                                                                                          \
    X(AbsOrt)                                                                                                          \
    X(Copyright)                                                                                                       \
    X(TeleNummer)                                                                                                      \
    X(Rueckuebermittlung)                                                                                              \
    X(bescheid)                                                                                                        \
    X(ArtRueckuebermittlung)                                                                                           \
    X(SchluesselRueckuebermittlung)                                                                                    \
    X(AdresseRueckuebermittlung)                                                                                       \
    X(Feld)                                                                                                            \
    X(nr)                                                                                                              \
    X(lfdNr)                                                                                                           \
    X(index)                                                                                                           \
    X(wert)                                                                                                            \
    X(alias)                                                                                                           \
    X(Usb)                                                                                                             \
    X(Vordruck)                                                                                                        \
    X(name)                                                                                                            \
    X(format)                                                                                                          \
    X(Kz)                                                                                                              \
    X(usb)                                                                                                             \
    X(sb)

namespace tavik::erklxml::xmlnamen {

// Each name becomes a variable here and an enumerator below, so an entry must be a valid C++
// identifier and no keyword. Case counts: id and ID, usb and Usb are entries of their own.
#define TAVIK_ERKL_XML_NAME_TEXT(name) inline const std::string name = #name;
TAVIK_ERKL_XML_NAMEN(TAVIK_ERKL_XML_NAME_TEXT)
#undef TAVIK_ERKL_XML_NAME_TEXT

inline const std::string UnbekanntesAttribut = "Unbekanntes Attribut ";
// The blanks at both ends let names be joined on directly, as the one at the end of the text above
// does.
inline const std::string InElement = " in Element ";

// The same names as zero-terminated arrays of the parser's characters.
namespace xml {

// The arrays below are initialised from u"" literals and viewed as std::u16string_view; both need
// char16_t, so a Xerces build with another XMLCh stops here with a clear message.
static_assert(std::is_same_v<XMLCh, char16_t>, "the parser's characters are UTF-16 units");

#define TAVIK_ERKL_XML_NAME_UTF16_(text) u##text
#define TAVIK_ERKL_XML_NAME_UTF16(text) TAVIK_ERKL_XML_NAME_UTF16_(text)
// For X(Feld), #name gives "Feld", the helper pastes the u before it, and the result is xml::Feld,
// an array of five units with its closing zero. Being constexpr, the arrays can feed the table
// that is computed at compile time.
#define TAVIK_ERKL_XML_NAME_XMLCH(name) inline constexpr XMLCh name[] = TAVIK_ERKL_XML_NAME_UTF16(#name);
TAVIK_ERKL_XML_NAMEN(TAVIK_ERKL_XML_NAME_XMLCH)
#undef TAVIK_ERKL_XML_NAME_XMLCH
#undef TAVIK_ERKL_XML_NAME_UTF16
#undef TAVIK_ERKL_XML_NAME_UTF16_

} // namespace xml

// Each of the names as a small number, and Fremd for any other name: the
// reader names the parser's element or attribute once and compares numbers
// from then on.
enum class Kennung : uint8_t {
// The enumerators count from 0 in list order: TransferHeader is 0, id is 7, sb is 53, and Fremd,
// coming last, is 54. An insertion into the list shifts the numbers behind it, Fremd included, so
// they hold only within one build.
#define TAVIK_ERKL_XML_NAME_KENNUNG(name) name,
    TAVIK_ERKL_XML_NAMEN(TAVIK_ERKL_XML_NAME_KENNUNG)
#undef TAVIK_ERKL_XML_NAME_KENNUNG
        Fremd
};

namespace detail {

struct NamensEintrag {
    // A view into one of the static arrays above, without the closing zero; it owns nothing and
    // stays valid for the whole run.
    std::u16string_view text;
    Kennung kennung;
};

// The view's length is found by counting up to the array's zero, so text.size() is the bare length
// of the name. An entry's index equals the number of its Kennung, because both follow the list.
inline constexpr NamensEintrag namen[] = {
#define TAVIK_ERKL_XML_NAME_EINTRAG(name) {std::u16string_view(xml::name), Kennung::name},
    TAVIK_ERKL_XML_NAMEN(TAVIK_ERKL_XML_NAME_EINTRAG)
#undef TAVIK_ERKL_XML_NAME_EINTRAG
};

// Must stay larger than the number of names: a search for an unknown name ends only at a free
// slot. The 54 names leave most slots free, which keeps the runs of taken slots short.
inline constexpr std::size_t PLAETZE = 256;

// Mixes the length with the first, last and middle unit, so the cost does not grow with the name.
// It needs laenge >= 1, since it reads name[0] and name[laenge - 1]. For "id" that is 2 * 37 + 105
// * 11 + 100 * 5 + 100 = 1829, and 1829 % 256 gives slot 37; "ID" gives 1285 and slot 5. Different
// names may share a slot, so a hit still has to be compared.
constexpr std::size_t streuwert(const XMLCh* name, std::size_t laenge)
{
    return (laenge * 37u + name[0] * 11u + name[laenge - 1] * 5u + name[laenge / 2]) % PLAETZE;
}

// Open addressing over the names: a slot holds the place in namen + 1, 0
// when free.
inline constexpr auto plaetze = [] {
    // The braces zero the array, which marks every slot as free before the first name goes in.
    std::array<uint8_t, PLAETZE> t{};
    for (std::size_t n = 0; n < std::size(namen); ++n) {
        std::size_t platz = streuwert(namen[n].text.data(), namen[n].text.size());
        // A taken slot sends the name on to the next one, from the last slot back to the first.
        // "Zusatz" and "vorgang" both hash to 127; "Zusatz" comes earlier in the list and keeps
        // it, so "vorgang" goes to 128. kennungVon has to step in the same way to find it.
        while (t[platz] != 0) {
            platz = (platz + 1) % PLAETZE;
        }
        // The + 1 keeps index 0 apart from a free slot. The value must fit in a uint8_t, which
        // allows at most 255 names; a 256th would be stored as 0 and look like a free slot.
        t[platz] = static_cast<uint8_t>(n + 1);
    }
    return t;
}();

} // namespace detail

// The number of a name of `laenge` units; Fremd when it is none of the names.
inline Kennung kennungVon(const XMLCh* name, std::size_t laenge)
{
    // An empty name has no first or last unit for the hash to read, so it is answered before
    // hashing.
    if (laenge == 0) {
        return Kennung::Fremd;
    }
    // The loop has no bound of its own and relies on the table having a free slot. "StNr" hashes
    // to 173, finds "Testmerker" there and "version" in 174, and matches in 175.
    for (std::size_t platz = detail::streuwert(name, laenge);; platz = (platz + 1) % detail::PLAETZE) {
        const uint8_t belegt = detail::plaetze[platz];
        // Nothing is ever removed from the table, so a free slot proves the name absent: when the
        // table was filled, the name would have been put here at the latest.
        if (belegt == 0) {
            return Kennung::Fremd;
        }
        const detail::NamensEintrag& e = detail::namen[belegt - 1];
        // The length is compared first, so std::equal reads no more units than both texts have,
        // and `name` needs no closing zero.
        if (e.text.size() == laenge && std::equal(name, name + laenge, e.text.data())) {
            return e.kennung;
        }
    }
}

} // namespace tavik::erklxml::xmlnamen

#undef TAVIK_ERKL_XML_NAMEN

namespace tavik::erklxml {

// Target namespace of the declaration schemas; the NDS writer writes it as
// the (already declared) default namespace.
inline const std::string& getSchemaNamespace()
{
    // Built on the first call, which C++ makes safe across threads, and kept until the program
    // ends, so callers may hold on to the reference.
    static const std::string ns = "http://www.kavron.example/kavronxml/schema/v11";
    return ns;
}

} // namespace tavik::erklxml
