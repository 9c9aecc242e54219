/*
 * Works out which rules run, and in what order, for the dispatch lists of a full run and for
 * single fields of a partial run. One constructor matches the rule table against the fixed lists
 * by name, then groups the rows by kind and field number and sorts each group by rank; the other
 * points its views at generated rows. Lookups read only the views, so they do not depend on how
 * the plan was made. The guard switch is process-wide and belongs to no plan.
 */
#include "validator/RegelPlan.h"

#include "rules/iface/IMetaDataValidierung.h"
#include "util/Hash.h"
#include "validator/Tabellen_tavik_77_2019.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace tavik_77_2019 {

namespace {

// No list has the kind Info, so a table row of that kind makes the plan's constructor throw,
// whether a list names it or not.
uint32_t artDerListe(std::size_t liste)
{
    return liste == ListeGlobalHinweis || liste == ListeEUERHinweis ? Hinweis : Fehler;
}

// Relaxed access is enough because no other data is published through this flag.
std::atomic<bool> waechterAn{true};

} // namespace

bool waechterAktiv() { return waechterAn.load(std::memory_order_relaxed); }

void setzeWaechterAktiv(bool aktiv) { waechterAn.store(aktiv, std::memory_order_relaxed); }

std::string regelartNichtUnterstuetzt(int32_t regelart)
{
    return "Regelart " + std::to_string(regelart) + " wird nicht unterstuetzt.";
}

int64_t RegelPlan::nummerImNamen(const std::string& name)
{
    const std::size_t unterstrich = name.rfind('_');
    // The last test allows at most nine digits: "Euer_600044" gives 11 - 4 = 7 and passes.
    if (unterstrich == std::string::npos || unterstrich + 1 == name.size() || name.size() - unterstrich > 10) {
        return -1;
    }
    int64_t nummer = 0;
    for (std::size_t i = unterstrich + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        nummer = nummer * 10 + (name[i] - '0');
    }
    return nummer;
}

