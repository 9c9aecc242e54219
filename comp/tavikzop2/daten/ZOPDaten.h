#pragma once

#include "comp/tavikzop2/daten/ZOPDatenIterator.h"
#include "comp/tavikzop2/daten/ZOPDatenSpeicher.h"
#include "comp/tavikzop2/daten/ZOPIdentifier.h"
#include "comp/tavikzop2/daten/ZOPMorlaDaten.h"
#include "host/iface/INutzdatenblock.h"
#include "rules/iface/IDaten.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavik::zop2 {

// One data block of a delivery: the data-header texts, the Zusatz entries,
// the field values exactly as delivered and the second field map. The rule
// runtime reads it as IDaten, the host holds it as INutzdatenblock.
class ZOPDaten : public kavronrules_48_0::IDaten, public tavik::plugin2::iface::INutzdatenblock {
public:
    explicit ZOPDaten(const std::string& pfadPrefix);
    ZOPDaten(const ZOPDaten& other);
    ZOPDaten& operator=(const ZOPDaten&) = delete;
    ~ZOPDaten() override;

    std::string getWert(const kavronrules_48_0::IIdentifier& id) const override;
    std::string getPfad(const kavronrules_48_0::IIdentifier& id) const override;
    kavronrules_48_0::IDatenIterator* createIterator() const override;
    // Stores the value, replacing one stored before.
    void addWert(const kavronrules_48_0::IIdentifier& id, std::string value) override;

    // The print side hands over identifiers from a cross-cast without testing
    // them; null reads as the empty text.
    std::string getWert(const kavronrules_48_0::IIdentifier* id) const;
    std::string getPfad(const kavronrules_48_0::IIdentifier* id) const;

    // A walk for the print side. Its identifiers are the block's own, the
    // same object for a value to every walk, valid and unchanged while the
    // block lives (FeldwertSpeicher::blockIdentifier).
    virtual tavik::plugin2::iface::IPrintDatenIterator* createPrintDatenIterator() const;
    virtual void dump() const;
    virtual const std::vector<std::string>& getZusatzInfos() const;
    virtual void addZusatzInfo(const std::string& info);

    const std::string& getNutzdatenTicket() const override;
    // What getPfad puts before the indexed path.
    const std::string& getPfadPrefix() const;

    // Stores the value only when the identifier has none yet.
    bool insertWert(const kavronrules_48_0::IIdentifier& id, std::string_view value);
    bool hasWert(const kavronrules_48_0::IIdentifier& id) const;

    // The reader's way in: a field name numbered once, then values of two
    // indices (lfdNr, index) by that number, appended in delivery order
    // after aufnehmen and put in order by ordne.
    uint32_t nameNummer(const ZOPIdentifier::Name& name);
    bool insertWert(uint32_t name, int32_t usb, int32_t lfdNr, int32_t index, std::string_view value)
    {
        const int32_t indices[] = {lfdNr, index};
        return werte.einfuegen(name, usb, indices, 2, value);
    }
    void aufnehmen(std::size_t erwarteteWerte = 0, std::size_t erwarteteTextBytes = 0);
    void ordne() const;

    // The values in identifier order as (identifier, value) pairs. The print
    // data renumbers the fields and replaces them all; the identifiers
    // handed to the print side before stay valid.
    const FeldwertSpeicher& getFeldwertMap() const;
    void setFeldwertMap(const FeldwertMap& werte);
    // A print iterator from the first field not ordered before id to the end.
    tavik::plugin2::iface::IPrintDatenIterator*
    createPrintDatenIteratorAb(const kavronrules_48_0::IIdentifier& id) const;

    ZOPMorlaDaten& getMorlaDaten();
    const ZOPMorlaDaten& getMorlaDaten() const;

    void setNutzdatenTicket(const std::string& text);
    const std::string& getNutzdatenHeaderVersion() const;
    void setNutzdatenHeaderVersion(const std::string& text);
    const std::string& getEmpfaengerId() const;
    void setEmpfaengerId(const std::string& text);
    const std::string& getEmpfaenger() const;
    void setEmpfaenger(const std::string& text);
    const std::string& getProduktName() const;
    void setProduktName(const std::string& text);
    const std::string& getProduktVersion() const;
    void setProduktVersion(const std::string& text);
    const std::string& getDatenLieferant() const;
    void setDatenLieferant(const std::string& text);

private:
    std::string pfadPrefix;
    std::string nutzdatenTicket;
    std::string nutzdatenHeaderVersion;
    std::string empfaengerId;
    std::string empfaenger;
    std::string produktName;
    std::string produktVersion;
    std::string datenLieferant;
    std::vector<std::string> zusatzInfos;
    FeldwertSpeicher werte;
    ZOPMorlaDaten morlaDaten;
};

} // namespace tavik::zop2
