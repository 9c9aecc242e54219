#pragma once

#include "host/print/BaseObject.h"
#include "host/print/Variables.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/iface/IPrintDatenIterator.h"

namespace tavik::plugin2::iface {
class IPrintDaten;
} // namespace tavik::plugin2::iface

namespace tavik::print2 {

// Makes the objects of one class for the engine.
class ObjectAllocatorBase {
public:
    virtual ~ObjectAllocatorBase() = default;
    virtual BaseObject* create() = 0;
    virtual BaseObject* initInstance(BaseObject* object) { return object; }
};

// Class names to allocators. It owns the allocators it is given.
class ObjectFactory {
public:
    ObjectFactory() = default;
    ObjectFactory(const ObjectFactory&) = delete;
    ObjectFactory& operator=(const ObjectFactory&) = delete;
    ~ObjectFactory();

    // A second registration of a name replaces the first.
    void registerAllocator(const std::string& className, ObjectAllocatorBase* allocator);
    bool hasClass(const std::string& className) const;
    // A new object of the class, or null for a name without allocator.
    BaseIntrusivePtr<BaseObject> create(const std::string& className) const;
    std::vector<std::string> getClassNames() const;

private:
    std::map<std::string, std::unique_ptr<ObjectAllocatorBase>> allocators_;
};

// One "komponente" of a template: its name, its variables, its id.
class XMLConfigComponent : public BaseObject {
public:
    XMLConfigComponent() = default;
    ~XMLConfigComponent() override;
    void dump(std::ostream& out) const override;
    virtual std::string getName() const;
    virtual int32_t getId() const;
    virtual void setName(const std::string& name);
    virtual void setVariables(const BaseIntrusivePtr<SimplyTypedMap>& variables);
    // The first call makes an empty map and keeps it.
    virtual void getVariables(BaseIntrusivePtr<SimplyTypedMap>& out);
    virtual void setId(int32_t id);

private:
    std::string name_;
    BaseIntrusivePtr<SimplyTypedMap> variables_;
    int32_t id_ = 0;
};

class FormatState;
class DataField;
class FormatTemplateInstanceAbstract;

// Makes the engine's data fields; an attendant holds one.
class DataItemDataFieldFactory : public BaseObject {};

// A pair of texts that some events carry.
using Textpaar = std::pair<std::string, std::string>;

// What an attendant of the template renderer is told while the engine
// walks the running data. Every hook does nothing by default.
class IteratorAttendant : public XMLConfigComponent {
public:
    ~IteratorAttendant() override;
    virtual void init();
    virtual void beginLaufdaten(FormatState* state);
    virtual void beginBlock(FormatState* state);
    virtual void endBlock(FormatState* state);
    virtual void beginFeld(FormatState* state, FormatTemplateInstanceAbstract* instance,
                           const BaseIntrusivePtr<DataField>& field);
    virtual void endFeld(FormatState* state, FormatTemplateInstanceAbstract* instance,
                         const BaseIntrusivePtr<DataField>& field);
    virtual void beginSeite(FormatState* state, int32_t seite);
    virtual void endSeite(FormatState* state, int32_t seite);
    virtual void beginZeile(FormatState* state);
    virtual void endZeile(FormatState* state);
    virtual void beginVordruck(FormatState* state, FormatTemplateInstanceAbstract* instance, int32_t nummer);
    virtual void endVordruck(FormatState* state, FormatTemplateInstanceAbstract* instance, int32_t nummer);
    virtual void beginUntersachbereich(FormatState* state, FormatTemplateInstanceAbstract* instance, int32_t usb);
    virtual void endUntersachbereich(FormatState* state, FormatTemplateInstanceAbstract* instance, int32_t usb);
    virtual void beginMziBereich(FormatState* state, FormatTemplateInstanceAbstract* instance, int32_t mzi);
    virtual void endMziBereich(FormatState* state, FormatTemplateInstanceAbstract* instance, int32_t mzi);
    virtual void beiVariable(FormatState* state, Textpaar record);
    virtual void beiText(FormatState* state, Textpaar record);
    virtual void beginSeitenkopf(FormatState* state);
    virtual void endSeitenkopf(FormatState* state);
    virtual void beginSeitenfuss(FormatState* state);
    virtual void endSeitenfuss(FormatState* state);
    virtual void beiObjekt(FormatState* state, BaseIntrusivePtr<BaseObject> object);

protected:
    BaseIntrusivePtr<DataItemDataFieldFactory> dataFieldFactory_{new DataItemDataFieldFactory};
};

// A template instance the renderer walks: a form ("vordruck") by name.
class FormatTemplateInstanceAbstract : public BaseObject {
public:
    explicit FormatTemplateInstanceAbstract(std::string name) : name_(std::move(name)) {}
    virtual const std::string& getTemplate() const { return name_; }

private:
    std::string name_;
};

// A condition ("bedingung") of the template.
class FormatConditionalAssignmentPredicate : public BaseObject {
public:
    ~FormatConditionalAssignmentPredicate() override;
    virtual bool evaluate(FormatState* state) = 0;
    // False (and out untouched) for a parameter that was not given.
    virtual bool getParameter(const std::string& name, std::string& out) const;
    virtual void setParameters(const std::map<std::string, std::string>& parameters);

private:
    std::map<std::string, std::string> parameters_;
};

class DataSetServiceTavikDataImpl;

// A fixation class of the template: it runs once per print and fills the
// export variables that the engine copies into the print state.
class FormatFixationExternalClass : public BaseObject {
public:
    ~FormatFixationExternalClass() override;
    virtual void evaluate(FormatState* state, std::list<std::string> liste, SimplyTypedMap* fixierungsVariablen,
                          SimplyTypedMap* exportVariablen) = 0;
    virtual void postEvaluate(FormatState* state);
    // Publishes the value of the field with that number under the name,
    // with the prefix before it. A missing field is logged unless optional.
    virtual bool exportDataField(FormatState* state, const std::string& feldId, SimplyTypedMap* exportVariablen,
                                 const std::string& variablenName, bool optional, const std::string& prefix);

