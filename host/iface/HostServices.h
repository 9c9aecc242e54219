#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tavik::plugin2::iface {

// A federal state's display layout of tax numbers, answered by the host.
// The caller owns the record and deletes it after reading.
class HostFormatierung {
public:
    virtual ~HostFormatierung() = default;
    virtual int32_t getBezirkLaenge() const = 0;
    virtual int32_t getFinanzamtLaenge() const = 0;
    virtual int32_t getLaenge3() const = 0;
    virtual int32_t getUnterscheidungsnummerLaenge() const = 0;
    virtual std::string getPraefix() const = 0;
    virtual std::string getTrenner1() const = 0;
    virtual std::string getTrenner2() const = 0;
    virtual std::string getSuffix() const = 0;
};

// A check-digit method of tax numbers, answered by the host. The caller
// owns the record and deletes it after reading.
class HostPruefziffernverfahren {
public:
    virtual ~HostPruefziffernverfahren() = default;
    // "11er-Verfahren", "2er-Verfahren", "modifiziertes 11er-Verfahren" or
    // "11er-Verfahren-NRW"
    virtual std::string getName() const = 0;
    // Twelve factors, one per digit before the check digit.
    virtual std::vector<int32_t> getFaktoren() const = 0;
    virtual std::vector<int32_t> getSummanden() const = 0;
};

// Pairs whose first text is a regular expression over 13-digit tax numbers.
using MusterListe = std::vector<std::pair<std::string, std::string>>;

// The host's knowledge of tax offices, states and tax numbers, handed to
// every processing call. The host owns it.
class HostServices {
public:
    // The state's print form of a tax number; 0 on success, when the out
    // text holds it.
    virtual int getDrucksteuernummer(const std::string& steuernummer, std::string& drucksteuernummer) = 0;
    // Whether the four-digit federal tax office number exists.
    virtual bool isFinanzamtBekannt(int32_t finanzamtsnummer) = 0;
    // The state code of a state number (the first two digits of a federal
    // tax office number); empty for an unknown number.
    virtual std::string getLandeskuerzel(int32_t bundesland) = 0;
    virtual std::unique_ptr<HostFormatierung> getFormatierung(int32_t bundesland) = 0;
    virtual std::unique_ptr<HostPruefziffernverfahren>
    getPruefziffernverfahren(int32_t bundesland, int32_t finanzamtsnummer, int32_t bezirk) = 0;
    virtual MusterListe getMuster(int32_t bundesland) = 0;
    virtual bool isLaenderkuerzelBekannt(const std::string& kuerzel) = 0;
    // Texts that a generated TeleNummer must not contain.
    virtual std::set<std::string> getTeleNummerAusschluesse() = 0;
    // Whether a tax office number of an Einheitswert-Aktenzeichen exists.
    virtual bool isEWAzFinanzamtBekannt(int32_t finanzamtsnummer) = 0;

    // The print's questions; 0 means success. A host without them answers
    // 1 and leaves the out texts alone.
    virtual int convertToDrucksteuernummer(const std::string& steuernummer, std::string& drucksteuernummer)
    {
        return getDrucksteuernummer(steuernummer, drucksteuernummer);
    }
    // The tax office's name in two parts and three further texts (street,
    // postcode, town); the flag is reserved and passed as false.
    virtual int getFinanzamtDaten(const std::string& finanzamtsnummer, std::string& name1, std::string& name2,
                                  std::string& strasse, std::string& plz, std::string& ort, bool reserviert)
    {
        (void)finanzamtsnummer, (void)name1, (void)name2, (void)strasse, (void)plz, (void)ort, (void)reserviert;
        return 1;
    }
    // The notice form of an Einheitswert-Aktenzeichen (the unit-value file
    // reference).
    virtual int convertToBescheidEWAz(const std::string& aktenzeichen, std::string& bescheidForm)
    {
        (void)aktenzeichen, (void)bescheidForm;
        return 1;
    }

protected:
    virtual ~HostServices() = default;
};

} // namespace tavik::plugin2::iface
