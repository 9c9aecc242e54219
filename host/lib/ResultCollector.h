#pragma once

#include "host/iface/ProcessingResult.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavik::host {

namespace detail {

// Whether two texts of n bytes, at least one word and at most two, are
// equal: their first and last words cover them, overlapping or meeting.
template <class Wort>
inline bool gleicheRaender(const char* p, const char* q, std::size_t n)
{
    Wort x, y, u, v;
    std::memcpy(&x, p, sizeof(Wort));
    std::memcpy(&y, q, sizeof(Wort));
    std::memcpy(&u, p + n - sizeof(Wort), sizeof(Wort));
    std::memcpy(&v, q + n - sizeof(Wort), sizeof(Wort));
    return ((x ^ y) | (u ^ v)) == 0;
}

// Whether two texts are equal. Most parts of a finding are a few bytes:
// those are compared a word or two at a time in place, without a call.
inline bool gleicherText(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n > 16) return std::memcmp(p, q, n) == 0;
    if (n >= 8) return gleicheRaender<uint64_t>(p, q, n);
    if (n >= 4) return gleicheRaender<uint32_t>(p, q, n);
    if (n == 0) return true;
    // One to three bytes: the first, middle and last cover them.
    return ((p[0] ^ q[0]) | (p[n / 2] ^ q[n / 2]) | (p[n - 1] ^ q[n - 1])) == 0;
}

} // namespace detail

// A finding as the host keeps it. It knows which of its parts were set: a
// part that was never set reads as empty, as one set to the empty text
// does, but isGesetzt tells the two apart.
//
// The parts live in a block of their own, which an entry takes over from
// the one destroyed last on its thread, room and texts and all, as it takes
// over the entry's own room: a plug-in
// makes, fills, hands over and destroys an entry for each finding, and the
// next one then costs no allocation, nor a copy of a short part that the
// one before held already. What the block held before counts for nothing:
// a part reads as the block holds it only once it is set.
class ResultEintragImpl final : public tavik::plugin2::iface::ResultEintrag {
public:
    // The parts in the order of the setters.
    enum class Teil : unsigned {
        NutzdatenTicket,
        Feldkennung,
        Index,
        LfdNr,
        Zeilennummer,
        Kontext,
        Usb,
        PrivateKennnummer,
        Kategorie,
        Fehlerschluessel,
        Text
    };
    // The mask of every part.
    static constexpr uint32_t kAlleTeile = (1u << 11) - 1;

    // The room of the entry destroyed last on this thread serves the next.
    static void* operator new(std::size_t groesse);
    static void operator delete(void* p, std::size_t groesse);

    ResultEintragImpl();
    ResultEintragImpl(const ResultEintragImpl& other);
    ResultEintragImpl& operator=(const ResultEintragImpl& other);
    // A copy of any entry, read through its getters; an entry of another
    // kind counts as having every part set.
    explicit ResultEintragImpl(const tavik::plugin2::iface::ResultEintrag& other);
    ~ResultEintragImpl() override;

    bool isGesetzt(Teil teil) const { return (gesetzt_ & bit(teil)) != 0; }
    // One bit per part, bit n for Teil n.
    uint32_t getGesetzt() const { return gesetzt_; }
    // The mask of the parts an entry was given: its own for an entry of this
    // kind, every part for any other.
    static uint32_t gesetztIn(const tavik::plugin2::iface::ResultEintrag& eintrag);

    const std::string& getNutzdatenTicket() const override { return lies(Teil::NutzdatenTicket); }
    const std::string& getFeldkennung() const override { return lies(Teil::Feldkennung); }
    const std::string& getIndex() const override { return lies(Teil::Index); }
    const std::string& getLfdNr() const override { return lies(Teil::LfdNr); }
    const std::string& getZeilennummer() const override { return lies(Teil::Zeilennummer); }
    const tavik::plugin2::iface::Kontext& getKontext() const override
    {
        return isGesetzt(Teil::Kontext) ? teile_->kontext : kLeererKontext;
    }
    const std::string& getUsb() const override { return lies(Teil::Usb); }
    const std::string& getPrivateKennnummer() const override { return lies(Teil::PrivateKennnummer); }
    const std::string& getKategorie() const override { return lies(Teil::Kategorie); }
    const std::string& getFehlerschluessel() const override { return lies(Teil::Fehlerschluessel); }
    const std::string& getText() const override { return lies(Teil::Text); }

