/*
 * Builds, orders and prints the key under which a field value is stored: a name text held through
 * a shared pointer, a list of indices and the number usb. Constructors that take parts or a
 * foreign identifier refuse an empty index list, and copies rely on that check. Two comparisons
 * exist, a short one for two ZOPIdentifier objects and isKleiner for other implementations;
 * FeldwertMap mixes both, so they must give the same order. The free functions at the end turn an
 * identifier into texts or ask the metadata for a path name.
 */
#include "comp/tavikzop2/daten/ZOPIdentifier.h"

#include "rules/iface/IMetaDatenartVZApp.h"
#include "rules/iface/IMetaFeld.h"

#include <boost/any.hpp>

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace tavik::zop2 {

namespace {

const char* const MELDUNG_KEIN_INDEX = "Es muss immer mindestens ein Index angegeben werden";

// With perLevel "/A/B/C" gives {1, 1, 1}; without it any name gives {1, 1}.
std::vector<int32_t> einsen(const std::string& name, bool perLevel)
{
    const auto anzahl = perLevel ? static_cast<size_t>(std::count(name.begin(), name.end(), '/')) : size_t{2};
    return std::vector<int32_t>(anzahl, 1);
}

} // namespace

ZOPIdentifier::ZOPIdentifier(std::string name, std::vector<int32_t> indices)
    : ZOPIdentifier(std::move(name), std::move(indices), KEIN_USB)
{
}

ZOPIdentifier::ZOPIdentifier(std::string name, std::vector<int32_t> indices, int32_t usb)
    : name(std::make_shared<const std::string>(std::move(name))), indices(std::move(indices)), usb(usb)
{
    pruefeIndices();
}

ZOPIdentifier::ZOPIdentifier(Name name, std::vector<int32_t> indices, int32_t usb)
    : name(std::move(name)), indices(std::move(indices)), usb(usb)
{
    // Tests the member, not the parameter of the same name: that one has been moved from and is
    // null here.
    if (!this->name) {
        throw std::invalid_argument("Ein Feldname muss angegeben werden");
    }
    pruefeIndices();
}

ZOPIdentifier::ZOPIdentifier(std::string name, bool perLevel)
    : name(std::make_shared<const std::string>(std::move(name))), usb(KEIN_USB)
{
    // Filled in the body from the member, because the parameter's text has already been moved
    // away.
    indices = einsen(*this->name, perLevel);
    // A name without '/' would give no level at all; refuse it like every
    // other identifier without indices.
    pruefeIndices();
}

namespace {

// An identifier of our own kind hands on its shared name, so copying it allocates no new text; any
// other implementation has its name copied once.
ZOPIdentifier::Name nameVon(const kavronrules_48_0::IIdentifier& other)
{
    if (const auto* eigener = dynamic_cast<const ZOPIdentifier*>(&other)) {
        return eigener->getGeteilterName();
    }
    return std::make_shared<const std::string>(other.getName());
}

} // namespace

ZOPIdentifier::ZOPIdentifier(const kavronrules_48_0::IIdentifier& other)
    : name(nameVon(other)), indices(other.getIndices()), usb(other.getLfdNr())
{
    pruefeIndices();
}

ZOPIdentifier::ZOPIdentifier(const ZOPIdentifier& other) = default;
// A moved-from identifier keeps its name, so that it never holds a null one.
ZOPIdentifier::ZOPIdentifier(ZOPIdentifier&& other) noexcept
    : kavronrules_48_0::IIdentifier(other), tavik::plugin2::iface::IPrintIdentifier(other), name(other.name),
      indices(std::move(other.indices)), usb(other.usb)
{
}
ZOPIdentifier& ZOPIdentifier::operator=(const ZOPIdentifier& other) = default;
ZOPIdentifier& ZOPIdentifier::operator=(ZOPIdentifier&& other) noexcept
{
    // Copied rather than moved, so that the source keeps a name that can be dereferenced. Its
    // indices are given away, so it needs new ones before it serves as a key again.
    name = other.name;
    indices = std::move(other.indices);
    usb = other.usb;
    return *this;
}
ZOPIdentifier::~ZOPIdentifier() = default;

void ZOPIdentifier::pruefeIndices() const
{
    if (indices.empty()) {
        throw std::invalid_argument(MELDUNG_KEIN_INDEX);
    }
}

// For identifiers of other implementations, whose constructors give no promise about indices;
// findeFeld and findeAbFeld call it before they search.
void ZOPIdentifier::pruefeIndices(const kavronrules_48_0::IIdentifier& id)
{
    if (id.getIndices().empty()) {
        throw std::invalid_argument(MELDUNG_KEIN_INDEX);
    }
}

const std::string& ZOPIdentifier::getName() const { return *name; }

const ZOPIdentifier::Name& ZOPIdentifier::getGeteilterName() const { return name; }

// Checks nothing: the caller must pass a name that is not null and at least one index.
void ZOPIdentifier::setze(const Name& neuerName, const int32_t* neueIndices, std::size_t anzahl, int32_t neueUsb)
{
    // Skipping the assignment for the same pointer saves the reference counting when consecutive
    // values belong to one field.
    if (name != neuerName) {
        name = neuerName;
    }
    // Reuses the vector's capacity. The source range must not lie inside this object's own
    // indices, which assign does not allow.
    indices.assign(neueIndices, neueIndices + anzahl);
    usb = neueUsb;
}

const std::vector<int32_t>& ZOPIdentifier::getIndices() const { return indices; }

int32_t ZOPIdentifier::getLfdNr() const { return usb; }

// The caller owns the new object; it shares the name text with this one.
kavronrules_48_0::IIdentifier* ZOPIdentifier::clone() const { return new ZOPIdentifier(*this); }

int32_t ZOPIdentifier::getUsb() const { return usb; }

const std::string& ZOPIdentifier::getIndexLieferung() const { return standardIndexLieferung(); }

const std::string& standardIndexLieferung()
{
    static const std::string text = "DEFAULT";
    return text;
}

bool ZOPIdentifier::operator<(const kavronrules_48_0::IIdentifier& other) const { return isKleiner(*this, other); }

bool ZOPIdentifier::operator<(const ZOPIdentifier& other) const
{
    // Different pointers may still hold equal texts, so only a difference in the bytes decides
    // here; otherwise usb and the indices follow.
    if (name != other.name) {
        const int namen = name->compare(*other.name);
        if (namen != 0) {
            return namen < 0;
        }
    }
    // Compared as plain numbers, so USB_MINUS_ZWEI (INT32_MIN) comes first, then KEIN_USB (-2),
    // then -1, 0 and so on.
    if (usb != other.usb) {
        return usb < other.usb;
    }
    // A shorter list comes before its extensions: {1, 2} < {1, 2, 1} < {1, 3}.
    return std::lexicographical_compare(indices.begin(), indices.end(), other.indices.begin(), other.indices.end());
}

bool ZOPIdentifier::operator==(const ZOPIdentifier& other) const
{
    return usb == other.usb && (name == other.name || *name == *other.name) && indices == other.indices;
}

// Searches in a FeldwertMap use this order on entries sorted by ZOPIdentifier::operator<. A change
// to one without the other would make lookups miss existing entries.
bool isKleiner(const kavronrules_48_0::IIdentifier& a, const kavronrules_48_0::IIdentifier& b)
{
    // char_traits<char>::compare orders bytes as unsigned, like memcmp.
    const int namen = a.getName().compare(b.getName());
    if (namen != 0) {
        return namen < 0;
    }
    if (a.getLfdNr() != b.getLfdNr()) {
        return a.getLfdNr() < b.getLfdNr();
    }
    const auto& ia = a.getIndices();
    const auto& ib = b.getIndices();
    return std::lexicographical_compare(ia.begin(), ia.end(), ib.begin(), ib.end());
}

std::string getFeldkennung(const kavronrules_48_0::IIdentifier& id)
{
    const std::string& name = id.getName();
    const auto pos = name.rfind('/');
    return pos == std::string::npos ? name : name.substr(pos + 1);
}

std::string getPfadName(std::string nr, const kavronrules_48_0::IMetaDatenartVZApp& meta)
{
    const std::string feld = "zum Feld \"" + nr + "\"";
    try {
        const std::vector<boost::any> params{boost::any(nr)};
        const boost::any antwort = meta.getWertParams("MetaFeld", params);
        // An empty answer counts as a missing field; casting it would throw bad_any_cast and be
        // reported as a wrong format. The cast needs exactly this pointer type, const included.
        const auto* metaFeld = antwort.empty() ? nullptr : boost::any_cast<const kavronrules_48_0::IMetaFeld*>(antwort);
        if (metaFeld == nullptr) {
            // Caught by the std::runtime_error handler below, so the caller sees this text
            // appended to "Es liegen keine entsprechenden Meta-Informationen".
            throw std::runtime_error("Meta-Informationen " + feld + " koennen nicht geladen werden");
        }
        return boost::any_cast<const std::string&>(metaFeld->getWert("PfadName"));
    } catch (const boost::bad_any_cast& e) {
        throw std::runtime_error("Meta-Informationen " + feld + " liegen nicht im richtigen Format vor: " + e.what());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("Es liegen keine entsprechenden Meta-Informationen " + feld + " vor: " + e.what());
    }
}

// Walks from one '/' to the next and gives the last component the last index, the others the
// indices from the front. "/A/B" with {1, 2, 3} becomes "/A[1]/B[3]", leaving out the 2. Text
// before the first '/' is dropped, and an empty index list gives "/A[]/B[]" with a '*' in the
// first pair of brackets.
std::string formatPfadMitIndizes(const kavronrules_48_0::IIdentifier& id)
{
    const std::string& name = id.getName();
    const auto& indices = id.getIndices();
    std::string ergebnis;
    auto pos = name.find('/');
    if (pos == std::string::npos) {
        return ergebnis;
    }
    ergebnis.reserve(name.size() + 3 * indices.size());
    const auto indexText = [](int32_t wert) { return wert == -5 ? std::string("0") : std::to_string(wert); };
    size_t geschrieben = 0;
    while (pos != std::string::npos) {
        const auto naechste = name.find('/', pos + 1);
        ergebnis.append(name, pos, naechste == std::string::npos ? std::string::npos : naechste - pos);
        ergebnis += '[';
        if (naechste == std::string::npos) {
            ergebnis += indices.empty() ? std::string() : indexText(indices.back());
        } else if (geschrieben + 1 < indices.size()) {
            ergebnis += indexText(indices[geschrieben++]);
        } else {
            // The last index belongs to the last component.
            ergebnis += '*';
        }
        ergebnis += ']';
        pos = naechste;
    }
    return ergebnis;
}

std::string formatFeldText(const kavronrules_48_0::IIdentifier& id) { return formatFeldText(id, getFeldkennung(id)); }

// "/A/B" with indices {1, 4, 2} and usb 3 gives "B/1.2@3" when the key is "B". A single index
// appears twice, as in "B/7.7", and without indices only the '/' follows the key.
std::string formatFeldText(const kavronrules_48_0::IIdentifier& id, std::string_view feldkennung)
{
    // A run with many findings forms one text each: the numbers go to a
    // buffer on the stack first, so that the text is sized exactly once and
    // a short one stays in the string's own room.
    const auto& indices = id.getIndices();
    // At most 36 characters are written: three separators and three numbers of up to eleven each.
    // Another number in the text needs this sum checked again.
    char rest[48];
    char* ende = rest;
    *ende++ = '/';
    // Eleven characters hold every int32_t, the sign included.
    const auto zahl = [&ende](int32_t wert) { ende = std::to_chars(ende, ende + 11, wert).ptr; };
    if (!indices.empty()) {
        zahl(indices.front());
        *ende++ = '.';
        zahl(indices.back());
    }
    if (id.getLfdNr() != ZOPIdentifier::KEIN_USB) {
        *ende++ = '@';
        zahl(id.getLfdNr() == ZOPIdentifier::USB_MINUS_ZWEI ? -2 : id.getLfdNr());
    }
    const auto restLaenge = static_cast<std::size_t>(ende - rest);
    std::string text;
    text.reserve(feldkennung.size() + restLaenge);
    text.append(feldkennung);
    text.append(rest, restLaenge);
    return text;
}

} // namespace tavik::zop2
