// The rule class's engine driven by a recording controller: run orders,
// area tests, index vectors and timing names of the full run, and the
// checkers of the partial run.

#include "validator/RegelSatz.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "validator/Meta_tavik_77_2019.h"
#include "validator/R_tavik_77_2019.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tavik_77_2019;
using kavronrules_48_0::RtInternalIdentifier;

namespace {

// Records the hooks; areaPresent answers from the areas and first indices
// the test declares present (UNKNOWN for those declared unknown).
struct AufzeichnenderController {
    // Area name to the first indices it is present for. {"SE", {2}} means the area SE exists for
    // index 2 and not for index 1; a name without an entry is absent.
    std::map<std::string, std::set<int32_t>> bereiche;
    std::set<std::string> unbekannt;
    std::vector<std::string> ende;  // timing names in call order
    std::vector<int32_t> endeIndex; // their index argument
    // The index vector handed to each rule operation that was really called. A rule passed over by
    // its guard still lands in ende but adds nothing here, so the difference between the two sizes
    // is the number of skipped calls.
    std::vector<std::vector<int32_t>> aufrufIndex;
    std::vector<std::string> beginNamen;
    // Counts the begin hooks and serves at the same time as the start value that beginRule hands
    // out.
    int beginne = 0;

    // Answers 0 for present, 1 for unknown and 2 for absent, both through out and as the returned
    // reference. Unknown is tested first, so a name in both unbekannt and bereiche is unknown.
    uint32_t& areaPresent(uint32_t& out, const std::string& bereich, int32_t ersterIndex, int32_t) const
    {
        const auto it = bereiche.find(bereich);
        if (unbekannt.count(bereich)) {
            out = 1;
        } else if (it == bereiche.end()) {
            out = 2;
        } else {
            // First index 0 stands for no particular occurrence, so a declared area is present
            // whatever its indices are. With {"SE", {2}}, asking for 1 gives 2 and asking for 2 or
            // 0 gives 0.
            out = ersterIndex == 0 || it->second.count(ersterIndex) ? 0 : 2;
        }
        return out;
    }
    // The guard: the first step is FALSE everywhere when a field of keys
    // (allPresent) or every one holds no value; ohneWert names those fields.
    std::set<std::string> ohneWert;
    // Mutable because the guard query is const; the tests read it to see whether the engine asked
    // any guard at all.
    mutable int waechterFragen = 0;
    // True tells the engine that it may pass the rule over. With 6000016 empty, the keys of
    // 6000017 and 6000016 give leer = 1: AllPresent answers true since one gap is enough, every
    // other kind answers false since 1 is not 2. An empty key list gives false for AllPresent and
    // true for the rest.
    bool firstStepFalseEverywhere(kavronrules_48_0::RuntimeController::FirstStep art,
                                  std::span<const uint32_t> keys) const
    {
        ++waechterFragen;
        std::size_t leer = 0;
        // The engine passes registry keys, while ohneWert holds field ids, so each key is turned
        // back into its name first.
        for (uint32_t k : keys) leer += ohneWert.count(kavronrules_48_0::FieldStateRegistry::nameOfKey(k));
        return art == kavronrules_48_0::RuntimeController::FirstStep::AllPresent ? leer > 0 : leer == keys.size();
    }
    // The area guards: an area declared present has occurrence 1.
    bool usbGut = true;
    // Counts the questions of the area guards. The normal area tests of a run go through
    // areaPresent and are not counted, which keeps the two apart.
    mutable int bereichsFragen = 0;
    int32_t maxOccurrencesOfArea(const std::string& bereich) const
    {
        ++bereichsFragen;
        return bereiche.count(bereich) ? 1 : 0;
    }
    bool usbIndexFieldsValid() const { return usbGut; }
    // The name is stored together with the index so that endRule can check that it closes the same
    // call. The returned count is the start value the engine has to carry from one hook to the
    // other.
    int64_t beginRule(const std::string& name, int32_t index)
    {
        beginNamen.push_back(name + " " + std::to_string(index));
        return ++beginne;
    }
    // Both checks hold as long as rules do not nest: a second begin before this end would have
    // raised beginne and put another name at the back of beginNamen.
    void endRule(const std::string& name, int32_t index, int64_t start)
    {
        EXPECT_EQ(start, beginne);
        EXPECT_EQ(beginNamen.back(), name + " " + std::to_string(index));
        ende.push_back(name);
        endeIndex.push_back(index);
    }
};

// Declared ahead because the two types need each other: Satz takes Regeln as a template argument,
// and Regeln owns a Satz.
struct Regeln;
using Satz = RegelSatz<AufzeichnenderController, Regeln>;
using Zeile = Regel<AufzeichnenderController, Regeln>;

// The rule class of the tests. satz is null until mit() fills it, and regelSatz() dereferences it,
// so build objects through mit() before use.
struct Regeln {
    std::unique_ptr<Satz> satz;
    const Satz& regelSatz() const { return *satz; }

