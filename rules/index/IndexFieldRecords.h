#pragma once

#include "rules/value/RtIdentifier.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

class IMetaDataValidierung;

// What the stored values of a run tell about rows that are addressed by the
// value of an index field: which value names which row, which rows of a
// level hold data, and which index rows were rejected.
class IndexFieldRecords {
public:
    using Prefix = std::vector<int32_t>;
    using RowsByValue = std::map<std::string, int32_t>;

    explicit IndexFieldRecords(const IMetaDataValidierung& meta);
    virtual ~IndexFieldRecords() = default;

    void recordField(const RtInternalIdentifier& id, const std::string& value);
    void recordIndexValue(const RtInternalIdentifier& id, const std::string& value);
    void recordRowsOfField(const RtInternalIdentifier& id);
    // As above with the field's container known to the caller: the path
    // itself for a container, else the path's parent.
    void recordRowsOfField(const RtInternalIdentifier& id, const std::string& container);
    // The data kind's flag, read once.
    bool hasIndexFields();
    void noteRejectedIndexRow(const RtInternalIdentifier& id);
    bool isIndexRowRejected(const RtInternalIdentifier& id) const;
    const std::set<std::string>& indexFieldPathsOf(const std::string& containerPath);

    // -5 when no row carries the value.
    int32_t findRowByValue(const std::string& containerPath, const Prefix& prefix, const std::string& value) const;
    const RowsByValue* rowsByValue(const std::string& containerPath, const Prefix& prefix) const;

    // Index fields of single rows that lack a value but have a default;
    // empties the rows with data and the path cache.
    std::set<RtInternalIdentifier> collectMissingIndexFields();

    // "0012" and "12", "1,50" and "1,5" name the same row of a number
    // index field; other formats compare the text as it is.
    std::string normaliseIndexValue(const std::string& feldId, const std::string& value) const;

private:
    std::map<std::string, std::map<Prefix, RowsByValue>> rowsByValue_;
    std::map<std::string, std::map<Prefix, std::set<int32_t>>> rowsWithData_;
    std::map<std::string, std::set<std::string>> indexFieldPaths_;
    std::map<std::string, std::set<Prefix>> rejectedRows_;
    const IMetaDataValidierung& meta_;
    // The data kind's flag whether it has index fields at all (-1 unread).
    int8_t hasIndexFields_ = -1;
};

// The PfadName or UniqueName text of a field's metadata.
std::string metaFieldText(const class IMetaFeld& feld, const std::string& key);

} // namespace kavronrules_48_0
