#include "FehlerText.h"
#include "MetaFixture.h"

#include "rules/iface/IMetaDataValidierung.h"
#include "rules/meta/MetaContainer.h"
#include "rules/meta/MetaDatenartVZApp.h"
#include "rules/meta/MetaFeld.h"
#include "rules/value/DarstellungsInformation.h"

#include "rules/format/ITableCache.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <memory>

using namespace kavronrules_48_0;
using namespace metafixture;

namespace {

using testhilfe::fehlerText;

class MetaDatenart : public ::testing::Test {
protected:
    MetaDatenart() : datenart(&kKopf, kKatalog, kBaum, nullptr), sicht(*datenart.getMetaDataValidierung()) {}

    const IMetaFeld* feld(const std::string& name) const
    {
        return boost::any_cast<const IMetaFeld*>(datenart.getWertParams("MetaFeld", {boost::any(name)}));
    }
    const IMetaContainer* container(const std::string& pfad) const
    {
        return boost::any_cast<const IMetaContainer*>(datenart.getWertParams("MetaContainer", {boost::any(pfad)}));
    }

    MetaDatenartVZApp datenart;
    const IMetaDataValidierung& sicht;
};

template <typename T>
T wert(const IMetaEntity* e, const std::string& key)
{
    return boost::any_cast<T>(e->getWert(key));
}

} // namespace

TEST_F(MetaDatenart, TypedLineOfEveryFieldIsTheKeyedOne)
{
    ASSERT_GT(datenart.getFeldAnzahl(), 0u);
    for (uint32_t zeile = 0; zeile < datenart.getFeldAnzahl(); ++zeile) {
        const MetaFeld& f = datenart.getFeldNachZeile(zeile);
        SCOPED_TRACE(f.getName());
        EXPECT_EQ(f.getVordruckZeilennummer(), wert<std::string>(&f, "VordruckZeilennummer"));
    }
}

TEST_F(MetaDatenart, Containers)
{
    const IMetaContainer* euer = container("/EUER");
    ASSERT_NE(euer, nullptr);
    EXPECT_EQ(euer->getName(), "EUER");
    EXPECT_EQ(wert<long>(euer, "MaxIndex"), 1);
    EXPECT_TRUE(euer->getWert("MaxUSB").empty());
    EXPECT_EQ(wert<std::vector<long>>(euer, "MaxIndices"), (std::vector<long>{1}));
    EXPECT_EQ(euer->getSchluessel().size(), 10u);

    const IMetaContainer* se = container("/SE");
    EXPECT_EQ(wert<long>(se, "MaxUSB"), 99999);
    EXPECT_EQ(wert<const IMetaFeld*>(se, "USBIndexFeld"), feld("/SE/Allg/lfdNrBeteiligter"));
    const auto* indexFelder = wert<const std::vector<const IMetaFeld*>*>(se, "IndexFields");
    ASSERT_EQ(indexFelder->size(), 1u);
    EXPECT_EQ((*indexFelder)[0], feld("art"));
    EXPECT_TRUE(wert<const std::vector<const IMetaFeld*>*>(euer, "IndexFields")->empty());
    EXPECT_EQ(boost::any_cast<std::string>(se->getWertParams("Annotation", {boost::any(std::string("Hinweis"))})),
              "Partner");
    EXPECT_EQ(boost::any_cast<std::string>(se->getWertParams("Annotation", {boost::any(std::string("Leer"))})), "");
    EXPECT_TRUE(euer->getWertParams("Annotation", {boost::any(std::string("Hinweis"))}).empty());

    const IMetaContainer* anlage = container("/EUER/AnlEUER801");
    EXPECT_TRUE(anlage->getWert("MaxIndex").empty());
    EXPECT_EQ(wert<std::vector<long>>(anlage, "MaxIndices"), (std::vector<long>{1, 0}));
    // Only the fields directly inside, in catalogue order.
    const auto felder = wert<std::vector<const IMetaFeld*>>(euer, "FelderListe");
    ASSERT_EQ(felder.size(), 1u);
    EXPECT_EQ(felder[0]->getName(), "ja");
    EXPECT_EQ(wert<std::vector<const IMetaContainer*>>(euer, "ContainerListe").size(), 1u);
    EXPECT_THROW(euer->getWert("Datenart"), SchluesselNichtDefiniertException);
}