    void regel(AufzeichnenderController& c, const std::vector<int32_t>& index) { c.aufrufIndex.push_back(index); }
    // Throws a logic_error, which is not an evaluation error of the rules, so the engine has to
    // let it out of the run.
    void wirft(AufzeichnenderController&, const std::vector<int32_t>&) { throw std::logic_error("kaputt"); }
};

const kavronrules_48_0::IMetaDataValidierung& meta()
{
    return *dynamic_cast<const Meta_tavik_77_2019*>(Meta_tavik_77_2019::getInstance())->getMetaDataValidierung();
}

// Every listed rule, reporting on one field.
std::vector<Zeile> alleRegeln()
{
    // Rows are laid down list after list, in the order of Regellisten. Tests below depend on that:
    // row 0 is the first global rule, and the row at the length of the global list is the first
    // one of the next list.
    std::vector<Zeile> t;
    for (std::size_t l = 0; l < RegellistenAnzahl; ++l) {
        // The hint lists stand behind all error lists, so the position of the list decides the
        // kind. A row whose kind does not fit its list would make the plan throw.
        const uint32_t art = l >= ListeGlobalHinweis ? Hinweis : Fehler;
        for (std::size_t k = 0; k < Regellisten[l].anzahl; ++k) {
            t.push_back({Regellisten[l].eintraege[k].regel, art, "6000101", &Regeln::regel});
        }
    }
    return t;
}

// Takes the table by value, so a caller can pass a copy and keep its own. The Regeln object may be
// moved out of here because each run is given the object to call the rules on as an argument.
Regeln mit(std::vector<Zeile> tabelle)
{
    Regeln r;
    r.satz = std::make_unique<Satz>(std::move(tabelle), meta());
    return r;
}

// Each area is present with first index 1, the index that area rules are run with.
AufzeichnenderController alleBereiche()
{
    AufzeichnenderController c;
    for (const char* b : {"Vorsatzdat", "EUER", "AVEUER", "SZ", "SE", "AVSE", "ER", "LuF"}) c.bereiche[b] = {1};
    return c;
}

// Gives the first place of s, or v.size() when it is missing. Callers compare with size() to tell
// whether a rule was run.
std::size_t position(const std::vector<std::string>& v, const std::string& s)
{
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == s) return i;
    }
    return v.size();
}

} // namespace

