/*
 * Checks the metadata key tables against the key lists the entities accept, and then the value
 * store built on those lists. The MetaKeys tests compare kMetaSchluesselTabelle with three
 * null-terminated lists and with the tab-separated source on disk. The MetaEntity tests build
 * entities from the same lists and drive setWert, getWert and getAnnotationWert through success
 * and failure. The two helpers read a list up to its null pointer, one for membership checks, the
 * other for its raw length.
 */
#include "rules/meta/MetaEntity.h"
#include "rules/meta/generiert/MetaKeys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace kavronrules_48_0;

namespace {

// Reads up to the null pointer, so the list must carry one. Duplicates collapse in the set;
// comparing its size with laenge therefore shows whether a key is listed twice.
std::set<std::string> angenommen(const char* const* liste)
{
    std::set<std::string> s;
    for (; *liste != nullptr; ++liste) {
        s.insert(*liste);
    }
    return s;
}

// Counts entries without the terminator and keeps duplicates: {"a", "a", nullptr} gives 2 here but
// a set of size 1 from angenommen.
std::size_t laenge(const char* const* liste)
{
    std::size_t n = 0;
    while (liste[n] != nullptr) {
        ++n;
    }
    return n;
}

} // namespace

// Every constant's text is accepted by its entity, except the unique-name
// lookup, which only the parameter query answers; the two keys without a
// constant are accepted but never set.
TEST(MetaKeys, TableAgreesWithTheAcceptedLists)
{
    EXPECT_EQ(laenge(MetaDatenartVZAppSchluessel::SCHLUESSEL_LISTE), 23u);
    EXPECT_EQ(laenge(MetaContainerSchluessel::SCHLUESSEL_LISTE), 10u);
    EXPECT_EQ(laenge(MetaFeldSchluessel::SCHLUESSEL_LISTE), 34u);
    std::map<std::string, std::set<std::string>> lists = {
        {"Datenart", angenommen(MetaDatenartVZAppSchluessel::SCHLUESSEL_LISTE)},
        {"Container", angenommen(MetaContainerSchluessel::SCHLUESSEL_LISTE)},
        {"Feld", angenommen(MetaFeldSchluessel::SCHLUESSEL_LISTE)},
    };
    // The raw list and the set both have 23 entries, so no key is listed twice.
    EXPECT_EQ(lists["Datenart"].size(), 23u);
    EXPECT_EQ(lists["Feld"].size(), 34u);
    std::map<std::string, std::set<std::string>> texts;
    std::map<std::string, int> perEntity;
    for (const MetaSchluesselZeile& z : kMetaSchluesselTabelle) {
        // Counts rows, not distinct texts: two constants that share a text add 2 here but one
        // entry to texts. That is why the row counts below need not equal the list lengths.
        ++perEntity[z.entitaet];
        texts[z.entitaet].insert(z.text);
        if (std::string(z.text) == "MetaFeldEindeutig") {
            EXPECT_EQ(lists[z.entitaet].count(z.text), 0u);
        } else {
            EXPECT_EQ(lists[z.entitaet].count(z.text), 1u) << z.entitaet << " " << z.text;
        }
    }
    // One more than the 23 accepted keys, because MetaFeldEindeutig has a row but no list entry.
    EXPECT_EQ(perEntity["Datenart"], 24);
    EXPECT_EQ(perEntity["Container"], 10);
    EXPECT_EQ(perEntity["Feld"], 33);
    // The reverse direction. The loop above starts from the rows, so an accepted key with no row
    // would go unnoticed there.
    for (const auto& [entity, list] : lists) {
        for (const std::string& key : list) {
            bool ohneKonstante = key == "EnumerationFreitextBezeichnung" || key == "InterneNr";
            EXPECT_EQ(texts[entity].count(key), ohneKonstante ? 0u : 1u) << entity << " " << key;
        }
    }
    EXPECT_EQ(MetaFeldSchluessel::KEY_ValidierungsNummer, MetaFeldSchluessel::KEY_Validierung);
    EXPECT_EQ(MetaDatenartVZAppSchluessel::KEY_MetaFeldUnique, "MetaFeldEindeutig");
    // Key texts are case sensitive: the field spells it with a capital T, the data kind with a
    // small t, so neither constant can replace the other.
    EXPECT_EQ(MetaFeldSchluessel::KEY_DezimalTrenner, "DezimalTrenner");
    EXPECT_EQ(MetaDatenartVZAppSchluessel::KEY_Dezimaltrenner, "Dezimaltrenner");
}