    void setNutzdatenTicket(const std::string& v) override { setze(Teil::NutzdatenTicket, v); }
    void setFeldkennung(const std::string& v) override { setze(Teil::Feldkennung, v); }
    void setIndex(const std::string& v) override { setze(Teil::Index, v); }
    void setLfdNr(const std::string& v) override { setze(Teil::LfdNr, v); }
    void setZeilennummer(const std::string& v) override { setze(Teil::Zeilennummer, v); }
    void setKontext(const tavik::plugin2::iface::Kontext& v) override
    {
        // Most findings have no context: an empty one costs no copy.
        if (v.empty()) {
            teile_->kontext.clear();
        } else {
            teile_->kontext = v;
        }
        gesetzt_ |= bit(Teil::Kontext);
    }
    void setUsb(const std::string& v) override { setze(Teil::Usb, v); }
    void setPrivateKennnummer(const std::string& v) override { setze(Teil::PrivateKennnummer, v); }
    void setKategorie(const std::string& v) override { setze(Teil::Kategorie, v); }
    void setFehlerschluessel(const std::string& v) override { setze(Teil::Fehlerschluessel, v); }
    void setText(const std::string& v) override { setze(Teil::Text, v); }

    // The block of an entry's parts; the texts at the index of their Teil,
    // Kontext's place empty.
    struct Teile {
        std::string texte[11];
        tavik::plugin2::iface::Kontext kontext;
    };

private:
    static constexpr uint32_t bit(Teil teil) { return 1u << static_cast<unsigned>(teil); }
    inline static const std::string kLeererText;
    inline static const tavik::plugin2::iface::Kontext kLeererKontext;

    const std::string& lies(Teil teil) const
    {
        return isGesetzt(teil) ? teile_->texte[static_cast<unsigned>(teil)] : kLeererText;
    }
    // A text the part holds already is not copied again: consecutive
    // findings mostly share their ticket, category, key and line. A long
    // one (a finding's text) mostly differs: it is copied unasked.
    void setze(Teil teil, const std::string& v)
    {
        gesetzt_ |= bit(teil);
        std::string& ziel = teile_->texte[static_cast<unsigned>(teil)];
        if (v.size() > 64 || !detail::gleicherText(ziel, v)) kopiere(ziel, v);
    }
    // Out of line, so that a setter that copies nothing saves no registers.
    [[gnu::noinline]] static void kopiere(std::string& teil, const std::string& v) { teil = v; }
    // The parts of other's that are set, into this entry's block.
    void uebernimm(const ResultEintragImpl& other);

    Teile* teile_;
    uint32_t gesetzt_ = 0;
};

// The stand-in's result collector: it keeps everything in the order of
// arrival. A declaration can bring a finding for nearly every value, so
// the findings are kept packed: the parts that repeat from finding to
// finding once each, a text as the piece in which it differs from the
// first text of its key. They are unpacked again when read.
class ResultCollector : public tavik::plugin2::iface::ProcessingResult {
public:
    enum class Art { Fehler, Hinweis };
    struct Befund {
        Art art;
        ResultEintragImpl eintrag;
    };
    struct Nutzdatenfehler {
        std::string nutzdatenTicket;
        int32_t nummer;
    };

    // A finding read in place: its parts as views into the collector, its
    // text put together in the reader's buffer. A part the entry was not
    // given is empty. Valid until the reader reads the next finding.
    struct BefundSicht {
        Art art;
        std::string_view nutzdatenTicket;
        std::string_view feldkennung;
        std::string_view index;
        std::string_view lfdNr;
        std::string_view zeilennummer;
        const tavik::plugin2::iface::Kontext* kontext;
        std::string_view usb;
        std::string_view privateKennnummer;
        std::string_view kategorie;
        std::string_view fehlerschluessel;
        std::string_view text;
    };

    class Befunde;
    class BefundLeser;

    ResultCollector();
    ~ResultCollector() override;
    ResultCollector(const ResultCollector&) = delete;
    ResultCollector& operator=(const ResultCollector&) = delete;