TEST(RegelSatzVoll, EveryAreaPresentRunsTheListsInTheirOrder)
{
    Regeln r = mit(alleRegeln());
    AufzeichnenderController c = alleBereiche();
    r.regelSatz().alleRegeln(r, c, 0);
    // The three hint rules are left out of an error run: 1470 - 3 = 1467.
    ASSERT_EQ(c.ende.size(), 1467u);
    EXPECT_EQ(c.ende.front(), "mvk_Vorsatzdaten_unterfallart_Pflichtfeld_tavik");
    EXPECT_EQ(c.ende.back(), "mvk_Regel_670107");
    // The lists follow one another: the global list, then the areas in run order.
    std::vector<std::string> erwartet;
    // The error lists from ListeGlobal to ListeLuF are consecutive enumerators in run order, so a
    // plain count over them builds the expected sequence.
    for (std::size_t l = ListeGlobal; l <= ListeLuF; ++l) {
        for (std::size_t k = 0; k < Regellisten[l].anzahl; ++k) {
            erwartet.push_back(std::string("mvk_") + Regellisten[l].eintraege[k].regel);
        }
    }
    EXPECT_EQ(c.ende, erwartet);
    EXPECT_EQ(position(c.ende, "mvk_Euer_600576"), c.ende.size());

    AufzeichnenderController alle = alleBereiche();
    r.regelSatz().alleRegeln(r, alle, 3);
    ASSERT_EQ(alle.ende.size(), 1470u);
    // The 114 global error rules take positions 0 to 113, so the two global hints follow at 114
    // and 115, ahead of the first area.
    EXPECT_EQ(alle.ende[114], "mvk_Euer_600576");
    EXPECT_EQ(alle.ende[115], "mvk_Euer_600577");
    // The hint of the area EUER runs within that area's turn, directly after its error rule
    // 600485, and not at the end of the run.
    EXPECT_EQ(position(alle.ende, "mvk_Euer_600272"), position(alle.ende, "mvk_Euer_600485") + 1);

    AufzeichnenderController hinweise = alleBereiche();
    r.regelSatz().alleRegeln(r, hinweise, 1);
    EXPECT_EQ(hinweise.ende, (std::vector<std::string>{"mvk_Euer_600576", "mvk_Euer_600577", "mvk_Euer_600272"}));
}

TEST(RegelSatzVoll, AreasDecideWhatRunsAndWithWhichIndex)
{
    Regeln r = mit(alleRegeln());
    struct Fall {
        const char* name;
        std::map<std::string, std::set<int32_t>> bereiche;
        std::set<std::string> unbekannt;
        int32_t regelart;
        std::size_t aufrufe;
    };
    // The global list runs whatever areas are present: 114 errors, plus 2 hints for kind 3, so
    // 116. EUER adds its 294 error rules. SE with index 2 adds nothing because the area test asks
    // for index 1, and a name that no list belongs to is ignored.
    const std::vector<Fall> faelle = {
        {"no area, errors", {}, {}, 0, 114},
        {"no area, all", {}, {}, 3, 116},
        {"no area, hints", {}, {}, 1, 2},
        {"only EUER", {{"EUER", {1}}}, {}, 0, 114 + 294},
        {"EUER unknown counts as present", {}, {"EUER"}, 0, 114 + 294},
        {"SE only for partner 2", {{"SE", {2}}}, {}, 0, 114},
        {"unknown area name", {{"ESt1A", {1}}}, {}, 0, 114},
        {"kind 2 runs nothing", {{"EUER", {1}}}, {}, 2, 0},
    };
    for (const Fall& f : faelle) {
        // A fresh controller for each case, since its records add up; the rule set itself can be
        // used again for run after run.
        AufzeichnenderController c;
        c.bereiche = f.bereiche;
        c.unbekannt = f.unbekannt;
        r.regelSatz().alleRegeln(r, c, f.regelart);
        EXPECT_EQ(c.ende.size(), f.aufrufe) << f.name;
    }

    AufzeichnenderController euer;
    euer.bereiche["EUER"] = {1};
    r.regelSatz().alleRegeln(r, euer, 0);
    for (std::size_t i = 0; i < euer.ende.size(); ++i) {
        // Global rules run with index 0, rules of an area with 1. The same i can be used for
        // endeIndex and aufrufIndex because no guard skips a call here, so both grow in step.
        const int32_t erwartet = i < 114 ? 0 : 1;
        EXPECT_EQ(euer.endeIndex[i], erwartet) << euer.ende[i];
        EXPECT_EQ(euer.aufrufIndex[i], std::vector<int32_t>{erwartet});
    }
}

