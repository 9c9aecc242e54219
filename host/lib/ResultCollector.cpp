#include "host/lib/ResultCollector.h"

namespace tavik::host {

ResultEintragImpl::ResultEintragImpl(const tavik::plugin2::iface::ResultEintrag& other)
    : nutzdatenTicket_(other.getNutzdatenTicket()),
      feldkennung_(other.getFeldkennung()),
      index_(other.getIndex()),
      lfdNr_(other.getLfdNr()),
      zeilennummer_(other.getZeilennummer()),
      kontext_(other.getKontext()),
      usb_(other.getUsb()),
      privateKennnummer_(other.getPrivateKennnummer()),
      kategorie_(other.getKategorie()),
      fehlerschluessel_(other.getFehlerschluessel()),
      text_(other.getText())
{
}

std::unique_ptr<tavik::plugin2::iface::ResultEintrag> ResultCollector::createEintrag()
{
    return std::make_unique<ResultEintragImpl>();
}

void ResultCollector::addNutzdatenFehler(const std::string& nutzdatenTicket, int32_t fehlernummer)
{
    nutzdatenfehler_.push_back({nutzdatenTicket, fehlernummer});
}

void ResultCollector::addFehler(const std::string& nutzdatenTicket, const std::string& feldkennung,
                                const std::string& index, const std::string& lfdNr,
                                const std::string& zeilennummer, const tavik::plugin2::iface::Kontext& kontext,
                                const std::string& usb, const std::string& privateKennnummer,
                                const std::string& kategorie, const std::string& fehlerschluessel,
                                const std::string& text)
{
    ResultEintragImpl e;
    e.setNutzdatenTicket(nutzdatenTicket);
    e.setFeldkennung(feldkennung);
    e.setIndex(index);
    e.setLfdNr(lfdNr);
    e.setZeilennummer(zeilennummer);
    e.setKontext(kontext);
    e.setUsb(usb);
    e.setPrivateKennnummer(privateKennnummer);
    e.setKategorie(kategorie);
    e.setFehlerschluessel(fehlerschluessel);
    e.setText(text);
    befunde_.push_back({Art::Fehler, std::move(e)});
}

void ResultCollector::addFehlerEintrag(const tavik::plugin2::iface::ResultEintrag& eintrag)
{
    befunde_.push_back({Art::Fehler, ResultEintragImpl(eintrag)});
}

void ResultCollector::addHinweisEintrag(const tavik::plugin2::iface::ResultEintrag& eintrag)
{
    befunde_.push_back({Art::Hinweis, ResultEintragImpl(eintrag)});
}

void ResultCollector::setTeleNummer(const std::string& teleNummer, const std::string& nutzdatenTicket)
{
    teleNummern_[nutzdatenTicket] = teleNummer;
}

void ResultCollector::setOrdnungsbegriff(const std::string& ordnungsbegriff, const std::string& nutzdatenTicket)
{
    ordnungsbegriffe_[nutzdatenTicket] = ordnungsbegriff;
}

std::uintptr_t ResultCollector::hasFehler() const
{
    if (!nutzdatenfehler_.empty()) {
        return 1;
    }
    for (const auto& b : befunde_) {
        if (b.art == Art::Fehler) {
            return 1;
        }
    }
    return 0;
}

} // namespace tavik::host
