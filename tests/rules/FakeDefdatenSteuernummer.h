#pragma once

// Synthetic tax-number definition data for the verifier tests: one layout,
// method and pattern list per state number, and call counters so that a test
// can see which questions a check asked.

#include "rules/iface/IDefdatenSteuernummer.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace verifiertest {

using kavronrules_48_0::IDefdatenSteuernummer;
using kavronrules_48_0::IFormatierung;
using kavronrules_48_0::IPruefziffernverfahrenDefinition;

struct Formatierung : IFormatierung {
    int32_t finanzamt = 0;
    int32_t bezirk = 0;
    int32_t unterscheidung = 0;
    std::string praefix, trenner1, trenner2, suffix;

    int32_t getBezirkLaenge() const override { return bezirk; }
    int32_t getFinanzamtLaenge() const override { return finanzamt; }
    int32_t getLaenge3() const override { return 0; }
    int32_t getUnterscheidungsnummerLaenge() const override { return unterscheidung; }
    const std::string& getPraefix() const override { return praefix; }
    const std::string& getTrenner1() const override { return trenner1; }
    const std::string& getTrenner2() const override { return trenner2; }
    const std::string& getSuffix() const override { return suffix; }
};

struct PruefziffernverfahrenDefinition : IPruefziffernverfahrenDefinition {
    std::string name;
    std::vector<int32_t> faktoren;
    std::vector<int32_t> summanden;

    const std::string& getName() const override { return name; }
    const std::vector<int32_t>& getFaktoren() const override { return faktoren; }
    const std::vector<int32_t>& getSummanden() const override { return summanden; }
};

inline const std::vector<int32_t> kFaktoren11er = {2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7};
inline const std::vector<int32_t> kFaktorenNRW = {3, 2, 1, 7, 6, 5, 4, 3, 2, 1, 7, 6};
inline const std::vector<int32_t> kFaktorenModifiziert = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3};
inline const std::vector<int32_t> kFaktoren2er = {2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1};
inline const std::vector<int32_t> kSummanden2er = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 9, 8};

struct Bundesland {
    const char* kuerzel;
    int32_t nummer;
    int32_t finanzamt, bezirk, unterscheidung;
    const char *praefix, *trenner1, *trenner2, *suffix;
    const char* verfahren;
};

// Layouts in the shapes the states print their numbers in; the methods
// and factors are made up so that every method is used.
inline const std::vector<Bundesland> kBundeslaender = {
    {"BW", 28, 2, 3, 4, "", "", "/", "", "2er-Verfahren"},
    {"BY", 91, 3, 3, 4, "", "/", "/", "", "11er-Verfahren"},
    {"BE", 11, 2, 3, 4, "", "/", "/", "", "modifiziertes 11er-Verfahren"},
    {"BB", 30, 3, 3, 4, "", "/", "/", "", "11er-Verfahren"},
    {"HB", 24, 2, 3, 4, "", " ", " ", "", "11er-Verfahren"},
    {"HH", 22, 2, 3, 4, "", "/", "/", "", "11er-Verfahren"},
    {"HE", 26, 2, 3, 4, "0", " ", " ", "", "2er-Verfahren"},
    {"MV", 40, 3, 3, 4, "", "/", "/", "", "11er-Verfahren"},
    {"NI", 23, 2, 3, 4, "", "/", "/", "", "modifiziertes 11er-Verfahren"},
    {"NW", 51, 3, 4, 3, "", "/", "/", "", "11er-Verfahren-NRW"},
    {"RP", 27, 2, 3, 4, "", "/", "/", "", "2er-Verfahren"},
    {"SL", 10, 3, 3, 4, "", "/", "/", "", "11er-Verfahren"},
    {"SN", 32, 3, 3, 4, "", "/", "/", "", "11er-Verfahren"},
    {"ST", 31, 3, 3, 4, "", "/", "/", "", "11er-Verfahren"},
    {"SH", 21, 2, 3, 4, "", " ", " ", "", "11er-Verfahren"},
    {"TH", 41, 3, 3, 4, "", "/", "/", "", "11er-Verfahren"},
};

