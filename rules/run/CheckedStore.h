#pragma once

// The formal check's staging store: the values that passed, kept until
// they go to the registry in identifier order. Internal to rules/run.

#include "rules/run/FieldInfoCache.h"

#include "util/StableBlocks.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>
#include <vector>
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kavronrules_48_0 {

template <class T, std::size_t kBlock>
using Bloecke = tavik::util::StableRuns<T, kBlock>;

// The reader delivers each name's identifiers in increasing order, so a
// value is new when it lies above the last one of its name; only when that
// fails are the stored identifiers put into a set, and looked up there.
// The values of one field id form a list of compact records in pieces,
// their indices beside them; the identifier is built again when it goes to
// the registry. While every list ascends, the registry is fed by merging
// the lists, and each piece is freed once it is passed.
struct CheckCommand::Checked {
    struct Eintrag {
        // The delivered text where the data hold it as a string (art
        // kImText); both texts in texte, each after its length, where the
        // converted text differs and is no conversion by the field's format
        // (art kPaar); else its art() bytes, where the data hold them or
        // copied into texte. kNeuUmwandeln: the converted text differs and
        // is the format's conversion of the delivered one, made again when
        // the value goes to the registry instead of being kept.
        const void* wert;
        uint32_t wertLaenge;
        int32_t lfdNr;

        uint32_t art() const { return wertLaenge & ~kNeuUmwandeln; }
        bool paar() const { return art() == kPaar; }
        bool neuUmwandeln() const { return (wertLaenge & kNeuUmwandeln) != 0; }
    };
    // The pages of the large pieces, cut from blocks of kJeBlock pages. A
    // piece's page goes back to the system as soon as the merge passed it,
    // a block to the heap once all its pages did: the registry, filled
    // meanwhile, grows in other sizes than the pieces, so heap pieces freed
    // in the merge's order served it little, and the store and the
    // registry stood side by side in memory to the end.
    class Seiten {
    public:
        static constexpr std::size_t kSeite = 4096;
        static constexpr uint32_t kJeBlock = 16;

        Seiten() = default;
        Seiten(const Seiten&) = delete;
        Seiten& operator=(const Seiten&) = delete;
        ~Seiten() { leeren(); }
        // Every page given back; the pieces on them are gone.
        void leeren()
        {
            for (const Block& b : bloecke_)
                if (b.anfang)
                    ::operator delete(b.anfang, std::align_val_t{kSeite});
            bloecke_.clear();
            genutzt_ = kJeBlock;
        }
        // A page; block is its block's number, for abgeben.
        void* nehmen(uint32_t& block)
        {
            if (genutzt_ == kJeBlock) {
                bloecke_.push_back(Block{::operator new(kSeite * kJeBlock, std::align_val_t{kSeite}), kJeBlock});
                genutzt_ = 0;
            }
            block = uint32_t(bloecke_.size() - 1);
            return static_cast<char*>(bloecke_.back().anfang) + kSeite * genutzt_++;
        }
        void abgeben(void* seite, uint32_t block)
        {
            Block& b = bloecke_[block];
            if (--b.offen == 0) {
                ::operator delete(b.anfang, std::align_val_t{kSeite});
                b.anfang = nullptr;
                return;
            }
#ifdef __linux__
            if (seitenGroesse() == kSeite)
                ::madvise(seite, kSeite, MADV_DONTNEED);
#else
            (void)seite;
#endif
        }

    private:
        struct Block {
            void* anfang;
            // Pages not given back, those not yet taken among them.
            uint32_t offen;
        };
#ifdef __linux__
        static long seitenGroesse()
        {
            static const long groesse = ::sysconf(_SC_PAGESIZE);
            return groesse;
        }
#endif
        std::vector<Block> bloecke_;
        uint32_t genutzt_ = kJeBlock;
    };
    // A list's first piece lies in the blocks all lists share, so that
    // the many names with a value or two cost no allocation of their own;
    // the pieces after it have their own room (a page where a piece fills
    // one), freed once passed.
    struct Stueck {
        Eintrag* eintraege = nullptr;
        int32_t* indices = nullptr;
        uint32_t anzahl = 0;
        uint32_t platz = 0;
        // A piece lies on a page of its own (seite) or in heap room of
        // its own, save the first.
        void* seite = nullptr;
        uint32_t block = 0;
        std::unique_ptr<Eintrag[]> eigeneEintraege;
        std::unique_ptr<int32_t[]> eigeneIndices;

        void freigeben(Seiten& seiten)
        {
            if (seite) {
                seiten.abgeben(seite, block);
                seite = nullptr;
            }
            eigeneEintraege.reset();
            eigeneIndices.reset();
        }
    };
    static constexpr uint32_t kErstesStueck = 4;
    static constexpr std::size_t kGroesstesStueck = 256;
    // What storing a list's values reads lies in its first cache line:
    // what they need of the name's FieldInfo is copied there as the list is
    // made, so that the registry is fed without reading the FieldInfoCache again.
    // Its pieces lie in the second.
    struct alignas(64) Liste {
        FieldInfo* info = nullptr;
        // info->uniqueName, zeile, pfadName, maxUsbOfId and indexFeld.
        const std::string* feldIdText = nullptr;
        const MetaFeld* zeile = nullptr;
        const std::string* pfadName = nullptr;
        int32_t maxUsbOfId = 0;
        uint32_t ebenen = 0;
        // Where the registry keeps the field id's values, taken with the
        // list's first value.
        mutable FieldStateRegistry::PlainTarget ziel = {};
        uint32_t anzahl = 0;
        bool indexFeld = false;
        // The internal occurrence last found for a delivered one and first
        // index: once found it stays, so the next value of that occurrence
        // takes it from here.
        mutable bool gemerkt = false;
        mutable int32_t gemerktLfdNr = 0;
        mutable int32_t gemerktErster = 0;
        mutable int32_t gemerktIntern = 0;
        Stueck erstes;
        // The pieces after the first, for the few lists that need them.
        std::unique_ptr<std::vector<Stueck>> weitere;

        Liste(FieldInfo& feld, std::size_t anzahlEbenen)
            : info(&feld), feldIdText(feld.uniqueName), zeile(feld.row), pfadName(feld.pfadName),
              maxUsbOfId(feld.maxUsbOfId.value()), ebenen(uint32_t(anzahlEbenen)), indexFeld(feld.indexFeld)
        {
        }

        const std::string& feldId() const { return *feldIdText; }
        std::size_t stueckZahl() const { return erstes.platz == 0 ? 0 : 1 + (weitere ? weitere->size() : 0); }
        Stueck& stueck(std::size_t k) { return k == 0 ? erstes : (*weitere)[k - 1]; }
        const Stueck& stueck(std::size_t k) const { return k == 0 ? erstes : (*weitere)[k - 1]; }
        const Stueck& letztes() const { return !weitere || weitere->empty() ? erstes : weitere->back(); }
        Stueck& letztes() { return !weitere || weitere->empty() ? erstes : weitere->back(); }
        // Room for the values after a full piece; out of line, as most
        // lists never need it.
        [[gnu::noinline]] void neuesStueck(Seiten& seiten)
        {
            // Pieces stay small: a piece is freed only once every
            // value in it went to the registry, and the registry's order
            // takes the lists' values running number by running number.
            const std::size_t platz = std::min<std::size_t>(kGroesstesStueck, std::max<std::size_t>(8, anzahl));
            // As many values as a page holds, where a piece of that
            // many is due.
            const std::size_t aufSeite = Seiten::kSeite / (sizeof(Eintrag) + sizeof(int32_t) * ebenen);
            if (!weitere)
                weitere = std::make_unique<std::vector<Stueck>>();
            Stueck& neu = weitere->emplace_back();
            if (platz >= aufSeite && aufSeite >= 8) {
                neu.seite = seiten.nehmen(neu.block);
                neu.eintraege = static_cast<Eintrag*>(neu.seite);
                neu.indices = reinterpret_cast<int32_t*>(neu.eintraege + aufSeite);
                neu.platz = uint32_t(aufSeite);
            } else {
                neu.eigeneEintraege = std::make_unique_for_overwrite<Eintrag[]>(platz);
                neu.eigeneIndices = std::make_unique_for_overwrite<int32_t[]>(platz * ebenen);
                neu.eintraege = neu.eigeneEintraege.get();
                neu.indices = neu.eigeneIndices.get();
                neu.platz = uint32_t(platz);
            }
        }
        void anhaengen(const Eintrag& e, const int32_t* indices, Bloecke<Eintrag, 16384>& eintragsBloecke,
                       Bloecke<int32_t, 65536>& indexBloecke, Seiten& seiten)
        {
            if (erstes.platz == 0) {
                erstes.eintraege = eintragsBloecke.reserve(kErstesStueck);
                erstes.indices = indexBloecke.reserve(std::size_t(kErstesStueck) * ebenen);
                erstes.platz = kErstesStueck;
            } else if (letztes().anzahl == letztes().platz) {
                neuesStueck(seiten);
            }
            Stueck& s = letztes();
            s.eintraege[s.anzahl] = e;
            // A few indices: a loop, not a call to copy them.
            int32_t* ziel = s.indices + std::size_t(s.anzahl) * ebenen;
            for (uint32_t k = 0; k < ebenen; ++k)
                ziel[k] = indices[k];
            ++s.anzahl;
            ++anzahl;
        }
    };
    // One stored value seen from outside its list.
    struct Bezug {
        const Liste* liste;
        const Eintrag* eintrag;
        const int32_t* indices;

        RtInternalIdentifier identifier() const
        {
            return RtInternalIdentifier(liste->feldId(), std::vector<int32_t>(indices, indices + liste->ebenen),
                                        eintrag->lfdNr);
        }
    };

    // The identifier's order: every stored identifier is plain, so its
    // projection and spec never decide.
    static int vergleiche(const std::string& a, std::size_t ebenenA, int32_t lfdNrA, const int32_t* indicesA,
                          const std::string& b, std::size_t ebenenB, int32_t lfdNrB, const int32_t* indicesB)
    {
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        if (ebenenA != ebenenB) return ebenenA < ebenenB ? -1 : 1;
        if (lfdNrA != lfdNrB) return lfdNrA < lfdNrB ? -1 : 1;
        for (std::size_t k = 0; k < ebenenA; ++k)
            if (indicesA[k] != indicesB[k]) return indicesA[k] < indicesB[k] ? -1 : 1;
        if (&a == &b)
            return 0;
        const int c = a.compare(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    static int vergleiche(const Bezug& e, const RtInternalIdentifier& id)
    {
        return vergleiche(e.liste->feldId(), e.liste->ebenen, e.eintrag->lfdNr, e.indices, id.getFeldId(),
                          id.getIndices().size(), id.getLfdNr(), id.getIndices().data());
    }
    static bool kleiner(const Bezug& a, const Bezug& b)
    {
        return vergleiche(a.liste->feldId(), a.liste->ebenen, a.eintrag->lfdNr, a.indices, b.liste->feldId(),
                          b.liste->ebenen, b.eintrag->lfdNr, b.indices) < 0;
    }

    // The merge's order of the lists: by a key of their field id's length,
    // their count of indices and the id's first eight bytes.
    struct Rang {
        uint64_t laenge;
        uint64_t anfang;
        Liste* liste;
    };
    // A list's next value in the merge.
    // It holds a copy of the value's entry: the registry is fed from here,
    // long after the pieces were read.
    struct Kopf {
        Eintrag eintrag;
        const int32_t* indices;
        uint32_t ebenen;
        uint32_t rang;
        Liste* liste;
        std::size_t stueck;
        std::size_t stelle;

        void lade()
        {
            const Stueck& s = liste->stueck(stueck);
            eintrag = s.eintraege[stelle];
            indices = s.indices + stelle * ebenen;
        }
        bool vor(const Kopf& o) const
        {
            if (eintrag.lfdNr != o.eintrag.lfdNr)
                return eintrag.lfdNr < o.eintrag.lfdNr;
            for (uint32_t k = 0; k < ebenen; ++k)
                if (indices[k] != o.indices[k])
                    return indices[k] < o.indices[k];
            return rang < o.rang;
        }
    };

    Seiten seiten;
    std::vector<Liste> listen;
    Bloecke<char, 262144> texte;
    Bloecke<Eintrag, 16384> ersteEintraege;
    Bloecke<int32_t, 65536> ersteIndices;
    std::optional<std::set<RtInternalIdentifier>> alle;
    uint32_t lauf = 0;
    std::size_t anzahl = 0;
    // A delivered text copied for the checks.
    std::string kopie;
    // The merge's room, kept with the store from check to check.
    std::vector<Rang> raenge;
    std::vector<Liste*> geordnet;
    std::vector<Kopf> heap;
    std::vector<Kopf> reihe;

    // Empty again for the next check of the thread, which then takes the
    // room of this one instead of allocating its own. Room beyond what a
    // usual declaration takes is given back.
    void leeren()
    {
        const auto begrenzt = [](auto& v, std::size_t hoechstens) {
            v.clear();
            if (v.capacity() > hoechstens)
                std::remove_reference_t<decltype(v)>().swap(v);
        };
        begrenzt(listen, kBehalteneListen);
        seiten.leeren();
        texte.clear();
        ersteEintraege.clear();
        ersteIndices.clear();
        alle.reset();
        lauf = 0;
        anzahl = 0;
        begrenzt(raenge, kBehalteneListen);
        begrenzt(geordnet, kBehalteneListen);
        begrenzt(heap, kBehalteneListen);
        begrenzt(reihe, kBehalteneListen);
        if (kopie.capacity() > kBehaltenerText)
            std::string().swap(kopie);
    }
    static constexpr std::size_t kBehaltenerText = 4096;
    static constexpr std::size_t kBehalteneListen = 1024;

    template <class F>
    void fuerAlle(F&& f) const
    {
        for (const Liste& l : listen)
            for (std::size_t k = 0; k < l.stueckZahl(); ++k) {
                const Stueck& s = l.stueck(k);
                for (std::size_t i = 0; i < s.anzahl; ++i)
                    f(Bezug{&l, &s.eintraege[i], s.indices + i * l.ebenen});
            }
    }

    Liste& listeVon(FieldInfo& info, std::size_t ebenen)
    {
        if (info.run != lauf) {
            // A declaration names some dozens of fields at least: room for
            // them at once spares moving the first lists again and again.
            if (listen.empty())
                listen.reserve(kErsteListen);
            info.run = lauf;
            info.list = uint32_t(listen.size());
            listen.emplace_back(info, ebenen);
        }
        return listen[info.list];
    }

    // Whether (lfdNr, indices) lies above the last value stored under its
    // list.
    static bool aufsteigend(const Liste& liste, int32_t lfdNr, const std::vector<int32_t>& idIndices)
    {
        if (liste.info->shared || idIndices.size() != liste.ebenen)
            return false;
        if (liste.anzahl == 0)
            return true;
        const Stueck& s = liste.letztes();
        const Eintrag& letzter = s.eintraege[s.anzahl - 1];
        const int32_t* indices = s.indices + std::size_t(s.anzahl - 1) * liste.ebenen;
        if (lfdNr != letzter.lfdNr)
            return lfdNr > letzter.lfdNr;
        return std::lexicographical_compare(indices, indices + liste.ebenen, idIndices.begin(), idIndices.end());
    }

    // Whether the identifier was not stored before; then it is stored.
    // A delivered text that stays in place while the data lives is not
    // copied.
    bool add(FieldInfo& info, const RtInternalIdentifier& id, const std::string& wert, const std::string& konvertiert,
             bool wertBleibt = false)
    {
        return add(info, id.getLfdNr(), id.getIndices(), [&id]() -> const RtInternalIdentifier& { return id; }, wert,
                   konvertiert, wertBleibt);
    }
    // As above for the identifier of the field's name, lfdNr and indices,
    // which identifier() gives where the set of every identifier needs it.
    template <class Identifier>
    bool add(FieldInfo& info, int32_t lfdNr, const std::vector<int32_t>& indices, Identifier&& identifier,
             const std::string& wert, const std::string& konvertiert, bool wertBleibt,
             const char* wertBytes = nullptr, bool nachFormat = false)
    {
        Liste& liste = listeVon(info, indices.size());
        if (!alle && !aufsteigend(liste, lfdNr, indices)) {
            alle.emplace();
            fuerAlle([this](const Bezug& b) { alle->insert(b.identifier()); });
        }
        if (alle && !alle->insert(identifier()).second)
            return false;
        // wertBytes: the same text as wert, where the data holds it.
        const void* w;
        uint32_t laenge;
        // nachFormat: konvertiert is the conversion of wert by the field's
        // format.
        const bool anders = konvertiert != wert;
        if (anders && !nachFormat) {
            w = paarAblegen(wert, konvertiert);
            laenge = kPaar;
        } else {
            w = wertBleibt ? static_cast<const void*>(&wert)
                : wertBytes ? static_cast<const void*>(wertBytes)
                            : texte.store(wert.data(), wert.size());
            laenge = wertBleibt ? kImText : uint32_t(wert.size());
            if (anders)
                laenge |= kNeuUmwandeln;
        }
        // Every identifier of one list has as many indices; a list that
        // meets another count is left to the general order below.
        if (indices.size() != liste.ebenen) {
            info.shared = true;
            Liste& eigene = listen.emplace_back(info, indices.size());
            eigene.anhaengen({w, laenge, lfdNr}, indices.data(), ersteEintraege, ersteIndices, seiten);
        } else {
            liste.anhaengen({w, laenge, lfdNr}, indices.data(), ersteEintraege, ersteIndices, seiten);
        }
        ++anzahl;
        return true;
    }

    static constexpr std::size_t kErsteListen = 64;
    static constexpr uint32_t kNeuUmwandeln = 0x80000000u;
    static constexpr uint32_t kImText = 0x7FFFFFFFu;
    static constexpr uint32_t kPaar = 0x7FFFFFFEu;

    // The delivered and the converted text one after the other in texte,
    // each after its length.
    const void* paarAblegen(const std::string& wert, const std::string& konvertiert)
    {
        const uint32_t laengen[2] = {uint32_t(wert.size()), uint32_t(konvertiert.size())};
        char* p = texte.reserve(2 * sizeof(uint32_t) + wert.size() + konvertiert.size());
        std::memcpy(p, &laengen[0], sizeof(uint32_t));
        std::memcpy(p + sizeof(uint32_t), wert.data(), wert.size());
        std::memcpy(p + sizeof(uint32_t) + wert.size(), &laengen[1], sizeof(uint32_t));
        std::memcpy(p + 2 * sizeof(uint32_t) + wert.size(), konvertiert.data(), konvertiert.size());
        return p;
    }
    static std::string_view teilVon(const char* p)
    {
        uint32_t laenge;
        std::memcpy(&laenge, p, sizeof(uint32_t));
        return std::string_view(p + sizeof(uint32_t), laenge);
    }

    // The delivered text, the data's own where it stays in place, else
    // assigned to puffer.
    static const std::string& wertVon(const Eintrag& e, std::string& puffer)
    {
        if (e.art() == kImText)
            return *static_cast<const std::string*>(e.wert);
        if (e.paar())
            puffer.assign(teilVon(static_cast<const char*>(e.wert)));
        else
            puffer.assign(static_cast<const char*>(e.wert), e.art());
        return puffer;
    }
    // The delivered text where it lies, without a copy.
    static std::string_view sichtVon(const Eintrag& e)
    {
        if (e.art() == kImText)
            return *static_cast<const std::string*>(e.wert);
        if (e.paar())
            return teilVon(static_cast<const char*>(e.wert));
        return std::string_view(static_cast<const char*>(e.wert), e.art());
    }
    // The converted text of an entry that keeps both texts.
    static std::string_view konvertiertVon(const Eintrag& e)
    {
        const std::string_view wert = teilVon(static_cast<const char*>(e.wert));
        return teilVon(wert.data() + wert.size());
    }
};

} // namespace kavronrules_48_0
