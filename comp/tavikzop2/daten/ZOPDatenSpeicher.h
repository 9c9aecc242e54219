#pragma once

#include "comp/tavikzop2/daten/IdentifierAblage.h"
#include "comp/tavikzop2/daten/ZOPIdentifier.h"
#include "util/OpenAddressing.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavik::zop2 {

// The field values of one block, each held once: a small record per value
// (the field's name as a number, Untersachbereich, indices, the place of the
// value's text in one text arena), kept in the order of ZOPIdentifier. A
// declaration of a million values is thus a few tens of bytes per value
// instead of a tree node, an index vector and a string each.
//
// A block being read takes its values in delivery order: while `aufnehmen`
// is on, values are appended. A declaration delivers the values of a field
// rising, so a value given twice is found against the last value of its
// field; only once a field's values come out of order does a hash table over
// the packed keys take over the search. The first read that needs the order
// groups the values by field (keeping each field's delivery order), sorts
// only the fields that came out of order and drops the table. Ordering from
// a const reader changes the store, so a store that was filled out of order
// is read by one thread until it is ordered; the reader orders its block
// before handing it on.
class FeldwertSpeicher {
public:
    static constexpr std::size_t KEINER = static_cast<std::size_t>(-1);

    FeldwertSpeicher();
    FeldwertSpeicher(const FeldwertSpeicher& other);
    FeldwertSpeicher& operator=(const FeldwertSpeicher& other);
    FeldwertSpeicher(FeldwertSpeicher&& other) noexcept;
    FeldwertSpeicher& operator=(FeldwertSpeicher&& other) noexcept;
    ~FeldwertSpeicher();

    // The number under which the store keeps a name; the same text always
    // gets the same number.
    uint32_t nameNummer(const ZOPIdentifier::Name& name);
    uint32_t nameNummer(const kavronrules_48_0::IIdentifier& id);

    // Stores the value unless the key has one; false when it had.
    bool einfuegen(uint32_t name, int32_t usb, const int32_t* indices, std::size_t anzahl, std::string_view wert);
    bool einfuegen(const kavronrules_48_0::IIdentifier& id, std::string_view wert);
    // Stores the value, replacing one stored before.
    void setzen(const kavronrules_48_0::IIdentifier& id, std::string_view wert);

    // From now on values are appended in any order; see above. Room is made
    // for the expected number of values and bytes of their texts.
    void aufnehmen(std::size_t erwarteteWerte = 0, std::size_t erwarteteTextBytes = 0);
    // Sorts what was appended out of order; cheap when nothing was.
    void ordne() const;

    // The position of the identifier's value, KEINER when it has none. The
    // position counts in identifier order once the store is ordered.
    std::size_t finde(const kavronrules_48_0::IIdentifier& id) const;
    // The first position not ordered before the identifier (orders first).
    std::size_t findeAb(const kavronrules_48_0::IIdentifier& id) const;

    std::size_t size() const { return eintraege_.size(); }
    bool empty() const { return eintraege_.empty(); }
    std::string_view wert(std::size_t position) const;
    // The number of the name of the value at a position (of the ordered
    // store): a step that asks once per field rather than once per value
    // walks the runs of one number and needs no identifier for that.
    uint32_t nameNummerAn(std::size_t position) const { return eintraege_[position].name; }
    // The first position after `position` that holds a value of another
    // name, or the end.
    std::size_t namensEnde(std::size_t position) const
    {
        const uint32_t name = eintraege_[position].name;
        while (++position < eintraege_.size() && eintraege_[position].name == name) {
        }
        return position;
    }
    // The text of a name number, and its hash as tavik::util::hashText gives
    // it, kept since the name came.
    const std::string& nameText(uint32_t nummer) const { return *namen_[nummer]; }
    uint64_t nameStreuwert(uint32_t nummer) const { return streuwerte_[nummer]; }
    // The identifier at a position (of the ordered store); the second form
    // reuses the target's storage.
    ZOPIdentifier identifier(std::size_t position) const;
    void identifier(std::size_t position, ZOPIdentifier& ziel) const;
    // The identifier of the value at a position (of the ordered store) as
    // the store keeps it for the print side: made the first time it is
    // asked for, then the same object to every caller, valid and unchanged
    // as long as the store lives, also once values are added or replaced.
    // Safe on several threads at once, as long as no one changes the store.
    const BlockIdentifier& blockIdentifier(std::size_t position) const;

    // Walks (identifier, value) pairs in identifier order; both are the
    // iterator's own, valid until it moves on.
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::pair<const ZOPIdentifier&, const std::string&>;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;
        using pointer = void;

        const_iterator(const FeldwertSpeicher* speicher, std::size_t position);
        value_type operator*() const;
        const_iterator& operator++();
        bool operator==(const const_iterator& other) const { return position_ == other.position_; }
        bool operator!=(const const_iterator& other) const { return position_ != other.position_; }

    private:
        const FeldwertSpeicher* speicher_;
        std::size_t position_;
        mutable ZOPIdentifier id_;
        mutable std::string wert_;
    };
    const_iterator begin() const;
    const_iterator end() const;

    // The same values under the same identifiers in the same order.
    bool operator==(const FeldwertSpeicher& other) const;

