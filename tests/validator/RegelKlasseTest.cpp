// The form's own rule class over its rule table: which listed rules are
// still missing, and its generated plan and guards.

#include "rules/index/FieldStateRegistry.h"
#include "validator/Meta_tavik_77_2019.h"
#include "validator/R_tavik_77_2019.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <vector>

using namespace tavik_77_2019;

TEST(RegelKlasse, EveryListedRuleIsBuilt)
{
    const auto* meta = dynamic_cast<const Meta_tavik_77_2019*>(Meta_tavik_77_2019::getInstance());
    const R_tavik_77_2019 regeln(meta);
    const RegelPlan& plan = regeln.regelSatz().plan();

    // Every row of the table stands in a list (the plan refuses any other),
    // so table and missing names together are the whole rule set.
    const auto& tabelle = R_tavik_77_2019::regelTabelle();
    EXPECT_EQ(tabelle.size() + plan.fehlendeRegeln().size(), 1470u);
    EXPECT_EQ(tabelle.size(), 1470u);
    EXPECT_TRUE(plan.fehlendeRegeln().empty()) << "not built: " << plan.fehlendeRegeln().front();

    // The missing rules per dispatch list, for the record of the run.
    std::set<std::string> fehlend(plan.fehlendeRegeln().begin(), plan.fehlendeRegeln().end());
    for (std::size_t l = 0; l < RegellistenAnzahl; ++l) {
        std::size_t n = 0;
        for (std::size_t k = 0; k < Regellisten[l].anzahl; ++k) n += fehlend.count(Regellisten[l].eintraege[k].regel);
        ::testing::Test::RecordProperty(std::string("fehlend_") + Regellisten[l].name, static_cast<int>(n));
        EXPECT_EQ(n + plan.liste(static_cast<ListeId>(l)).size(), Regellisten[l].anzahl) << Regellisten[l].name;
    }
}

namespace {

std::vector<std::string> namen(const R_tavik_77_2019& regeln, uint32_t art, int32_t feld)
{
    std::vector<std::string> n;
    for (std::size_t i : regeln.regelSatz().plan().regelnDesFeldes(art, feld)) {
        n.push_back(R_tavik_77_2019::regelTabelle()[i].name);
    }
    return n;
}

std::vector<uint16_t> zeilen(std::span<const uint16_t> s) { return {s.begin(), s.end()}; }

} // namespace

// The plan generated with the table is the plan worked out from it: every
// dispatch list, and for every catalogue field and kind the rules of the
// partial check in their order.
TEST(RegelKlasse, TheGeneratedPlanIsThePlanOfTheTable)
{
    const auto* meta = dynamic_cast<const Meta_tavik_77_2019*>(Meta_tavik_77_2019::getInstance());
    std::vector<RegelBeschreibung> beschreibung;
    for (const auto& z : R_tavik_77_2019::regelTabelle()) beschreibung.push_back({z.name, z.art, z.feld});
    const RegelPlan ausgerechnet(beschreibung, *meta->getMetaDataValidierung());
    const RegelPlan erzeugt(R_tavik_77_2019::regelPlan());
    for (std::size_t l = 0; l < ListenAnzahl; ++l) {
        const auto id = static_cast<ListeId>(l);
        EXPECT_EQ(zeilen(erzeugt.liste(id)), zeilen(ausgerechnet.liste(id))) << Regellisten[l].name;
    }
    std::size_t felderMitRegeln = 0;
    for (int32_t feld = -1; feld <= 1200; ++feld) {
        for (uint32_t art : {uint32_t(Fehler), uint32_t(Hinweis), uint32_t(Info)}) {
            EXPECT_EQ(zeilen(erzeugt.regelnDesFeldes(art, feld)), zeilen(ausgerechnet.regelnDesFeldes(art, feld)))
                << "field " << feld << " kind " << art;
            felderMitRegeln += erzeugt.regelnDesFeldes(art, feld).empty() ? 0 : 1;
        }
    }
    EXPECT_EQ(felderMitRegeln, 746u);
    EXPECT_EQ(erzeugt.fehlendeRegeln(), ausgerechnet.fehlendeRegeln());
}

