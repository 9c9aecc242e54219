#pragma once

#include "rules/index/IndexFieldRecords.h"
#include "rules/index/IterationState.h"
#include "rules/index/OccurrenceIndex.h"
#include "rules/index/UsbIndexRegistry.h"
#include "rules/value/RtIdentifier.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kavronrules_48_0 {

class DarstellungsInformationIntern;
class IApplikationsBed;
class IDaten;
class IMetaDataValidierung;
class MetaFeld;
class ValidierungsModus;

// The memory of one validation run: the values that passed the formal
// check, the state of every field (0 value stored, 1 absent, 2 not
// accessible), how the data spread over areas, occurrences and index
// levels, and the translation between internal and reported identifiers.
// One per command; never copied.
class FieldStateRegistry {
public:
    enum FieldState : int32_t { Stored = 0, Absent = 1, NotAccessible = 2 };

    using AreaOccurrences = std::map<int32_t, std::set<int32_t>>;

    FieldStateRegistry(const IMetaDataValidierung& meta, const ValidierungsModus& modus,
                       const DarstellungsInformationIntern& darstellung);
    FieldStateRegistry(const FieldStateRegistry&) = delete;
    FieldStateRegistry& operator=(const FieldStateRegistry&) = delete;
    virtual ~FieldStateRegistry();

    // ---- filling
    void setDaten(IDaten* daten) { data_ = daten; }
    void setApplikationsbedingungen(const std::map<std::string, IApplikationsBed*>& bedingungen)
    {
        conditions_ = bedingungen;
    }
    void setPartialFields(const std::set<IIdentifier*>& requested) { requested_ = requested; }
    void addField(const RtInternalIdentifier& id, const std::string& delivered, const std::string& converted);
    // As addField for the plain identifier (feldId, indices, lfdNr), which
    // is built only where the index-field records ask for it.
    void addPlainField(const std::string& feldId, int32_t lfdNr, std::span<const int32_t> indices,
                       const std::string& delivered, const std::string& converted);
    // Where the values of one field id go, for storing many of them
    // without looking the name up for each; valid while the registry
    // lives.
    class PlainTarget {
    public:
        explicit operator bool() const { return entry_ != 0; }

    private:
        friend class FieldStateRegistry;
        uint32_t entry_ = 0;
    };
    // row, where given, is what the runtime's own metadata answers for
    // getMetaFeldNachUniqueName(feldId); it spares the registry that lookup.
    PlainTarget plainTarget(const std::string& feldId, const MetaFeld* row = nullptr);
    // What a caller read of that row already: the registry then need not
    // read the row again as values are stored.
    struct RowFacts {
        const MetaFeld* row = nullptr;
        // row->getPfadNameText(), row->getMaxUsb() and row->isIndexFeld().
        const std::string* path = nullptr;
        int32_t maxUsb = 0;
        bool indexField = false;
    };
    PlainTarget plainTarget(const std::string& feldId, const RowFacts& facts);
    // As addPlainField for the target's field id; the texts are copied.
    void addPlainField(PlainTarget target, int32_t lfdNr, std::span<const int32_t> indices, std::string_view delivered,
                       std::string_view converted);
    // The values are stored: the memos that find a text stored before are
    // given up, so that their memory serves the rules. A value stored
    // later is still stored, its text merely not matched with earlier ones.
    void valuesStored();
    void markFormallyInvalid(const IIdentifier& id);
    void noteNonFieldIdentifier(const IIdentifier& id);
    const std::map<std::string, RtExternalIdentifier>& getNonFieldIdentifiers() const { return nonFields_; }
    void excludeRejectedIdentifiers();
    void registerExcluded(const RtInternalIdentifier& id);
    void exclude(const RtInternalIdentifier& id);
    void addIndexFieldDefaults();
    void markRelevant(const std::string& feldId);
    bool isMarkedRelevant(const std::string& feldId) const;
    void collectRelevantIdentifiers(const RtInternalIdentifier& id, bool firstLevelOnly);
    void addRelevantIdentifier(const RtInternalIdentifier& id);
    void setPartialRun() { partialRun_ = true; }
    void setRestrictedOccurrences(bool restricted) { restrictedOccurrences_ = restricted; }
    const std::set<RtInternalIdentifier>& getRelevantSet() const { return relevantSet_; }
    void setRelevantSet(std::set<RtInternalIdentifier> set) { relevantSet_ = std::move(set); }

