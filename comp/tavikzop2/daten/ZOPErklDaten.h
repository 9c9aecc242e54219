#pragma once

#include "comp/tavikzop2/daten/ZOPDaten.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavik::zop2 {

// A second private Kennnummer for one field.
class PrivateKennnummerFehler : public std::runtime_error {
public:
    explicit PrivateKennnummerFehler(const std::string& meldung);
};

// The data block of one tax declaration: ZOPDaten plus the header data
// ("Vorsatz"), the return-transmission data, the form data's version, the
// private Kennnummern and the fields whose Untersachbereich is not a number.
//
// Thirteen header values live as ordinary field values under
// "/Vorsatzdat/Vorsatzdaten/<name>" (indices 1, 1, no Untersachbereich), so
// the rules of the header data read them by path like any field. Their
// accessors go through the virtual getWert and addWert, so that a wrapper
// overriding those governs the header values too.
class ZOPErklDaten : public ZOPDaten {
public:
    ZOPErklDaten();
    ZOPErklDaten(const ZOPErklDaten& other);
    ~ZOPErklDaten() override;

    using ZOPDaten::getPfad;
    // The short text of formatFeldText, without prefix.
    std::string getPfad(const kavronrules_48_0::IIdentifier& id) const override;
    void dump() const override;

    virtual std::string getUnterfallart() const;
    virtual std::string getOrdNrArt() const;
    virtual std::string getVorgang() const;
    virtual std::string getStNr() const;
    virtual std::string getID() const;
    virtual std::string getIDEhefrau() const;
    virtual std::string getZeitraum() const;
    virtual std::string getErstelldatum() const;
    virtual std::string getErstellzeit() const;
    virtual std::string getAbsName() const;
    virtual std::string getAbsStr() const;
    virtual std::string getAbsPlz() const;
    virtual std::string getAbsOrt() const;

    virtual void setUnterfallart(const std::string& wert);
    virtual void setOrdNrArt(const std::string& wert);
    virtual void setVorgang(const std::string& wert);
    virtual void setStNr(const std::string& wert);
    virtual void setID(const std::string& wert);
    virtual void setIDEhefrau(const std::string& wert);
    virtual void setZeitraum(const std::string& wert);
    virtual void setErstelldatum(const std::string& wert);
    virtual void setErstellzeit(const std::string& wert);
    virtual void setAbsName(const std::string& wert);
    virtual void setAbsStr(const std::string& wert);
    virtual void setAbsPlz(const std::string& wert);
    virtual void setAbsOrt(const std::string& wert);

    virtual std::string getPrivateKennnummer(const kavronrules_48_0::IIdentifier& id) const;

    const std::string& getCopyright() const;
    void setCopyright(const std::string& text);
    const std::string& getBescheid() const;
    void setBescheid(const std::string& text);
    const std::string& getArtRueckuebermittlung() const;
    void setArtRueckuebermittlung(const std::string& text);
    const std::string& getSchluesselRueckuebermittlung() const;
    void setSchluesselRueckuebermittlung(const std::string& text);
    const std::string& getAdresseRueckuebermittlung() const;
    void setAdresseRueckuebermittlung(const std::string& text);
    const std::string& getTeleNummer() const;
    void setTeleNummer(const std::string& text);
    const std::string& getVersion() const;
    void setVersion(const std::string& text);

    // Throws PrivateKennnummerFehler when the field has one already; the
    // stored one stays.
    void addPrivateKennnummer(const kavronrules_48_0::IIdentifier& id, const std::string& kennnummer);
    const FeldwertMap& getPrivateKennnummern() const;

    const std::multimap<ZOPIdentifier, std::string>& getFelderOhneUsb() const;
    void addFeldOhneUsb(const kavronrules_48_0::IIdentifier& id, const std::string& usbText);

    // A field without a readable Untersachbereich as it was delivered, so
    // that it can be written back unchanged: its identifier (with no
    // Untersachbereich), the Untersachbereich text, the value and the
    // private Kennnummer (empty when none).
    struct FeldOhneUsb {
        ZOPIdentifier id;
        std::string usbText;
        std::string wert;
        std::string privateKennnummer;
    };
    // Records the field in both lists.
    void addFeldOhneUsb(const kavronrules_48_0::IIdentifier& id, const std::string& usbText, const std::string& wert,
                        const std::string& privateKennnummer);
    // The fields recorded with their values, in delivery order.
    const std::vector<FeldOhneUsb>& getFelderOhneUsbMitWert() const;

    // Field numbers the catalogue does not know are stored under the text
    // as delivered. Their findings name that text, and they cannot be
    // written back: a value is never written under another field's number.
    void addUnbekanntesFeld(const std::string& name);
    virtual bool isUnbekannt(const std::string& name) const;
    // The field key a finding names: the delivered text of an unknown
    // field, the field number (last part of the path) of a known one.
    std::string feldkennung(const kavronrules_48_0::IIdentifier& id) const;

    // Whether the declaration holds the header value of that name (an empty
    // one counts).
    bool hasVorsatzWert(const std::string& name) const;

    // The path of a header pseudo-field, "/Vorsatzdat/Vorsatzdaten/" + name.
    static std::string vorsatzPfad(const std::string& name);

private:
    // feld: the header value's place in the file's own list.
    std::string vorsatzWert(int feld) const;
    void setVorsatzWert(int feld, const std::string& wert);

    std::string copyright;
    std::string bescheid;
    std::string artRueckuebermittlung;
    std::string schluesselRueckuebermittlung;
    std::string adresseRueckuebermittlung;
    std::string teleNummer;
    std::string version;
    FeldwertMap privateKennnummern;
    std::multimap<ZOPIdentifier, std::string> felderOhneUsb;
    std::vector<FeldOhneUsb> felderOhneUsbMitWert;
    std::set<std::string> unbekannteFelder;
};

} // namespace tavik::zop2
