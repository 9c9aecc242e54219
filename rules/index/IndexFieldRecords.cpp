/*
 * Keeps per-run records that link index field values to row numbers. recordField feeds two stores:
 * the row each index value names, and the rows of each index field's level that hold data. Both
 * are keyed by a path and the indices in front of the row, so that findRowByValue can turn a value
 * into a row and collectMissingIndexFields can compare the stores. That last call belongs after
 * recording, since it empties the rows with data.
 */
#include "rules/index/IndexFieldRecords.h"

#include "rules/iface/IFormatDefinition.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/iface/IMetaFeld.h"
#include "rules/value/RuntimeUtils.h"
#include "rules/value/StringHelpers.h"

namespace kavronrules_48_0 {

namespace {

// Elements [0, count) of the indices, fewer when there are not that many.
IndexFieldRecords::Prefix prefixOf(const std::vector<int32_t>& indices, std::ptrdiff_t count)
{
    if (count <= 0) return {};
    const std::size_t n = std::min<std::size_t>(std::size_t(count), indices.size());
    return IndexFieldRecords::Prefix(indices.begin(), indices.begin() + std::ptrdiff_t(n));
}

// Answers false and leaves out untouched when the position is negative or past the end, so callers
// can pass a computed position unchecked.
bool indexAt(const std::vector<int32_t>& indices, std::ptrdiff_t pos, int32_t& out)
{
    if (pos < 0 || std::size_t(pos) >= indices.size()) return false;
    out = indices[std::size_t(pos)];
    return true;
}

} // namespace

std::string metaFieldText(const IMetaFeld& feld, const std::string& key)
{
    const boost::any& wert = feld.getWert(key);
    // The pointer form of any_cast gives null on another type instead of throwing, so both text
    // types can be tried; any other content, or a null char pointer, ends as an empty text.
    if (const auto* text = boost::any_cast<std::string>(&wert)) return *text;
    if (const auto* text = boost::any_cast<const char*>(&wert)) return *text ? std::string(*text) : std::string();
    return std::string();
}

// Only a reference is kept, so the metadata must outlive this object.
IndexFieldRecords::IndexFieldRecords(const IMetaDataValidierung& meta) : meta_(meta) {}

void IndexFieldRecords::recordField(const RtInternalIdentifier& id, const std::string& value)
{
    if (meta_.istUniqueName(id.getFeldId()) && meta_.isIndexField(id.getFeldId())) recordIndexValue(id, value);
    recordRowsOfField(id);
}

void IndexFieldRecords::recordIndexValue(const RtInternalIdentifier& id, const std::string& value)
{
    const auto& indices = id.getIndices();
    const std::ptrdiff_t n = std::ptrdiff_t(indices.size());
    int32_t row = 0;
    // The row is the last index but one, and the indices before it form the prefix: {1, 3, 1}
    // gives row 3 under prefix {1}. Identifiers with fewer than two indices are ignored.
    if (!indexAt(indices, n - 2, row)) return;
    const std::string container = parentPath(meta_.getPfadName(id.getFeldId()));
    // A value recorded again under the same prefix overwrites the earlier row, so the last one
    // counts.
    rowsByValue_[container][prefixOf(indices, n - 2)][normaliseIndexValue(id.getFeldId(), value)] = row;
}

bool IndexFieldRecords::hasIndexFields()
{
    if (hasIndexFields_ < 0) hasIndexFields_ = meta_.hasIndexFields() ? 1 : 0;
    return hasIndexFields_ != 0;
}

void IndexFieldRecords::recordRowsOfField(const RtInternalIdentifier& id)
{
    if (!hasIndexFields()) return;
    const std::string& pfad = meta_.getPfadName(id.getFeldId());
    recordRowsOfField(id, meta_.istContainer(pfad) ? pfad : parentPath(pfad));
}

void IndexFieldRecords::recordRowsOfField(const RtInternalIdentifier& id, const std::string& container)
{
    if (!hasIndexFields()) return;
    const auto& indices = id.getIndices();
    // The paths include index fields of the containers above, so one deep value marks a row on
    // several levels. A path with three slashes takes its row from position 1 and a prefix of one
    // index.
    for (const std::string& p : indexFieldPathsOf(container)) {
        const std::ptrdiff_t d = std::ptrdiff_t(countSlashes(p));
        int32_t row = 0;
        if (indexAt(indices, d - 2, row)) rowsWithData_[p][prefixOf(indices, d - 2)].insert(row);
    }
}

void IndexFieldRecords::noteRejectedIndexRow(const RtInternalIdentifier& id)
{
    rejectedRows_[id.getFeldId()].insert(prefixOf(id.getIndices(), std::ptrdiff_t(id.getIndices().size()) - 2));
}

bool IndexFieldRecords::isIndexRowRejected(const RtInternalIdentifier& id) const
{
    // The lookup must build its key exactly as noteRejectedIndexRow does: field id plus the
    // indices without the last two.
    const auto hit = rejectedRows_.find(id.getFeldId());
    return hit != rejectedRows_.end() &&
           hit->second.count(prefixOf(id.getIndices(), std::ptrdiff_t(id.getIndices().size()) - 2)) != 0;
}

// Gathers the index fields of a container and its ancestors by recursion, which ends at the empty
// path. The returned reference points into the cache and becomes invalid once
// collectMissingIndexFields clears it.
const std::set<std::string>& IndexFieldRecords::indexFieldPathsOf(const std::string& containerPath)
{
    static const std::set<std::string> keine;
    if (containerPath.empty()) return keine;
    const auto cached = indexFieldPaths_.find(containerPath);
    if (cached != indexFieldPaths_.end()) return cached->second;
    std::set<std::string> paths = indexFieldPathsOf(parentPath(containerPath));
    for (const IMetaFeld* feld : meta_.getIndexFields(containerPath))
        if (feld) paths.insert(metaFieldText(*feld, "PfadName"));
    return indexFieldPaths_[containerPath] = std::move(paths);
}

int32_t IndexFieldRecords::findRowByValue(const std::string& containerPath, const Prefix& prefix,
                                          const std::string& value) const
{
    const RowsByValue* rows = rowsByValue(containerPath, prefix);
    if (!rows) return kIndexNichtGefunden;
    const auto& fields = meta_.getIndexFields(containerPath);
    // Recorded keys are normalised, so with a single index field the searched value gets the same
    // treatment; otherwise it is looked up as given.
    const std::string key =
        fields.size() == 1 && fields[0] ? normaliseIndexValue(metaFieldText(*fields[0], "UniqueName"), value) : value;
    const auto hit = rows->find(key);
    return hit != rows->end() ? hit->second : kIndexNichtGefunden;
}

const IndexFieldRecords::RowsByValue* IndexFieldRecords::rowsByValue(const std::string& containerPath,
                                                                     const Prefix& prefix) const
{
    const auto container = rowsByValue_.find(containerPath);
    if (container == rowsByValue_.end()) return nullptr;
    const auto rows = container->second.find(prefix);
    return rows != container->second.end() ? &rows->second : nullptr;
}

std::set<RtInternalIdentifier> IndexFieldRecords::collectMissingIndexFields()
{
    std::set<RtInternalIdentifier> missing;
    for (const auto& [path, byPrefix] : rowsWithData_) {
        for (const auto& [prefix, rows] : byPrefix) {
            // A default is considered only where exactly one row holds data and no index value is
            // recorded under that prefix.
            if (rows.size() != 1) continue;
            const RowsByValue* values = rowsByValue(parentPath(path), prefix);
            if (values && !values->empty()) continue;
            const std::string& unique = meta_.getUniqueName(path);
            const IFormatDefinition* format = meta_.getFormatDefinition(unique);
            if (!format) continue;
            const auto* sValue = boost::any_cast<std::string>(&format->getProperty("SValue"));
            if (!sValue || sValue->empty() || meta_.isExplicitlyMandatory(unique)) continue;
            // Rebuilds the layout recordIndexValue reads: prefix {1} and row 3 become {1, 3, 1}.
            std::vector<int32_t> indices = prefix;
            indices.push_back(*rows.begin());
            indices.push_back(1);
            missing.insert(RtInternalIdentifier(unique, std::move(indices), kKeinVorkommen));
        }
    }
    rowsWithData_.clear();
    indexFieldPaths_.clear();
    return missing;
}

std::string IndexFieldRecords::normaliseIndexValue(const std::string& feldId, const std::string& value) const
{
    if (value.empty()) return value;
    const IFormatDefinition* format = meta_.getFormatDefinition(feldId);
    if (!format || format->getFormatArt() != 0) return value;
    std::string rest = value;
    // The sign comes off first so that the zeros behind it can be trimmed: "-007" becomes "-7".
    const bool negativ = rest[0] == '-';
    if (negativ) rest.erase(0, 1);
    rest = trimLeft(rest, "0");
    const char trenner = meta_.getDezimaltrenner();
    // Trailing zeros go only when a separator is present, so "100" stays. Zeros must go before the
    // separator: with a comma, "10,00" becomes "10," and then "10".
    if (rest.find(trenner) != std::string::npos) {
        rest = trimRight(rest, "0");
        rest = trimRight(rest, std::string(1, trenner));
    }
    // Zero in all its spellings, such as "000" or "-0", is trimmed to nothing and gets one
    // unsigned key.
    if (rest.empty()) return "0";
    return negativ ? "-" + rest : rest;
}

} // namespace kavronrules_48_0
