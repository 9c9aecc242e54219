/*
 * Implements the runtime side of the print components: making objects by class name, giving
 * conditions and external classes their parameters and variables, and serving the print data field
 * by field. The data service walks the print data once, notes for each field path at which
 * positions its values stand, and later answers from these ranges. To reach a position it moves a
 * forward iterator there, reusing parked ones so that it need not start from the beginning each
 * time. FormatState ties this together: it holds the global variables, the stack of nested
 * contexts and the services found by name.
 */
#include "host/print/Components.h"

#include "host/iface/IPrintDaten.h"
#include "host/lib/StandInHost.h"

#include <algorithm>
#include <iterator>

namespace tavik::print2 {

namespace iface = tavik::plugin2::iface;

void protokolliere(int level, const std::string& text)
{
    tavik::host::StandInHost::instanz().protokolldienst().log(level, text);
}

ObjectFactory::~ObjectFactory() = default;

// Takes ownership of the allocator. A second registration under the same name replaces the first
// and destroys its allocator.
void ObjectFactory::registerAllocator(const std::string& className, ObjectAllocatorBase* allocator)
{
    allocators_[className].reset(allocator);
}

bool ObjectFactory::hasClass(const std::string& className) const { return allocators_.count(className) != 0; }

// An unknown name gives an empty pointer, not an exception, so the caller can ask another factory.
// The object passes through initInstance before the first counted reference takes hold of it.
BaseIntrusivePtr<BaseObject> ObjectFactory::create(const std::string& className) const
{
    const auto it = allocators_.find(className);
    if (it == allocators_.end()) return {};
    return BaseIntrusivePtr<BaseObject>(it->second->initInstance(it->second->create()));
}

std::vector<std::string> ObjectFactory::getClassNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, allocator] : allocators_) names.push_back(name);
    return names;
}

XMLConfigComponent::~XMLConfigComponent() = default;

void XMLConfigComponent::dump(std::ostream& out) const { out << "komponente " << name_ << " id=" << id_; }

std::string XMLConfigComponent::getName() const { return name_; }

int32_t XMLConfigComponent::getId() const { return id_; }

void XMLConfigComponent::setName(const std::string& name) { name_ = name; }

void XMLConfigComponent::setVariables(const BaseIntrusivePtr<SimplyTypedMap>& variables) { variables_ = variables; }

// Makes an empty map on first use, so out is not null afterwards. Later calls hand out the same
// map, and what one caller sets in it the others see.
void XMLConfigComponent::getVariables(BaseIntrusivePtr<SimplyTypedMap>& out)
{
    if (!variables_) variables_ = BaseIntrusivePtr<SimplyTypedMap>(new SimplyTypedMap);
    out = variables_;
}

void XMLConfigComponent::setId(int32_t id) { id_ = id; }

// The events do nothing here, so a derived class overrides just those it needs.
IteratorAttendant::~IteratorAttendant() = default;
void IteratorAttendant::init() {}
void IteratorAttendant::beginLaufdaten(FormatState*) {}
void IteratorAttendant::beginBlock(FormatState*) {}
void IteratorAttendant::endBlock(FormatState*) {}
void IteratorAttendant::beginFeld(FormatState*, FormatTemplateInstanceAbstract*, const BaseIntrusivePtr<DataField>&) {}
void IteratorAttendant::endFeld(FormatState*, FormatTemplateInstanceAbstract*, const BaseIntrusivePtr<DataField>&) {}
void IteratorAttendant::beginSeite(FormatState*, int32_t) {}
void IteratorAttendant::endSeite(FormatState*, int32_t) {}
void IteratorAttendant::beginZeile(FormatState*) {}
void IteratorAttendant::endZeile(FormatState*) {}
void IteratorAttendant::beginVordruck(FormatState*, FormatTemplateInstanceAbstract*, int32_t) {}
void IteratorAttendant::endVordruck(FormatState*, FormatTemplateInstanceAbstract*, int32_t) {}
void IteratorAttendant::beginUntersachbereich(FormatState*, FormatTemplateInstanceAbstract*, int32_t) {}
void IteratorAttendant::endUntersachbereich(FormatState*, FormatTemplateInstanceAbstract*, int32_t) {}
void IteratorAttendant::beginMziBereich(FormatState*, FormatTemplateInstanceAbstract*, int32_t) {}
void IteratorAttendant::endMziBereich(FormatState*, FormatTemplateInstanceAbstract*, int32_t) {}
void IteratorAttendant::beiVariable(FormatState*, Textpaar) {}
void IteratorAttendant::beiText(FormatState*, Textpaar) {}
void IteratorAttendant::beginSeitenkopf(FormatState*) {}
void IteratorAttendant::endSeitenkopf(FormatState*) {}
void IteratorAttendant::beginSeitenfuss(FormatState*) {}
void IteratorAttendant::endSeitenfuss(FormatState*) {}
void IteratorAttendant::beiObjekt(FormatState*, BaseIntrusivePtr<BaseObject>) {}

