#include "host/lib/StandInHostServices.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace tavik::host {

namespace {

// The records read the services' data instead of copying them, and keep
// the data alive: a caller may delete the services before the record.
class Formatierung : public tavik::plugin2::iface::HostFormatierung {
public:
    Formatierung(std::shared_ptr<const Steuerdaten> daten, const Steuerdaten::Layout& l)
        : daten_(std::move(daten)), l_(&l)
    {
    }
    int32_t getBezirkLaenge() const override { return l_->bezirkLaenge; }
    int32_t getFinanzamtLaenge() const override { return l_->finanzamtLaenge; }
    int32_t getLaenge3() const override { return l_->laenge3; }
    int32_t getUnterscheidungsnummerLaenge() const override { return l_->unterscheidungsnummerLaenge; }
    std::string getPraefix() const override { return l_->praefix; }
    std::string getTrenner1() const override { return l_->trenner1; }
    std::string getTrenner2() const override { return l_->trenner2; }
    std::string getSuffix() const override { return l_->suffix; }

private:
    std::shared_ptr<const Steuerdaten> daten_;
    const Steuerdaten::Layout* l_;
};

class Pruefziffernverfahren : public tavik::plugin2::iface::HostPruefziffernverfahren {
public:
    Pruefziffernverfahren(std::shared_ptr<const Steuerdaten> daten, const Steuerdaten::Verfahren& v)
        : daten_(std::move(daten)), v_(&v)
    {
    }
    std::string getName() const override { return v_->name; }
    std::vector<int32_t> getFaktoren() const override { return v_->faktoren; }
    std::vector<int32_t> getSummanden() const override { return v_->summanden; }

private:
    std::shared_ptr<const Steuerdaten> daten_;
    const Steuerdaten::Verfahren* v_;
};

// What an unknown state answers.
const Steuerdaten::Layout kLeeresLayout{};
const Steuerdaten::Verfahren kLeeresVerfahren{};

} // namespace

StandInHostServices::StandInHostServices() : daten_(std::shared_ptr<const Steuerdaten>(), &Steuerdaten::eingebaut()) {}

StandInHostServices::StandInHostServices(Steuerdaten daten)
    : daten_(std::make_shared<const Steuerdaten>(std::move(daten)))
{
}

const Steuerdaten::Land* StandInHostServices::land(int32_t bundesland) const
{
    const auto it = daten_->laender.find(bundesland);
    return it == daten_->laender.end() ? nullptr : &it->second;
}

int StandInHostServices::getDrucksteuernummer(const std::string& steuernummer, std::string& drucksteuernummer)
{
    if (steuernummer.size() != 13 ||
        !std::all_of(steuernummer.begin(), steuernummer.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return 1;
    }
    // Thirteen digits: the state is the number of the first two.
    const Steuerdaten::Land* l = land((steuernummer[0] - '0') * 10 + (steuernummer[1] - '0'));
    if (l == nullptr) {
        return 1;
    }
    const auto& f = l->layout;
    const auto b = static_cast<std::size_t>(f.bezirkLaenge);
    const auto u = static_cast<std::size_t>(f.unterscheidungsnummerLaenge);
    const auto fa = static_cast<std::size_t>(f.finanzamtLaenge);
    drucksteuernummer = f.praefix + steuernummer.substr(4 - fa, fa) + f.trenner1 + steuernummer.substr(5, b) +
                        f.trenner2 + steuernummer.substr(5 + b, u) + f.suffix + steuernummer.substr(12, 1);
    return 0;
}

namespace {

bool nurZiffern(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

int StandInHostServices::getFinanzamtDaten(const std::string& finanzamtsnummer, std::string& name1, std::string& name2,
                                           std::string& strasse, std::string& plz, std::string& ort, bool)
{
    if (finanzamtsnummer.size() != 4 || !nurZiffern(finanzamtsnummer)) return 1;
    const auto it = daten_->finanzaemter.find(std::stoi(finanzamtsnummer));
    if (it == daten_->finanzaemter.end()) return 1;
    name1 = it->second;
    name2.clear();
    strasse.clear();
    plz.clear();
    ort.clear();
    return 0;
}

int StandInHostServices::convertToBescheidEWAz(const std::string& aktenzeichen, std::string& bescheidForm)
{
    if (aktenzeichen.size() < 5 || aktenzeichen.size() > 20 || !nurZiffern(aktenzeichen) ||
        !isEWAzFinanzamtBekannt(std::stoi(aktenzeichen.substr(0, 4))))
        return 1;
    bescheidForm = aktenzeichen.substr(0, 4) + "/" + aktenzeichen.substr(4);
    return 0;
}

bool StandInHostServices::isFinanzamtBekannt(int32_t finanzamtsnummer)
{
    return daten_->finanzaemter.count(finanzamtsnummer) != 0;
}

std::string StandInHostServices::getLandeskuerzel(int32_t bundesland)
{
    const Steuerdaten::Land* l = land(bundesland);
    return l != nullptr ? l->kuerzel : std::string();
}

std::unique_ptr<tavik::plugin2::iface::HostFormatierung> StandInHostServices::getFormatierung(int32_t bundesland)
{
    const Steuerdaten::Land* l = land(bundesland);
    return std::make_unique<Formatierung>(daten_, l != nullptr ? l->layout : kLeeresLayout);
}

std::unique_ptr<tavik::plugin2::iface::HostPruefziffernverfahren>
StandInHostServices::getPruefziffernverfahren(int32_t bundesland, int32_t /*finanzamtsnummer*/, int32_t /*bezirk*/)
{
    // The stand-in's states have one method each, whatever the office.
    const Steuerdaten::Land* l = land(bundesland);
    return std::make_unique<Pruefziffernverfahren>(daten_, l != nullptr ? l->verfahren : kLeeresVerfahren);
}

tavik::plugin2::iface::MusterListe StandInHostServices::getMuster(int32_t bundesland)
{
    const Steuerdaten::Land* l = land(bundesland);
    return l != nullptr ? l->muster : tavik::plugin2::iface::MusterListe{};
}

bool StandInHostServices::isLaenderkuerzelBekannt(const std::string& kuerzel)
{
    return std::any_of(daten_->laender.begin(), daten_->laender.end(),
                       [&kuerzel](const auto& entry) { return entry.second.kuerzel == kuerzel; });
}

std::set<std::string> StandInHostServices::getTeleNummerAusschluesse() { return daten_->teleNummerAusschluesse; }

bool StandInHostServices::isEWAzFinanzamtBekannt(int32_t finanzamtsnummer)
{
    return daten_->ewazFinanzaemter.count(finanzamtsnummer) != 0;
}

} // namespace tavik::host
