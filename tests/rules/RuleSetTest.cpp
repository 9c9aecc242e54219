/*
 * Runs the small fixture rule set over one shared set of field values and compares the findings
 * with a fixed list. Lauf ties the parts together: add fills the data, validate hands them to a
 * ValidationCommand that writes into the sink, and befunde copies the sink's entries into plain
 * Befund values. fuelle has to run before validate, since the expected findings rest on its
 * values. The later tests vary the mode, the kind of rule and the scope of the run.
 */
#include "RuleFixtureMeta.h"
#include "TestRegelwerk.h"

#include "rules/iface/ILogger.h"
#include "rules/run/ValidationCommand.h"
#include "rules/value/DatenImpl.h"
#include "rules/value/ErgebnisFacade.h"

#include <gtest/gtest.h>

using namespace kavronrules_48_0;
using namespace rulefixture;

namespace {

struct Befund {
    uint32_t art;
    std::string kategorie, regelId, feld;
    std::vector<int32_t> indices;
    int32_t lfdNr;
    std::string text;
    // Text and position count as much as the rule id, so a finding with the right rule on the
    // wrong line compares unequal.
    bool operator==(const Befund& o) const
    {
        return art == o.art && kategorie == o.kategorie && regelId == o.regelId && feld == o.feld &&
               indices == o.indices && lfdNr == o.lfdNr && text == o.text;
    }
};

// GoogleTest uses this operator to print a finding when a comparison fails; without it the output
// would be raw bytes.
std::ostream& operator<<(std::ostream& out, const Befund& b)
{
    out << b.art << " " << b.kategorie << " " << b.regelId << " " << b.feld << "@" << b.lfdNr << "[";
    for (int32_t i : b.indices) out << i << ",";
    return out << "] " << b.text;
}

// The command receives raw pointers to these members, so a Lauf has to outlive its run. Tests
// build a new one per case, which keeps the values and findings of different cases apart.
struct Lauf {
    MetaDataValidierung meta;
    LoggerImpl logger;
    DatenImpl daten;
    ErgebnisFacade sink;
    ValidatorIntern regeln;

    void add(const char* name, std::vector<int32_t> indices, int32_t lfdNr, const char* value)
    {
        daten.addWert(RtExternalIdentifier(name, std::move(indices), lfdNr), value);
    }
    std::string pfad(const char* name, std::vector<int32_t> indices, int32_t lfdNr)
    {
        return daten.getPfad(RtExternalIdentifier(name, std::move(indices), lfdNr));
    }
    std::vector<Befund> befunde() const
    {
        std::vector<Befund> out;
        for (const auto& e : sink.getEntries())
            out.push_back(
                {e.art, e.kategorie, e.regelId, e.feld.getFeldId(), e.feld.getIndices(), e.feld.getLfdNr(), e.text});
        return out;
    }
    void validate(uint32_t regelart = 3, uint32_t stopMode = 2)
    {
        ValidierungsModus modus;
        modus.regelart = regelart;
        modus.stopMode = stopMode;
        ValidationCommand command(&regeln, modus, &meta, &logger);
        command.validate(&daten, {}, &sink);
    }
};

void fuelle(Lauf& l)
{
    // The three items add up to 4000 against a total of 3000, which trips the sum rule, and two of
    // them lie above the limit of 1000. E100 gets no value, so the mandatory rule fires; the text
    // in E111 gives the formal finding.
    l.add("/EUER/Posten/E110", {1, 1}, -2, "500,00");
    l.add("/EUER/Posten/E110", {1, 2}, -2, "1500,00");
    l.add("/EUER/Posten/E110", {1, 3}, -2, "2000,00");
    l.add("/EUER/Allg/E101", {1, 1}, -2, "3000,00");
    l.add("/EUER/Posten/E112", {1, 2}, -2, "X");
    l.add("/EUER/Posten/E111", {1, 1}, -2, "abc");
    // Two partners, delivered as occurrences 3 and 1; the first value seen is
    // that of occurrence 3, which so becomes the first partner inside the
    // run. Only occurrence 3 has its amount.
    l.add("/SE/Allg/S201", {1, 1}, 3, "Anna");
    l.add("/SE/Allg/S200", {1, 1}, 3, "10,00");
    l.add("/SE/Allg/S201", {1, 1}, 1, "Bert");
}

} // namespace

