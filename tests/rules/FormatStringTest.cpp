#include "FormatTestHilfen.h"

#include "rules/format/FormatDefinitionString.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>

using namespace formattest;

namespace {

const char* const kWerte01[] = {"01", "02", nullptr};
const char* const kAnzeige01[] = {"ledig", "verheiratet", nullptr};
const char* const kWerte213[] = {"2", "1", "3", nullptr};
const char* const kKategorien[] = {"Gruppe", nullptr};
const char* const kKategorieWerte[] = {"A", "B", "A", nullptr};

} // namespace

TEST(FormatString, ClosedEnumeration)
{
    const EnumerationFormatDaten ohneText = {"", kWerte01, nullptr, nullptr, nullptr, ""};
    const FormatDefinitionString format(ohneText);
    EXPECT_EQ(pruefe(format, "01").rueckgabe, 0);
    for (const char* falsch : {"1", "01 ", "ledig"}) {
        const Ergebnis e = pruefe(format, falsch);
        EXPECT_EQ(e.rueckgabe, 1) << falsch;
        EXPECT_EQ(e.key(), "stringFalschesMuster");
        // The catalogue's text, its short field placeholder filled.
        EXPECT_EQ(e.text(), "Das Feld '$/[]/F[1]$' enthält einen ungültigen Wert.");
    }
    const EnumerationFormatDaten eigenerText = {
        "Feld $Feld$: '$Feld.Wert$' passt nicht.", kWerte01, nullptr, nullptr, nullptr, ""};
    EXPECT_EQ(pruefe(FormatDefinitionString(eigenerText), "1").text(), "Feld $/[]/F[1]$: '1' passt nicht.");
}

TEST(FormatString, DisplayTextsFollowTheSetting)
{
    const EnumerationFormatDaten daten = {"", kWerte01, kAnzeige01, nullptr, nullptr, ""};
    const FormatDefinitionString format(daten);
    const Einstellungen konvertiere_ = {{"KonvertiereEnumerationen", "j"}};
    EXPECT_EQ(pruefe(format, "ledig", konvertiere_).rueckgabe, 0);
    EXPECT_EQ(pruefe(format, "01", konvertiere_).rueckgabe, 1);
    EXPECT_EQ(pruefe(format, "01").rueckgabe, 0);
    EXPECT_EQ(pruefe(format, "ledig").rueckgabe, 1);

    EXPECT_EQ(konvertiere(format, "01", true, konvertiere_), "ledig");
    EXPECT_EQ(konvertiere(format, "verheiratet", false, konvertiere_), "02");
    EXPECT_EQ(konvertiere(format, "07", true, konvertiere_), "07");
    EXPECT_EQ(konvertiere(format, "01", true), "01");
}

TEST(FormatString, FreeTextPatternLineBreaksAndLengths)
{
    const StringFormatDaten plz = {-1, 5, -1, 5, "[0-9]{5}", "Feld $Feld$: keine Postleitzahl.", false, false};
    const FormatDefinitionString postleitzahl(plz);
    for (const char* wert : {"1234", "123456"}) {
        const Ergebnis e = pruefe(postleitzahl, wert);
        EXPECT_EQ(e.key(), "stringFalschesMuster") << wert;
        EXPECT_EQ(e.text(), "Feld $/[]/F[1]$: keine Postleitzahl.");
    }
    EXPECT_EQ(pruefe(postleitzahl, "12345").rueckgabe, 0);

    const StringFormatDaten text25 = {-1, 25, -1, 25, "", "", false, false};
    const FormatDefinitionString text(text25);
    Ergebnis e = pruefe(text, std::string(26, 'a'));
    EXPECT_EQ(e.key(), "stringZuLang");
    EXPECT_EQ(e.text(), "Das Feld '$/[]/F[1]$' darf maximal 25 Zeichen enthalten.");
    std::string umlaute;
    for (int i = 0; i < 25; ++i) {
        umlaute += "ä";
    }
    EXPECT_EQ(pruefe(text, umlaute).rueckgabe, 0);
    EXPECT_EQ(pruefe(text, "a\nb").key(), "stringMitNewline");
    EXPECT_EQ(pruefe(text, "a\rb").key(), "stringMitNewline");

    const StringFormatDaten mitUmbruch = {3, 25, 3, 25, "", "", true, false};
    const FormatDefinitionString umbruch(mitUmbruch);
    EXPECT_EQ(pruefe(umbruch, "a\nb").rueckgabe, 0);
    e = pruefe(umbruch, "ab");
    EXPECT_EQ(e.key(), "stringZuKurz");
    EXPECT_EQ(e.text(), "Das Feld '$/[]/F[1]$' muss mindestens 3 Zeichen enthalten.");
}

TEST(FormatString, OpenEnumerationKeepsValuesButAcceptsAnything)
{
    const NichtAbgeschlosseneEnumerationFormatDaten daten = {10, kWerte01};
    const FormatDefinitionString format(daten);
    EXPECT_EQ(pruefe(format, "anything").rueckgabe, 0);
    EXPECT_EQ(pruefe(format, "elf zeichen").key(), "stringZuLang");
    EXPECT_EQ(boost::any_cast<std::vector<std::string>>(format.getProperty("EnumerationWerte")).size(), 2u);
    EXPECT_TRUE(format.getProperty("Fehlertext").empty());
    EXPECT_EQ(format.compare("abc", "ABC"), 0);
}

