/*
 * Checks single dates and date ranges against their format definitions, in the stored form and in
 * display forms chosen by settings. Values go through pruefe, which yields a key, a text and a
 * return value, or through konvertiere, where true leads from the stored form to the display form
 * and false leads back. The records at the top differ in their pattern, in the lower limit of 1900
 * and in whether zeros may stand for unknown parts. The tests after that cover properties,
 * comparison and ranges.
 */
#include "FormatTestHilfen.h"

#include "rules/format/DefaultFehlerLookup.h"
#include "rules/format/FormatDefinitionDatum.h"
#include "rules/value/StringHelpers.h"

#include <gtest/gtest.h>

using namespace formattest;

namespace {

// The second value turns on the limit of 1900: 31.12.1899 is refused with this record and passes
// with kDatum. The third value is 0 except in kJahrOptional, which accepts 00.00.0000.
const DatumFormatDaten kDatum1900 = {"dd.MM.yyyy", true, 0};
const DatumFormatDaten kDatum = {"dd.MM.yyyy", false, 0};
// The dot at the end belongs to the pattern, so without settings "28.02" is refused and "28.02."
// passes.
const DatumFormatDaten kTagMonat = {"dd.MM.", false, 0};
const DatumFormatDaten kJahrOptional = {"dd.MM.yyyy", false, 3};

// The order letters stand for day (T), month (M) and year (J), so MTJ puts the month first.
const Einstellungen kAmerikanisch = {{"DatumTrenner", "/"}, {"DatumBereichTrenner", "-"}, {"DatumReihenfolge", "MTJ"}};

} // namespace

TEST(FormatDatum, ValuesGiveTheirIds)
{
    struct Fall {
        const DatumFormatDaten* record;
        const char* wert;
        const char* key; // empty: valid
        const char* text;
    };
    // A date that exists but lies before 1900 gives datumFalsch, while one that the calendar does
    // not have gives datumFormatFalsch. 29.02.1900 fails because a century year is a leap year
    // only if 400 divides it, which is why 29.02.2000 passes. Without the limit of 1900 the
    // earliest year is 1400. "1.12.." has the right length of six and still fails, so length alone
    // is not enough.
    const Fall faelle[] = {
        {&kDatum1900, "01.01.1900", "", ""},
        {&kDatum1900, "31.12.1899", "datumFalsch",
         "Das Datum im Feld '$/[]/F[1]$' darf nicht vor dem Jahr 1900 liegen. (Erforderliches Format: TT.MM.JJJJ)."},
        {&kDatum1900, "31.02.2019", "datumFormatFalsch",
         "Das Datum im Feld '$/[]/F[1]$' ist nicht gültig. (Erforderliches Format: TT.MM.JJJJ)."},
        {&kDatum1900, "1.2.2019", "datumFormatFalsch", nullptr},
        // Whole dates: the calendar's leap days, months and first year.
        {&kDatum1900, "29.02.2020", "", ""},
        {&kDatum1900, "29.02.2000", "", ""},
        {&kDatum1900, "29.02.1900", "datumFormatFalsch", nullptr},
        {&kDatum1900, "31.04.2019", "datumFormatFalsch", nullptr},
        {&kDatum1900, "00.01.2019", "datumFormatFalsch", nullptr},
        {&kDatum1900, "01.13.2019", "datumFormatFalsch", nullptr},
        {&kDatum1900, "01.00.2019", "datumFormatFalsch", nullptr},
        {&kDatum1900, "01.01.19a9", "datumFormatFalsch", nullptr},
        {&kDatum1900, "01-01-2019", "datumFormatFalsch", nullptr},
        {&kDatum1900, "01.01.20190", "datumFormatFalsch", nullptr},
        {&kDatum, "01.01.1400", "", ""},
        {&kDatum, "31.12.1899", "", ""},
        {&kDatum, "31.12.1399", "datumFormatFalsch", nullptr},
        // The assessment year 2019 is added before the day-month value is read.
        {&kTagMonat, "29.02.", "datumFormatFalsch",
         "Das Datum im Feld '$/[]/F[1]$' ist nicht gültig. (Erforderliches Format: TT.MM.)."},
        {&kTagMonat, "28.02.", "", ""},
        {&kTagMonat, "28.02", "datumFormatFalsch", nullptr},
        {&kTagMonat, "31.12.", "", ""},
        {&kTagMonat, "31.04.", "datumFormatFalsch", nullptr},
        {&kTagMonat, "01.13.", "datumFormatFalsch", nullptr},
        {&kTagMonat, "1.12..", "datumFormatFalsch", nullptr},
        {&kJahrOptional, "00.00.0000", "", ""},
        {&kJahrOptional, "00.05.0000", "datumFalsch", nullptr},
        {&kJahrOptional, "0.05.2019", "datumFormatFalsch", nullptr},
    };
    for (const Fall& f : faelle) {
        const FormatDefinitionDatum format(*f.record);
        const Ergebnis e = pruefe(format, f.wert);
        EXPECT_EQ(e.key(), f.key) << f.wert;
        // The return value has to agree with the key: 0 without a finding, 1 with one.
        EXPECT_EQ(e.rueckgabe, *f.key == '\0' ? 0 : 1) << f.wert;
        // A null text means that the row checks only the key. An empty one is compared, so valid
        // values must not leave a text behind.
        if (f.text != nullptr) {
            EXPECT_EQ(e.text(), f.text) << f.wert;
        }
    }
    // A partial-knowledge error carries the catalogue text of its id.
    EXPECT_EQ(pruefe(FormatDefinitionDatum(kJahrOptional), "00.05.0000").text(),
              replaceAll(getFormalerFehlertext(58), "<fieldName>", "/[]/F[1]"));
}

