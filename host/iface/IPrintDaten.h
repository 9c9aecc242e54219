#pragma once

#include "host/iface/IPrintDatenIterator.h"
#include "host/iface/IPrintIdentifier.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tavik::plugin2::iface {

class HostServices;
class INutzdatenblock;
class ProcessingEnvironment;

// One data block as the print engine reads it. The plug-in makes it for one
// engine run and destroys it afterwards; the engine must not keep it.
class IPrintDaten {
public:
    virtual ~IPrintDaten() = default;

    // The block's value for the identifier; empty when absent.
    virtual std::string getWert(const IPrintIdentifier& id) const = 0;
    // Every field value of the block in identifier order; the caller owns it.
    virtual IPrintDatenIterator* createIterator() const = 0;
    virtual std::string getFeldPfad(const IPrintIdentifier& id) const = 0;
    // The Kennzahl of the field's SbKz entry at the identifier's indices.
    virtual std::string getSbKzWert(const IPrintIdentifier& id) const = 0;
    // The field type of the metadata ("Zahl", "Datum", "Enumeration", ...).
    virtual std::string getFeldtyp(const IPrintIdentifier& id) const = 0;
    // The Sachbereich of the field's SbKz entry at the identifier's indices.
    virtual std::string getSbKzEintrag(const IPrintIdentifier& id) const = 0;
    // The display text of an enumeration key; the value itself otherwise.
    virtual std::string getAnzeigetext(const std::string& feldPfad, const std::string& wert) const = 0;
    virtual std::string getSonderdruck(const IPrintIdentifier& id) const = 0;
    virtual std::string getFormat(const IPrintIdentifier& id) const = 0;
    // All bits set when the field has no such entry.
    virtual uint32_t getNachkommastellen(const IPrintIdentifier& id) const = 0;
    virtual std::string getMorlaWert(const IPrintIdentifier& id) const = 0;
    virtual bool istErsteSeiteFeld(const IPrintIdentifier& id) const = 0;
    virtual bool istReferenzFeld(const IPrintIdentifier& id) const = 0;
    virtual bool istA12DV(const std::string& feldPfad) const = 0;
    virtual bool hatMorlaDaten() const = 0;
    virtual ProcessingEnvironment* getProcessingEnvironment() const = 0;
    virtual HostServices* getHostServices() const = 0;
    virtual const INutzdatenblock* getNutzdatenblock() const = 0;
    // An iterator from the path's field to the end of the block; false (and
    // the reference untouched) when the block lacks the field.
    virtual bool createIterator(const std::string& feldPfad, std::shared_ptr<IPrintDatenIterator>& iterator) const = 0;
    virtual bool hatFeld(const std::string& feldPfad) const = 0;
    // The field path of a field number; false when the number names none.
    virtual bool findeFeldPfad(const std::string& feldNummer, std::string& feldPfad) const = 0;
    virtual uint32_t getBlockIndex() const = 0;
    virtual uint32_t getBlockAnzahl() const = 0;
    virtual std::string getPdfDateiname() const = 0;
    virtual void setOhneSbKz(bool ohne) = 0;
    virtual std::string getWertZuName(const std::string& feldNummer) const = 0;
};

} // namespace tavik::plugin2::iface
