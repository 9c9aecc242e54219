/*
 * Checks the carried state data and the services that answer from it. One set of tests parses and
 * inspects the data itself, recomputing each sample number's check digit with a separate
 * calculation. The other asks the services about the same states, offices and sample numbers,
 * including keys the data does not hold, and expects an empty answer or an untouched output there.
 */
#include "host/lib/StandInHostServices.h"
#include "host/lib/Steuerdaten.h"

#include "util/TavikException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using tavik::exception::TavikException;
using tavik::host::StandInHostServices;
using tavik::host::Steuerdaten;

// An independent reckoning of the four check-digit methods, to hold the
// carried data to the sample numbers its comment promises.
int erwartetePruefziffer(const std::string& nr, const Steuerdaten::Verfahren& v)
{
    // Turns one character into its value with no check, so the number must consist of digits.
    auto d = [&nr](std::size_t i) { return nr[i] - '0'; };
    int s = 0;
    if (v.name == "2er-Verfahren") {
        for (std::size_t i = 0; i < v.summanden.size(); ++i) {
            int x = ((d(i) + v.summanden[i]) % 10) * v.faktoren[i];
            // Digits are summed until one remains: a product of 96 becomes 15, then 6.
            while (x >= 10) {
                x = x / 10 + x % 10;
            }
            s += x;
        }
        return s % 10 == 0 ? 0 : 10 - s % 10;
    }
    for (std::size_t i = 0; i < 12; ++i) {
        const int p = d(i) * v.faktoren[i];
        // In the modified method a product of 10 or more counts as its last digit plus one, so 14
        // counts as 5.
        s += (v.name == "modifiziertes 11er-Verfahren" && p >= 10) ? p % 10 + 1 : p;
    }
    if (v.name == "modifiziertes 11er-Verfahren") {
        return s % 10 == 0 ? 0 : 10 - s % 10;
    }
    if (v.name == "11er-Verfahren-NRW") {
        // This method takes the remainder itself. A remainder of 10 equals no single digit, so the
        // caller's comparison then fails.
        return s % 11;
    }
    return s % 11 == 0 ? 0 : 11 - s % 11;
}

TEST(Steuerdaten, CarriedDataHoldEveryStateAndTheSampleNumbersAreValid)
{
    const Steuerdaten& daten = Steuerdaten::eingebaut();
    EXPECT_EQ(daten.laender.size(), 4u);
    for (const std::string nr : {"2166040123458", "3105011223340", "4107022334456", "9198012345670"}) {
        // The key is nested in the number: 2166040123458 belongs to state 21 and office 2166, and
        // its thirteenth digit, 8, is the check digit.
        const auto& land = daten.laender.at(std::stoi(nr.substr(0, 2)));
        EXPECT_EQ(daten.finanzaemter.count(std::stoi(nr.substr(0, 4))), 1u) << nr;
        EXPECT_EQ(erwartetePruefziffer(nr, land.verfahren), nr[12] - '0') << nr << " " << land.verfahren.name;
    }
}

