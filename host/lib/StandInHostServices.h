#pragma once

#include "host/iface/HostServices.h"
#include "host/lib/Steuerdaten.h"

#include <memory>

namespace tavik::host {

// The stand-in's HostServices, answering from its tax data.
class StandInHostServices : public tavik::plugin2::iface::HostServices {
public:
    // Over the data the library carries.
    StandInHostServices();
    explicit StandInHostServices(Steuerdaten daten);
    ~StandInHostServices() override = default;

    // 0 and the state's display form without the state suffix (prefix, tax
    // office group, district, distinguishing number, suffix, check digit)
    // for a 13-digit number of a known state; 1 otherwise.
    int getDrucksteuernummer(const std::string& steuernummer, std::string& drucksteuernummer) override;
    bool isFinanzamtBekannt(int32_t finanzamtsnummer) override;
    std::string getLandeskuerzel(int32_t bundesland) override;
    // An unknown state gets an empty layout (all lengths 0) and an unnamed
    // method without factors.
    std::unique_ptr<tavik::plugin2::iface::HostFormatierung> getFormatierung(int32_t bundesland) override;
    std::unique_ptr<tavik::plugin2::iface::HostPruefziffernverfahren>
    getPruefziffernverfahren(int32_t bundesland, int32_t finanzamtsnummer, int32_t bezirk) override;
    tavik::plugin2::iface::MusterListe getMuster(int32_t bundesland) override;
    bool isLaenderkuerzelBekannt(const std::string& kuerzel) override;
    std::set<std::string> getTeleNummerAusschluesse() override;
    bool isEWAzFinanzamtBekannt(int32_t finanzamtsnummer) override;
    // 0 and the office's name (name1; name2 and the address stay empty) for
    // a known four-digit tax office number; 1 otherwise.
    int getFinanzamtDaten(const std::string& finanzamtsnummer, std::string& name1, std::string& name2,
                          std::string& strasse, std::string& plz, std::string& ort, bool reserviert) override;
    // 0 and "FFFF/rest" for an Aktenzeichen of digits whose first four name
    // a tax office that keeps Einheitswert-Aktenzeichen; 1 otherwise.
    int convertToBescheidEWAz(const std::string& aktenzeichen, std::string& bescheidForm) override;

    const Steuerdaten& getDaten() const { return *daten_; }

private:
    const Steuerdaten::Land* land(int32_t bundesland) const;
    // The built-in data are shared by every instance, not copied into each.
    std::shared_ptr<const Steuerdaten> daten_;
};

} // namespace tavik::host
