#pragma once

#include "comp/tavikzop2/daten/ZOPDaten.h"
#include "host/iface/IPrintDaten.h"
#include "host/print/BaseObject.h"
#include "rules/value/DarstellungsInformation.h"

#include <cstdint>
#include <map>
#include <string>

namespace kavronrules_48_0 {
class IERValidator;
class IMetaDatenartVZApp;
class IMetaFeld;
} // namespace kavronrules_48_0

namespace tavik::plugin2::iface {
class HostServices;
class ProcessingEnvironment;
} // namespace tavik::plugin2::iface

namespace tavik::print2 {

// A print that cannot go on: the engine meets it as a PrintException.
class AbortPrintException : public PrintException {
public:
    using PrintException::PrintException;
};

} // namespace tavik::print2

namespace tavik::zop2 {

// One container with an index field, as the index normalisation sees it.
struct IndexKontext {
    std::string kontextPfad;
    std::string indexFeldPfad;
    uint64_t indexFeldEbenen = 0;
    uint64_t kontextEbenen = 0;
    std::map<std::string, uint32_t> nummerierung;
    std::string vorgabewert;
};
using IndexKontextTabelle = std::map<std::string, IndexKontext>;

// The index normalisation of a block before it is printed: missing index
// values from their preset, occurrences renumbered by the rank of their
// index value, Usb numbers from the metadata's mapping.
namespace PrintDatenIndex {
void baueIndexKontexte(const ZOPDaten& block, const kavronrules_48_0::IMetaDatenartVZApp& meta,
                       IndexKontextTabelle& tabelle);
void sammleIndexKontext(const ZOPDaten& block, const std::string& containerPfad,
                        const kavronrules_48_0::IMetaDatenartVZApp& meta, IndexKontextTabelle& tabelle);
void ergaenzeIndexFeldVorgaben(ZOPDaten& block, const IndexKontextTabelle& tabelle);
void nummeriereFelder(const ZOPDaten& block, FeldwertMap& neu, const IndexKontextTabelle& tabelle,
                      const kavronrules_48_0::IMetaDatenartVZApp& meta);
bool vergleicheText(const std::string& a, const std::string& b);
bool vergleicheZahl(const std::string& a, const std::string& b);
// The prefixes of a path that end before each '/' after its first character.
std::vector<std::string> praefixe(const std::string& pfad);
} // namespace PrintDatenIndex

// The print engine's view of one data block: values, paths, the field's
// metadata, display texts, and the host objects of the print run.
class PrintDaten : public tavik::plugin2::iface::IPrintDaten {
public:
    PrintDaten(ZOPDaten* block, uint32_t blockIndex, uint32_t blockAnzahl,
               const kavronrules_48_0::IERValidator* validator,
               tavik::plugin2::iface::ProcessingEnvironment* processingEnvironment, const std::string& pdfDateiname,
               tavik::plugin2::iface::HostServices* hostServices);
    ~PrintDaten() override;

    std::string getWert(const tavik::plugin2::iface::IPrintIdentifier& id) const override;
    tavik::plugin2::iface::IPrintDatenIterator* createIterator() const override;
    std::string getFeldPfad(const tavik::plugin2::iface::IPrintIdentifier& id) const override;
    std::string getSbKzWert(const tavik::plugin2::iface::IPrintIdentifier& id) const override;
    std::string getFeldtyp(const tavik::plugin2::iface::IPrintIdentifier& id) const override;
    std::string getSbKzEintrag(const tavik::plugin2::iface::IPrintIdentifier& id) const override;
    std::string getAnzeigetext(const std::string& feldPfad, const std::string& wert) const override;
    std::string getSonderdruck(const tavik::plugin2::iface::IPrintIdentifier& id) const override;
    std::string getFormat(const tavik::plugin2::iface::IPrintIdentifier& id) const override;
    uint32_t getNachkommastellen(const tavik::plugin2::iface::IPrintIdentifier& id) const override;
    std::string getMorlaWert(const tavik::plugin2::iface::IPrintIdentifier& id) const override;
    bool istErsteSeiteFeld(const tavik::plugin2::iface::IPrintIdentifier& id) const override;
    bool istReferenzFeld(const tavik::plugin2::iface::IPrintIdentifier& id) const override;
    bool istA12DV(const std::string& feldPfad) const override;
    bool hatMorlaDaten() const override;
    tavik::plugin2::iface::ProcessingEnvironment* getProcessingEnvironment() const override;
    tavik::plugin2::iface::HostServices* getHostServices() const override;
    const tavik::plugin2::iface::INutzdatenblock* getNutzdatenblock() const override;
    bool createIterator(const std::string& feldPfad,
                        std::shared_ptr<tavik::plugin2::iface::IPrintDatenIterator>& iterator) const override;
    bool hatFeld(const std::string& feldPfad) const override;
    bool findeFeldPfad(const std::string& feldNummer, std::string& feldPfad) const override;
    uint32_t getBlockIndex() const override;
    uint32_t getBlockAnzahl() const override;
    std::string getPdfDateiname() const override;
    void setOhneSbKz(bool ohne) override;
    // The value of the field that the number names, at its first occurrence
    // (both indices 1, no Untersachbereich).
    std::string getWertZuName(const std::string& feldNummer) const override;
    virtual std::string getMetaPfad(const tavik::plugin2::iface::IPrintIdentifier& id) const;
    // The field's place in the form's field catalogue, which lists the
    // fields in the form's order; -1 for a path the catalogue does not know.
    int getKatalogPlatz(const std::string& feldPfad) const;

private:
    // The field's metadata, or null after the log line.
    const kavronrules_48_0::IMetaFeld* metaFeld(const std::string& pfad) const;
    std::string sbKz(const tavik::plugin2::iface::IPrintIdentifier& id, bool eintrag) const;
    ZOPIdentifier pfadIdentifier(const std::string& feldPfad) const;

    ZOPDaten* block_;
    uint32_t blockIndex_;
    uint32_t blockAnzahl_;
    const kavronrules_48_0::IERValidator* validator_;
    tavik::plugin2::iface::ProcessingEnvironment* processingEnvironment_;
    tavik::plugin2::iface::HostServices* hostServices_;
    std::string pdfDateiname_;
    bool ohneSbKz_ = false;
    kavronrules_48_0::DarstellungsInformation darstellung_;
};

} // namespace tavik::zop2
