#include "erklxml/ErklGrammar.h"

#include <array>
#include <span>

namespace tavik::erklxml::grammar {

namespace {

using K = erklxml::xmlnamen::Kennung;
using detail::kNames;
using detail::Tables;

struct Rule {
    K name;
    Transition transition;
};

constexpr Transition enter(Element e) { return {Action::Enter, e, Warning::None}; }
constexpr Transition warn(Warning w) { return {Action::Warn, Element::None, w}; }
constexpr Transition kRead{Action::Read};

// One place of a dialect. A start tag at a place takes the first rule for
// its name along the way from the outermost place down to this one: the
// rules `below` of each place on the way, then this place's rules `here`,
// then `otherwise`. Every place's own element also stands first among its
// rules below, so that it cannot be entered twice. Of the places in one
// parent, the one listed first wins when two are open.
struct PlaceRules {
    Place place;
    Place parent;
    Element element;
    std::span<const Rule> below;
    std::span<const Rule> here;
    Transition otherwise;
};

constexpr Rule kEnvelopeHere[] = {{K::Nutzdatenblock, enter(Element::Nutzdatenblock)}};
// A data header is read wherever in the block it stands.
constexpr Rule kBlockBelow[] = {{K::NutzdatenHeader, enter(Element::NutzdatenHeader)}};
constexpr Rule kBlockHere[] = {{K::Nutzdaten, enter(Element::Nutzdaten)}};
constexpr Rule kHeaderBelow[] = {
    {K::NutzdatenTicket, kRead},
    {K::Empfaenger, {Action::ReadEmpfaenger}},
    {K::SigUser, {Action::Pass}},
};
constexpr Rule kHeaderHere[] = {
    {K::Hersteller, enter(Element::Hersteller)},
    {K::DatenLieferant, kRead},
    {K::RC, warn(Warning::Rc)},
    {K::Zusatz, warn(Warning::Zusatz)},
};
constexpr Rule kHerstellerHere[] = {{K::ProduktName, kRead}, {K::ProduktVersion, kRead}};
constexpr Rule kNutzdatenHere[] = {{K::Jahressteuererklaerung, enter(Element::Jahressteuererklaerung)}};
// The header data come before the fields, but are read among them too.
constexpr Rule kErklaerungBelow[] = {{K::Vorsatz, enter(Element::Vorsatz)}};
constexpr Rule kVorsatzBelowEds[] = {
    {K::StNr, kRead},         {K::ID, kRead},          {K::IDEhefrau, kRead}, {K::Zeitraum, kRead},
    {K::Erstelldatum, kRead}, {K::Erstellzeit, kRead}, {K::AbsName, kRead},   {K::AbsStr, kRead},
    {K::AbsPlz, kRead},       {K::AbsOrt, kRead},      {K::Copyright, kRead},
};
// The NDS dialect delivers the TeleNummer among the header data.
constexpr Rule kVorsatzBelowNds[] = {
    {K::StNr, kRead},         {K::ID, kRead},          {K::IDEhefrau, kRead}, {K::Zeitraum, kRead},
    {K::Erstelldatum, kRead}, {K::Erstellzeit, kRead}, {K::AbsName, kRead},   {K::AbsStr, kRead},
    {K::AbsPlz, kRead},       {K::AbsOrt, kRead},      {K::Copyright, kRead}, {K::TeleNummer, kRead},
};
constexpr Rule kVorsatzHere[] = {{K::Rueckuebermittlung, enter(Element::Rueckuebermittlung)}};
constexpr Rule kRueckuebermittlungHere[] = {
    {K::ArtRueckuebermittlung, kRead},
    {K::SchluesselRueckuebermittlung, kRead},
    {K::AdresseRueckuebermittlung, kRead},
};
constexpr Rule kErklaerungHereEds[] = {{K::Usb, enter(Element::Usb)}, {K::Feld, enter(Element::Feld)}};
// A Usb opens also inside a field.
constexpr Rule kFeldHereEds[] = {{K::Usb, enter(Element::Usb)}};
constexpr Rule kErklaerungHereNds[] = {{K::Vordruck, enter(Element::Vordruck)}};
constexpr Rule kVordruckHere[] = {{K::Feld, enter(Element::Feld)}};
constexpr Rule kFeldHereNds[] = {{K::Kz, enter(Element::Kz)}};

constexpr PlaceRules kEnvelope{Place::Envelope, Place::Envelope, Element::None, {}, kEnvelopeHere, {Action::Pass}};
constexpr PlaceRules kBlock{Place::Nutzdatenblock, Place::Envelope, Element::Nutzdatenblock,
                            kBlockBelow,           kBlockHere,      warn(Warning::InNutzdatenblock)};
constexpr PlaceRules kHeader{Place::NutzdatenHeader, Place::Nutzdatenblock, Element::NutzdatenHeader,
                             kHeaderBelow,           kHeaderHere,           warn(Warning::InNutzdatenHeader)};
constexpr PlaceRules kHersteller{Place::Hersteller, Place::NutzdatenHeader,     Element::Hersteller, {},
                                 kHerstellerHere,   warn(Warning::InHersteller)};
constexpr PlaceRules kNutzdaten{Place::Nutzdaten, Place::Nutzdatenblock,     Element::Nutzdaten, {},
                                kNutzdatenHere,   warn(Warning::InNutzdaten)};
constexpr PlaceRules kRueckuebermittlung{Place::Rueckuebermittlung,   Place::Vorsatz,
                                         Element::Rueckuebermittlung, {},
                                         kRueckuebermittlungHere,     warn(Warning::InRueckuebermittlung)};

// The header of the data block and the header data of the declaration
// come first among the places of their parent: with both open, theirs is
// the place.
constexpr PlaceRules kEds[] = {
    kEnvelope,
    kBlock,
    kHeader,
    kHersteller,
    kNutzdaten,
    {Place::Jahressteuererklaerung, Place::Nutzdaten, Element::Jahressteuererklaerung, kErklaerungBelow,
     kErklaerungHereEds, warn(Warning::Ignored)},
    {Place::Vorsatz, Place::Jahressteuererklaerung, Element::Vorsatz, kVorsatzBelowEds, kVorsatzHere,
     warn(Warning::InVorsatz)},
    kRueckuebermittlung,
    {Place::Feld, Place::Jahressteuererklaerung, Element::Feld, {}, kFeldHereEds, warn(Warning::InFeld)},
};

constexpr PlaceRules kNds[] = {
    kEnvelope,
    kBlock,
    kHeader,
    kHersteller,
    kNutzdaten,
    {Place::Jahressteuererklaerung, Place::Nutzdaten, Element::Jahressteuererklaerung, kErklaerungBelow,
     kErklaerungHereNds, warn(Warning::InJahressteuererklaerung)},
    {Place::Vorsatz, Place::Jahressteuererklaerung, Element::Vorsatz, kVorsatzBelowNds, kVorsatzHere,
     warn(Warning::InVorsatz)},
    kRueckuebermittlung,
    {Place::Vordruck, Place::Jahressteuererklaerung, Element::Vordruck, {}, kVordruckHere, warn(Warning::InVordruck)},
    {Place::Feld, Place::Vordruck, Element::Feld, {}, kFeldHereNds, warn(Warning::InFeld)},
    {Place::Kz, Place::Feld, Element::Kz, {}, {}, warn(Warning::InKz)},
};

constexpr std::span<const PlaceRules> rulesOf(Dialect dialect)
{
    return dialect == Dialect::Eds ? std::span<const PlaceRules>(kEds) : std::span<const PlaceRules>(kNds);
}

constexpr K kElementNames[kElements] = {
    K::Nutzdatenblock,
    K::NutzdatenHeader,
    K::Hersteller,
    K::Nutzdaten,
    K::Jahressteuererklaerung,
    K::Vorsatz,
    K::Rueckuebermittlung,
    K::Usb,
    K::Feld,
    K::Vordruck,
    K::Kz,
};

constexpr const PlaceRules* find(Dialect dialect, Place place)
{
    for (const PlaceRules& p : rulesOf(dialect)) {
        if (p.place == place) {
            return &p;
        }
    }
    return nullptr;
}

constexpr Tables makeTables(Dialect dialect)
{
    Tables t;
    const auto apply = [&](std::array<Transition, kNames>& row, std::span<const Rule> rules) {
        for (const Rule& r : rules) {
            row[static_cast<std::size_t>(r.name)] = r.transition;
        }
    };
    for (const PlaceRules& p : rulesOf(dialect)) {
        auto& row = t.transitions[static_cast<std::size_t>(p.place)];
        row.fill(p.otherwise);
        apply(row, p.here);
        // From this place outwards, each overriding the one inside it.
        for (const PlaceRules* q = &p;; q = find(dialect, q->parent)) {
            apply(row, q->below);
            if (q->element != Element::None) {
                row[static_cast<std::size_t>(kElementNames[static_cast<std::size_t>(q->element)])] = enter(q->element);
            }
            if (q->place == Place::Envelope) {
                break;
            }
        }
    }
    // The places directly inside each place, in the order of their rules:
    // the place of a set of open elements is found by walking down from the
    // envelope, the first open one among the places inside at each step.
    const std::span<const PlaceRules> rules = rulesOf(dialect);
    std::array<std::array<uint8_t, kPlaces>, kPlaces> inside{};
    std::array<std::size_t, kPlaces> insideCount{};
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (rules[i].place != Place::Envelope) {
            const auto parent = static_cast<std::size_t>(rules[i].parent);
            inside[parent][insideCount[parent]++] = static_cast<uint8_t>(i);
        }
    }
    for (std::size_t open = 0; open < t.places.size(); ++open) {
        Place place = Place::Envelope;
        for (bool deeper = true; deeper;) {
            deeper = false;
            const auto at = static_cast<std::size_t>(place);
            for (std::size_t k = 0; k < insideCount[at]; ++k) {
                const PlaceRules& p = rules[inside[at][k]];
                if ((open & bit(p.element)) != 0) {
                    place = p.place;
                    deeper = true;
                    break;
                }
            }
        }
        t.places[open] = place;
    }
    t.closedBy.fill(Element::None);
    for (const PlaceRules& p : rulesOf(dialect)) {
        if (p.element != Element::None) {
            t.closedBy[static_cast<std::size_t>(kElementNames[static_cast<std::size_t>(p.element)])] = p.element;
        }
    }
    // A Usb closes in EDS without being a place of its own: it changes
    // nothing of what a start tag inside it means.
    if (dialect == Dialect::Eds) {
        t.closedBy[static_cast<std::size_t>(K::Usb)] = Element::Usb;
    }
    return t;
}

} // namespace

constinit const Tables detail::tables[2] = {makeTables(Dialect::Eds), makeTables(Dialect::Nds)};

Element elementOf(Place place)
{
    // Each place but the envelope is named after its element.
    constexpr Element elements[kPlaces] = {
        Element::None,
        Element::Nutzdatenblock,
        Element::NutzdatenHeader,
        Element::Hersteller,
        Element::Nutzdaten,
        Element::Jahressteuererklaerung,
        Element::Vorsatz,
        Element::Rueckuebermittlung,
        Element::Vordruck,
        Element::Feld,
        Element::Kz,
    };
    return elements[static_cast<std::size_t>(place)];
}

Place parentOf(Dialect dialect, Place place)
{
    const PlaceRules* p = find(dialect, place);
    return p != nullptr ? p->parent : Place::Envelope;
}

bool hasPlace(Dialect dialect, Place place) { return find(dialect, place) != nullptr; }

erklxml::xmlnamen::Kennung nameOf(Element element) { return kElementNames[static_cast<std::size_t>(element)]; }

} // namespace tavik::erklxml::grammar
