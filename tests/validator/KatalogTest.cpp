// The generated tables of data kind 77: their totals and invariants, and the
// metadata built from them.

#include "rules/iface/IFormatDefinition.h"
#include "rules/iface/IMetaContainer.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/iface/IMetaFeld.h"
#include "rules/meta/MetaContainer.h"
#include "rules/meta/MetaDataValidierungIntern.h"
#include "rules/meta/MetaDatenartVZApp.h"
#include "rules/meta/MetaFeld.h"
#include "validator/Meta_tavik_77_2019.h"
#include "validator/Tabellen_tavik_77_2019.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

using namespace kavronrules_48_0;
using tavik_77_2019::Meta_tavik_77_2019;

namespace {

// Flattens the two-level catalogue into one list. The outer array ends with a null pointer, and
// each part ends with a row whose pfadName is null, so neither loop needs a count. The list holds
// pointers into the tables themselves, not copies, which lets later tests compare rows by address.
std::vector<const FeldKatalogEintrag*> alleZeilen()
{
    std::vector<const FeldKatalogEintrag*> zeilen;
    for (const FeldKatalogEintrag* const* teil = tavik_77_2019::FeldKatalog; *teil != nullptr; ++teil) {
        for (const FeldKatalogEintrag* z = *teil; z->pfadName != nullptr; ++z) zeilen.push_back(z);
    }
    return zeilen;
}

// The cast reaches the concrete class, whose getMetaDatenartVZApp() the tests below need. All
// callers share the one instance, so values that it builds on request may already exist when a
// test starts.
const Meta_tavik_77_2019& meta() { return *dynamic_cast<const Meta_tavik_77_2019*>(Meta_tavik_77_2019::getInstance()); }

const IMetaDataValidierung& sicht() { return *meta().getMetaDataValidierung(); }

const IMetaFeld& feld(const std::string& uniqueName) { return sicht().getMetaFeld(uniqueName); }

} // namespace

// Checks the shape of the raw table before the other tests rely on it: how it is split, that rows
// are numbered without gaps, and that names and paths are unique.
TEST(FeldKatalog, RowsNumbersPartsAndNames)
{
    // Counted per part and not only in total, because a row that moves from one part to the next
    // leaves the sum of 500 + 500 + 155 = 1155 unchanged.
    std::vector<std::size_t> teile;
    for (const FeldKatalogEintrag* const* teil = tavik_77_2019::FeldKatalog; *teil != nullptr; ++teil) {
        std::size_t n = 0;
        for (const FeldKatalogEintrag* z = *teil; z->pfadName != nullptr; ++z) ++n;
        teile.push_back(n);
    }
    EXPECT_EQ(teile, (std::vector<std::size_t>{500, 500, 155}));

    const auto zeilen = alleZeilen();
    ASSERT_EQ(zeilen.size(), 1155u);
    std::set<std::string> namen, pfade;
    std::size_t einfach = 0, zeilenfelder = 0, mitSbKz = 0;
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        const FeldKatalogEintrag& z = *zeilen[i];
        // The number runs on across the parts: the first row of the second part must carry 500,
        // not 0. Look-ups by row and by field number both depend on this.
        EXPECT_EQ(z.feldNummer, i);
        const std::string pfad = z.pfadName;
        // The unique name repeats the last segment of the path:
        // "/Vorsatzdat/Vorsatzdaten/ordNrArt" gives "ordNrArt".
        EXPECT_EQ(pfad.substr(pfad.rfind('/') + 1), z.uniqueName) << i;
        namen.insert(z.uniqueName);
        pfade.insert(pfad);
        (z.maxZeile == 1 ? einfach : zeilenfelder)++;
        // An SbKz entry occurs only on fields with a single line, so the 489 such rows are all
        // among the 566 single-line ones.
        if (z.sbKzAnzahl != 0) {
            EXPECT_EQ(z.maxZeile, 1u) << i;
            ++mitSbKz;
        }
        // Rows 0 to 13 carry names of free length; from row 14 on each name has seven characters,
        // such as "6000101".
        if (i >= 14) {
            EXPECT_EQ(std::string(z.uniqueName).size(), 7u) << i;
        }
    }
    // The sets drop duplicates, so a size equal to the row count proves that no name and no path
    // occurs twice.
    EXPECT_EQ(namen.size(), 1155u);
    EXPECT_EQ(pfade.size(), 1155u);
    // The two groups must add up to the whole catalogue: 566 + 589 = 1155.
    EXPECT_EQ(einfach, 566u);
    EXPECT_EQ(zeilenfelder, 589u);
    EXPECT_EQ(mitSbKz, 489u);

    // The first row, the last row and one in between serve as anchors: a shift of all rows would
    // pass the counts above but not these lines.
    EXPECT_STREQ(zeilen[0]->pfadName, "/Vorsatzdat/Vorsatzdaten/ordNrArt");
    EXPECT_STREQ(zeilen[1154]->pfadName, "/LuF/Forstwirtschaft_pauschale_Betriebsausgaben/6701501");
    EXPECT_STREQ(zeilen[38]->uniqueName, "6000101");
}

