#pragma once

#include "host/iface/IPrintIdentifier.h"
#include "rules/iface/IIdentifier.h"
#include "util/OpenAddressing.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tavik::zop2 {

// The identifier of one value of a block as the block keeps it for the
// print side: made when an iterator first hands it out, then kept with the
// block and handed to every iterator of the block, valid and unchanged
// while the block lives. A print asks for the identifier of every value, so
// it is small: the name is the block's own text of it, and the indices are
// a sequence that values with the same indices share (BlockIdentifier's
// two kinds, below, hold them shared or their own).
class BlockIdentifier : public kavronrules_48_0::IIdentifier, public tavik::plugin2::iface::IPrintIdentifier {
public:
    BlockIdentifier(const BlockIdentifier&) = delete;
    BlockIdentifier& operator=(const BlockIdentifier&) = delete;
    ~BlockIdentifier() override;

    const std::string& getName() const final { return *name_; }
    const std::vector<int32_t>& getIndices() const override = 0;
    int32_t getLfdNr() const final { return usb_; }
    // A ZOPIdentifier of the same value, which does not depend on the block.
    kavronrules_48_0::IIdentifier* clone() const final;
    int32_t getUsb() const final { return usb_; }
    const std::string& getIndexLieferung() const final;

    // The number under which the block's store kept the name when the
    // identifier was made.
    uint32_t getNameNummer() const { return nameNummer_; }

    // The identifier as one of these, null for any other kind.
    static const BlockIdentifier* alsBlockIdentifier(const kavronrules_48_0::IIdentifier& id);

protected:
    // The name must outlive the identifier.
    BlockIdentifier(const std::string& name, uint32_t nameNummer, int32_t usb)
        : name_(&name), usb_(usb), nameNummer_(nameNummer)
    {
    }

private:
    const std::string* name_;
    int32_t usb_;
    uint32_t nameNummer_;
};

// The two kinds: indices that other identifiers share, and indices of the
// identifier's own.
class BlockIdentifierGeteilt;
class BlockIdentifierEigen;

// The identifiers one store of field values has handed out, found by the
// position of their values. The print side may walk a block on several
// threads at once, each with iterators of its own: a position's slot is
// read without a lock (an identifier, once there, never changes), and an
// identifier is made under the lock, which also guards the storage that
// identifiers are made in. A slot alone (compare and swap) could not: the
// storage and the shared index sequences are filled by whoever makes one,
// and an identifier made in vain by the loser of a race could not be given
// back.
//
// Cost of a value whose identifier was handed out: where its indices are
// shared, 44 bytes (the identifier 40, its slot 4), and 56 bytes for each
// shared sequence (the vector 24, its heap block 32 for up to six
// indices); up to SEQUENZEN_GETEILT sequences are shared (a declaration of
// this form has about a hundred: lfdNr 1, lines 1 to 99). Beyond them a
// value holds its indices itself: 92 bytes (the identifier with its vector
// 56, the heap block 32, the slot 4). A value never costs more than 100
// bytes, and the table that finds the shared sequences at most 128 KB once.
class IdentifierAblage {
public:
    static constexpr std::size_t SEQUENZEN_GETEILT = 16384;

    // Room for the identifiers of a store of that many positions.
    explicit IdentifierAblage(std::size_t positionen);
    IdentifierAblage(const IdentifierAblage&) = delete;
    IdentifierAblage& operator=(const IdentifierAblage&) = delete;
    ~IdentifierAblage();

    // The identifier handed out for the position, null for none yet.
    const BlockIdentifier* finde(std::size_t position) const
    {
        const uint32_t platz = plaetze_[position].load(std::memory_order_acquire);
        return platz == 0 ? nullptr : objekt(platz);
    }
    // The identifier of the position, made of these parts when it has none:
    // `name` the store's shared text of the name.
    const BlockIdentifier& lege(std::size_t position, const std::shared_ptr<const std::string>& name,
                                uint32_t nameNummer, const int32_t* indices, std::size_t anzahl, int32_t usb);

    // A value was put in at the position, the ones from there on move up
    // one. Called only while no one else reads the store.
    void eingefuegt(std::size_t position);
    // No longer found by position: the identifiers stay valid, the slots
    // and the table of shared sequences go.
    void stilllegen();

    // Identifiers laid down before this one was made, kept as long as it
    // is.
    std::unique_ptr<IdentifierAblage> aeltere;

private:
    // Objects that never move, in pieces of STUECK; the piece table does
    // not grow while others may read (only eingefuegt grows it).
    template <class T>
    struct Stuecke {
        static constexpr std::size_t STUECK = 256;
        std::vector<T*> stuecke;
        uint32_t belegt = 0;

        T* an(uint32_t nummer) const { return stuecke[nummer / STUECK] + nummer % STUECK; }
        // Storage for the next one, counted as taken once it is made.
        T* naechster();
        void reserviere(std::size_t anzahl) { stuecke.resize((anzahl + STUECK - 1) / STUECK, nullptr); }
        ~Stuecke();
    };
    // A slot holds 0 for none, else the number + 1 of its identifier among
    // those with shared indices, or that with EIGENE set among those with
    // their own.
    static constexpr uint32_t EIGENE = uint32_t{1} << 31;

    const BlockIdentifier* objekt(uint32_t platz) const;
    // The shared sequence of these indices, null where none is or can be
    // shared any more.
    const std::vector<int32_t>* geteilteSequenz(const int32_t* indices, std::size_t anzahl);
    const std::vector<int32_t>& sequenzAn(uint32_t nummer) const;
    void reserviere();

    std::mutex sperre_;
    std::unique_ptr<std::atomic<uint32_t>[]> plaetze_;
    std::size_t anzahlPlaetze_;
    Stuecke<BlockIdentifierGeteilt> geteilte_;
    Stuecke<BlockIdentifierEigen> eigene_;
    // The shared index sequences, and their numbers by their hashes.
    Stuecke<std::vector<int32_t>> sequenzen_;
    tavik::util::PositionIndex<false> geteilt_;
    // The names the identifiers point into, by their store's numbers:
    // they outlive the store's values, which may be replaced.
    std::vector<std::shared_ptr<const std::string>> namen_;
};

// The identifier storage of a store of field values: the one handing out
// identifiers now (made on first use, on any thread) and the ones laid
// down before the store changed, whose identifiers stay valid as long as
// the store lives. A copy of a store hands out identifiers of its own.
class IdentifierAblagen {
public:
    IdentifierAblagen() = default;
    IdentifierAblagen(const IdentifierAblagen&) noexcept {}
    IdentifierAblagen(IdentifierAblagen&& other) noexcept;
    IdentifierAblagen& operator=(const IdentifierAblagen&) = delete;
    // Keeps this one's identifiers as well as the other's.
    IdentifierAblagen& operator=(IdentifierAblagen&& other) noexcept;
    ~IdentifierAblagen();

    // The current storage, made for that many positions when there is none.
    IdentifierAblage& fuer(std::size_t positionen) const;
    // The current storage, or null.
    IdentifierAblage* aktuelle() const { return aktuell_.load(std::memory_order_acquire); }
    // The store's values move: the current storage hands out no more, its
    // identifiers stay valid. Called only while no one else reads the store.
    void stilllegen() noexcept;

private:
    void lege(std::unique_ptr<IdentifierAblage> ablage) noexcept;

    mutable std::atomic<IdentifierAblage*> aktuell_{nullptr};
    std::unique_ptr<IdentifierAblage> stillgelegt_;
};

} // namespace tavik::zop2
