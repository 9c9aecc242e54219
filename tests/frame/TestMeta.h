/*
 * Answers metadata queries from string-keyed maps of boost::any, so that a test sets up just the
 * keys its step reads. A test builds fields and containers through feld() and container() of the
 * data kind, which owns them and links them by raw pointers; what was built must therefore not be
 * used after the data kind is gone. Lookups then run through getWert() for a plain key and
 * getWertParams() for a search by path or number. Since boost::any gives a value back only under
 * its exact type, what is stored must have the type the reader casts to.
 */
#pragma once

// A small in-memory metadata of a data kind for the frame's tests: fields
// with their path names and properties, containers with their fields,
// child containers and index fields.
#include "rules/iface/IMetaDatenartVZApp.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testmeta {

using kavronrules_48_0::IMetaContainer;
using kavronrules_48_0::IMetaFeld;

class Werte {
public:
    // A missing key yields the empty any, not an exception; the caller's any_cast is what then
    // fails. The reference stays good as long as this object, since later insertions into a
    // std::map don't move its entries.
    const boost::any& wert(const std::string& key) const
    {
        auto it = werte.find(key);
        if (it == werte.end()) return leer;
        return it->second;
    }
    std::map<std::string, boost::any> werte;
    std::set<std::string> schluessel;
    boost::any leer;
};

class MetaFeld : public IMetaFeld {
public:
    MetaFeld(std::string nummer, std::string pfad) : nummer_(std::move(nummer))
    {
        // Must hold a std::string: pfad() casts to that type, and a set("PfadName", "/A") with a
        // bare literal would store a char pointer and make it throw bad_any_cast.
        w_.werte["PfadName"] = std::move(pfad);
        w_.werte["Name"] = nummer_;
    }
    // Replaces a value already stored under the key and returns the field, so calls can be chained
    // onto feld().
    MetaFeld& set(const std::string& key, boost::any value)
    {
        w_.werte[key] = std::move(value);
        return *this;
    }
    const std::string& nummer() const { return nummer_; }
    std::string pfad() const { return boost::any_cast<std::string>(w_.wert("PfadName")); }

    const std::set<std::string>& getSchluessel() const override { return w_.schluessel; }
    const std::string& getName() const override { return nummer_; }
    const boost::any& getWert(const std::string& key) const override { return w_.wert(key); }
    // The arguments are ignored. The result is a reference, so it has to name a member that
    // outlives the call, not a temporary.
    const std::string& getSbKzWert(const std::vector<long>&, const std::string&) const override { return leer_; }
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>&) const override
    {
        return w_.wert(key);
    }
    const std::pair<std::string, std::string>& getSbKzEintrag(const std::vector<long>&,
                                                              const std::string&) const override
    {
        return paar_;
    }
    std::string convert(const std::string& wert, const kavronrules_48_0::DarstellungsInformation*, bool,
                        const kavronrules_48_0::IDefdatenSteuernummer*) const override
    {
        return wert;
    }

private:
    std::string nummer_;
    Werte w_;
    std::string leer_;
    std::pair<std::string, std::string> paar_;
};

class MetaContainer : public IMetaContainer {
public:
    MetaContainer(std::string name, std::string pfad) : name_(std::move(name))
    {
        w_.werte["PfadName"] = std::move(pfad);
        w_.werte["Name"] = name_;
        // Both lists exist from the start, so a container without children answers with an empty
        // list, and the casts in addFeld() and addContainer() find the type they need.
        w_.werte["FelderListe"] = std::vector<const IMetaFeld*>();
        w_.werte["ContainerListe"] = std::vector<const IMetaContainer*>();
    }
    void addFeld(const IMetaFeld* feld)
    {
        // The cast to a reference reaches the vector inside the any; a cast to a value would
        // append to a copy and lose the field.
        boost::any_cast<std::vector<const IMetaFeld*>&>(w_.werte["FelderListe"]).push_back(feld);
    }
    void addContainer(const IMetaContainer* c)
    {
        boost::any_cast<std::vector<const IMetaContainer*>&>(w_.werte["ContainerListe"]).push_back(c);
    }
    void addIndexFeld(const IMetaFeld* feld)
    {
        indexFelder_.push_back(feld);
        // Unlike the two lists above, this key holds a pointer to the member vector, and it is
        // absent until the first index field comes. A copied container would still point into the
        // one it was copied from. The static_cast fixes the pointer to const, the type a reader
        // must name in its any_cast.
        w_.werte["IndexFields"] = static_cast<const std::vector<const IMetaFeld*>*>(&indexFelder_);
    }
    std::string pfad() const { return boost::any_cast<std::string>(w_.wert("PfadName")); }

