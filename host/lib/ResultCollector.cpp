#include "host/lib/ResultCollector.h"

#include "util/Hash.h"
#include "util/OpenAddressing.h"
#include "util/StableBlocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <typeinfo>
#include <utility>

namespace tavik::host {

namespace {

using tavik::plugin2::iface::Kontext;

constexpr uint32_t kKeiner = std::numeric_limits<uint32_t>::max();

using detail::gleicherText;

// Texts kept one after the other in blocks, each whole in one block, so
// that a text costs no allocation of its own and its bytes stay where they
// are. The first block is small, as most runs report a few findings; the
// others are of one size.
class Ablage {
public:
    std::string_view lege(std::string_view text)
    {
        if (text.empty()) return std::string_view();
        return std::string_view(bloecke_.store(text.data(), text.size()), text.size());
    }

private:
    static constexpr std::size_t kErster = std::size_t{1} << 12;
    static constexpr std::size_t kBlock = std::size_t{1} << 16;
    tavik::util::StableRuns<char, kBlock, kErster, kBlock> bloecke_;
};

// Texts kept once each, numbered in the order they first came. Found by
// their hash in one open index, so that a new text costs no node of its
// own; the texts lie in the
// blocks of an Ablage, so that a new text costs no allocation of its own
// either, nor growing a copy of the texts before it.
class Texte {
public:
    uint32_t id(std::string_view text)
    {
        const uint64_t hash = tavik::util::hashText(text);
        const uint32_t gefunden = ids_.find(hash, [&](uint32_t id) { return gleicherText(stellen_[id], text); });
        if (gefunden != ids_.kNone) return gefunden;
        if (stellen_.empty()) {
            // Room for the texts of a few dozen findings from the start.
            stellen_.reserve(32);
            ids_.reserve(32);
        }
        const auto n = static_cast<uint32_t>(stellen_.size());
        stellen_.push_back(bytes_.lege(text));
        ids_.add(hash, n);
        return n;
    }
    std::string_view operator[](uint32_t i) const { return stellen_[i]; }

private:
    Ablage bytes_;
    std::vector<std::string_view> stellen_;
    // The texts' numbers, each with half its hash.
    tavik::util::PositionIndex<true> ids_;
};

// One part of the entries: consecutive findings mostly agree in it, so the
// last text's number is tried first, in line; the search stays out of it.
struct Spalte {
    uint32_t zuletzt = kKeiner;
    [[gnu::always_inline]] uint32_t id(Texte& texte, const std::string& text)
    {
        if (zuletzt != kKeiner && gleicherText(texte[zuletzt], text)) [[likely]]
            return zuletzt;
        return suche(texte, text);
    }
    [[gnu::noinline]] uint32_t suche(Texte& texte, const std::string& text) { return zuletzt = texte.id(text); }
};

// How many bytes two texts share from their start, up to max; a word at a
// time, as the texts of one key share most of their bytes.
std::size_t gleicherAnfang(const char* a, const char* b, std::size_t max)
{
    std::size_t n = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; n + 8 <= max; n += 8) {
            uint64_t x;
            uint64_t y;
            std::memcpy(&x, a + n, 8);
            std::memcpy(&y, b + n, 8);
            if (x != y) return n + static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
        }
    }
    while (n < max && a[n] == b[n]) ++n;
    return n;
}

// How many bytes two texts share at their end, up to max; aEnde and bEnde
// stand behind their last bytes.
std::size_t gleichesEnde(const char* aEnde, const char* bEnde, std::size_t max)
{
    std::size_t n = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; n + 8 <= max; n += 8) {
            uint64_t x;
            uint64_t y;
            std::memcpy(&x, aEnde - n - 8, 8);
            std::memcpy(&y, bEnde - n - 8, 8);
            if (x != y) return n + static_cast<std::size_t>(std::countl_zero(x ^ y) / 8);
        }
    }
    while (n < max && aEnde[-1 - static_cast<std::ptrdiff_t>(n)] == bEnde[-1 - static_cast<std::ptrdiff_t>(n)]) ++n;
    return n;
}

// Bytes in blocks: growing never copies what is there. The first block is
// small, as most runs report a few findings and a large block would cost
// its allocation and release in each of them; the others are of one size.
class Bytes {
public:
    static constexpr std::size_t kErster = std::size_t{1} << 12;
    static constexpr std::size_t kBlock = std::size_t{1} << 16;