    bool getVariables(FormatState* state, int scope, BaseIntrusivePtr<FormatStateVariables>& out) const;
    std::shared_ptr<DataSetServiceTavikDataImpl> getDataSetService(FormatState* state) const;
};

// A property of a data item, as the property iterator yields it.
struct DataItemProperty {
    enum Typ : int { TEXT = 1, INT = 2, UNSIGNED = 3 };
    std::string name;
    int typ = TEXT;
    std::string text;
    uint32_t unsignedWert = 0;
    int32_t signedWert = 0;
};

// The properties of one data item, in the order they were added.
class DataItemProperties : public BaseObject {
public:
    class Iterator {
    public:
        explicit Iterator(const std::vector<DataItemProperty>& list) : list_(&list) {}
        bool hasNext() const { return pos_ < list_->size(); }
        const DataItemProperty& next() { return (*list_)[pos_++]; }

    private:
        const std::vector<DataItemProperty>* list_;
        std::size_t pos_ = 0;
    };

    void add(DataItemProperty property);
    bool findProperty(const std::string& name, DataItemProperty& out) const;
    std::unique_ptr<Iterator> getIterator() const { return std::make_unique<Iterator>(list_); }

private:
    std::vector<DataItemProperty> list_;
};

// The names of the data items' properties.
struct DataItemSetTavikData2 {
    static const std::string& getPropertyFeldkennung();
    static const std::string& getPropertyKennzahl();
    static const std::string& getPropertyKennzahl_ignoriert();
    static const std::string& getPropertyLfdnr_vordruck();
    static const std::string& getPropertyMzi();
    static const std::string& getPropertySachbereich();
    static const std::string& getPropertySonderdruck();
    static const std::string& getPropertyUntersachbereich();
    static const std::string& getPropertyWert();
    static const std::string& getPropertyWertlaenge();
    static const std::string& getPropertyFormat();
    static const std::string& getPropertyAnzahlnachkommastellen();
    // A prefix: "Index." followed by the level, from 1.
    static const std::string& getPropertyIndex();
    static const std::string& getPropertyFeldformat();
    static const std::string& getPropertyErste_seite_feld();
    static const std::string& getPropertyReferenzId();
};

// One field value of the printed block, as the template's classes see it.
class DataField : public BaseObject {
public:
    virtual std::string getFeldkennung() const = 0;
    virtual std::string getWert() const = 0;
    virtual std::string getFormat() const = 0;
    virtual std::string getSachbereich() const = 0;
    virtual std::string getKennzahl() const = 0;
    virtual int32_t getMzi() const = 0;
    virtual int32_t getAnzahlNachkommastellen() const = 0;
    virtual std::string getDatumsformat() const = 0;
    virtual bool hasMzi() const = 0;
    virtual bool hasSachbereich() const = 0;
    virtual bool hasKennzahl() const = 0;
    virtual bool hasMorlaMarkierung() const = 0;
    virtual std::string getVordefinierterTyp() const = 0;
    virtual std::string getFeldformat() const = 0;
    virtual bool hasUntersachbereich() const = 0;
};

// The engine's data field: plain values, and the same values as properties.
class DataItemDataField : public DataField {
public:
    struct Werte {
        std::string feldkennung; // the field's path
        std::string feldnummer;  // the field's number
        std::string wert;
        std::string format;
        std::string sachbereich;
        std::string kennzahl;
        std::string sonderdruck;
        std::string feldformat;
        std::string vordefinierterTyp;
        std::string datumsformat;
        int32_t mzi = 0;  // 0: none
        int32_t usb = -2; // -2: none
        int32_t nachkommastellen = -1;
        std::vector<int32_t> indices;
        bool morla = false;
        bool ersteSeite = false;
        int32_t lfdnrVordruck = 0;
    };

