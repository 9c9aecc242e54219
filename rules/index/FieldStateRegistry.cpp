/*
 * Keeps the delivered and converted texts of field occurrences and answers whether a read finds a
 * value, finds none or is refused. All values enter through addStored, which also updates the
 * maxima, the areas and the index rows; semantic indices are resolved against those rows, so
 * storing comes before resolving. Reads go by identifier or by numeric key, and both end in the
 * same Store. Exclusions and their ancestors are counted per field, which lets key reads skip
 * fields that hold nothing. In a partial run relevance decides as well, and since it is kept as
 * identifier patterns, the key reads then build identifiers.
 */
#include "rules/index/FieldStateRegistry.h"

#include "rules/index/BoundFieldTemplate.h"
#include "rules/index/ValueStore.h"

#include "rules/iface/IFormatDefinition.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/iface/IMetaFeld.h"
#include "rules/meta/MetaDataValidierungIntern.h"
#include "rules/meta/MetaDatenartVZApp.h"
#include "rules/meta/MetaFeld.h"
#include "rules/value/DarstellungsInformation.h"
#include "rules/value/RuntimeUtils.h"
#include "rules/value/ValidierungsModus.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <typeinfo>
#include <utility>

namespace kavronrules_48_0 {

namespace {

// Gives the readers that return by reference something to refer to when there is no value; being
// static, it outlives every registry call.
const std::string& emptyText()
{
    static const std::string none;
    return none;
}

} // namespace

// ---------------------------------------------------- FieldStateRegistry

FieldStateRegistry::FieldStateRegistry(const IMetaDataValidierung& meta, const ValidierungsModus& modus,
                                       const DarstellungsInformationIntern& darstellung)
    : store_(std::make_unique<Store>()), meta_(meta), mode_(modus), darstellung_(darstellung), usb_(meta),
      indexRecords_(meta)
{
    // The typeid comparison accepts exactly this class and not one derived from it, which is what
    // makes the static_cast below valid. With other metadata, datenart is not set here.
    if (typeid(meta) == typeid(MetaDataValidierungIntern))
        store_->datenart = &static_cast<const MetaDataValidierungIntern&>(meta).getMetaDatenart();
    // The store keeps the addresses of two members of this registry, so the registry must stay
    // where it is for as long as the store writes through them. Both are set before showHolds is
    // called.
    store_->holdsView = &holds_;
    store_->holdsViewSize = &holdsSize_;
    store_->showHolds();
}

// Defined here because unique_ptr needs Store to be a complete type when it deletes it.
FieldStateRegistry::~FieldStateRegistry() = default;

const std::string& FieldStateRegistry::pathOfField(const std::string& feldId) const
{
    FieldSlot& slot = store_->slotOf(feldId);
    loadPath(slot, meta_);
    return *slot.pathOf;
}

const std::string& FieldStateRegistry::areaOfField(const std::string& feldId) const
{
    FieldSlot& slot = store_->slotOf(feldId);
    loadPath(slot, meta_);
    return slot.area;
}

void FieldStateRegistry::addField(const RtInternalIdentifier& id, const std::string& delivered,
                                  const std::string& converted)
{
    // The identifier is passed along for its spec, which addStored needs to choose where the texts
    // go; addPlainField passes null and is stored as plain.
    addStored(store_->slotOf(id.getFeldId()).number, id.getLfdNr(), id.getIndices(), &id, delivered, converted);
}

void FieldStateRegistry::addPlainField(const std::string& feldId, int32_t lfdNr, std::span<const int32_t> indices,
                                       const std::string& delivered, const std::string& converted)
{
    addStored(store_->slotOf(feldId).number, lfdNr, indices, nullptr, delivered, converted);
}

// Resolves the field name once, so that a caller storing many occurrences of one field can hand
// the target to addPlainField and skip the lookup each time.
FieldStateRegistry::PlainTarget FieldStateRegistry::plainTarget(const std::string& feldId, const MetaFeld* row)
{
    FieldSlot& slot = store_->slotOf(feldId);
    // A row already known is kept; this overload only fills a gap.
    if (row && slot.datenart && !slot.rowKnown) {
        slot.row = row;
        slot.rowKnown = true;
    }
    PlainTarget target;
    // Shifted by one so that slot 0 becomes 1 and 0 stays free for an empty target; addPlainField
    // shifts back.
    target.entry_ = slot.number + 1;
    return target;
}

FieldStateRegistry::PlainTarget FieldStateRegistry::plainTarget(const std::string& feldId, const RowFacts& facts)
{
    FieldSlot& slot = store_->slotOf(feldId);
    // Facts are taken when the slot has no row yet or has this very row. With another row the slot
    // is left alone, so its flags and path cannot come from two different rows.
    if (facts.row && slot.datenart && (!slot.rowKnown || slot.row == facts.row)) {
        slot.row = facts.row;
        slot.rowKnown = true;
        // As loadFlags and loadPath read them from the row.
        if (!slot.flagsKnown) {
            slot.unique = true;
            slot.multiOccurrence = facts.maxUsb != kKeinVorkommen;
            slot.indexField = facts.indexField;
            slot.flagsKnown = true;
        }
        if (!slot.pathKnown && facts.path) slot.rowPath = facts.path;
    }
    PlainTarget target;
    target.entry_ = slot.number + 1;
    return target;
}

void FieldStateRegistry::addPlainField(PlainTarget target, int32_t lfdNr, std::span<const int32_t> indices,
                                       std::string_view delivered, std::string_view converted)
{
    // Without this check an entry of 0 would turn into slot number 4294967295 and index far
    // outside the slots.
    if (!target) throw std::invalid_argument("addPlainField: an empty target");
    addStored(target.entry_ - 1, lfdNr, indices, nullptr, delivered, converted);
}

void FieldStateRegistry::addStored(uint32_t slotNumber, int32_t lfdNr, std::span<const int32_t> indices,
                                   const RtInternalIdentifier* id, std::string_view delivered,
                                   std::string_view converted)
{
    // The bookkeeping down to occurrences_ runs for every call, even when the same occurrence is
    // already stored; only the texts and the counter slot.stored depend on the insertion being
    // new.
    Store& store = *store_;
    FieldSlot& slot = store.slots[slotNumber];
    loadFlags(slot, meta_);
    std::optional<RtInternalIdentifier> built;
    // Builds the identifier only if the index records ask for it, and at most once, since id
    // points to it afterwards. The optional lives outside the lambda so that this pointer stays
    // valid to the end of the method. A built identifier gets no spec and so still takes the plain
    // path below.
    const auto identifier = [&]() -> const RtInternalIdentifier& {
        if (!id) id = &built.emplace(slot.name, std::vector<int32_t>(indices.begin(), indices.end()), lfdNr);
        return *id;
    };
    if (slot.indexField) indexRecords_.recordIndexValue(identifier(), std::string(converted));
    if (indexRecords_.hasIndexFields()) {
        // Only a field below a container with index fields has rows to
        // record; the metadata says so once per field.
        const std::string& container = containerOf(slot, meta_);
        // Three states: negative for not asked yet, 0 for no index fields on the path, 1 for some.
        // The metadata is therefore asked once per slot.
        if (slot.rowPaths < 0) slot.rowPaths = indexRecords_.indexFieldPathsOf(container).empty() ? 0 : 1;
        if (slot.rowPaths != 0) indexRecords_.recordRowsOfField(identifier(), container);
    }

    std::size_t levels = indices.size();
    // In a field with a unique name the last index is its line, not a container level. Indices {2,
    // 5} raise maxLine_ to 5 and the first level to 2; without a unique name they raise two
    // levels, to 2 and to 5.
    if (slot.unique && !indices.empty()) {
        maxLine_ = std::max(maxLine_, indices.back());
        levels = indices.size() - 1;
    }
    // New levels start at 1, the same value getMaxIndexOfLevel reports for a level not seen.
    if (levelMaxima_.size() < levels) levelMaxima_.resize(levels, 1);
    for (std::size_t i = 0; i < levels; ++i) levelMaxima_[i] = std::max(levelMaxima_[i], indices[i]);
    maxLfdNr_ = std::max(maxLfdNr_, lfdNr);
    if (slot.multiOccurrence) multiOccurrenceStored_ = true;
    if (!indices.empty()) {
        if (!slot.areaNote) {
            loadPath(slot, meta_);
            slot.areaNote = &store.areaNoteOf(slot.area, areas_);
        }
        // Fields usually arrive in runs of the same occurrence, so two notes are compared before
        // the set is touched: the slot's own last pair and then the area's. Ten fields of one area
        // stored in a row with occurrence 1 and first index 3 cause a single insertion.
        if (!slot.areaNoted || slot.lastAreaLfdNr != lfdNr || slot.lastAreaIndex != indices[0]) {
            AreaNote& area = *slot.areaNote;
            if (!area.noted || area.lfdNr != lfdNr || area.first != indices[0]) {
                (*area.occurrences)[lfdNr].insert(indices[0]);
                // A new occurrence may raise a maximum that getMaxOccurrencesOfArea has
                // remembered, so all remembered ones are dropped.
                if (!store.areaMaxima.empty()) store.areaMaxima.clear();
                area.noted = true;
                area.lfdNr = lfdNr;
                area.first = indices[0];
            }
            slot.areaNoted = true;
            slot.lastAreaLfdNr = lfdNr;
            slot.lastAreaIndex = indices[0];
        }
    }
    occurrences_.add(lfdNr, indices);

    if (id && !id->getSpec().isPlain()) {
        // try_emplace keeps the first pair of texts; a repeated identifier neither replaces them
        // nor raises the counter.
        if (store.specValues.try_emplace(*id, std::string(delivered), std::string(converted)).second) {
            ++slot.stored;
            store.noteHolds(slot);
        }
        return;
    }
    // Plain values are grouped by key length, the occurrence number plus the indices: {2, 5} goes
    // to the group for 3 numbers.
    if (!slot.groupFor(indices.size() + 1)
             .insert(store.probeKey(lfdNr, indices), store.textsCode(delivered, converted)))
        return;
    // The counter is raised before noteHolds, which gets the slot to bring up to date what the key
    // reads test through holdsOfKey.
    ++slot.stored;
    store.noteHolds(slot);
}

void FieldStateRegistry::valuesStored()
{
    store_->textNumbers.clear();
    store_->pairNumbers.clear();
}

// Only notes the identifier in its external form; reads are refused once
// excludeRejectedIdentifiers has translated it.
void FieldStateRegistry::markFormallyInvalid(const IIdentifier& id) { rejected_.insert(RtExternalIdentifier(id)); }

// The first identifier seen under a name stays; later ones with that name are ignored.
void FieldStateRegistry::noteNonFieldIdentifier(const IIdentifier& id) { nonFields_.try_emplace(id.getName(), id); }

void FieldStateRegistry::noteIndexRowRejected(const RtInternalIdentifier& id)
{
    if (meta_.istUniqueName(id.getFeldId()) && meta_.isIndexField(id.getFeldId()))
        indexRecords_.noteRejectedIndexRow(id);
}

void FieldStateRegistry::excludeRejectedIdentifiers()
{
    for (const RtExternalIdentifier& r : rejected_) {
        RtInternalIdentifier internal = toInternalIdentifier(r);
        // The occurrence number is translated last because the translation needs the internal
        // identifier, which until then still carries the external number.
        internal.setLfdNr(usb_.toInternalOccurrence(internal));
        // The steps of registerExcluded without its insertion into rejected_, where this
        // identifier already is.
        exclude(internal);
        noteIndexRowRejected(internal);
    }
}

void FieldStateRegistry::registerExcluded(const RtInternalIdentifier& id)
{
    exclude(id);
    rejected_.insert(toExternalIdentifier(id));
    noteIndexRowRejected(id);
}

void FieldStateRegistry::exclude(const RtInternalIdentifier& id)
{
    // Counted only on first insertion, so excluding the same identifier twice leaves the counter
    // at one. Stored texts are not removed, which is why reads test exclusion before they look for
    // a value.
    if (store_->excluded.insert(id).second) {
        FieldSlot& slot = store_->slotOf(id.getFeldId());
        ++slot.excluded;
        store_->noteHolds(slot);
    }
    // Without indices there is no container occurrence above the identifier to mark.
    if (id.getIndices().empty()) return;
    std::optional<RtInternalIdentifier> current = parentIdentifier(id, meta_.getPfadName(id.getFeldId()));
    // Climbs to the top container but stops at the first ancestor already recorded, since
    // everything above it was recorded at that time. Excluding a field in row {2, 3} and then one
    // in row {2, 4} of the same container walks the shared part only once.
    while (current && store_->ancestors.insert(*current).second) {
        FieldSlot& slot = store_->slotOf(current->getFeldId());
        ++slot.ancestors;
        store_->noteHolds(slot);
        current = parentIdentifier(*current, meta_.getPfadName(current->getFeldId()));
    }
}

// Fills in index fields that are missing for rows that exist. The format's SValue becomes the
// converted text, and the format's rendering of it the delivered one, as if the field had been
// delivered; fields without a format or a text SValue are left out.
void FieldStateRegistry::addIndexFieldDefaults()
{
    for (const RtInternalIdentifier& id : indexRecords_.collectMissingIndexFields()) {
        if (!requested_.empty()) {
            // A run over chosen fields may not assume a default it did not see.
            registerExcluded(id);
            continue;
        }
        const IFormatDefinition* format = meta_.getFormatDefinition(id.getFeldId());
        if (!format) continue;
        // The pointer form of any_cast yields null for a property of another type instead of
        // throwing.
        const auto* sValue = boost::any_cast<std::string>(&format->getProperty("SValue"));
        if (!sValue) continue;
        addField(id, format->convert(*sValue, darstellung_, true, mode_.steuernummerDaten), *sValue);
    }
}

void FieldStateRegistry::markRelevant(const std::string& feldId) { fields_[feldId].relevant = true; }

bool FieldStateRegistry::isMarkedRelevant(const std::string& feldId) const
{
    // Looks the field up without operator[], so that asking does not create an entry as
    // markRelevant does.
    const auto hit = fields_.find(feldId);
    return hit != fields_.end() && hit->second.relevant;
}

void FieldStateRegistry::addRelevantIdentifier(const RtInternalIdentifier& id)
{
    relevantIds_[id.getFeldId()].insert(id);
}

void FieldStateRegistry::collectRelevantIdentifiers(const RtInternalIdentifier& id, bool firstLevelOnly)
{
    const std::string& pfad = meta_.getPfadName(id.getFeldId());
    const std::size_t slashes = countSlashes(pfad);
    const std::vector<int32_t>& indices = id.getIndices();
    // Visits the containers above the field, outermost first. With three slashes k is 1 and then
    // 2, and indices {4, 7} give {4} and {4, 7}, or {4} both times with firstLevelOnly. Writing k
    // + 1 <= slashes avoids an unsigned wrap for a path without slashes.
    for (std::size_t k = 1; k + 1 <= slashes; ++k) {
        const std::string prefix = pathPrefix(pfad, uint32_t(k - 1));
        std::vector<int32_t> upTo;
        if (firstLevelOnly)
            upTo.assign(indices.begin(), indices.begin() + std::ptrdiff_t(std::min<std::size_t>(1, indices.size())));
        else
            upTo.assign(indices.begin(), indices.begin() + std::ptrdiff_t(std::min(k, indices.size())));
        RtInternalIdentifier container(prefix, std::move(upTo), id.getLfdNr());
        // Copied here and moved on the next line, so the two insertions cannot change places.
        relevantIds_[prefix].insert(container);
        relevantContainers_[prefix].insert(std::move(container));
    }
}

// ---------------------------------------------------------------- reading

FieldStateRegistry::StoredTexts FieldStateRegistry::stored(const RtInternalIdentifier& id) const
{
    // Both pointers are null when nothing is stored; hasValue tests the first and findValue the
    // second.
    const auto plain = [this](const RtInternalIdentifier& plainId) {
        const auto texts = store_->storedPlain(plainId);
        return texts ? StoredTexts{texts->delivered, texts->converted} : StoredTexts{nullptr, nullptr};
    };
    if (id.getSpec().isPlain()) return plain(id);
    // Stored keys compare with their spec: a resolved identifier is plain,
    // one left unresolved meets only a key stored with the same spec.
    const RtInternalIdentifier resolved = resolveSemanticIndex(id);
    if (resolved.getSpec().isPlain()) return plain(resolved);
    const auto hit = store_->specValues.find(resolved);
    if (hit == store_->specValues.end()) return {nullptr, nullptr};
    return {&hit->second.first, &hit->second.second};
}

bool FieldStateRegistry::hasValue(const RtInternalIdentifier& id) const { return stored(id).first != nullptr; }

const std::string& FieldStateRegistry::findValue(const RtInternalIdentifier& id) const
{
    const auto [delivered, converted] = stored(id);
    // A missing value and a stored empty text look the same to the caller here; hasValue tells
    // them apart.
    if (!converted) return emptyText();
    if (!id.getProjection().empty()) {
        // A column of the field's display table: the cell in the row of the
        // stored text. Kept per identifier for the run, since the registry
        // answers by reference.
        auto& cell = store_->projected[id];
        // Computed anew on each call and written over the previous cell, so a reference obtained
        // earlier for the same identifier shows the new text.
        cell = projectValue(meta_, id.getFeldId(), *converted, id.getProjection());
        return cell;
    }
    return *converted;
}

const std::string& FieldStateRegistry::findDeliveredText(const RtInternalIdentifier& id) const
{
    const auto texts = stored(id);
    return texts.first ? *texts.first : emptyText();
}

bool FieldStateRegistry::holdsAnyValue(const std::string& feldId) const
{
    const FieldSlot* slot = store_->findSlot(feldId);
    return slot && slot->stored != 0;
}

bool FieldStateRegistry::readsAbsentEverywhere(const std::string& feldId) const
{
    // In a partial run a field outside the relevant ones reads as NotAccessible, so absence cannot
    // be promised from the counters.
    if (partialRun_) return false;
    const FieldSlot* slot = store_->findSlot(feldId);
    // Asks for more than the lack of a value: an excluded occurrence, or one above an excluded
    // value, may read as NotAccessible rather than Absent.
    return !slot || (slot->stored == 0 && slot->excluded == 0 && slot->ancestors == 0);
}

// ---------------------------------------------------------- reading by key

int32_t FieldStateRegistry::fieldStateInRun(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices,
                                            bool strict) const
{
    // Relevance is matched on identifiers, so the key is turned back into its name and the
    // identifier overload decides.
    if (partialRun_)
        return fieldStateInRun(
            RtInternalIdentifier(nameOfKey(key), std::vector<int32_t>(indices.begin(), indices.end()), lfdNr), strict);
    // Nothing stored, excluded or above an excluded value: absent in either mode.
    if (store_->holdsOfKey(key) == 0) return Absent;
    return store_->plainState(store_->slotOfKey(key), nullptr, lfdNr, indices, strict);
}

int32_t FieldStateRegistry::readInRun(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices, bool strict,
                                      const std::string*& value) const
{
    // Leaves value null unless the state returned is Stored, so a caller may test either one.
    value = nullptr;
    if (partialRun_) {
        const int32_t state = fieldStateInRun(key, lfdNr, indices, strict);
        if (state == Stored) value = storedValue(key, lfdNr, indices);
        return state;
    }
    if (store_->holdsOfKey(key) == 0) return Absent;
    const FieldSlot& slot = *store_->slotOfKey(key);
    // Refusal is tested before the lookup because an excluded occurrence can still have its texts
    // stored.
    if (store_->refused(slot, nullptr, lfdNr, indices, strict)) return NotAccessible;
    const auto texts = store_->storedIn(slot, lfdNr, indices);
    if (!texts) return Absent;
    value = texts->converted;
    return Stored;
}

bool FieldStateRegistry::accessibleInRun(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices,
                                         bool strict) const
{
    if (partialRun_)
        return isAccessible(
            RtInternalIdentifier(nameOfKey(key), std::vector<int32_t>(indices.begin(), indices.end()), lfdNr), strict);
    // Only exclusions and ancestors can refuse access in a full run. A field that merely holds
    // values passes without its slot being read.
    if ((store_->holdsOfKey(key) & (Store::kHoldsExcluded | Store::kHoldsAncestors)) == 0) return true;
    return !store_->refused(*store_->slotOfKey(key), nullptr, lfdNr, indices, strict);
}

bool FieldStateRegistry::hasValue(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices) const
{
    return storedValue(key, lfdNr, indices) != nullptr;
}

const std::string* FieldStateRegistry::storedValue(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices) const
{
    // A bare lookup that ignores exclusion and relevance; callers that must respect them ask
    // accessibleInRun or readInRun. The holds test also comes before slotOfKey is dereferenced.
    if ((store_->holdsOfKey(key) & Store::kHoldsValues) == 0) return nullptr;
    const auto texts = store_->storedIn(*store_->slotOfKey(key), lfdNr, indices);
    return texts ? texts->converted : nullptr;
}

const std::string& FieldStateRegistry::findValue(FieldKey key, int32_t lfdNr, std::span<const int32_t> indices) const
{
    const std::string* value = storedValue(key, lfdNr, indices);
    return value ? *value : emptyText();
}

const std::string& FieldStateRegistry::findDeliveredText(FieldKey key, int32_t lfdNr,
                                                         std::span<const int32_t> indices) const
{
    if ((store_->holdsOfKey(key) & Store::kHoldsValues) == 0) return emptyText();
    const auto texts = store_->storedIn(*store_->slotOfKey(key), lfdNr, indices);
    return texts ? *texts->delivered : emptyText();
}

bool FieldStateRegistry::readsAbsentEverywhere(FieldKey key) const
{
    return !partialRun_ && store_->holdsOfKey(key) == 0;
}

bool FieldStateRegistry::isExcluded(const RtInternalIdentifier& id, bool strict) const
{
    // An excluded identifier is refused in both modes, a container above it only in strict mode.
    // After a field in row 3 is excluded, the row itself still reads as accessible when strict is
    // false.
    if (store_->excluded.count(id)) return true;
    return store_->ancestors.count(id) ? strict : false;
}

bool FieldStateRegistry::isRelevantIdentifier(const RtInternalIdentifier& id) const
{
    return matchesAnyPattern(relevantIds_, id);
}

const std::set<RtInternalIdentifier>* FieldStateRegistry::relevantPatternsOf(const std::string& feldId) const
{
    const auto hit = relevantIds_.find(feldId);
    return hit != relevantIds_.end() ? &hit->second : nullptr;
}

bool FieldStateRegistry::knowsIndexValues(const RtInternalIdentifier& indexFieldId) const
{
    const auto& indices = indexFieldId.getIndices();
    if (indices.size() < 2) return false;
    const std::string container = parentPath(meta_.getPfadName(indexFieldId.getFeldId()));
    // The last index is the index field's own line and the one before it the row being sought, so
    // both are cut off: {3, 2, 1} looks for the rows below {3}.
    const std::vector<int32_t> prefix(indices.begin(), indices.end() - 2);
    return indexRecords_.rowsByValue(container, prefix) != nullptr;
}

bool FieldStateRegistry::isRelevantContainer(const RtInternalIdentifier& id) const
{
    return matchesAnyPattern(relevantContainers_, id);
}

bool FieldStateRegistry::isAccessible(const RtInternalIdentifier& id, bool strict) const
{
    if (isExcluded(id, strict)) return false;
    if (!partialRun_) return true;
    if (!isRelevantIdentifier(id)) return false;
    // An identifier whose field id begins with a slash names a container by its path. In strict
    // mode it must match a container pattern in addition to the general ones.
    const bool container = !id.getFeldId().empty() && id.getFeldId()[0] == '/';
    return !(strict && container && !isRelevantContainer(id));
}

int32_t FieldStateRegistry::fieldState(const RtInternalIdentifier& id, bool strict) const
{
    if (!isAccessible(id, strict)) return NotAccessible;
    return hasValue(id) ? Stored : Absent;
}

int32_t FieldStateRegistry::fieldStateInRun(const RtInternalIdentifier& id, bool strict) const
{
    // The short way for plain identifiers in a full run, where relevance plays no part; the rest
    // take the access check and the lookup one after the other.
    if (id.getSpec().isPlain() && !partialRun_)
        return store_->plainState(store_->findSlot(id.getFeldId()), &id, id.getLfdNr(), id.getIndices(), strict);
    if (!isAccessibleInRun(*this, id, strict)) return NotAccessible;
    return hasValue(id) ? Stored : Absent;
}

int32_t FieldStateRegistry::getMaxOccurrencesOfArea(const std::string& area) const
{
    // Remembered results sit in a short list searched from the front; addStored empties it when an
    // area gains an occurrence.
    for (const auto& [name, largest] : store_->areaMaxima)
        if (name.size() == area.size() && name == area) return largest;
    const AreaOccurrences* occurrences = findArea(area);
    // The map is ordered by occurrence number, so its last key is the largest. This is the highest
    // number and not how many there are: occurrences 1 and 4 give 4. An unknown area gives 0,
    // which is remembered too.
    const int32_t largest = occurrences && !occurrences->empty() ? std::max(0, occurrences->rbegin()->first) : 0;
    store_->areaMaxima.emplace_back(area, largest);
    return largest;
}

int32_t FieldStateRegistry::getMaxIndex(int32_t level) const
{
    // Level 0 is the occurrence number and level 1 the first index, so levels are shifted by one
    // against levelMaxima_.
    return level == 0 ? maxLfdNr_ : getMaxIndexOfLevel(level - 1);
}

int32_t FieldStateRegistry::getMaxIndexOfLevel(int32_t level) const
{
    return level >= 0 && std::size_t(level) < levelMaxima_.size() ? levelMaxima_[std::size_t(level)] : 1;
}

const FieldStateRegistry::AreaOccurrences* FieldStateRegistry::findArea(const std::string& name) const
{
    const auto hit = areas_.find(name);
    return hit != areas_.end() ? &hit->second : nullptr;
}

bool FieldStateRegistry::isAreaPresent(const std::string& name) const
{
    const AreaOccurrences* area = findArea(name);
    return area && !area->empty();
}

int32_t FieldStateRegistry::getMaxOccurrences(const std::vector<std::string>& areas) const
{
    int32_t largest = 0;
    for (const std::string& name : areas) largest = std::max(largest, getMaxOccurrencesOfArea(name));
    return largest;
}

int32_t FieldStateRegistry::getOccurrenceSize(const std::string& area, int32_t lfdNr) const
{
    const AreaOccurrences* occurrences = findArea(area);
    if (!occurrences) return 0;
    const auto hit = occurrences->find(lfdNr);
    // Counts the distinct first indices stored under this occurrence, so {2, 1} and {2, 5} in one
    // area count once.
    return hit != occurrences->end() ? int32_t(hit->second.size()) : 0;
}

int32_t FieldStateRegistry::getUsbCount() const
{
    // Occurrences matter only after a field that can occur repeatedly was stored. Then the number
    // of distinct index values decides if the metadata has such index fields, otherwise the
    // highest occurrence number.
    if (!multiOccurrenceStored_) return 0;
    return usb_.hasUsbIndexFields() ? int32_t(usb_.getUsbValueCount()) : maxLfdNr_;
}

IApplikationsBed* FieldStateRegistry::findApplikationsbedingung(const std::string& name) const
{
    const auto hit = conditions_.find(name);
    return hit != conditions_.end() ? hit->second : nullptr;
}

RtInternalIdentifier FieldStateRegistry::indexFieldIdentifierOf(const RtInternalIdentifier& id) const
{
    const auto& indices = id.getIndices();
    const auto semantic = std::find(indices.begin(), indices.end(), kIndexSemantisch);
    if (semantic == indices.end())
        throw std::runtime_error("Fehlerhafte Codeerzeugung: Feld " + id.getFeldId() +
                                 " hat keinen semantischen Index");
    const std::size_t p = std::size_t(semantic - indices.begin());
    const std::string container = pathPrefix(meta_.getPfadName(id.getFeldId()), uint32_t(p));
    const auto& fields = meta_.getIndexFields(container);
    if (fields.empty() || !fields[0])
        throw std::runtime_error("Fehlerhafte Codeerzeugung: Container " + container + " hat kein Indexfeld");
    std::vector<int32_t> result(indices.begin(), indices.begin() + std::ptrdiff_t(std::min(p + 2, indices.size())));
    result.back() = 1;
    return RtInternalIdentifier(metaFieldText(*fields[0], "UniqueName"), std::move(result), kKeinVorkommen, "",
                                id.getSpec());
}

int32_t FieldStateRegistry::findRowByIndexValue(const std::string& containerPath, const std::vector<int32_t>& prefix,
                                                const std::string& value) const
{
    return indexRecords_.findRowByValue(containerPath, prefix, value);
}

std::set<std::string> FieldStateRegistry::valuesOfIndexFields(const std::vector<std::string>& containerPaths,
                                                              const IterationState& binding) const
{
    // A set, so a value found in several containers is returned once.
    std::set<std::string> values;
    const auto& full = binding.getIndices();
    for (const std::string& path : containerPaths) {
        // A container at depth d addresses its rows under the binding's
        // indices 1 to d - 1.
        const std::size_t d = countSlashes(path);
        std::vector<int32_t> prefix;
        for (std::size_t i = 1; i < d && i < full.size(); ++i) prefix.push_back(full[i]);
        if (const auto* rows = indexRecords_.rowsByValue(path, prefix))
            for (const auto& [value, row] : *rows) values.insert(value);
    }
    return values;
}

IterationState FieldStateRegistry::iterationStateForIndexValue(const IterationState& binding,
                                                               const std::string& containerPath, int32_t level,
                                                               const std::string& value) const
{
    std::vector<int32_t> indices = binding.getIndices();
    if (level < 0 || std::size_t(level) >= indices.size())
        throw std::runtime_error("Fehlerhafte Codeerzeugung: Ebene " + intToString(level) +
                                 " liegt ausserhalb der Bindung");
    // Position 0 of a binding is the occurrence, so the prefix starts at 1. For {1, 4, 7} and
    // level 2 the row is sought below {4} and then replaces the 7.
    std::vector<int32_t> prefix(indices.begin() + 1, indices.begin() + level);
    indices[std::size_t(level)] = findRowByIndexValue(containerPath, prefix, value);
    // Rebound in place: the list is built once, from the vector's range.
    IterationState state({}, std::string(), binding.getOuter());
    state.assign(indices.begin(), indices.end(), value);
    return state;
}

std::vector<int32_t> FieldStateRegistry::indexKeyOf(const RtInternalIdentifier& id) { return id.getFullIndices(); }

int32_t FieldStateRegistry::lastIndexOf(const RtInternalIdentifier& id)
{
    // 0 stands for an identifier without indices.
    return id.getIndices().empty() ? 0 : id.getIndices().back();
}

// ------------------------------------------------------------ identifiers

RtInternalIdentifier FieldStateRegistry::toInternalIdentifier(const IIdentifier& external) const
{
    // Only the name is translated; the occurrence number is still the external one, and
    // excludeRejectedIdentifiers converts it afterwards.
    return RtInternalIdentifier(meta_.getUniqueName(external.getName()), external.getIndices(), external.getLfdNr());
}

RtExternalIdentifier FieldStateRegistry::toExternalIdentifier(const RtInternalIdentifier& id) const
{
    // A plain spec resolves to the identifier itself: it is not copied.
    if (id.getSpec().isPlain())
        return RtExternalIdentifier(meta_.getPfadName(id.getFeldId()), id.getIndices(), usb_.toExternalOccurrence(id));
    const RtInternalIdentifier resolved = resolveSemanticIndex(id);
    return RtExternalIdentifier(meta_.getPfadName(id.getFeldId()), resolved.getIndices(),
                                usb_.toExternalOccurrence(id));
}

bool FieldStateRegistry::appendExternalIdentifierAt(const std::string& feldId, const IterationState& binding,
                                                    std::string& name, std::vector<int32_t>& indices,
                                                    int32_t* lfdNr) const
{
    // identifierAt takes the occurrence from position 0 and the indices
    // from the rest; with no index semantic or by name the spec stays
    // plain, and resolveSemanticIndex leaves the identifier as it is.
    const IndexList& gebunden = binding.getIndices();
    // Both refusals come before the first write, so after false the caller's name, indices and
    // lfdNr are unchanged.
    if (gebunden.empty()) return false;
    const std::span<const int32_t> rest(gebunden.data() + 1, gebunden.size() - 1);
    if (std::any_of(rest.begin(), rest.end(), [](int32_t i) { return i == kIndexSemantisch || i == kIndexNachName; }))
        return false;
    const std::string& pfad = meta_.getPfadName(feldId);
    if (lfdNr != nullptr) *lfdNr = usb_.toExternalOccurrence(pfad, gebunden[0], rest);
    name += pfad;
    // One by one: a binding has few, and a range insert costs more than
    // the copying.
    for (const int32_t i : rest) indices.push_back(i);
    return true;
}

RtInternalIdentifier FieldStateRegistry::resolveSemanticIndex(const RtInternalIdentifier& id) const
{
    const SemanticIndexSpec& spec = id.getSpec();
    if (spec.isPlain()) return id;
    const auto& indices = id.getIndices();
    const auto semantic = std::find(indices.begin(), indices.end(), kIndexSemantisch);
    if (semantic == indices.end()) return id;
    // Replaces the first semantic index by the row whose index field holds the wanted value. For
    // {3, S, 1}, if that value stands in row 2 below {3}, the result is {3, 2, 1}.
    const std::string value = resolveSpec(spec);
    const std::size_t p = std::size_t(semantic - indices.begin());
    const std::string container = pathPrefix(meta_.getPfadName(id.getFeldId()), uint32_t(p));
    const std::vector<int32_t> prefix(indices.begin(), semantic);
    return id.withIndex(p, indexRecords_.findRowByValue(container, prefix, value));
}

std::string FieldStateRegistry::resolveSpec(const SemanticIndexSpec& spec) const
{
    // A spec may name another field instead of a value. Reading it through findValue may resolve a
    // semantic index in turn, so the two methods can call each other along a chain of specs; a
    // null identifier ends in an empty text.
    if (spec.isIdentifier()) return spec.getIdentifier() ? findValue(*spec.getIdentifier()) : std::string();
    return spec.getValue();
}

int32_t FieldStateRegistry::lookupAggregate(const std::string& area, const std::string& name) const
{
    // The first index is the row of the area's top container, so its index
    // values are recorded under "/" + area with an empty prefix.
    return indexRecords_.findRowByValue("/" + area, {}, name);
}

} // namespace kavronrules_48_0
