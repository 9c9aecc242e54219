#include "comp/tavikzop2/daten/ZOPDaten.h"

#include "comp/tavikzop2/basis/HostLog.h"

#include <sstream>

namespace tavik::zop2 {

ZOPDaten::ZOPDaten(const std::string& pfadPrefix) : pfadPrefix(pfadPrefix) {}

ZOPDaten::ZOPDaten(const ZOPDaten& other) = default;

ZOPDaten::~ZOPDaten() = default;

std::string ZOPDaten::getWert(const kavronrules_48_0::IIdentifier& id) const
{
    const std::size_t position = werte.finde(id);
    return position == FeldwertSpeicher::KEINER ? std::string() : std::string(werte.wert(position));
}

std::string ZOPDaten::getWert(const kavronrules_48_0::IIdentifier* id) const
{
    return id == nullptr ? std::string() : getWert(*id);
}

std::string ZOPDaten::getPfad(const kavronrules_48_0::IIdentifier& id) const
{
    ZOPIdentifier::pruefeIndices(id);
    return pfadPrefix + formatPfadMitIndizes(id);
}

std::string ZOPDaten::getPfad(const kavronrules_48_0::IIdentifier* id) const
{
    return id == nullptr ? std::string() : getPfad(*id);
}

kavronrules_48_0::IDatenIterator* ZOPDaten::createIterator() const { return new ZOPDatenIterator(werte, 0); }

void ZOPDaten::addWert(const kavronrules_48_0::IIdentifier& id, std::string value) { werte.setzen(id, value); }

tavik::plugin2::iface::IPrintDatenIterator* ZOPDaten::createPrintDatenIterator() const
{
    return new ZOPPrintDatenIterator(werte, 0);
}

tavik::plugin2::iface::IPrintDatenIterator*
ZOPDaten::createPrintDatenIteratorAb(const kavronrules_48_0::IIdentifier& id) const
{
    return new ZOPPrintDatenIterator(werte, werte.findeAb(id));
}

void ZOPDaten::dump() const
{
    {
        std::ostringstream zeile;
        zeile.imbue(std::locale::classic());
        zeile << "ZOPDaten  Nutzdaten mit " << werte.size() << " Feldern.";
        writeLog(1, zeile.str());
    }
    for (const auto& [id, wert] : werte) {
        std::ostringstream zeile;
        zeile.imbue(std::locale::classic());
        zeile << "ZOPDaten  " << id.getName() << " (";
        const char* trenner = "";
        for (const int32_t index : id.getIndices()) {
            zeile << trenner << index;
            trenner = ", ";
        }
        // The value itself stays out of the log.
        zeile << "), Usb: " << id.getUsb() << ", Index Lieferung: " << id.getIndexLieferung();
        writeLog(1, zeile.str());
    }
}

const std::vector<std::string>& ZOPDaten::getZusatzInfos() const { return zusatzInfos; }

void ZOPDaten::addZusatzInfo(const std::string& info) { zusatzInfos.push_back(info); }

const std::string& ZOPDaten::getNutzdatenTicket() const { return nutzdatenTicket; }

const std::string& ZOPDaten::getPfadPrefix() const { return pfadPrefix; }

bool ZOPDaten::insertWert(const kavronrules_48_0::IIdentifier& id, std::string_view value)
{
    return werte.einfuegen(id, value);
}

bool ZOPDaten::hasWert(const kavronrules_48_0::IIdentifier& id) const
{
    return werte.finde(id) != FeldwertSpeicher::KEINER;
}

uint32_t ZOPDaten::nameNummer(const ZOPIdentifier::Name& name) { return werte.nameNummer(name); }

void ZOPDaten::aufnehmen(std::size_t erwarteteWerte, std::size_t erwarteteTextBytes)
{
    werte.aufnehmen(erwarteteWerte, erwarteteTextBytes);
}

void ZOPDaten::ordne() const { werte.ordne(); }

const FeldwertSpeicher& ZOPDaten::getFeldwertMap() const
{
    werte.ordne();
    return werte;
}

void ZOPDaten::setFeldwertMap(const FeldwertMap& neueWerte)
{
    // The map comes in identifier order, so each value goes to the end.
    FeldwertSpeicher neu;
    for (const auto& [id, wert] : neueWerte) {
        neu.einfuegen(id, wert);
    }
    werte = std::move(neu);
}

ZOPMorlaDaten& ZOPDaten::getMorlaDaten() { return morlaDaten; }

const ZOPMorlaDaten& ZOPDaten::getMorlaDaten() const { return morlaDaten; }

void ZOPDaten::setNutzdatenTicket(const std::string& text) { nutzdatenTicket = text; }

const std::string& ZOPDaten::getNutzdatenHeaderVersion() const { return nutzdatenHeaderVersion; }

void ZOPDaten::setNutzdatenHeaderVersion(const std::string& text) { nutzdatenHeaderVersion = text; }

const std::string& ZOPDaten::getEmpfaengerId() const { return empfaengerId; }

void ZOPDaten::setEmpfaengerId(const std::string& text) { empfaengerId = text; }

const std::string& ZOPDaten::getEmpfaenger() const { return empfaenger; }

void ZOPDaten::setEmpfaenger(const std::string& text) { empfaenger = text; }

const std::string& ZOPDaten::getProduktName() const { return produktName; }

void ZOPDaten::setProduktName(const std::string& text) { produktName = text; }

const std::string& ZOPDaten::getProduktVersion() const { return produktVersion; }

void ZOPDaten::setProduktVersion(const std::string& text) { produktVersion = text; }

const std::string& ZOPDaten::getDatenLieferant() const { return datenLieferant; }

void ZOPDaten::setDatenLieferant(const std::string& text) { datenLieferant = text; }

} // namespace tavik::zop2
