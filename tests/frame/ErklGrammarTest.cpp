// The reader's grammar of the EDS dialect against the form's schemas: every
// element the schemas allow is read where they allow it, and what the
// grammar takes beyond them is the short list below.

#include "erklxml/ErklGrammar.h"
#include "erklxml/ErklXmlNamen.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace tavik::erklxml::grammar {
namespace {

using K = erklxml::xmlnamen::Kennung;

std::string text(const XMLCh* units)
{
    char* bytes = xercesc::XMLString::transcode(units);
    std::string result = bytes;
    xercesc::XMLString::release(&bytes);
    return result;
}

std::string attribute(const xercesc::DOMElement* e, const char16_t* name)
{
    const std::string value = text(e->getAttribute(name));
    const auto colon = value.find(':');
    return colon == std::string::npos ? value : value.substr(colon + 1);
}

std::string localName(const xercesc::DOMNode* n) { return text(n->getLocalName()); }

// The children each element of the schemas may have, by element name.
class SchemaModel {
public:
    explicit SchemaModel(const std::vector<std::string>& files)
    {
        xercesc::XMLPlatformUtils::Initialize();
        for (const std::string& file : files) {
            auto parser = std::make_unique<xercesc::XercesDOMParser>();
            parser->setDoNamespaces(true);
            parser->parse(file.c_str());
            EXPECT_EQ(parser->getErrorCount(), 0u) << file;
            const xercesc::DOMElement* root = parser->getDocument()->getDocumentElement();
            for (auto* n = root->getFirstElementChild(); n != nullptr; n = n->getNextElementSibling()) {
                if (localName(n) == "complexType") types_[attribute(n, u"name")] = n;
                if (localName(n) == "element") elements_[attribute(n, u"name")] = n;
            }
            parsers_.push_back(std::move(parser));
        }
        for (const auto& [name, declaration] : elements_) collect(declaration);
    }
    ~SchemaModel() { parsers_.clear(); }

    const std::set<std::string>& childrenOf(const std::string& element) { return children_[element]; }
    bool has(const std::string& element) const { return children_.contains(element); }

private:
    // Records the children of an element declaration and, in turn, theirs.
    void collect(const xercesc::DOMElement* declaration)
    {
        const std::string name = attribute(declaration, u"name");
        if (name.empty()) {
            const std::string ref = attribute(declaration, u"ref");
            if (elements_.contains(ref)) collect(elements_.at(ref));
            return;
        }
        if (!seen_.insert(declaration).second) return;
        const xercesc::DOMElement* type = declaration->getFirstElementChild();
        if (auto it = types_.find(attribute(declaration, u"type")); it != types_.end()) type = it->second;
        auto& children = children_[name];
        if (type != nullptr && localName(type) == "complexType") walk(type, children);
    }
    void walk(const xercesc::DOMElement* particle, std::set<std::string>& children)
    {
        for (auto* n = particle->getFirstElementChild(); n != nullptr; n = n->getNextElementSibling()) {
            if (localName(n) == "element") {
                const std::string name = attribute(n, u"name");
                children.insert(name.empty() ? attribute(n, u"ref") : name);
                collect(n);
            } else if (localName(n) != "attribute") {
                walk(n, children);
            }
        }
    }