    // ---- reading
    bool hasValue(const RtInternalIdentifier& id) const;
    const std::string& findValue(const RtInternalIdentifier& id) const;
    const std::string& findDeliveredText(const RtInternalIdentifier& id) const;
    bool isExcluded(const RtInternalIdentifier& id, bool strict) const;
    bool isPartialRun() const { return partialRun_; }
    bool isRelevantIdentifier(const RtInternalIdentifier& id) const;
    // The patterns of a partial run for a field (0 any index), or none.
    const std::set<RtInternalIdentifier>* relevantPatternsOf(const std::string& feldId) const;
    // Whether the index-field records know rows for the level that the
    // identifier's index field addresses.
    bool knowsIndexValues(const RtInternalIdentifier& indexFieldId) const;
    bool isRelevantContainer(const RtInternalIdentifier& id) const;
    bool isAccessible(const RtInternalIdentifier& id, bool strict) const;
    int32_t fieldState(const RtInternalIdentifier& id, bool strict) const;
    // The state a rule reads: accessibility in the run (the semantic index
    // taken into account, as isAccessibleInRun) and then the stored value.
    int32_t fieldStateInRun(const RtInternalIdentifier& id, bool strict) const;
    // Whether any value of the field is stored.
    bool holdsAnyValue(const std::string& feldId) const;
    // Whether every identifier of the field with a plain spec reads Absent
    // in either mode: nothing stored, nothing excluded, a full run.
    bool readsAbsentEverywhere(const std::string& feldId) const;
    // The field's data area (the first component of its path); raises as
    // getPfadName for an unknown name.
    const std::string& areaOfField(const std::string& feldId) const;
    // The field's PfadName, read once per run; raises as getPfadName.
    const std::string& pathOfField(const std::string& feldId) const;
    // The largest occurrence stored in the area, 0 when none.
    int32_t getMaxOccurrencesOfArea(const std::string& area) const;

    int32_t getMaxZeile() const { return maxLine_; }
    int32_t getMaxIndex(int32_t level) const;
    int32_t getMaxIndexOfLevel(int32_t level) const;
    const AreaOccurrences* findArea(const std::string& name) const;
    bool isAreaPresent(const std::string& name) const;
    int32_t getMaxOccurrences(const std::vector<std::string>& areas) const;
    int32_t getOccurrenceSize(const std::string& area, int32_t lfdNr) const;
    int32_t getUsbCount() const;

    IApplikationsBed* findApplikationsbedingung(const std::string& name) const;
    const std::set<IIdentifier*>& getRequestedIdentifiers() const { return requested_; }
    const std::set<RtExternalIdentifier>& getRejectedIdentifiers() const { return rejected_; }
    IDaten* getDaten() const { return data_; }
    OccurrenceIndex& getOccurrenceIndex() { return occurrences_; }
    bool hasRestrictedOccurrences() const { return restrictedOccurrences_; }
    bool isIndexRowRejected(const RtInternalIdentifier& id) const { return indexRecords_.isIndexRowRejected(id); }

    RtInternalIdentifier indexFieldIdentifierOf(const RtInternalIdentifier& id) const;
    // -5 when no row of the container's level under the prefix has the value.
    int32_t findRowByIndexValue(const std::string& containerPath, const std::vector<int32_t>& prefix,
                                const std::string& value) const;
    // The index-field values present for the containers under the binding.
    std::set<std::string> valuesOfIndexFields(const std::vector<std::string>& containerPaths,
                                              const IterationState& binding) const;
    IterationState iterationStateForIndexValue(const IterationState& binding, const std::string& containerPath,
                                               int32_t level, const std::string& value) const;
    static std::vector<int32_t> indexKeyOf(const RtInternalIdentifier& id);
    static int32_t lastIndexOf(const RtInternalIdentifier& id);

    // ---- reading by field key
    // A field id's number, the same in every registry of the process and
    // for its whole life: taken once per operand, it spares each probe the
    // hashing of the name. Thread-safe; any text is accepted.
    using FieldKey = uint32_t;
    static FieldKey keyOf(const std::string& feldId);
    // The field id a key stands for.
    static std::string nameOfKey(FieldKey key);

    // Field ids whose keys are fixed in advance, as constant data: names
    // holds count distinct ids in ascending byte order, and the id at place
    // k has the key k. Other ids are numbered after them.
    struct FixedKeys {
        const char* const* names;
        std::size_t count;
    };
    // Fixes the keys of the table, which must outlive the process, as long
    // as no key has been given out yet: true when these are the fixed keys
    // now (also when the same table was fixed before), false when another
    // table was fixed or a key was given out before.
    static bool fixKeys(const FixedKeys* keys);
    // The table whose keys are fixed, null for none.
    static const FixedKeys* fixedKeys();