    // The bytes at the end, a block's piece at a time; in line while the
    // block has room.
    void append(const char* bytes, std::size_t anzahl)
    {
        if (anzahl <= frei_) [[likely]] {
            std::memcpy(schreib_, bytes, anzahl);
            schreib_ += anzahl;
            frei_ -= anzahl;
            n_ += anzahl;
            return;
        }
        stueckweise(bytes, anzahl);
    }
    [[gnu::noinline]] void stueckweise(const char* bytes, std::size_t anzahl)
    {
        while (anzahl != 0) {
            if (frei_ == 0) neuerBlock();
            const std::size_t stueck = std::min(frei_, anzahl);
            std::memcpy(schreib_, bytes, stueck);
            schreib_ += stueck;
            frei_ -= stueck;
            n_ += stueck;
            bytes += stueck;
            anzahl -= stueck;
        }
    }
    uint8_t operator[](uint64_t i) const
    {
        if (i < kErster) return bloecke_[0][i];
        i -= kErster;
        return bloecke_[1 + i / kBlock][i % kBlock];
    }
    uint64_t size() const { return n_; }
    // The anzahl bytes from position von appended to ziel, a block's piece
    // at a time.
    void anhaengen(uint64_t von, uint64_t anzahl, std::string& ziel) const
    {
        while (anzahl != 0) {
            const uint8_t* p;
            uint64_t rest;
            if (von < kErster) {
                p = bloecke_[0].get() + von;
                rest = kErster - von;
            } else {
                const uint64_t i = von - kErster;
                p = bloecke_[1 + i / kBlock].get() + i % kBlock;
                rest = kBlock - i % kBlock;
            }
            const uint64_t stueck = std::min(rest, anzahl);
            ziel.append(reinterpret_cast<const char*>(p), stueck);
            von += stueck;
            anzahl -= stueck;
        }
    }

private:
    void neuerBlock()
    {
        const std::size_t groesse = bloecke_.empty() ? kErster : kBlock;
        bloecke_.push_back(std::make_unique_for_overwrite<uint8_t[]>(groesse));
        schreib_ = bloecke_.back().get();
        frei_ = groesse;
    }

    std::vector<std::unique_ptr<uint8_t[]>> bloecke_;
    uint8_t* schreib_ = nullptr;
    std::size_t frei_ = 0;
    uint64_t n_ = 0;
};

} // namespace

struct ResultCollector::Speicher {
    // What a group of findings shares: kind, ticket, line, usb, private
    // number, category, key, context and which parts were set.
    using Kopf = std::array<uint32_t, 9>;
    // A finding as it is read back from the stream.
    struct Gepackt {
        uint32_t kopf = 0;
        uint32_t feldkennung = 0;
        uint32_t index = 0;
        uint32_t lfdNr = 0;
        // The text: so much of the start and end of the key's first text,
        // and between them the piece that follows in the stream.
        uint64_t praefix = 0;
        uint64_t suffix = 0;
        uint64_t mitteLaenge = 0;
        uint64_t mitte = 0;
    };
    // Every this many findings the stream's position is noted, for reading
    // one finding without reading all before it.
    static constexpr std::size_t kMarke = 64;

    Texte texte;
    Spalte ticket, feldkennung, index, lfdNr, zeile, usb, privat, kategorie, schluessel;
    std::vector<Kontext> kontexte{Kontext()};
    std::map<Kontext, uint32_t> kontextIds{{Kontext(), 0}};
    uint32_t letzterKontext = 0;
    std::vector<Kopf> koepfe;
    // The heads' numbers by hash, each with half its hash.
    tavik::util::PositionIndex<true> kopfIds;
    uint32_t letzterKopf = kKeiner;
    // The first text of each key, at the key's text id; kKeiner for a text
    // that is no key, or none yet.
    std::vector<uint32_t> vorlageVon;
    std::vector<std::string_view> vorlagen;
    Ablage vorlagenTexte;
    // The findings one after the other, each number in 7-bit groups.
    Bytes strom;
    std::vector<uint64_t> marken;
    std::size_t anzahl = 0;

    uint32_t kontextId(const Kontext& kontext)
    {
        if (kontexte[letzterKontext] == kontext) return letzterKontext;
        const auto [it, neu] = kontextIds.try_emplace(kontext, static_cast<uint32_t>(kontexte.size()));
        if (neu) kontexte.push_back(kontext);
        return letzterKontext = it->second;
    }

    static uint64_t kopfHash(const Kopf& kopf)
    {
        return tavik::util::hashText(std::string_view(reinterpret_cast<const char*>(kopf.data()), sizeof(Kopf)));
    }