TEST_F(MetaDatenart, FieldKeys)
{
    const IMetaFeld* betrag = feld("/EUER/AnlEUER801/6000302");
    ASSERT_NE(betrag, nullptr);
    EXPECT_EQ(betrag->getName(), "6000302");
    EXPECT_EQ(wert<std::string>(betrag, "Name"), "6000302");
    EXPECT_EQ(wert<std::vector<long>>(betrag, "MaxIndices"), (std::vector<long>{1, 1}));
    EXPECT_EQ(wert<long>(betrag, "MaxZeile"), 1);
    EXPECT_EQ(wert<int>(betrag, "Validierung"), 1);
    EXPECT_EQ(wert<char>(betrag, "DezimalTrenner"), ',');
    EXPECT_EQ(wert<std::string>(betrag, "Feldtyp"), "GeldBetragMitCent");
    EXPECT_EQ(wert<std::string>(betrag, "FormatKennzeichen"), "%");
    EXPECT_EQ(wert<std::string>(betrag, "VordruckZeilennummer"), "12");
    EXPECT_EQ(wert<const IMetaFeld*>(betrag, "IndexFieldRequired4SbKzQuery"), nullptr);
    EXPECT_TRUE(betrag->getWert("SbKzRepetition1").empty());
    EXPECT_TRUE(betrag->getWert("InterneNr").empty());
    EXPECT_EQ(betrag->getSchluessel().size(), 34u);
    EXPECT_THROW(betrag->getWert("Datenart"), SchluesselNichtDefiniertException);

    EXPECT_EQ(wert<int>(feld("art"), "MinLaenge"), 2);
    EXPECT_EQ(wert<int>(feld("art"), "MaxLaenge"), 3);
    EXPECT_EQ(wert<std::string>(feld("art"), "Fehlertext"), "Das Feld '$Feld$' enthält einen ungültigen Wert.");
    EXPECT_EQ(wert<int>(feld("ordNrArt"), "MaxLaenge"), 999);
    EXPECT_EQ(wert<std::string>(feld("datum"), "Format"), "TT.MM.JJJJ");
    using Kategorien = std::map<std::string, std::map<std::string, std::string>>;
    EXPECT_TRUE(wert<Kategorien>(feld("datum"), "EnumerationCategoryValues").empty());
    EXPECT_EQ(wert<std::vector<long>>(feld("art"), "SbKzRepetition1"), (std::vector<long>{1}));
    EXPECT_EQ(boost::any_cast<std::string>(betrag->getWertParams("Annotation", {boost::any(std::string("Hinweis"))})),
              "Betrag");
}

TEST_F(MetaDatenart, SbKzLookup)
{
    const IMetaFeld* betrag = feld("6000302");
    EXPECT_EQ(betrag->getSbKzWert({1, 1}, ""), "6000302");
    EXPECT_EQ(betrag->getSbKzEintrag({1, 1}, ""), (std::pair<std::string, std::string>{"15", "6000302"}));
    EXPECT_EQ(betrag->getSbKzWert({1, 2}, ""), "");
    EXPECT_EQ(betrag->getSbKzWert({1}, ""), "");
    EXPECT_EQ(betrag->getSbKzWert({1, 1}, "01"), "");
    EXPECT_EQ(feld("datum")->getSbKzWert({1, 1}, ""), "");

    // A field with an index field needs one of its values.
    const IMetaFeld* art = feld("art");
    EXPECT_EQ(art->getSbKzWert({1, 1}, "01"), "K1");
    EXPECT_EQ(art->getSbKzWert({1, 1}, "02"), "");
    EXPECT_EQ(art->getSbKzWert({1, 1}, "99"), "");
    EXPECT_EQ(art->getSbKzWert({1, 1}, ""), "");
}