    // The lookups below answer for the plain identifier (nameOfKey(key),
    // indices, lfdNr) without projection exactly as the lookups by
    // identifier do, and neither allocate nor hash a name in a full run.
    int32_t fieldStateInRun(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices, bool strict) const;
    // The state as above and, where it is Stored, the converted text, in
    // one probe; value is null otherwise.
    int32_t readInRun(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices, bool strict,
                      const std::string*& value) const;
    // As isAccessibleInRun for the plain identifier.
    bool accessibleInRun(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices, bool strict) const;
    bool hasValue(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices) const;
    // The converted text stored there, null when none; valid while the
    // registry lives.
    const std::string* storedValue(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices) const;
    // As findValue and findDeliveredText: the empty text when none.
    const std::string& findValue(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices) const;
    const std::string& findDeliveredText(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices) const;
    // In line over the table by key that the store keeps up to date: the
    // rules' guards ask it for many fields before most rules.
    bool holdsAnyValue(FieldKey key) const { return key < holdsSize_ && (holds_[key] & kHoldsValues) != 0; }
    bool readsAbsentEverywhere(FieldKey key) const;

    // ---- identifiers
    RtInternalIdentifier toInternalIdentifier(const IIdentifier& external) const;
    RtExternalIdentifier toExternalIdentifier(const RtInternalIdentifier& id) const;
    RtInternalIdentifier resolveSemanticIndex(const RtInternalIdentifier& id) const;
    // The external identifier of the field at the binding, as
    // toExternalIdentifier(identifierAt(feldId, binding, "", plain spec))
    // gives it, written to the caller's buffers without building either
    // identifier: its name appended to name, its indices to indices and,
    // where lfdNr is given, its occurrence there. False, with nothing
    // written, where that identifier takes another way (a binding without
    // indices, an index semantic or by name): the caller then builds it.
    bool appendExternalIdentifierAt(const std::string& feldId, const IterationState& binding, std::string& name,
                                    std::vector<int32_t>& indices, int32_t* lfdNr) const;
    // The name a semantic index stands for: the stored value of the field it
    // refers to, or its explicit text; empty for a plain spec.
    std::string resolveSpec(const SemanticIndexSpec& spec) const;
    // The first index of the area's row whose index field holds the name
    // (the rows by index value of the area's own container), -5 when none.
    int32_t lookupAggregate(const std::string& area, const std::string& name) const;

    UsbIndexRegistry& getUsbIndexRegistry() { return usb_; }
    const UsbIndexRegistry& getUsbIndexRegistry() const { return usb_; }
    const IMetaDataValidierung& getMeta() const { return meta_; }
    const ValidierungsModus& getModus() const { return mode_; }
    const DarstellungsInformationIntern& getDarstellung() const { return darstellung_; }

private:
    struct FieldEntry {
        bool relevant = false;
    };
    // The field slots, the stored values and the lookups over them; defined
    // in rules/index/ValueStore.h, which only the registry's code includes.
    struct Store;
    friend struct Store;
    // The delivered and converted texts stored under the identifier, both
    // null when none.
    using StoredTexts = std::pair<const std::string*, const std::string*>;

    void noteIndexRowRejected(const RtInternalIdentifier& id);
    // addField's work; id, where given, is the identifier of the parts,
    // else it is built from them when needed.
    void addStored(uint32_t slotNumber, int32_t lfdNr, std::span<const int32_t> indices, const RtInternalIdentifier* id,
                   std::string_view delivered, std::string_view converted);
    StoredTexts stored(const RtInternalIdentifier& id) const;

    // What the slot of each key holds (kHoldsValues and the store's other
    // bits), 0 for a key without slot: the store's table, handed out here
    // whenever it moves.
    static constexpr uint8_t kHoldsValues = 1;
    const uint8_t* holds_ = nullptr;
    std::size_t holdsSize_ = 0;
    std::map<std::string, FieldEntry> fields_;
    std::unique_ptr<Store> store_;
    std::set<RtExternalIdentifier> rejected_;
    std::map<std::string, RtExternalIdentifier> nonFields_;
    int32_t maxLine_ = 0;
    std::map<std::string, AreaOccurrences> areas_;
    IDaten* data_ = nullptr;
    std::map<std::string, IApplikationsBed*> conditions_;
    std::set<IIdentifier*> requested_;
    const IMetaDataValidierung& meta_;
    const ValidierungsModus& mode_;
    const DarstellungsInformationIntern& darstellung_;
    std::set<RtInternalIdentifier> relevantSet_;
    UsbIndexRegistry usb_;
    int32_t maxLfdNr_ = 0;
    bool multiOccurrenceStored_ = false;
    IndexFieldRecords indexRecords_;
    bool partialRun_ = false;
    bool restrictedOccurrences_ = false;
    std::map<std::string, std::set<RtInternalIdentifier>> relevantIds_;
    std::map<std::string, std::set<RtInternalIdentifier>> relevantContainers_;
    std::vector<int32_t> levelMaxima_{1};
    mutable OccurrenceIndex occurrences_;
};

} // namespace kavronrules_48_0
