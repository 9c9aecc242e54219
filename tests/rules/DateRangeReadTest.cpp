#include "RegellaufHilfe.h"

#include "rules/value/DarstellungsInformation.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <gtest/gtest.h>

using namespace kavronrules_48_0;
using namespace rulefixture;
using boost::gregorian::date;

namespace {

struct Fall {
    const char* was;
    RtInternalIdentifier id;
    date anfang;
    date ende;
};

void pruefe(Regellauf& h, const std::vector<Fall>& faelle)
{
    ASSERT_TRUE(h.sink.getEntries().empty()) << h.sink.getEntries()[0].text;
    for (const auto& f : faelle) {
        const ZOPDate anfang = h.controller->getDateRangeStart(f.id);
        const ZOPDate ende = h.controller->getDateRangeEnd(f.id);
        ASSERT_TRUE(anfang.hasValue() && ende.hasValue()) << f.was;
        EXPECT_EQ(anfang.getTime().date(), f.anfang) << f.was;
        EXPECT_EQ(ende.getTime().date(), f.ende) << f.was;
        EXPECT_FALSE(anfang.isDefaultForAbsent() || anfang.isInaccessible() || ende.isDefaultForAbsent() ||
                     ende.isInaccessible())
            << f.was;
    }
}

} // namespace

TEST(DateRangeReadTest, HalvesAreCompletedAtTheirEndOfThePeriod)
{
    Regellauf h({{"/EUER/Posten/E121", {1, 1}, -2, "01.01.2019-31.03.2019"},
                 {"/EUER/Posten/E122", {1, 1}, -2, "01.12-31.01"},
                 {"/EUER/Posten/E122", {1, 2}, -2, "01.02-28.02"},
                 {"/EUER/Posten/E123", {1, 1}, -2, "02.2019-03.2019"},
                 {"/EUER/Allg/E120", {1, 1}, -2, "15.03.2019"}});
    pruefe(h, {
                  {"full dates", RtInternalIdentifier("E121", {1, 1}, -2), date(2019, 1, 1), date(2019, 3, 31)},
                  // The end before the begin belongs to the following year.
                  {"across the turn of the year", RtInternalIdentifier("E122", {1, 1}, -2), date(2019, 12, 1),
                   date(2020, 1, 31)},
                  {"within the assessment year", RtInternalIdentifier("E122", {1, 2}, -2), date(2019, 2, 1),
                   date(2019, 2, 28)},
                  {"months: first and last day", RtInternalIdentifier("E123", {1, 1}, -2), date(2019, 2, 1),
                   date(2019, 3, 31)},
              });

    // No value: no date, with the flags of the field.
    const ZOPDate fehlt = h.controller->getDateRangeEnd(RtInternalIdentifier("E121", {1, 2}, -2));
    EXPECT_FALSE(fehlt.hasValue());
    EXPECT_TRUE(fehlt.isDefaultForAbsent());
    // A field that is not a range gives a date without value and flags.
    const ZOPDate keinBereich = h.controller->getDateRangeStart(RtInternalIdentifier("E120", {1, 1}, -2));
    EXPECT_FALSE(keinBereich.hasValue());
    EXPECT_FALSE(keinBereich.isDefaultForAbsent() || keinBereich.isInaccessible());
}

TEST(DateRangeReadTest, OptionalLeadingZerosInTheSettings)
{
    DarstellungsInformation info;
    info.setWert("DatumTrenner", ".");
    info.setWert("DatumBereichTrenner", "/");
    info.setWert("DatumReihenfolge", "TMJ");
    info.setWert("DatumNullenOptional", "j");
    Regellauf h({{"/EUER/Posten/E121", {1, 1}, -2, "1.2.2019/31.3.2019"},
                 {"/EUER/Posten/E121", {1, 2}, -2, "01.04.2019/30.06.2019"},
                 {"/EUER/Posten/E123", {1, 1}, -2, "2.2019/3.2019"}},
                false, info);
    // A stored half without leading zeros is read as well.
    h.registry().addField(RtInternalIdentifier("E121", {1, 3}, -2), "1.7.2019/3.8.2019", "1.7.2019-3.8.2019");
    pruefe(
        h,
        {
            {"one-digit day and month", RtInternalIdentifier("E121", {1, 1}, -2), date(2019, 2, 1), date(2019, 3, 31)},
            {"two digits all the same", RtInternalIdentifier("E121", {1, 2}, -2), date(2019, 4, 1), date(2019, 6, 30)},
            {"one-digit months", RtInternalIdentifier("E123", {1, 1}, -2), date(2019, 2, 1), date(2019, 3, 31)},
            {"stored without leading zeros", RtInternalIdentifier("E121", {1, 3}, -2), date(2019, 7, 1),
             date(2019, 8, 3)},
        });
}