private:
    // 20 bytes: at a million values the records are the store's bulk, and
    // ordering holds two arrays of them for a moment.
    struct Eintrag {
        uint32_t name : 30;
        // The number of indices up to two, in place; MEHR: more, which
        // live in mehrIndices_ from indices[0] on, their number in
        // indices[1].
        uint32_t kurz : 2;
        int32_t usb;
        int32_t indices[2];
        // The place of the text in texte_, where its length stands before
        // it (see legeText).
        uint32_t text;
    };
    static_assert(sizeof(Eintrag) == 20);
    static constexpr uint32_t MEHR = 3;
    // The names a store can tell apart (the width of Eintrag::name).
    static constexpr std::size_t MAX_NAMEN = std::size_t{1} << 30;
    struct Schluessel {
        uint32_t name;
        int32_t usb;
        const int32_t* indices;
        std::size_t anzahl;
    };

    static constexpr uint32_t KEIN_NAME = static_cast<uint32_t>(-1);
    // Values a block gains after it was read and ordered.
    static constexpr std::size_t NACHTRAEGE = 64;
    static uint64_t namensStreuwert(std::string_view text);
    // The number of the text, KEIN_NAME when the store holds no such name.
    uint32_t sucheName(std::string_view text, uint64_t streu) const;
    // Numbers a name the store does not hold yet.
    uint32_t neueNummer(const ZOPIdentifier::Name& name, uint64_t streu);
    static uint32_t anzahlVon(const Eintrag& e);
    const int32_t* indicesVon(const Eintrag& e) const;
    Schluessel schluesselVon(const Eintrag& e) const;
    // <0, 0, >0 in identifier order.
    int vergleiche(const Eintrag& e, const Schluessel& k) const;
    bool gleich(const Eintrag& e, const Schluessel& k) const;
    static uint64_t streuwert(const Schluessel& k);
    // The number of the identifier's name, KEIN_NAME for none.
    uint32_t nummerVon(const kavronrules_48_0::IIdentifier& id) const;
    // A key for the identifier; false when the store knows no such name.
    bool schluesselFuer(const kavronrules_48_0::IIdentifier& id, Schluessel& k) const;
    std::size_t findeSchluessel(const Schluessel& k) const;
    std::size_t untereGrenze(const Schluessel& k) const;
    Eintrag neuerEintrag(const Schluessel& k, std::string_view wert);
    // The rare parts of einfuegen and neuerEintrag: room for more names'
    // runs, a value that needs the table, a store that is ordered, more
    // than two indices.
    [[gnu::noinline]] void laeufeFuer(uint32_t name);
    [[gnu::noinline]] bool einfuegenMitTabelle(const Schluessel& k, std::string_view wert, bool faellt);
    [[gnu::noinline]] bool einfuegenGeordnet(const Schluessel& k, std::string_view wert);
    [[gnu::noinline]] void mehrIndicesFuer(Eintrag& e, const Schluessel& k);
    // Appends the text to texte_, after its length in seven bits a byte
    // (the low ones first, each byte but the last with the high bit set):
    // most values are short, and a byte before them costs less than a
    // length in every record.
    void legeText(Eintrag& e, std::string_view wert);
    [[gnu::noinline]] void legeTextLang(Eintrag& e, std::string_view wert);
    static std::size_t laengeVor(std::size_t laenge);
    // The text whose length stands at stelle.
    std::string_view textAb(uint32_t stelle) const;
    // The bytes of the record's text with its length.
    std::size_t belegt(const Eintrag& e) const;
    void tabelleEintragen(std::size_t position) const;
    // The table over every value appended so far, from now on kept up to date.
    void baueTabelle() const;
    // Puts a name among the ordered ones without ordering all again.
    void ordneNamenEin(uint32_t nummer);
    void ordneNamen() const;
    bool stehtGeordnet() const;
    // Groups the values by name in name order, each name's values in the
    // order they came; sorts the names whose values did not come rising.
    void ordneNachNamen() const;

    std::vector<ZOPIdentifier::Name> namen_;
    // namensStreuwert of each name, by number.
    std::vector<uint64_t> streuwerte_;
    // The numbers of namen_ by their texts' hashes, with half of each hash,
    // so that a probe mostly does not reach the text.
    tavik::util::PositionIndex<true> namenPlaetze_;
    // The byte order of the names: rang_[nummer]; brought up to date by
    // ordne once names came while appending.
    mutable std::vector<uint32_t> rang_;
    // The numbers of the names in byte order, as long as the store is
    // ordered: rang_ in reverse.
    mutable std::vector<uint32_t> folge_;
    mutable bool namenVeraltet_ = false;
    std::vector<int32_t> mehrIndices_;
    // Laid out anew in identifier order when the store is ordered.
    mutable std::string texte_;
    mutable std::vector<Eintrag> eintraege_;
    // The positions of eintraege_ by their keys while appending, where a
    // value may repeat an earlier one; none (no slots) before that and
    // once ordered.
    mutable tavik::util::PositionIndex<false> tabelle_;
    // Per name while appending: the position + 1 of its last value (0 for
    // none) and whether its values came rising.
    struct Lauf {
        uint32_t letzte = 0;
        bool steigend = true;
    };
    mutable std::vector<Lauf> laeufe_;
    mutable bool geordnet_ = true;
    // The identifiers handed out by blockIdentifier.
    IdentifierAblage identifierAblage_;
};

} // namespace tavik::zop2
