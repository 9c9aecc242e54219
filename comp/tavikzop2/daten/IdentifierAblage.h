#pragma once

#include "comp/tavikzop2/daten/BlockIdentifier.h"
#include "util/OpenAddressing.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tavik::zop2 {

// The identifiers a store of field values has handed out to the print side
// (BlockIdentifier), found by the position of their values, each valid and
// unchanged as long as the store lives.
//
// They are kept by generation: the current one hands them out, made on
// first use on any thread. When the store's values move, it is retired: it
// keeps its identifiers, found by position no more, and the next one hands
// out identifiers anew. A copy of a store hands out identifiers of its own.
//
// The print side may walk a block on several threads at once, each with
// iterators of its own: a position's slot is read without a lock (an
// identifier, once there, never changes), and an identifier is made under
// the generation's lock, which also guards the storage that identifiers are
// made in. A slot alone (compare and swap) could not: the storage and the
// shared index sequences are filled by whoever makes one, and an identifier
// made in vain by the loser of a race could not be given back.
//
// What a value whose identifier was handed out costs: where its indices
// are shared, 44 bytes (the identifier 40, its slot 4), and 56 bytes for
// each shared sequence (the vector 24, its heap block 32 for up to six
// indices); up to SEQUENZEN_GETEILT sequences are shared. Beyond them a
// value holds its indices itself: 92 bytes (the identifier with its vector
// 56, the heap block 32, the slot 4). A value never costs more than 100
// bytes, and the table that finds the shared sequences takes at most 128 KB
// once. A declaration of this form has one sequence for each line (lfdNr 1,
// lines 1 to 99): 44 bytes a value, about 42 MiB at a million values. A
// print asks for the identifier of every value, and so leaves the block
// holding one for each.
class IdentifierAblage {
public:
    static constexpr std::size_t SEQUENZEN_GETEILT = 16384;

    IdentifierAblage() = default;
    // A copy hands out identifiers of its own: it begins with none.
    IdentifierAblage(const IdentifierAblage&) noexcept {}
    IdentifierAblage(IdentifierAblage&& other) noexcept;
    IdentifierAblage& operator=(const IdentifierAblage&) = delete;
    // Keeps this one's identifiers as well as the other's.
    IdentifierAblage& operator=(IdentifierAblage&& other) noexcept;
    ~IdentifierAblage();

    // The identifier handed out for the position, null for none yet.
    const BlockIdentifier* finde(std::size_t position) const
    {
        const Generation* aktuell = aktuell_.load(std::memory_order_acquire);
        return aktuell == nullptr ? nullptr : aktuell->finde(position);
    }
    // The identifier of the position in a store of that many positions,
    // made of these parts when it has none: `name` the store's shared text
    // of the name.
    const BlockIdentifier& mache(std::size_t position, std::size_t positionen,
                                 const std::shared_ptr<const std::string>& name, uint32_t nameNummer,
                                 const int32_t* indices, std::size_t anzahl, int32_t usb) const;

    // A value was put in at the position: the identifiers from there on
    // move up one, or, where there is no room for that, are made anew from
    // now on (those handed out stay valid). Called only while no one else
    // reads the store.
    void eingefuegt(std::size_t position) noexcept;
    // The store's values move: the identifiers handed out stay valid, and
    // those asked for from now on are made anew. Called only while no one
    // else reads the store.
    void stilllegen() noexcept;

private:
    // The identifiers handed out while the store's values stood as they
    // do, or, once retired, as they did.
    class Generation {
    public:
        // Room for the identifiers of a store of that many positions.
        explicit Generation(std::size_t positionen);
        Generation(const Generation&) = delete;
        Generation& operator=(const Generation&) = delete;
        // The generations retired before this one go with it, one at a
        // time: a long line of them must not unwind recursively.
        ~Generation();

        const BlockIdentifier* finde(std::size_t position) const
        {
            const uint32_t platz = plaetze_[position].load(std::memory_order_acquire);
            return platz == 0 ? nullptr : objekt(platz);
        }
        const BlockIdentifier& mache(std::size_t position, const std::shared_ptr<const std::string>& name,
                                     uint32_t nameNummer, const int32_t* indices, std::size_t anzahl, int32_t usb);
        void eingefuegt(std::size_t position);
        // No longer found by position: the identifiers stay valid, the
        // slots and the table of shared sequences go.
        void stilllegen();

        // The generations retired before this one, kept as long as it is.
        std::unique_ptr<Generation> aeltere;

    private:
        // Objects made in place one after the other that never move, in
        // pieces of STUECK. util/StableBlocks.h cannot hold them: it makes
        // each element with its block, and an identifier has no state to
        // be made in before its parts are known; and its table of blocks
        // grows as it fills, which would move the table while others read
        // it without the lock. This piece table is made as large as the
        // positions ask for at the start, and grows only in eingefuegt,
        // while no one else reads.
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
        // A slot holds 0 for none, else the number + 1 of its identifier
        // among those with shared indices, or that with EIGENE set among
        // those with their own.
        static constexpr uint32_t EIGENE = uint32_t{1} << 31;

        const BlockIdentifier* objekt(uint32_t platz) const;
        // The shared sequence of these indices, null where none is or can
        // be shared any more.
        const std::vector<int32_t>* geteilteSequenz(const int32_t* indices, std::size_t anzahl);
        const std::vector<int32_t>& sequenzAn(uint32_t nummer) const;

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

    // Keeps the retired generations (a line of them, the newest first)
    // with those retired before.
    void bewahre(std::unique_ptr<Generation> generationen) noexcept;

    mutable std::atomic<Generation*> aktuell_{nullptr};
    std::unique_ptr<Generation> stillgelegt_;
};

} // namespace tavik::zop2
