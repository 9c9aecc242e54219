/*
 * Runs number texts through FormatDefinitionZahl and fixes which finding comes back, how it is
 * worded, and how values are compared and converted. A ZahlFormatDaten record describes one number
 * format; the format object built from it answers pruefe with nothing for a valid text, or with an
 * error key and a runtime id. The key names the failed step, while the id also depends on the
 * record, so records with and without a sign share keys but differ in ids. The checks run in a set
 * order, and many rows show which one answers first.
 */
#include "FormatTestHilfen.h"

#include "rules/format/FormatDefinitionZahl.h"

#include <gtest/gtest.h>

using namespace formattest;

namespace {

// The common amount record: 12 digits, exactly 2 decimals, zero allowed,
// no leading zeros; the variants change one thing each.
ZahlFormatDaten betrag(bool vorzeichen = false, bool null = true)
{
    // The first flag admits a minus sign and the second admits zero. The 15 near the end is the
    // maximum length, which the property test reads back as MaxLaenge.
    return {vorzeichen, null, false, 12, 2, -1, -1, 4, -1, 15, true, "", ""};
}

} // namespace

TEST(FormatZahl, StepsGiveTheirKeyAndCatalogueId)
{
    const ZahlFormatDaten amount = betrag();
    // A plus is refused even where a sign is admitted, and before a missing separator is noticed:
    // +5 gives zahlMitPlus. A lone + has no digits and already fails on its shape.
    const ZahlFormatDaten mitVorzeichen = betrag(true);
    // Zero is judged before the sign: -0,00 gives zahlIstNull here, but zahlMitVorzeichen with the
    // record that admits zero and no sign. Where both are admitted it gives
    // zahlNullEnthaeltVorzeichen.
    const ZahlFormatDaten ohneNull = betrag(false, false);
    // The upper bound is written with a point whatever separator the checked text uses, and it is
    // inclusive: 200000,00 passes and 200000,01 gives zahlZuGross.
    const ZahlFormatDaten hoechstens = {false, true, false, 12, 2, -1, -1, 4, -1, 15, true, "", "200000.00"};
    const ZahlFormatDaten ganzzahl = {false, true, false, -1, 0, 0, -1, 1, -1, 15, false, "", ""};
    const ZahlFormatDaten vollerBetrag = {false, true, false, 12, 0, -1, -1, 1, -1, 12, true, "", ""};
    const ZahlFormatDaten laenge = {false, true, false, -1, 0, -1, 2, 2, 4, 4, false, "", ""};
    const ZahlFormatDaten eineBisDrei = {false, true, true, -1, 1, 3, -1, 1, -1, 15, false, "", ""};
    // With -1 as the lower count of decimals the separator may be missing, so 5 and 5,12 both
    // pass. A separator without digits after it still fails on its shape.
    const ZahlFormatDaten bisZwei = {false, true, true, -1, -1, 2, -1, 1, -1, 15, false, "", ""};

    struct Fall {
        const ZahlFormatDaten* record;
        const char* wert;
        char sep;
        const char* key; // empty: valid
        uint32_t id;
    };
    // The maximum length is checked before the digits in front of the separator, and neither sign
    // nor separator counts towards it. 1234567890123,00 has 13 + 2 = 15 digits, so it fails on the
    // 12 allowed in front; 12345678901234,00 has 16 and is too long.
    const Fall faelle[] = {
        {&amount, "0,00", ',', "", 0},
        {&amount, "1234,56", ',', "", 0},
        {&amount, "1.234,56", ',', "zahlHatUngueltigeZeichen", 34},
        {&amount, "+5,00", ',', "zahlMitPlus", 36},
        {&mitVorzeichen, "+5,00", ',', "zahlMitPlus", 37},
        {&amount, "1234567890123,00", ',', "zahlZuvieleVorkommastellen", 39},
        {&mitVorzeichen, "-1234567890123,00", ',', "zahlZuvieleVorkommastellen", 40},
        {&amount, "12345678901234,00", ',', "stelligkeitZuLang", 6},
        {&amount, "5", ',', "zahlOhneDezimalTrenner", 34},
        {&amount, "5,1", ',', "zahlFalscheAnzahlNachkommastellen", 34},
        {&mitVorzeichen, "5,123", ',', "zahlFalscheAnzahlNachkommastellen", 35},
        {&amount, "05,00", ',', "zahlHatFuehrendeNullen", 41},
        {&mitVorzeichen, "-0,00", ',', "zahlNullEnthaeltVorzeichen", 38},
        {&amount, "-0,00", ',', "zahlMitVorzeichen", 36},
        {&ohneNull, "-0,00", ',', "zahlIstNull", 15},
        {&ohneNull, "0,00", ',', "zahlIstNull", 15},
        {&ohneNull, "0,01", ',', "", 0},
        {&ohneNull, "10,00", ',', "", 0},
        {&amount, "-5,00", ',', "zahlMitVorzeichen", 36},
        {&mitVorzeichen, "-5,00", ',', "", 0},
        {&ganzzahl, "5,0", ',', "zahlHatDezimalTrenner", 9},
        {&ganzzahl, "5", ',', "", 0},
        {&ganzzahl, "x", ',', "zahlHatUngueltigeZeichen", 1},
        {&ganzzahl, "007", ',', "zahlHatFuehrendeNullen", 17},
        {&ganzzahl, "0", ',', "", 0},
        {&hoechstens, "200000,01", ',', "zahlZuGross", 45},
        {&hoechstens, "200000,00", ',', "", 0},
        {&amount, "5,00", '.', "zahlHatUngueltigeZeichen", 34},
        {&amount, "5.00", '.', "", 0},
        // Another display separator: the shape is read with the comma, the
        // separator and the digits are counted with the separator itself.
        {&amount, "5,00", ';', "zahlOhneDezimalTrenner", 34},
        {&mitVorzeichen, "5,00", '-', "zahlOhneDezimalTrenner", 35},
        {&mitVorzeichen, "-5,00", '-', "", 0},
        {&vollerBetrag, "5,00", ',', "zahlHatDezimalTrenner", 22},
        {&vollerBetrag, "-5", ',', "zahlMitVorzeichen", 24},
        {&vollerBetrag, "1234567890123", ',', "zahlZuvieleVorkommastellen", 27},
        {&laenge, "1", ',', "zahlZuKurz", 18},
        {&laenge, "12345", ',', "zahlZuLang", 19},
        // Texts that are not a sign, digits and a separator with digits.
        {&amount, "", ',', "zahlHatUngueltigeZeichen", 34},
        {&amount, "+", ',', "zahlHatUngueltigeZeichen", 34},
        {&mitVorzeichen, "-", ',', "zahlHatUngueltigeZeichen", 35},
        {&amount, "5,", ',', "zahlHatUngueltigeZeichen", 34},
        {&amount, ",50", ',', "zahlHatUngueltigeZeichen", 34},
        {&amount, "5,0,0", ',', "zahlHatUngueltigeZeichen", 34},
        {&amount, " 5,00", ',', "zahlHatUngueltigeZeichen", 34},
        {&amount, "\xef\xbc\x95,00", ',', "zahlHatUngueltigeZeichen", 34},
        {&amount, "+5", ',', "zahlMitPlus", 36},
        // A range of decimal places, and an upper bound alone.
        {&eineBisDrei, "5", ',', "zahlOhneDezimalTrenner", 4},
        {&eineBisDrei, "5,12", ',', "", 0},
        {&eineBisDrei, "5,1234", ',', "zahlFalscheAnzahlNachkommastellen", 4},
        {&bisZwei, "5", ',', "", 0},
        {&bisZwei, "5,12", ',', "", 0},
        {&bisZwei, "5,123", ',', "zahlFalscheAnzahlNachkommastellen", 4},
        {&bisZwei, "5,", ',', "zahlHatUngueltigeZeichen", 4},
    };
    for (const Fall& f : faelle) {
        const FormatDefinitionZahl format(*f.record);
        const auto befund = format.pruefe(f.wert, f.sep);
        if (*f.key == '\0') {
            EXPECT_FALSE(befund) << f.wert << ": " << befund->errorKey;
            continue;
        }
        // This has to be an ASSERT, because the lines below dereference the finding. A missing one
        // ends the test, and the remaining rows are not run.
        ASSERT_TRUE(befund) << f.wert;
        EXPECT_EQ(befund->errorKey, f.key) << f.wert;
        EXPECT_EQ(befund->runtimeId, f.id) << f.wert;
    }
}