FormatConditionalAssignmentPredicate::~FormatConditionalAssignmentPredicate() = default;

// Leaves out as it was when the parameter is missing; callers rely on this to keep a default they
// set before.
bool FormatConditionalAssignmentPredicate::getParameter(const std::string& name, std::string& out) const
{
    const auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    out = it->second;
    return true;
}

// Replaces the whole set; parameters from an earlier call do not remain.
void FormatConditionalAssignmentPredicate::setParameters(const std::map<std::string, std::string>& parameters)
{
    parameters_ = parameters;
}

FormatFixationExternalClass::~FormatFixationExternalClass() = default;

void FormatFixationExternalClass::postEvaluate(FormatState*) {}

// Copies the value of a field, with the prefix in front, into a variable: prefix "Nr. " and value
// "12" give "Nr. 12". When the service, the target map or the field is missing, no variable is
// written and the answer is false; optional merely keeps that out of the log.
bool FormatFixationExternalClass::exportDataField(FormatState* state, const std::string& feldId,
                                                  SimplyTypedMap* exportVariablen, const std::string& variablenName,
                                                  bool optional, const std::string& prefix)
{
    const auto service = getDataSetService(state);
    BaseIntrusivePtr<DataField> field;
    if (!service || exportVariablen == nullptr || !service->findDataField(feldId, field)) {
        if (!optional) protokolliere(3, "Feld " + feldId + " fuer die Variable " + variablenName + " nicht gefunden");
        return false;
    }
    exportVariablen->setStringVariable(variablenName, prefix + field->getWert());
    return true;
}

bool FormatFixationExternalClass::getVariables(FormatState* state, int scope,
                                               BaseIntrusivePtr<FormatStateVariables>& out) const
{
    return state != nullptr && state->getVariables(out, scope);
}

// The cast gives a null pointer when a service of another type is registered under this name, so
// callers need to test for null in either case.
std::shared_ptr<DataSetServiceTavikDataImpl> FormatFixationExternalClass::getDataSetService(FormatState* state) const
{
    if (state == nullptr) return {};
    return std::dynamic_pointer_cast<DataSetServiceTavikDataImpl>(
        state->findService(DataSetServiceTavikDataImpl::getDataSetServiceName()));
}

void DataItemProperties::add(DataItemProperty property) { list_.push_back(std::move(property)); }

// The first property of that name wins, since add does not check for duplicates. Without a match,
// out stays unchanged.
bool DataItemProperties::findProperty(const std::string& name, DataItemProperty& out) const
{
    for (const auto& p : list_)
        if (p.name == name) {
            out = p;
            return true;
        }
    return false;
}

#define TAVIK_PROPERTY(fn, text)                                                                                       \
    const std::string& DataItemSetTavikData2::fn()                                                                     \
    {                                                                                                                  \
        static const std::string name(text);                                                                           \
        return name;                                                                                                   \
    }
TAVIK_PROPERTY(getPropertyFeldkennung, "Feldkennung")
TAVIK_PROPERTY(getPropertyKennzahl, "Kennzahl")
TAVIK_PROPERTY(getPropertyKennzahl_ignoriert, "Kennzahl_ignoriert")
TAVIK_PROPERTY(getPropertyLfdnr_vordruck, "Lfdnr_vordruck")
TAVIK_PROPERTY(getPropertyMzi, "Mzi")
TAVIK_PROPERTY(getPropertySachbereich, "Sachbereich")
TAVIK_PROPERTY(getPropertySonderdruck, "Sonderdruck")
TAVIK_PROPERTY(getPropertyUntersachbereich, "Untersachbereich")
TAVIK_PROPERTY(getPropertyWert, "Wert")
TAVIK_PROPERTY(getPropertyWertlaenge, "Wertlaenge")
TAVIK_PROPERTY(getPropertyFormat, "Format")
TAVIK_PROPERTY(getPropertyAnzahlnachkommastellen, "Anzahlnachkommastellen")
TAVIK_PROPERTY(getPropertyIndex, "Index.")
TAVIK_PROPERTY(getPropertyFeldformat, "Feldformat")
TAVIK_PROPERTY(getPropertyErste_seite_feld, "Erste_seite_feld")
TAVIK_PROPERTY(getPropertyReferenzId, "ReferenzId")
#undef TAVIK_PROPERTY