TEST(RuleSetTest, RunsEndToEnd)
{
    Lauf l;
    fuelle(l);
    l.validate();
    // The order matters: the formal finding comes first, then the rules in the order in which
    // runRules starts them. The first text is taken from the result itself, so for that entry the
    // other fields carry the comparison; the empty check keeps index 0 from being read when there
    // are no findings.
    const std::vector<Befund> want{
        {ErgebnisEintrag::Fehler,
         "formalePruefung",
         "zahlHatUngueltigeZeichen",
         "/EUER/Posten/E111",
         {1, 1},
         -2,
         l.befunde().empty() ? "" : l.befunde()[0].text},
        {ErgebnisEintrag::Fehler,
         "/EUER/Allg/Euer_100001",
         "100001",
         "/EUER/Allg/E100",
         {1, 1},
         -2,
         "Der Betrag im Feld $" + l.pfad("/EUER/Allg/E100", {1, 1}, -2) + "$ muss angegeben werden."},
        {ErgebnisEintrag::Fehler,
         "/EUER/Posten/Euer_100002",
         "100002",
         "/EUER/Posten/E110",
         {1, 2},
         -2,
         "Der Posten 1500,00 in Zeile 2 ist zu hoch."},
        {ErgebnisEintrag::Fehler,
         "/EUER/Posten/Euer_100002",
         "100002",
         "/EUER/Posten/E110",
         {1, 3},
         -2,
         "Der Posten 2000,00 in Zeile 3 ist zu hoch."},
        {ErgebnisEintrag::Fehler,
         "/EUER/Posten/Euer_100003",
         "100003",
         "/EUER/Allg/E101",
         {1, 1},
         -2,
         "Die Summe der Posten weicht vom Feld $" + l.pfad("/EUER/Allg/E101", {1, 1}, -2) + "$ ab."},
        // The error arose on line 2; the finding stands at the first binding.
        {ErgebnisEintrag::Fehler,
         "/EUER/Posten/Euer_100004",
         "100004",
         "/EUER/Posten/E112",
         {1, 1},
         -2,
         "Es trat ein Fehler beim Auswerten der Datenprüfung auf: Fehlerhafte Codeerzeugung: Bei Strings sind nur "
         "die Vergleichsoperatoren '==' und '!=' erlaubt."},
        // Reported under the occurrence the data gave the partner.
        {ErgebnisEintrag::Fehler,
         "/SE/Allg/SE_200001",
         "200001",
         "/SE/Allg/S200",
         {1, 1},
         1,
         "Partner 1: Feld $" + l.pfad("/SE/Allg/S200", {1, 1}, 1) + "$ fehlt."},
    };
    const auto got = l.befunde();
    // Has to stop the test on a mismatch, because the loop below indexes got with positions of
    // want.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
}

TEST(RuleSetTest, ModesAndKinds)
{
    {
        Lauf l;
        fuelle(l);
        l.validate(3, 0); // formal check only
        EXPECT_EQ(l.befunde().size(), 1u);
    }
    {
        Lauf l;
        fuelle(l);
        l.validate(3, 1); // rules only without formal errors
        EXPECT_EQ(l.befunde().size(), 1u);
    }
    {
        Lauf l;
        fuelle(l);
        l.validate(1); // hint rules: no formal error reaches the sink, no rule here is one
        EXPECT_TRUE(l.befunde().empty());
    }
    {
        Lauf l;
        fuelle(l);
        EXPECT_THROW(l.validate(7), std::runtime_error);
    }
}

TEST(RuleSetTest, PartialRunOverOneLine)
{
    Lauf l;
    fuelle(l);
    ValidierungsModus modus;
    ValidationCommand command(&l.regeln, modus, &l.meta, &l.logger);
    RtExternalIdentifier zeile3("/EUER/Posten/E110", {1, 3}, -2);
    command.validatePartially(&l.daten, {&zeile3}, {}, &l.sink);
    const auto got = l.befunde();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].regelId, "100002");
    EXPECT_EQ(got[0].indices, (std::vector<int32_t>{1, 3}));
}
