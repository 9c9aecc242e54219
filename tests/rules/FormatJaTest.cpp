#include "FormatTestHilfen.h"

#include "rules/format/FormatDefinitionJa.h"

#include <gtest/gtest.h>

using namespace formattest;

TEST(FormatJa, YesField)
{
    const FormatDefinitionJa ja(JaFormatDaten{"1"});
    EXPECT_EQ(pruefe(ja, "1").rueckgabe, 0);
    for (const char* falsch : {"X", "true", "2"}) {
        const Ergebnis e = pruefe(ja, falsch);
        EXPECT_EQ(e.rueckgabe, 1);
        EXPECT_EQ(e.key(), "feldJaFalsch");
        EXPECT_EQ(e.text(), "'$/[]/F[1]$': Unzulässiges Zeichen: Es darf nur '1' (für Ja) eingetragen werden.");
    }
    // The presentation word replaces the stored one in the check.
    EXPECT_EQ(pruefe(ja, "X", {{"WertWahr", "X"}}).rueckgabe, 0);
    const Ergebnis e = pruefe(ja, "1", {{"WertWahr", "X"}});
    EXPECT_EQ(e.text(), "'$/[]/F[1]$': Unzulässiges Zeichen: Es darf nur 'X' (für Ja) eingetragen werden.");

    EXPECT_EQ(konvertiere(ja, "1", true, {{"WertWahr", "ja"}}), "ja");
    EXPECT_EQ(konvertiere(ja, "ja", false, {{"WertWahr", "ja"}}), "1");
    EXPECT_EQ(konvertiere(ja, "irgendwas", false, {{"WertWahr", "ja"}}), "1");
    EXPECT_EQ(konvertiere(ja, "", true, {{"WertWahr", "ja"}}), "");
    EXPECT_EQ(konvertiere(ja, "1", true), "1");
    EXPECT_EQ(boost::any_cast<long>(ja.getProperty("MaxLaenge")), 1);
    EXPECT_EQ(ja.compare("1", "x"), 0);
}

TEST(FormatJa, YesNoField)
{
    const FormatDefinitionJaNein jn(JaNeinFormatDaten{"1", "2"});
    EXPECT_EQ(pruefe(jn, "1").rueckgabe, 0);
    EXPECT_EQ(pruefe(jn, "2").rueckgabe, 0);
    Ergebnis e = pruefe(jn, "0");
    EXPECT_EQ(e.key(), "feldJaNeinFalsch");
    EXPECT_EQ(e.text(), "'$/[]/F[1]$': Unzulässiges Zeichen: Es darf nur '1' (für Ja) oder '2' (für Nein) "
                        "eingetragen werden.");
    const Einstellungen worte = {{"WertWahr", "ja"}, {"WertFalsch", "nein"}};
    EXPECT_EQ(pruefe(jn, "nein", worte).rueckgabe, 0);
    EXPECT_NE(pruefe(jn, "2", worte).text().find("'ja' (für Ja) oder 'nein'"), std::string::npos);

    EXPECT_EQ(konvertiere(jn, "1", true, worte), "ja");
    EXPECT_EQ(konvertiere(jn, "2", true, worte), "nein");
    EXPECT_EQ(konvertiere(jn, "nein", false, worte), "2");
    EXPECT_EQ(konvertiere(jn, "vielleicht", false, worte), "vielleicht");
    EXPECT_EQ(konvertiere(jn, "2", true, {{"WertWahr", "ja"}}), "2");

    EXPECT_EQ(boost::any_cast<long>(jn.getProperty("MinLaenge")), 1);
    EXPECT_EQ(boost::any_cast<long>(jn.getProperty("MaxLaenge")), 1);
    EXPECT_EQ(boost::any_cast<std::string>(jn.getProperty("WertFalsch")), "2");
    EXPECT_TRUE(jn.getProperty("Format").empty());

    EXPECT_EQ(jn.compare("1", "2"), -1);
    EXPECT_EQ(jn.compare("2", "1"), 1);
    EXPECT_EQ(jn.compare("2", "2"), 0);
    EXPECT_EQ(jn.compare("1", "1"), 0);
}