TEST(FormatDatum, PresentationSettings)
{
    const FormatDefinitionDatum format(kDatum1900);
    // The settings replace the stored form during the check. The dotted value, valid without them,
    // is now refused, and the text names the format with slashes.
    const Ergebnis e = pruefe(format, "01.02.2019", kAmerikanisch);
    EXPECT_EQ(e.key(), "datumFormatFalsch");
    EXPECT_EQ(e.text(), "Das Datum im Feld '$/[]/F[1]$' ist nicht gültig. (Erforderliches Format: MM/TT/JJJJ).");
    EXPECT_EQ(pruefe(format, "02/01/2019", kAmerikanisch).rueckgabe, 0);

    // The first of February: day and month change places, so 01.02. becomes 02/01, and the next
    // line has to undo this exactly.
    EXPECT_EQ(konvertiere(format, "01.02.2019", true, kAmerikanisch), "02/01/2019");
    EXPECT_EQ(konvertiere(format, "02/01/2019", false, kAmerikanisch), "01.02.2019");
    EXPECT_EQ(konvertiere(format, "01.02.2019", true), "01.02.2019");
    // An empty value passes through and is not treated as a broken date.
    EXPECT_EQ(konvertiere(format, "", true, kAmerikanisch), "");

    const Einstellungen kurz = {
        {"DatumTrenner", "."}, {"DatumBereichTrenner", "-"}, {"DatumReihenfolge", "TMJ"}, {"DatumNullenOptional", "j"}};
    // Without DatumNullenOptional the same short form is refused. The conversion below puts the
    // zeros back, so the stored form keeps its two digits for day and month.
    EXPECT_EQ(pruefe(format, "1.2.2019", kurz).rueckgabe, 0);
    EXPECT_EQ(konvertiere(format, "1.2.2019", false, kurz), "01.02.2019");

    const Einstellungen jahrZuerst = {{"DatumTrenner", "-"}, {"DatumBereichTrenner", "/"}, {"DatumReihenfolge", "JMT"}};
    EXPECT_EQ(pruefe(format, "2019-02-01", jahrZuerst).rueckgabe, 0);
    // The calendar check also works on the reordered parts: 30 February is refused in this order
    // too.
    EXPECT_EQ(pruefe(format, "2019-02-30", jahrZuerst).key(), "datumFormatFalsch");
    EXPECT_EQ(konvertiere(format, "01.02.2019", true, jahrZuerst), "2019-02-01");

    // A day-month value may end with the dot when the display order begins
    // with the day.
    const FormatDefinitionDatum tagMonat(kTagMonat);
    const Einstellungen tagZuerst = {{"DatumTrenner", "."}, {"DatumBereichTrenner", "-"}, {"DatumReihenfolge", "TMJ"}};
    EXPECT_EQ(pruefe(tagMonat, "28.02", tagZuerst).rueckgabe, 0);
    EXPECT_EQ(pruefe(tagMonat, "28.02.", tagZuerst).rueckgabe, 0);
    // The shorter form is still completed with the assessment year 2019, which has no 29 February.
    EXPECT_EQ(pruefe(tagMonat, "29.02", tagZuerst).key(), "datumFormatFalsch");
    const Einstellungen monatZuerst = {
        {"DatumTrenner", "."}, {"DatumBereichTrenner", "-"}, {"DatumReihenfolge", "MTJ"}};
    EXPECT_EQ(pruefe(tagMonat, "02.28", monatZuerst).rueckgabe, 0);
    // With the month first, only the form without the final dot is accepted.
    EXPECT_EQ(pruefe(tagMonat, "02.28.", monatZuerst).key(), "datumFormatFalsch");

    // Partially known dates keep their placeholders through the conversion.
    const FormatDefinitionDatum teil(kJahrOptional);
    EXPECT_EQ(konvertiere(teil, "00.00.2019", true, kAmerikanisch), "00/00/2019");
    EXPECT_EQ(konvertiere(teil, "00/00/2019", false, kAmerikanisch), "00.00.2019");
}

