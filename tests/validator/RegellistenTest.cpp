// The dispatch lists as data: names, sizes, order and the groups of the tree.

#include "validator/Tabellen_tavik_77_2019.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace tavik_77_2019;

// Compares the generated rule tables with fixed expectations, without running a validator. The
// dispatch lists are checked by name, area, length and total. Then each entry is walked to show
// that no rule appears twice and that groups follow the tree's order inside a list. Spot checks
// pin rules at known positions, and the last test covers the per-field rule sequences. The tests
// share no state beyond the constant tables, so they can run in any order.
TEST(Regellisten, NamesAreasAndSizes)
{
    struct Erwartet {
        const char* name;
        const char* bereich;
        std::size_t anzahl;
    };
    const std::vector<Erwartet> erwartet = {
        {"runGlobalRules", nullptr, 114},        {"callAreaRulesVorsatzdat", "Vorsatzdat", 5},
        {"callAreaRulesEUER", "EUER", 294},      {"callAreaRulesAVEUER", "AVEUER", 261},
        {"callAreaRulesSZ", "SZ", 49},           {"callAreaRulesSE", "SE", 254},
        {"callAreaRulesAVSE", "AVSE", 261},      {"callAreaRulesER", "ER", 205},
        {"callAreaRulesLuF", "LuF", 24},         {"runGlobalRulesHinweis", nullptr, 2},
        {"callAreaRulesEUERHinweis", "EUER", 1},
    };
    // Stops here on a different count, since the loop below indexes both tables with the same i.
    ASSERT_EQ(RegellistenAnzahl, erwartet.size());
    std::size_t summe = 0;
    for (std::size_t i = 0; i < RegellistenAnzahl; ++i) {
        EXPECT_STREQ(Regellisten[i].name, erwartet[i].name);
        if (erwartet[i].bereich == nullptr) {
            EXPECT_EQ(Regellisten[i].bereich, nullptr) << erwartet[i].name;
        } else {
            EXPECT_STREQ(Regellisten[i].bereich, erwartet[i].bereich);
        }
        EXPECT_EQ(Regellisten[i].anzahl, erwartet[i].anzahl) << erwartet[i].name;
        summe += Regellisten[i].anzahl;
    }
    EXPECT_EQ(summe, 1470u);
}

TEST(Regellisten, EveryRuleOnceInATreeGroupAndGroupsInTreeOrder)
{
    std::map<std::string, std::size_t> baumPosition;
    // The position is the map's size before insertion, so distinct paths get 0, 1, 2 and so on; a
    // repeated path keeps its first position. An entry with a null path ends the table.
    for (const auto* g = Regelgruppenbaum; g->pfad != nullptr; ++g) baumPosition.emplace(g->pfad, baumPosition.size());

    std::set<std::string> regeln;
    std::map<std::string, std::size_t> proGruppe;
    for (std::size_t l = 0; l < RegellistenAnzahl; ++l) {
        // Starts again at 0 for each list: group order holds within a list, not from one list to
        // the next.
        std::size_t letzte = 0;
        for (std::size_t i = 0; i < Regellisten[l].anzahl; ++i) {
            const RegelListenEintrag& e = Regellisten[l].eintraege[i];
            // The set outlives both loops, so a rule repeated in another list fails here too.
            EXPECT_TRUE(regeln.insert(e.regel).second) << e.regel;
            ++proGruppe[e.gruppe];
            auto pos = baumPosition.find(e.gruppe);
            ASSERT_NE(pos, baumPosition.end()) << e.gruppe;
            // Equal positions pass because neighbouring rules may share a group; only a step back
            // in the tree fails.
            EXPECT_GE(pos->second, letzte) << Regellisten[l].name << " " << e.regel;
            letzte = pos->second;
            // A list of an area holds only rules of that area; the global
            // lists hold rules of every area but ESt1A.
            const std::string gruppe = e.gruppe;
            if (Regellisten[l].bereich != nullptr) {
                // For "/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben" the second slash is at 3,
                // so substr(1, 2) gives "SE".
                EXPECT_EQ(gruppe.substr(1, gruppe.find('/', 1) - 1), Regellisten[l].bereich) << e.regel;
            } else {
                EXPECT_NE(gruppe.rfind("/ESt1A", 0), 0u) << e.regel;
            }
        }
    }
    EXPECT_EQ(regeln.size(), 1470u);

    // Rules per group, as the rule-group tree counts them.
    const std::map<std::string, std::size_t> erwartet = {
        {"/Vorsatzdat/Vorsatzdaten", 12},
        {"/EUER/AnlEUER801/Sachbereich15", 32},
        {"/EUER/AnlEUER801/Gewinnermittlung_Betriebseinnahmen", 38},
        {"/EUER/AnlEUER801/Gewinnermittlung_Betriebsausgaben", 202},
        {"/AVEUER/AnlEUERAnlV811/Summenpruefung", 157},
        {"/SZ/AnlSZ821/Schuldzinsen", 65},
        {"/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben", 194},
        {"/ER/Gewinn_Verlust", 8},
        {"/LuF/Forstwirtschaft_pauschale_Betriebsausgaben", 9},
    };
    // operator[] creates a missing group with count 0, which then fails against n.
    for (const auto& [gruppe, n] : erwartet) EXPECT_EQ(proGruppe[gruppe], n) << gruppe;
    EXPECT_EQ(proGruppe.count("/ER/Minderbetraege/Summenfelder"), 0u);
}

TEST(Regellisten, FirstAndLastRulesAndTheHintLists)
{
    EXPECT_STREQ(Regellisten[0].eintraege[0].regel, "Vorsatzdaten_unterfallart_Pflichtfeld_tavik");
    // Index 113 is the last of this list's 114 entries; likewise 293 of 294 and 23 of 24 below.
    EXPECT_STREQ(Regellisten[0].eintraege[113].regel, "Regel_670108");
    EXPECT_STREQ(Regellisten[2].eintraege[293].regel, "Euer_600485");
    EXPECT_STREQ(Regellisten[8].eintraege[23].regel, "Regel_670107");
    EXPECT_STREQ(Regellisten[9].eintraege[0].regel, "Euer_600576");
    EXPECT_STREQ(Regellisten[9].eintraege[1].regel, "Euer_600577");
    EXPECT_STREQ(Regellisten[10].eintraege[0].regel, "Euer_600272");
}

TEST(FeldRegelFolgen, FixedOrdersOfThePartialCheck)
{
    ASSERT_EQ(FeldRegelFolgenAnzahl, 42u);
    std::set<std::string> regeln;
    std::size_t summe = 0;
    for (std::size_t i = 0; i < FeldRegelFolgenAnzahl; ++i) {
        summe += FeldRegelFolgen[i].anzahl;
        for (std::size_t k = 0; k < FeldRegelFolgen[i].anzahl; ++k) {
            EXPECT_TRUE(regeln.insert(FeldRegelFolgen[i].regeln[k]).second);
        }
        if (i > 0) {
            // Strictly ascending numbers also rule out two sequences for one field.
            EXPECT_LT(FeldRegelFolgen[i - 1].feldNummer, FeldRegelFolgen[i].feldNummer);
        }
    }
    // As no rule repeats, this is also the number of distinct rules across the 42 sequences.
    EXPECT_EQ(summe, 131u);
    EXPECT_EQ(FeldRegelFolgen[0].feldNummer, 5);
    EXPECT_STREQ(FeldRegelFolgen[0].uniqueName, "StNr");
    EXPECT_STREQ(FeldRegelFolgen[2].regeln[0], "Euer_600044");
}
