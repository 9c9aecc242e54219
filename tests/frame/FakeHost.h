/*
 * Stands in for the host by plain in-memory objects, so that a step can run and be checked without
 * one. A Request holds its Environment by value, which in turn holds the Descriptor and the
 * Transmission; a test fills their public members first and the getters hand them to the step.
 * What the step reports back lands in public members too, mostly in Result, and the test reads it
 * there afterwards. Services answers the step's queries from small fixed rules and from sets that
 * a test can change. Pointers from the getters lead into these objects, so the Request has to
 * outlive their use.
 */
#pragma once

// Small stand-ins of the host objects a step sees, recording what the
// steps hand them.
#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "comp/tavikzop2/daten/ZOPNutzdatenListe.h"
#include "host/iface/HostServices.h"
#include "host/iface/ProcessingDescriptor.h"
#include "host/iface/ProcessingEnvironment.h"
#include "host/iface/ProcessingRequest.h"
#include "host/iface/ProcessingResult.h"
#include "host/iface/Transmission.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fake {

using namespace tavik::plugin2::iface;

// The two recipient fields stay empty until a step sets them. A second call overwrites the first,
// so a test sees the last value alone.
class Descriptor : public ProcessingDescriptor {
public:
    std::string getName() const override { return name; }
    void setEmpfaengerId(const std::string& id) override { empfaengerId = id; }
    void setEmpfaenger(const std::string& e) override { empfaenger = e; }
    std::string name = "EUER";
    std::string empfaengerId, empfaenger;
};

// The base needs its full name: from its own declaration on, the short one means this class and
// hides the interface that the using directive brings in.
class Transmission : public tavik::plugin2::iface::Transmission {
public:
    bool isAuthenticated() const override { return authentifiziert; }
    std::string getKennung() const override { return kennung; }
    std::string getVorgang() const override { return vorgang; }
    bool authentifiziert = false;
    std::string kennung, vorgang = "send-Auth";
};

// Every switch starts as false, the PDF name as empty and the buffer as 0, so a test sets just
// what differs from a plain run.
class Environment : public ProcessingEnvironment {
public:
    ProcessingDescriptor* getDescriptor() override { return &descriptor; }
    tavik::plugin2::iface::Transmission* getTransmission() override { return &transmission; }
    bool isUebermittlung() const override { return uebermittlung; }
    bool isPrintRequested() const override { return druck; }
    bool isHinweisPruefung() const override { return hinweise; }
    bool isTeilpruefungErsteSeite() const override { return ersteSeite; }
    std::string getPdfDateiname() const override { return pdf; }
    std::uintptr_t getPdfBuffer() const override { return pdfBuffer; }
    bool isTestfall() const override { return testfall; }

    // Declared with the fake types, not the interfaces, so a test reaches the fields without a
    // cast.
    Descriptor descriptor;
    Transmission transmission;
    bool uebermittlung = false, druck = false, hinweise = false, ersteSeite = false, testfall = false;
    std::string pdf;
    std::uintptr_t pdfBuffer = 0;
};

// getNutzdaten answers null until addErkl or setNutzdaten has supplied a list.
class Request : public ProcessingRequest {
public:
    const std::string& getXml() const override { return xml; }
    ProcessingEnvironment* getEnvironment() override { return &environment; }
    INutzdaten* getNutzdaten() override { return nutzdaten.get(); }
    // Takes ownership and destroys the list held before, and with it whatever that list owned.
    void setNutzdaten(std::unique_ptr<INutzdaten> n) override { nutzdaten = std::move(n); }
    // Both arguments are dropped, so nothing of this call can be read back from the request.
    void setNutzdatenblock(const char*, std::size_t) override {}
    void setResultXml(const std::string& x) override { resultXml = x; }

    // Adds a declaration block and answers it for filling.
    tavik::zop2::ZOPErklDaten& addErkl(const std::string& ticket = "T1")
    {
        // Made on the first call only: later calls add to the same list, and one given through
        // setNutzdaten is kept.
        if (!nutzdaten) nutzdaten = std::make_unique<tavik::zop2::ZOPNutzdatenListe>();
        auto erkl = std::make_unique<tavik::zop2::ZOPErklDaten>();
        erkl->setNutzdatenTicket(ticket);
        // Taken before the move, which leaves erkl null. The reference answered below relies on
        // the list keeping this very object, and it ends with it.
        auto* p = erkl.get();
        liste().add(std::move(erkl));
        return *p;
    }
    // The cast is unchecked: nutzdaten has to be set already and has to be a ZOPNutzdatenListe.
    // addErkl sees to the first before it calls this.
    tavik::zop2::ZOPNutzdatenListe& liste() { return static_cast<tavik::zop2::ZOPNutzdatenListe&>(*nutzdaten); }

    std::string xml, resultXml;
    Environment environment;
    std::unique_ptr<INutzdaten> nutzdaten;
};