TEST(Steuerdaten, FaultyRecordsNameTheirLine)
{
    const std::string land = "land;21;NA;Nordaue\n";
    const std::string ok = land + "format;21;3;2;0;4;;/;/;\nverfahren;21;11er-Verfahren;1 2 3 4 5 6 7 8 9 1 2 3;\n";
    // The complete text must pass first; otherwise the rejections below could stem from the shared
    // state line instead of the fault each case adds.
    EXPECT_NO_THROW(Steuerdaten::parse(ok));
    struct Fall {
        std::string text;
        std::string expected;
    };
    const std::vector<Fall> cases = {
        {"wer;1\n", "line 1"},
        {land + "land;21;XX;doppelt\n", "line 2"},
        {"finanzamt;2101;ohne Land\n", "line 1"},
        {land + "finanzamt;210;kurz\n", "line 2"},
        {land + "format;21;3;2;0;3;;/;/;\n", "line 2"},
        {land + "format;21;3;2;0;4;;/;/\n", "line 2"},
        {land + "verfahren;21;11er-Verfahren;1 2 3;\n", "line 2"},
        {land + "verfahren;21;11er-Verfahren;1 2 3 4 5 6 7 8 9 1 2 x;\n", "line 2"},
        {land, "without a format"},
    };
    for (const auto& c : cases) {
        try {
            Steuerdaten::parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const TavikException& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(StandInHostServices, AnswersFromTheData)
{
    StandInHostServices s;
    EXPECT_TRUE(s.isFinanzamtBekannt(9198));
    EXPECT_FALSE(s.isFinanzamtBekannt(9197));
    EXPECT_EQ(s.getLandeskuerzel(91), "SU");
    EXPECT_EQ(s.getLandeskuerzel(5), "");
    EXPECT_TRUE(s.isLaenderkuerzelBekannt("NA"));
    EXPECT_FALSE(s.isLaenderkuerzelBekannt("na"));
    EXPECT_TRUE(s.isEWAzFinanzamtBekannt(2166));
    EXPECT_FALSE(s.isEWAzFinanzamtBekannt(2101));
    EXPECT_EQ(s.getTeleNummerAusschluesse(), (std::set<std::string>{"XXX", "ZZZ"}));
    EXPECT_EQ(s.getMuster(91).size(), 1u);
    EXPECT_TRUE(s.getMuster(41).empty());

    const auto f = s.getFormatierung(41);
    EXPECT_EQ(f->getBezirkLaenge(), 4);
    EXPECT_EQ(f->getUnterscheidungsnummerLaenge(), 3);
    EXPECT_EQ(f->getTrenner1(), "-");
    // An unknown state yields a record with zero lengths and empty texts, not null, so callers can
    // read it without a check.
    const auto leer = s.getFormatierung(77);
    EXPECT_EQ(leer->getBezirkLaenge(), 0);
    EXPECT_EQ(leer->getPraefix(), "");

    // The arguments are cut from sample 3105011223340: state 31, office 3105, then 0112 read as
    // the number 112.
    const auto v = s.getPruefziffernverfahren(31, 3105, 112);
    EXPECT_EQ(v->getName(), "2er-Verfahren");
    EXPECT_EQ(v->getFaktoren().size(), 12u);
    EXPECT_EQ(v->getSummanden().size(), 12u);
    EXPECT_EQ(s.getPruefziffernverfahren(77, 7701, 1)->getName(), "");
}

TEST(StandInHostServices, RecordsOutliveTheServicesOverTheirOwnData)
{
    // The caller owns the records; it may delete the services first.
    auto s = std::make_unique<StandInHostServices>(Steuerdaten(Steuerdaten::eingebaut()));
    const auto f = s->getFormatierung(41);
    const auto v = s->getPruefziffernverfahren(31, 3105, 112);
    // The services were built on their own copy of the data, which goes with them here, so the
    // records must not point into it.
    s.reset();
    EXPECT_EQ(f->getTrenner1(), "-");
    EXPECT_EQ(f->getBezirkLaenge(), 4);
    EXPECT_EQ(v->getName(), "2er-Verfahren");
    EXPECT_EQ(v->getFaktoren().size(), 12u);
}

TEST(StandInHostServices, PrintFormFollowsTheStatesLayout)
{
    StandInHostServices s;
    struct Fall {
        const char* stnr;
        int answer;
        const char* druck;
    };
    // The fifth digit is dropped where the middle group has three digits: 9198 0 123 45670 prints
    // as 198/123/45670. State 41 has four there, so 0 2233 4456 gives 2233-4456. The failing cases
    // are an unknown state, a missing digit, a letter and an empty text.
    const Fall cases[] = {
        {"9198012345670", 0, "198/123/45670"},  {"2166040123458", 0, "66/401/23458"},
        {"3105011223340", 0, "0105 112 23340"}, {"4107022334456", 0, "107-2233-4456"},
        {"7707012345670", 1, "vorher"},         {"919801234567", 1, "vorher"},
        {"91980123456x0", 1, "vorher"},         {"", 1, "vorher"},
    };
    for (const auto& c : cases) {
        std::string druck = "vorher";
        EXPECT_EQ(s.getDrucksteuernummer(c.stnr, druck), c.answer) << c.stnr;
        EXPECT_EQ(druck, c.druck) << c.stnr;
    }
}

} // namespace