    static bool gleicherKopf(const Kopf& a, const Kopf& b)
    {
        static_assert(sizeof(Kopf) == 36);
        uint64_t x[4], y[4];
        std::memcpy(x, a.data(), 32);
        std::memcpy(y, b.data(), 32);
        return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3]) | (a[8] ^ b[8])) == 0;
    }

    // The last head is tried in line, the search stays out of it.
    uint32_t kopfId(const Kopf& kopf)
    {
        if (letzterKopf != kKeiner && gleicherKopf(koepfe[letzterKopf], kopf)) [[likely]]
            return letzterKopf;
        return sucheKopf(kopf);
    }

    [[gnu::noinline]] uint32_t sucheKopf(const Kopf& kopf)
    {
        const uint64_t hash = kopfHash(kopf);
        const uint32_t gefunden = kopfIds.find(hash, [&](uint32_t id) { return gleicherKopf(koepfe[id], kopf); });
        if (gefunden != kopfIds.kNone) return letzterKopf = gefunden;
        kopfIds.add(hash, static_cast<uint32_t>(koepfe.size()));
        koepfe.push_back(kopf);
        return letzterKopf = static_cast<uint32_t>(koepfe.size() - 1);
    }

    // The key's first text: this one, if it is the first (then neu).
    std::string_view erstenText(uint32_t schluesselId, const std::string& text, bool& neu)
    {
        if (schluesselId >= vorlageVon.size())
            vorlageVon.resize(std::max({std::size_t{schluesselId} + 1, 2 * vorlageVon.size(), std::size_t{16}}),
                              kKeiner);
        neu = vorlageVon[schluesselId] == kKeiner;
        if (neu) {
            vorlageVon[schluesselId] = static_cast<uint32_t>(vorlagen.size());
            vorlagen.push_back(vorlagenTexte.lege(text));
        }
        return vorlagen[vorlageVon[schluesselId]];
    }

    // Room for the numbers of one finding, each at most ten 7-bit groups.
    struct Zahlen {
        char bytes[7 * 10];
        std::size_t n = 0;
        void schreibe(uint64_t zahl)
        {
            while (zahl >= 0x80) {
                bytes[n++] = static_cast<char>(static_cast<uint8_t>(zahl | 0x80));
                zahl >>= 7;
            }
            bytes[n++] = static_cast<char>(static_cast<uint8_t>(zahl));
        }
    };

    uint64_t lies(uint64_t& pos) const
    {
        uint64_t zahl = 0;
        for (unsigned shift = 0;; shift += 7) {
            const uint8_t b = strom[pos++];
            zahl |= uint64_t(b & 0x7F) << shift;
            if ((b & 0x80) == 0) return zahl;
        }
    }

    void packe(uint32_t kopf, uint32_t feld, uint32_t idx, uint32_t lfd, uint32_t schluesselId, const std::string& text)
    {
        if (anzahl % kMarke == 0) marken.push_back(strom.size());
        ++anzahl;
        bool neu = false;
        const std::string_view vorlage = erstenText(schluesselId, text, neu);
        // The key's first text is its own template, all of it the prefix.
        const std::size_t max = std::min(vorlage.size(), text.size());
        const std::size_t praefix = neu ? text.size() : gleicherAnfang(vorlage.data(), text.data(), max);
        const std::size_t suffix =
            neu ? 0 : gleichesEnde(vorlage.data() + vorlage.size(), text.data() + text.size(), max - praefix);
        const std::size_t mitte = text.size() - praefix - suffix;
        Zahlen z;
        z.schreibe(kopf);
        z.schreibe(feld);
        z.schreibe(idx);
        z.schreibe(lfd);
        z.schreibe(praefix);
        z.schreibe(suffix);
        z.schreibe(mitte);
        strom.append(z.bytes, z.n);
        strom.append(text.data() + praefix, mitte);
    }

    // The finding at pos; pos moves on to the next one.
    Gepackt entpacke(uint64_t& pos) const
    {
        Gepackt g;
        g.kopf = static_cast<uint32_t>(lies(pos));
        g.feldkennung = static_cast<uint32_t>(lies(pos));
        g.index = static_cast<uint32_t>(lies(pos));
        g.lfdNr = static_cast<uint32_t>(lies(pos));
        g.praefix = lies(pos);
        g.suffix = lies(pos);
        g.mitteLaenge = lies(pos);
        g.mitte = pos;
        pos += g.mitteLaenge;
        return g;
    }

    uint64_t position(std::size_t i) const
    {
        uint64_t pos = marken[i / kMarke];
        for (std::size_t k = i - i % kMarke; k < i; ++k) entpacke(pos);
        return pos;
    }
};