// A guarded rule whose guard holds is framed by the timing hooks as every
// other and not called; partial runs and runs with the guards switched off
// call it.
TEST(RegelSatzVoll, GuardsSkipTheCallAndKeepTheFrame)
{
    struct Fall {
        Waechter art;
        const char* felder;
        bool gerufen;
    };
    // 6000016 holds no value, 6000017 does.
    const std::vector<Fall> faelle = {
        {Waechter::AllPresent, "6000017 6000016", false},
        {Waechter::AllPresent, "6000017", true},
        {Waechter::AnyPresent, "6000016 6000017", true},
        {Waechter::AnyPresent, "6000016", false},
        {Waechter::PresenceDiffers, "6000016", false},
        {Waechter::PresenceDiffers, "6000017 6000016", true},
        {Waechter::InWerteliste, "6000016", false},
        {Waechter::InWerteliste, "6000017", true},
        {Waechter::Keiner, "6000016", true},
    };
    std::vector<Zeile> tabelle = alleRegeln();
    std::vector<std::string> bewacht;
    for (std::size_t k = 0; k < faelle.size(); ++k) {
        // The rows begin after the global list, so case k sits in row 114 + k.
        Zeile& z = tabelle[Regellisten[ListeGlobal].anzahl + k]; // the first rules of the list "Vorsatzdat"
        z.waechter = faelle[k].art;
        z.waechterFelder = faelle[k].felder;
        bewacht.push_back(std::string("mvk_") + z.name);
    }
    // The table is copied in with its guards; the second set has the same rules without them and
    // supplies the expected sequence of names.
    Regeln r = mit(tabelle);
    Regeln ohne = mit(alleRegeln());
    AufzeichnenderController vorher = alleBereiche();
    ohne.regelSatz().alleRegeln(ohne, vorher, 0);

    AufzeichnenderController c = alleBereiche();
    c.ohneWert = {"6000016"};
    r.regelSatz().alleRegeln(r, c, 0);
    EXPECT_EQ(c.ende, vorher.ende);
    // Nine rows carry a case, but the one with Waechter::Keiner must not ask, which leaves 8
    // questions.
    EXPECT_EQ(c.waechterFragen, 8);
    // Four of the nine cases are not to be called. Their names must still stand in ende, while
    // aufrufIndex has to be exactly four entries shorter than in the unguarded run.
    std::size_t ausgelassen = 0;
    for (std::size_t k = 0; k < faelle.size(); ++k) {
        ausgelassen += faelle[k].gerufen ? 0 : 1;
        EXPECT_LT(position(c.ende, bewacht[k]), c.ende.size()) << bewacht[k];
    }
    EXPECT_EQ(c.aufrufIndex.size(), vorher.aufrufIndex.size() - ausgelassen);

    // The switch belongs to no rule set, so it would reach the runs of later tests as well; it is
    // set back right after the run, before anything is checked.
    setzeWaechterAktiv(false);
    AufzeichnenderController aus = alleBereiche();
    aus.ohneWert = c.ohneWert;
    r.regelSatz().alleRegeln(r, aus, 3);
    setzeWaechterAktiv(true);
    EXPECT_EQ(aus.waechterFragen, 0);
    EXPECT_EQ(aus.aufrufIndex.size(), aus.ende.size());

    AufzeichnenderController teil;
    teil.ohneWert = c.ohneWert;
    // Every row of alleRegeln() reports on 6000101, so checking this one field reaches all error
    // rules, the guarded ones among them.
    const int32_t nummer = meta().getValidierungsNummer("6000101");
    r.regelSatz().checkFeld(r, teil, Fehler, nummer, {1});
    EXPECT_EQ(teil.waechterFragen, 0);
    EXPECT_EQ(teil.aufrufIndex.size(), teil.ende.size());
    // Keeps the comparison above from passing merely because nothing ran.
    EXPECT_FALSE(teil.ende.empty());
}

