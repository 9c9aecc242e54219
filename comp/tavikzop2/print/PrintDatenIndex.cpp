#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/print/PrintDaten.h"
#include "rules/iface/IMetaContainer.h"
#include "rules/iface/IMetaDatenartVZApp.h"
#include "rules/iface/IMetaFeld.h"
#include "util/Conversions.h"

#include <boost/any.hpp>

#include <algorithm>

namespace tavik::zop2::PrintDatenIndex {

using kavronrules_48_0::IMetaContainer;
using kavronrules_48_0::IMetaFeld;

namespace {

std::string text(const boost::any& wert)
{
    if (const auto* s = boost::any_cast<std::string>(&wert)) return *s;
    return {};
}

std::vector<const IMetaContainer*> container(const boost::any& wert)
{
    if (const auto* v = boost::any_cast<std::vector<const IMetaContainer*>>(&wert)) return *v;
    return {};
}

std::vector<const IMetaFeld*> felder(const boost::any& wert)
{
    if (const auto* v = boost::any_cast<std::vector<const IMetaFeld*>>(&wert)) return *v;
    if (const auto* p = boost::any_cast<const std::vector<const IMetaFeld*>*>(&wert))
        return *p != nullptr ? **p : std::vector<const IMetaFeld*>{};
    return {};
}

uint64_t ebenen(const std::string& pfad) { return static_cast<uint64_t>(std::count(pfad.begin(), pfad.end(), '/')); }

// The identifier of the index field of a field's container occurrence; the
// standard out-of-range error when the field has fewer indices than the
// context's level.
ZOPIdentifier indexIdentifier(const IndexKontext& k, const std::vector<int32_t>& indices)
{
    std::vector<int32_t> i;
    for (uint64_t e = 0; e < k.kontextEbenen; ++e) i.push_back(indices.at(e));
    while (i.size() < k.indexFeldEbenen) i.push_back(1);
    return ZOPIdentifier(k.indexFeldPfad, i);
}

// The context's number of an index value. A value the numbering lacks (a
// key outside an enumeration's list, a preset added later) comes after
// every numbered one, so that the occurrence keeps a defined index.
uint32_t nummerFuer(const IndexKontext& k, const std::string& wert)
{
    const auto it = k.nummerierung.find(wert);
    if (it != k.nummerierung.end()) return it->second;
    uint32_t hoechste = 0;
    for (const auto& [w, n] : k.nummerierung) hoechste = std::max(hoechste, n);
    return hoechste + 1;
}

} // namespace

std::vector<std::string> praefixe(const std::string& pfad)
{
    std::vector<std::string> out;
    for (std::size_t pos = pfad.find('/', 1); pos != std::string::npos; pos = pfad.find('/', pos + 1))
        out.push_back(pfad.substr(0, pos));
    return out;
}

bool vergleicheText(const std::string& a, const std::string& b) { return a < b; }

bool vergleicheZahl(const std::string& a, const std::string& b)
{
    return tavik::util::toLong(a) < tavik::util::toLong(b);
}

void baueIndexKontexte(const ZOPDaten& block, const kavronrules_48_0::IMetaDatenartVZApp& meta,
                       IndexKontextTabelle& tabelle)
{
    const auto liste = container(meta.getWert("ContainerListe"));
    for (std::size_t i = 0; i < liste.size(); ++i) {
        if (liste[i] == nullptr) {
            writeLog(4, "Unerwarteter Fehler: MetaContainer[", i, "] ist NULL.");
            continue;
        }
        sammleIndexKontext(block, text(liste[i]->getWert("PfadName")), meta, tabelle);
    }
}

void sammleIndexKontext(const ZOPDaten& block, const std::string& containerPfad,
                        const kavronrules_48_0::IMetaDatenartVZApp& meta, IndexKontextTabelle& tabelle)
{
    const boost::any a = meta.getWertParams("MetaContainer", {boost::any(containerPfad)});
    const IMetaContainer* c = a.empty() ? nullptr : boost::any_cast<const IMetaContainer*>(a);
    if (c == nullptr) {
        writeLog(4, "Unerwarteter Fehler: MetaContainer für Kontext " + containerPfad + " ist NULL.");
        return;
    }
    const auto indexFelder = felder(c->getWert("IndexFields"));
    if (!indexFelder.empty() && indexFelder.front() != nullptr) {
        const IMetaFeld& f = *indexFelder.front();
        IndexKontext k;
        k.kontextPfad = containerPfad;
        k.indexFeldPfad = text(f.getWert("PfadName"));
        k.indexFeldEbenen = ebenen(k.indexFeldPfad);
        k.kontextEbenen = ebenen(containerPfad);
        k.vorgabewert = text(f.getWert("SValue"));
        const std::string typ = text(f.getWert("Feldtyp"));
        bool aufnehmen = true;
        if (typ == "Enumeration") {
            const boost::any& werte = f.getWert("EnumerationWerte");
            const auto* liste = boost::any_cast<std::vector<std::string>>(&werte);
            if (liste == nullptr) {
                aufnehmen = false;
            } else {
                for (std::size_t n = 0; n < liste->size(); ++n)
                    k.nummerierung.emplace((*liste)[n], static_cast<uint32_t>(n + 1));
            }
        } else {
            std::vector<std::string> werte;
            for (const auto& [id, wert] : block.getFeldwertMap())
                if (id.getName() == k.indexFeldPfad) werte.push_back(wert);
            std::stable_sort(werte.begin(), werte.end(), typ == "Zahl" ? vergleicheZahl : vergleicheText);
            for (std::size_t n = 0; n < werte.size(); ++n)
                k.nummerierung.emplace(werte[n], static_cast<uint32_t>(n + 1));
        }
        if (aufnehmen) tabelle.emplace(containerPfad, k);
    }
    const auto kinder = container(c->getWert("ContainerListe"));
    for (const IMetaContainer* kind : kinder) {
        if (kind == nullptr) {
            writeLog(4, "Unerwarteter Fehler: MetaContainer in Kontext " + containerPfad + " ist NULL.");
            continue;
        }
        sammleIndexKontext(block, text(kind->getWert("PfadName")), meta, tabelle);
    }
}

void ergaenzeIndexFeldVorgaben(ZOPDaten& block, const IndexKontextTabelle& tabelle)
{
    std::map<ZOPIdentifier, std::string> vorgaben;
    for (const auto& [id, wert] : block.getFeldwertMap()) {
        for (const auto& p : praefixe(id.getName())) {
            const auto it = tabelle.find(p);
            if (it == tabelle.end()) continue;
            const ZOPIdentifier indexId = indexIdentifier(it->second, id.getIndices());
            if (block.getWert(indexId).empty() && !it->second.vorgabewert.empty())
                vorgaben.emplace(indexId, it->second.vorgabewert);
        }
    }
    for (const auto& [id, wert] : vorgaben) block.insertWert(id, wert);
}

void nummeriereFelder(const ZOPDaten& block, FeldwertMap& neu, const IndexKontextTabelle& tabelle,
                      const kavronrules_48_0::IMetaDatenartVZApp& meta)
{
    for (const auto& [id, wert] : block.getFeldwertMap()) {
        std::vector<int32_t> indices = id.getIndices();
        std::string indexWert;
        for (const auto& p : praefixe(id.getName())) {
            const auto it = tabelle.find(p);
            if (it == tabelle.end()) continue;
            indexWert = block.getWert(indexIdentifier(it->second, id.getIndices()));
            indices.at(it->second.kontextEbenen - 1) = static_cast<int32_t>(nummerFuer(it->second, indexWert));
        }
        int32_t usb = ZOPIdentifier::KEIN_USB;
        const boost::any a = meta.getWertParams("MetaFeld", {boost::any(id.getName())});
        const IMetaFeld* f = a.empty() ? nullptr : boost::any_cast<const IMetaFeld*>(a);
        bool mitUsb = false;
        if (f != nullptr) {
            const boost::any& ebene = f->getWert("HierarchyLevel4UsbMapping");
            if (!ebene.empty()) {
                const int e = boost::any_cast<int>(ebene);
                if (e >= 0) {
                    mitUsb = true;
                    usb = !indexWert.empty() ? tavik::util::toInt(indexWert, ZOPIdentifier::KEIN_USB)
                                             : indices.at(static_cast<std::size_t>(e));
                }
            }
        }
        neu.emplace(mitUsb ? ZOPIdentifier(id.getName(), indices, usb) : ZOPIdentifier(id.getName(), indices), wert);
    }
}

} // namespace tavik::zop2::PrintDatenIndex
