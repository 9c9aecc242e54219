#include "validator/RegelPlan.h"

#include "rules/iface/IMetaDataValidierung.h"
#include "validator/Tabellen_tavik_77_2019.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace tavik_77_2019 {

namespace {

uint32_t artDerListe(std::size_t liste)
{
    return liste == ListeGlobalHinweis || liste == ListeEUERHinweis ? Hinweis : Fehler;
}

std::atomic<bool> waechterAn{true};

} // namespace

bool waechterAktiv()
{
    return waechterAn.load(std::memory_order_relaxed);
}

void setzeWaechterAktiv(bool aktiv)
{
    waechterAn.store(aktiv, std::memory_order_relaxed);
}

std::string regelartNichtUnterstuetzt(int32_t regelart)
{
    return "Regelart " + std::to_string(regelart) + " wird nicht unterstuetzt.";
}

int64_t RegelPlan::nummerImNamen(const std::string& name)
{
    const std::size_t unterstrich = name.rfind('_');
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

RegelPlan::RegelPlan(const std::vector<RegelBeschreibung>& tabelle,
                     const kavronrules_48_0::IMetaDataValidierung& meta)
{
    // The names are the table's own texts, which outlive the plan's making.
    std::unordered_map<std::string_view, std::size_t> nachName;
    nachName.reserve(tabelle.size());
    for (std::size_t i = 0; i < tabelle.size(); ++i) {
        if (!nachName.emplace(tabelle[i].name, i).second) {
            throw std::logic_error(std::string("Regel ") + tabelle[i].name + " steht zweimal in der Regeltabelle");
        }
    }

    std::vector<bool> gelistet(tabelle.size(), false);
    for (std::size_t l = 0; l < RegellistenAnzahl && l < ListenAnzahl; ++l) {
        const RegelListe& liste = Regellisten[l];
        for (std::size_t k = 0; k < liste.anzahl; ++k) {
            const auto it = nachName.find(std::string_view(liste.eintraege[k].regel));
            if (it == nachName.end()) {
                fehlende_.push_back(liste.eintraege[k].regel);
                continue;
            }
            if (tabelle[it->second].art != artDerListe(l)) {
                throw std::logic_error(std::string("Regel ") + liste.eintraege[k].regel +
                                       " hat nicht die Regelart ihrer Liste " + liste.name);
            }
            listen_[l].push_back(it->second);
            gelistet[it->second] = true;
        }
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
    std::vector<int64_t> rang(tabelle.size());
    for (std::size_t i = 0; i < tabelle.size(); ++i) {
        const int32_t nummer = meta.getValidierungsNummer(tabelle[i].feld);
        (tabelle[i].art == Hinweis ? hinweisProFeld_ : fehlerProFeld_)[nummer].push_back(i);
        const std::string_view name = tabelle[i].name;
        const int64_t imNamen = nummerImNamen(tabelle[i].name);
        rang[i] = imNamen;
        const auto folge = folgen.find(nummer);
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
    for (auto* proFeld : {&fehlerProFeld_, &hinweisProFeld_}) {
        for (auto& [nummer, regeln] : *proFeld) {
            std::stable_sort(regeln.begin(), regeln.end(), [&](std::size_t a, std::size_t b) { return rang[a] < rang[b]; });
        }
    }
}

const std::vector<std::size_t>* RegelPlan::regelnDesFeldes(uint32_t art, int32_t feldNummer) const
{
    const auto& proFeld = art == Hinweis ? hinweisProFeld_ : fehlerProFeld_;
    if (art != Fehler && art != Hinweis) return nullptr;
    const auto it = proFeld.find(feldNummer);
    return it == proFeld.end() ? nullptr : &it->second;
}

} // namespace tavik_77_2019