namespace {

// This helper and the two after it set typ together with the one value member that belongs to it;
// a reader has to look at typ first to know which member counts.
DataItemProperty text(const std::string& name, const std::string& value)
{
    DataItemProperty p;
    p.name = name;
    p.typ = DataItemProperty::TEXT;
    p.text = value;
    return p;
}

DataItemProperty zahl(const std::string& name, int32_t value)
{
    DataItemProperty p;
    p.name = name;
    p.typ = DataItemProperty::INT;
    p.signedWert = value;
    return p;
}

DataItemProperty ohneVorzeichen(const std::string& name, uint32_t value)
{
    DataItemProperty p;
    p.name = name;
    p.typ = DataItemProperty::UNSIGNED;
    p.unsignedWert = value;
    return p;
}

} // namespace

// Builds the property list from the values once. It reads werte_, not the parameter, which has
// been moved from by then. Kennzahl, Mzi, Sachbereich and Untersachbereich are left out when they
// carry nothing, so findProperty answers false for them; the other single properties are there
// even with an empty value.
DataItemDataField::DataItemDataField(Werte werte) : werte_(std::move(werte)), properties_(new DataItemProperties)
{
    using S = DataItemSetTavikData2;
    properties_->add(text(S::getPropertyFeldkennung(), werte_.feldkennung));
    if (!werte_.kennzahl.empty()) properties_->add(text(S::getPropertyKennzahl(), werte_.kennzahl));
    properties_->add(zahl(S::getPropertyLfdnr_vordruck(), werte_.lfdnrVordruck));
    if (werte_.mzi > 0) properties_->add(zahl(S::getPropertyMzi(), werte_.mzi));
    if (!werte_.sachbereich.empty()) properties_->add(text(S::getPropertySachbereich(), werte_.sachbereich));
    properties_->add(text(S::getPropertySonderdruck(), werte_.sonderdruck));
    if (werte_.usb != -2) properties_->add(zahl(S::getPropertyUntersachbereich(), werte_.usb));
    properties_->add(text(S::getPropertyWert(), werte_.wert));
    // The length counts bytes, not characters, so a letter encoded in several bytes counts more
    // than once.
    properties_->add(ohneVorzeichen(S::getPropertyWertlaenge(), static_cast<uint32_t>(werte_.wert.size())));
    properties_->add(text(S::getPropertyFormat(), werte_.format));
    properties_->add(zahl(S::getPropertyAnzahlnachkommastellen(), werte_.nachkommastellen));
    // Property names count from 1: the indices {3, 1} become "Index.1" with 3 and "Index.2" with
    // 1.
    for (std::size_t i = 0; i < werte_.indices.size(); ++i)
        properties_->add(zahl(S::getPropertyIndex() + std::to_string(i + 1), werte_.indices[i]));
    properties_->add(text(S::getPropertyFeldformat(), werte_.feldformat));
    properties_->add(text(S::getPropertyErste_seite_feld(), werte_.ersteSeite ? "ja" : "nein"));
    properties_->add(text(S::getPropertyReferenzId(), werte_.feldnummer));
}

DataSetServiceTavikDataImpl::DataSetServiceTavikDataImpl(iface::IPrintDaten* printDaten) : printDaten_(printDaten) {}

const std::string& DataSetServiceTavikDataImpl::getDataSetServiceName()
{
    static const std::string name("DataSetServiceTavikData");
    return name;
}

