// The asset register's rules in the partial check: a rule runs in the case of
// the field it reports on (a rule of the global pass too), and a per-line rule
// for the requested line alone.

#include "rules/iface/ILogger.h"
#include "rules/value/DatenImpl.h"
#include "rules/value/ErgebnisFacade.h"
#include "rules/value/ValidierungsModus.h"
#include "validator/ERValidator_tavik_77_2019.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace kavronrules_48_0;
using namespace tavik_77_2019;

namespace {

struct Freigabe {
    void operator()(const ERValidator_tavik_77_2019* v) const { ReleaseERValidator_tavik_77_2019(v); }
};

const std::string kRegister = "/AVEUER/AnlEUERAnlV811/";
const std::string kKfz = kRegister + "6007311";   // designation of a vehicle
const std::string kDatum = kRegister + "6007326"; // its date

struct Wert {
    std::string feld;
    int32_t zeile;
    std::string wert;
};

// Rule number, field and line of the register findings of a partial check
// of the values `gefragt`. A partial run reads only the values it is asked
// for, so a case asks for every value its rules read.
std::vector<std::string> teilpruefung(const std::vector<Wert>& werte, const std::vector<RtExternalIdentifier>& gefragt)
{
    std::unique_ptr<const ERValidator_tavik_77_2019, Freigabe> v(ErzeugeERValidator_tavik_77_2019());
    DatenImpl daten;
    for (const Wert& w : werte) daten.addWert(RtExternalIdentifier(w.feld, {1, w.zeile}, -2), w.wert);
    std::vector<RtExternalIdentifier> kopie = gefragt;
    std::set<IIdentifier*> kontexte;
    for (RtExternalIdentifier& g : kopie) kontexte.insert(&g);
    ErgebnisFacade sink;
    LoggerImpl logger;
    ValidierungsModus modus;
    v->check(&daten, kontexte, {}, &sink, modus, &logger);
    std::vector<std::string> b;
    for (const ErgebnisEintrag& e : sink.getEntries()) {
        if (e.feld.getFeldId().rfind(kRegister, 0) != 0) continue;
        b.push_back(e.regelId + " " + e.feld.getFeldId().substr(kRegister.size()) + " " +
                    std::to_string(e.feld.getIndices().back()));
    }
    return b;
}

RtExternalIdentifier wert(const std::string& feld, int32_t zeile) { return RtExternalIdentifier(feld, {1, zeile}, -2); }

} // namespace

TEST(RegisterTeilpruefung, PerLineRulesCheckTheRequestedLineOnly)
{
    // Lines 3 and 5 of the vehicles carry a date and no designation; the
    // designation's rule runs for the line of the designation asked for.
    const std::vector<Wert> werte = {{kDatum, 3, "01.07.2019"}, {kDatum, 5, "01.08.2019"}};
    EXPECT_EQ(teilpruefung(werte, {wert(kKfz, 3), wert(kDatum, 3), wert(kDatum, 5)}),
              (std::vector<std::string>{"606507 6007311 3"}));
    EXPECT_EQ(teilpruefung(werte, {wert(kKfz, 5), wert(kDatum, 3), wert(kDatum, 5)}),
              (std::vector<std::string>{"606507 6007311 5"}));
    EXPECT_TRUE(teilpruefung(werte, {wert(kKfz, 4), wert(kDatum, 3), wert(kDatum, 5)}).empty());
    // A line beyond 99 is no binding at all.
    EXPECT_TRUE(teilpruefung(werte, {wert(kKfz, 100), wert(kDatum, 3), wert(kDatum, 5)}).empty());
}

TEST(RegisterTeilpruefung, ARuleRunsUnderTheFieldItReportsOn)
{
    // A disposal of company shares and no correction of the profit in the
    // main form: the global rule runs in the case of the disposals' total.
    const std::string summe = kRegister + "6007421", zeile = kRegister + "6007420";
    const std::vector<Wert> werte = {{zeile, 1, "12,00"}, {summe, 1, "12,00"}};
    const RtExternalIdentifier gesamt = wert("/EUER/AnlEUER803/6006902", 1);
    const RtExternalIdentifier korrektur = wert("/EUER/AnlEUER803/6006903", 1);
    EXPECT_EQ(teilpruefung(werte, {wert(summe, 1), gesamt, korrektur}), (std::vector<std::string>{"600649 6007421 1"}));
    // Asked for the item line, it does not run.
    EXPECT_TRUE(teilpruefung(werte, {wert(zeile, 1), gesamt, korrektur}).empty());
}
