#pragma once

// The grammar of the two declaration dialects as the plug-in's handler reads
// it: which elements it tracks, where in the document it stands, and what the
// start of each element does there; tavik-host's first look follows it to see
// the data block as the handler does. One table per dialect, made from one
// description of the places (ErklGrammar.cpp).

#include "erklxml/ErklXmlNamen.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavik::erklxml::grammar {

enum class Dialect : uint8_t { Eds, Nds };

// The elements the handler tracks, open or not. They open and close by
// name, not by depth: one counts as open while an element of its name that
// the handler entered is open anywhere above.
enum class Element : uint8_t {
    Nutzdatenblock,
    NutzdatenHeader,
    Hersteller,
    Nutzdaten,
    Jahressteuererklaerung,
    Vorsatz,
    Rueckuebermittlung,
    // The dialects' field elements: Usb and Feld in EDS, Vordruck, Feld and
    // Kz in NDS.
    Usb,
    Feld,
    Vordruck,
    Kz,
    None
};
inline constexpr std::size_t kElements = static_cast<std::size_t>(Element::None);

// The open elements, one bit each.
using OpenElements = uint16_t;
constexpr OpenElements bit(Element e) { return static_cast<OpenElements>(1u << static_cast<unsigned>(e)); }

// Where the handler stands: the open element that decides what a start tag
// means. The envelope is everything outside the data block.
enum class Place : uint8_t {
    Envelope,
    Nutzdatenblock,
    NutzdatenHeader,
    Hersteller,
    Nutzdaten,
    Jahressteuererklaerung,
    Vorsatz,
    Rueckuebermittlung,
    Vordruck,
    Feld,
    Kz
};
inline constexpr std::size_t kPlaces = static_cast<std::size_t>(Place::Kz) + 1;

enum class Action : uint8_t {
    // Enters `element`: refused when one is open already or when more came
    // than the element's maximum.
    Enter,
    // A known child: only its attributes are warned about.
    Read,
    // "Empfaenger": its attribute id is read.
    ReadEmpfaenger,
    // Passes silently.
    Pass,
    // Ignored with the warning `warning`.
    Warn
};

// The handler's warnings on an element it ignores; the texts stand in the
// handler.
enum class Warning : uint8_t {
    None,
    InNutzdatenblock,
    InNutzdatenHeader,
    InHersteller,
    Rc,
    Zusatz,
    // Two warnings: the declaration looked for, then the element ignored.
    InNutzdaten,
    InJahressteuererklaerung,
    // EDS: beside the fields of a declaration.
    Ignored,
    InVorsatz,
    InRueckuebermittlung,
    InVordruck,
    InFeld,
    InKz
};

struct Transition {
    Action action = Action::Pass;
    Element element = Element::None;
    Warning warning = Warning::None;
};

namespace detail {

inline constexpr std::size_t kNames = static_cast<std::size_t>(erklxml::xmlnamen::Kennung::Fremd) + 1;

// A dialect's grammar as the handler asks it, at every start and end tag.
struct Tables {
    std::array<std::array<Transition, kNames>, kPlaces> transitions{};
    std::array<Place, std::size_t{1} << kElements> places{};
    std::array<Element, kNames> closedBy{};
};

// By dialect, made from the description in ErklGrammar.cpp.
extern const Tables tables[2];

// By element, as Element orders them.
inline constexpr int32_t kMaxima[kElements] = {2, 1, 1, 2, 1, 1, 1, 0, 0, 0, 1};

} // namespace detail

// What the start of an element named `name` does at `place`.
inline const Transition& transition(Dialect dialect, Place place, erklxml::xmlnamen::Kennung name)
{
    return detail::tables[static_cast<std::size_t>(dialect)]
        .transitions[static_cast<std::size_t>(place)][static_cast<std::size_t>(name)];
}

// The place that the open elements make.
inline Place placeOf(Dialect dialect, OpenElements open)
{
    return detail::tables[static_cast<std::size_t>(dialect)].places[open];
}

// The tracked element that the end of `name` closes; None for any other
// name, whose text goes to the header data.
inline Element closedBy(Dialect dialect, erklxml::xmlnamen::Kennung name)
{
    return detail::tables[static_cast<std::size_t>(dialect)].closedBy[static_cast<std::size_t>(name)];
}

// The element whose opening makes `place` (None for the envelope), and the
// place it opens in.
Element elementOf(Place place);
Place parentOf(Dialect dialect, Place place);
// Whether the dialect has the place.
bool hasPlace(Dialect dialect, Place place);

// The most elements of the kind a document may hold; 0 for any number.
// Asked at every start tag that enters.
inline int32_t maximum(Element element) { return detail::kMaxima[static_cast<std::size_t>(element)]; }

// The name of a tracked element.
erklxml::xmlnamen::Kennung nameOf(Element element);

} // namespace tavik::erklxml::grammar