// Fills felder_ on the first query; later calls return at once. Positions are the count of next
// calls from the start of the print data, and iteratorBei depends on the same counting, so the
// order of the data must not change in between.
void DataSetServiceTavikDataImpl::lies() const
{
    if (gelesen_ || printDaten_ == nullptr) return;
    gelesen_ = true;
    // The runs of each field, in position order, each of one
    // Untersachbereich.
    struct Stueck {
        int32_t usb;
        Bereich bereich;
    };
    std::map<std::string, std::vector<Stueck>> laeufe;
    std::unique_ptr<iface::IPrintDatenIterator> it(printDaten_->createIterator());
    std::vector<Stueck>* feld = nullptr;
    std::string name;
    for (std::size_t position = 0; it && it->hasNext(); it->next(), ++position) {
        const iface::IPrintIdentifier& id = it->getIdentifier();
        // Neighbouring values often share a field, so the map is searched only when the name
        // changes. The pointer stays valid because std::map does not move its entries on
        // insertion.
        if (feld == nullptr || id.getName() != name) {
            name = id.getName();
            feld = &laeufe[name];
        }
        // A range runs from von up to but not including bis. A value extends the last run if it
        // follows directly and has the same usb; otherwise a run of length 0 begins, which the
        // increment below makes 1. Field A at positions 0, 1 and 3 with one usb gives [0,2) and
        // [3,4).
        if (feld->empty() || feld->back().bereich.bis != position || feld->back().usb != id.getUsb())
            feld->push_back(Stueck{id.getUsb(), Bereich{position, position}});
        ++feld->back().bereich.bis;
    }
    for (auto& [pfad, liste] : laeufe) {
        Feldwerte& w = felder_[pfad];
        // Taken before the sorting below, while the last run is still the one furthest back in the
        // data.
        w.ende = liste.back().bereich.bis;
        const auto nachUsb = [](const Stueck& a, const Stueck& b) { return a.usb < b.usb; };
        // When the usbs already rise with the position, stuecke serves both orders and laeufe
        // stays empty. Otherwise laeufe keeps the position order, with adjoining runs joined:
        // [0,2) of usb 2 and [2,3) of usb 1 become [0,3) there, while stuecke holds [2,3), [0,2).
        if (!std::is_sorted(liste.begin(), liste.end(), nachUsb)) {
            for (const Stueck& l : liste) {
                if (!w.laeufe.empty() && w.laeufe.back().bis == l.bereich.von)
                    w.laeufe.back().bis = l.bereich.bis;
                else
                    w.laeufe.push_back(l.bereich);
            }
            // A stable sort keeps the runs of one usb in position order, so that a walk over them
            // only goes forward.
            std::stable_sort(liste.begin(), liste.end(), nachUsb);
        }
        w.stuecke.reserve(liste.size());
        for (const Stueck& l : liste) {
            // Notes for each usb the index of its first piece in stuecke. The entries rise by usb,
            // which the binary search in werteVon needs.
            if (w.usbs.empty() || w.usbs.back().first != l.usb) w.usbs.emplace_back(l.usb, w.stuecke.size());
            w.stuecke.push_back(l.bereich);
        }
        liste = {};
    }
}

// Selects the values of all usbs in position order. The result points into felder_ and so must not
// outlive the service.
DataSetServiceTavikDataImpl::Auswahl DataSetServiceTavikDataImpl::werteVon(const std::string& pfad) const
{
    lies();
    const auto it = felder_.find(pfad);
    if (it == felder_.end()) return {};
    const Feldwerte& w = it->second;
    return Auswahl{&w, w.laeufe.empty() ? std::span<const Bereich>(w.stuecke) : std::span<const Bereich>(w.laeufe)};
}

// The pieces of one usb end where those of the next begin, or at the end of stuecke for the last.
// With usbs {(1,0), (2,3)} and five pieces, usb 2 gets the pieces 3 and 4. An unknown field or usb
// gives an empty selection.
DataSetServiceTavikDataImpl::Auswahl DataSetServiceTavikDataImpl::werteVon(const std::string& pfad, int32_t usb) const
{
    lies();
    const auto it = felder_.find(pfad);
    if (it == felder_.end()) return {};
    const Feldwerte& w = it->second;
    const auto u = std::lower_bound(w.usbs.begin(), w.usbs.end(), usb,
                                    [](const std::pair<int32_t, std::size_t>& e, int32_t x) { return e.first < x; });
    if (u == w.usbs.end() || u->first != usb) return {};
    const std::size_t bis = u + 1 == w.usbs.end() ? w.stuecke.size() : (u + 1)->second;
    return Auswahl{&w, std::span<const Bereich>(w.stuecke).subspan(u->second, bis - u->second)};
}