// The guards generated with the table are the guards of its rows: the keys
// of the guards' field ids were fixed as the library was loaded, and each
// row's constant keys name the field ids of its text in their order.
TEST(RegelKlasse, TheGeneratedGuardsAreTheGuardsOfTheRows)
{
    using kavronrules_48_0::FieldStateRegistry;
    const WaechterTabellen* w = R_tavik_77_2019::regelPlan().waechter;
    ASSERT_NE(w, nullptr);
    const FieldStateRegistry::FixedKeys* fest = FieldStateRegistry::fixedKeys();
    ASSERT_NE(fest, nullptr);
    EXPECT_EQ(fest->names, w->namen);
    EXPECT_EQ(fest->count, w->namenAnzahl);
    EXPECT_TRUE(FieldStateRegistry::fixKeys(fest));
    const FieldStateRegistry::FixedKeys anderer{w->namen, 1};
    EXPECT_FALSE(FieldStateRegistry::fixKeys(&anderer));
    for (std::size_t k = 1; k < w->namenAnzahl; ++k) {
        EXPECT_LT(std::string(w->namen[k - 1]), std::string(w->namen[k]));
    }
    // A fixed name keeps its key when asked again (the thread then knows
    // it), and a name one byte shorter is another name.
    for (int runde = 0; runde < 2; ++runde) {
        for (std::size_t k = 0; k < w->namenAnzahl; ++k) {
            ASSERT_EQ(FieldStateRegistry::keyOf(w->namen[k]), k) << w->namen[k];
        }
    }
    // Neither is a name one byte longer, nor one followed by a zero byte.
    const std::string gekuerzt(w->namen[0], std::strlen(w->namen[0]) - 1);
    const std::string verlaengert = std::string(w->namen[0]) + "0";
    const std::string mitNull = std::string(w->namen[0]) + std::string(1, '\0');
    for (const std::string& anderer : {gekuerzt, verlaengert, mitNull}) {
        EXPECT_GE(FieldStateRegistry::keyOf(anderer), w->namenAnzahl);
        EXPECT_EQ(FieldStateRegistry::nameOfKey(FieldStateRegistry::keyOf(anderer)), anderer);
    }
    // A name outside the table takes a key after the fixed ones.
    const uint32_t frei = FieldStateRegistry::keyOf("kein Feld des Waechters");
    EXPECT_GE(frei, w->namenAnzahl);
    EXPECT_EQ(FieldStateRegistry::nameOfKey(frei), "kein Feld des Waechters");

    const auto& tabelle = R_tavik_77_2019::regelTabelle();
    ASSERT_EQ(w->zeilen.size(), tabelle.size());
    std::size_t bewacht = 0;
    for (std::size_t i = 0; i < tabelle.size(); ++i) {
        const auto& z = tabelle[i];
        const WaechterZeile& g = w->zeilen[i];
        EXPECT_EQ(g.art, z.waechter) << z.name;
        std::vector<std::string> felder;
        const std::string text = z.waechterFelder == nullptr ? "" : z.waechterFelder;
        for (std::size_t a = 0; a < text.size();) {
            std::size_t e = text.find(' ', a);
            if (e == std::string::npos) e = text.size();
            if (e > a) felder.push_back(text.substr(a, e - a));
            a = e + 1;
        }
        if (z.waechter == Waechter::Keiner) {
            EXPECT_EQ(g.anzahl, 0u) << z.name;
            continue;
        }
        ++bewacht;
        ASSERT_EQ(g.anzahl, felder.size()) << z.name;
        ASSERT_LE(g.erster + g.anzahl, w->schluessel.size()) << z.name;
        for (std::size_t k = 0; k < felder.size(); ++k) {
            const uint32_t key = w->schluessel[g.erster + k];
            EXPECT_EQ(FieldStateRegistry::nameOfKey(key), felder[k]) << z.name;
            EXPECT_EQ(FieldStateRegistry::keyOf(felder[k]), key) << z.name;
        }
    }
    EXPECT_EQ(bewacht, 1398u);
}

