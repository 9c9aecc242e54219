/*
 * Answers metadata queries from string-keyed maps of boost::any values. A MetaDatenartFake turns
 * each FeldDefinition into a field object it owns and indexes it by path and by name; a caller
 * then asks getWertParams with the key "MetaFeld" and gets an interface pointer, null when nothing
 * matches. Data kind, containers and fields keep their attributes in a MetaEntityFake, which gives
 * an empty any for an unknown key. The pointers handed out lead into the data kind, so it has to
 * outlive whoever holds them.
 */
#pragma once

// Small stand-ins for the form's metadata: a data kind with the nine data
// areas of the form and the fields a test names, each with its path, format
// mark and transient flag. Only what the data model, the reader and the NDS
// writer ask is answered.

#include "rules/iface/IMetaDatenartVZApp.h"

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavik::testing {

class MetaEntityFake {
public:
    // Filled by setze alone, so it names exactly the keys that have an entry in werte.
    const std::set<std::string>& schluessel() const { return keys; }

    // An unknown key gives a reference to one shared empty any, never a dangling one. A reference
    // to a stored value shows the new content after a later setze for the same key.
    const boost::any& wert(const std::string& key) const
    {
        static const boost::any leer;
        const auto it = werte.find(key);
        return it == werte.end() ? leer : it->second;
    }

    void setze(const std::string& key, boost::any wert)
    {
        keys.insert(key);
        werte[key] = std::move(wert);
    }

private:
    std::set<std::string> keys;
    std::map<std::string, boost::any> werte;
};

class MetaFeldFake : public kavronrules_48_0::IMetaFeld {
public:
    // Without uniqueName the name is what follows the last slash: "/EUER/A/6000027" gives
    // "6000027". A path without a slash is taken whole, because npos + 1 is 0.
    MetaFeldFake(const std::string& pfad, const std::string& formatKennzeichen, bool transient,
                 const std::string& uniqueName = std::string())
    {
        name = uniqueName.empty() ? pfad.substr(pfad.rfind('/') + 1) : uniqueName;
        entity.setze("Name", name);
        entity.setze("PfadName", pfad);
        // Without a format mark the key stays out of getSchluessel, and getWert answers an empty
        // any, not an empty string.
        if (!formatKennzeichen.empty()) {
            entity.setze("FormatKennzeichen", formatKennzeichen);
        }
        entity.setze("TransientField", transient);
    }

    // Open to tests that need further attributes. Setting "Name" here later changes neither
    // getName nor the index of the data kind, as both use the separate name member.
    MetaEntityFake entity;

    const std::set<std::string>& getSchluessel() const override { return entity.schluessel(); }
    const std::string& getName() const override { return name; }
    const boost::any& getWert(const std::string& key) const override { return entity.wert(key); }
    const std::string& getSbKzWert(const std::vector<long>&, const std::string&) const override
    {
        static const std::string leer;
        return leer;
    }
    // The parameters are ignored, so an answer never depends on them.
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>&) const override
    {
        return getWert(key);
    }
    const std::pair<std::string, std::string>& getSbKzEintrag(const std::vector<long>&,
                                                              const std::string&) const override
    {
        static const std::pair<std::string, std::string> leer;
        return leer;
    }
    // Throws rather than returning an invented text, so a test that reaches a conversion notices
    // it.
    std::string convert(const std::string&, const kavronrules_48_0::DarstellungsInformation*, bool,
                        const kavronrules_48_0::IDefdatenSteuernummer*) const override
    {
        throw std::logic_error("convert is not part of this fake");
    }

private:
    std::string name;
};

class MetaContainerFake : public kavronrules_48_0::IMetaContainer {
public:
    explicit MetaContainerFake(const std::string& pfad) : name(pfad.substr(pfad.rfind('/') + 1))
    {
        entity.setze("Name", name);
        entity.setze("PfadName", pfad);
    }