// Adds to the set without clearing it, so the usbs of several fields can be gathered.
void DataSetServiceTavikDataImpl::sammleUsbs(const std::string& pfad, std::set<int32_t>& usbs) const
{
    lies();
    const auto it = felder_.find(pfad);
    if (it == felder_.end()) return;
    for (const auto& [usb, erster] : it->second.usbs) usbs.insert(usb);
}

// Gives an iterator standing at the position. Iterators only go forward, so one that is already
// past it is of no use. The old one is parked first and may be the very one picked again. If the
// data ends early, the result stands before the position asked for.
DataSetServiceTavikDataImpl::Stand DataSetServiceTavikDataImpl::iteratorBei(Stand alt, const Feldwerte& feld,
                                                                            std::size_t position) const
{
    if (alt.iterator) parke(std::move(alt), feld);
    using Geparkt = std::multimap<std::size_t, std::unique_ptr<iface::IPrintDatenIterator>>;
    // The closest at or before the position in each pool.
    const auto naechster = [position](Geparkt& pool) {
        // upper_bound finds the first entry behind the position, so the one before it is the
        // nearest usable; at begin there is none.
        auto it = pool.upper_bound(position);
        return it == pool.begin() ? pool.end() : std::prev(it);
    };
    const auto eigener = naechster(feld.geparkt);
    const auto freier = naechster(frei_);
    Geparkt* pool = nullptr;
    Geparkt::iterator bester;
    if (eigener != feld.geparkt.end()) pool = &feld.geparkt, bester = eigener;
    // The shared pool wins only if its iterator is strictly nearer. For position 50, with 40 in
    // the field's own pool and 45 in the shared one, the 45 is taken and 5 steps remain.
    if (freier != frei_.end() && (pool == nullptr || freier->first > bester->first)) pool = &frei_, bester = freier;
    Stand stand;
    if (pool != nullptr) {
        stand.position = bester->first;
        stand.iterator = std::move(bester->second);
        pool->erase(bester);
    } else {
        stand.iterator.reset(printDaten_->createIterator());
    }
    for (; stand.position < position && stand.iterator && stand.iterator->hasNext(); ++stand.position)
        stand.iterator->next();
    return stand;
}

void DataSetServiceTavikDataImpl::parke(Stand stand, const Feldwerte& feld) const
{
    // Enough for the walks of one field that go on from partner to partner
    // (an MZI area walks its fields twice), and for a few fields whose
    // walks have ended; the one that stands first goes.
    constexpr std::size_t kJeFeld = 4;
    constexpr std::size_t kFrei = 8;
    // An iterator at the end of the data cannot reach a further value and is dropped instead of
    // taking up room.
    if (!stand.iterator || !stand.iterator->hasNext()) return;
    // Behind the field's last value the iterator is of no more use to this field, but may serve
    // one that stands later in the data.
    const bool frei = stand.position >= feld.ende;
    auto& pool = frei ? frei_ : feld.geparkt;
    if (pool.size() >= (frei ? kFrei : kJeFeld)) pool.erase(pool.begin());
    pool.emplace(stand.position, std::move(stand.iterator));
}

// Parks the iterator for reuse and sets bereich behind the last range, which leaves the walk with
// nothing further to visit. Calling it again does no harm, as the iterator is gone by then.
void DataSetServiceTavikDataImpl::beendeGang(Gang& g) const
{
    if (g.stand.iterator && g.auswahl.feld != nullptr) parke(std::move(g.stand), *g.auswahl.feld);
    g.stand = {};
    g.bereich = g.auswahl.bereiche.size();
}