RegelPlan::RegelPlan(const std::vector<RegelBeschreibung>& tabelle, const kavronrules_48_0::IMetaDataValidierung& meta)
{
    if (tabelle.size() > UINT16_MAX) {
        throw std::logic_error("Die Regeltabelle hat mehr Zeilen, als ein Regelplan zaehlt");
    }
    // The names are the table's own texts, which outlive the plan's making.
    std::unordered_map<std::string_view, std::size_t, tavik::util::TextHash> nachName;
    nachName.reserve(tabelle.size());
    for (std::size_t i = 0; i < tabelle.size(); ++i) {
        if (!nachName.emplace(tabelle[i].name, i).second) {
            throw std::logic_error(std::string("Regel ") + tabelle[i].name + " steht zweimal in der Regeltabelle");
        }
    }

    std::vector<bool> gelistet(tabelle.size(), false);
    // The index l serves both as ListeId and as place in Regellisten, so the two orders must
    // agree.
    for (std::size_t l = 0; l < RegellistenAnzahl && l < ListenAnzahl; ++l) {
        const RegelListe& liste = Regellisten[l];
        for (std::size_t k = 0; k < liste.anzahl; ++k) {
            const auto it = nachName.find(std::string_view(liste.eintraege[k].regel));
            if (it == nachName.end()) {
                // A rule missing from the table is recorded once per list entry that names it, so
                // it can appear repeatedly.
                fehlende_.push_back(liste.eintraege[k].regel);
                continue;
            }
            if (tabelle[it->second].art != artDerListe(l)) {
                throw std::logic_error(std::string("Regel ") + liste.eintraege[k].regel +
                                       " hat nicht die Regelart ihrer Liste " + liste.name);
            }
            eigeneListen_[l].push_back(static_cast<uint16_t>(it->second));
            gelistet[it->second] = true;
        }
        // The view is taken only after the last push_back, since growth would move the rows it
        // points at.
        listen_[l] = eigeneListen_[l];
    }
    for (std::size_t i = 0; i < tabelle.size(); ++i) {
        if (!gelistet[i]) {
            throw std::logic_error(std::string("Regel ") + tabelle[i].name + " steht in keiner Aufrufliste");
        }
    }

    // Per field: ascending number in the rule's name, except where the fixed
    // order of a field says otherwise. Each rule's rank is taken once.
    std::unordered_map<int32_t, const FeldRegelFolge*> folgen;
    for (std::size_t i = 0; i < FeldRegelFolgenAnzahl; ++i) folgen[FeldRegelFolgen[i].feldNummer] = &FeldRegelFolgen[i];
    // The ordered map yields the fields ascending by number, which the binary search in
    // regelnDesFeldes relies on.
    std::map<int32_t, std::vector<uint16_t>> proFeld[2];
    std::vector<int64_t> rang(tabelle.size());
    for (std::size_t i = 0; i < tabelle.size(); ++i) {
        const int32_t nummer = meta.getValidierungsNummer(tabelle[i].feld);
        proFeld[tabelle[i].art == Hinweis ? 1 : 0][nummer].push_back(static_cast<uint16_t>(i));
        const std::string_view name = tabelle[i].name;
        const int64_t imNamen = nummerImNamen(tabelle[i].name);
        rang[i] = imNamen;
        const auto folge = folgen.find(nummer);
        // With three rules in the fixed order, those get ranks 0 to 2, and another rule numbered
        // 600044 gets 3 + 600044 + 1 = 600048. The added 1 offsets the -1 of a name without
        // number, which lands on 3, still behind them.
        if (folge == folgen.end()) continue;
        // A rule outside the fixed order runs after it.
        rang[i] = static_cast<int64_t>(folge->second->anzahl) + imNamen + 1;
        for (std::size_t k = 0; k < folge->second->anzahl; ++k) {
            if (name == folge->second->regeln[k]) {
                rang[i] = static_cast<int64_t>(k);
                break;
            }
        }
    }
    for (std::size_t art = 0; art < 2; ++art) {
        for (auto& [nummer, regeln] : proFeld[art]) {
            // Rules of equal rank keep their table order, because the rows were filed in ascending
            // order.
            std::stable_sort(regeln.begin(), regeln.end(), [&](uint16_t a, uint16_t b) { return rang[a] < rang[b]; });
            // The start is the size before this field's rows are appended, so this must precede
            // the insert: after a first field with two rules, the next starts at 2.
            eigeneFelder_[art].push_back(
                {nummer, static_cast<uint32_t>(eigeneRegeln_[art].size()), static_cast<uint32_t>(regeln.size())});
            eigeneRegeln_[art].insert(eigeneRegeln_[art].end(), regeln.begin(), regeln.end());
        }
        regeln_[art] = eigeneRegeln_[art];
        felder_[art] = eigeneFelder_[art];
    }
}

// Nothing is checked here: the field rows must already ascend by number, and the missing names
// must end with a null pointer.
RegelPlan::RegelPlan(const PlanTabellen& tabellen)
{
    for (std::size_t l = 0; l < ListenAnzahl; ++l) {
        listen_[l] = std::span<const uint16_t>(tabellen.listen[l].zeilen, tabellen.listen[l].anzahl);
    }
    for (std::size_t art = 0; art < 2; ++art) {
        regeln_[art] = tabellen.regeln[art];
        felder_[art] = tabellen.felder[art];
    }
    for (const char* const* f = tabellen.fehlend; *f != nullptr; ++f) fehlende_.emplace_back(*f);
}

std::span<const uint16_t> RegelPlan::regelnDesFeldes(uint32_t art, int32_t feldNummer) const
{
    if (art != Fehler && art != Hinweis) return {};
    const std::span<const PlanFeld> felder = felder_[art == Hinweis ? 1 : 0];
    const auto it = std::lower_bound(felder.begin(), felder.end(), feldNummer,
                                     [](const PlanFeld& f, int32_t n) { return f.feldNummer < n; });
    // lower_bound returns the first field not below the number, so a gap yields a higher field and
    // must be told apart from a match.
    if (it == felder.end() || it->feldNummer != feldNummer) return {};
    return regeln_[art == Hinweis ? 1 : 0].subspan(it->erste, it->anzahl);
}

} // namespace tavik_77_2019
