/*
 * Keeps print variables by name and answers them as text or as a number. The typed setters build a
 * new entry and file it through addEntry, so a variable changes by having its entry replaced, not
 * by altering the entry. The typed reads fetch the entry through the virtual getEntry and convert
 * it afterwards. FormatStateVariables overrides that lookup to go on in its parent, while writes,
 * the entry list, the size and the dump stay with the store itself.
 */
#include "host/print/Variables.h"

namespace tavik::print2 {

// typ_ tells which of the three value fields counts; the others keep their empty or 0 default, so
// getInt() of a text entry answers 0.
AbstractMapEntry::AbstractMapEntry(std::string name, std::string text)
    : name_(std::move(name)), typ_(TEXT), text_(std::move(text))
{
}

AbstractMapEntry::AbstractMapEntry(std::string name, int32_t value) : name_(std::move(name)), typ_(INT), signed_(value)
{
}

AbstractMapEntry::AbstractMapEntry(std::string name, uint32_t value)
    : name_(std::move(name)), typ_(UNSIGNED), unsigned_(value)
{
}

std::string AbstractMapEntry::getText() const
{
    switch (typ_) {
    case INT: return std::to_string(signed_);
    case UNSIGNED: return std::to_string(unsigned_);
    default: return text_;
    }
}

// The table is there from the start, so the other methods dereference entries_ without a check.
EntryMap::EntryMap() : entries_(std::make_shared<Entries>()) {}

EntryMap::~EntryMap() = default;

void EntryMap::dump(std::ostream& out) const
{
    for (const auto& [name, entry] : *entries_) out << name << "=" << entry->getText() << "\n";
}

void EntryMap::addEntry(const BaseIntrusivePtr<AbstractMapEntry>& entry)
{
    // A null entry is dropped. The key comes from the entry itself, so the two cannot disagree.
    if (entry) (*entries_)[entry->getName()] = entry;
}

void EntryMap::addEntry(AbstractMapEntry* entry) { addEntry(BaseIntrusivePtr<AbstractMapEntry>(entry)); }

void EntryMap::addModifyEntriesMapT(const Entries& entries)
{
    // Both maps then hold the same entry objects. Entries have no setters, so a later write to one
    // map replaces only its own pointer. Names that only this map has stay.
    for (const auto& [name, entry] : entries) addEntry(entry);
}

void EntryMap::addModifyEntries(const EntryMap& other) { addModifyEntriesMapT(*other.entries_); }

bool EntryMap::hasEntry(const std::string& name) const { return entries_->count(name) != 0; }

bool EntryMap::getEntry(const std::string& name, BaseIntrusivePtr<AbstractMapEntry>& out) const
{
    const auto it = entries_->find(name);
    if (it == entries_->end()) return false;
    out = it->second;
    return true;
}

std::size_t EntryMap::getSize() const { return entries_->size(); }

void SimplyTypedMap::dump(std::ostream& out) const { EntryMap::dump(out); }

void SimplyTypedMap::addModifyEntries(const EntryMap& other) { EntryMap::addModifyEntries(other); }

bool SimplyTypedMap::getEntryInfo(const std::string& name, AbstractMapEntry::Typ& typ) const
{
    BaseIntrusivePtr<AbstractMapEntry> e;
    if (!getEntry(name, e)) return false;
    typ = e->getTyp();
    return true;
}

std::vector<BaseIntrusivePtr<AbstractMapEntry>> SimplyTypedMap::getEntryInfoIterator() const
{
    std::vector<BaseIntrusivePtr<AbstractMapEntry>> list;
    // Lists this store's own entries, not the parent's; the list is a copy that later additions do
    // not change.
    for (const auto& [name, entry] : entries()) list.push_back(entry);
    return list;
}

bool SimplyTypedMap::getStringVariable(const std::string& name, std::string& out) const
{
    BaseIntrusivePtr<AbstractMapEntry> e;
    // The virtual call is what lets a local store answer from its enclosing scopes.
    if (!getEntry(name, e)) return false;
    out = e->getText();
    return true;
}

bool SimplyTypedMap::getIntVariable(const std::string& name, int32_t& out) const
{
    BaseIntrusivePtr<AbstractMapEntry> e;
    if (!getEntry(name, e)) return false;
    switch (e->getTyp()) {
    case AbstractMapEntry::INT: out = e->getInt(); return true;
    // A value above INT32_MAX wraps: 4294967295 is read as -1.
    case AbstractMapEntry::UNSIGNED: out = static_cast<int32_t>(e->getUnsigned()); return true;
    default:
        try {
            std::size_t used = 0;
            const int v = std::stoi(e->getText(), &used);
            // The whole text has to be the number: "12" gives 12, while for "12 mm" stoi stops
            // after 2 of 5 characters and the read fails. Text without a number, or with one
            // beyond int, throws and fails too; out is untouched in each case.
            if (used != e->getText().size()) return false;
            out = v;
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
}

void SimplyTypedMap::setStringVariable(const std::string& name, const std::string& value)
{
    addEntry(new AbstractMapEntry(name, value));
}

void SimplyTypedMap::setIntVariable(const std::string& name, int32_t value)
{
    addEntry(new AbstractMapEntry(name, value));
}

void SimplyTypedMap::setUnsignedVariable(const std::string& name, uint32_t value)
{
    addEntry(new AbstractMapEntry(name, value));
}

bool SimplyTypedMap::hasVariable(const std::string& name) const { return hasEntry(name); }

FormatStateVariables::FormatStateVariables(int contextId, BaseIntrusivePtr<FormatStateVariables> parent)
    : contextId_(contextId), parent_(std::move(parent))
{
}

bool FormatStateVariables::getEntry(const std::string& name, BaseIntrusivePtr<AbstractMapEntry>& out) const
{
    // The qualified call looks in this store alone; unqualified, it would come back to this
    // override without end. An entry found here hides one of the same name in the parent.
    if (EntryMap::getEntry(name, out)) return true;
    return parent_ && parent_->getEntry(name, out);
}

bool FormatStateVariables::getStringVariable(const std::string& name, std::string& out) const
{
    // The base method calls getEntry, which resolves to the override above, so the parents are
    // searched without further code here.
    return SimplyTypedMap::getStringVariable(name, out);
}

bool FormatStateVariables::getIntVariable(const std::string& name, int32_t& out) const
{
    return SimplyTypedMap::getIntVariable(name, out);
}

bool FormatStateVariables::hasVariable(const std::string& name) const
{
    // hasEntry is not overridden and sees this store only, so the parent has to be asked
    // explicitly, and in turn asks its own.
    return hasEntry(name) || (parent_ && parent_->hasVariable(name));
}

} // namespace tavik::print2
