#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

// A table of text cells: column name to the column's cells in row order.
using Tabelle = std::map<std::string, std::vector<std::string>>;

// One table as generated code carries it: a CSV text (";" between cells, a
// header line first) compressed as a zlib stream. An array of descriptors
// ends with an entry whose daten is null.
struct TabellenBeschreibung {
    const char* name;
    uint32_t laenge;
    uint32_t komprimierteLaenge;
    const unsigned char* daten;
};

// The tables of a form, unpacked and parsed once. Tables handed out stay
// owned by the cache, which must outlive the formats that read them.
class ITableCache {
public:
    // Builds every table; a later descriptor with a name already seen is
    // dropped. A damaged stream or a line with the wrong number of cells
    // raises std::runtime_error and no cache exists.
    explicit ITableCache(const TabellenBeschreibung* beschreibungen);
    virtual ~ITableCache() = default;

    ITableCache(const ITableCache&) = delete;
    ITableCache& operator=(const ITableCache&) = delete;

    // An unknown name raises std::out_of_range "invalid map<K, T> key".
    const Tabelle& getTabelle(const std::string& name) const;

    // The parsing step alone, for one CSV text.
    static Tabelle parseCsv(const std::string& name, const std::string& text);

private:
    std::map<std::string, Tabelle> tabellen_;
};

} // namespace kavronrules_48_0