// A rule guarded by its areas is passed over (framed, not called) when none
// of them has an occurrence and, over two or more areas, the USB guard
// passes; a run without guards calls it.
TEST(RegelSatzVoll, AreaGuardsSkipOnlyWhereTheRuleWouldReturnAtOnce)
{
    struct Fall {
        // Area names separated by blanks, as they stand in a table row.
        const char* bereiche;
        const char* vorhanden; // the area declared present, or none
        bool usbGut;
        bool gerufen;
    };
    // With a single area the USB answer does not matter: SE absent is skipped whether usbGut is
    // true or false. With two areas it does: SE AVSE, both absent, is skipped when usbGut is true
    // and called when it is false. In the last case SE is present but is not one of the rule's
    // areas, so the rule is still skipped.
    const std::vector<Fall> faelle = {
        {"SE", nullptr, true, false},      {"SE", "SE", true, true},          {"SE", nullptr, false, false},
        {"SE AVSE", nullptr, true, false}, {"SE AVSE", nullptr, false, true}, {"SE AVSE", "AVSE", true, true},
        {"ER LuF", "SE", true, false},
    };
    for (const Fall& f : faelle) {
        std::vector<Zeile> tabelle = alleRegeln();
        Zeile& z = tabelle[0]; // the first rule of the global list
        z.bereiche = f.bereiche;
        const std::string name = std::string("mvk_") + z.name;
        Regeln r = mit(tabelle);
        // Each case runs twice. With the guards off the rule must be called whatever the case
        // expects.
        for (const bool bewacht : {true, false}) {
            setzeWaechterAktiv(bewacht);
            AufzeichnenderController c;
            if (f.vorhanden != nullptr) c.bereiche[f.vorhanden] = {1};
            c.usbGut = f.usbGut;
            r.regelSatz().alleRegeln(r, c, 0);
            setzeWaechterAktiv(true);
            // The frame stays in both runs, so the rule is the first timing name even where its
            // call is left out.
            EXPECT_EQ(position(c.ende, name), 0u) << f.bereiche;
            const bool gerufen = !bewacht || f.gerufen;
            EXPECT_EQ(c.aufrufIndex.size(), c.ende.size() - (gerufen ? 0 : 1)) << f.bereiche << " " << bewacht;
            // The occurrences are asked for exactly when guards are on; one guarded row is enough
            // to make the count positive.
            EXPECT_EQ(c.bereichsFragen > 0, bewacht) << f.bereiche;
        }
    }
}

TEST(RegelSatzVoll, UnsupportedKindsFailBeforeAnythingRuns)
{
    Regeln r = mit(alleRegeln());
    // The kinds 0 to 3 are accepted; these are the nearest values on either side.
    for (int32_t regelart : {4, -1}) {
        AufzeichnenderController c = alleBereiche();
        try {
            r.regelSatz().alleRegeln(r, c, regelart);
            ADD_FAILURE() << regelart;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Regelart " + std::to_string(regelart) + " wird nicht unterstuetzt.");
        }
        // The kind is refused before the first begin hook, so a caller never gets half a run.
        EXPECT_EQ(c.beginne, 0);
    }
}

TEST(RegelSatzVoll, AnExceptionOtherThanAnEvaluationErrorEndsTheRun)
{
    std::vector<Zeile> t = alleRegeln();
    for (Zeile& z : t) {
        // One row is bound to the throwing operation; the others go on recording, which shows how
        // far the run came.
        if (std::string(z.name) == "Euer_600003") z.operation = &Regeln::wirft;
    }
    Regeln r = mit(std::move(t));
    AufzeichnenderController c = alleBereiche();
    EXPECT_THROW(r.regelSatz().alleRegeln(r, c, 0), std::logic_error);
    // Euer_600003 is the ninth global rule: its end hook and everything after it are missing.
    EXPECT_EQ(c.beginne, 9);
    EXPECT_EQ(c.ende.size(), 8u);
    EXPECT_EQ(c.ende.back(), "mvk_Euer_600044");
}

