#pragma once

// What the formal check keeps of each delivered name for a run; internal
// to rules/run, shared by the check and its staging store.

#include "rules/format/FormatDefinitionString.h"
#include "rules/iface/IFormatDefinition.h"
#include "rules/meta/MetaDatenartVZApp.h"
#include "rules/meta/MetaFeld.h"
#include "rules/run/CheckCommand.h"

#include "util/OpenAddressing.h"
#include "util/StableBlocks.h"
#include "util/ThreadSpare.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kavronrules_48_0 {

// Room a thread keeps from one check for its next; null once the thread's
// copy ended, for a check that ends after it.
template <class T>
using Vorrat = tavik::util::ThreadSpare<T, CheckCommand>;

// Whether the values of the format's fields are stored unchecked; the text
// format's class is final, so its type is compared instead of cast to.
inline bool istUngeprueft(const IFormatDefinition* format)
{
    return format && typeid(*format) == typeid(FormatDefinitionString) &&
           static_cast<const FormatDefinitionString*>(format)->isUngeprueft();
}

struct alignas(64) CheckCommand::FeldInfo {
    // What every value of the name reads, and storing its values reads
    // again, lies in the first cache line; the rest after it.
    // A field's unique name, a container's name: the stored identifier's id.
    // It points into the metadata, or to the name's own copy where the
    // metadata gave one (FeldInfos::nachName).
    const std::string* uniqueName = nullptr;
    // The row of the runtime's own metadata that answers for uniqueName,
    // where the name was found there.
    const MetaFeld* zeile = nullptr;
    const std::string* pfadName = nullptr;
    const IFormatDefinition* format = nullptr;
    const std::vector<long>* maxIndices = nullptr;
    std::optional<int32_t> maxUsbOfId;
    // The list of the run numbered lauf that holds this name's values.
    uint32_t lauf = 0;
    uint32_t liste = 0;
    enum class Art : uint8_t { Feld, Container, Sonstiges };
    Art art = Art::Sonstiges;
    // zeile->istIndexFeld(), read with the row.
    bool indexFeld = false;
    bool formatGesucht = false;
    bool ungeprueft = false;
    std::optional<bool> enumeration;
    // Another name of the run resolves to the same unique name.
    bool geteilt = false;
    // The kind of the name that met a catalogue row first.
    bool ersterPfad = false;
    std::optional<int32_t> maxUsb;
    // The occurrence last registered for the run numbered usbLauf: without
    // USB index fields registering it again changes nothing.
    uint32_t usbLauf = 0;
    int32_t usbLfdNr = 0;
    // The row of the name that met a catalogue row first.
    uint32_t ersteZeile = 0;
};

struct CheckCommand::FeldInfos {
    // The runtime's own metadata answers a field's name with its catalogue
    // row: its fields are found by row, without a key text per name.
    const MetaDatenartVZApp* datenart = nullptr;
    // By the row a unique name stands for: the place in felder plus one.
    // A run meets few of the catalogue's rows, so the rows met are hashed
    // open (row + 1, place + 1) instead of a table of every row.
    // The table comes from the thread's last check, emptied, and goes back
    // to it, up to kBehalteneZeilen entries.
    using Zeilentafel = std::vector<std::pair<uint32_t, uint32_t>>;
    struct VorratsTafel {
        Zeilentafel eintraege;
    };
    static constexpr std::size_t kBehalteneZeilen = 4096;
    Zeilentafel nachZeile;
    uint32_t zeilenBelegt = 0;

