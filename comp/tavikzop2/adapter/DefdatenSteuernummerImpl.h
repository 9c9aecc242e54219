#pragma once

#include "rules/iface/IDefdatenSteuernummer.h"

namespace tavik::plugin2::iface {
class HostServices;
}

namespace tavik::zop2 {

// The layout of a state's display form of tax numbers, as the host gave it.
class FormatierungImpl : public kavronrules_48_0::IFormatierung {
public:
    int32_t getBezirkLaenge() const override { return bezirkLaenge; }
    int32_t getFinanzamtLaenge() const override { return finanzamtLaenge; }
    int32_t getLaenge3() const override { return laenge3; }
    int32_t getUnterscheidungsnummerLaenge() const override { return unterscheidungsnummerLaenge; }
    const std::string& getPraefix() const override { return praefix; }
    const std::string& getTrenner1() const override { return trenner1; }
    const std::string& getTrenner2() const override { return trenner2; }
    const std::string& getSuffix() const override { return suffix; }

    int32_t bezirkLaenge = 0, finanzamtLaenge = 0, laenge3 = 0, unterscheidungsnummerLaenge = 0;
    std::string praefix, trenner1, trenner2, suffix;
};

// A check-digit method, as the host gave it.
class PruefziffernverfahrenDefinitionImpl : public kavronrules_48_0::IPruefziffernverfahrenDefinition {
public:
    const std::string& getName() const override { return name; }
    const std::vector<int32_t>& getFaktoren() const override { return faktoren; }
    const std::vector<int32_t>& getSummanden() const override { return summanden; }

    std::string name;
    std::vector<int32_t> faktoren, summanden;
};

// The tax-number definition data of one validation run: every question
// goes to the host. The answers returned by reference are members that the
// next call of the same operation refills.
class DefdatenSteuernummerImpl : public kavronrules_48_0::IDefdatenSteuernummer {
public:
    explicit DefdatenSteuernummerImpl(tavik::plugin2::iface::HostServices* hostServices) : hostServices_(hostServices)
    {
    }

    const kavronrules_48_0::IFormatierung& getFormatierung(int32_t bundesland) const override;
    bool isFinanzamtBekannt(int32_t finanzamtsnummer) const override;
    const kavronrules_48_0::IPruefziffernverfahrenDefinition& getPruefziffernverfahren(int32_t bundesland, int32_t a,
                                                                                       int32_t b) const override;
    std::string getText(int32_t nummer) const override;
    const std::vector<std::pair<std::string, std::string>>& getMuster(int32_t bundesland) const override;
    bool isLaenderkuerzelBekannt(const std::string& kuerzel) const override;
    bool isEWAzFinanzamtBekannt(int32_t finanzamtsnummer) const override;

private:
    tavik::plugin2::iface::HostServices* hostServices_;
    mutable std::vector<std::pair<std::string, std::string>> muster_;
    mutable FormatierungImpl formatierung_;
    mutable PruefziffernverfahrenDefinitionImpl pruefziffernverfahren_;
};

} // namespace tavik::zop2