TEST(RegelPlan, TablesThatBreakTheListsAreRefused)
{
    // Four ways to be refused: a rule that stands in no list, the same rule twice, a rule of a
    // hint list given as an error, and a field the catalogue does not know. The last throws
    // invalid_argument, the others logic_error.
    EXPECT_THROW(RegelPlan({{"Euer_999999", Fehler, "6000101"}}, meta()), std::logic_error);
    EXPECT_THROW(RegelPlan({{"Euer_600003", Fehler, "6000101"}, {"Euer_600003", Fehler, "6000101"}}, meta()),
                 std::logic_error);
    EXPECT_THROW(RegelPlan({{"Euer_600272", Fehler, "6000601"}}, meta()), std::logic_error);
    EXPECT_THROW(RegelPlan({{"Euer_600003", Fehler, "kein Feld"}}, meta()), std::invalid_argument);

    // A table that leaves rules out is accepted. With two of 1470 given, 1468 are reported
    // missing, in list order, so the first global rule comes first.
    const RegelPlan teil({{"Euer_600003", Fehler, "6000101"}, {"Euer_600272", Hinweis, "6000601"}}, meta());
    EXPECT_EQ(teil.fehlendeRegeln().size(), 1468u);
    EXPECT_EQ(teil.fehlendeRegeln().front(), "Vorsatzdaten_unterfallart_Pflichtfeld_tavik");
    EXPECT_EQ(teil.liste(ListeGlobal).size(), 1u);
    EXPECT_EQ(teil.liste(ListeEUERHinweis).size(), 1u);
    // The number is read from the name itself; a name without one gives -1.
    EXPECT_EQ(RegelPlan::nummerImNamen("SE_630604"), 630604);
    EXPECT_EQ(RegelPlan::nummerImNamen("Vorsatzdaten_Zeitraum_VZ"), -1);
}

namespace {

// Rules of a few fields, in the table in an order of their own.
std::vector<Zeile> feldRegeln()
{
    std::vector<Zeile> t;
    auto add = [&](const char* name, uint32_t art, const char* feld) {
        t.push_back({name, art, feld, &Regeln::regel});
    };
    // The order of these rows must differ from the expected run order, or a plan that merely kept
    // the table order would pass too. 6000601 is field 53: its rows stand as 600317, 600250,
    // 600316, 600240 and must run as 600240, 600250, 600316, 600317, with the hint 600272 kept
    // apart.
    add("Euer_600317", Fehler, "6000601");
    add("Euer_600272", Hinweis, "6000601");
    add("Euer_600250", Fehler, "6000601");
    add("Euer_600316", Fehler, "6000601");
    add("Euer_600240", Fehler, "6000601");
    // Field 32 has a fixed order that is not ascending: 600044 runs before 600010 and 600052.
    add("Euer_600052", Fehler, "6000017");
    add("Euer_600010", Fehler, "6000017");
    add("Euer_600044", Fehler, "6000017");
    add("Regel_670107", Fehler, "6701501");
    add("Regel_670105", Fehler, "6701501");
    add("Regel_670106", Fehler, "6701501");
    add("Vorsatzdaten_ordNrArt_Pflichtfeld", Fehler, "ordNrArt");
    // Names without a number cannot be sorted by it; the mandatory check must still come first
    // although it is filed second here.
    add("Vorsatzdaten_Zeitraum_VZ", Fehler, "Zeitraum");
    add("Vorsatzdaten_Zeitraum_Pflichtfeld", Fehler, "Zeitraum");
    add("SE_630680", Fehler, "6307203");
    add("SE_630678", Fehler, "6307203");
    add("SE_630505", Fehler, "6307203");
    add("SE_630506", Fehler, "6307203");
    add("Euer_600083", Fehler, "6007360");
    return t;
}

// Adds the prefix that the engine puts before a rule name when it calls the timing hooks.
std::vector<std::string> mvk(std::initializer_list<const char*> namen)
{
    std::vector<std::string> v;
    for (const char* n : namen) v.push_back(std::string("mvk_") + n);
    return v;
}

} // namespace

