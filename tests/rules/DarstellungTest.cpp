/*
 * Covers the settings for displaying values, from their validation to the conversion of dates and
 * date ranges. DarstellungsInformation holds plain key and value texts;
 * DarstellungsInformationIntern is built from it with a standard decimal separator and a default
 * year, and refuses inconsistent settings in its constructor. Its conversions go between the
 * transfer form, given by a pattern such as dd.MM.yyyy, and the display form the settings
 * describe. The range tests then split texts into two dates, add missing years and compare ranges
 * for overlap.
 */
#include "rules/value/DarstellungsInformation.h"
#include "rules/value/DatumBereich.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace kavronrules_48_0;
using boost::posix_time::time_from_string;

namespace {

DarstellungsInformation einstellungen(std::initializer_list<std::pair<const char*, const char*>> werte)
{
    DarstellungsInformation info;
    for (const auto& w : werte) {
        info.setWert(w.first, w.second);
    }
    return info;
}

// Constructing the object is the whole check, so it is not used afterwards. An empty text means
// the settings were accepted; an exception of another type is not caught and fails the test.
std::string fehlerVon(const DarstellungsInformation& info)
{
    try {
        DarstellungsInformationIntern intern(',', info, 2019);
    } catch (const UngueltigeDarstellungsInformationException& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(DarstellungsInformation, MissingKeysReadAsNull)
{
    DarstellungsInformation info;
    // The answer is the four-letter text "null", so a missing key looks the same as a key set to
    // that text.
    EXPECT_EQ(info.getWert("WertWahr"), "null");
    info.setWert("WertWahr", "ja");
    info.setWert("WertWahr", "J");
    EXPECT_EQ(info.getWert("WertWahr"), "J");
    EXPECT_EQ(info.getWertZuKomponente("WertWahr", "x"), "null");
    try {
        info.setWert("", "v");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "Ungueltiger (leerer) Schluessel fuer Darstellungsinformation (Schluessel = '', Wert = 'v')");
    }
}

TEST(DarstellungsInformation, InconsistentSettingsAreRefused)
{
    const std::string alleOderKeiner =
        "Wenn fuer einen der Schluessel 'DatumTrenner', 'DatumBereichTrenner' oder 'DatumReihenfolge' ein Wert "
        "spezifiziert wird, muss fuer die anderen Schluessel auch ein Wert spezifiziert werden.";
    // Each faulty setting has one expected message, which also fixes the order of the checks: "ab"
    // given alone breaks the all-or-none rule too, yet its length is what gets reported.
    struct Fall {
        DarstellungsInformation info;
        std::string fehler;
    } cases[] = {
        {einstellungen({{"DatumTrenner", "."}}), alleOderKeiner},
        {einstellungen({{"DatumTrenner", "-"}, {"DatumBereichTrenner", "-"}, {"DatumReihenfolge", "TMJ"}}),
         "DatumTrenner und DatumBereichTrenner muessen verschieden sein."},
        {einstellungen({{"DatumTrenner", "ab"}}), "Datumstrenner darf nur ein Zeichen umfassen ('ab')"},
        {einstellungen({{"DatumTrenner", " "}}), "Datumstrenner darf nicht das Leerzeichen sein"},
        {einstellungen({{"DatumBereichTrenner", "--"}}), "DatumsBereichtrenner darf nur ein Zeichen umfassen"},
        {einstellungen({{"DatumReihenfolge", "TTT"}}), "Ungueltige Reihenfolge 'TTT' fuer Datumsbestandteile."},
        {einstellungen({{"DatumNullenOptional", "x"}}), "Schluessel 'DatumNullenOptional' hat unzulaessigen Wert 'x'"},
        {einstellungen({{"DatumNullenOptional", "j"}}),
         "DatumNullenOptional gewaehlt, aber keinen DatumTrenner spezifiziert."},
        {einstellungen({{"DatumTrenner", ""},
                        {"DatumBereichTrenner", "-"},
                        {"DatumReihenfolge", "TMJ"},
                        {"DatumNullenOptional", "j"}}),
         "DatumNullenOptional gewaehlt, aber keinen DatumTrenner spezifiziert."},
        {einstellungen({{"DezimalTrenner", ";"}}), "Ungueltiger Dezimaltrenner ';' in Darstellungsinformation."},
        {einstellungen({{"DatumTrenner", "/"},
                        {"DatumBereichTrenner", "-"},
                        {"DatumReihenfolge", "MTJ"},
                        {"DatumNullenOptional", "n"},
                        {"DezimalTrenner", "."}}),
         ""},
    };
    // An empty DatumTrenner counts as given for the all-or-none rule, but not for optional zeros.
    // Without a separator, 1.11.2019 and 11.1.2019 would both read 1112019.
    for (const Fall& c : cases) {
        EXPECT_EQ(fehlerVon(c.info), c.fehler);
    }
}

TEST(DarstellungsInformation, PlainValues)
{
    DarstellungsInformationIntern leer(',', DarstellungsInformation(), 2019);
    EXPECT_EQ(leer.getWertWahr(), "null");
    EXPECT_EQ(leer.getDezimalTrenner(), ',');
    EXPECT_FALSE(leer.isDezimalTrennerGegeben());
    EXPECT_FALSE(leer.isKonvertiereEnumerationen());
    // The patterns are for regular expressions, where an unescaped dot would match any character.
    EXPECT_EQ(DarstellungsInformationIntern::getDezimalTrennerMuster(0), "\\.");
    EXPECT_EQ(DarstellungsInformationIntern::getDezimalTrennerMuster(1), ",");

    DarstellungsInformationIntern gesetzt(',',
                                          einstellungen({{"DezimalTrenner", "."},
                                                         {"WertWahr", "ja"},
                                                         {"KonvertiereEnumerationen", "j"},
                                                         {"KonvertiereSteuernummer", "J"}}),
                                          2019);
    EXPECT_EQ(gesetzt.getDezimalTrenner(), '.');
    // The setting replaces the separator in use, while the standard one passed to the constructor
    // can still be read.
    EXPECT_EQ(gesetzt.getStandardDezimalTrenner(), ',');
    EXPECT_FALSE(gesetzt.isDezimalTrennerKeinPunkt());
    EXPECT_EQ(gesetzt.getWertWahr(), "ja");
    EXPECT_TRUE(gesetzt.isKonvertiereEnumerationen());
    // The value is case-sensitive: "j" switches a conversion on, as in the line above, and "J"
    // leaves it off.
    EXPECT_FALSE(gesetzt.isKonvertiereSteuernummer());
}

TEST(DarstellungsInformation, WithoutSettingsDatesStayInTransferForm)
{
    DarstellungsInformationIntern leer(',', DarstellungsInformation(), 2019);
    EXPECT_EQ(leer.getDatumFormat("dd.MM.yyyy"), "dd.MM.yyyy");
    EXPECT_EQ(leer.konvertiereDatumZuDarstellung("01.02.2019", "dd.MM.yyyy", false), "01.02.2019");
    // Without date settings the text is handed back unread, so even something that is no date
    // range passes.
    EXPECT_EQ(leer.konvertiereBereichZuTransfer("x-y", "dd.MM.yyyy", "-", 0), "x-y");
    EXPECT_FALSE(leer.isSchlussTrennerZulaessig("dd.MM"));
    EXPECT_EQ(leer.getDatumMinLaenge("dd.MM.yyyy"), 10u);
}

TEST(DarstellungsInformation, ConvertsDatesBothWays)
{
    DarstellungsInformationIntern us(
        ',', einstellungen({{"DatumTrenner", "/"}, {"DatumBereichTrenner", "-"}, {"DatumReihenfolge", "MTJ"}}), 2019);
    EXPECT_EQ(us.getDatumFormat("dd.MM.yyyy"), "MM/dd/yyyy");
    EXPECT_EQ(us.konvertiereDatumZuDarstellung("01.02.2019", "dd.MM.yyyy", false), "02/01/2019");
    EXPECT_EQ(us.konvertiereDatumZuTransfer("02/01/2019", "dd.MM.yyyy", false), "01.02.2019");
    // With true as the last argument, 00 for day and month is accepted and only reordered,
    // although no calendar date has such parts.
    EXPECT_EQ(us.konvertiereDatumZuDarstellung("00.00.2019", "dd.MM.yyyy", true), "00/00/2019");
    EXPECT_EQ(us.konvertiereDatumZuTransfer("00/00/2019", "dd.MM.yyyy", true), "00.00.2019");
    // The separator passed in belongs to the transfer form; that of the display form comes from
    // the settings. Here "/" parts the two dates in one form and the parts of a date in the other.
    EXPECT_EQ(us.konvertiereBereichZuDarstellung("01.02.2019/31.12.2019", "dd.MM.yyyy", "/", 0),
              "02/01/2019-12/31/2019");
    EXPECT_EQ(us.konvertiereBereichZuTransfer("02/01/2019-12/31/2019", "dd.MM.yyyy", "/", 0), "01.02.2019/31.12.2019");
    // Two dates of 10 characters and one separator make 21.
    EXPECT_EQ(us.getDatumBereichMinLaenge("dd.MM.yyyy", "/"), 21u);

    DatumsDarstellung iso(2019, einstellungen({{"DatumTrenner", "/"},
                                               {"DatumBereichTrenner", "-"},
                                               {"DatumReihenfolge", "MTJ"},
                                               {"DatumNullenOptional", "j"}}));
    EXPECT_EQ(iso.getDatumFormat("dd.MM.yyyy"), "M/d/yyyy");

    DarstellungsInformationIntern kurz(',',
                                       einstellungen({{"DatumTrenner", "."},
                                                      {"DatumBereichTrenner", "-"},
                                                      {"DatumReihenfolge", "TMJ"},
                                                      {"DatumNullenOptional", "j"}}),
                                       2019);
    EXPECT_EQ(kurz.getDatumFormat("dd.MM.yyyy"), "d.M.yyyy");
    EXPECT_EQ(kurz.konvertiereDatumZuTransfer("1.2.2019", "dd.MM.yyyy", false), "01.02.2019");
    // Optional zeros loosen what is read, not what is written: "1.2.2019" is accepted above, but
    // the display still gets two digits.
    EXPECT_EQ(kurz.konvertiereDatumZuDarstellung("01.02.2019", "dd.MM.yyyy", false), "01.02.2019");
    // The shortest form is d.M.yyyy with 1+1+1+1+4 = 8 characters, the longest has both zeros and
    // 10.
    EXPECT_EQ(kurz.getDatumMinLaenge("dd.MM.yyyy"), 8u);
    EXPECT_EQ(kurz.getDatumMaxLaenge("dd.MM.yyyy"), 10u);
    // Day-month patterns: the trailing dot is allowed, and 29 February
    // reads in the default year when that is a leap year.
    EXPECT_EQ(kurz.getDatumFormat("dd.MM."), "d.M");
    EXPECT_TRUE(kurz.isSchlussTrennerZulaessig("d.M"));
    // 6 counts the trailing dot, as in "29.02.", although the display format above drops it.
    EXPECT_EQ(kurz.getDatumMaxLaenge("dd.MM."), 6u);
    DarstellungsInformationIntern schalt(
        ',', einstellungen({{"DatumTrenner", "."}, {"DatumBereichTrenner", "-"}, {"DatumReihenfolge", "TMJ"}}), 2020);
    // The default year 2020 makes 29 February a real date. The result follows the pattern, which
    // has no trailing dot, so the one in the input is removed.
    EXPECT_EQ(schalt.konvertiereDatumZuTransfer("29.02.", "dd.MM", false), "29.02");
}

TEST(DatumBereich, SplittingAndYears)
{
    // With no separator the text is cut in the middle, here 16 characters into 8 and 8.
    EXPECT_EQ(teileBereich("0101201931122019", ""), (std::vector<std::string>{"01012019", "31122019"}));
    EXPECT_EQ(teileBereich("a-b", "-"), (std::vector<std::string>{"a", "b"}));
    // If the separator does not occur, the single date is both start and end.
    EXPECT_EQ(teileBereich("ab", "-"), (std::vector<std::string>{"ab", "ab"}));

    // The crossing code says which end leaves the default year: EndeImFolgejahr gives 2019 and
    // 2020, AnfangImVorjahr gives 2018 and 2019.
    std::vector<DatumText> folgejahr = splitDatumBereich("01.12-31.01", "-", "dd.MM", false, 2019, EndeImFolgejahr);
    EXPECT_EQ(folgejahr[0].value, "01.12.2019");
    EXPECT_EQ(folgejahr[1].value, "31.01.2020");
    std::vector<DatumText> vorjahr = splitDatumBereich("01.12-31.01", "-", "dd.MM", false, 2019, AnfangImVorjahr);
    EXPECT_EQ(vorjahr[0].value, "01.12.2018");
    EXPECT_EQ(vorjahr[1].value, "31.01.2019");
    // With KeinJahreswechsel both ends get the default year, even though 31.01 then lies before
    // 01.12.
    EXPECT_EQ(berechneBereichsJahre("dd.MM", {"01.12", "31.01"}, KeinJahreswechsel, 2019, false),
              (std::vector<int32_t>{2019, 2019}));
    // A pattern with a year keeps its years whatever the crossing code says.
    std::vector<DatumText> mitJahr =
        splitDatumBereich("01.12.2019-31.01.2019", "-", "dd.MM.yyyy", false, 2030, EndeImFolgejahr);
    EXPECT_EQ(mitJahr[1].value, "31.01.2019");
    // The vector has to hold both start and end; a single entry throws.
    EXPECT_THROW(berechneBereichsJahre("dd.MM", {"01.12"}, 1, 2019, false), std::out_of_range);
    // A date that cannot be read answers false and does not throw.
    EXPECT_FALSE(isEndeVorAnfang("xx", "31.01", "dd.MM", false, EndeImFolgejahr));
}

TEST(DatumBereich, Overlaps)
{
    // Declared before the lambda and the ranges, since the lambda captures it by reference and
    // passes it to each range.
    ValidationLogger logger(nullptr);
    auto bereich = [&logger](const char* a, const char* e) {
        return DatumBereich(time_from_string(a), time_from_string(e), logger);
    };
    DatumBereich jahr = bereich("2019-01-01 00:00:00", "2019-12-31 00:00:00");
    DatumBereich kurz = bereich("2019-01-01 00:00:00", "2019-12-30 00:00:00");
    DatumBereich wechsel = bereich("2019-12-31 00:00:00", "2020-01-31 00:00:00");
    DatumBereich verkehrt = bereich("2019-05-01 00:00:00", "2019-04-01 00:00:00");
    // The end belongs to the range: both touch only at 2019-12-31 00:00, and that counts. The
    // range ending one day earlier does not overlap.
    EXPECT_TRUE(jahr.ueberschneidet(wechsel));
    EXPECT_FALSE(kurz.ueberschneidet(wechsel));
    EXPECT_FALSE(verkehrt.isGueltig());
    // A range whose end lies before its start can be built but is invalid, and it overlaps
    // nothing, not even itself.
    EXPECT_FALSE(verkehrt.ueberschneidet(verkehrt));
    EXPECT_FALSE(jahr.ueberschneidet(verkehrt));
    // Only the last entry overlaps, so neither an invalid range nor a miss may end the search
    // early.
    EXPECT_TRUE(kurz.ueberschneidetEinen({verkehrt, wechsel, jahr}));
    EXPECT_FALSE(kurz.ueberschneidetEinen({}));
    // A missing point in time throws in the constructor, unlike a reversed range, which is only
    // marked invalid.
    EXPECT_THROW(
        DatumBereich(DatumZeit(boost::posix_time::not_a_date_time), time_from_string("2019-01-01 00:00:00"), logger),
        std::runtime_error);
}
