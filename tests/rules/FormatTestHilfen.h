#pragma once

// Small fixtures for checking one value through a format: an identifier, a
// sink that keeps the formal errors, data that give a fixed path, and a
// metadata view that answers only what the formats read.

#include "rules/format/FormatCheckContext.h"
#include "rules/iface/IDaten.h"
#include "rules/iface/IErgebnis.h"
#include "rules/iface/IFormatDefinition.h"
#include "rules/iface/IIdentifier.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/value/DarstellungsInformation.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace formattest {

using namespace kavronrules_48_0;

struct Befund {
    std::string kategorie;
    std::string key;
    std::string text;
};

namespace fake {

class Identifier : public IIdentifier {
public:
    explicit Identifier(std::string name) : name_(std::move(name)) {}
    const std::string& getName() const override { return name_; }
    const std::vector<int32_t>& getIndices() const override { return indices_; }
    int32_t getLfdNr() const override { return -2; }
    IIdentifier* clone() const override { return new Identifier(*this); }

private:
    std::string name_;
    std::vector<int32_t> indices_{1, 1};
};

class Ergebnis : public IErgebnis {
public:
    void addInfo(const std::string&, const std::string&, const IIdentifier&, const std::string&) override {}
    void addHinweis(const std::string&, const std::string&, const IIdentifier&, const std::string&) override {}
    void addFehler(const std::string& kategorie, const std::string& key, const IIdentifier&,
                   const std::string& text) override
    {
        befunde.push_back({kategorie, key, text});
    }
    uint32_t getAnzahlFehler() const override { return static_cast<uint32_t>(befunde.size()); }

    std::vector<Befund> befunde;
};

// Every path reads "/[]/F[1]", so the filled texts are easy to write out.
class Daten : public IDaten {
public:
    std::string getWert(const IIdentifier&) const override { return ""; }
    std::string getPfad(const IIdentifier&) const override { return "/[]/F[1]"; }
    IDatenIterator* createIterator() const override { throw std::logic_error("not used"); }
};

// Answers the data kind's separator and year; every other question is a
// fault of the test.
class MetaDataValidierung : public IMetaDataValidierung {
public:
    explicit MetaDataValidierung(uint32_t jahr, char trenner = ',') : jahr_(jahr), trenner_(trenner) {}
    uint32_t getVZJahr() const override { return jahr_; }
    char getDezimaltrenner() const override { return trenner_; }

    void setErlaubteZeichen(const std::unordered_set<char16_t>&) override { nein(); }
    const std::unordered_set<char16_t>& getErlaubteZeichen() const override { nein(); }
    const std::vector<std::string>& getUsbIndexFieldNames() const override { nein(); }
    const boost::posix_time::ptime& getReferenceDate() const override { nein(); }
    const std::string& getAnwendung() const override { nein(); }
    const std::string& getDatenart() const override { nein(); }
    bool isVZbasiert() const override { nein(); }
    const std::string& getVZ() const override { nein(); }
    const std::string& getAppVersion() const override { nein(); }
    const std::string& getVersion() const override { nein(); }
    const std::string& getPfadName(const std::string&) const override { nein(); }
    const std::string& getUniqueName(const std::string&) const override { nein(); }
    bool istFeld(const std::string&) const override { nein(); }
    bool istContainer(const std::string&) const override { nein(); }
    const std::vector<long>& getMaxIndices(const IMetaEntity&) const override { nein(); }
    const std::vector<long>& getMaxIndicesOfField(const std::string&) const override { nein(); }
    const std::vector<long>& getMaxIndicesOfContainer(const std::string&) const override { nein(); }
    int getValidierungsNummer(const std::string&) const override { nein(); }
    bool istUniqueName(const std::string&) const override { nein(); }
    bool isNotA12DV() const override { nein(); }
    const std::vector<const IMetaFeld*>& getIndexFields(const std::string&) const override { nein(); }
    bool isIndexField(const std::string&) const override { nein(); }
    bool hasIndexFields() const override { nein(); }
    bool isExplicitlyMandatory(const std::string&) const override { nein(); }
    const IMetaFeld& getMetaFeld(const std::string&) const override { nein(); }
    std::set<std::string> getEntityNames(const std::string&) const override { nein(); }
    std::set<std::string> getContainerListe(const std::string&) const override { nein(); }
    std::set<std::string> getFelderListe(const std::string&) const override { nein(); }
    int32_t getMaxUSB(const std::string&) const override { nein(); }
    const IFormatDefinition* getFormatDefinition(const std::string&) const override { nein(); }
    int32_t getMaxZeile(const std::string&) const override { nein(); }

private:
    [[noreturn]] static void nein() { throw std::logic_error("Die Formate fragen das nicht."); }
    uint32_t jahr_;
    char trenner_;
};

} // namespace fake

using Einstellungen = std::map<std::string, std::string>;

inline DarstellungsInformation darstellung(const Einstellungen& werte)
{
    DarstellungsInformation info;
    for (const auto& [key, wert] : werte) {
        info.setWert(key, wert);
    }
    return info;
}

struct Ergebnis {
    int32_t rueckgabe = 0;
    std::vector<Befund> befunde;

    std::string key() const { return befunde.empty() ? "" : befunde.front().key; }
    std::string text() const { return befunde.empty() ? "" : befunde.front().text; }
};

// Checks one value as the formal check does: resolved settings from the
// data kind's separator "," and the year 2019.
inline Ergebnis pruefe(const IFormatDefinition& format, std::string wert, const Einstellungen& werte = {},
                       const IDefdatenSteuernummer* defdaten = nullptr, bool unterdrueckt = false)
{
    const DarstellungsInformationIntern intern(',', darstellung(werte), 2019);
    const fake::MetaDataValidierung meta(2019);
    const fake::Identifier id("/A/F");
    fake::Ergebnis sink;
    fake::Daten daten;
    FormatCheckContext context(std::move(wert), &id, &sink, unterdrueckt, &intern, defdaten, nullptr, &daten);
    const int32_t r = format.validate(context, &meta);
    return {r, sink.befunde};
}

inline std::string konvertiere(const IFormatDefinition& format, const std::string& wert, bool zurDarstellung,
                               const Einstellungen& werte = {}, char standardTrenner = ',')
{
    const DarstellungsInformationIntern intern(standardTrenner, darstellung(werte), 2019);
    return format.convert(wert, intern, zurDarstellung, nullptr);
}

} // namespace formattest
