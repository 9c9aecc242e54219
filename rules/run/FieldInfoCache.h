#pragma once

// What the formal check keeps of each delivered name: FieldInfo, and the
// cache that finds it by name. Internal to rules/run.

#include "rules/format/FormatDefinitionString.h"
#include "rules/iface/IFormatDefinition.h"
#include "rules/meta/MetaDatenartVZApp.h"
#include "rules/meta/MetaFeld.h"

#include "util/Hash.h"
#include "util/StableBlocks.h"

#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kavronrules_48_0 {

class IMetaDataValidierung;

// Whether the values of the format's fields are stored unchecked; the text
// format's class is final, so its type is compared instead of cast to.
inline bool formatIsUngeprueft(const IFormatDefinition* format)
{
    return format && typeid(*format) == typeid(FormatDefinitionString) &&
           static_cast<const FormatDefinitionString*>(format)->isUngeprueft();
}

// What the metadata says of one delivered name, looked up once per run
// instead of once per value, and what the check notes of the name as it
// stores its values.
struct alignas(64) FieldInfo {
    // What every value of the name reads, and storing its values reads
    // again, lies in the first cache line; the rest after it.
    // A field's unique name, a container's name: the stored identifier's id.
    // It points into the metadata, or to the name's own copy where the
    // metadata gave one (FieldInfoCache's names).
    const std::string* uniqueName = nullptr;
    // The row of the runtime's own metadata that answers for uniqueName,
    // where the name was found there.
    const MetaFeld* row = nullptr;
    const std::string* pathName = nullptr;
    const IFormatDefinition* format = nullptr;
    const std::vector<long>* maxIndices = nullptr;
    std::optional<int32_t> maxUsbOfId;
    // The list of the run numbered run that holds this name's values.
    uint32_t run = 0;
    uint32_t list = 0;
    enum class Kind : uint8_t { Field, Container, Other };
    Kind kind = Kind::Other;
    // row->isIndexFeld(), read with the row.
    bool indexField = false;
    bool formatLookedUp = false;
    bool ungeprueft = false;
    std::optional<bool> enumeration;
    // Another name of the run resolves to the same unique name.
    bool shared = false;
    // The kind of the name that met a catalogue row first.
    bool firstByPath = false;
    std::optional<int32_t> maxUsb;
    // The occurrence last registered for the run numbered usbRun: without
    // USB index fields registering it again changes nothing.
    uint32_t usbRun = 0;
    int32_t usbLfdNr = 0;
    // The row of the name that met a catalogue row first.
    uint32_t firstRow = 0;
};

// The FieldInfo of every name a check meets, kept from run to run of one
// check command: the runtime's own metadata answers a field's name with its
// catalogue row, so its fields are found by row, without a key text per
// name; other names, and every name of another metadata, by their text.
class FieldInfoCache {
public:
    // datenart: the runtime's own metadata where meta is its view, else null.
    FieldInfoCache(IMetaDataValidierung& meta, const MetaDatenartVZApp* datenart);
    FieldInfoCache(const FieldInfoCache&) = delete;
    FieldInfoCache& operator=(const FieldInfoCache&) = delete;
    ~FieldInfoCache();

    // The name's FieldInfo, made when the name is met first. It stays where
    // it is as long as the cache lives.
    FieldInfo& lookup(const std::string& name)
    {
        if (last_ && lastName_ == name) return *last_;
        FieldInfo* info = datenart_ ? byRow(name) : nullptr;
        if (!info) info = &byName(name);
        last_ = info;
        return *info;
    }
    // The number of the run that begins: FieldInfo::run and usbRun compare
    // with it.
    uint32_t nextRun() { return ++runs_; }

private:
    FieldInfo* byRow(const std::string& name);
    FieldInfo& byName(const std::string& name);
    // The place noted for the row, 0 for a row met first, which the caller
    // then notes there.
    uint32_t& placeOf(uint32_t row);
    // The row's entry, or the free one where it belongs.
    std::pair<uint32_t, uint32_t>* entryOf(uint32_t row);

    IMetaDataValidierung* meta_;
    const MetaDatenartVZApp* datenart_;
    // By the row a unique name stands for: the place in blocks_ plus one.
    // A run meets few of the catalogue's rows, so the rows met are hashed
    // open (row + 1, place + 1) instead of a table of every row.
    // The table comes from the thread's last check, emptied, and goes back
    // to it, up to kKeptRows entries.
    using RowTable = std::vector<std::pair<uint32_t, uint32_t>>;
    struct SpareRowTable {
        RowTable entries;
    };
    static constexpr std::size_t kKeptRows = 4096;
    RowTable byRow_;
    uint32_t rowsUsed_ = 0;
    // In blocks that never move (FieldInfo pointers are kept) and that
    // hold more than the two or three a deque's block would.
    // The blocks come from the thread's last run and go back to it,
    // emptied, up to kKeptBlocks of them.
    struct InfoBlocks : tavik::util::StableBlocks<FieldInfo, 64> {
        static constexpr std::size_t kKeptBlocks = 8;
        using BlockList = std::vector<Block>;

        InfoBlocks();
        InfoBlocks(const InfoBlocks&) = delete;
        InfoBlocks& operator=(const InfoBlocks&) = delete;
        ~InfoBlocks();
    } blocks_;
    // Names that are no field of the own metadata, and every name of
    // another metadata, each with its unique name's copy.
    struct NameInfo {
        FieldInfo info;
        std::string ownName;
    };
    std::unordered_map<std::string, NameInfo, tavik::util::TextHash> byName_;
    std::unordered_map<std::string, FieldInfo*, tavik::util::TextHash> byId_;
    // Values arrive grouped by name: the last hit is the next one's too.
    // The name's text as byName_ holds it, which lives as long as the
    // cache, or its copy in lastNameCopy_: the next value compares with
    // that rather than with the catalogue's text, which lies elsewhere.
    std::string_view lastName_;
    std::string lastNameCopy_;
    FieldInfo* last_ = nullptr;
    uint32_t runs_ = 0;
};

} // namespace kavronrules_48_0