TEST_F(MetaDatenart, SingleValueCheckAndLengths)
{
    const IMetaFeld* stnr = feld("stnr");
    EXPECT_EQ(boost::any_cast<ValidType>(stnr->getWertParams("Validierung", {boost::any(std::string("x"))})),
              NICHT_GEPRUEFT);
    const IMetaFeld* betrag = feld("6000302");
    EXPECT_TRUE(boost::any_cast<bool>(betrag->getWertParams("Validierung", {boost::any(std::string("1,00"))})));
    EXPECT_EQ(fehlerText([&] { betrag->getWertParams("Validierung", {boost::any(std::string("1.00"))}); }),
              "Der Wert '1.00' ist fuer das Feld '/EUER/AnlEUER801/6000302' nicht gueltig.");
    EXPECT_EQ(fehlerText([&] { betrag->getWertParams("Validierung", {}); }),
              "Unerwarteter Fehler beim Aufruf des internen Schluessels MetaFeld::KEY_Validierung.");

    const DarstellungsInformation leer;
    EXPECT_EQ(fehlerText([&] {
                  betrag->getWertParams("MinLaenge", {boost::any(leer), boost::any(leer)});
              }),
              "Anzahl der zusaetzlich zum Schluessel uebergebenen Parameter darf hoechstens 1 sein");
    EXPECT_EQ(boost::any_cast<int>(betrag->getWertParams("MinLaenge", {boost::any(leer)})), 4);

    DarstellungsInformation ja;
    ja.setWert("WertWahr", "ja");
    EXPECT_EQ(boost::any_cast<int>(feld("6000400")->getWertParams("MaxLaenge", {boost::any(ja)})), 4);
    EXPECT_EQ(boost::any_cast<int>(feld("6000400")->getWertParams("MinLaenge", {boost::any(ja)})), 2);
    EXPECT_EQ(boost::any_cast<int>(feld("ja")->getWertParams("MaxLaenge", {boost::any(ja)})), 2);
    EXPECT_EQ(boost::any_cast<int>(feld("ja")->getWertParams("MaxLaenge", {boost::any(leer)})), 1);
    EXPECT_EQ(fehlerText([&] { feld("ja")->getWertParams("MaxLaenge", {boost::any(1)}); }),
              "Falscher Datentyp fuer Parameter (erwartet: DarstellungsInformation).");

    DarstellungsInformation kurz;
    kurz.setWert("DatumTrenner", ".");
    kurz.setWert("DatumBereichTrenner", "-");
    kurz.setWert("DatumReihenfolge", "TMJ");
    kurz.setWert("DatumNullenOptional", "j");
    EXPECT_EQ(boost::any_cast<int>(feld("datum")->getWertParams("MinLaenge", {boost::any(kurz)})), 8);
    EXPECT_EQ(boost::any_cast<int>(feld("datum")->getWertParams("MaxLaenge", {boost::any(kurz)})), 10);
    EXPECT_EQ(boost::any_cast<int>(feld("zeitraum")->getWertParams("MaxLaenge", {boost::any(kurz)})), 21);
    EXPECT_EQ(boost::any_cast<int>(feld("zeitraum")->getWertParams("MaxLaenge", {})), 21);
}