// The rules of the header data, the main form's general part and operating
// income and the annex LuF are all built; the missing rules of the other
// areas are listed for the record.
TEST(RegelKlasse, NoRuleOfTheHeaderTheGeneralPartAndLuFIsMissing)
{
    const auto* meta = dynamic_cast<const Meta_tavik_77_2019*>(Meta_tavik_77_2019::getInstance());
    const R_tavik_77_2019 regeln(meta);
    const std::set<std::string> fehlend(regeln.regelSatz().plan().fehlendeRegeln().begin(),
                                        regeln.regelSatz().plan().fehlendeRegeln().end());
    const std::vector<std::string> gruppen = {"/Vorsatzdat/",
                                              "/EUER/Signatur",
                                              "/EUER/AnlEUER801/Allgemeine_Angaben",
                                              "/EUER/AnlEUER801/Sachbereich15",
                                              "/EUER/AnlEUER801/Gewinnermittlung_Betriebseinnahmen",
                                              "/LuF/"};
    std::size_t gebaut = 0;
    for (std::size_t l = 0; l < RegellistenAnzahl; ++l) {
        for (std::size_t k = 0; k < Regellisten[l].anzahl; ++k) {
            const std::string gruppe = Regellisten[l].eintraege[k].gruppe;
            const std::string regel = Regellisten[l].eintraege[k].regel;
            for (const auto& g : gruppen) {
                if (gruppe.rfind(g, 0) != 0) continue;
                EXPECT_EQ(fehlend.count(regel), 0u) << regel << " in " << gruppe;
                ++gebaut;
            }
        }
    }
    EXPECT_EQ(gebaut, 113u);
    std::string liste;
    for (const auto& f : fehlend) liste += f + " ";
    ::testing::Test::RecordProperty("fehlende_regeln", liste);
}

// The per-field lists of the partial check: ascending rule number, the fixed
// orders where they differ, hint rules in the hint table.
TEST(RegelKlasse, PerFieldListsOfThePartialCheck)
{
    const auto* meta = dynamic_cast<const Meta_tavik_77_2019*>(Meta_tavik_77_2019::getInstance());
    const R_tavik_77_2019 regeln(meta);
    using L = std::vector<std::string>;
    EXPECT_EQ(namen(regeln, Fehler, 0), L{"Vorsatzdaten_ordNrArt_Pflichtfeld"});
    EXPECT_EQ(namen(regeln, Fehler, 5),
              (L{"Vorsatzdaten_ordNrArt_Steuernummer", "Vorsatzdaten_ordNrArt_NeuaufnahmeStNr"}));
    EXPECT_EQ(namen(regeln, Fehler, 8), (L{"Vorsatzdaten_Zeitraum_Pflichtfeld", "Vorsatzdaten_Zeitraum_VZ"}));
    EXPECT_EQ(namen(regeln, Fehler, 32), (L{"Euer_600044", "Euer_600010", "Euer_600052"}));
    L rechtsform;
    for (int n = 600065; n <= 600077; ++n) rechtsform.push_back("Euer_" + std::to_string(n));
    EXPECT_EQ(namen(regeln, Fehler, 33), rechtsform);
    EXPECT_EQ(namen(regeln, Fehler, 53), (L{"Euer_600240", "Euer_600250", "Euer_600316", "Euer_600317"}));
    EXPECT_EQ(namen(regeln, Hinweis, 53), L{"Euer_600272"});
    EXPECT_EQ(namen(regeln, Fehler, 398), L{"Euer_600083"});
    EXPECT_EQ(namen(regeln, Fehler, 1148), (L{"Regel_670012", "Regel_670013", "Regel_670014"}));
    EXPECT_EQ(namen(regeln, Fehler, 1154), (L{"Regel_670105", "Regel_670106", "Regel_670107"}));
    for (int32_t ohne : {3, 4, 11, 13, 14, 20}) EXPECT_TRUE(namen(regeln, Fehler, ohne).empty()) << ohne;
}
