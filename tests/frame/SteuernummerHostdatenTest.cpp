// Tax numbers against the stand-in host's own tax data: each state of the
// data file uses another check-digit method, and each has its own display
// layout. The expected check digits were worked out by hand from the methods.
#include "comp/tavikzop2/adapter/DefdatenSteuernummerImpl.h"
#include "host/lib/StandInHostServices.h"
#include "rules/verifier/SteuernummerVerifier.h"

#include <gtest/gtest.h>

namespace {

using kavronrules_48_0::SteuernummerVerifier;

// A row pairs one number with its twin: the two differ in the last digit alone, so a refusal of
// the second can come only from the check digit.
struct Fall {
    const char* methode;
    const char* gueltig;
    const char* falschePruefziffer;
};

// The leading digits choose the method: "9198012345670" belongs to state 91 and is looked up under
// 9198.
const Fall kFaelle[] = {
    {"11er-Verfahren", "9198012345670", "9198012345671"},
    {"modifiziertes 11er-Verfahren", "2166040765431", "2166040765432"},
    {"2er-Verfahren", "3105011223340", "3105011223341"},
    {"11er-Verfahren-NRW", "4107022334456", "4107022334457"},
};

TEST(SteuernummerHostdaten, EveryMethodOfTheDataAcceptsAValidAndRefusesAWrongCheckDigit)
{
    tavik::host::StandInHostServices host;
    const tavik::zop2::DefdatenSteuernummerImpl defdaten(&host);
    auto& verifier = SteuernummerVerifier::getInstance();
    for (const Fall& fall : kFaelle) {
        SCOPED_TRACE(fall.methode);
        // The count given to std::string cuts off the front of the literal: 2 characters give 91,
        // and 4 in the next step give 9198.
        const int land = std::stoi(std::string(fall.gueltig, 2));
        // Without this comparison a number could pass verify() by a method other than the one the
        // row names.
        EXPECT_EQ(host.getPruefziffernverfahren(land, std::stoi(std::string(fall.gueltig, 4)), 1)->getName(),
                  fall.methode);
        EXPECT_EQ(verifier.verify(fall.gueltig, &defdaten), 0);
        EXPECT_EQ(verifier.verify(fall.falschePruefziffer, &defdaten), 1005);
    }
}

TEST(SteuernummerHostdaten, DisplayFormOfEveryStateLayoutConvertsBothWays)
{
    tavik::host::StandInHostServices host;
    const tavik::zop2::DefdatenSteuernummerImpl defdaten(&host);
    auto& verifier = SteuernummerVerifier::getInstance();
    for (const Fall& fall : kFaelle) {
        SCOPED_TRACE(fall.gueltig);
        const auto anzeige = verifier.convertBack(fall.gueltig, &defdaten);
        ASSERT_TRUE(anzeige.ok()) << anzeige.fehler;
        // The form must really differ; two conversions that changed nothing would pass the round
        // trip below as well.
        EXPECT_NE(anzeige.wert, fall.gueltig);
        const auto zurueck = verifier.convert(anzeige.wert, &defdaten);
        ASSERT_TRUE(zurueck.ok()) << anzeige.wert << ": " << zurueck.fehler;
        EXPECT_EQ(zurueck.wert, fall.gueltig);
    }
}

} // namespace