TEST_F(MetaDatenart, DataKindKeysAndLookups)
{
    EXPECT_EQ(datenart.getName(), "EUER_77_2019_48.0.0");
    EXPECT_EQ(feld("/EUER/AnlEUER801/6000302"), feld("6000302"));
    EXPECT_EQ(feld(""), nullptr);
    EXPECT_EQ(fehlerText([&] { datenart.getWertParams("MetaFeld", {}); }), "Anzahl der Parameter muss 1 sein");
    EXPECT_EQ(fehlerText([&] { datenart.getWertParams("MetaFeld", {boost::any(1)}); }),
              "Falscher Datentyp fuer Parameter (erwartet: std::string als Feldpfad).");
    EXPECT_EQ(fehlerText([&] { datenart.getWertParams("MetaContainer", {boost::any(1)}); }),
              "Falscher Datentyp fuer Parameter (erwartet: std::string als Pfadname).");
    EXPECT_EQ(fehlerText([&] { datenart.getWert("MetaFeld"); }),
              "Fuer den Schluessel 'KEY_MetaFeld' muss ein Parameter angegeben werden. Dies erfolgt mit "
              "getWertParams().");
    EXPECT_NE(fehlerText([&] { datenart.getWert("MetaFeldEindeutig"); }).find("'KEY_MetaFeldUnique'"),
              std::string::npos);
    EXPECT_EQ(boost::any_cast<const IMetaFeld*>(
                  datenart.getWertParams("MetaFeldEindeutig", {boost::any(std::string("6000302"))})),
              feld("6000302"));

    const auto bereiche = boost::any_cast<std::vector<const IMetaContainer*>>(datenart.getWert("ContainerListe"));
    ASSERT_EQ(bereiche.size(), 3u);
    EXPECT_EQ(bereiche[0]->getName(), "Vorsatzdat");
    EXPECT_EQ(bereiche[2]->getName(), "SE");
    EXPECT_EQ(boost::any_cast<std::string>(datenart.getWert("VZ")), "2019");
    EXPECT_EQ(boost::any_cast<char>(datenart.getWert("Dezimaltrenner")), ',');
    EXPECT_TRUE(boost::any_cast<bool>(datenart.getWert("IndexFields")));
    EXPECT_EQ(datenart.getSchluessel().size(), 23u);

    const auto hinweise = boost::any_cast<std::map<std::string, std::string>>(
        datenart.getWertParams("ALL_AnnotatedEntities", {boost::any(std::string("Hinweis"))}));
    EXPECT_EQ(hinweise, (std::map<std::string, std::string>{
                            {"", "Kopf"}, {"/EUER/AnlEUER801/6000302", "Betrag"}, {"/SE", "Partner"}}));
    EXPECT_TRUE(datenart.getWertParams("ALL_AnnotatedEntities", {boost::any(std::string("Fehlt"))}).empty());
    EXPECT_EQ(boost::any_cast<std::string>(datenart.getWertParams("Annotation", {boost::any(std::string("Hinweis"))})),
              "Kopf");

    EXPECT_EQ(datenart.getMetaFeldNachNummer(8), datenart.getMetaFeldNachPfad("/SE/Allg/stnr"));
    EXPECT_EQ(datenart.getMetaFeldNachNummer(10), nullptr);
    EXPECT_NE(fehlerText([&] { datenart.getTableCache(); }).find("has not provided any ITableCache"),
              std::string::npos);
}