class DefdatenSteuernummer : public IDefdatenSteuernummer {
public:
    DefdatenSteuernummer()
    {
        for (const Bundesland& land : kBundeslaender) {
            Formatierung layout;
            layout.finanzamt = land.finanzamt;
            layout.bezirk = land.bezirk;
            layout.unterscheidung = land.unterscheidung;
            layout.praefix = land.praefix;
            layout.trenner1 = land.trenner1;
            layout.trenner2 = land.trenner2;
            layout.suffix = land.suffix;
            layouts[land.nummer] = layout;
            PruefziffernverfahrenDefinition verfahren;
            verfahren.name = land.verfahren;
            const std::string name = land.verfahren;
            verfahren.faktoren = name == "11er-Verfahren"       ? kFaktoren11er
                                 : name == "11er-Verfahren-NRW" ? kFaktorenNRW
                                 : name == "2er-Verfahren"      ? kFaktoren2er
                                                                : kFaktorenModifiziert;
            if (name == "2er-Verfahren") {
                verfahren.summanden = kSummanden2er;
            }
            verfahrenJeLand[land.nummer] = verfahren;
            kuerzel.insert(land.kuerzel);
        }
    }

    const IFormatierung& getFormatierung(int32_t land) const override
    {
        ++formatierungAufrufe;
        const auto it = layouts.find(land);
        if (it == layouts.end()) {
            throw std::runtime_error("unbekanntes Land " + std::to_string(land));
        }
        // Refilled on every call, as the host's adapter does.
        aktuellesLayout = it->second;
        return aktuellesLayout;
    }

    bool isFinanzamtBekannt(int32_t finanzamt) const override
    {
        ++finanzamtAufrufe;
        return unbekannteFinanzaemter.count(finanzamt) == 0;
    }

    const IPruefziffernverfahrenDefinition& getPruefziffernverfahren(int32_t land, int32_t finanzamt,
                                                                     int32_t bezirk) const override
    {
        ++verfahrenAufrufe;
        letzteVerfahrensfrage = {land, finanzamt, bezirk};
        const auto it = verfahrenJeLand.find(land);
        if (it == verfahrenJeLand.end()) {
            throw std::runtime_error("kein Verfahren fuer " + std::to_string(land));
        }
        aktuellesVerfahren = it->second;
        return aktuellesVerfahren;
    }

    std::string getText(int32_t) const override { return ""; }

    const std::vector<std::pair<std::string, std::string>>& getMuster(int32_t land) const override
    {
        ++musterAufrufe;
        const auto it = muster.find(land);
        aktuelleMuster = it == muster.end() ? std::vector<std::pair<std::string, std::string>>{} : it->second;
        return aktuelleMuster;
    }

    bool isLaenderkuerzelBekannt(const std::string& text) const override
    {
        ++kuerzelAufrufe;
        return kuerzel.count(text) != 0;
    }

    bool isEWAzFinanzamtBekannt(int32_t finanzamt) const override
    {
        ++ewazAufrufe;
        return ewazFinanzaemter.count(finanzamt) != 0;
    }

    std::map<int32_t, Formatierung> layouts;
    std::map<int32_t, PruefziffernverfahrenDefinition> verfahrenJeLand;
    std::map<int32_t, std::vector<std::pair<std::string, std::string>>> muster;
    std::set<int32_t> unbekannteFinanzaemter;
    std::set<std::string> kuerzel;
    std::set<int32_t> ewazFinanzaemter;

    mutable int formatierungAufrufe = 0;
    mutable int finanzamtAufrufe = 0;
    mutable int verfahrenAufrufe = 0;
    mutable int musterAufrufe = 0;
    mutable int kuerzelAufrufe = 0;
    mutable int ewazAufrufe = 0;
    mutable std::vector<int32_t> letzteVerfahrensfrage;

private:
    mutable Formatierung aktuellesLayout;
    mutable PruefziffernverfahrenDefinition aktuellesVerfahren;
    mutable std::vector<std::pair<std::string, std::string>> aktuelleMuster;
};

} // namespace verifiertest
