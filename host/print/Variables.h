#pragma once

#include "host/print/BaseObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavik::print2 {

// One named, typed value of a variable store.
class AbstractMapEntry : public BaseObject {
public:
    enum Typ : int { TEXT = 1, INT = 2, UNSIGNED = 3 };

    AbstractMapEntry(std::string name, std::string text);
    AbstractMapEntry(std::string name, int32_t value);
    AbstractMapEntry(std::string name, uint32_t value);
    const std::string& getName() const { return name_; }
    Typ getTyp() const { return typ_; }
    // The value as text whatever its type.
    std::string getText() const;
    int32_t getInt() const { return signed_; }
    uint32_t getUnsigned() const { return unsigned_; }

private:
    std::string name_;
    Typ typ_;
    std::string text_;
    int32_t signed_ = 0;
    uint32_t unsigned_ = 0;
};

// Entries by name, shared between copies of the map.
class EntryMap : public BaseObject {
public:
    using Entries = std::map<std::string, BaseIntrusivePtr<AbstractMapEntry>>;

    EntryMap();
    ~EntryMap() override;
    void dump(std::ostream& out) const override;
    // Files the entry under its own name, replacing (and releasing) one of
    // the same name.
    virtual void addEntry(const BaseIntrusivePtr<AbstractMapEntry>& entry);
    virtual void addEntry(AbstractMapEntry* entry);
    virtual void addModifyEntriesMapT(const Entries& entries);
    virtual void addModifyEntries(const EntryMap& other);
    virtual bool hasEntry(const std::string& name) const;
    // False (and out untouched) for a name without entry.
    virtual bool getEntry(const std::string& name, BaseIntrusivePtr<AbstractMapEntry>& out) const;
    virtual std::size_t getSize() const;

    const Entries& entries() const { return *entries_; }

private:
    std::shared_ptr<Entries> entries_;
};

// The typed store of print variables. Reads answer true and fill the out
// value when the variable is there, else false and leave it untouched.
class SimplyTypedMap : public EntryMap {
public:
    SimplyTypedMap() = default;
    void dump(std::ostream& out) const override;
    void addModifyEntries(const EntryMap& other) override;
    virtual bool getEntryInfo(const std::string& name, AbstractMapEntry::Typ& typ) const;
    // The entries in name order.
    virtual std::vector<BaseIntrusivePtr<AbstractMapEntry>> getEntryInfoIterator() const;

    virtual bool getStringVariable(const std::string& name, std::string& out) const;
    virtual bool getIntVariable(const std::string& name, int32_t& out) const;
    virtual void setStringVariable(const std::string& name, const std::string& value);
    virtual void setIntVariable(const std::string& name, int32_t value);
    virtual void setUnsignedVariable(const std::string& name, uint32_t value);
    virtual bool hasVariable(const std::string& name) const;
};

// The store of one scope of a running print. A store may have a parent:
// reads that find nothing here go on there, writes stay here. The global
// store has none; a local store reads through its enclosing scopes.
class FormatStateVariables : public SimplyTypedMap {
public:
    explicit FormatStateVariables(int contextId, BaseIntrusivePtr<FormatStateVariables> parent = {});
    int getContextId() const { return contextId_; }
    const BaseIntrusivePtr<FormatStateVariables>& getParent() const { return parent_; }

    bool getStringVariable(const std::string& name, std::string& out) const override;
    bool getIntVariable(const std::string& name, int32_t& out) const override;
    bool hasVariable(const std::string& name) const override;
    bool getEntry(const std::string& name, BaseIntrusivePtr<AbstractMapEntry>& out) const override;

private:
    int contextId_;
    BaseIntrusivePtr<FormatStateVariables> parent_;
};

} // namespace tavik::print2