TEST_F(MetaDatenart, TypedView)
{
    EXPECT_EQ(sicht.getVZJahr(), 2019u);
    EXPECT_EQ(sicht.getDezimaltrenner(), ',');
    EXPECT_EQ(sicht.getDatenart(), "77");
    EXPECT_EQ(sicht.getVersion(), "5.0");
    EXPECT_EQ(sicht.getReferenceDate(), boost::posix_time::ptime(boost::gregorian::date(2019, 1, 1)));
    EXPECT_EQ(sicht.getUsbIndexFieldNames(), (std::vector<std::string>{"lfdNrBeteiligter"}));
    EXPECT_TRUE(sicht.isNotA12DV());
    EXPECT_TRUE(sicht.hasIndexFields());

    EXPECT_EQ(sicht.getUniqueName("/EUER/AnlEUER801/6000302"), "6000302");
    EXPECT_EQ(sicht.getUniqueName("/EUER/AnlEUER801"), "/EUER/AnlEUER801");
    EXPECT_EQ(fehlerText([&] { sicht.getUniqueName("/Fehlt"); }), "Feld </Fehlt> in Regelmenge nicht definiert");
    EXPECT_EQ(sicht.getPfadName("6000302"), "/EUER/AnlEUER801/6000302");
    EXPECT_EQ(sicht.getPfadName("/SE"), "/SE");
    EXPECT_EQ(fehlerText([&] { sicht.getPfadName("fehlt"); }), "Container <fehlt> in Regelmenge nicht definiert");
    EXPECT_TRUE(sicht.istFeld("6000302"));
    EXPECT_FALSE(sicht.istFeld("/EUER"));
    EXPECT_TRUE(sicht.istContainer("/EUER"));

    EXPECT_EQ(sicht.getMaxUSB("stnr"), 99999);
    EXPECT_EQ(sicht.getMaxUSB("/SE/Allg"), 99999);
    EXPECT_EQ(sicht.getMaxUSB("6000302"), -2);
    EXPECT_EQ(sicht.getMaxUSB("fehlt"), -2);
    EXPECT_EQ(getMaxUsbOf("/SE/Allg/stnr", sicht), 99999);
    EXPECT_EQ(sicht.getMaxZeile("6000400"), 99);
    EXPECT_EQ(sicht.getMaxZeile("fehlt"), 0);
    EXPECT_EQ(sicht.getMaxIndicesOfField("6000400"), (std::vector<long>{1, 99}));
    EXPECT_EQ(getMaxIndexOfLevel("6000400", 1, sicht), 99);
    EXPECT_EQ(fehlerText([&] { getMaxIndexOfLevel("6000400", 2, sicht); }), "invalid vector subscript");
    EXPECT_EQ(fehlerText([&] { sicht.getMaxIndicesOfField("fehlt"); }), "Feld <fehlt> in Regelmenge nicht definiert");
    EXPECT_EQ(sicht.getMaxIndicesOfContainer("/SE/Allg"), (std::vector<long>{1, 0}));
    EXPECT_EQ(sicht.getValidierungsNummer("stnr"), 8);

    EXPECT_TRUE(sicht.isIndexField("lfdNrBeteiligter"));
    EXPECT_FALSE(sicht.isIndexField("fehlt"));
    EXPECT_TRUE(sicht.isExplicitlyMandatory("ordNrArt"));
    EXPECT_EQ(sicht.getIndexFields("/SE").size(), 1u);
    EXPECT_EQ(sicht.getFelderListe("/SE/Allg"), (std::set<std::string>{"lfdNrBeteiligter", "stnr"}));
    EXPECT_EQ(sicht.getContainerListe("/SE"), (std::set<std::string>{"/SE/Allg"}));
    EXPECT_EQ(sicht.getEntityNames("/SE"), (std::set<std::string>{"/SE/Allg", "art"}));
    EXPECT_TRUE(sicht.getFelderListe("/Fehlt").empty());
    EXPECT_TRUE(sicht.getContainerListe("/Fehlt").empty());

    EXPECT_NE(sicht.getFormatDefinition("6000302"), nullptr);
    EXPECT_EQ(sicht.getFormatDefinition("fehlt"), nullptr);
    EXPECT_TRUE(isNumberFormat("6000302", sicht));
    EXPECT_FALSE(isNumberFormat("datum", sicht));
    EXPECT_EQ(projectValue(sicht, "art", "01", "Gruppe"), "");
    EXPECT_TRUE(hasUsbIndexFields(sicht));

    EXPECT_EQ(&sicht.getMetaFeld("stnr"), feld("stnr"));
    // Raised as a plain value, so that it can be caught by its type.
    EXPECT_THROW(sicht.getMetaFeld("fehlt"), std::invalid_argument);
    EXPECT_EQ(fehlerText([&] { sicht.getMetaFeld("fehlt"); }), "The set of fields does not contain <fehlt>.");

    std::unordered_set<char16_t> zeichen = {u'a', u'ä'};
    datenart.getMetaDataValidierung()->setErlaubteZeichen(zeichen);
    EXPECT_EQ(sicht.getErlaubteZeichen(), zeichen);
    datenart.getMetaDataValidierung()->setErlaubteZeichen(sicht.getErlaubteZeichen());
    EXPECT_EQ(sicht.getErlaubteZeichen().size(), 2u);
}

TEST(MetaDatenartKopf, YearsAndNames)
{
    DatenartDefinition ohneVz = kKopf;
    ohneVz.vzBasiert = false;
    ohneVz.appVersion = "2020";
    const MetaDatenartVZApp app(&ohneVz, kKatalog, kBaum, nullptr);
    EXPECT_EQ(app.getName(), "EUER_77_2020_48.0.0");
    EXPECT_EQ(app.getMetaDataValidierung()->getVZJahr(), 2000u);

    DatenartDefinition ohneJahr = kKopf;
    ohneJahr.vz = 0;
    ohneJahr.annotationen = nullptr;
    const MetaDatenartVZApp leer(&ohneJahr, kKatalog, kBaum, nullptr);
    EXPECT_TRUE(leer.getWert("VZ").empty());
    EXPECT_TRUE(leer.getWert("Annotation").empty());
    // A field's year falls back to 2000 without "VZ".
    EXPECT_EQ(leer.getMetaFeldNachUniqueName("datum")->getVZJahr(), 2000u);

    DatenartDefinition falsch = kKopf;
    falsch.stichtagJahr = 70000;
    EXPECT_EQ(fehlerText([&] { MetaDatenartVZApp kaputt(&falsch, kKatalog, kBaum, nullptr); }),
              "Year is out of valid range: 1400..9999");
}