TEST(FeldKatalog, FormatRecordsAndTheirRows)
{
    const auto zeilen = alleZeilen();
    // Records are told apart by address, so two records with equal content would count as two, and
    // rows share a record only if they point to the same one.
    std::map<const void*, std::size_t> proSatz;
    std::map<uint32_t, std::size_t> proArt;
    std::map<const void*, std::set<std::string>> kennzeichen;
    for (const auto* z : zeilen) {
        ++proSatz[z->formatDaten];
        ++proArt[z->formatArt];
        kennzeichen[z->formatDaten].insert(z->formatKennzeichen);
    }
    EXPECT_EQ(proSatz.size(), 36u);
    EXPECT_EQ(tavik_77_2019::FormatAnzahl, 36u);
    // Every record goes with exactly one format mark.
    for (const auto& [satz, marken] : kennzeichen) EXPECT_EQ(marken.size(), 1u);
    // Comparing the whole map also fails when a row has a kind not listed here. The counts add up
    // to the 1155 rows.
    EXPECT_EQ(proArt, (std::map<uint32_t, std::size_t>{{FORMAT_ZAHL, 890},
                                                       {FORMAT_STRING, 231},
                                                       {FORMAT_DATUM, 8},
                                                       {FORMAT_JA, 4},
                                                       {FORMAT_JA_NEIN, 3},
                                                       {FORMAT_VORDEFINIERT, 14},
                                                       {FORMAT_ENUMERATION, 5}}));

    // The row counts per record, largest first, as the catalogue gives them.
    std::vector<std::size_t> anzahlen;
    // The map is ordered by address, which can differ between builds, so only the counts are taken
    // over and then sorted.
    for (const auto& [satz, n] : proSatz) anzahlen.push_back(n);
    // Sorting through reverse iterators puts the largest count first. The 36 expected numbers
    // again add up to 1155, so a row that changes its record alters two of them.
    std::sort(anzahlen.rbegin(), anzahlen.rend());
    EXPECT_EQ(anzahlen, (std::vector<std::size_t>{481, 390, 208, 7, 6, 5, 5, 5, 4, 4, 4, 4, 3, 3, 2, 2, 2, 2,
                                                  1,   1,   1,   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST(FeldKatalog, MarksOfInsertedFieldsAndPrintedLines)
{
    const auto zeilen = alleZeilen();
    std::map<std::string, std::vector<uint32_t>> eingefuegt;
    std::size_t transient = 0;
    for (const auto* z : zeilen) {
        // An empty mark means that the row is not marked, so only marked rows are collected. They
        // arrive in catalogue order, which is why the expected lists below are ascending.
        if (*z->eingefuegtKennzeichen != '\0') eingefuegt[z->eingefuegtKennzeichen].push_back(z->feldNummer);
        if (z->transient) {
            ++transient;
            EXPECT_STREQ(z->uniqueName, "Bundesfinanzamtsnummer");
        }
        EXPECT_STREQ(z->sonderdruck, "");
    }
    EXPECT_EQ(transient, 1u);
    // A mark that no row carries yields an empty list through operator[], so the comparison fails
    // with a readable message and throws nothing. Row 28 carries this mark apart from the run 0 to
    // 12.
    EXPECT_EQ(eingefuegt["E"], (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 28}));
    EXPECT_EQ(eingefuegt["J"], (std::vector<uint32_t>{13, 14, 15, 16, 17, 18, 19, 20}));
    EXPECT_EQ(eingefuegt["S"], (std::vector<uint32_t>{21}));
    EXPECT_EQ(eingefuegt["P"], (std::vector<uint32_t>{29}));

    // The printed line number is text, as "4a" shows, and must not be parsed as an integer.
    EXPECT_STREQ(zeilen[1135]->vordruckZeilennummer, "4a");
    // Several fields can stand on one printed line, so this value does not identify a row.
    for (int i : {38, 39, 40}) EXPECT_STREQ(zeilen[i]->vordruckZeilennummer, "11");
    EXPECT_STREQ(zeilen[0]->vordruckZeilennummer, "0");
    EXPECT_STREQ(zeilen[1154]->vordruckZeilennummer, "15");
}

// The tree is stored as a flat list that ends with a null path; parentage follows from the paths
// alone. The test fixes the order and the values that mark a row as an area or as a nested group.
TEST(Regelgruppenbaum, RowsAreaOrderAndParents)
{
    std::vector<std::string> pfade, bereiche;
    for (const Regelgruppe* g = tavik_77_2019::Regelgruppenbaum; g->pfad != nullptr; ++g) {
        const std::string pfad = g->pfad;
        // Cutting at the last slash yields the parent: "/SE/SE_Beteiligter" gives "/SE", while
        // "/SE" gives an empty string and so counts as an area.
        const std::string eltern = pfad.substr(0, pfad.rfind('/'));
        if (eltern.empty()) {
            bereiche.push_back(pfad);
            EXPECT_EQ(g->maxIndex, 1) << pfad;
        } else {
            // Only the paths read so far are searched, so this demands more than that the parent
            // exists: it must stand before its children. One pass over the table can then find
            // every parent.
            EXPECT_NE(std::find(pfade.begin(), pfade.end(), eltern), pfade.end()) << pfad;
            EXPECT_EQ(g->maxIndex, 0) << pfad;
            // A nested group has no maximum of its own and holds -1 here; "/SE/SE_Beteiligter"
            // still answers 99999 further below, the value of its area "/SE".
            EXPECT_EQ(g->maxUsb, -1) << pfad;
        }
        pfade.push_back(pfad);
    }
    // Of the 79 rows nine are areas, so 70 are nested groups.
    EXPECT_EQ(pfade.size(), 79u);
    EXPECT_EQ(bereiche, (std::vector<std::string>{"/Vorsatzdat", "/ESt1A", "/EUER", "/AVEUER", "/SZ", "/SE", "/AVSE",
                                                  "/ER", "/LuF"}));
}

// Asks the static function, which needs no instance. The casts also fix the stored types, since
// any_cast accepts only the exact one: the year is a string, the decimal separator a char.
TEST(MetaTavik77, FixedPropertiesWithoutBuilding)
{
    EXPECT_EQ(boost::any_cast<std::string>(Meta_tavik_77_2019::getDatenartWert("Datenart")), "77");
    EXPECT_EQ(boost::any_cast<std::string>(Meta_tavik_77_2019::getDatenartWert("VZ")), "2019");
    EXPECT_EQ(boost::any_cast<char>(Meta_tavik_77_2019::getDatenartWert("Dezimaltrenner")), ',');
    EXPECT_TRUE(boost::any_cast<bool>(Meta_tavik_77_2019::getDatenartWert("VZbasiert")));
    EXPECT_FALSE(boost::any_cast<bool>(Meta_tavik_77_2019::getDatenartWert("A12DV")));
    const boost::any branch = Meta_tavik_77_2019::getDatenartWert("BranchUrsprung");
    // Casting an any without a value would throw, so the test stops here first if nothing is
    // stored.
    ASSERT_FALSE(branch.empty());
    EXPECT_EQ(boost::any_cast<std::string>(branch), "");
    // Keys are matched with their exact case, so "datenart" is refused. "IndexFields" is refused
    // here as well, although the instance answers it in the next test.
    for (const char* key : {"datenart", "", "IndexFields"}) {
        try {
            Meta_tavik_77_2019::getDatenartWert(key);
            // Reached only when no exception came, so an accepted key counts as a failure.
            ADD_FAILURE() << key;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Der Schlüssel wird nicht unterstützt!");
        }
    }
}

TEST(MetaTavik77, InstanceNameKeysAndTheSameAnswersAsTheConstants)
{
    IMetaDatenartVZApp* a = Meta_tavik_77_2019::getInstance();
    // A second call must return the same object: callers compare and keep these pointers.
    EXPECT_EQ(a, Meta_tavik_77_2019::getInstance());
    EXPECT_EQ(a->getName(), "tavik_77_2019_48.0.0");
    EXPECT_EQ(a->getSchluessel().size(), 23u);
    for (const char* key : {"Datenart", "AppVersion", "Version", "Anwendung", "BranchUrsprung", "VZ"}) {
        EXPECT_EQ(boost::any_cast<std::string>(a->getWert(key)),
                  boost::any_cast<std::string>(Meta_tavik_77_2019::getDatenartWert(key)))
            << key;
    }
    EXPECT_EQ(boost::any_cast<char>(a->getWert("Dezimaltrenner")), ',');
    EXPECT_FALSE(boost::any_cast<bool>(a->getWert("IndexFields")));

    const auto& liste = boost::any_cast<const std::vector<const IMetaContainer*>&>(a->getWert("ContainerListe"));
    std::vector<std::string> namen;
    for (const auto* c : liste) namen.push_back(c->getName());
    // These are the area rows of the group tree in the same order, with the leading slash removed.
    EXPECT_EQ(namen,
              (std::vector<std::string>{"Vorsatzdat", "ESt1A", "EUER", "AVEUER", "SZ", "SE", "AVSE", "ER", "LuF"}));
}

TEST(MetaTavik77, CatalogueNumbersMaximaAndFieldProperties)
{
    const IMetaDataValidierung& v = sicht();
    // The validation number of a field is its row number in the catalogue, as rows 0, 38 and 1154
    // show.
    EXPECT_EQ(v.getValidierungsNummer("ordNrArt"), 0);
    EXPECT_EQ(v.getValidierungsNummer("6000101"), 38);
    EXPECT_EQ(v.getValidierungsNummer("6701501"), 1154);
    // An unknown field is an error here and is named in the message, whereas getMaxZeile below
    // answers 0 for an unknown name. Callers must not expect the same behaviour from both.
    try {
        v.getValidierungsNummer("6999999");
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Feld <6999999> in Regelmenge nicht definiert");
    }
    // getMaxUSB takes the unique name of a field as well as the path of a container.
    EXPECT_EQ(v.getMaxUSB("6300001"), 99999);
    EXPECT_EQ(v.getMaxUSB("6000016"), -2);
    EXPECT_EQ(v.getMaxUSB("/SE/SE_Beteiligter"), 99999);
    EXPECT_EQ(v.getMaxUSB("/EUER/Signatur"), -2);
    EXPECT_EQ(v.getMaxZeile("6000102"), 99);
    EXPECT_EQ(v.getMaxZeile("6000101"), 1);
    EXPECT_EQ(v.getMaxZeile("unbekannt"), 0);
    EXPECT_EQ(v.getVZ(), "2019");
    EXPECT_EQ(v.getDezimaltrenner(), ',');

    EXPECT_EQ(boost::any_cast<std::string>(feld("6000101").getWert("VordruckZeilennummer")), "11");
    EXPECT_EQ(boost::any_cast<std::string>(feld("6000103").getWert("VordruckZeilennummer")), "11");
    // The pair holds two texts, and getSbKzWert returns the second of them, "111".
    EXPECT_EQ(feld("6000101").getSbKzEintrag({1, 1}, ""), (std::pair<std::string, std::string>{"20", "111"}));
    EXPECT_EQ(feld("6000101").getSbKzWert({1, 1}, ""), "111");
    // A field without an SbKz entry answers with an empty text and throws nothing. 6000102 has 99
    // lines, and the catalogue gives such entries only to single-line fields.
    EXPECT_EQ(feld("6000102").getSbKzWert({1, 1}, ""), "");
    // The last entry of the list is the number of lines, here the same 99 that getMaxZeile
    // returns.
    EXPECT_EQ(boost::any_cast<const std::vector<long>&>(feld("6000102").getWert("MaxIndices")),
              (std::vector<long>{1, 99}));
    EXPECT_TRUE(boost::any_cast<bool>(feld("Bundesfinanzamtsnummer").getWert("TransientField")));
    EXPECT_EQ(boost::any_cast<std::string>(feld("Bundesfinanzamtsnummer").getWert("EingefuegtKennzeichen")), "J");
    EXPECT_EQ(boost::any_cast<std::string>(feld("6000027").getWert("EingefuegtKennzeichen")), "P");
    EXPECT_EQ(boost::any_cast<std::string>(feld("6000602").getWert("FormatKennzeichen")), "H");
}

// The typed answers and the row numbers that the check uses instead of the
// string keys say the same as the keys, for every row.
TEST(MetaTavik77, RowsAndTypedAnswersAgreeWithTheKeys)
{
    const MetaDatenartVZApp& art = meta().getMetaDatenartVZApp();
    // Leads from the interface back to the data kind behind it. It has to be the very same object,
    // because the row numbers used below are valid only there.
    ASSERT_EQ(eigeneDatenart(sicht()), &art);
    const IMetaDataValidierung& v = sicht();
    const auto zeilen = alleZeilen();
    ASSERT_EQ(art.getFeldAnzahl(), zeilen.size());
    // Remembers for each format record the definition first seen with it, so that later rows with
    // the same record can be compared against it.
    std::map<const void*, const IFormatDefinition*> formatJeSatz;
    for (uint32_t i = 0; i < zeilen.size(); ++i) {
        const FeldKatalogEintrag& z = *zeilen[i];
        const MetaFeld& f = art.getFeldNachZeile(i);
        // Compares addresses: the field must refer to the catalogue row itself, not to a copy. It
        // is an ASSERT because every later check on this row would otherwise be meaningless.
        ASSERT_EQ(&f.getEintrag(), &z) << i;
        EXPECT_EQ(f.getZeile(), i);
        // getZeile accepts the full path and the unique name alike, and both must lead to the same
        // row.
        EXPECT_EQ(art.getZeile(z.pfadName), i);
        EXPECT_EQ(art.getZeile(z.uniqueName), i);
        EXPECT_EQ(art.getZeileNachUniqueName(z.uniqueName), i);
        EXPECT_EQ(art.getMetaFeldNachNummer(static_cast<int>(z.feldNummer)), &f);
        EXPECT_EQ(f.getPfadName(), boost::any_cast<const std::string&>(f.getWert("PfadName")));
        EXPECT_EQ(f.getUniqueName(), boost::any_cast<const std::string&>(f.getWert("UniqueName")));
        EXPECT_EQ(f.getMaxIndices(), boost::any_cast<const std::vector<long>&>(f.getWert("MaxIndices"))) << i;
        // Ties the two answers together for every row: the list of maxima always ends with the
        // number of lines.
        EXPECT_EQ(f.getMaxIndices().back(), f.getMaxZeile());
        EXPECT_EQ(f.getMaxZeile(), boost::any_cast<long>(f.getWert("MaxZeile")));
        EXPECT_EQ(f.getValidierungsNummer(), boost::any_cast<int>(f.getWert("Validierung")));
        EXPECT_EQ(f.isIndexFeld(), boost::any_cast<bool>(f.getWert("IndexField")));
        EXPECT_EQ(f.isExplizitPflicht(), boost::any_cast<bool>(f.getWert("ExplicitlyMandatory")));
        EXPECT_EQ(f.getMaxUsb(), v.getMaxUSB(z.uniqueName));
        EXPECT_EQ(&v.getMetaFeld(z.pfadName), &f);
        const std::string pfad = z.pfadName;
        // The area is the text between the first and the second slash: for
        // "/LuF/Forstwirtschaft_pauschale_Betriebsausgaben/6701501" the second slash is at index
        // 4, so three characters from index 1 give "LuF".
        EXPECT_EQ(f.getBereichsName(), pfad.substr(1, pfad.find('/', 1) - 1));
        EXPECT_EQ(boost::any_cast<const std::string&>(f.getContainer()->getWert("PfadName")),
                  pfad.substr(0, pfad.rfind('/')));
        ASSERT_NE(f.getFormatDefinition(), nullptr) << i;
        EXPECT_EQ(f.getFormatDefinition(), v.getFormatDefinition(z.uniqueName));
        // Rows of one format record share its definition.
        auto [satz, neu] = formatJeSatz.emplace(z.formatDaten, f.getFormatDefinition());
        // emplace leaves an existing entry alone, so satz points to the definition of the first
        // row with this record, or to the entry just made.
        EXPECT_EQ(satz->second, f.getFormatDefinition()) << i;
        EXPECT_EQ(boost::any_cast<const std::string&>(f.getWert("Feldtyp")),
                  boost::any_cast<const std::string&>(f.getFormatDefinition()->getProperty("Feldtyp")));
    }
    std::set<const IFormatDefinition*> verschiedene;
    for (const auto& [satz, format] : formatJeSatz) verschiedene.insert(format);
    // The loop showed one definition per record; as many distinct definitions as records means
    // that no two records share one either.
    EXPECT_EQ(verschiedene.size(), tavik_77_2019::FormatAnzahl);
    // Paths and names of containers are no fields, so "/EUER" and "EUER" give the same "no row"
    // answer as unknown or empty names.
    for (const char* name : {"", "/", "6999999", "/EUER/fehlt", "/EUER", "EUER"}) {
        EXPECT_EQ(art.getZeile(name), MetaDatenartVZApp::KEINE_ZEILE) << name;
        EXPECT_EQ(art.findeFeld(name), nullptr) << name;
    }
}

// The string-keyed values of a field are built on first request; readers
// that arrive together see one build.
TEST(MetaTavik77, KeyedValuesBuiltOnceForReadersThatArriveTogether)
{
    const DatenartDefinition kopf = {"48.0.0", ',',   "77", 2019, 2019, "2019", "tavik", "5.0", "",
                                     true,     false, "",   "",   "",   "1",    "",      false, nullptr};
    // A data kind of its own, because the shared instance may already hold values that other tests
    // asked for, and then no first request would be left to race for.
    const MetaDatenartVZApp art(&kopf, tavik_77_2019::FeldKatalog, tavik_77_2019::Regelgruppenbaum, nullptr);
    constexpr int kLeser = 8;
    std::vector<std::vector<const boost::any*>> gesehen(kLeser);
    std::vector<std::thread> leser;
    for (int t = 0; t < kLeser; ++t) {
        // Each thread appends only to its own list, and the outer vector has its full size before
        // the threads start, so the test needs no lock.
        leser.emplace_back([&art, &gesehen, t] {
            for (uint32_t i = 0; i < art.getFeldAnzahl(); ++i) {
                const MetaFeld& f = art.getFeldNachZeile(i);
                // Even threads open with one key and odd ones with another, so a first request can
                // come in through either. The address of the value is stored, not its content: a
                // second build would show as a different address.
                gesehen[t].push_back(&f.getWert(t % 2 == 0 ? "FormatKennzeichen" : "SbKz"));
                gesehen[t].push_back(&f.getWert("PfadName"));
            }
        });
    }
    for (auto& l : leser) l.join();
    // Threads are compared only with those that asked for the same key: 2, 4 and 6 with 0, and 3,
    // 5 and 7 with 1.
    for (int t = 2; t < kLeser; ++t) EXPECT_EQ(gesehen[t], gesehen[t % 2]) << t;
    for (uint32_t i = 0; i < art.getFeldAnzahl(); ++i) {
        const MetaFeld& f = art.getFeldNachZeile(i);
        EXPECT_EQ(boost::any_cast<std::string>(f.getWert("FormatKennzeichen")), f.getEintrag().formatKennzeichen);
        // Each field left two entries, so its PfadName stands at 2 * i + 1: field 3 has entries 6
        // and 7. Reading through the stored pointer also shows that the value was not moved or
        // replaced after the threads ran.
        EXPECT_EQ(boost::any_cast<const std::string&>(*gesehen[0][2 * i + 1]), f.getPfadName());
    }
}

// The formats kept by number answer as the lookup by name, for threads that
// ask together, for names without a field and past the kept range.
TEST(MetaTavik77, FormatsKeptByNumberAnswerAsByName)
{
    const DatenartDefinition kopf = {"48.0.0", ',',   "77", 2019, 2019, "2019", "tavik", "5.0", "",
                                     true,     false, "",   "",   "",   "1",    "",      false, nullptr};
    // Again a fresh data kind, so that no format has been kept under any number before the threads
    // start.
    const MetaDatenartVZApp art(&kopf, tavik_77_2019::FeldKatalog, tavik_77_2019::Regelgruppenbaum, nullptr);
    const auto* v = dynamic_cast<const MetaDataValidierungIntern*>(art.getMetaDataValidierung());
    ASSERT_NE(v, nullptr);
    // Numbers across a block's edge and past the last block; the names
    // without a field have none, the second asking included.
    std::vector<std::pair<uint32_t, std::string>> faelle;
    for (uint32_t i = 0; i < art.getFeldAnzahl(); ++i) {
        // With 1155 fields haelfte is 577. The first 577 fields get the numbers 1020 to 1596,
        // which cross 1024; the others get 65534 to 66111, which cross 65536. These numbers are
        // chosen for the test and are not the fields' own, and each goes with one name only.
        const uint32_t haelfte = static_cast<uint32_t>(art.getFeldAnzahl() / 2);
        const uint32_t nummer = i < haelfte ? 1020 + i : 64 * 1024 - 2 + (i - haelfte);
        faelle.emplace_back(nummer, art.getFeldNachZeile(i).getUniqueName());
    }
    faelle.emplace_back(7, std::string(art.getFeldNachZeile(0).getPfadName()));
    faelle.emplace_back(8, "6999999");
    faelle.emplace_back(64 * 1024 + 9000, "6999999");
    constexpr int kFragende = 8;
    std::vector<std::vector<const IFormatDefinition*>> gesehen(kFragende);
    std::vector<std::thread> fragende;
    for (int t = 0; t < kFragende; ++t) {
        fragende.emplace_back([&, t] {
            // The first round makes the answers and the second one reads them back, including the
            // answer that there is no format.
            for (int runde = 0; runde < 2; ++runde) {
                for (const auto& [nummer, name] : faelle)
                    gesehen[t].push_back(v->getFormatDefinitionNachNummer(nummer, name));
            }
        });
    }
    for (auto& f : fragende) f.join();
    for (int t = 0; t < kFragende; ++t) {
        ASSERT_EQ(gesehen[t].size(), 2 * faelle.size());
        for (std::size_t i = 0; i < gesehen[t].size(); ++i) {
            // The list of a thread holds both rounds one after the other. There are 1155 + 3 =
            // 1158 cases, so entry 1158 is case 0 again.
            const auto& [nummer, name] = faelle[i % faelle.size()];
            EXPECT_EQ(gesehen[t][i], v->getFormatDefinition(name)) << t << ' ' << nummer << ' ' << name;
        }
    }
    // Two null pointers would compare equal above, so one known field must really have a format.
    EXPECT_NE(gesehen[0][0], nullptr);
    // The last but one case is the unknown name under number 8, inside the kept range.
    EXPECT_EQ(gesehen[0][faelle.size() - 2], nullptr);
}

TEST(MetaTavik77, ContainersOfTheTree)
{
    const IMetaDatenartVZApp* a = Meta_tavik_77_2019::getInstance();
    // The path travels as the single parameter of the key "MetaContainer"; the result is the
    // container as an interface pointer.
    auto container = [&](const std::string& pfad) {
        return boost::any_cast<const IMetaContainer*>(a->getWertParams("MetaContainer", {boost::any(pfad)}));
    };
    const IMetaContainer* se = container("/SE");
    ASSERT_NE(se, nullptr);
    EXPECT_EQ(boost::any_cast<long>(se->getWert("MaxUSB")), 99999);
    EXPECT_EQ(boost::any_cast<long>(se->getWert("MaxIndex")), 1);
    const IMetaContainer* beteiligter = container("/SE/SE_Beteiligter");
    // For a nested group both values are absent, not zero or -1. Callers have to test with empty()
    // before they cast, since casting an empty any throws.
    EXPECT_TRUE(beteiligter->getWert("MaxUSB").empty());
    EXPECT_TRUE(beteiligter->getWert("MaxIndex").empty());
    const IMetaContainer* ausgaben = container("/EUER/AnlEUER801/Gewinnermittlung_Betriebsausgaben");
    EXPECT_EQ(ausgaben->getName(), "Gewinnermittlung_Betriebsausgaben");
    // One entry per level from the area down: 1 for "/EUER", then 0 for each of the two groups
    // nested below it.
    EXPECT_EQ(boost::any_cast<const std::vector<long>&>(ausgaben->getWert("MaxIndices")), (std::vector<long>{1, 0, 0}));
    EXPECT_NE(container("/ER/Minderbetraege/Summenfelder"), nullptr);
}

// A string-keyed answer as text, objects of a data kind by their number
// there, so that the answers of two data kinds over the same rows compare.
std::string alsText(const boost::any& a)
{
    // The null test has to come first, since dynamic_cast also turns a null pointer into null and
    // a missing field would then read like one of a foreign class.
    auto feld = [](const IMetaFeld* f) {
        const auto* eigenes = dynamic_cast<const MetaFeld*>(f);
        return f == nullptr         ? std::string("null")
               : eigenes == nullptr ? std::string("?")
                                    : "#" + std::to_string(eigenes->getZeile());
    };
    auto felder = [&feld](const std::vector<const IMetaFeld*>& liste) {
        std::string text = "[";
        for (const IMetaFeld* f : liste) text += feld(f) + " ";
        return text + "]";
    };
    if (a.empty()) return "leer";
    // The pointer form of any_cast gives null on another type and does not throw, which allows
    // this chain of attempts. The prefixes keep the types apart: the number 1 reads "l:1" as a
    // long and "i:1" as an int, so a changed type shows as a difference.
    if (const auto* x = boost::any_cast<std::string>(&a)) return "s:" + *x;
    if (const auto* x = boost::any_cast<long>(&a)) return "l:" + std::to_string(*x);
    if (const auto* x = boost::any_cast<int>(&a)) return "i:" + std::to_string(*x);
    if (const auto* x = boost::any_cast<bool>(&a)) return *x ? "wahr" : "falsch";
    if (const auto* x = boost::any_cast<char>(&a)) return std::string("c:") + *x;
    if (const auto* x = boost::any_cast<const IMetaFeld*>(&a)) return feld(*x);
    if (const auto* x = boost::any_cast<std::vector<const IMetaFeld*>>(&a)) return felder(*x);
    // The arrow separates a pointer to a list from a list held by value, even when both contain
    // the same fields.
    if (const auto* x = boost::any_cast<const std::vector<const IMetaFeld*>*>(&a)) return "->" + felder(**x);
    if (const auto* x = boost::any_cast<std::vector<long>>(&a)) {
        std::string text = "[";
        for (long m : *x) text += std::to_string(m) + " ";
        return text + "]";
    }
    if (const auto* x = boost::any_cast<std::vector<const IMetaContainer*>>(&a)) {
        std::string text = "[";
        for (const IMetaContainer* c : *x)
            text += "#" + std::to_string(dynamic_cast<const MetaContainer&>(*c).getNummer()) + " ";
        return text + "]";
    }
    // Of each key only the number of indices enters the text, followed by both halves of the pair.
    if (const auto* x = boost::any_cast<MetaFeld::SbKzMap>(&a)) {
        std::string text = "{";
        for (const auto& [indices, paar] : *x)
            text += std::to_string(indices.size()) + ":" + paar.first + "/" + paar.second + " ";
        return text + "}";
    }
    if (const auto* x = boost::any_cast<std::vector<std::string>>(&a)) return "werte:" + std::to_string(x->size());
    // A type without a branch above yields its type name alone, so such values are compared by
    // type and not by content.
    return std::string("typ:") + a.type().name();
}

// The catalogue's look-ups and its field and container objects, generated
// with it, answer as the ones the data kind builds from the same rows: every
// path and unique name, names that are none, every row's unique-name row
// and every field number; every field's and container's typed and
// string-keyed answers, lists and format.
TEST(MetaTavik77, TheGeneratedTablesAnswerAsTheBuiltOnes)
{
    const MetaDatenartVZApp& fest = meta().getMetaDatenartVZApp();
    // Without these two checks the test could compare one built data kind with another and pass
    // without ever touching the generated tables.
    ASSERT_TRUE(fest.hasFestenIndex());
    ASSERT_TRUE(fest.hasFesteObjekte());
    const DatenartDefinition kopf{"48.0.0", ',',   "77", 2019, 2019, "2019", "tavik", "5.0", "",
                                  true,     false, "",   "",   "",   "1",    "",      false, nullptr};
    const MetaDatenartVZApp gebaut(&kopf, tavik_77_2019::FeldKatalog, tavik_77_2019::Regelgruppenbaum, nullptr);
    ASSERT_FALSE(gebaut.hasFestenIndex());
    ASSERT_EQ(fest.getFeldAnzahl(), gebaut.getFeldAnzahl());
    // Starts with names that are no fields: containers, fragments and numbers one character too
    // long or too short. The loop adds each real name together with close variants of it.
    std::vector<std::string> namen{"", "/", "/EUER", "EUER", "6000", "/EUER/", "x", "60000170", "600001"};
    for (uint32_t z = 0; z < gebaut.getFeldAnzahl(); ++z) {
        const MetaFeld& f = gebaut.getFeldNachZeile(z);
        const std::string pfad(f.getPfadName());
        const std::string uniqueName(f.getUniqueName());
        namen.push_back(pfad);
        namen.push_back(uniqueName);
        namen.push_back(pfad + "x");
        // Prefixes and extensions of real names probe a look-up that stops comparing too early.
        namen.push_back(pfad.substr(0, pfad.size() - 1));
        namen.push_back(uniqueName + "0");
        EXPECT_EQ(fest.getZeileDesUniqueNamens(z), gebaut.getZeileDesUniqueNamens(z)) << z;
    }
    for (const std::string& name : namen) {
        EXPECT_EQ(fest.getZeile(name), gebaut.getZeile(name)) << name;
        EXPECT_EQ(fest.getZeileNachUniqueName(name), gebaut.getZeileNachUniqueName(name)) << name;
        const MetaFeld* a = fest.getMetaFeldNachPfad(name);
        const MetaFeld* b = gebaut.getMetaFeldNachPfad(name);
        // The two data kinds own separate objects, so row numbers are compared instead of
        // pointers. The wider signed type leaves -1 free to mean "not found".
        EXPECT_EQ(a == nullptr ? -1 : int64_t(a->getZeile()), b == nullptr ? -1 : int64_t(b->getZeile())) << name;
    }
    // Runs past both ends of the valid numbers 0 to 1154, so that negative and too large ones are
    // compared as well.
    for (int nummer = -2; nummer <= 1300; ++nummer) {
        const MetaFeld* a = fest.getMetaFeldNachNummer(nummer);
        const MetaFeld* b = gebaut.getMetaFeldNachNummer(nummer);
        EXPECT_EQ(a == nullptr ? -1 : int64_t(a->getZeile()), b == nullptr ? -1 : int64_t(b->getZeile())) << nummer;
    }

    ASSERT_FALSE(gebaut.hasFesteObjekte());
    ASSERT_EQ(fest.getFormatAnzahl(), gebaut.getFormatAnzahl());
    for (uint32_t n = 0; n < fest.getFormatAnzahl(); ++n) {
        EXPECT_EQ(fest.getFormatEintrag(n).art, gebaut.getFormatEintrag(n).art) << n;
        EXPECT_EQ(fest.getFormatEintrag(n).daten, gebaut.getFormatEintrag(n).daten) << n;
    }
    // The key set of row 0 serves for all fields, so a key added there is compared for every row
    // without a change to this test.
    const std::set<std::string>& feldSchluessel = fest.getFeldNachZeile(0).getSchluessel();
    for (uint32_t z = 0; z < fest.getFeldAnzahl(); ++z) {
        const MetaFeld& a = fest.getFeldNachZeile(z);
        const MetaFeld& b = gebaut.getFeldNachZeile(z);
        // Both data kinds read the same static catalogue, so the rows must agree by address, while
        // the field objects a and b are different ones.
        ASSERT_EQ(&a.getEintrag(), &b.getEintrag()) << z;
        EXPECT_EQ(a.getName(), b.getName()) << z;
        EXPECT_EQ(a.getBereichsName(), b.getBereichsName()) << z;
        EXPECT_EQ(a.getMaxIndices(), b.getMaxIndices()) << z;
        EXPECT_EQ(a.getMaxUsb(), b.getMaxUsb()) << z;
        EXPECT_EQ(a.getContainer()->getNummer(), b.getContainer()->getNummer()) << z;
        // Format numbers are compared directly, which holds because the loop above showed that
        // both data kinds number the records in the same order.
        ASSERT_EQ(a.getFormatNummer(), b.getFormatNummer()) << z;
        ASSERT_NE(a.getFormatDefinition(), nullptr) << z;
        EXPECT_EQ(a.getFormatDefinition()->getFormatArt(), b.getFormatDefinition()->getFormatArt()) << z;
        EXPECT_EQ(a.getVZJahr(), b.getVZJahr()) << z;
        for (const std::string& key : feldSchluessel) {
            EXPECT_EQ(alsText(a.getWert(key)), alsText(b.getWert(key))) << z << " " << key;
        }
    }
    ASSERT_EQ(fest.getContainerAnzahl(), gebaut.getContainerAnzahl());
    const std::set<std::string>& containerSchluessel = fest.getContainerNachNummer(0).getSchluessel();
    std::vector<std::string> pfade{"", "/", "EUER", "/EUER/", "/EUERx", "/A", "/Z"};
    for (uint32_t n = 0; n < fest.getContainerAnzahl(); ++n) {
        const MetaContainer& a = fest.getContainerNachNummer(n);
        const MetaContainer& b = gebaut.getContainerNachNummer(n);
        ASSERT_EQ(&a.getRegelgruppe(), &b.getRegelgruppe()) << n;
        EXPECT_EQ(a.getNummer(), n);
        EXPECT_EQ(a.getName(), b.getName()) << n;
        EXPECT_EQ(a.getMaxUsbBereich(), b.getMaxUsbBereich()) << n;
        // Compares element by element, order included, so children and field rows must also be
        // listed in the same sequence.
        EXPECT_TRUE(std::ranges::equal(a.getMaxIndexListe(), b.getMaxIndexListe())) << n;
        EXPECT_TRUE(std::ranges::equal(a.getFeldZeilen(), b.getFeldZeilen())) << n;
        EXPECT_TRUE(std::ranges::equal(a.getKinder(), b.getKinder())) << n;
        for (const std::string& key : containerSchluessel) {
            EXPECT_EQ(alsText(a.getWert(key)), alsText(b.getWert(key))) << n << " " << key;
        }
        const std::string pfad(a.getPfad());
        pfade.push_back(pfad);
        pfade.push_back(pfad + "/");
        // Shortened by one character, "/EUER" becomes "/EUE", which is no container, while the
        // path with a slash appended tests the other side.
        pfade.push_back(pfad.substr(0, pfad.size() - 1));
    }
    for (const std::string& pfad : pfade) {
        const MetaContainer* a = fest.getMetaContainer(pfad);
        const MetaContainer* b = gebaut.getMetaContainer(pfad);
        EXPECT_EQ(a == nullptr ? -1 : int64_t(a->getNummer()), b == nullptr ? -1 : int64_t(b->getNummer())) << pfad;
        EXPECT_EQ(fest.getMaxUsb(pfad), gebaut.getMaxUsb(pfad)) << pfad;
    }
    EXPECT_EQ(alsText(fest.getWert("ContainerListe")), alsText(gebaut.getWert("ContainerListe")));
}

// The objects made in advance belong to one data kind at a time; a second
// one over them is refused and leaves them with the first, and objects
// without their index or of another catalogue are refused too.
TEST(MetaTavik77, TheObjectsMadeInAdvanceServeOneDataKind)
{
    // Has to come first: fetching the instance binds the prepared objects to the 2019 data kind.
    // If this test ran alone without it, the constructor call below would be the first to claim
    // them and would not be refused.
    const MetaDatenartVZApp& fest = meta().getMetaDatenartVZApp();
    // The year differs from that of the first owner, so a takeover would show in getVZJahr() at
    // the end.
    const DatenartDefinition kopf{"48.0.0", ',',   "77", 2018, 2018, "2018", "tavik", "5.0", "",
                                  true,     false, "",   "",   "",   "1",    "",      false, nullptr};
    using tavik_77_2019::FeldKatalog;
    using tavik_77_2019::FeldKatalogIndex;
    using tavik_77_2019::FeldKatalogObjekte;
    using tavik_77_2019::Regelgruppenbaum;
    EXPECT_THROW(
        MetaDatenartVZApp(&kopf, FeldKatalog, Regelgruppenbaum, nullptr, &FeldKatalogIndex, &FeldKatalogObjekte),
        std::logic_error);
    // The objects are given without the index they depend on, and this is refused as a bad
    // argument, not as a second owner.
    EXPECT_THROW(MetaDatenartVZApp(&kopf, FeldKatalog, Regelgruppenbaum, nullptr, nullptr, &FeldKatalogObjekte),
                 std::invalid_argument);
    // A catalogue of only the first part, 500 rows, closed by the null pointer that ends every
    // catalogue. Index and objects describe all 1155 rows and therefore do not fit it.
    const FeldKatalogEintrag* const ersterTeil[] = {FeldKatalog[0], nullptr};
    EXPECT_THROW(
        MetaDatenartVZApp(&kopf, ersterTeil, Regelgruppenbaum, nullptr, &FeldKatalogIndex, &FeldKatalogObjekte),
        std::invalid_argument);
    // After three refused attempts the field must still answer with the year, the separator and
    // the format of its first owner.
    const MetaFeld& f = fest.getFeldNachZeile(0);
    EXPECT_EQ(f.getVZJahr(), 2019u);
    EXPECT_EQ(boost::any_cast<char>(f.getWert("DezimalTrenner")), ',');
    EXPECT_EQ(f.getFormatDefinition(), sicht().getFormatDefinition(std::string(f.getUniqueName())));
}

TEST(MetaTavik77, AllowedCharacters)
{
    const std::unordered_set<char16_t>& z = sicht().getErlaubteZeichen();
    EXPECT_EQ(z.size(), 188u);
    EXPECT_EQ(Meta_tavik_77_2019::erlaubteZeichen().size(), 188u);
    // The cast to int prints the code of a failing character, since char16_t has no stream output
    // of its own in C++20.
    for (char16_t c : {u'\u20AC', u'\u0152', u'\u00FF', u'\n', u'\r', u' ', u'~'}) EXPECT_EQ(z.count(c), 1u) << int(c);
    // Neighbours of allowed characters are left out on purpose: the tab is refused although both
    // line-end characters are allowed, and U+007F follows directly on the allowed '~'.
    for (char16_t c : {u'\t', u'\u007F', u'\u00A0', u'\u00A4', u'\u00A9', u'\u00AD', u'\u00B6', u'\u00B7'}) {
        EXPECT_EQ(z.count(c), 0u) << int(c);
    }
}

TEST(FeldKatalog, GeneratedTablesMatchTheirSources)
{
    // TAVIK_SOURCE_DIR is a string literal that the compiler joins with its neighbours. The single
    // quotes keep a directory with spaces together as one argument, and 2>&1 puts the script's
    // error text into the normal test output.
    const std::string befehl =
        "python3 '" TAVIK_SOURCE_DIR "/tools/gen_validator_tables.py' --check '" TAVIK_SOURCE_DIR "' 2>&1";
    // The test needs python3 on the search path: a command that cannot be started gives a non-zero
    // result, just like tables that do not match.
    EXPECT_EQ(std::system(befehl.c_str()), 0) << "run tools/gen_validator_tables.py after editing validator/data/";
}
