#pragma once

#include "rules/IDefdatenSteuernummer.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavik::plugin2::iface {
class HostServices;
}

namespace tavik::zop2 {

// A state's tax-number layout as the host answered it.
class FormatierungImpl : public kavronrules_48_0::IFormatierung {
public:
    FormatierungImpl();
    ~FormatierungImpl() override;

    int32_t getBezirkLaenge() const override;
    int32_t getFinanzamtLaenge() const override;
    int32_t getLaenge3() const override;
    int32_t getUnterscheidungsnummerLaenge() const override;
    const std::string& getPraefix() const override;
    const std::string& getTrenner1() const override;
    const std::string& getTrenner2() const override;
    const std::string& getSuffix() const override;

    int32_t bezirkLaenge = 0;
    int32_t finanzamtLaenge = 0;
    int32_t laenge3 = 0;
    int32_t unterscheidungsnummerLaenge = 0;
    std::string praefix;
    std::string trenner1;
    std::string trenner2;
    std::string suffix;
};

// A check-digit method as the host answered it.
class PruefziffernverfahrenDefinitionImpl : public kavronrules_48_0::IPruefziffernverfahrenDefinition {
public:
    PruefziffernverfahrenDefinitionImpl();
    ~PruefziffernverfahrenDefinitionImpl() override;

    const std::string& getName() const override;
    const std::vector<int32_t>& getFaktoren() const override;
    const std::vector<int32_t>& getSummanden() const override;

    std::string name;
    std::vector<int32_t> faktoren;
    std::vector<int32_t> summanden;
};

// The tax-number definition data of one validation run: every question is
// asked of the host anew. The answers returned by reference live in members
// that the next call of the same operation refills, so a reference shows
// the latest answer; one object serves one run on one thread.
class DefdatenSteuernummerImpl : public kavronrules_48_0::IDefdatenSteuernummer {
public:
    explicit DefdatenSteuernummerImpl(tavik::plugin2::iface::HostServices* hostServices);
    DefdatenSteuernummerImpl(const DefdatenSteuernummerImpl&) = delete;
    DefdatenSteuernummerImpl& operator=(const DefdatenSteuernummerImpl&) = delete;
    ~DefdatenSteuernummerImpl() override;

    const kavronrules_48_0::IFormatierung& getFormatierung(int32_t bundesland) const override;
    bool isFinanzamtBekannt(int32_t finanzamtsnummer) const override;
    const kavronrules_48_0::IPruefziffernverfahrenDefinition&
    getPruefziffernverfahren(int32_t bundesland, int32_t finanzamtsnummer, int32_t bezirk) const override;
    std::string getText(int32_t nummer) const override;
    const std::vector<std::pair<std::string, std::string>>& getMuster(int32_t bundesland) const override;
    bool isLaenderkuerzelBekannt(const std::string& kuerzel) const override;
    bool isEWAzFinanzamtBekannt(int32_t finanzamtsnummer) const override;

private:
    tavik::plugin2::iface::HostServices* hostServices;
    mutable std::vector<std::pair<std::string, std::string>> muster;
    mutable FormatierungImpl formatierung;
    mutable PruefziffernverfahrenDefinitionImpl pruefziffernverfahren;
};

} // namespace tavik::zop2