// The form's catalogue has 1,155 rows in three parts; a table of that shape
// builds, and every number finds its row.
TEST(MetaDatenartKopf, CatalogueOfTheFormsSize)
{
    std::vector<std::string> namen;
    for (int i = 0; i < 1155; ++i) {
        namen.push_back(std::to_string(6000000 + i));
    }
    std::vector<std::string> pfade;
    for (const std::string& n : namen) {
        pfade.push_back("/EUER/AnlEUER801/" + n);
    }
    std::vector<std::vector<FeldKatalogEintrag>> teile(3);
    for (int i = 0; i < 1155; ++i) {
        auto& teil = teile[i < 500 ? 0 : (i < 1000 ? 1 : 2)];
        // clang-format off
        teil.push_back({static_cast<uint32_t>(i), namen[i].c_str(), pfade[i].c_str(), i % 2 == 0 ? 1u : 99u,
                        FORMAT_ZAHL, &kBetrag, "%", "", "", false, "1", false, false, nullptr, false, -1, 0, nullptr,
                        i < 489 ? 1u : 0u, i < 489 ? kSbKz6000302 : nullptr, nullptr});
        // clang-format on
    }
    std::vector<FeldKatalog> katalog;
    for (auto& teil : teile) {
        teil.push_back({0,     nullptr, nullptr, 0,     0, nullptr, nullptr, nullptr, nullptr, false,  nullptr,
                        false, false,   nullptr, false, 0, 0,       nullptr, 0,       nullptr, nullptr});
        katalog.push_back(teil.data());
    }
    katalog.push_back(nullptr);
    EXPECT_EQ(teile[0].size() - 1 + teile[1].size() - 1 + teile[2].size() - 1, 1155u);

    const MetaDatenartVZApp app(&kKopf, katalog.data(), kBaum, nullptr);
    for (int i = 0; i < 1155; ++i) {
        const MetaFeld* f = app.getMetaFeldNachNummer(i);
        ASSERT_NE(f, nullptr) << i;
        EXPECT_EQ(f->getName(), namen[i]);
    }
    EXPECT_EQ(app.getMetaFeldNachNummer(1155), nullptr);
    EXPECT_EQ(app.getMetaDataValidierung()->getMaxZeile("6000001"), 99);
    EXPECT_EQ(app.getMetaFeldNachNummer(0)->getSbKzWert({1, 1}, ""), "6000302");
}

// Kind 9 takes its table from the cache that the generated code hands over.
TEST(MetaDatenartKopf, TableEnumerationThroughTheCache)
{
    const std::string csv = "Code;Code_Display;Code.Zone\nDE;Deutschland;EU\nCH;Schweiz;EFTA\n";
    uLongf groesse = compressBound(csv.size());
    std::vector<unsigned char> daten(groesse);
    ASSERT_EQ(compress(daten.data(), &groesse, reinterpret_cast<const Bytef*>(csv.data()), csv.size()), Z_OK);
    const TabellenBeschreibung tabellen[] = {
        {"Laender", static_cast<uint32_t>(csv.size()), static_cast<uint32_t>(groesse), daten.data()},
        {nullptr, 0, 0, nullptr}};
    ITableCache cache(tabellen);

    const TabellenEnumerationFormatDaten land = {"", "Laender", "Code", nullptr};
    const FeldKatalogEintrag zeilen[] = {{0,      "land", "/EUER/land", 1,       FORMAT_TABELLEN_ENUMERATION,
                                          &land,  "C",    "",           "",      false,
                                          "1",    false,  false,        nullptr, false,
                                          -1,     0,      nullptr,      0,       nullptr,
                                          nullptr},
                                         {0,       nullptr, nullptr, 0,       0,     nullptr, nullptr,
                                          nullptr, nullptr, false,   nullptr, false, false,   nullptr,
                                          false,   0,       0,       nullptr, 0,     nullptr, nullptr}};
    const FeldKatalog katalog[] = {zeilen, nullptr};

    const MetaDatenartVZApp app(&kKopf, katalog, kBaum, &cache);
    const IMetaDataValidierung& sicht = *app.getMetaDataValidierung();
    EXPECT_EQ(projectValue(sicht, "land", "CH", "Zone"), "EFTA");
    DarstellungsInformation anzeige;
    anzeige.setWert("KonvertiereEnumerationen", "j");
    EXPECT_EQ(app.getMetaFeldNachUniqueName("land")->convert("DE", &anzeige, true, nullptr), "Deutschland");

    // Without a cache the data kind refuses to build such a field.
    EXPECT_NE(fehlerText([&] { MetaDatenartVZApp ohne(&kKopf, katalog, kBaum, nullptr); }).find("ITableCache"),
              std::string::npos);
}