TEST(TeilValidierung, EachFieldRunsItsRulesInTheirOrder)
{
    Regeln r = mit(feldRegeln());
    struct Fall {
        uint32_t art;
        int32_t feld;
        std::vector<std::string> erwartet;
    };
    // The empty cases are as important as the others: a field without rules of that kind, numbers
    // outside the catalogue (-1 and 1155) and the kind Info must run nothing and throw nothing.
    const std::vector<Fall> faelle = {
        {Fehler, 0, mvk({"Vorsatzdaten_ordNrArt_Pflichtfeld"})},
        {Fehler, 8, mvk({"Vorsatzdaten_Zeitraum_Pflichtfeld", "Vorsatzdaten_Zeitraum_VZ"})},
        {Fehler, 32, mvk({"Euer_600044", "Euer_600010", "Euer_600052"})},
        {Fehler, 53, mvk({"Euer_600240", "Euer_600250", "Euer_600316", "Euer_600317"})},
        {Hinweis, 53, mvk({"Euer_600272"})},
        {Hinweis, 54, {}},
        {Fehler, 398, mvk({"Euer_600083"})},
        {Fehler, 677, mvk({"SE_630505", "SE_630506", "SE_630678", "SE_630680"})},
        {Fehler, 1154, mvk({"Regel_670105", "Regel_670106", "Regel_670107"})},
        {Fehler, 78, {}},
        {Fehler, -1, {}},
        {Fehler, 1155, {}},
        {Info, 53, {}},
    };
    for (const Fall& f : faelle) {
        AufzeichnenderController c;
        // Two different indices show where each one goes: the hooks get the first, 2, while the
        // rule operation gets the whole vector {2, 1}.
        r.regelSatz().checkFeld(r, c, f.art, f.feld, {2, 1});
        EXPECT_EQ(c.ende, f.erwartet) << f.art << " " << f.feld;
        for (int32_t i : c.endeIndex) EXPECT_EQ(i, 2);
        for (const auto& v : c.aufrufIndex) EXPECT_EQ(v, (std::vector<int32_t>{2, 1}));
    }
}

TEST(TeilValidierung, BlocksRefuseNumbersAboveTheirLastField)
{
    Regeln r = mit(feldRegeln());
    TVCheckFehler<AufzeichnenderController, Regeln> fehler;
    fehler.setValidator(&r);
    AufzeichnenderController c;
    try {
        // Block 0 ends at field 77, so 78 is the first number it refuses.
        fehler.checkFeldBereich(0, c, 78, {1});
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Die interne Feldnummer 78 liegt nicht im Interval [0,77].");
    }
    // The refusal works upwards only. Field 1092 lies below block 14, which begins at 1093, and is
    // passed over without an exception.
    fehler.checkFeldBereich(14, c, 1092, {1});
    EXPECT_TRUE(c.ende.empty());

    TVCheckHinweis<AufzeichnenderController, Regeln> hinweis;
    hinweis.setValidator(&r);
    EXPECT_THROW(hinweis.checkFeldBereich(0, c, 368, {1}), std::runtime_error);
    // The same number that the block refuses is accepted by the checker as a whole, which simply
    // finds no hint rule for it.
    hinweis.checkFeld(c, 368, {1});
    EXPECT_TRUE(c.ende.empty());

    TVCheckFehler<AufzeichnenderController, Regeln> ungebunden;
    // A checker must be given its validator before the first check; without it the call ends in a
    // logic_error.
    EXPECT_THROW(ungebunden.checkFeld(c, 0, {1}), std::logic_error);
}