    explicit DataItemDataField(Werte werte);
    const Werte& werte() const { return werte_; }

    std::string getFeldkennung() const override { return werte_.feldkennung; }
    std::string getWert() const override { return werte_.wert; }
    std::string getFormat() const override { return werte_.format; }
    std::string getSachbereich() const override { return werte_.sachbereich; }
    std::string getKennzahl() const override { return werte_.kennzahl; }
    int32_t getMzi() const override { return werte_.mzi; }
    int32_t getAnzahlNachkommastellen() const override { return werte_.nachkommastellen; }
    std::string getDatumsformat() const override { return werte_.datumsformat; }
    bool hasMzi() const override { return werte_.mzi > 0; }
    bool hasSachbereich() const override { return !werte_.sachbereich.empty(); }
    bool hasKennzahl() const override { return !werte_.kennzahl.empty(); }
    bool hasMorlaMarkierung() const override { return werte_.morla; }
    std::string getVordefinierterTyp() const override { return werte_.vordefinierterTyp; }
    std::string getFeldformat() const override { return werte_.feldformat; }
    bool hasUntersachbereich() const override { return werte_.usb != -2; }
    virtual BaseIntrusivePtr<DataItemProperties> getProperties() const { return properties_; }

private:
    Werte werte_;
    BaseIntrusivePtr<DataItemProperties> properties_;
};

// A service of the print state, found by name.
class PrintService {
public:
    virtual ~PrintService() = default;
};

// The engine's access to the printed block: the print data, the field the
// iteration stands on, fields by number.
class DataSetServiceTavikDataImpl : public PrintService {
public:
    explicit DataSetServiceTavikDataImpl(tavik::plugin2::iface::IPrintDaten* printDaten);
    static const std::string& getDataSetServiceName();
    tavik::plugin2::iface::IPrintDaten* getPrintDaten() const { return printDaten_; }
    BaseIntrusivePtr<DataField> getCurrentDataField() const { return current_; }
    void setCurrentDataField(BaseIntrusivePtr<DataField> field) { current_ = std::move(field); }
    // The field of that number at the first occurrence (indices 1, no
    // Untersachbereich).
    bool findDataField(const std::string& identifier, BaseIntrusivePtr<DataField>& out) const;

    // Calls f with the identifier of each value of the field path, in
    // identifier order; the identifier is valid while f runs. f may walk
    // other fields. An f that answers a bool ends the walk with false.
    template <class F>
    void jeWert(const std::string& pfad, F&& f) const
    {
        lies();
        const auto it = laeufe_.find(pfad);
        if (it == laeufe_.end()) return;
        for (const auto& [von, bis] : it->second) {
            Stand stand = iteratorBei(von);
            for (; stand.position < bis && stand.iterator->hasNext(); ++stand.position, stand.iterator->next()) {
                if constexpr (std::is_same_v<decltype(f(stand.iterator->getIdentifier())), bool>) {
                    if (!f(stand.iterator->getIdentifier())) {
                        parke(std::move(stand));
                        return;
                    }
                } else {
                    f(stand.iterator->getIdentifier());
                }
            }
            parke(std::move(stand));
        }
    }
    // An iterator and the position it stands at.
    struct Stand {
        std::unique_ptr<tavik::plugin2::iface::IPrintDatenIterator> iterator;
        std::size_t position = 0;
    };
    // A walk of one field's values that goes on where it stopped.
    struct Gang {
        const std::vector<std::pair<std::size_t, std::size_t>>* laeufe = nullptr;
        std::size_t lauf = 0;
        Stand stand;
    };
    Gang beginneGang(const std::string& pfad) const
    {
        lies();
        Gang g;
        const auto it = laeufe_.find(pfad);
        if (it != laeufe_.end()) g.laeufe = &it->second;
        return g;
    }
    // Calls f with the identifier of each value from where the walk stands
    // on, while f answers true; the value f answers false for is where the
    // walk stands afterwards.
    template <class F>
    void gehe(Gang& g, F&& f) const
    {
        for (; g.laeufe != nullptr && g.lauf < g.laeufe->size(); ++g.lauf) {
            const auto [von, bis] = (*g.laeufe)[g.lauf];
            if (!g.stand.iterator) g.stand = iteratorBei(von);
            for (; g.stand.position < bis && g.stand.iterator && g.stand.iterator->hasNext();
                 ++g.stand.position, g.stand.iterator->next())
                if (!f(g.stand.iterator->getIdentifier())) return;
            beendeGang(g);
        }
    }
    // Keeps the walk's iterator for others.
    void beendeGang(Gang& g) const { parke(std::move(g.stand)); }