namespace {

// The room and the block of parts that the entry destroyed last on this
// thread left, for the next one made here; freed with the thread. An entry
// destroyed after that frees its own.
struct Ersatzteile {
    void* eintrag = nullptr;
    ResultEintragImpl::Teile* teile = nullptr;
    ~Ersatzteile();
};
thread_local bool ersatzteileVorbei = false;
thread_local Ersatzteile ersatzteile;

Ersatzteile::~Ersatzteile()
{
    ::operator delete(eintrag);
    delete teile;
    eintrag = nullptr;
    teile = nullptr;
    ersatzteileVorbei = true;
}

ResultEintragImpl::Teile* nimmTeile()
{
    if (!ersatzteileVorbei && ersatzteile.teile != nullptr) return std::exchange(ersatzteile.teile, nullptr);
    return new ResultEintragImpl::Teile();
}

void gibTeile(ResultEintragImpl::Teile* teile)
{
    if (!ersatzteileVorbei && ersatzteile.teile == nullptr) {
        ersatzteile.teile = teile;
    } else {
        delete teile;
    }
}

} // namespace

void* ResultEintragImpl::operator new(std::size_t groesse)
{
    if (groesse == sizeof(ResultEintragImpl) && !ersatzteileVorbei && ersatzteile.eintrag != nullptr)
        return std::exchange(ersatzteile.eintrag, nullptr);
    return ::operator new(groesse);
}

void ResultEintragImpl::operator delete(void* p, std::size_t groesse)
{
    if (p != nullptr && groesse == sizeof(ResultEintragImpl) && !ersatzteileVorbei && ersatzteile.eintrag == nullptr) {
        ersatzteile.eintrag = p;
    } else {
        ::operator delete(p);
    }
}

ResultEintragImpl::ResultEintragImpl() : teile_(nimmTeile()) {}

ResultEintragImpl::ResultEintragImpl(const ResultEintragImpl& other) : teile_(nimmTeile()) { uebernimm(other); }

ResultEintragImpl& ResultEintragImpl::operator=(const ResultEintragImpl& other)
{
    if (this != &other) uebernimm(other);
    return *this;
}

ResultEintragImpl::ResultEintragImpl(const tavik::plugin2::iface::ResultEintrag& other) : teile_(nimmTeile())
{
    if (typeid(other) == typeid(ResultEintragImpl)) {
        uebernimm(static_cast<const ResultEintragImpl&>(other));
        return;
    }
    setNutzdatenTicket(other.getNutzdatenTicket());
    setFeldkennung(other.getFeldkennung());
    setIndex(other.getIndex());
    setLfdNr(other.getLfdNr());
    setZeilennummer(other.getZeilennummer());
    setKontext(other.getKontext());
    setUsb(other.getUsb());
    setPrivateKennnummer(other.getPrivateKennnummer());
    setKategorie(other.getKategorie());
    setFehlerschluessel(other.getFehlerschluessel());
    setText(other.getText());
}

ResultEintragImpl::~ResultEintragImpl() { gibTeile(teile_); }

void ResultEintragImpl::uebernimm(const ResultEintragImpl& other)
{
    gesetzt_ = other.gesetzt_;
    for (unsigned teil = 0; teil < 11; ++teil) {
        if (teil == static_cast<unsigned>(Teil::Kontext) || (gesetzt_ >> teil & 1u) == 0) continue;
        teile_->texte[teil] = other.teile_->texte[teil];
    }
    if (isGesetzt(Teil::Kontext)) teile_->kontext = other.teile_->kontext;
}

uint32_t ResultEintragImpl::gesetztIn(const tavik::plugin2::iface::ResultEintrag& eintrag)
{
    return typeid(eintrag) == typeid(ResultEintragImpl) ? static_cast<const ResultEintragImpl&>(eintrag).gesetzt_
                                                        : kAlleTeile;
}

ResultCollector::ResultCollector() : speicher_(std::make_unique<Speicher>()) {}

ResultCollector::~ResultCollector() = default;

std::unique_ptr<tavik::plugin2::iface::ResultEintrag> ResultCollector::createEintrag()
{
    return std::make_unique<ResultEintragImpl>();
}

void ResultCollector::addNutzdatenFehler(const std::string& nutzdatenTicket, int32_t fehlernummer)
{
    nutzdatenfehler_.push_back({nutzdatenTicket, fehlernummer});
}

