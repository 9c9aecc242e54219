#include "rules/value/Datum.h"
#include "rules/value/DatumLesen.h"
#include "rules/value/GermanTime.h"
#include "rules/value/TeilbekanntesDatum.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <typeinfo>

using namespace kavronrules_48_0;
using boost::posix_time::time_from_string;

namespace {

const char* const kParserTeile = "ParserFehler - es konnte keine \"datumPartsList\" aufgebaut werden.";
const char* const kParserWerte =
    "ParserFehler - Die einzelnen Werte fuer Tag, Monat, Jahr, Stunde, Minute und Sekunde sind ungueltig.";

std::string strengFehler(const char* wert, const char* format)
{
    try {
        parseDatumStreng(DatumText(wert, format));
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// The lenient reading's outcome as a comparable text: the instant, or the
// kind of error the calendar raised.
template <typename Lesen>
std::string ausgang(Lesen&& lesen)
{
    try {
        return boost::posix_time::to_simple_string(lesen());
    } catch (const std::exception& e) {
        return std::string("raises ") + typeid(e).name();
    }
}

} // namespace

TEST(Datum, PatternsBecomeAnchoredExpressions)
{
    EXPECT_EQ(musterZuRegexText("dd.MM.yyyy"), "([0-3][0-9])(.)([0-1][0-9])(.)([0-9]{4})");
    EXPECT_EQ(getTrennzeichen("yyyy-MM-dd'T'HH:mm:ss"), "--T::");
    EXPECT_EQ(getErstesTrennzeichen("ddMMyyyy"), "");
    EXPECT_EQ(getErstesTrennzeichen("dd.MM."), ".");
    EXPECT_EQ(getTeilreihenfolge("yyyy-MM-dd'T'HH:mm:ss"), (std::vector<char>{'y', 'M', 'd', 'H', 'm', 's'}));
    EXPECT_EQ(getTeilreihenfolge("M/d/yyyy"), (std::vector<char>{'M', 'd', 'y'}));
    EXPECT_EQ(getTeilreihenfolge("yyyy"), (std::vector<char>{'y'}));
}

TEST(Datum, StrictReading)
{
    struct Fall {
        const char* wert;
        const char* format;
        const char* fehler; // "" for a valid date
    } cases[] = {
        {"29.02.2020", "dd.MM.yyyy", ""},
        {"29.02.2019", "dd.MM.yyyy", kParserWerte},
        {"31.04.2019", "dd.MM.yyyy", kParserWerte},
        {"01.01.1399", "dd.MM.yyyy", kParserWerte},
        {"1.2.2019", "d.M.yyyy", ""},
        {"1.2.2019", "dd.MM.yyyy", kParserTeile},
        {"01.02.2019", "yyyy-MM-dd", kParserTeile},
        {"01-02-2019", "dd.MM.yyyy", kParserTeile},
        {"0102201912", "dd.MM.yyyy", kParserTeile},
        {"2019-02-01T23:59:59", "yyyy-MM-dd'T'HH:mm:ss", ""},
        {"2019-02-01T24:00:00", "yyyy-MM-dd'T'HH:mm:ss", kParserWerte},
    };
    for (const Fall& c : cases) {
        EXPECT_EQ(strengFehler(c.wert, c.format), c.fehler) << c.wert << " " << c.format;
    }
    EXPECT_EQ(parseDatumStreng(DatumText("2019-02-01T23:59:59", "yyyy-MM-dd'T'HH:mm:ss")),
              time_from_string("2019-02-01 23:59:59"));
}

TEST(Datum, LenientReadingAndWriting)
{
    EXPECT_EQ(parseDatumText(DatumText("2019", "yyyy")), time_from_string("2019-01-01 00:00:00"));
    EXPECT_EQ(parseDatumText(DatumText("kaputt", "dd.MM.yyyy")), time_from_string("1970-01-01 00:00:00"));
    EXPECT_THROW(parseDatumText(DatumText("31.02.2019", "dd.MM.yyyy")), boost::gregorian::bad_day_of_month);

    DatumZeit d = time_from_string("2019-02-01 07:05:09");
    EXPECT_EQ(formatiereDatum(d, "d.M.yyyy"), "01.02.2019");
    EXPECT_EQ(formatiereDatum(d, "dd.MM."), "01.02.");
    EXPECT_EQ(formatiereDatum(d, "yyyy-MM-dd'T'HH:mm:ss"), "2019-02-01T07:05:09");
    EXPECT_EQ(formatiereDatum(d, "ddMMyyyy"), "01022019");
    EXPECT_EQ(formatiereDatum(d, "#"), "1#2#2019");
    EXPECT_EQ(formatiereDatum(DatumZeit(boost::posix_time::not_a_date_time), "dd.MM.yyyy"), "");
}

TEST(Datum, CompletingTexts)
{
    DatumText t("01.02", "dd.MM");
    ergaenzeJahr(t, 2019);
    EXPECT_EQ(t.format, "dd.MM.yyyy");
    EXPECT_EQ(t.value, "01.02.2019");

    DatumText mitJahr("01.02.2018", "dd.MM.yyyy");
    ergaenzeJahr(mitJahr, 2019);
    EXPECT_EQ(mitJahr.value, "01.02.2018");
    DatumText mitStunde("10", "HH");
    ergaenzeJahr(mitStunde, 2019);
    EXPECT_EQ(mitStunde.format, "HH");

    DatumText ende("02.2020", "MM.yyyy");
    ergaenzeMonatUndTag(ende, DatumErgaenzungsModus::Ende);
    EXPECT_EQ(ende.format, "dd.MM.yyyy");
    EXPECT_EQ(ende.value, "29.02.2020");

    DatumText jahr("2019", "yyyy");
    ergaenzeMonatUndTag(jahr, DatumErgaenzungsModus::Ende);
    EXPECT_EQ(jahr.format, "ddMMyyyy");
    EXPECT_EQ(jahr.value, "31122019");

    DatumText anfang("2019", "yyyy");
    EXPECT_EQ(parseDatumMitFormat(anfang, DatumErgaenzungsModus::fromAnfang(true), 2000),
              time_from_string("2019-01-01 00:00:00"));

    DatumText schluss("01.02.", "dd.MM");
    vervollstaendigeDatumText(schluss, "dd.MM", true, 2019);
    EXPECT_EQ(schluss.format, "dd.MM.yyyy");
    EXPECT_EQ(schluss.value, "01.02.2019");

    DatumText kaputt("31.02", "dd.MM");
    EXPECT_TRUE(parseDatum(kaputt, 2019).is_not_a_date_time());
    DatumText passtNicht("xx", "dd.MM");
    EXPECT_EQ(parseDatum(passtNicht, 2019), time_from_string("1970-01-01 00:00:00"));
    EXPECT_EQ(kurzesFormat("dd.MM.yyyy"), "d.M.yyyy");
    EXPECT_EQ(langesFormat("d.M.yyyy"), "dd.MM.yyyy");
}

TEST(Datum, MakingAndCheckingDates)
{
    EXPECT_TRUE(makeUhrzeit(24, 0, 0).is_not_a_date_time());
    EXPECT_TRUE(makeDatum(31, 4, 2019).is_not_a_date_time());
    EXPECT_TRUE(makeDatum(1, 1, 1399).is_not_a_date_time());
    EXPECT_EQ(makeDatum(29, 2, 2020), time_from_string("2020-02-29 00:00:00"));
    EXPECT_EQ(makeDatumZeit(makeDatum(1, 2, 2019), makeUhrzeit(13, 14, 15)), time_from_string("2019-02-01 13:14:15"));
    EXPECT_TRUE(makeDatumZeit(makeDatum(1, 2, 2019), makeUhrzeit(99, 0, 0)).is_not_a_date_time());
    EXPECT_EQ(isSchaltjahr(2000), 1);
    EXPECT_EQ(isSchaltjahr(1900), 0);

    EXPECT_FALSE(isGueltigesDatum("1.2.2019", "dd.MM.yyyy"));
    EXPECT_TRUE(isGueltigesDatum("29022020", "ddMMyyyy"));
    EXPECT_FALSE(isGueltigesDatum("31042019", "ddMMyyyy"));
    EXPECT_FALSE(isGueltigesDatum("xx022020", "ddMMyyyy"));
    EXPECT_TRUE(isGueltigesDatum("2019", "yyyy"));
    EXPECT_FALSE(isGueltigesDatum("abc", "abc"));
}

TEST(Datum, TwoDigitYearsEndWithTheCurrentYear)
{
    static int64_t sekunden;
    sekunden = (time_from_string("2026-06-01 12:00:00") - time_from_string("1970-01-01 00:00:00")).total_seconds();
    setUtcSekundenQuelle([] { return sekunden; });
    EXPECT_EQ(ergaenzeJahrhundert(26), 2026);
    EXPECT_EQ(ergaenzeJahrhundert(27), 1927);
    EXPECT_EQ(ergaenzeJahrhundert(19), 2019);
    // 29 February of 2019: no leap year.
    EXPECT_FALSE(isGueltigesDatum("290219", "ddMMyy"));
    EXPECT_TRUE(isGueltigesDatum("290220", "ddMMyy"));
    setUtcSekundenQuelle(nullptr);
}

TEST(TeilbekanntesDatum, KindsOfPartialKnowledge)
{
    struct Fall {
        const char* wert;
        uint32_t art;
        uint32_t fehler;
    } cases[] = {
        {"00.05.2019", TagOptional, 0},    {"00.00.2019", TagOptional, 53},   {"0.05.2019", TagOptional, 60},
        {"15.05.0000", TagOptional, 55},   {"15.0.2019", TagOptional, 54},    {"00.00.2019", MonatOptional, 0},
        {"15.00.2019", MonatOptional, 56}, {"00.0.2019", MonatOptional, 59},  {"15.0.2019", MonatOptional, 57},
        {"0.00.2019", MonatOptional, 61},  {"00.00.0000", MonatOptional, 55}, {"0.05.2019", MonatOptional, 60},
        {"00.00.0000", JahrOptional, 0},   {"00.05.0000", JahrOptional, 58},  {"15.00.0000", JahrOptional, 58},
        {"00.0.0000", JahrOptional, 62},   {"00.0.2019", JahrOptional, 59},   {"0.0.2019", JahrOptional, 61},
        {"15.0.2019", JahrOptional, 57},   {"15.00.2019", JahrOptional, 56},  {"0.05.2019", JahrOptional, 60},
        {"00.00.0000", Bekannt, 0},
    };
    for (const Fall& c : cases) {
        EXPECT_EQ(pruefeTeilbekanntheit(DatumText(c.wert, "d.M.yyyy"), c.art), c.fehler) << c.wert << " " << c.art;
    }
    try {
        pruefeTeilbekanntheit(DatumText("01.01.2019", "d.M.yyyy"), 4);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unbekannte Art der Teilbekanntheit: '4");
    }
}

TEST(TeilbekanntesDatum, PartsWithAndWithoutSeparator)
{
    DatumText t("00.05.2019", "dd.MM.yyyy");
    EXPECT_EQ(getTeil(t, DatumsTeilPlatzhalter::Monat), "05");
    EXPECT_TRUE(isUnbekannt(t, DatumsTeilPlatzhalter::Tag));
    EXPECT_FALSE(isJahrUnbekannt(t));
    EXPECT_TRUE(setzeFallsUnbekannt(t, DatumsTeilPlatzhalter::Tag, "17"));
    EXPECT_FALSE(setzeFallsUnbekannt(t, DatumsTeilPlatzhalter::Monat, "01"));
    EXPECT_EQ(t.value, "17.05.2019");
    EXPECT_FALSE(setzeTeil(t, DatumsTeilPlatzhalter::Tag, "17"));

    DatumText ohne("00052019", "ddMMyyyy");
    Ersetzungsliste liste;
    ersetzeUnbekannte(ohne, liste);
    EXPECT_EQ(ohne.value, "01052019");
    ASSERT_EQ(liste.size(), 1u);
    setzeUnbekannteZurueck(ohne, liste);
    EXPECT_EQ(ohne.value, "00052019");

    DatumText alle("00.00.0000", "dd.MM.yyyy");
    Ersetzungsliste drei;
    ersetzeUnbekannte(alle, drei);
    EXPECT_EQ(alle.value, "01.01.2000");
    EXPECT_EQ(drei.size(), 3u);

    // Values that do not reach their part are neither read nor written past.
    DatumText kurz("01.02", "dd.MM.yyyy");
    EXPECT_EQ(getTeil(kurz, DatumsTeilPlatzhalter::Jahr), "");
    EXPECT_FALSE(setzeTeil(kurz, DatumsTeilPlatzhalter::Jahr, "2019"));
    DatumText stumpf("0105", "ddMMyyyy");
    EXPECT_EQ(getTeil(stumpf, DatumsTeilPlatzhalter::Jahr), "");
    EXPECT_FALSE(setzeTeil(stumpf, DatumsTeilPlatzhalter::Jahr, "2019"));
    EXPECT_EQ(stumpf.value, "0105");
    DatumText halb("01052", "ddMMyyyy");
    EXPECT_EQ(getTeil(halb, DatumsTeilPlatzhalter::Jahr), "2");

    // The hour letter is its own first separator, so no component holds it.
    try {
        getTeil(DatumText("10:15", "HH:mm"), DatumsTeilPlatzhalter::Stunde);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Illegales TeilbekanntesDatum HH:mm, H");
    }
}

TEST(TeilbekanntesDatum, CompletingAndLatestInstant)
{
    DatumText ende("00.00.2019", "dd.MM.yyyy");
    TeilbekanntesDatum::ergaenze(ende, DatumErgaenzungsModus::Ende);
    EXPECT_EQ(ende.value, "31.12.2019");
    DatumText anfang("00.00.2019", "dd.MM.yyyy");
    TeilbekanntesDatum::ergaenze(anfang, DatumErgaenzungsModus::Anfang);
    EXPECT_EQ(anfang.value, "01.01.2019");
    DatumText februar("00.02.2020", "dd.MM.yyyy");
    TeilbekanntesDatum::ergaenze(februar, DatumErgaenzungsModus::Ende);
    EXPECT_EQ(februar.value, "29.02.2020");

    EXPECT_EQ(spaetesterZeitpunkt(DatumText("00.00.2019", "dd.MM.yyyy")), time_from_string("2019-12-31 23:59:59.998"));
    EXPECT_EQ(spaetesterZeitpunkt(DatumText("00.05.2019", "dd.MM.yyyy")), time_from_string("2019-05-31 23:59:59.997"));
    EXPECT_EQ(spaetesterZeitpunkt(DatumText("15.05.2019", "dd.MM.yyyy")), time_from_string("2019-05-15 00:00:00"));
    EXPECT_EQ(spaetesterZeitpunkt(DatumText("00.00.0000", "dd.MM.yyyy")), time_from_string("4000-12-31 23:59:59.999"));
    EXPECT_EQ(spaetesterZeitpunkt(DatumText("00.02.0000", "dd.MM.yyyy")), time_from_string("4000-02-29 23:59:59.998"));
}

// Fixed-width patterns are read without the expression; every value, fitting
// or not, must come out as the expression reads it.
TEST(Datum, DirectReadingAgreesWithTheExpression)
{
    const char* const fest[] = {"dd.MM.yyyy", "dd.MM.",    "MM.yyyy",  "yyyy",
                                "MM",         "dd",        "ddMMyyyy", "yyyy-MM-dd'T'HH:mm:ss",
                                "HH:mm",      "MM/dd/yyyy"};
    const char* const variabel[] = {"d.M.yyyy",
                                    "dd.M.yyyy",
                                    "ddMMyy",
                                    "dd.dd",
                                    "",
                                    ".",
                                    "H:mm",
                                    "dd.MM.yyyyy",
                                    "dd\xc2\xa7"
                                    "MM"};
    const std::string werte[] = {"",
                                 "01.02.2019",
                                 "29.02.2019",
                                 "29.02.2020",
                                 "29.02.1900",
                                 "31.04.2019",
                                 "31.12.9999",
                                 "01.01.1399",
                                 "00.00.0000",
                                 "39.19.2019",
                                 "41.02.2019",
                                 "01.22.2019",
                                 "+1.02.2019",
                                 "-1.02.2019",
                                 "01.02.+019",
                                 "01.02.20190",
                                 "01.02.201",
                                 "011.02.2019",
                                 " 01.02.2019",
                                 "01.02.2019 ",
                                 "01.02.2019\n",
                                 "01\n02.2019",
                                 "0a.02.2019",
                                 "01/02/2019",
                                 "01-02-2019",
                                 "01020.2019",
                                 "01.02.",
                                 "01.02",
                                 "02.2019",
                                 "13.2019",
                                 "2019",
                                 "12",
                                 "13",
                                 "3",
                                 "01022019",
                                 "2019-02-28T23:59:59",
                                 "2019-02-29T12:00:00",
                                 "2019-02-28T24:00:00",
                                 "2019-02-28T23:60:00",
                                 "2019-02-28X23:59:59",
                                 "23:59",
                                 "29:00",
                                 "12/31/2019",
                                 "01\xc3\xa9"
                                 "02.2019",
                                 "\xff"
                                 "1.02.2019",
                                 std::string("01\0"
                                             "02.2019",
                                             10)};
    for (const char* muster : fest) {
        for (const std::string& wert : werte) {
            SCOPED_TRACE(std::string(muster) + " <- \"" + wert + "\"");
            std::optional<std::vector<uint16_t>> direkt = leseZahlenDirekt(wert, muster);
            ASSERT_TRUE(direkt.has_value());
            std::vector<uint16_t> perAusdruck = leseZahlenPerAusdruck(wert, muster);
            EXPECT_EQ(*direkt, perAusdruck);
            Datumsteile teile;
            std::vector<char> reihenfolge = getTeilreihenfolge(muster);
            if (perAusdruck.size() == reihenfolge.size()) {
                for (std::size_t i = 0; i < reihenfolge.size(); ++i) {
                    teile[reihenfolge[i]] = perAusdruck[i];
                }
            }
            EXPECT_EQ(ausgang([&] { return parseDatumText(DatumText(wert, muster)); }),
                      ausgang([&] { return datumAusTeilen(teile); }));
            EXPECT_EQ(zerlegeDatum(wert, muster), teile);
        }
    }
    for (const char* muster : variabel) {
        SCOPED_TRACE(muster);
        EXPECT_FALSE(leseZahlenDirekt("01.02.2019", muster).has_value());
    }
}
