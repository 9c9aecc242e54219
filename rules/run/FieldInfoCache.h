#pragma once

// What the formal check keeps of each delivered name for a run; internal
// to rules/run, shared by the check and its staging store.

#include "rules/format/FormatDefinitionString.h"
#include "rules/iface/IFormatDefinition.h"
#include "rules/meta/MetaDatenartVZApp.h"
#include "rules/meta/MetaFeld.h"
#include "rules/run/CheckCommand.h"

#include "util/OpenAddressing.h"
#include "util/StableBlocks.h"
#include "util/ThreadSpare.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kavronrules_48_0 {

// Room a thread keeps from one check for its next; null once the thread's
// copy ended, for a check that ends after it.
template <class T>
using Spare = tavik::util::ThreadSpare<T, CheckCommand>;

// Whether the values of the format's fields are stored unchecked; the text
// format's class is final, so its type is compared instead of cast to.
inline bool formatIsUngeprueft(const IFormatDefinition* format)
{
    return format && typeid(*format) == typeid(FormatDefinitionString) &&
           static_cast<const FormatDefinitionString*>(format)->isUngeprueft();
}

struct alignas(64) CheckCommand::FieldInfo {
    // What every value of the name reads, and storing its values reads
    // again, lies in the first cache line; the rest after it.
    // A field's unique name, a container's name: the stored identifier's id.
    // It points into the metadata, or to the name's own copy where the
    // metadata gave one (FieldInfoCache::byName).
    const std::string* uniqueName = nullptr;
    // The row of the runtime's own metadata that answers for uniqueName,
    // where the name was found there.
    const MetaFeld* row = nullptr;
    const std::string* pfadName = nullptr;
    const IFormatDefinition* format = nullptr;
    const std::vector<long>* maxIndices = nullptr;
    std::optional<int32_t> maxUsbOfId;
    // The list of the run numbered run that holds this name's values.
    uint32_t run = 0;
    uint32_t list = 0;
    enum class Art : uint8_t { Feld, Container, Sonstiges };
    Art art = Art::Sonstiges;
    // row->istIndexFeld(), read with the row.
    bool indexFeld = false;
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

struct CheckCommand::FieldInfoCache {
    // The runtime's own metadata answers a field's name with its catalogue
    // row: its fields are found by row, without a key text per name.
    const MetaDatenartVZApp* datenart = nullptr;
    // By the row a unique name stands for: the place in blocks plus one.
    // A run meets few of the catalogue's rows, so the rows met are hashed
    // open (row + 1, place + 1) instead of a table of every row.
    // The table comes from the thread's last check, emptied, and goes back
    // to it, up to kKeptRows entries.
    using RowTable = std::vector<std::pair<uint32_t, uint32_t>>;
    struct SpareRowTable {
        RowTable entries;
    };
    static constexpr std::size_t kKeptRows = 4096;
    RowTable byRow;
    uint32_t rowsUsed = 0;

    FieldInfoCache()
    {
        if (SpareRowTable* spare = Spare<SpareRowTable>::get()) byRow.swap(spare->entries);
    }
    FieldInfoCache(const FieldInfoCache&) = delete;
    FieldInfoCache& operator=(const FieldInfoCache&) = delete;
    ~FieldInfoCache()
    {
        SpareRowTable* spare = Spare<SpareRowTable>::get();
        if (!spare || !spare->entries.empty() || byRow.size() > kKeptRows) return;
        std::fill(byRow.begin(), byRow.end(), std::pair<uint32_t, uint32_t>(0, 0));
        spare->entries.swap(byRow);
    }
    // In blocks that never move (FieldInfo pointers are kept) and that
    // hold more than the two or three a deque's block would.
    // The blocks come from the thread's last run and go back to it,
    // emptied, up to kKeptBlocks of them.
    struct InfoBlocks : tavik::util::StableBlocks<FieldInfo, 64> {
        static constexpr std::size_t kKeptBlocks = 8;
        using BlockList = std::vector<Block>;

        InfoBlocks()
        {
            if (BlockList* spare = Spare<BlockList>::get()) adopt(*spare);
        }
        InfoBlocks(const InfoBlocks&) = delete;
        InfoBlocks& operator=(const InfoBlocks&) = delete;
        ~InfoBlocks()
        {
            BlockList* spare = Spare<BlockList>::get();
            if (spare && spare->empty()) release(*spare, kKeptBlocks);
        }
    } blocks;

    // The place noted for the row, 0 for a row met first, which the caller
    // then notes there.
    uint32_t& placeOf(uint32_t row)
    {
        if (2 * (rowsUsed + 1) > byRow.size()) {
            std::vector<std::pair<uint32_t, uint32_t>> old(std::max<std::size_t>(128, 2 * byRow.size()));
            old.swap(byRow);
            for (const auto& entry : old)
                if (entry.first != 0) *entryOf(entry.first - 1) = entry;
        }
        std::pair<uint32_t, uint32_t>* e = entryOf(row);
        if (e->first == 0) {
            e->first = row + 1;
            ++rowsUsed;
        }
        return e->second;
    }
    // The row's entry, or the free one where it belongs.
    std::pair<uint32_t, uint32_t>* entryOf(uint32_t row)
    {
        const uint32_t h = row * 2654435761u;
        return &byRow[tavik::util::probe(h ^ (h >> 15), byRow.size() - 1, [&](std::size_t pos) {
            return byRow[pos].first == 0 || byRow[pos].first == row + 1;
        })];
    }
    // Names that are no field of the own metadata, and every name of
    // another metadata, each with its unique name's copy.
    struct NameInfo {
        FieldInfo info;
        std::string ownName;
    };
    std::unordered_map<std::string, NameInfo> byName;
    std::unordered_map<std::string, FieldInfo*> byId;
    // Values arrive grouped by name: the last hit is the next one's too.
    // The name's text as byName holds it, which lives as long as the
    // run, or its copy in lastNameCopy: the next value compares with
    // that rather than with the catalogue's text, which lies elsewhere.
    std::string_view lastName;
    std::string lastNameCopy;
    FieldInfo* last = nullptr;
    uint32_t runs = 0;
};

} // namespace kavronrules_48_0