void ResultCollector::add(Art art, uint32_t gesetzt, const std::string& nutzdatenTicket, const std::string& feldkennung,
                          const std::string& index, const std::string& lfdNr, const std::string& zeilennummer,
                          const Kontext& kontext, const std::string& usb, const std::string& privateKennnummer,
                          const std::string& kategorie, const std::string& fehlerschluessel, const std::string& text)
{
    Speicher& s = *speicher_;
    Texte& t = s.texte;
    const uint32_t schluesselId = s.schluessel.id(t, fehlerschluessel);
    const Speicher::Kopf kopf{static_cast<uint32_t>(art),
                              s.ticket.id(t, nutzdatenTicket),
                              s.zeile.id(t, zeilennummer),
                              s.usb.id(t, usb),
                              s.privat.id(t, privateKennnummer),
                              s.kategorie.id(t, kategorie),
                              schluesselId,
                              s.kontextId(kontext),
                              gesetzt};
    s.packe(s.kopfId(kopf), s.feldkennung.id(t, feldkennung), s.index.id(t, index), s.lfdNr.id(t, lfdNr), schluesselId,
            text);
    if (art == Art::Fehler) ++anzahlFehler_;
}

void ResultCollector::addFehler(const std::string& nutzdatenTicket, const std::string& feldkennung,
                                const std::string& index, const std::string& lfdNr, const std::string& zeilennummer,
                                const tavik::plugin2::iface::Kontext& kontext, const std::string& usb,
                                const std::string& privateKennnummer, const std::string& kategorie,
                                const std::string& fehlerschluessel, const std::string& text)
{
    add(Art::Fehler, ResultEintragImpl::kAlleTeile, nutzdatenTicket, feldkennung, index, lfdNr, zeilennummer, kontext,
        usb, privateKennnummer, kategorie, fehlerschluessel, text);
}

void ResultCollector::addEintrag(Art art, const tavik::plugin2::iface::ResultEintrag& e)
{
    // An entry of its own kind is read without a virtual call.
    if (typeid(e) == typeid(ResultEintragImpl)) {
        const auto& eigen = static_cast<const ResultEintragImpl&>(e);
        add(art, eigen.getGesetzt(), eigen.getNutzdatenTicket(), eigen.getFeldkennung(), eigen.getIndex(),
            eigen.getLfdNr(), eigen.getZeilennummer(), eigen.getKontext(), eigen.getUsb(), eigen.getPrivateKennnummer(),
            eigen.getKategorie(), eigen.getFehlerschluessel(), eigen.getText());
        return;
    }
    add(art, ResultEintragImpl::kAlleTeile, e.getNutzdatenTicket(), e.getFeldkennung(), e.getIndex(), e.getLfdNr(),
        e.getZeilennummer(), e.getKontext(), e.getUsb(), e.getPrivateKennnummer(), e.getKategorie(),
        e.getFehlerschluessel(), e.getText());
}

void ResultCollector::addFehlerEintrag(const tavik::plugin2::iface::ResultEintrag& e) { addEintrag(Art::Fehler, e); }

void ResultCollector::addHinweisEintrag(const tavik::plugin2::iface::ResultEintrag& e) { addEintrag(Art::Hinweis, e); }

std::size_t ResultCollector::getAnzahlBefunde() const { return speicher_->anzahl; }

ResultCollector::Befunde ResultCollector::getBefunde() const { return Befunde(*this); }

ResultCollector::Befund ResultCollector::getBefund(std::size_t i) const
{
    uint64_t pos = speicher_->position(i);
    return befundAn(pos);
}

uint64_t ResultCollector::naechster(uint64_t pos) const
{
    speicher_->entpacke(pos);
    return pos;
}

uint64_t ResultCollector::getStromEnde() const { return speicher_->strom.size(); }