    std::vector<std::unique_ptr<xercesc::XercesDOMParser>> parsers_;
    std::map<std::string, const xercesc::DOMElement*> types_;
    std::map<std::string, const xercesc::DOMElement*> elements_;
    std::map<std::string, std::set<std::string>> children_;
    std::set<const xercesc::DOMElement*> seen_;
};

SchemaModel& schemas()
{
    static SchemaModel model({TAVIK_SOURCE_DIR "/form/schemas/kavron11_eds_000002_extern.xsd",
                              TAVIK_SOURCE_DIR "/form/schemas/eds_000002_11.xsd"});
    return model;
}

K idOf(const std::string& name)
{
    const std::u16string units(name.begin(), name.end());
    return erklxml::xmlnamen::kennungVon(units.data(), units.size());
}

std::string nameText(K name)
{
    for (const auto& e : erklxml::xmlnamen::detail::namen) {
        if (e.kennung == name) return std::string(e.text.begin(), e.text.end());
    }
    return "";
}

// The elements open at a place: its own and those of the places around it.
OpenElements openAt(Place place)
{
    OpenElements open = 0;
    for (Place p = place; p != Place::Envelope; p = parentOf(Dialect::Eds, p)) open |= bit(elementOf(p));
    return open;
}

// Elements of the schemas that the reader ignores with a warning of its own.
const std::map<std::string, Warning> kIgnoredByName = {
    {"RC", Warning::Rc}, {"Zusatz", Warning::Zusatz}, {"Info", Warning::InNutzdatenHeader}};

// Walks the schemas' tree from the document element, opening what the
// grammar enters: each element must be read where it stands.
void walk(const std::string& name, OpenElements open, const std::string& path)
{
    SCOPED_TRACE(path);
    const Place place = placeOf(Dialect::Eds, open);
    const Transition& t = transition(Dialect::Eds, place, idOf(name));
    OpenElements inside = open;
    if (place != Place::Envelope || t.action == Action::Enter) {
        if (kIgnoredByName.contains(name)) {
            EXPECT_EQ(t.action, Action::Warn);
            EXPECT_EQ(t.warning, kIgnoredByName.at(name));
        } else if (const Element tracked = closedBy(Dialect::Eds, idOf(name)); tracked != Element::None) {
            EXPECT_EQ(t.action, Action::Enter);
            EXPECT_EQ(t.element, tracked);
            EXPECT_EQ(open & bit(tracked), 0) << "entered twice";
            inside |= bit(tracked);
        } else {
            EXPECT_TRUE(t.action == Action::Read || t.action == Action::ReadEmpfaenger) << static_cast<int>(t.action);
        }
    }
    for (const std::string& child : schemas().childrenOf(name)) {
        walk(child, inside, path + "/" + child);
    }
}

TEST(ErklGrammar, EveryElementOfTheSchemasIsReadWhereItStands)
{
    ASSERT_TRUE(schemas().has("Kavron"));
    ASSERT_TRUE(schemas().has("Usb"));
    walk("Kavron", 0, "Kavron");
}

// What the grammar reads (enters, or takes as a known child) beyond the
// schemas: the flags of open elements go by name, so a few elements count
// wherever in their element they stand.
TEST(ErklGrammar, WhatIsReadBeyondTheSchemasIsKnown)
{
    const std::set<Place> underBlock = {Place::Nutzdaten, Place::Jahressteuererklaerung, Place::Vorsatz,
                                        Place::Rueckuebermittlung, Place::Feld};
    // Each as the place's element and the name, for a readable difference.
    const auto at = [](Place place, K name) { return nameText(nameOf(elementOf(place))) + "/" + nameText(name); };
    std::set<std::string> beyond;
    for (const Place p : underBlock) beyond.insert(at(p, K::NutzdatenHeader));
    for (const K k : {K::NutzdatenTicket, K::Empfaenger, K::SigUser}) beyond.insert(at(Place::Hersteller, k));
    beyond.insert(at(Place::NutzdatenHeader, K::SigUser));
    for (const K k : {K::StNr, K::ID, K::IDEhefrau, K::Zeitraum, K::Erstelldatum, K::Erstellzeit, K::AbsName, K::AbsStr,
                      K::AbsPlz, K::AbsOrt, K::Copyright}) {
        beyond.insert(at(Place::Rueckuebermittlung, k));
    }
    beyond.insert(at(Place::Feld, K::Vorsatz));
    beyond.insert(at(Place::Feld, K::Usb));

    std::set<std::string> found;
    for (std::size_t p = 1; p < kPlaces; ++p) {
        const Place place = static_cast<Place>(p);
        if (!hasPlace(Dialect::Eds, place)) continue;
        const std::string element = nameText(nameOf(elementOf(place)));
        ASSERT_TRUE(schemas().has(element)) << element;
        for (std::size_t n = 0; n < static_cast<std::size_t>(K::Fremd); ++n) {
            const K name = static_cast<K>(n);
            const Transition& t = transition(Dialect::Eds, place, name);
            const bool nested = t.action == Action::Enter && (openAt(place) & bit(t.element)) != 0;
            if (t.action == Action::Warn || nested) continue;
            if (!schemas().childrenOf(element).contains(nameText(name))) found.insert(at(place, name));
        }
        // Nothing but the warned elements passes unwarned: the default is a
        // warning.
        EXPECT_EQ(transition(Dialect::Eds, place, K::Fremd).action, Action::Warn) << element;
    }
    EXPECT_EQ(found, beyond);
}

// The place follows the element opened last among those that decide, as
// the flags have it: the data header and the header data win over their
// siblings.
TEST(ErklGrammar, PlaceOfTheOpenElements)
{
    const auto open = [](std::initializer_list<Element> elements) {
        OpenElements o = 0;
        for (const Element e : elements) o |= bit(e);
        return o;
    };
    using E = Element;
    const struct {
        Dialect dialect;
        OpenElements open;
        Place place;
    } cases[] = {
        {Dialect::Eds, open({E::Nutzdaten, E::Jahressteuererklaerung}), Place::Envelope},
        {Dialect::Eds, open({E::Nutzdatenblock, E::Jahressteuererklaerung}), Place::Nutzdatenblock},
        {Dialect::Eds, open({E::Nutzdatenblock, E::Nutzdaten, E::NutzdatenHeader, E::Hersteller}), Place::Hersteller},
        {Dialect::Eds, open({E::Nutzdatenblock, E::Nutzdaten, E::Jahressteuererklaerung, E::Feld, E::Vorsatz}),
         Place::Vorsatz},
        {Dialect::Eds, open({E::Nutzdatenblock, E::Nutzdaten, E::Jahressteuererklaerung, E::Usb}),
         Place::Jahressteuererklaerung},
        {Dialect::Nds, open({E::Nutzdatenblock, E::Nutzdaten, E::Jahressteuererklaerung, E::Feld}),
         Place::Jahressteuererklaerung},
        {Dialect::Nds, open({E::Nutzdatenblock, E::Nutzdaten, E::Jahressteuererklaerung, E::Vordruck, E::Feld, E::Kz}),
         Place::Kz},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placeOf(c.dialect, c.open), c.place) << c.open;
    }
}

} // namespace
} // namespace tavik::erklxml::grammar