// A catalogue row that cannot supply its SbKz records with an index for each
// level with more than one entry is refused when the data kind is built, as
// is a row without its rule group, even though the field's string-keyed
// values are only built on first request.
TEST(MetaDatenartKopf, FaultyRowsAreRefusedWhenBuilt)
{
    const Regelgruppe tief[] = {
        {"/A", 2, "", -1, "", nullptr},         {"/A/B", 2, "", -1, "", nullptr},
        {"/A/B/C", 2, "", -1, "", nullptr},     {"/A/B/C/D", 2, "", -1, "", nullptr},
        {"/A/B/C/D/E", 2, "", -1, "", nullptr}, {nullptr, 0, nullptr, 0, nullptr, nullptr},
    };
    auto zeile = [](const char* pfad, uint32_t maxZeile) {
        return FeldKatalogEintrag{0,     "f", pfad,  maxZeile, FORMAT_ZAHL, &kBetrag,     "%",
                                  "",    "",  false, "1",      false,       false,        nullptr,
                                  false, -1,  0,     nullptr,  1,           kSbKz6000302, nullptr};
    };
    const FeldKatalogEintrag ende = {0,       nullptr, nullptr, 0,       0,     nullptr, nullptr,
                                     nullptr, nullptr, false,   nullptr, false, false,   nullptr,
                                     false,   0,       0,       nullptr, 0,     nullptr, nullptr};
    struct Fall {
        FeldKatalogEintrag zeile;
        const char* fehler; // null: builds
    };
    const Fall faelle[] = {
        {zeile("/A/B/C/D/E/f", 1), nullptr},
        {zeile("/A/B/C/D/E/f", 2),
         "Fehlerhafte Codeerzeugung: SbKz-Eintrag des Feldes /A/B/C/D/E/f hat zu wenige Indizes"},
        {zeile("/A/X/f", 1), "Fehlerhafte Codeerzeugung: Feld /A/X/f ohne Regelgruppe"},
    };
    for (const Fall& fall : faelle) {
        const FeldKatalogEintrag zeilen[] = {fall.zeile, ende};
        const FeldKatalog katalog[] = {zeilen, nullptr};
        if (fall.fehler == nullptr) {
            const MetaDatenartVZApp app(&kKopf, katalog, tief, nullptr);
            EXPECT_EQ(app.getFeldNachZeile(0).getMaxIndices(), (std::vector<long>{2, 2, 2, 2, 2, 1}));
        } else {
            EXPECT_EQ(fehlerText([&] { MetaDatenartVZApp kaputt(&kKopf, katalog, tief, nullptr); }), fall.fehler)
                << fall.zeile.pfadName;
        }
    }
    // An index of another catalogue is found after the formats are made;
    // they go with the refused data kind (the leak check sees it).
    const FeldKatalogEintrag zeilen[] = {zeile("/A/B/C/D/E/f", 1), ende};
    const FeldKatalog katalog[] = {zeilen, nullptr};
    const KatalogIndex fremd{nullptr, 0, nullptr, 0, nullptr, nullptr, 2, nullptr, nullptr};
    EXPECT_EQ(fehlerText([&] { MetaDatenartVZApp kaputt(&kKopf, katalog, tief, nullptr, &fremd); }),
              "Fehlerhafte Codeerzeugung: der Index des Feldkatalogs passt nicht zum Katalog");
}