// The getters answer references to the members, so a caller holding one sees later changes and
// must not use it after the entry is gone.
class Eintrag : public ResultEintrag {
public:
    const std::string& getNutzdatenTicket() const override { return ticket; }
    const std::string& getFeldkennung() const override { return feldkennung; }
    const std::string& getIndex() const override { return index; }
    const std::string& getLfdNr() const override { return lfdNr; }
    const std::string& getZeilennummer() const override { return zeile; }
    const Kontext& getKontext() const override { return kontext; }
    const std::string& getUsb() const override { return usb; }
    const std::string& getPrivateKennnummer() const override { return kennnummer; }
    const std::string& getKategorie() const override { return kategorie; }
    const std::string& getFehlerschluessel() const override { return schluessel; }
    const std::string& getText() const override { return text; }
    void setNutzdatenTicket(const std::string& v) override { ticket = v; }
    void setFeldkennung(const std::string& v) override { feldkennung = v; }
    void setIndex(const std::string& v) override { index = v; }
    void setLfdNr(const std::string& v) override { lfdNr = v; }
    void setZeilennummer(const std::string& v) override { zeile = v; }
    void setKontext(const Kontext& v) override { kontext = v; }
    void setUsb(const std::string& v) override { usb = v; }
    void setPrivateKennnummer(const std::string& v) override { kennnummer = v; }
    void setKategorie(const std::string& v) override { kategorie = v; }
    void setFehlerschluessel(const std::string& v) override { schluessel = v; }
    void setText(const std::string& v) override { text = v; }

    std::string ticket, feldkennung, index, lfdNr, zeile, usb, kennnummer, kategorie, schluessel, text;
    Kontext kontext;
};

// Keeps the findings in the order of the calls, duplicates included. A failure known by number
// alone goes to nutzdatenFehler, one with its field details to fehler.
class Result : public ProcessingResult {
public:
    std::unique_ptr<ResultEintrag> createEintrag() override { return std::make_unique<Eintrag>(); }
    void addNutzdatenFehler(const std::string& ticket, int32_t nummer) override
    {
        nutzdatenFehler.emplace_back(ticket, nummer);
    }
    void addFehler(const std::string& ticket, const std::string& feldkennung, const std::string& index,
                   const std::string& lfdNr, const std::string& zeile, const Kontext& kontext, const std::string& usb,
                   const std::string& kennnummer, const std::string& kategorie, const std::string& schluessel,
                   const std::string& text) override
    {
        // Builds the same type that addFehlerEintrag stores, so a test finds both kinds of call in
        // one vector.
        Eintrag e;
        e.ticket = ticket, e.feldkennung = feldkennung, e.index = index, e.lfdNr = lfdNr, e.zeile = zeile;
        e.kontext = kontext, e.usb = usb, e.kennnummer = kennnummer, e.kategorie = kategorie;
        e.schluessel = schluessel, e.text = text;
        fehler.push_back(e);
    }
    // The cast expects an entry from createEintrag or another Eintrag. The entry is copied, so the
    // caller may change or drop its own afterwards.
    void addFehlerEintrag(const ResultEintrag& e) override { fehler.push_back(static_cast<const Eintrag&>(e)); }
    void addHinweisEintrag(const ResultEintrag& e) override { hinweise.push_back(static_cast<const Eintrag&>(e)); }
    // The value comes first and the ticket second, while the ticket is the key. A second call for
    // the same ticket replaces the value.
    void setTeleNummer(const std::string& t, const std::string& ticket) override { teleNummer[ticket] = t; }
    void setOrdnungsbegriff(const std::string& o, const std::string& ticket) override { ordnungsbegriff[ticket] = o; }
    // Hints do not count: a result with entries in hinweise alone still answers 0.
    std::uintptr_t hasFehler() const override { return fehler.empty() && nutzdatenFehler.empty() ? 0 : 1; }

    std::vector<std::pair<std::string, int32_t>> nutzdatenFehler;
    std::vector<Eintrag> fehler, hinweise;
    std::map<std::string, std::string> teleNummer, ordnungsbegriff;

    // Drops the tickets and keeps order and duplicates, so a test can compare the numbers with a
    // plain list.
    std::vector<int32_t> nummern() const
    {
        std::vector<int32_t> n;
        for (const auto& f : nutzdatenFehler) n.push_back(f.second);
        return n;
    }
};

class Services : public HostServices {
public:
    int getDrucksteuernummer(const std::string& stnr, std::string& druck) override
    {
        // Only the length is checked, not that the characters are digits. On failure druck keeps
        // what it held.
        if (stnr.size() != 13) return 1;
        // Leaves out the first two characters and the sixth: 9198012345670 becomes 980/234/5670.
        druck = stnr.substr(2, 3) + "/" + stnr.substr(6, 3) + "/" + stnr.substr(9);
        return 0;
    }
    bool isFinanzamtBekannt(int32_t nummer) override { return finanzaemter.count(nummer) > 0; }
    std::string getLandeskuerzel(int32_t land) override
    {
        // Each query is noted, repeated ones too, so a test can check which numbers were asked for
        // and how often.
        landGefragt.push_back(land);
        return land == 91 ? "BY" : "XX";
    }
    // Null for every number, so a step that runs on this class has to cope without a formatter;
    // the same holds for the check digit method below.
    std::unique_ptr<HostFormatierung> getFormatierung(int32_t) override { return nullptr; }
    std::unique_ptr<HostPruefziffernverfahren> getPruefziffernverfahren(int32_t, int32_t, int32_t) override
    {
        return nullptr;
    }
    MusterListe getMuster(int32_t) override { return {}; }
    // XX, the answer of getLandeskuerzel for every number but 91, is not among the known ones.
    bool isLaenderkuerzelBekannt(const std::string& k) override { return k == "BY" || k == "NW"; }
    std::set<std::string> getTeleNummerAusschluesse() override { return ausschluesse; }
    // True for every number, unlike isFinanzamtBekannt, which looks into finanzaemter.
    bool isEWAzFinanzamtBekannt(int32_t) override { return true; }

    // A test may add or remove numbers before the step runs; the lookup reads the set anew on each
    // call.
    std::set<int32_t> finanzaemter{9198, 2166};
    std::set<std::string> ausschluesse;
    std::vector<int32_t> landGefragt;
};

} // namespace fake