// Gathers what the print data knows about one value. Without print data just the parts taken from
// the identifier and mzi are filled.
DataItemDataField::Werte DataSetServiceTavikDataImpl::feldwerte(const iface::IPrintIdentifier& id, int32_t mzi) const
{
    DataItemDataField::Werte w;
    w.feldkennung = id.getName();
    const auto slash = w.feldkennung.rfind('/');
    // The number is what follows the last slash: "A/B/12" gives "12", and a name without a slash
    // is used whole.
    w.feldnummer = slash == std::string::npos ? w.feldkennung : w.feldkennung.substr(slash + 1);
    if (printDaten_ != nullptr) w.wert = printDaten_->getWert(id);
    w.indices = id.getIndices();
    w.usb = id.getUsb();
    w.mzi = mzi;
    if (printDaten_ != nullptr) {
        w.format = printDaten_->getFormat(id);
        w.feldformat = printDaten_->getFeldtyp(id);
        w.kennzahl = printDaten_->getSbKzWert(id);
        w.sachbereich = printDaten_->getSbKzEintrag(id);
        w.sonderdruck = printDaten_->getSonderdruck(id);
        const uint32_t stellen = printDaten_->getNachkommastellen(id);
        // UINT32_MAX is turned into -1 explicitly, so that it does not go through the cast to a
        // signed number.
        w.nachkommastellen = stellen == UINT32_MAX ? -1 : static_cast<int32_t>(stellen);
        w.ersteSeite = printDaten_->istErsteSeiteFeld(id);
        w.morla = !printDaten_->getMorlaWert(id).empty();
        if (w.feldformat == "Datum") w.datumsformat = w.format;
        w.vordefinierterTyp = w.feldformat;
    }
    return w;
}

BaseIntrusivePtr<DataItemDataField> DataSetServiceTavikDataImpl::makeDataField(const iface::IPrintIdentifier& id,
                                                                               int32_t mzi) const
{
    return BaseIntrusivePtr<DataItemDataField>(new DataItemDataField(feldwerte(id, mzi)));
}

// Looks only among values with usb -2, the number for which DataItemDataField writes no
// Untersachbereich.
bool DataSetServiceTavikDataImpl::findDataField(const std::string& identifier, BaseIntrusivePtr<DataField>& out) const
{
    if (printDaten_ == nullptr) return false;
    std::string pfad;
    if (!printDaten_->findeFeldPfad(identifier, pfad)) return false;
    return sucheWert(werteVon(pfad, -2), [&](const iface::IPrintIdentifier& id) {
        // Accepts a value only if each of its indices is 1: {1, 1} passes, {1, 2} does not, and a
        // value without indices passes too.
        for (int32_t i : id.getIndices())
            if (i != 1) return false;
        out = makeDataField(id, 0);
        return true;
    });
}

FormatState::FormatState() : global_(new FormatStateVariables(0)) {}

FormatState::~FormatState() = default;

// LOCAL means the innermost context, be it one of a field or not. Without an open context, or for
// a scope other than these two, the answer is false and out stays unchanged.
bool FormatState::getVariables(BaseIntrusivePtr<FormatStateVariables>& out, int scope) const
{
    if (scope == GLOBAL) {
        if (!global_) return false;
        out = global_;
        return true;
    }
    if (scope != LOCAL || kontexte_.empty()) return false;
    out = kontexte_.back().first;
    return true;
}

// Unlike getVariables, this passes over field contexts: with a block context and a field context
// inside it, the block's variables are returned. The pointer is empty when no context other than
// those of fields is open.
BaseIntrusivePtr<FormatStateVariables> FormatState::getScopeVariables(int scope) const
{
    if (scope == GLOBAL) return global_;
    for (auto it = kontexte_.rbegin(); it != kontexte_.rend(); ++it)
        if (!it->second) return it->first;
    return {};
}

// The new variables get the innermost context as parent, or the global ones when none is open.
// Each call needs a matching popContext, or later contexts hang below the wrong parent.
void FormatState::pushContext(bool feldKontext)
{
    BaseIntrusivePtr<FormatStateVariables> parent = kontexte_.empty() ? global_ : kontexte_.back().first;
    kontexte_.emplace_back(BaseIntrusivePtr<FormatStateVariables>(new FormatStateVariables(nextContextId_++, parent)),
                           feldKontext);
}

// Does nothing on an empty stack. Variables that someone still holds a counted pointer to live on
// after their context is gone.
void FormatState::popContext()
{
    if (!kontexte_.empty()) kontexte_.pop_back();
}

// A service already registered under the name is replaced; those who hold a shared pointer to it
// keep it alive.
void FormatState::addService(const std::string& name, std::shared_ptr<PrintService> service)
{
    services_[name] = std::move(service);
}

std::shared_ptr<PrintService> FormatState::findService(const std::string& name) const
{
    const auto it = services_.find(name);
    return it == services_.end() ? nullptr : it->second;
}

} // namespace tavik::print2
