/*
 * Keeps the XML vocabulary of the declarations in one macro list and expands it twice, so that
 * writing and reading work from the same spelling. The first expansion yields std::string
 * constants, the second constexpr arrays of XMLCh in the nested namespace xml, under the same
 * identifiers; a name added to the list gets both forms. The helper macros are undefined as soon
 * as they have served, the list itself after its last use, so none of them reaches an includer.
 * Two message fragments and the namespace name stand beside the list as plain strings.
 */
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>
#include <type_traits>

// Element and attribute names of both declaration dialects, each name once:
// the NDS writer uses them as UTF-8 texts, the reader compares the parser's
// names with them in the parser's own character type.
#define TAVIK_ERKL_XML_NAMEN(X)                                                                                        \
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

namespace tavik::zop2::xmlnamen {

// Turns a list entry into a constant whose identifier equals its text: X(Feld) becomes inline
// const std::string Feld = "Feld". An entry therefore has to be a valid C++ identifier and no
// keyword; a name with a hyphen could not be listed. Case counts, since XML names are
// case-sensitive: id and ID, or Usb and usb, are separate constants and must not be merged.
#define TAVIK_ERKL_XML_NAME_TEXT(name) inline const std::string name = #name;
TAVIK_ERKL_XML_NAMEN(TAVIK_ERKL_XML_NAME_TEXT)
#undef TAVIK_ERKL_XML_NAME_TEXT

inline const std::string UnbekanntesAttribut = "Unbekanntes Attribut ";
// The blanks at the ends belong to these two fragments, so names can be joined on directly: with x
// and Feld the result reads "Unbekanntes Attribut x in Element Feld".
inline const std::string InElement = " in Element ";

// The same names as zero-terminated arrays of the parser's characters.
namespace xml {

// The arrays below are initialised from u"" literals, whose elements are char16_t. Xerces can be
// configured with another type for XMLCh, and an array of that type cannot take such a literal;
// the assertion then names the cause.
static_assert(std::is_same_v<XMLCh, char16_t>, "the parser's characters are UTF-16 units");

// Joins the prefix u to a finished string literal: u and "Kz" become the single token u"Kz".
// Joined to the bare name it would give the identifier uKz.
#define TAVIK_ERKL_XML_NAME_UTF16_(text) u##text
// Operands of ## are not macro-expanded, so this outer step hands its argument on in expanded
// form.
#define TAVIK_ERKL_XML_NAME_UTF16(text) TAVIK_ERKL_XML_NAME_UTF16_(text)
// Stringizing happens here and joining in another macro, because the order of # and ## within one
// macro is unspecified. The literal brings its terminating zero along, so Kz has three elements:
// K, z and 0. Match names by comparing characters, not addresses, as the parser delivers its names
// in buffers of its own.
#define TAVIK_ERKL_XML_NAME_XMLCH(name) inline constexpr XMLCh name[] = TAVIK_ERKL_XML_NAME_UTF16(#name);
TAVIK_ERKL_XML_NAMEN(TAVIK_ERKL_XML_NAME_XMLCH)
#undef TAVIK_ERKL_XML_NAME_XMLCH
#undef TAVIK_ERKL_XML_NAME_UTF16
#undef TAVIK_ERKL_XML_NAME_UTF16_

} // namespace xml

} // namespace tavik::zop2::xmlnamen

#undef TAVIK_ERKL_XML_NAMEN

namespace tavik::zop2 {

// Target namespace of the declaration schemas; the NDS writer writes it as
// the (already declared) default namespace.
inline const std::string& getSchemaNamespace()
{
    // Namespace names are compared character by character, so any change here, even of case, names
    // a different namespace. The string is built at the first call and the returned reference
    // stays usable afterwards.
    static const std::string ns = "http://www.kavron.example/kavronxml/schema/v11";
    return ns;
}

} // namespace tavik::zop2