    FeldInfos()
    {
        if (VorratsTafel* vorrat = Vorrat<VorratsTafel>::get())
            nachZeile.swap(vorrat->eintraege);
    }
    FeldInfos(const FeldInfos&) = delete;
    FeldInfos& operator=(const FeldInfos&) = delete;
    ~FeldInfos()
    {
        VorratsTafel* vorrat = Vorrat<VorratsTafel>::get();
        if (!vorrat || !vorrat->eintraege.empty() || nachZeile.size() > kBehalteneZeilen)
            return;
        std::fill(nachZeile.begin(), nachZeile.end(), std::pair<uint32_t, uint32_t>(0, 0));
        vorrat->eintraege.swap(nachZeile);
    }
    // In blocks that never move (FeldInfo pointers are kept) and that
    // hold more than the two or three a deque's block would.
    // The blocks come from the thread's last run and go back to it,
    // emptied, up to kBehalten of them.
    struct Felder : tavik::util::StableBlocks<FeldInfo, 64> {
        static constexpr std::size_t kBehalten = 8;
        using Bloecke = std::vector<Block>;

        Felder()
        {
            if (Bloecke* vorrat = Vorrat<Bloecke>::get())
                adopt(*vorrat);
        }
        Felder(const Felder&) = delete;
        Felder& operator=(const Felder&) = delete;
        ~Felder()
        {
            Bloecke* vorrat = Vorrat<Bloecke>::get();
            if (vorrat && vorrat->empty())
                release(*vorrat, kBehalten);
        }
    } felder;

    // The place noted for the row, 0 for a row met first, which the caller
    // then notes there.
    uint32_t& platzVon(uint32_t zeile)
    {
        if (2 * (zeilenBelegt + 1) > nachZeile.size()) {
            std::vector<std::pair<uint32_t, uint32_t>> alt(std::max<std::size_t>(128, 2 * nachZeile.size()));
            alt.swap(nachZeile);
            for (const auto& eintrag : alt)
                if (eintrag.first != 0)
                    *stelle(eintrag.first - 1) = eintrag;
        }
        std::pair<uint32_t, uint32_t>* e = stelle(zeile);
        if (e->first == 0) {
            e->first = zeile + 1;
            ++zeilenBelegt;
        }
        return e->second;
    }
    // The row's entry, or the free one where it belongs.
    std::pair<uint32_t, uint32_t>* stelle(uint32_t zeile)
    {
        const uint32_t h = zeile * 2654435761u;
        return &nachZeile[tavik::util::probe(h ^ (h >> 15), nachZeile.size() - 1, [&](std::size_t pos) {
            return nachZeile[pos].first == 0 || nachZeile[pos].first == zeile + 1;
        })];
    }
    // Names that are no field of the own metadata, and every name of
    // another metadata, each with its unique name's copy.
    struct NamensInfo {
        FeldInfo info;
        std::string eigenerName;
    };
    std::unordered_map<std::string, NamensInfo> nachName;
    std::unordered_map<std::string, FeldInfo*> nachId;
    // Values arrive grouped by name: the last hit is the next one's too.
    // The name's text as nachName holds it, which lives as long as the
    // run, or its copy in letzterNameKopie: the next value compares with
    // that rather than with the catalogue's text, which lies elsewhere.
    std::string_view letzterName;
    std::string letzterNameKopie;
    FeldInfo* letzter = nullptr;
    uint32_t laeufe = 0;
    // The text of the finding being reported, its field's path filled in,
    // and the log line about it.
    std::string meldung;
    std::string protokoll;
    // The key and text of the last finding reported, where the text holds
    // the path's placeholder, and the log line's part after the path (made
    // when first logged): a declaration with many faults mostly repeats one
    // finding, whose text is then neither searched nor put together again.
    bool vorlageGesetzt = false;
    std::string vorlageSchluessel;
    std::string vorlageText;
    std::vector<std::size_t> platzhalter;
    std::string protokollSchluss;
    // The text's one placeholder filled with a path of this many bytes,
    // which meldung holds (npos while it holds no such text), and the same
    // for the log line: the next finding of the text replaces just the path.
    std::size_t meldungPfad = std::string::npos;
    std::size_t protokollPfad = std::string::npos;
};

} // namespace kavronrules_48_0
