#pragma once

#include "host/iface/ProcessingRequest.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tavik::host {

// What the host knows of a delivery: authentication, sender, kind.
class StandInTransmission : public tavik::plugin2::iface::Transmission {
public:
    bool isAuthenticated() const override { return authentifiziert; }
    std::string getKennung() const override { return kennung; }
    std::string getVorgang() const override { return vorgang; }

    bool authentifiziert = false;
    std::string kennung;
    std::string vorgang = "send-Auth";
};

// What the stand-in tells a print of its transmission.
class StandInTransmissionInfo : public tavik::plugin2::iface::TransmissionInfo {
public:
    std::string getNamePart() const override { return namensteil; }
    std::string getUebermittlungszeitpunkt() const override { return uebermittlungszeitpunkt; }
    std::string getHersteller() const override { return hersteller; }
    std::string getTestmerker() const override { return testmerker; }
    std::string getHashcode() const override { return hashcode; }
    std::string getVersandart() const override { return versandart; }
    bool istAuthentifiziert() const override { return authentifiziert; }

    std::string namensteil = "_";
    std::string uebermittlungszeitpunkt;
    std::string hersteller;
    std::string testmerker;
    std::string hashcode;
    std::string versandart = "send-NoSig";
    bool authentifiziert = false;
};

class StandInDescriptor : public tavik::plugin2::iface::ProcessingDescriptor {
public:
    std::string getName() const override { return name; }
    void setEmpfaengerId(const std::string& id) override { empfaengerId = id; }
    void setEmpfaenger(const std::string& e) override { empfaenger = e; }

    std::string name = "EUER";
    // What the plug-in set: where the processed delivery goes.
    std::string empfaengerId;
    std::string empfaenger;
};

// The circumstances of one request, as plain fields the caller sets.
class StandInEnvironment : public tavik::plugin2::iface::ProcessingEnvironment {
public:
    tavik::plugin2::iface::ProcessingDescriptor* getDescriptor() override { return &beschreibung; }
    tavik::plugin2::iface::Transmission* getTransmission() override { return &lieferung; }
    bool isUebermittlung() const override { return uebermittlung; }
    bool isPrintRequested() const override { return druckGewuenscht; }
    bool isHinweisPruefung() const override { return hinweisPruefung; }
    bool isTeilpruefungErsteSeite() const override { return teilpruefungErsteSeite; }
    std::string getPdfDateiname() const override { return pdfDateiname; }
    std::uintptr_t getPdfBuffer() const override { return pdfBuffer; }
    bool isTestfall() const override { return testfall; }
    tavik::plugin2::iface::TransmissionInfo* getTransmissionInfo() override { return &uebermittlungsInfo; }
    bool isVorschau() const override { return vorschau; }
    std::string getPdfDateipfad() const override { return pdfDateiname; }
    std::string getFusstext() const override { return fusstext; }

    StandInDescriptor beschreibung;
    StandInTransmissionInfo uebermittlungsInfo;
    bool vorschau = false;
    std::string fusstext;
    StandInTransmission lieferung;
    bool uebermittlung = false;
    bool druckGewuenscht = false;
    bool hinweisPruefung = false;
    bool teilpruefungErsteSeite = false;
    std::string pdfDateiname;
    std::uintptr_t pdfBuffer = 0;
    bool testfall = false;
};

// One request on one delivery: the delivered XML, the environment, and what
// the plug-in hands back (the data blocks, their range, written XML).
class Request : public tavik::plugin2::iface::ProcessingRequest {
public:
    explicit Request(std::string xml = {});
    ~Request() override;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    const std::string& getXml() const override { return xml_; }
    tavik::plugin2::iface::ProcessingEnvironment* getEnvironment() override { return &environment_; }
    tavik::plugin2::iface::INutzdaten* getNutzdaten() override { return nutzdaten_.get(); }
    void setNutzdaten(std::unique_ptr<tavik::plugin2::iface::INutzdaten> nutzdaten) override;
    // A range that does not lie inside getXml() is not taken: the host would
    // otherwise read memory it does not own.
    void setNutzdatenblock(const char* beginn, std::size_t laenge) override;
    // Keeps the XML written back in place of any handed over before, or
    // hands it to the receiver set by setResultXmlZiel.
    void setResultXml(const std::string& xml) override;

    StandInEnvironment& environment() { return environment_; }
    // The data block's text inside the XML, when the plug-in handed over a
    // valid range.
    std::optional<std::string_view> getNutzdatenblock() const;
    // Whether the plug-in handed over a range outside the XML.
    bool hasUngueltigenBereich() const { return ungueltigerBereich_; }
    // The XML written back, when the plug-in handed over any and no
    // receiver took it.
    const std::optional<std::string>& getResultXml() const { return resultXml_; }
    // The XML written back goes to the receiver during the call, and the
    // request keeps no copy of it: a host that writes the text out needs
    // none.
    void setResultXmlZiel(std::function<void(const std::string&)> ziel) { resultXmlZiel_ = std::move(ziel); }
    // The data blocks, to be passed on to a later request on the delivery.
    std::unique_ptr<tavik::plugin2::iface::INutzdaten> takeNutzdaten() { return std::move(nutzdaten_); }
    // Settings of this request alone, such as the field list of a partial
    // check. While the plug-in works on the request inside a RequestScope,
    // the host's settings service answers them in place of the host's
    // settings of the same name, so that requests handled at the same time
    // in other threads keep their own.
    void setSetting(const std::string& name, const std::string& value) { settings_[name] = value; }
    const std::map<std::string, std::string>& getSettings() const { return settings_; }

private:
    std::string xml_;
    StandInEnvironment environment_;
    std::unique_ptr<tavik::plugin2::iface::INutzdaten> nutzdaten_;
    std::optional<std::pair<std::size_t, std::size_t>> block_;
    bool ungueltigerBereich_ = false;
    std::optional<std::string> resultXml_;
    std::function<void(const std::string&)> resultXmlZiel_;
    std::map<std::string, std::string> settings_;
};

// Marks the calls the current thread makes to the plug-in for one request:
// while it lives, the settings service the host hands out on this thread
// answers the request's own settings first, then the host's. Scopes nest.
class RequestScope {
public:
    explicit RequestScope(const Request& request);
    ~RequestScope();
    RequestScope(const RequestScope&) = delete;
    RequestScope& operator=(const RequestScope&) = delete;

    // The request the calling thread works on, or null.
    static const Request* current();

private:
    const Request* previous_;
};

} // namespace tavik::host