TEST(FormatDatum, PropertiesAndCompare)
{
    const FormatDefinitionDatum tagMonat(kTagMonat);
    EXPECT_EQ(boost::any_cast<std::string>(tagMonat.getProperty("Format")), "TT.MM.");
    EXPECT_EQ(boost::any_cast<int>(tagMonat.getProperty("MaxLaenge")), 6);
    EXPECT_EQ(boost::any_cast<std::string>(tagMonat.getProperty("Feldtyp")), "Datum");
    // An empty any and not a zero: a record without partial knowledge does not offer this
    // property.
    EXPECT_TRUE(tagMonat.getProperty("Teilbekanntheit").empty());
    EXPECT_EQ(tagMonat.getFormatPlatzhalter(), "<dateFormat>");
    EXPECT_EQ(tagMonat.getFormatArt(), 2);
    // Checked before the cast below, since any_cast throws when the type held is not exactly int.
    EXPECT_EQ(FormatDefinitionDatum(DatumFormatDaten{"dd.'W'MM", false, 0}).getProperty("MinLaenge").type(),
              typeid(int));
    // The quotes around W mark literal text and are not counted: two for dd, one for the dot, one
    // for W and two for MM make 6.
    EXPECT_EQ(
        boost::any_cast<int>(FormatDefinitionDatum(DatumFormatDaten{"dd.'W'MM", false, 0}).getProperty("MinLaenge")),
        6);

    EXPECT_EQ(FormatDefinitionDatum::getAnzeigeformat("dd.MM.yyyy"), "TT.MM.JJJJ");
    // Single pattern letters are shown as two places as well, so both patterns give the same
    // display format.
    EXPECT_EQ(FormatDefinitionDatum::getAnzeigeformat("d.M.yyyy"), "TT.MM.JJJJ");
    EXPECT_EQ(FormatDefinitionDatum::getAnzeigeformat("dd.MM.yyyy HH:mm a"), "TT.MM.JJJJ HH:mm AM/PM");

    const FormatDefinitionDatum jahrOptional(kJahrOptional);
    // A date with unknown day and month sorts after the last day of its year, not before the first
    // as its zeros would suggest.
    EXPECT_EQ(jahrOptional.compare("31.12.2019", "00.00.2019"), -1);
    EXPECT_EQ(jahrOptional.compare("00.00.2019", "31.12.2019"), 1);
    EXPECT_EQ(jahrOptional.compare("01.01.2019", "01.01.2019"), 0);
}

