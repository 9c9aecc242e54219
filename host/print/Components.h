#pragma once

#include "host/print/BaseObject.h"
#include "host/print/Variables.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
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
    struct Feldwerte;

public:
    explicit DataSetServiceTavikDataImpl(tavik::plugin2::iface::IPrintDaten* printDaten);
    static const std::string& getDataSetServiceName();
    tavik::plugin2::iface::IPrintDaten* getPrintDaten() const { return printDaten_; }
    BaseIntrusivePtr<DataField> getCurrentDataField() const { return current_; }
    void setCurrentDataField(BaseIntrusivePtr<DataField> field) { current_ = std::move(field); }
    // The field of that number at the first occurrence (indices 1, no
    // Untersachbereich).
    bool findDataField(const std::string& identifier, BaseIntrusivePtr<DataField>& out) const;

    // Where values of one field stand among the block's values in
    // identifier order: the positions [von, bis).
    struct Bereich {
        std::size_t von = 0;
        std::size_t bis = 0;
    };
    // Values of one field, in identifier order: all of them, or those of
    // one Untersachbereich. Valid while the service lives.
    struct Auswahl {
        const Feldwerte* feld = nullptr;
        std::span<const Bereich> bereiche;
        bool leer() const { return bereiche.empty(); }
    };
    // Every value of the field path; those of the field path in the
    // Untersachbereich usb. Both are read from where the block's values
    // stand, without walking a value.
    Auswahl werteVon(const std::string& pfad) const;
    Auswahl werteVon(const std::string& pfad, int32_t usb) const;
    // Adds the Untersachbereiche in which the field path has a value.
    void sammleUsbs(const std::string& pfad, std::set<int32_t>& usbs) const;

    // An iterator and the position it stands at.
    struct Stand {
        std::unique_ptr<tavik::plugin2::iface::IPrintDatenIterator> iterator;
        std::size_t position = 0;
    };
    // A walk of chosen values that goes on where it stopped.
    struct Gang {
        Auswahl auswahl;
        std::size_t bereich = 0;
        Stand stand;
    };
    Gang beginneGang(Auswahl auswahl) const
    {
        lies();
        Gang g;
        g.auswahl = auswahl;
        return g;
    }
    // Calls f with the identifier of each value from where the walk stands
    // on, while f answers true; the value f answers false for is where the
    // walk stands afterwards. The identifier is valid while f runs; f may
    // walk other values.
    template <class F>
    void gehe(Gang& g, F&& f) const
    {
        for (; g.bereich < g.auswahl.bereiche.size(); ++g.bereich) {
            const Bereich b = g.auswahl.bereiche[g.bereich];
            if (!g.stand.iterator || g.stand.position < b.von || g.stand.position > b.bis)
                g.stand = iteratorBei(std::move(g.stand), *g.auswahl.feld, b.von);
            for (; g.stand.iterator && g.stand.position < b.bis && g.stand.iterator->hasNext();
                 ++g.stand.position, g.stand.iterator->next())
                if (!f(g.stand.iterator->getIdentifier())) return;
        }
    }
    // Ends the walk; its iterator is kept for later walks.
    void beendeGang(Gang& g) const;

    // Calls f with the identifier of each chosen value, in identifier
    // order; the identifier is valid while f runs, and f may walk other
    // values.
    template <class F>
    void jeWert(Auswahl auswahl, F&& f) const
    {
        Gang g = beginneGang(auswahl);
        gehe(g, [&f](const tavik::plugin2::iface::IPrintIdentifier& id) {
            f(id);
            return true;
        });
        beendeGang(g);
    }
    // Walks the chosen values, in identifier order, until p answers true
    // for one; answers whether one did. The identifier is valid while p
    // runs.
    template <class P>
    bool sucheWert(Auswahl auswahl, P&& p) const
    {
        bool gefunden = false;
        Gang g = beginneGang(auswahl);
        gehe(g, [&](const tavik::plugin2::iface::IPrintIdentifier& id) {
            gefunden = p(id);
            return !gefunden;
        });
        beendeGang(g);
        return gefunden;
    }

    // What the engine's data field of one value holds, and the data field;
    // mzi 0 when it stands outside an MZI area.
    DataItemDataField::Werte feldwerte(const tavik::plugin2::iface::IPrintIdentifier& id, int32_t mzi) const;
    BaseIntrusivePtr<DataItemDataField> makeDataField(const tavik::plugin2::iface::IPrintIdentifier& id,
                                                      int32_t mzi) const;

private:
    // Where the values of one field stand: the runs of its values, each of
    // one Untersachbereich, ordered by Untersachbereich and then position,
    // and where each Untersachbereich's runs begin among them; where the
    // values of several Untersachbereiche interleave, the runs in position
    // order as well. The iterators that walks of the field left within
    // its values are kept for its later walks.
    struct Feldwerte {
        std::vector<Bereich> stuecke;
        std::vector<std::pair<int32_t, std::size_t>> usbs;
        std::vector<Bereich> laeufe;
        // Past the field's last value.
        std::size_t ende = 0;
        mutable std::multimap<std::size_t, std::unique_ptr<tavik::plugin2::iface::IPrintDatenIterator>> geparkt;
    };

    // Reads where each field's values stand in the block, once.
    void lies() const;

    // An iterator at the position, for a walk of the field: the closest
    // that stands at or before it, of those the field's walks left and
    // those left past the end of their field's values, moved on, else a
    // new one. An iterator a walk left within its field's values is taken
    // by no other field: a field walked once per partner finds it where
    // its last walk ended, which is where the next partner's values begin.
    // alt is kept for later walks first.
    Stand iteratorBei(Stand alt, const Feldwerte& feld, std::size_t position) const;
    // Keeps the iterator of a walk of the field for a later walk from
    // where it stands.
    void parke(Stand stand, const Feldwerte& feld) const;

    tavik::plugin2::iface::IPrintDaten* printDaten_;
    BaseIntrusivePtr<DataField> current_;
    mutable bool gelesen_ = false;
    // By field path where its values stand among the block's values in
    // identifier order. The engine keeps no identifier and no value: a
    // value is read when it is printed, by an iterator moved to its run.
    mutable std::map<std::string, Feldwerte> felder_;
    // Iterators left past the end of their field's values, for any walk.
    mutable std::multimap<std::size_t, std::unique_ptr<tavik::plugin2::iface::IPrintDatenIterator>> frei_;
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