TEST(MetaEntity, AcceptedKeysAndValues)
{
    MetaEntity feld(MetaFeldSchluessel::SCHLUESSEL_LISTE);
    MetaEntity art(MetaDatenartVZAppSchluessel::SCHLUESSEL_LISTE);
    art.setWert(MetaDatenartVZAppSchluessel::KEY_Datenart, std::string("77"));
    EXPECT_EQ(boost::any_cast<std::string>(art.getWert("Datenart")), "77");
    try {
        feld.getWert("Datenart");
        // Without this line a getWert that returned normally would let the test pass, as the
        // checks in the handler would be skipped.
        FAIL() << "no exception";
    } catch (const SchluesselNichtDefiniertException& e) {
        EXPECT_EQ(e.getSchluessel(), "Datenart");
        // The exception carries the address of the entity that was asked, so that pointer is
        // usable only while the entity lives.
        EXPECT_EQ(e.getEntitaet(), &feld);
        EXPECT_STREQ(e.what(), "Unbekannter Schluessel 'Datenart' beim Zugriff auf die Metadatenschnittstelle.");
    }
    EXPECT_THROW(feld.setWert("Datenart", 1), SchluesselNichtDefiniertException);
    // An accepted key that was never set reads as an empty value; only a key outside the list
    // throws.
    EXPECT_TRUE(feld.getWert("SbKzRepetition1").empty());
    EXPECT_TRUE(feld.getWert("InterneNr").empty());
    // Unset keys yield a reference to one shared empty object, so the addresses are compared, not
    // just the contents.
    EXPECT_EQ(&feld.getWert("InterneNr"), &MetaEntity::leererWert());
    feld.setWert("MaxZeile", long(99));
    EXPECT_EQ(boost::any_cast<long>(feld.getWert("MaxZeile")), 99);
    // boost::any_cast needs the exact stored type. The 99 went in as long, so reading it as int
    // throws although the number would fit.
    EXPECT_THROW(boost::any_cast<int>(feld.getWert("MaxZeile")), boost::bad_any_cast);
    // Storing an empty any succeeds and makes the key read as if it had not been set.
    feld.setWert("MaxZeile", boost::any());
    EXPECT_TRUE(feld.getWert("MaxZeile").empty());
    EXPECT_EQ(feld.getName(), "MetaEntity");

    MetaEntity container(MetaContainerSchluessel::SCHLUESSEL_LISTE);
    container.setWert("Name", std::string("EUER"));
    // Only Name was set, yet the full accepted list comes back: getSchluessel reports what may be
    // set, not what is.
    EXPECT_EQ(container.getSchluessel(), angenommen(MetaContainerSchluessel::SCHLUESSEL_LISTE));
}

TEST(MetaEntity, Annotations)
{
    MetaEntity ohne(MetaContainerSchluessel::SCHLUESSEL_LISTE);
    MetaEntity mit(MetaContainerSchluessel::SCHLUESSEL_LISTE);
    // All annotations sit in one map under a single key; the extra parameter of getAnnotationWert
    // selects the entry within it.
    mit.setWert("Annotation", std::map<std::string, std::string>{{"hilfe", "Text"}});
    const std::string& key = MetaContainerSchluessel::KEY_Annotation;
    try {
        mit.getAnnotationWert(key, {});
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Anzahl der zusaetzlich zum Schluessel uebergebenen Parameter muss 1 sein");
    }
    EXPECT_THROW(mit.getAnnotationWert(key, {std::string("a"), std::string("b")}), std::runtime_error);
    try {
        // One parameter satisfies the count check, so the int 7 gets as far as the type check and
        // its different message.
        mit.getAnnotationWert(key, {7});
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Falscher Datentyp fuer Parameter (erwartet: std::string als Annotation key).");
    }
    // A missing annotation map and a missing entry in an existing map both give an empty value
    // instead of an exception.
    EXPECT_TRUE(ohne.getAnnotationWert(key, {std::string("hilfe")}).empty());
    EXPECT_TRUE(mit.getAnnotationWert(key, {std::string("fehlt")}).empty());
    EXPECT_EQ(boost::any_cast<std::string>(mit.getAnnotationWert(key, {std::string("hilfe")})), "Text");
}

// The compiled table is the generator's output of tools/meta_keys.tsv; a
// table edited without regenerating shows up here.
TEST(MetaKeys, CompiledTableMatchesItsSource)
{
    // The macro must expand to a string literal, since it is joined to the path at compile time.
    // The test reads the source tree while it runs.
    std::ifstream in(TAVIK_SOURCE_DIR "/tools/meta_keys.tsv");
    ASSERT_TRUE(in);
    std::string line;
    std::size_t row = 0;
    std::map<std::string, std::vector<std::string>> lists;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> cols;
        std::size_t start = 0;
        // Each tab closes a column and empty columns are kept, so "a", tab, tab, "b" becomes three
        // columns. The text after the last tab is added below the loop.
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
            cols.push_back(line.substr(start, tab - start));
        }
        cols.push_back(line.substr(start));
        // Rows marked "key" describe constants and need five columns; the other rows give an
        // entity and one accepted key, collected in file order.
        if (cols[0] == "key") {
            // Checked before the index is used, so surplus source rows end the test instead of
            // reading past the table. Missing source rows show up in the count after the loop.
            ASSERT_LT(row, kMetaSchluesselAnzahl);
            const MetaSchluesselZeile& z = kMetaSchluesselTabelle[row++];
            EXPECT_EQ(cols[1], z.entitaet);
            EXPECT_EQ("KEY_" + cols[2], z.konstante);
            EXPECT_EQ(cols[3], z.text);
            EXPECT_EQ(cols[4], z.typ);
        } else {
            lists[cols[1]].push_back(cols[2]);
        }
    }
    EXPECT_EQ(row, kMetaSchluesselAnzahl);
    const std::pair<const char*, const char* const*> entities[] = {
        {"Datenart", MetaDatenartVZAppSchluessel::SCHLUESSEL_LISTE},
        {"Container", MetaContainerSchluessel::SCHLUESSEL_LISTE},
        {"Feld", MetaFeldSchluessel::SCHLUESSEL_LISTE},
    };
    for (const auto& [entity, list] : entities) {
        // Has to stop on a mismatch, because the loop below indexes the compiled list by the
        // length of the source list.
        ASSERT_EQ(lists[entity].size(), laenge(list)) << entity;
        for (std::size_t i = 0; i < lists[entity].size(); ++i) {
            // Compares by position, so a list with the same keys in another order fails too.
            EXPECT_EQ(lists[entity][i], list[i]) << entity << " " << i;
        }
    }
}
