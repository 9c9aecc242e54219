/*
 * Tests how ITableCache turns compressed CSV text into maps from column name to values. packe
 * compresses a text with zlib, beschreibe wraps the result in a descriptor, and the cache
 * constructor inflates a list of descriptors that ends with a null name. parseCsv is also called
 * directly on plain text.
 */
#include "FehlerText.h"

#include "rules/format/ITableCache.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>

using namespace kavronrules_48_0;

namespace {

struct Gepackt {
    std::string name;
    std::vector<unsigned char> daten;
    // Length of the text before compression, which the inflated result must match; daten holds the
    // compressed bytes.
    uint32_t laenge;
};

Gepackt packe(const std::string& name, const std::string& text)
{
    // compressBound gives the worst-case size. compress then overwrites groesse with the bytes
    // really written, and the vector is cut to that.
    uLongf groesse = compressBound(text.size());
    std::vector<unsigned char> daten(groesse);
    EXPECT_EQ(compress(daten.data(), &groesse, reinterpret_cast<const Bytef*>(text.data()), text.size()), Z_OK);
    daten.resize(groesse);
    return {name, daten, static_cast<uint32_t>(text.size())};
}

// The descriptor only borrows the name and the bytes, so the Gepackt must outlive it; a temporary
// would leave dangling pointers.
TabellenBeschreibung beschreibe(const Gepackt& g)
{
    return {g.name.c_str(), g.laenge, static_cast<uint32_t>(g.daten.size()), g.daten.data()};
}

using testhilfe::fehlerText;

} // namespace

TEST(MetaTableCache, CsvParsing)
{
    struct Fall {
        const char* text;
        Tabelle erwartet;
    };
    // Values are trimmed, blank lines skipped, and the final line end is optional. "1;" is two
    // values, the second empty. A header without rows gives an empty map, and a repeated header
    // collects its values row by row: 1, 2, then 3, 4.
    const Fall faelle[] = {
        {"A;B\n1;x\n2;y\n", {{"A", {"1", "2"}}, {"B", {"x", "y"}}}},
        {"A;B\r\n1 ; x\r\n", {{"A", {"1"}}, {"B", {"x"}}}},
        {"A;B\n\n1;x", {{"A", {"1"}}, {"B", {"x"}}}},
        {"A;B\n1;\n", {{"A", {"1"}}, {"B", {""}}}},
        {"A;;B\n1;;x\n", {{"A", {"1"}}, {"", {""}}, {"B", {"x"}}}},
        {"A;B\n", {}},
        {"A;A\n1;2\n3;4\n", {{"A", {"1", "2", "3", "4"}}}},
        {"", {}},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(ITableCache::parseCsv("t", f.text), f.erwartet) << f.text;
    }
    EXPECT_EQ(fehlerText([] { ITableCache::parseCsv("Laender", "A;B\n1;x;z\n"); }),
              "Erroneous csv-file Laender values 1;x;z do not correspond to header size 2");
}

TEST(MetaTableCache, BuildsFromCompressedDescriptorsFirstNameWins)
{
    const Gepackt a = packe("Farben", "Code;Code_Display\n01;rot\n02;blau\n");
    const Gepackt b = packe("Farben", "Code\n99\n");
    const Gepackt c = packe("Leer", "X\n");
    const TabellenBeschreibung liste[] = {beschreibe(a), beschreibe(b), beschreibe(c), {nullptr, 0, 0, nullptr}};
    ITableCache cache(liste);
    // The second "Farben" has no Code_Display column, so at() would throw if it had replaced or
    // won over the first.
    EXPECT_EQ(cache.getTabelle("Farben").at("Code_Display"), (std::vector<std::string>{"rot", "blau"}));
    // A known table without rows is empty, whereas an unknown name throws.
    EXPECT_TRUE(cache.getTabelle("Leer").empty());
    EXPECT_EQ(fehlerText([&] { cache.getTabelle("Fehlt"); }), "invalid map<K, T> key");
}

TEST(MetaTableCache, DamagedStreamsFail)
{
    const Gepackt a = packe("T", "A;B\n1;x\n");
    // One byte more than the real text: inflating succeeds but comes up short.
    TabellenBeschreibung zuLang[] = {beschreibe(a), {nullptr, 0, 0, nullptr}};
    // The text has 8 bytes and 9 are claimed: zlib reports success, so only the length comparison
    // catches it.
    zuLang[0].laenge += 1;
    EXPECT_EQ(fehlerText([&] { ITableCache c(zuLang); }), "0 != Z_OK || 8 != static_cast<uLongf>(9)");

    TabellenBeschreibung zuKurz[] = {beschreibe(a), {nullptr, 0, 0, nullptr}};
    // Now the 8 bytes do not fit the claimed 7, and zlib itself returns an error.
    zuKurz[0].laenge -= 1;
    EXPECT_NE(fehlerText([&] { ITableCache c(zuKurz); }).find(" != Z_OK || "), std::string::npos);

    std::vector<unsigned char> kaputt = a.daten;
    kaputt[kaputt.size() / 2] ^= 0xff;
    // Removes part of the checksum at the end of the zlib stream, so it is incomplete whatever the
    // flipped byte does.
    kaputt.resize(kaputt.size() - 2);
    const TabellenBeschreibung abgeschnitten[] = {{"T", a.laenge, static_cast<uint32_t>(kaputt.size()), kaputt.data()},
                                                  {nullptr, 0, 0, nullptr}};
    EXPECT_NE(fehlerText([&] { ITableCache c(abgeschnitten); }).find(" != Z_OK || "), std::string::npos);
}
