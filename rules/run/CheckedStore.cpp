#include "rules/run/CheckedStore.h"

#include "rules/iface/IDaten.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/value/RuntimeUtils.h"

#include <unordered_map>

namespace kavronrules_48_0 {

void CheckCommand::registerChecked(Checked& checked, const Groups& groups)
{
    using Bezug = Checked::Bezug;
    using Liste = Checked::Liste;
    UsbIndexRegistry& usb = registry_.getUsbIndexRegistry();
    std::string wert;
    std::string konvertiert;
    // The identifier is built only where its occurrence is translated.
    const auto eintragen = [&](const Bezug& b) {
        const Liste& l = *b.liste;
        int32_t r = b.eintrag->lfdNr;
        // The occurrence stays as delivered where its area has none.
        if (r != 0 && r != kKeinVorkommen && l.maxUsbOfId != kKeinVorkommen) {
            const int32_t erster = l.ebenen != 0 ? b.indices[0] : 0;
            if (!l.gemerkt || l.gemerktLfdNr != r || l.gemerktErster != erster) {
                l.gemerkt = true;
                l.gemerktLfdNr = r;
                l.gemerktErster = erster;
                l.gemerktIntern = l.zeile ? usb.toInternalOccurrence(*l.pfadName, r,
                                                                     std::span<const int32_t>(b.indices, l.ebenen))
                                                : usb.toInternalOccurrence(b.identifier());
            }
            r = l.gemerktIntern;
        }
        // The registry copies the texts: they are handed over where they
        // lie, only a conversion made again needs a text of its own.
        const std::string_view w = Checked::sichtVon(*b.eintrag);
        std::string_view k = w;
        if (b.eintrag->paar()) {
            k = Checked::konvertiertVon(*b.eintrag);
        } else if (b.eintrag->neuUmwandeln()) {
            konvertiert = l.info->format->convert(Checked::wertVon(*b.eintrag, wert), darstellung_, false, defdaten_);
            k = konvertiert;
        }
        if (!l.ziel)
            l.ziel = l.zeile ? registry_.plainTarget(l.feldId(), FieldStateRegistry::RowFacts{l.zeile, l.pfadName,
                                                                                             l.maxUsbOfId, l.indexFeld})
                                   : registry_.plainTarget(l.feldId());
        registry_.addPlainField(l.ziel, r, std::span<const int32_t>(b.indices, l.ebenen), w, k);
    };

    if (!checked.alle && meta_->isNotA12DV()) {
        // Each list ascends and no two share a field id: merging them is
        // the identifier order.
        // Lists of one length of field id and one number of indices
        // follow each other in the order of (length, count); within such a
        // group a value's key is its occurrence, its indices and its list's
        // rank by field id. A list's next value keeps that key at hand in
        // a heap whose root is the least.
        // The lists are sorted by a key of their length, count and first
        // eight bytes, which most field ids are; only equal keys compare
        // the texts.
        using Rang = Checked::Rang;
        using Kopf = Checked::Kopf;
        std::vector<Rang>& raenge = checked.raenge;
        raenge.clear();
        raenge.reserve(checked.listen.size());
        for (Liste& l : checked.listen) {
            if (l.anzahl == 0)
                continue;
            const std::string& id = l.feldId();
            uint64_t anfang = 0;
            for (std::size_t k = 0; k < 8; ++k)
                anfang = anfang << 8 | (k < id.size() ? uint8_t(id[k]) : 0u);
            raenge.push_back(Rang{uint64_t(id.size()) << 32 | l.ebenen, anfang, &l});
        }
        std::sort(raenge.begin(), raenge.end(), [](const Rang& a, const Rang& b) {
            if (a.laenge != b.laenge) return a.laenge < b.laenge;
            if (a.anfang != b.anfang) return a.anfang < b.anfang;
            return a.liste->feldId() < b.liste->feldId();
        });
        std::vector<Liste*>& geordnet = checked.geordnet;
        geordnet.clear();
        geordnet.reserve(raenge.size());
        for (const Rang& r : raenge)
            geordnet.push_back(r.liste);
        std::vector<Kopf>& heap = checked.heap;
        heap.clear();
        heap.reserve(geordnet.size());
        // A group of lists with at most this many values in all is sorted,
        // not merged: the pieces of so few are freed together.
        constexpr std::size_t kSortiertBis = 512;
        std::vector<Kopf>& reihe = checked.reihe;
        // The heap's order: the root is the least.
        const auto nach = [](const Kopf& a, const Kopf& b) { return b.vor(a); };
        for (std::size_t anfang = 0; anfang < geordnet.size();) {
            std::size_t ende = anfang + 1;
            while (ende < geordnet.size() && geordnet[ende]->feldId().size() == geordnet[anfang]->feldId().size() &&
                   geordnet[ende]->ebenen == geordnet[anfang]->ebenen)
                ++ende;
            std::size_t werte = 0;
            for (std::size_t i = anfang; i < ende; ++i)
                werte += geordnet[i]->anzahl;
            if (werte <= kSortiertBis) {
                // Few values (most lists hold one) are sorted at once in the
                // heap's order, which sifting each of them would cost more.
                reihe.clear();
                reihe.reserve(werte);
                // A list's first piece lies in the shared blocks: only the
                // pieces after it have room of their own to give back, and
                // the lists are not read again where none has any.
                bool eigeneStuecke = false;
                for (std::size_t i = anfang; i < ende; ++i) {
                    Liste* l = geordnet[i];
                    const std::size_t stuecke = l->stueckZahl();
                    eigeneStuecke = eigeneStuecke || stuecke > 1;
                    for (std::size_t stueck = 0; stueck < stuecke; ++stueck)
                        for (std::size_t stelle = 0; stelle < l->stueck(stueck).anzahl; ++stelle)
                            reihe.emplace_back(Kopf{{}, nullptr, l->ebenen, uint32_t(i), l, stueck, stelle}).lade();
                }
                std::sort(reihe.begin(), reihe.end(), [](const Kopf& a, const Kopf& b) { return a.vor(b); });
                for (const Kopf& k : reihe)
                    eintragen(Bezug{k.liste, &k.eintrag, k.indices});
                if (eigeneStuecke)
                    for (std::size_t i = anfang; i < ende; ++i)
                        for (std::size_t stueck = 1; stueck < geordnet[i]->stueckZahl(); ++stueck)
                            geordnet[i]->stueck(stueck).freigeben(checked.seiten);
                anfang = ende;
                continue;
            }
            heap.clear();
            for (std::size_t i = anfang; i < ende; ++i) {
                Kopf& k = heap.emplace_back(Kopf{{}, nullptr, geordnet[i]->ebenen, uint32_t(i), geordnet[i], 0, 0});
                k.lade();
            }
            anfang = ende;
            std::make_heap(heap.begin(), heap.end(), nach);
            while (!heap.empty()) {
                std::pop_heap(heap.begin(), heap.end(), nach);
                Kopf& k = heap.back();
                Checked::Stueck& s = k.liste->stueck(k.stueck);
                eintragen(Bezug{k.liste, &k.eintrag, k.indices});
                if (++k.stelle == s.anzahl) {
                    // What went to the registry is held no longer.
                    s.freigeben(checked.seiten);
                    k.stelle = 0;
                    if (++k.stueck == k.liste->stueckZahl()) {
                        heap.pop_back();
                        continue;
                    }
                }
                k.lade();
                std::push_heap(heap.begin(), heap.end(), nach);
            }
        }
        registry_.addIndexFieldDefaults();
        return;
    }

    std::vector<Bezug> reihe;
    reihe.reserve(checked.anzahl);
    checked.fuerAlle([&reihe](const Bezug& b) { reihe.push_back(b); });
    // No two stored identifiers are equal, so the order is total.
    std::sort(reihe.begin(), reihe.end(), &Checked::kleiner);

    // Containers on the path of a value that none delivered stand as "X".
    std::set<RtInternalIdentifier> eltern;
    if (!meta_->isNotA12DV()) {
        std::unordered_map<std::string, bool> usbOf;
        const auto gespeichert = [&](const RtInternalIdentifier& id) {
            const auto hit = std::lower_bound(reihe.begin(), reihe.end(), id, [](const Bezug& e, const RtInternalIdentifier& k) {
                return Checked::vergleiche(e, k) < 0;
            });
            return (hit != reihe.end() && Checked::vergleiche(*hit, id) == 0) || eltern.count(id) != 0;
        };
        // Values of one container follow each other: its identifier was
        // settled for the value before.
        std::optional<RtInternalIdentifier> zuletzt;
        for (const Bezug& e : reihe) {
            const RtInternalIdentifier id = e.identifier();
            if (!groups.empty() && !isRelevant(groups, id))
                continue;
            FieldInfo& info = *e.liste->info;
            if (!info.pfadName)
                info.pfadName = &meta_->getPfadName(e.liste->feldId());
            auto parent = parentIdentifier(id, *info.pfadName);
            if (parent && zuletzt && *parent == *zuletzt)
                continue;
            if (parent)
                zuletzt = *parent;
            while (parent && !gespeichert(*parent)) {
                const auto [usbHit, neu] = usbOf.try_emplace(parent->getFeldId(), false);
                if (neu)
                    usbHit->second = meta_->getMaxUSB(parent->getFeldId()) != kKeinVorkommen;
                eltern.insert(*parent);
                if (usbHit->second)
                    usb.registerUsbIndexValue(*parent, "X");
                parent = parentIdentifier(*parent, meta_->getPfadName(parent->getFeldId()));
            }
        }
    }

    static const std::string kX = "X";
    const auto add = [&](const RtInternalIdentifier& id, const std::string& w, const std::string& k) {
        RtInternalIdentifier copy(id);
        copy.setLfdNr(usb.toInternalOccurrence(id));
        registry_.addField(copy, w, k);
    };
    auto elter = eltern.begin();
    for (const Bezug& e : reihe) {
        for (; elter != eltern.end() && Checked::vergleiche(e, *elter) > 0; ++elter)
            add(*elter, kX, kX);
        eintragen(e);
    }
    for (; elter != eltern.end(); ++elter)
        add(*elter, kX, kX);
    registry_.addIndexFieldDefaults();
}

} // namespace kavronrules_48_0