TEST(FormatString, CompareByListPositionOrCaseInsensitive)
{
    const EnumerationFormatDaten daten = {"", kWerte213, nullptr, nullptr, nullptr, ""};
    const FormatDefinitionString enumeration(daten);
    EXPECT_EQ(enumeration.compare("1", "3"), -1);
    EXPECT_EQ(enumeration.compare("3", "2"), 1);
    EXPECT_EQ(enumeration.compare("9", "3"), 1);
    EXPECT_EQ(enumeration.compare("9", "8"), 0);

    const StringFormatDaten frei = {-1, 99, -1, 99, "", "", false, false};
    const FormatDefinitionString text(frei);
    EXPECT_EQ(text.compare("abc", "ABD"), -1);
    EXPECT_EQ(text.compare("abc", "ABC"), 0);
    EXPECT_EQ(text.compare("abcd", "ABC"), 1);
}

TEST(FormatString, PropertiesAndCategories)
{
    const EnumerationFormatDaten daten = {"", kWerte213, nullptr, kKategorien, kKategorieWerte, "S"};
    const FormatDefinitionString format(daten);
    EXPECT_EQ(boost::any_cast<std::string>(format.getProperty("Feldtyp")), "Enumeration");
    EXPECT_EQ(boost::any_cast<int>(format.getProperty("MinLaenge")), 1);
    EXPECT_EQ(boost::any_cast<std::string>(format.getProperty("SValue")), "S");
    EXPECT_EQ(format.getTableValue("1", "Gruppe"), "B");
    EXPECT_EQ(format.getTableValue("1", "Fehlt"), "");
    EXPECT_EQ(format.getTableValue("9", "Gruppe"), "");
    const auto kategorien = boost::any_cast<std::map<std::string, std::map<std::string, std::string>>>(
        format.getProperty("EnumerationCategoryValues"));
    EXPECT_EQ(kategorien.at("3").at("Gruppe"), "A");
    EXPECT_EQ(format.getFehlertext(), "Das Feld '$Feld$' enthält einen ungültigen Wert.");
    EXPECT_EQ(format.getNullWert(nullptr, darstellung({})), "");

    const char* const zuKurz[] = {"A", nullptr};
    const EnumerationFormatDaten kaputt = {"", kWerte213, nullptr, kKategorien, zuKurz, ""};
    EXPECT_THROW(FormatDefinitionString{kaputt}, std::out_of_range);

    const StringFormatDaten frei = {-1, 99, 2, 70, "", "", false, true};
    const FormatDefinitionString text(frei);
    EXPECT_TRUE(text.isUngeprueft());
    EXPECT_EQ(text.getMinLaenge(), 2);
    EXPECT_EQ(text.getMaxLaenge(), 70);
    EXPECT_EQ(boost::any_cast<int>(text.getProperty("MaxLaenge")), 99);
    EXPECT_TRUE(text.getProperty("Fehlertext").empty());
    EXPECT_TRUE(text.getProperty("SValue").empty());
}

namespace {

// A cache of one table, built the way generated code would carry it.
struct EinTabellenCache {
    explicit EinTabellenCache(const std::string& csv)
    {
        uLongf groesse = compressBound(csv.size());
        daten.resize(groesse);
        compress(daten.data(), &groesse, reinterpret_cast<const Bytef*>(csv.data()), csv.size());
        daten.resize(groesse);
        const TabellenBeschreibung liste[] = {
            {"Laender", static_cast<uint32_t>(csv.size()), static_cast<uint32_t>(daten.size()), daten.data()},
            {nullptr, 0, 0, nullptr}};
        cache = std::make_unique<ITableCache>(liste);
    }
    std::vector<unsigned char> daten;
    std::unique_ptr<ITableCache> cache;
};

} // namespace

TEST(FormatString, TableEnumeration)
{
    const EinTabellenCache t("Code;Code_Display;Code.Zone;Gruppe\n"
                             "DE;Deutschland;EU;1\n"
                             "AT;Oesterreich;EU;1\n"
                             "CH;Schweiz;EFTA;2\n"
                             "DE;Deutschland;EU;1\n");
    const char* const gruppe[] = {"Gruppe", nullptr};
    const TabellenEnumerationFormatDaten daten = {"", "Laender", "Code", gruppe};
    const FormatDefinitionString format(daten, *t.cache);

    EXPECT_EQ(boost::any_cast<std::vector<std::string>>(format.getProperty("EnumerationWerte")),
              (std::vector<std::string>{"DE", "AT", "CH"}));
    EXPECT_EQ(pruefe(format, "AT").rueckgabe, 0);
    EXPECT_EQ(pruefe(format, "FR").key(), "stringFalschesMuster");
    EXPECT_EQ(pruefe(format, "Schweiz", {{"KonvertiereEnumerationen", "j"}}).rueckgabe, 0);
    EXPECT_EQ(konvertiere(format, "CH", true, {{"KonvertiereEnumerationen", "j"}}), "Schweiz");
    EXPECT_EQ(format.getTableValue("CH", "Zone"), "EFTA");
    EXPECT_EQ(format.getTableValue("CH", "Fehlt"), "");
    EXPECT_EQ(format.getKategorieWerte({"1"}), (std::set<std::string>{"AT", "DE"}));
    EXPECT_TRUE(format.getKategorieWerte({"9"}).empty());
    EXPECT_EQ(format.compare("AT", "DE"), 1);

    // Two header names alike share a column: two keys, one display text.
    const EinTabellenCache schief("Code;Code_Display;Code\n1;a;2\n");
    const char* const keine[] = {nullptr};
    try {
        FormatDefinitionString kaputt(TabellenEnumerationFormatDaten{"", "Laender", "Code", keine}, *schief.cache);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Inconsistent table for columns Code and Code_Display");
    }
    EXPECT_THROW(FormatDefinitionString(TabellenEnumerationFormatDaten{"", "Fehlt", "Code", keine}, *t.cache),
                 std::out_of_range);
    EXPECT_THROW(FormatDefinitionString(TabellenEnumerationFormatDaten{"", "Laender", "Kein", keine}, *t.cache),
                 std::out_of_range);
}