TEST(FormatDatum, Ranges)
{
    // The last value is 0 here, which does not let a range run past the turn of the year; see the
    // two day-month records below.
    const DatumBereichFormatDaten jahr = {"dd.MM.yyyy", true, 0, "-", 0};
    const FormatDefinitionDatumBereich format(jahr);
    struct Fall {
        const char* wert;
        const char* key;
    };
    // A missing separator, a half that is not a date, a half before 1900 and an end before the
    // start each have a key of their own. In the last row the dash also stands inside the dates,
    // where the pattern wants dots, and this counts as a wrong format, not as a missing separator.
    const Fall faelle[] = {
        {"01.01.2019-31.12.2019", ""},
        {"01.01.2019 31.12.2019", "datumBereichTrennerFehlt"},
        {"-31.12.2019", "datumBereichFormatFalsch"},
        {"01.01.2019-", "datumBereichFormatFalsch"},
        {"31.12.2019-01.01.2019", "datumBereichNichtGueltig"},
        {"01.01.2019-31.02.2019", "datumBereichFormatFalsch"},
        {"01.01.1899-01.01.2019", "datumBereichDatumFalsch"},
        {"01-01-2019-31-12-2019", "datumBereichFormatFalsch"},
    };
    for (const Fall& f : faelle) {
        const Ergebnis e = pruefe(format, f.wert);
        EXPECT_EQ(e.key(), f.key) << f.wert;
    }
    EXPECT_EQ(pruefe(format, "01.01.2019 31.12.2019").text(),
              "Der Datumsbereich im Feld '$/[]/F[1]$' ist nicht gültig. (Erforderliches Format: "
              "TT.MM.JJJJ-TT.MM.JJJJ).");
    EXPECT_EQ(pruefe(format, "31.12.2019-01.01.2019").text(),
              "Der Datumsbereich im Feld '$/[]/F[1]$' beschreibt kein gültiges Datumsintervall, da das Ende des "
              "Datumsbereiches vor dem Anfang des Datumsbereiches liegt. (Erforderliches Format: "
              "TT.MM.JJJJ-TT.MM.JJJJ).");

    // Day-month ranges across the turn of the year.
    const FormatDefinitionDatumBereich ueberJahr(DatumBereichFormatDaten{"dd.MM", false, 0, "-", 1});
    const FormatDefinitionDatumBereich imJahr(DatumBereichFormatDaten{"dd.MM", false, 0, "-", 0});
    // Read within one year, 31.01 lies before 01.12. The final 1 in the record takes the end as
    // belonging to the next year, while the 0 of imJahr refuses the same value.
    EXPECT_EQ(pruefe(ueberJahr, "01.12-31.01").rueckgabe, 0);
    EXPECT_EQ(pruefe(imJahr, "01.12-31.01").key(), "datumBereichNichtGueltig");

    EXPECT_EQ(boost::any_cast<std::string>(format.getProperty("Format")), "TT.MM.JJJJ-TT.MM.JJJJ");
    // Two dates of 10 characters and the separator make 21.
    EXPECT_EQ(boost::any_cast<int>(format.getProperty("MaxLaenge")), 21);
    EXPECT_EQ(boost::any_cast<std::string>(format.getProperty("Feldtyp")), "DatumBereich");
    EXPECT_EQ(format.getFormatPlatzhalter(), "<timeIntervalFormat>");
    EXPECT_EQ(format.getFormatArt(), 3);
    EXPECT_EQ(format.getFormat(), "dd.MM.yyyy");

    EXPECT_EQ(format.compare("01.01.2019-31.12.2019", "02.01.2019-03.01.2019"), -1);
    // Only the start of a range counts. The ends differ here, 31.12. against 03.01., and the
    // ranges still compare as equal.
    EXPECT_EQ(format.compare("01.01.2019-31.12.2019", "01.01.2019-03.01.2019"), 0);

    // Each half is converted on its own, and the dash between them stays, since the settings name
    // the same range separator.
    EXPECT_EQ(konvertiere(format, "01.02.2019-03.04.2019", true, kAmerikanisch), "02/01/2019-04/03/2019");
    EXPECT_EQ(konvertiere(format, "02/01/2019-04/03/2019", false, kAmerikanisch), "01.02.2019-03.04.2019");
}