TEST(FormatZahl, ReportedTextsAreFilled)
{
    const FormatDefinitionZahl amount(betrag());
    // The message follows the separator in force: with a comma the example reads 0,00 and points
    // are refused, with a point further down it is commas.
    Ergebnis e = pruefe(amount, "1.234,56", {{"DezimalTrenner", ","}});
    EXPECT_EQ(e.rueckgabe, 1);
    EXPECT_EQ(e.key(), "zahlHatUngueltigeZeichen");
    EXPECT_EQ(e.text(), "Feld '$/[]/F[1]$': Geldbeträge müssen vom Format '0,00' mit genau 2 Nachkommastellen sein. "
                        "Leerzeichen oder Punkte sind nicht zulässig.");
    ASSERT_EQ(e.befunde.size(), 1u);
    EXPECT_EQ(e.befunde[0].kategorie, "formalePruefung");

    e = pruefe(amount, "5,00", {{"DezimalTrenner", "."}});
    EXPECT_NE(e.text().find("Kommata sind nicht zulässig"), std::string::npos) << e.text();

    e = pruefe(amount, "12345678901234,00");
    EXPECT_EQ(e.text(), "Das Feld '$/[]/F[1]$' darf nur maximal 15 Stellen umfassen.");

    const FormatDefinitionZahl hoechstens({false, true, false, 12, 2, -1, -1, 4, -1, 15, true, "", "200000.00"});
    e = pruefe(hoechstens, "200000,01");
    EXPECT_NE(e.text().find("kleiner oder gleich 200000,00"), std::string::npos) << e.text();

    EXPECT_EQ(pruefe(amount, "0,00").rueckgabe, 0);
    EXPECT_TRUE(pruefe(amount, "0,00").befunde.empty());
}