    std::unique_ptr<tavik::plugin2::iface::ResultEintrag> createEintrag() override;
    void addNutzdatenFehler(const std::string& nutzdatenTicket, int32_t fehlernummer) override;
    void addFehler(const std::string& nutzdatenTicket, const std::string& feldkennung, const std::string& index,
                   const std::string& lfdNr, const std::string& zeilennummer,
                   const tavik::plugin2::iface::Kontext& kontext, const std::string& usb,
                   const std::string& privateKennnummer, const std::string& kategorie,
                   const std::string& fehlerschluessel, const std::string& text) override;
    void addFehlerEintrag(const tavik::plugin2::iface::ResultEintrag& eintrag) override;
    void addHinweisEintrag(const tavik::plugin2::iface::ResultEintrag& eintrag) override;
    void setTeleNummer(const std::string& teleNummer, const std::string& nutzdatenTicket) override;
    void setOrdnungsbegriff(const std::string& ordnungsbegriff, const std::string& nutzdatenTicket) override;
    // Non-zero once a delivery error or an error entry has been recorded.
    std::uintptr_t hasFehler() const override;

    const std::vector<Nutzdatenfehler>& getNutzdatenfehler() const { return nutzdatenfehler_; }
    // The findings in the order of arrival, each unpacked when it is read.
    Befunde getBefunde() const;
    std::size_t getAnzahlBefunde() const;
    Befund getBefund(std::size_t i) const;
    // By NutzdatenTicket; a later value replaces an earlier one.
    const std::map<std::string, std::string>& getTeleNummern() const { return teleNummern_; }
    const std::map<std::string, std::string>& getOrdnungsbegriffe() const { return ordnungsbegriffe_; }

private:
    struct Speicher;

    // The finding whose packed form starts at pos; pos moves on to the next.
    Befund befundAn(uint64_t& pos) const;
    // The same in place: its text goes into puffer.
    void sichtAn(uint64_t& pos, BefundSicht& sicht, std::string& puffer) const;
    uint64_t naechster(uint64_t pos) const;
    uint64_t getStromEnde() const;

    void addEintrag(Art art, const tavik::plugin2::iface::ResultEintrag& e);
    void add(Art art, uint32_t gesetzt, const std::string& nutzdatenTicket, const std::string& feldkennung,
             const std::string& index, const std::string& lfdNr, const std::string& zeilennummer,
             const tavik::plugin2::iface::Kontext& kontext, const std::string& usb,
             const std::string& privateKennnummer, const std::string& kategorie, const std::string& fehlerschluessel,
             const std::string& text);

    std::vector<Nutzdatenfehler> nutzdatenfehler_;
    std::unique_ptr<Speicher> speicher_;
    std::size_t anzahlFehler_ = 0;
    std::map<std::string, std::string> teleNummern_;
    std::map<std::string, std::string> ordnungsbegriffe_;
};

// A read-only view of the findings; an element is made when it is read.
class ResultCollector::Befunde {
public:
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Befund;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Befund;

        const_iterator(const ResultCollector* c, std::size_t i, uint64_t pos) : c_(c), i_(i), pos_(pos) {}
        Befund operator*() const
        {
            uint64_t pos = pos_;
            return c_->befundAn(pos);
        }
        const_iterator& operator++()
        {
            pos_ = c_->naechster(pos_);
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

    private:
        const ResultCollector* c_;
        std::size_t i_;
        uint64_t pos_;
    };

    explicit Befunde(const ResultCollector& c) : c_(&c) {}
    std::size_t size() const { return c_->getAnzahlBefunde(); }
    bool empty() const { return size() == 0; }
    Befund operator[](std::size_t i) const { return c_->getBefund(i); }
    const_iterator begin() const { return {c_, 0, 0}; }
    const_iterator end() const { return {c_, size(), c_->getStromEnde()}; }

private:
    const ResultCollector* c_;
};

// Reads the findings in the order of arrival, one after the other, each as
// a view: no part is copied but the text, into a buffer the reader reuses.
class ResultCollector::BefundLeser {
public:
    explicit BefundLeser(const ResultCollector& c) : c_(&c), ende_(c.getStromEnde()) {}
    // The next finding into sicht; false after the last.
    bool naechster(BefundSicht& sicht)
    {
        if (pos_ == ende_) return false;
        c_->sichtAn(pos_, sicht, text_);
        return true;
    }

private:
    const ResultCollector* c_;
    uint64_t pos_ = 0;
    uint64_t ende_;
    std::string text_;
};

} // namespace tavik::host
