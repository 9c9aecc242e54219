#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tavik::plugin2::iface {

// (label, value) pairs that tell the user which row of the form a finding
// belongs to.
using Kontext = std::vector<std::pair<std::string, std::string>>;

// One finding for the host. Made empty by ProcessingResult::createEintrag,
// filled through the setters, handed back by reference; the collector keeps
// a copy, so the maker deletes the entry right after handing it over.
class ResultEintrag {
public:
    virtual ~ResultEintrag() = default;

    virtual const std::string& getNutzdatenTicket() const = 0;
    virtual const std::string& getFeldkennung() const = 0;
    virtual const std::string& getIndex() const = 0;
    virtual const std::string& getLfdNr() const = 0;
    virtual const std::string& getZeilennummer() const = 0;
    virtual const Kontext& getKontext() const = 0;
    virtual const std::string& getUsb() const = 0;
    virtual const std::string& getPrivateKennnummer() const = 0;
    virtual const std::string& getKategorie() const = 0;
    virtual const std::string& getFehlerschluessel() const = 0;
    virtual const std::string& getText() const = 0;

    virtual void setNutzdatenTicket(const std::string& v) = 0;
    virtual void setFeldkennung(const std::string& v) = 0;
    virtual void setIndex(const std::string& v) = 0;
    virtual void setLfdNr(const std::string& v) = 0;
    virtual void setZeilennummer(const std::string& v) = 0;
    virtual void setKontext(const Kontext& v) = 0;
    virtual void setUsb(const std::string& v) = 0;
    virtual void setPrivateKennnummer(const std::string& v) = 0;
    virtual void setKategorie(const std::string& v) = 0;
    virtual void setFehlerschluessel(const std::string& v) = 0;
    virtual void setText(const std::string& v) = 0;
};

// The host's collector of what processing found, filed by NutzdatenTicket.
class ProcessingResult {
public:
    virtual std::unique_ptr<ResultEintrag> createEintrag() = 0;
    // A delivery error number for one data block.
    virtual void addNutzdatenFehler(const std::string& nutzdatenTicket, int32_t fehlernummer) = 0;
    // An error entry given by its parts, in the order of the entry's setters.
    virtual void addFehler(const std::string& nutzdatenTicket, const std::string& feldkennung, const std::string& index,
                           const std::string& lfdNr, const std::string& zeilennummer, const Kontext& kontext,
                           const std::string& usb, const std::string& privateKennnummer, const std::string& kategorie,
                           const std::string& fehlerschluessel, const std::string& text) = 0;
    virtual void addFehlerEintrag(const ResultEintrag& eintrag) = 0;
    virtual void addHinweisEintrag(const ResultEintrag& eintrag) = 0;
    virtual void setTeleNummer(const std::string& teleNummer, const std::string& nutzdatenTicket) = 0;
    virtual void setOrdnungsbegriff(const std::string& ordnungsbegriff, const std::string& nutzdatenTicket) = 0;
    // Non-zero once an error of any kind has been recorded.
    virtual std::uintptr_t hasFehler() const = 0;

protected:
    virtual ~ProcessingResult() = default;
};

} // namespace tavik::plugin2::iface