    const std::set<std::string>& getSchluessel() const override { return entity.schluessel(); }
    const std::string& getName() const override { return name; }
    const boost::any& getWert(const std::string& key) const override { return entity.wert(key); }
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>&) const override
    {
        return getWert(key);
    }

private:
    std::string name;
    MetaEntityFake entity;
};

struct FeldDefinition {
    FeldDefinition(std::string pfad, std::string formatKennzeichen, bool transient = false,
                   std::string uniqueName = std::string())
        : pfad(std::move(pfad)), formatKennzeichen(std::move(formatKennzeichen)), transient(transient),
          uniqueName(std::move(uniqueName))
    {
    }

    std::string pfad;
    std::string formatKennzeichen;
    bool transient;
    // Only for a field without path, which the path cannot name.
    std::string uniqueName;
};

class MetaDatenartFake : public kavronrules_48_0::IMetaDatenartVZApp {
public:
    explicit MetaDatenartFake(const std::vector<FeldDefinition>& felder)
    {
        // The element type must stay exactly this one: boost::any_cast finds a value only under
        // the type it was stored with.
        std::vector<const kavronrules_48_0::IMetaContainer*> liste;
        for (const char* bereich :
             {"/Vorsatzdat", "/ESt1A", "/EUER", "/AVEUER", "/SZ", "/SE", "/AVSE", "/ER", "/LuF"}) {
            // Each container lives behind its own unique_ptr, so the raw pointers in liste stay
            // valid when the vector grows.
            container.push_back(std::make_unique<MetaContainerFake>(bereich));
            liste.push_back(container.back().get());
        }
        // The any takes a copy of the list, so this has to come after the loop has filled it.
        entity.setze("ContainerListe", liste);
        entity.setze("A12DV", false);
        for (const auto& definition : felder) {
            hinzufuegen(definition);
        }
    }

    // A repeated path or name redirects the index to the newest field. The older one stays owned
    // by felder, so pointers already handed out remain valid.
    void hinzufuegen(const FeldDefinition& definition)
    {
        auto feld = std::make_unique<MetaFeldFake>(definition.pfad, definition.formatKennzeichen, definition.transient,
                                                   definition.uniqueName);
        nachPfad[definition.pfad] = feld.get();
        nachName[feld->getName()] = feld.get();
        this->felder.push_back(std::move(feld));
    }

    // Lets a test make the metadata answer in a type the callers do not expect.
    void setFalscherTyp(bool falsch) { falscherTyp = falsch; }

    MetaEntityFake entity;

    const std::set<std::string>& getSchluessel() const override { return entity.schluessel(); }
    const std::string& getName() const override { return name; }
    const boost::any& getWert(const std::string& key) const override { return entity.wert(key); }
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override
    {
        if (key != "MetaFeld") {
            return getWert(key);
        }
        if (params.size() != 1) {
            throw std::runtime_error("Anzahl der Parameter muss 1 sein");
        }
        if (falscherTyp) {
            return boost::any(42);
        }
        const auto& text = boost::any_cast<const std::string&>(params[0]);
        // Only a text with a leading slash is looked up as a path: "/EUER/A/Bfa" goes to nachPfad,
        // "Bfa" to nachName. An empty text counts as a name, so a field without path is found by
        // its uniqueName alone.
        const auto& tabelle = !text.empty() && text[0] == '/' ? nachPfad : nachName;
        const auto it = tabelle.find(text);
        // The cast stores the interface pointer type that an any_cast to IMetaFeld needs. An
        // unknown field gives an any that is not empty but holds a null pointer.
        return boost::any(static_cast<const kavronrules_48_0::IMetaFeld*>(it == tabelle.end() ? nullptr : it->second));
    }

private:
    std::string name = "Fake_77_2019_48.0.0";
    std::vector<std::unique_ptr<MetaContainerFake>> container;
    std::vector<std::unique_ptr<MetaFeldFake>> felder;
    std::map<std::string, const MetaFeldFake*> nachPfad;
    std::map<std::string, const MetaFeldFake*> nachName;
    bool falscherTyp = false;
};

} // namespace tavik::testing
