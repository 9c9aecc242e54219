#include "rules/index/FieldStateRegistry.h"

#include "rules/value/DarstellungsInformation.h"
#include "rules/iface/IFormatDefinition.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/iface/IMetaFeld.h"
#include "rules/value/RuntimeUtils.h"
#include "rules/value/ValidierungsModus.h"

#include <algorithm>
#include <stdexcept>

namespace kavronrules_48_0 {

namespace {

const std::string& leererText()
{
    static const std::string leer;
    return leer;
}

std::vector<int32_t> keyOfLength(int32_t lfdNr, const std::vector<int32_t>& indices, std::size_t length)
{
    std::vector<int32_t> key;
    key.reserve(length);
    key.push_back(lfdNr);
    key.insert(key.end(), indices.begin(), indices.begin() + std::ptrdiff_t(length - 1));
    return key;
}

} // namespace

// ------------------------------------------------------- OccurrenceIndex

std::size_t OccurrenceIndex::KeyHash::operator()(const std::vector<int32_t>& key) const
{
    return std::size_t(fnv1a(key.data(), key.size() * sizeof(int32_t)));
}

void OccurrenceIndex::add(int32_t lfdNr, const std::vector<int32_t>& indices)
{
    const std::size_t n = indices.size();
    if (sets_.size() < n + 1)
        sets_.resize(n + 1);
    for (std::size_t k = 1; k <= n + 1; ++k) {
        // Keys that arrive after a position was widened get their widened
        // copies at once, so a later query sees them too.
        std::vector<std::vector<int32_t>> keys{keyOfLength(lfdNr, indices, k)};
        for (std::size_t position : widened_) {
            if (position >= k)
                break;
            const std::size_t bisher = keys.size();
            for (std::size_t i = 0; i < bisher; ++i) {
                std::vector<int32_t> copy = keys[i];
                copy[position] = kIndexSemantisch;
                keys.push_back(std::move(copy));
            }
        }
        for (auto& key : keys)
            sets_[k - 1].insert(std::move(key));
    }
}

void OccurrenceIndex::widen(std::size_t position)
{
    if (!widened_.insert(position).second)
        return;
    for (std::size_t k = position + 1; k <= sets_.size(); ++k) {
        KeySet& set = sets_[k - 1];
        std::vector<std::vector<int32_t>> copies;
        copies.reserve(set.size());
        for (const auto& key : set) {
            std::vector<int32_t> copy = key;
            copy[position] = kIndexSemantisch;
            copies.push_back(std::move(copy));
        }
        for (auto& copy : copies)
            set.insert(std::move(copy));
    }
}

bool OccurrenceIndex::contains(const std::vector<int32_t>& key, int32_t level)
{
    if (key.empty())
        return false;
    if (level < 0) {
        return key.size() <= sets_.size() && sets_[key.size() - 1].count(key) != 0;
    }
    std::vector<int32_t> copy = key;
    const std::size_t position = std::size_t(level) + 1;
    if (copy.size() > position + 1)
        copy[position] = kIndexSemantisch;
    widen(position);
    return copy.size() <= sets_.size() && sets_[copy.size() - 1].count(copy) != 0;
}

// ---------------------------------------------------- FieldStateRegistry

FieldStateRegistry::FieldStateRegistry(const IMetaDataValidierung& meta, const ValidierungsModus& modus,
                                       const DarstellungsInformationIntern& darstellung)
    : meta_(meta), modus_(modus), darstellung_(darstellung), usb_(meta), indexRecords_(meta)
{
}

std::string FieldStateRegistry::areaOf(const std::string& feldId) const
{
    const std::string& pfad = meta_.getPfadName(feldId);
    const std::size_t start = !pfad.empty() && pfad[0] == '/' ? 1 : 0;
    const std::size_t ende = pfad.find('/', start);
    return pfad.substr(start, ende == std::string::npos ? std::string::npos : ende - start);
}

void FieldStateRegistry::addField(const RtInternalIdentifier& id, const std::string& delivered,
                                  const std::string& converted)
{
    indexRecords_.recordField(id, converted);

    const std::vector<int32_t>& indices = id.getIndices();
    std::size_t levels = indices.size();
    if (meta_.istUniqueName(id.getFeldId()) && !indices.empty()) {
        const int32_t line = indices.back();
        std::vector<int32_t> key{id.getLfdNr()};
        key.insert(key.end(), indices.begin(), indices.end() - 1);
        int32_t& largest = fields_[id.getFeldId()].maxLines.try_emplace(std::move(key), line).first->second;
        largest = std::max(largest, line);
        maxZeile_ = std::max(maxZeile_, line);
        levels = indices.size() - 1;
    }
    if (levelMaxima_.size() < levels)
        levelMaxima_.resize(levels, 1);
    for (std::size_t i = 0; i < levels; ++i)
        levelMaxima_[i] = std::max(levelMaxima_[i], indices[i]);
    maxLfdNr_ = std::max(maxLfdNr_, id.getLfdNr());
    if (meta_.getMaxUSB(id.getFeldId()) != kKeinVorkommen)
        multiOccurrenceStored_ = true;
    if (!indices.empty())
        areas_[areaOf(id.getFeldId())][id.getLfdNr()].insert(indices[0]);
    occurrences_.add(id.getLfdNr(), indices);

    values_.try_emplace(id, delivered, converted);
}

void FieldStateRegistry::markFormallyInvalid(const IIdentifier& id) { rejected_.insert(RtExternalIdentifier(id)); }

void FieldStateRegistry::noteNonFieldIdentifier(const IIdentifier& id)
{
    nonFields_.try_emplace(id.getName(), id);
}

void FieldStateRegistry::noteIndexRowRejected(const RtInternalIdentifier& id)
{
    if (meta_.istUniqueName(id.getFeldId()) && meta_.isIndexField(id.getFeldId()))
        indexRecords_.noteRejectedIndexRow(id);
}

void FieldStateRegistry::excludeRejectedIdentifiers()
{
    for (const RtExternalIdentifier& r : rejected_) {
        RtInternalIdentifier internal = toInternalIdentifier(r);
        internal.setLfdNr(usb_.toInternalOccurrence(internal));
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
    excluded_.insert(id);
    if (id.getIndices().empty())
        return;
    std::optional<RtInternalIdentifier> current = parentIdentifier(id, meta_.getPfadName(id.getFeldId()));
    while (current && ancestors_.insert(*current).second)
        current = parentIdentifier(*current, meta_.getPfadName(current->getFeldId()));
}

void FieldStateRegistry::addIndexFieldDefaults()
{
    for (const RtInternalIdentifier& id : indexRecords_.collectMissingIndexFields()) {
        if (!requested_.empty()) {
            // A run over chosen fields may not assume a default it did not see.
            registerExcluded(id);
            continue;
        }
        const IFormatDefinition* format = meta_.getFormatDefinition(id.getFeldId());
        if (!format)
            continue;
        const auto* sValue = boost::any_cast<std::string>(&format->getProperty("SValue"));
        if (!sValue)
            continue;
        addField(id, format->convert(*sValue, darstellung_, true, modus_.steuernummerDaten), *sValue);
    }
}

void FieldStateRegistry::markRelevant(const std::string& feldId) { fields_[feldId].relevant = true; }

bool FieldStateRegistry::isMarkedRelevant(const std::string& feldId) const
{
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
    for (std::size_t k = 1; k + 1 <= slashes; ++k) {
        const std::string prefix = pathPrefix(pfad, uint32_t(k - 1));
        std::vector<int32_t> upTo;
        if (firstLevelOnly)
            upTo.assign(indices.begin(), indices.begin() + std::ptrdiff_t(std::min<std::size_t>(1, indices.size())));
        else
            upTo.assign(indices.begin(), indices.begin() + std::ptrdiff_t(std::min(k, indices.size())));
        RtInternalIdentifier container(prefix, std::move(upTo), id.getLfdNr());
        relevantIds_[prefix].insert(container);
        relevantContainers_[prefix].insert(std::move(container));
    }
}

// ---------------------------------------------------------------- reading

const std::pair<std::string, std::string>* FieldStateRegistry::stored(const RtInternalIdentifier& id) const
{
    const auto find = [this](const RtInternalIdentifier& key) -> const std::pair<std::string, std::string>* {
        const auto hit = values_.find(key);
        return hit != values_.end() ? &hit->second : nullptr;
    };
    if (id.getSpec().isPlain())
        return find(id);
    return find(resolveSemanticIndex(id));
}

bool FieldStateRegistry::hasValue(const RtInternalIdentifier& id) const { return stored(id) != nullptr; }

const std::string& FieldStateRegistry::findValue(const RtInternalIdentifier& id) const
{
    const auto* pair = stored(id);
    if (!pair)
        return leererText();
    if (!id.getProjection().empty()) {
        // A column of the field's display table: the cell in the row of the
        // stored text. Kept per identifier for the run, since the registry
        // answers by reference.
        auto& cell = projected_[id];
        cell = projectValue(meta_, id.getFeldId(), pair->second, id.getProjection());
        return cell;
    }
    return pair->second;
}

const std::string& FieldStateRegistry::findDeliveredText(const RtInternalIdentifier& id) const
{
    const auto* pair = stored(id);
    return pair ? pair->first : leererText();
}

bool FieldStateRegistry::isExcluded(const RtInternalIdentifier& id, bool strict) const
{
    if (excluded_.count(id))
        return true;
    return ancestors_.count(id) ? strict : false;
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
    if (indices.size() < 2)
        return false;
    const std::string container = parentPath(meta_.getPfadName(indexFieldId.getFeldId()));
    const std::vector<int32_t> prefix(indices.begin(), indices.end() - 2);
    return indexRecords_.rowsByValue(container, prefix) != nullptr;
}

bool FieldStateRegistry::isRelevantContainer(const RtInternalIdentifier& id) const
{
    return matchesAnyPattern(relevantContainers_, id);
}

bool FieldStateRegistry::isAccessible(const RtInternalIdentifier& id, bool strict) const
{
    if (isExcluded(id, strict))
        return false;
    if (!partialRun_)
        return true;
    if (!isRelevantIdentifier(id))
        return false;
    const bool container = !id.getFeldId().empty() && id.getFeldId()[0] == '/';
    return !(strict && container && !isRelevantContainer(id));
}

int32_t FieldStateRegistry::fieldState(const RtInternalIdentifier& id, bool strict) const
{
    if (!isAccessible(id, strict))
        return NotAccessible;
    return hasValue(id) ? Stored : Absent;
}

int32_t FieldStateRegistry::getMaxIndex(int32_t level) const
{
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
    for (const std::string& name : areas)
        if (const AreaOccurrences* area = findArea(name); area && !area->empty())
            largest = std::max(largest, area->rbegin()->first);
    return largest;
}

int32_t FieldStateRegistry::getOccurrenceSize(const std::string& area, int32_t lfdNr) const
{
    const AreaOccurrences* occurrences = findArea(area);
    if (!occurrences)
        return 0;
    const auto hit = occurrences->find(lfdNr);
    return hit != occurrences->end() ? int32_t(hit->second.size()) : 0;
}

int32_t FieldStateRegistry::getUsbCount() const
{
    if (!multiOccurrenceStored_)
        return 0;
    return usb_.hasUsbIndexFields() ? int32_t(usb_.getUsbValueCount()) : maxLfdNr_;
}

IApplikationsBed* FieldStateRegistry::findApplikationsbedingung(const std::string& name) const
{
    const auto hit = bedingungen_.find(name);
    return hit != bedingungen_.end() ? hit->second : nullptr;
}

RtInternalIdentifier FieldStateRegistry::indexFieldIdentifierOf(const RtInternalIdentifier& id) const
{
    const auto& indices = id.getIndices();
    const auto semantic = std::find(indices.begin(), indices.end(), kIndexSemantisch);
    if (semantic == indices.end())
        throw std::runtime_error("Fehlerhafte Codeerzeugung: Feld " + id.getFeldId() + " hat keinen semantischen Index");
    const std::size_t p = std::size_t(semantic - indices.begin());
    const std::string container = pathPrefix(meta_.getPfadName(id.getFeldId()), uint32_t(p));
    const auto& fields = meta_.getIndexFields(container);
    if (fields.empty() || !fields[0])
        throw std::runtime_error("Fehlerhafte Codeerzeugung: Container " + container + " hat kein Indexfeld");
    std::vector<int32_t> result(indices.begin(), indices.begin() + std::ptrdiff_t(std::min(p + 2, indices.size())));
    result.back() = 1;
    return RtInternalIdentifier(metaFeldText(*fields[0], "UniqueName"), std::move(result), kKeinVorkommen, "",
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
    std::set<std::string> values;
    const auto& full = binding.getIndices();
    for (const std::string& path : containerPaths) {
        // A container at depth d addresses its rows under the binding's
        // indices 1 to d - 1.
        const std::size_t d = countSlashes(path);
        std::vector<int32_t> prefix;
        for (std::size_t i = 1; i < d && i < full.size(); ++i)
            prefix.push_back(full[i]);
        if (const auto* rows = indexRecords_.rowsByValue(path, prefix))
            for (const auto& [value, row] : *rows)
                values.insert(value);
    }
    return values;
}

IterationState FieldStateRegistry::iterationStateForIndexValue(const IterationState& binding,
                                                               const std::string& containerPath, int32_t level,
                                                               const std::string& value) const
{
    std::vector<int32_t> indices = binding.getIndices();
    if (level < 0 || std::size_t(level) >= indices.size())
        throw std::runtime_error("Fehlerhafte Codeerzeugung: Ebene " + intToString(level) + " liegt ausserhalb der Bindung");
    std::vector<int32_t> prefix(indices.begin() + 1, indices.begin() + level);
    indices[std::size_t(level)] = findRowByIndexValue(containerPath, prefix, value);
    return IterationState(std::move(indices), value, binding.getOuter());
}

std::vector<int32_t> FieldStateRegistry::indexKeyOf(const RtInternalIdentifier& id) { return id.getFullIndices(); }

int32_t FieldStateRegistry::lastIndexOf(const RtInternalIdentifier& id)
{
    return id.getIndices().empty() ? 0 : id.getIndices().back();
}

// ------------------------------------------------------------ identifiers

RtInternalIdentifier FieldStateRegistry::toInternalIdentifier(const IIdentifier& external) const
{
    return RtInternalIdentifier(meta_.getUniqueName(external.getName()), external.getIndices(), external.getLfdNr());
}

RtExternalIdentifier FieldStateRegistry::toExternalIdentifier(const RtInternalIdentifier& id) const
{
    const RtInternalIdentifier resolved = resolveSemanticIndex(id);
    return RtExternalIdentifier(meta_.getPfadName(id.getFeldId()), resolved.getIndices(),
                                usb_.toExternalOccurrence(id));
}

RtInternalIdentifier FieldStateRegistry::resolveSemanticIndex(const RtInternalIdentifier& id) const
{
    const SemanticIndexSpec& spec = id.getSpec();
    if (spec.isPlain())
        return id;
    const auto& indices = id.getIndices();
    const auto semantic = std::find(indices.begin(), indices.end(), kIndexSemantisch);
    if (semantic == indices.end())
        return id;
    const std::string value = resolveSpec(spec);
    const std::size_t p = std::size_t(semantic - indices.begin());
    const std::string container = pathPrefix(meta_.getPfadName(id.getFeldId()), uint32_t(p));
    const std::vector<int32_t> prefix(indices.begin(), semantic);
    return id.withIndex(p, indexRecords_.findRowByValue(container, prefix, value));
}

std::string FieldStateRegistry::resolveSpec(const SemanticIndexSpec& spec) const
{
    if (spec.isIdentifier())
        return spec.getIdentifier() ? findValue(*spec.getIdentifier()) : std::string();
    return spec.getValue();
}

int32_t FieldStateRegistry::lookupAggregate(const std::string& area, const std::string& name) const
{
    // The first index is the row of the area's top container, so its index
    // values are recorded under "/" + area with an empty prefix.
    return indexRecords_.findRowByValue("/" + area, {}, name);
}

} // namespace kavronrules_48_0