ResultCollector::Befund ResultCollector::befundAn(uint64_t& pos) const
{
    const Speicher& s = *speicher_;
    const Speicher::Gepackt g = s.entpacke(pos);
    const Speicher::Kopf& kopf = s.koepfe[g.kopf];
    const Texte& t = s.texte;
    Befund b{static_cast<Art>(kopf[0]), ResultEintragImpl()};
    ResultEintragImpl& e = b.eintrag;
    // A part the entry was not given is not set again.
    const uint32_t gesetzt = kopf[8];
    using Teil = ResultEintragImpl::Teil;
    const auto hat = [gesetzt](Teil teil) { return (gesetzt >> static_cast<unsigned>(teil) & 1u) != 0; };
    if (hat(Teil::NutzdatenTicket)) e.setNutzdatenTicket(std::string(t[kopf[1]]));
    if (hat(Teil::Feldkennung)) e.setFeldkennung(std::string(t[g.feldkennung]));
    if (hat(Teil::Index)) e.setIndex(std::string(t[g.index]));
    if (hat(Teil::LfdNr)) e.setLfdNr(std::string(t[g.lfdNr]));
    if (hat(Teil::Zeilennummer)) e.setZeilennummer(std::string(t[kopf[2]]));
    if (hat(Teil::Kontext)) e.setKontext(s.kontexte[kopf[7]]);
    if (hat(Teil::Usb)) e.setUsb(std::string(t[kopf[3]]));
    if (hat(Teil::PrivateKennnummer)) e.setPrivateKennnummer(std::string(t[kopf[4]]));
    if (hat(Teil::Kategorie)) e.setKategorie(std::string(t[kopf[5]]));
    if (hat(Teil::Fehlerschluessel)) e.setFehlerschluessel(std::string(t[kopf[6]]));
    if (hat(Teil::Text)) {
        const std::string_view vorlage = s.vorlagen[s.vorlageVon.at(kopf[6])];
        std::string text;
        text.reserve(g.praefix + g.mitteLaenge + g.suffix);
        text.append(vorlage, 0, g.praefix);
        for (uint64_t k = 0; k < g.mitteLaenge; ++k) text.push_back(static_cast<char>(s.strom[g.mitte + k]));
        text.append(vorlage, vorlage.size() - g.suffix, g.suffix);
        e.setText(text);
    }
    return b;
}

void ResultCollector::sichtAn(uint64_t& pos, BefundSicht& sicht, std::string& puffer) const
{
    static const Kontext kLeer;
    const Speicher& s = *speicher_;
    const Speicher::Gepackt g = s.entpacke(pos);
    const Speicher::Kopf& kopf = s.koepfe[g.kopf];
    const Texte& t = s.texte;
    const uint32_t gesetzt = kopf[8];
    using Teil = ResultEintragImpl::Teil;
    const auto teil = [gesetzt, &t](Teil welcher, uint32_t id) {
        return (gesetzt >> static_cast<unsigned>(welcher) & 1u) != 0 ? t[id] : std::string_view();
    };
    sicht.art = static_cast<Art>(kopf[0]);
    sicht.nutzdatenTicket = teil(Teil::NutzdatenTicket, kopf[1]);
    sicht.feldkennung = teil(Teil::Feldkennung, g.feldkennung);
    sicht.index = teil(Teil::Index, g.index);
    sicht.lfdNr = teil(Teil::LfdNr, g.lfdNr);
    sicht.zeilennummer = teil(Teil::Zeilennummer, kopf[2]);
    sicht.kontext = (gesetzt >> static_cast<unsigned>(Teil::Kontext) & 1u) != 0 ? &s.kontexte[kopf[7]] : &kLeer;
    sicht.usb = teil(Teil::Usb, kopf[3]);
    sicht.privateKennnummer = teil(Teil::PrivateKennnummer, kopf[4]);
    sicht.kategorie = teil(Teil::Kategorie, kopf[5]);
    sicht.fehlerschluessel = teil(Teil::Fehlerschluessel, kopf[6]);
    puffer.clear();
    if ((gesetzt >> static_cast<unsigned>(Teil::Text) & 1u) != 0) {
        const std::string_view vorlage = s.vorlagen[s.vorlageVon.at(kopf[6])];
        puffer.append(vorlage, 0, g.praefix);
        s.strom.anhaengen(g.mitte, g.mitteLaenge, puffer);
        puffer.append(vorlage, vorlage.size() - g.suffix, g.suffix);
    }
    sicht.text = puffer;
}

void ResultCollector::setTeleNummer(const std::string& teleNummer, const std::string& nutzdatenTicket)
{
    teleNummern_[nutzdatenTicket] = teleNummer;
}

void ResultCollector::setOrdnungsbegriff(const std::string& ordnungsbegriff, const std::string& nutzdatenTicket)
{
    ordnungsbegriffe_[nutzdatenTicket] = ordnungsbegriff;
}

std::uintptr_t ResultCollector::hasFehler() const { return !nutzdatenfehler_.empty() || anzahlFehler_ != 0 ? 1 : 0; }

} // namespace tavik::host