TEST(TeilValidierung, ABlockCalledOnItsOwnRunsOnlyItsOwnFieldsOfTheFormsTable)
{
    // The form's rules as they are filed by field and kind, each recording
    // its call.
    std::vector<Zeile> tabelle;
    // Name, kind and field come from the form's table, but the operation is the recording one, so
    // no real rule is evaluated.
    for (const auto& z : R_tavik_77_2019::regelTabelle()) tabelle.push_back({z.name, z.art, z.feld, &Regeln::regel});
    Regeln r = mit(std::move(tabelle));
    // With direkt the named block is called by itself; otherwise the checker handles the field and
    // the block argument is not used.
    auto laeuft = [&](uint32_t art, int32_t feld, std::size_t block, bool direkt) {
        AufzeichnenderController c;
        if (direkt) {
            r.regelSatz().checkFeldBereich(r, c, art, block, feld, {1});
        } else {
            r.regelSatz().checkFeld(r, c, art, feld, {1});
        }
        return c.ende;
    };
    // Field 1092, the last of block 13, has rules; block 14 begins at 1093.
    EXPECT_EQ(laeuft(Fehler, 1092, 0, false), mvk({"ER_669275", "ER_669276"}));
    EXPECT_TRUE(laeuft(Fehler, 1092, 14, true).empty());
    EXPECT_EQ(laeuft(Fehler, 1092, 13, true), mvk({"ER_669275", "ER_669276"}));

    // Every block, every number up to its last field: its own fields run what
    // the checker runs for them, the fields of the blocks before it nothing.
    for (const uint32_t art : {Fehler, Hinweis}) {
        // Both block tables are copied into vectors so that the two branches of the conditional
        // have one type.
        const auto bloecke = art == Fehler ? std::vector<FeldBlock>(kFehlerBloecke.begin(), kFehlerBloecke.end())
                                           : std::vector<FeldBlock>(kHinweisBloecke.begin(), kHinweisBloecke.end());
        std::size_t mitRegeln = 0;
        for (std::size_t b = 0; b < bloecke.size(); ++b) {
            // Starts at -1, the number of no field, and stops at the block's last field, since a
            // higher number would throw.
            for (int32_t feld = -1; feld <= bloecke[b].letztes; ++feld) {
                const auto direkt = laeuft(art, feld, b, true);
                if (feld < bloecke[b].erstes) {
                    EXPECT_TRUE(direkt.empty()) << art << " block " << b << " field " << feld;
                } else {
                    EXPECT_EQ(direkt, laeuft(art, feld, 0, false)) << art << " block " << b << " field " << feld;
                    mitRegeln += !direkt.empty();
                }
            }
        }
        // A field is counted in its own block alone, so the sums are the fields with rules: 743
        // for errors and 3 for hints, together the 746 that the test of the generated plan counts.
        EXPECT_EQ(mitRegeln, art == Fehler ? 743u : 3u);
    }
}

TEST(TeilValidierung, PartialRunByKindOverTheFieldsInMapOrder)
{
    Regeln r = mit(feldRegeln());
    // Each id is both the map key and part of the identifier. emplace keeps the first entry if an
    // id is given twice.
    auto felder = [](std::initializer_list<std::pair<const char*, std::vector<int32_t>>> liste) {
        std::map<std::string, RtInternalIdentifier> m;
        for (const auto& [id, idx] : liste) m.emplace(id, RtInternalIdentifier(id, idx, 1));
        return m;
    };
    // Listed in descending order on purpose; the map sorts by id, and the run has to follow the
    // map.
    const auto zwei = felder({{"6000601", {1, 1}}, {"6000017", {1, 1}}});

    AufzeichnenderController alle;
    checkFelder(r, alle, 3, zwei, meta());
    // "6000017" sorts before "6000601"; each field runs its errors, then its hints.
    EXPECT_EQ(alle.ende, mvk({"Euer_600044", "Euer_600010", "Euer_600052", "Euer_600240", "Euer_600250", "Euer_600316",
                              "Euer_600317", "Euer_600272"}));

    AufzeichnenderController hinweis;
    checkFelder(r, hinweis, 1, zwei, meta());
    EXPECT_EQ(hinweis.ende, mvk({"Euer_600272"}));

    // Kind 2 is accepted, unlike 4 and -1 below, but runs no rule.
    AufzeichnenderController info;
    checkFelder(r, info, 2, zwei, meta());
    EXPECT_TRUE(info.ende.empty());

    AufzeichnenderController leer;
    checkFelder(r, leer, 0, {}, meta());
    EXPECT_TRUE(leer.ende.empty());

    AufzeichnenderController unbekannt;
    // 6000601 is valid and sorts before the unknown 7000000, yet no rule begins. All ids must
    // therefore be resolved before the first rule runs, not one at a time during the run.
    EXPECT_THROW(checkFelder(r, unbekannt, 0, felder({{"6000601", {1, 1}}, {"7000000", {1, 1}}}), meta()),
                 std::invalid_argument);
    EXPECT_EQ(unbekannt.beginne, 0);

    for (int32_t regelart : {4, -1}) {
        AufzeichnenderController c;
        try {
            // The kind is checked even when there are no fields, so an empty map does not hide a
            // wrong one.
            checkFelder(r, c, regelart, {}, meta());
            ADD_FAILURE();
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Regelart " + std::to_string(regelart) + " wird nicht unterstuetzt.");
        }
    }
}