TEST(FormatZahl, PropertiesNullValueCompareConvert)
{
    const FormatDefinitionZahl amount(betrag());
    EXPECT_EQ(boost::any_cast<std::string>(amount.getProperty("Feldtyp")), "GeldBetragMitCent");
    EXPECT_EQ(boost::any_cast<int>(amount.getProperty("MaxLaenge")), 15);
    EXPECT_EQ(boost::any_cast<int>(amount.getProperty("Nachkommastellen")), 2);
    EXPECT_TRUE(amount.getProperty("Format").empty());
    EXPECT_EQ(amount.getFormatArt(), 0);

    const ZahlFormatDaten ganz = {false, true, false, -1, -1, -1, -1, 1, -1, 15, false, "", ""};
    const FormatDefinitionZahl ganzzahl(ganz);
    EXPECT_EQ(boost::any_cast<std::string>(ganzzahl.getProperty("Feldtyp")), "Zahl");
    // The open count -1 in the record is reported as 0.
    EXPECT_EQ(boost::any_cast<int>(ganzzahl.getProperty("Nachkommastellen")), 0);

    const fake::MetaDataValidierung meta(2019, '.');
    // The display setting wins over the point given to the meta data; without the setting the
    // point is used.
    EXPECT_EQ(amount.getNullWert(&meta, darstellung({{"DezimalTrenner", ","}})), "0,00");
    EXPECT_EQ(amount.getNullWert(&meta, darstellung({})), "0.00");
    EXPECT_EQ(ganzzahl.getNullWert(&meta, darstellung({})), "0");

    // Both separators are read and the comparison is by value, so 2 comes before 10 although it
    // would follow it as text.
    EXPECT_EQ(amount.compare("1,50", "1.5"), 0);
    EXPECT_EQ(amount.compare("2", "10"), -1);
    EXPECT_EQ(amount.compare("10", "2"), 1);
    // A text beyond 64 bits is the invalid number, which compares false.
    EXPECT_EQ(amount.compare("99999999999999999999", "2"), 0);

    // The flag picks the direction: true turns the stored point into the display separator, false
    // turns it back. Without a display separator, or with an empty text, the value comes back
    // unchanged.
    EXPECT_EQ(konvertiere(amount, "1234.56", true, {{"DezimalTrenner", ","}}, '.'), "1234,56");
    EXPECT_EQ(konvertiere(amount, "1234,56", false, {{"DezimalTrenner", ","}}, '.'), "1234.56");
    EXPECT_EQ(konvertiere(amount, "1234.56", true, {}, '.'), "1234.56");
    EXPECT_EQ(konvertiere(amount, "", true, {{"DezimalTrenner", ","}}, '.'), "");
}
