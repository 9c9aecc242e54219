/*
 * Unpacks generated table descriptors into a map from table name to columns of text cells. The
 * constructor does all the work: for each new name it inflates the zlib stream and hands the text
 * to parseCsv, which splits it into lines and cells. After that the map is only read, through
 * getTabelle.
 */
#include "rules/format/ITableCache.h"

#include "rules/value/StringHelpers.h"

#include <zlib.h>

#include <stdexcept>

namespace kavronrules_48_0 {

namespace {

// No quoting: every ";" separates, and a trailing ";" leaves an empty cell.
std::vector<std::string> teileZeile(const std::string& zeile)
{
    std::vector<std::string> zellen;
    std::size_t start = 0;
    while (true) {
        const std::size_t pos = zeile.find(';', start);
        if (pos == std::string::npos) {
            zellen.push_back(trimWhitespace(zeile.substr(start)));
            return zellen;
        }
        zellen.push_back(trimWhitespace(zeile.substr(start, pos - start)));
        start = pos + 1;
    }
}

std::string entpacke(const TabellenBeschreibung& b)
{
    std::string text(b.laenge, '\0');
    // In and out value for uncompress: the buffer's capacity going in, the bytes written coming
    // out. A stream that yields fewer bytes than laenge still returns Z_OK, so only the comparison
    // of the two lengths catches it.
    uLongf erzeugt = b.laenge;
    const int code = uncompress(reinterpret_cast<Bytef*>(text.data()), &erzeugt, b.daten, b.komprimierteLaenge);
    if (code != Z_OK || erzeugt != static_cast<uLongf>(b.laenge)) {
        throw std::runtime_error(std::to_string(code) + " != Z_OK || " + std::to_string(erzeugt) +
                                 " != static_cast<uLongf>(" + std::to_string(b.laenge) + ")");
    }
    return text;
}

} // namespace

ITableCache::ITableCache(const TabellenBeschreibung* beschreibungen)
{
    // A null array gives an empty cache.
    for (const TabellenBeschreibung* b = beschreibungen; b != nullptr && b->daten != nullptr; ++b) {
        const std::string name = b->name != nullptr ? b->name : "";
        // Tested before unpacking, so the stream of a repeated name is never inflated or parsed.
        if (tabellen_.count(name) != 0) {
            continue;
        }
        tabellen_.emplace(name, parseCsv(name, entpacke(*b)));
    }
}

const Tabelle& ITableCache::getTabelle(const std::string& name) const
{
    auto it = tabellen_.find(name);
    if (it == tabellen_.end()) {
        throw std::out_of_range("invalid map<K, T> key");
    }
    return it->second;
}

Tabelle ITableCache::parseCsv(const std::string& name, const std::string& text)
{
    Tabelle tabelle;
    std::vector<std::string> kopf;
    bool kopfGelesen = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t ende = text.find('\n', start);
        if (ende == std::string::npos) {
            ende = text.size();
        }
        const std::string zeile = text.substr(start, ende - start);
        // Without a final newline this steps past the end and stops the loop: in "A;B\n1;2" (7
        // characters) the last line sets start to 8.
        start = ende + 1;
        if (!kopfGelesen) {
            kopf = teileZeile(zeile);
            kopfGelesen = true;
            continue;
        }
        // teileZeile returns one cell even for an empty line, which would fail the size check
        // under a header of several columns.
        if (zeile.empty()) {
            continue;
        }
        std::vector<std::string> zellen = teileZeile(zeile);
        if (zellen.size() != kopf.size()) {
            throw std::runtime_error("Erroneous csv-file " + name + " values " + zeile +
                                     " do not correspond to header size " + std::to_string(kopf.size()));
        }
        // Equal header names share one column, which takes the cells of both
        // positions in turn.
        for (std::size_t i = 0; i < zellen.size(); ++i) {
            // A column comes into being with its first cell, so a text with only a header line
            // gives a table without columns.
            tabelle[kopf[i]].push_back(std::move(zellen[i]));
        }
    }
    return tabelle;
}

} // namespace kavronrules_48_0