// The name index answers every row by its name, the later row for a name
// given twice, and no row for names it lacks, also where hashes crowd.
TEST(FeldNamensIndex, FindsEveryRowAndNothingElse)
{
    std::vector<std::string> texte;
    for (int i = 0; i < 300; ++i) {
        texte.push_back("/E" + std::to_string(6000000 + i));
    }
    texte.push_back("");
    texte.push_back("/E6000007");
    std::vector<std::string_view> namen(texte.begin(), texte.end());
    FeldNamensIndex index;
    EXPECT_EQ(index.finde("/E6000000"), FeldNamensIndex::KEINE_ZEILE);
    index.baue(namen);
    for (uint32_t zeile = 0; zeile < 300; ++zeile) {
        EXPECT_EQ(index.finde(texte[zeile]), zeile == 7 ? 301u : zeile) << texte[zeile];
    }
    EXPECT_EQ(index.finde(""), 300u);
    for (const char* fremd : {"/E6000300", "/E600000", "/E60000000", "E6000001", "/e6000001"}) {
        EXPECT_EQ(index.finde(fremd), FeldNamensIndex::KEINE_ZEILE) << fremd;
    }
}

// The hash reads some bytes of a long name only: names of every length that
// differ in one byte anywhere are still told apart.
TEST(FeldNamensIndex, NamesDifferingInOneByteAreToldApart)
{
    std::vector<std::string> texte;
    for (std::size_t laenge = 1; laenge <= 40; ++laenge) {
        const std::string grund(laenge, 'a');
        for (std::size_t stelle = 0; stelle < laenge; ++stelle) {
            std::string name = grund;
            name[stelle] = 'b';
            texte.push_back(name);
        }
        texte.push_back(grund);
    }
    std::vector<std::string_view> namen(texte.begin(), texte.end());
    FeldNamensIndex index;
    index.baue(namen);
    for (uint32_t zeile = 0; zeile < texte.size(); ++zeile) {
        EXPECT_EQ(index.finde(texte[zeile]), zeile) << texte[zeile];
    }
    for (const char* fremd :
         {"c", "aaaaaaaac", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaabaaaaab"}) {
        EXPECT_EQ(index.finde(fremd), FeldNamensIndex::KEINE_ZEILE) << fremd;
    }
}

// A unique name given by two rows stands for the later one: the row kept
// per row agrees with the lookup by name, for both rows.
TEST(MetaDatenartKopf, RowOfAUniqueNameGivenTwice)
{
    const FeldKatalogEintrag ende = {0,       nullptr, nullptr, 0,       0,     nullptr, nullptr,
                                     nullptr, nullptr, false,   nullptr, false, false,   nullptr,
                                     false,   0,       0,       nullptr, 0,     nullptr, nullptr};
    const auto zeile = [](uint32_t nummer, const char* uniqueName, const char* pfad) {
        return FeldKatalogEintrag{nummer, uniqueName, pfad,  1,       FORMAT_ZAHL, &kBetrag, "%",
                                  "",     "",         false, "1",     false,       false,    nullptr,
                                  false,  -1,         0,     nullptr, 0,           nullptr,  nullptr};
    };
    const FeldKatalogEintrag zeilen[] = {zeile(0, "betrag", "/EUER/AnlEUER801/betrag"),
                                         zeile(1, "anders", "/EUER/AnlEUER801/anders"),
                                         zeile(2, "betrag", "/SE/Allg/betrag"), ende};
    const FeldKatalog katalog[] = {zeilen, nullptr};
    const MetaDatenartVZApp app(&kKopf, katalog, kBaum, nullptr);
    const uint32_t erwartet[] = {2, 1, 2};
    for (uint32_t z = 0; z < 3; ++z) {
        EXPECT_EQ(app.getZeileDesUniqueNamens(z), erwartet[z]) << z;
        EXPECT_EQ(app.getZeileDesUniqueNamens(z), app.getZeileNachUniqueName(app.getFeldNachZeile(z).getUniqueName()));
    }
}