    const std::set<std::string>& getSchluessel() const override { return w_.schluessel; }
    const std::string& getName() const override { return name_; }
    const boost::any& getWert(const std::string& key) const override { return w_.wert(key); }
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>&) const override
    {
        return w_.wert(key);
    }

private:
    std::string name_;
    Werte w_;
    std::vector<const IMetaFeld*> indexFelder_;
};

// The data kind: owns its fields and containers.
class MetaDatenartVZApp : public kavronrules_48_0::IMetaDatenartVZApp {
public:
    MetaDatenartVZApp()
    {
        w_.werte["A12DV"] = false;
        w_.werte["ContainerListe"] = std::vector<const IMetaContainer*>();
        w_.werte["eXMLSchemaSpecificationVersion"] = std::string("1.3");
    }

    // Each field is an allocation of its own, so the returned reference and the pointers in
    // containers survive growth of felder_. Without a container the field is in no list and is
    // found only through getWertParams().
    MetaFeld& feld(const std::string& nummer, const std::string& pfad, MetaContainer* in = nullptr)
    {
        felder_.push_back(std::make_unique<MetaFeld>(nummer, pfad));
        if (in != nullptr) in->addFeld(felder_.back().get());
        return *felder_.back();
    }
    // A container with no parent goes into the data kind's own list, one with a parent only into
    // the parent's.
    MetaContainer& container(const std::string& name, const std::string& pfad, MetaContainer* in = nullptr)
    {
        container_.push_back(std::make_unique<MetaContainer>(name, pfad));
        MetaContainer* c = container_.back().get();
        if (in != nullptr)
            in->addContainer(c);
        else
            boost::any_cast<std::vector<const IMetaContainer*>&>(w_.werte["ContainerListe"]).push_back(c);
        return *c;
    }
    void set(const std::string& key, boost::any value) { w_.werte[key] = std::move(value); }

    const std::set<std::string>& getSchluessel() const override { return w_.schluessel; }
    const std::string& getName() const override { return name_; }
    const boost::any& getWert(const std::string& key) const override { return w_.wert(key); }
    // Searches in the order of creation, and the first match wins. For "MetaFeld" a leading slash
    // decides what is compared: "/A/B" against the paths, "6000027" against the numbers.
    boost::any getWertParams(const std::string& key, const std::vector<boost::any>& params) const override
    {
        if (params.size() != 1) throw std::runtime_error("Anzahl der Parameter muss 1 sein");
        const std::string name = boost::any_cast<std::string>(params[0]);
        if (key == "MetaFeld") {
            for (const auto& f : felder_)
                if ((name[0] == '/' && f->pfad() == name) || (name[0] != '/' && f->nummer() == name))
                    return static_cast<const IMetaFeld*>(f.get());
            // Not found is a null pointer of the interface type, not an empty any, so the caller's
            // cast succeeds and it can test for null.
            return static_cast<const IMetaFeld*>(nullptr);
        }
        if (key == "MetaContainer") {
            for (const auto& c : container_)
                if (c->pfad() == name) return static_cast<const IMetaContainer*>(c.get());
            return static_cast<const IMetaContainer*>(nullptr);
        }
        throw std::runtime_error("unbekannter Schluessel " + key);
    }

private:
    std::string name_ = "77";
    Werte w_;
    std::vector<std::unique_ptr<MetaFeld>> felder_;
    std::vector<std::unique_ptr<MetaContainer>> container_;
};

} // namespace testmeta
