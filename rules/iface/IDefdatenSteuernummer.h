#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kavronrules_48_0 {

// The layout of a federal state's display form of tax numbers.
class IFormatierung {
public:
    virtual ~IFormatierung() = default;
    // Digits of the district number, which starts at the sixth digit of the
    // 13-digit transfer form.
    virtual int32_t getBezirkLaenge() const = 0;
    // Digits of the tax office group of the display form.
    virtual int32_t getFinanzamtLaenge() const = 0;
    virtual int32_t getLaenge3() const = 0;
    virtual int32_t getUnterscheidungsnummerLaenge() const = 0;
    // Texts before the tax office group, between the groups, and before the
    // check digit.
    virtual const std::string& getPraefix() const = 0;
    virtual const std::string& getTrenner1() const = 0;
    virtual const std::string& getTrenner2() const = 0;
    virtual const std::string& getSuffix() const = 0;
};

// A check-digit method: its name selects the arithmetic, the factors and
// summands parametrise it.
class IPruefziffernverfahrenDefinition {
public:
    virtual ~IPruefziffernverfahrenDefinition() = default;
    virtual const std::string& getName() const = 0;
    virtual const std::vector<int32_t>& getFaktoren() const = 0;
    virtual const std::vector<int32_t>& getSummanden() const = 0;
};

// The tax-number definition data of a run, answered by the host. An
// implementation may refill one member per call and return a reference to
// it, so a reference stays valid only until the next call of the same
// operation; the queries are const so that holders of a const pointer (the
// metadata's conversions) and of a plain one (the verifiers) can both ask.
class IDefdatenSteuernummer {
public:
    virtual ~IDefdatenSteuernummer() = default;

    virtual const IFormatierung& getFormatierung(int32_t bundesland) const = 0;
    virtual bool isFinanzamtBekannt(int32_t finanzamtsnummer) const = 0;
    // finanzamtsnummer is -1 when the caller has read none.
    virtual const IPruefziffernverfahrenDefinition&
    getPruefziffernverfahren(int32_t bundesland, int32_t finanzamtsnummer, int32_t bezirk) const = 0;
    virtual std::string getText(int32_t nummer) const = 0;
    // Negative patterns: a 13-digit tax number that matches the first text
    // of a pair is invalid.
    virtual const std::vector<std::pair<std::string, std::string>>& getMuster(int32_t bundesland) const = 0;
    virtual bool isLaenderkuerzelBekannt(const std::string& kuerzel) const = 0;
    virtual bool isEWAzFinanzamtBekannt(int32_t finanzamtsnummer) const = 0;
};

} // namespace kavronrules_48_0