    // The engine's data field of one value; mzi 0 when it stands outside an
    // MZI area.
    BaseIntrusivePtr<DataItemDataField> makeDataField(const tavik::plugin2::iface::IPrintIdentifier& id,
                                                      int32_t mzi) const;

private:
    // Reads where each field's values stand in the block, once.
    void lies() const;

    // An iterator at the position: a parked one that stands at or before
    // it, moved on, else a new one.
    Stand iteratorBei(std::size_t position) const;
    // Keeps the iterator for a later walk from where it stands.
    void parke(Stand stand) const;

    tavik::plugin2::iface::IPrintDaten* printDaten_;
    BaseIntrusivePtr<DataField> current_;
    mutable bool gelesen_ = false;
    // By field path the runs [von, bis) of its values among the block's
    // values in identifier order. The engine keeps no identifier and no
    // value: a value is read when it is printed, by an iterator moved to
    // its run. A few iterators are parked where their last walk ended,
    // which is where the next field in identifier order begins.
    mutable std::map<std::string, std::vector<std::pair<std::size_t, std::size_t>>> laeufe_;
    mutable std::vector<Stand> geparkt_;
};

// The state of a running print: the global store, a stack of local
// contexts and the services by name.
class FormatState {
public:
    enum variable_scope_t : int { GLOBAL = 1, LOCAL = 2 };

    FormatState();
    ~FormatState();
    FormatState(const FormatState&) = delete;
    FormatState& operator=(const FormatState&) = delete;

    // Scope 1: the global store; scope 2: the store of the innermost
    // context. False when the scope has no store (no context open).
    bool getVariables(BaseIntrusivePtr<FormatStateVariables>& out, int scope) const;
    // Scope 2: the store of the innermost local scope that is not a single
    // field's (a field's context lies inside its block's or MZI area's);
    // scope 1 the global store. Null when there is none.
    BaseIntrusivePtr<FormatStateVariables> getScopeVariables(int scope) const;
    // Opens a local context inside the current one.
    void pushContext(bool feldKontext);
    void popContext();

    void addService(const std::string& name, std::shared_ptr<PrintService> service);
    std::shared_ptr<PrintService> findService(const std::string& name) const;
    // Drops the global store, for a state without one.
    void removeGlobalVariables() { global_.reset(); }

private:
    using Kontexte = std::vector<std::pair<BaseIntrusivePtr<FormatStateVariables>, bool>>;

public:
    // The local contexts set aside for as long as the answer lives: the
    // state holds the global store only meanwhile.
    class Beiseite {
    public:
        explicit Beiseite(FormatState& zustand) : zustand_(zustand), kontexte_(std::move(zustand.kontexte_))
        {
            zustand.kontexte_.clear();
        }
        ~Beiseite() { zustand_.kontexte_ = std::move(kontexte_); }
        Beiseite(const Beiseite&) = delete;
        Beiseite& operator=(const Beiseite&) = delete;

    private:
        FormatState& zustand_;
        Kontexte kontexte_;
    };
    [[nodiscard]] Beiseite legeKontexteBeiseite() { return Beiseite(*this); }

private:
    BaseIntrusivePtr<FormatStateVariables> global_;
    Kontexte kontexte_;
    std::map<std::string, std::shared_ptr<PrintService>> services_;
    int nextContextId_ = 1;
};

namespace formatting::finder {
using tavik::print2::FormatConditionalAssignmentPredicate;
}

// A log line of the engine: through the host's log, level 1 to 4.
void protokolliere(int level, const std::string& text);

} // namespace tavik::print2
