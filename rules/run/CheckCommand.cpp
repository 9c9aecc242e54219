#include "rules/run/CheckCommand.h"

#include "rules/format/DefaultFehlerLookup.h"
#include "rules/format/FormatCheckContext.h"
#include "rules/format/FormatDefinitionString.h"
#include "rules/iface/IDaten.h"
#include "rules/iface/IErgebnis.h"
#include "rules/iface/IFormatDefinition.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/meta/MetaDataValidierungIntern.h"
#include "rules/meta/MetaDatenartVZApp.h"
#include "rules/meta/MetaFeld.h"
#include "rules/value/RuntimeUtils.h"
#include "rules/value/StringHelpers.h"
#include "util/OpenAddressing.h"
#include "util/StableBlocks.h"
#include "util/TextFunctions.h"
#include "util/ThreadSpare.h"

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstring>
#include <deque>
#include <new>
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif
#include <memory>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace kavronrules_48_0 {

namespace {

const std::string kFeldPlatzhalter = "<fieldName>";

// The error keys, made once: most are too long to stay out of the heap.
namespace schluessel {
const std::string wertZuLang = "wertZuLang";
const std::string falscheAnzahlIndices = "falscheAnzahlIndices";
const std::string zuKleineLfdNummer = "zuKleineLfdNummer";
const std::string zuKleineKontextnummer = "zuKleineKontextnummer";
const std::string zuKleineZeile = "zuKleineZeile";
const std::string zuGrosseLfdNummer = "zuGrosseLfdNummer";
const std::string zuGrosseKontextnummer = "zuGrosseKontextnummer";
const std::string zuGrosseZeile = "zuGrosseZeile";
const std::string usbAngegebenBeiMaxUsbNull = "usbAngegebenBeiMaxUsbNull";
const std::string keinUsbAngegeben = "keinUsbAngegeben";
const std::string zuKleinerUsb = "zuKleinerUsb";
const std::string zuGrosserUsb = "zuGrosserUsb";
const std::string feldLeer = "feldLeer";
const std::string ZeichenNichtImZeichensatz = "ZeichenNichtImZeichensatz";
const std::string fuehrendesBlank = "fuehrendesBlank";
const std::string nachfolgendesBlank = "nachfolgendesBlank";
const std::string feldUnbekannt = "feldUnbekannt";
// The format's property that names its kind.
const std::string feldtyp = "Feldtyp";
} // namespace schluessel

// After a check of this many values the store's memory, freed in small
// pieces, is handed back to the system: the pieces lie all over the heap,
// which the allocator would otherwise keep for the rest of the run.
constexpr std::size_t kVieleWerte = 100000;

void gibFreienSpeicherZurueck()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

// Values of this many characters or more are refused unread.
constexpr std::size_t kMaxWertLaenge = 100000;

std::string pointerText(const void* p)
{
    std::ostringstream out;
    out << p;
    return out.str();
}

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Whether checkIndexCount and checkBounds pass the indices without a word.
bool indicesPassen(const std::vector<int32_t>& indices, const std::vector<long>& maxIndices)
{
    if (indices.size() != maxIndices.size())
        return false;
    for (std::size_t k = 0; k < indices.size(); ++k)
        if (indices[k] < 1 || long(indices[k]) > maxIndices[k])
            return false;
    return true;
}

// Whether the values of the format's fields are stored unchecked; the text
// format's class is final, so its type is compared instead of cast to.
bool istUngeprueft(const IFormatDefinition* format)
{
    return format && typeid(*format) == typeid(FormatDefinitionString) &&
           static_cast<const FormatDefinitionString*>(format)->isUngeprueft();
}

// Whether registering the occurrence again would change nothing: without
// USB index fields the occurrence last registered for the run stays.
template <class FeldInfo>
bool usbGemeldet(bool ohneUsbIndexFelder, const FeldInfo& info, int32_t lfdNr, uint32_t lauf)
{
    return ohneUsbIndexFelder && info.usbLauf == lauf && info.usbLfdNr == lfdNr;
}

// replaceAll into a buffer that keeps its capacity from finding to finding;
// stellen: where text holds the placeholder, of laenge bytes, as replaceAll
// finds it (each search behind the last one found).
const std::string& ersetzeIn(std::string& out, const std::string& text, const std::vector<std::size_t>& stellen,
                             std::size_t laenge, const std::string& ersatz)
{
    out.clear();
    std::size_t offset = 0;
    for (const std::size_t found : stellen) {
        out.append(text, offset, found - offset);
        out += ersatz;
        offset = found + laenge;
    }
    out.append(text, offset, std::string::npos);
    return out;
}

// The category of every formal error, made once.
const std::string kKategorieFormal = KATEGORIE_FORMALE_PRUEFUNG;

} // namespace

// ------------------------------------------------------- LegalCharTester

bool LegalCharTester::test(const std::string& value) const
{
    std::size_t pos = 0;
    if (bits_ && zeichen_) {
        // Most values are ASCII throughout: each byte is its character.
        const auto* bytes = reinterpret_cast<const unsigned char*>(value.data());
        // A byte or a code unit lies within the bits: read without the
        // bounds check of test().
        const std::bitset<0x10000>& bits = *bits_;
        for (; pos < value.size() && bytes[pos] < 0x80; ++pos)
            if (!bits[bytes[pos]])
                return false;
    }
    while (pos < value.size()) {
        const uint16_t zeichen = utf8DecodeChar(pos, value);
        if (zeichen == kUngueltigesZeichen || !zeichen_)
            return false;
        if (bits_ ? !(*bits_)[zeichen] : !zeichen_->count(char16_t(zeichen)))
            return false;
        if (pos == kKeinePosition)
            break;
    }
    return true;
}

// ----------------------------------------------- FeldWerteIteratorWrapper

FeldWerteIteratorWrapper::FeldWerteIteratorWrapper(ILogger* logger, IDatenIterator* iterator)
    : logger_(logger), iterator_(iterator), traced_(logger && logger->isRuleTraced())
{
    if (traced())
        logger_->logDebug("Neuer FeldWerteIteratorWrapper fuer iterator @" + address());
}

FeldWerteIteratorWrapper::~FeldWerteIteratorWrapper() { delete iterator_; }

std::string FeldWerteIteratorWrapper::address() const { return pointerText(iterator_); }

bool FeldWerteIteratorWrapper::hasNext() const { return iterator_ && iterator_->hasNext(); }

const IIdentifier& FeldWerteIteratorWrapper::current() const
{
    if (hasNext()) {
        const IIdentifier& id = iterator_->getIdentifier();
        if (traced())
            logger_->logDebug("Aktuelles Element des FeldWerteIterators @" + address() + " liefert <" +
                              pointerText(&id) + ">.");
        return id;
    }
    const std::string text = "Es wird versucht das aktuelle Element fuer den FeldWerteIterator @" + address() +
                             " abzufragen, aber dieser iterator ist nicht gueltig.";
    if (logger_ && logger_->isErrorEnabled())
        logger_->logError(text);
    throw std::runtime_error(text);
}

std::string FeldWerteIteratorWrapper::currentValue() const
{
    if (!hasNext())
        throw std::runtime_error("Es wird versucht den Wert fuer den FeldWerteIterator @" + address() +
                                 " abzufragen, aber dieser iterator ist nicht gueltig.");
    return iterator_->getWert();
}

void FeldWerteIteratorWrapper::next()
{
    if (traced())
        logger_->logDebug("FeldWerteIterator @" + address() + " wird weitergeschaltet.");
    iterator_->next();
}

// ------------------------------------------ RepetitionNotUniqueErrorCache

std::size_t RepetitionNotUniqueErrorCache::VectorHash::operator()(const std::vector<int32_t>& v) const
{
    return std::size_t(fnv1a(v.data(), v.size() * sizeof(int32_t)));
}

void RepetitionNotUniqueErrorCache::add(const std::vector<int32_t>& a, const std::vector<int32_t>& b)
{
    auto& ofA = conflicts_[a];
    ofA.insert(a);
    ofA.insert(b);
    auto& ofB = conflicts_[b];
    ofB.insert(a);
    ofB.insert(b);
}

void RepetitionNotUniqueErrorCache::clear()
{
    conflicts_.clear();
    filled_ = false;
}

// ------------------------------------------------------------ CheckCommand

namespace {

// Room a thread keeps from one check for its next; null once the thread's
// copy ended, for a check that ends after it.
template <class T>
using Vorrat = tavik::util::ThreadSpare<T, CheckCommand>;

} // namespace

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

namespace {

template <class T, std::size_t kBlock>
using Bloecke = tavik::util::StableRuns<T, kBlock>;

} // namespace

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
    // what they need of the name's FeldInfo is copied there as the list is
    // made, so that the registry is fed without reading the FeldInfos again.
    // Its pieces lie in the second.
    struct alignas(64) Liste {
        FeldInfo* info = nullptr;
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

        Liste(FeldInfo& feld, std::size_t anzahlEbenen)
            : info(&feld), feldIdText(feld.uniqueName), zeile(feld.zeile), pfadName(feld.pfadName),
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

    Liste& listeVon(FeldInfo& info, std::size_t ebenen)
    {
        if (info.lauf != lauf) {
            // A declaration names some dozens of fields at least: room for
            // them at once spares moving the first lists again and again.
            if (listen.empty())
                listen.reserve(kErsteListen);
            info.lauf = lauf;
            info.liste = uint32_t(listen.size());
            listen.emplace_back(info, ebenen);
        }
        return listen[info.liste];
    }

    // Whether (lfdNr, indices) lies above the last value stored under its
    // list.
    static bool aufsteigend(const Liste& liste, int32_t lfdNr, const std::vector<int32_t>& idIndices)
    {
        if (liste.info->geteilt || idIndices.size() != liste.ebenen)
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
    bool add(FeldInfo& info, const RtInternalIdentifier& id, const std::string& wert, const std::string& konvertiert,
             bool wertBleibt = false)
    {
        return add(info, id.getLfdNr(), id.getIndices(), [&id]() -> const RtInternalIdentifier& { return id; }, wert,
                   konvertiert, wertBleibt);
    }
    // As above for the identifier of the field's name, lfdNr and indices,
    // which identifier() gives where the set of every identifier needs it.
    template <class Identifier>
    bool add(FeldInfo& info, int32_t lfdNr, const std::vector<int32_t>& indices, Identifier&& identifier,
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
            info.geteilt = true;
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

CheckCommand::CheckCommand(IValidatorIntern* validator, const ValidierungsModus& modus, IMetaDataValidierung* meta,
                           ILogger* logger)
    : logger_(logger), modus_(modus),
      darstellung_(meta->getDezimaltrenner(), modus_.darstellungsInformation, meta->getVZJahr()),
      validator_(validator), meta_(meta), registry_(*meta, modus_, darstellung_),
      legalChars_(&meta->getErlaubteZeichen()),
      // Hint and info runs check as strictly but keep formal errors to themselves.
      reportFormalErrors_(modus.regelart == 0 || modus.regelart == 3), defdaten_(modus.steuernummerDaten),
      feldInfos_(std::make_unique<FeldInfos>()), ohneUsbIndexFelder_(meta->getUsbIndexFieldNames().empty())
{
    // Only the runtime's own view, not a kind derived from it, answers
    // exactly as its rows do.
    if (typeid(*meta) == typeid(MetaDataValidierungIntern)) {
        const auto* eigene = static_cast<const MetaDataValidierungIntern*>(meta);
        feldInfos_->datenart = &eigene->getMetaDatenart();
        legalChars_ = LegalCharTester(&eigene->getErlaubteZeichen(), &eigene->getErlaubteZeichenBits());
    }
}

CheckCommand::CheckCommand(IValidatorIntern* validator, IMetaDataValidierung* meta, ILogger* logger, IDaten* daten)
    : CheckCommand(validator, ValidierungsModus(), meta, logger)
{
    registry_.setDaten(daten);
}

CheckCommand::~CheckCommand() = default;

std::string CheckCommand::getFormalErrorText(uint32_t runtimeId) { return getFormalerFehlertext(runtimeId); }

std::string CheckCommand::pfadOf(const IIdentifier& id) const
{
    const IDaten* daten = registry_.getDaten();
    return daten ? daten->getPfad(id) : id.getName();
}

const std::vector<std::size_t>& CheckCommand::platzhalterIn(const std::string& errorKey, const std::string& text)
{
    FeldInfos& infos = *feldInfos_;
    if (!infos.vorlageGesetzt || infos.vorlageText != text || infos.vorlageSchluessel != errorKey) {
        infos.vorlageSchluessel.assign(errorKey);
        infos.vorlageText.assign(text);
        infos.platzhalter.clear();
        for (std::size_t found = text.find(kFeldPlatzhalter); found != std::string::npos;
             found = text.find(kFeldPlatzhalter, found + kFeldPlatzhalter.size()))
            infos.platzhalter.push_back(found);
        infos.protokollSchluss.clear();
        infos.meldungPfad = std::string::npos;
        infos.protokollPfad = std::string::npos;
        infos.vorlageGesetzt = true;
    }
    return infos.platzhalter;
}

const std::string& CheckCommand::meldungMit(const std::string& text, const std::vector<std::size_t>& platzhalter,
                                            const std::string& pfad)
{
    FeldInfos& infos = *feldInfos_;
    std::string& meldung = infos.meldung;
    if (platzhalter.size() != 1) {
        infos.meldungPfad = std::string::npos;
        return ersetzeIn(meldung, text, platzhalter, kFeldPlatzhalter.size(), pfad);
    }
    if (infos.meldungPfad == std::string::npos)
        ersetzeIn(meldung, text, platzhalter, kFeldPlatzhalter.size(), pfad);
    else
        meldung.replace(platzhalter.front(), infos.meldungPfad, pfad);
    infos.meldungPfad = pfad.size();
    return meldung;
}

void CheckCommand::reportFormalError(IErgebnis* sink, const IIdentifier* identifier, const std::string& errorKey,
                                     const std::string& text)
{
    if (!reportFormalErrors_)
        return;
    const bool info = logger_.isRuleInfoEnabled();
    const std::vector<std::size_t>& platzhalter = platzhalterIn(errorKey, text);
    // Most texts name no path: then none is made for them.
    if (!info && platzhalter.empty()) {
        sink->addFehler(kKategorieFormal, errorKey, *identifier, text);
        return;
    }
    FeldInfos& infos = *feldInfos_;
    const std::string pfad = pfadOf(*identifier);
    if (info) {
        // Declarations with many faults log a line for each: it is built
        // in a buffer that keeps its room.
        std::string& schluss = infos.protokollSchluss;
        if (schluss.empty()) {
            schluss.assign("> hat formalen Fehler ");
            schluss += errorKey;
            schluss += ": ";
            schluss += text;
        }
        static constexpr std::string_view kFeld = "Feld <";
        std::string& zeile = infos.protokoll;
        if (infos.protokollPfad == std::string::npos) {
            zeile.assign(kFeld);
            zeile += pfad;
            zeile += schluss;
        } else {
            zeile.replace(kFeld.size(), infos.protokollPfad, pfad);
        }
        infos.protokollPfad = pfad.size();
        logger_.logRuleInfo(zeile);
    }
    sink->addFehler(kKategorieFormal, errorKey, *identifier,
                    platzhalter.empty() ? text : meldungMit(text, platzhalter, pfad));
}

void CheckCommand::reportFormalErrorUntraced(IErgebnis* sink, const IIdentifier* identifier,
                                             const std::string& errorKey, const std::string& text)
{
    if (!reportFormalErrors_)
        return;
    const std::vector<std::size_t>& platzhalter = platzhalterIn(errorKey, text);
    if (platzhalter.empty()) {
        sink->addFehler(kKategorieFormal, errorKey, *identifier, text);
        return;
    }
    sink->addFehler(kKategorieFormal, errorKey, *identifier, meldungMit(text, platzhalter, pfadOf(*identifier)));
}

bool CheckCommand::isRelevant(const Groups& groups, const RtInternalIdentifier& id)
{
    return matchesAnyPattern(groups, id);
}

CheckCommand::FeldInfo& CheckCommand::feldInfo(const std::string& name)
{
    FeldInfos& infos = *feldInfos_;
    if (infos.letzter && infos.letzterName == name)
        return *infos.letzter;
    FeldInfo* info = infos.datenart ? zeilenInfo(name) : nullptr;
    if (!info)
        info = &namensInfo(name);
    infos.letzter = info;
    return *info;
}

CheckCommand::FeldInfo* CheckCommand::zeilenInfo(const std::string& name)
{
    FeldInfos& infos = *feldInfos_;
    const MetaDatenartVZApp& datenart = *infos.datenart;
    const uint32_t zeile = datenart.getZeile(name);
    if (zeile == MetaDatenartVZApp::KEINE_ZEILE)
        return nullptr;
    // Where a unique name is given twice its later row answers for it, as
    // every lookup by the unique name does; the catalogue keeps that row
    // for each of its rows.
    const uint32_t eigeneZeile = datenart.getZeileDesUniqueNamens(zeile);
    const MetaFeld* eindeutig = &datenart.getFeldNachZeile(eigeneZeile);
    uint32_t& platz = infos.platzVon(eigeneZeile);
    const bool pfad = !name.empty() && name[0] == '/';
    // The row found for the name holds it as its path or unique name, byte
    // for byte.
    infos.letzterNameKopie.assign(name);
    infos.letzterName = infos.letzterNameKopie;
    if (platz != 0) {
        FeldInfo& info = infos.felder[platz - 1];
        // A row is named by its path or its unique name; both in one run
        // make the row shared.
        if (info.ersteZeile != zeile || info.ersterPfad != pfad)
            info.geteilt = true;
        return &info;
    }
    FeldInfo& info = infos.felder.emplace_back();
    platz = uint32_t(infos.felder.size());
    info.art = FeldInfo::Art::Feld;
    info.uniqueName = &eindeutig->getUniqueNameText();
    info.zeile = eindeutig;
    info.indexFeld = eindeutig->istIndexFeld();
    info.maxIndices = &eindeutig->getMaxIndices();
    info.maxUsb = eindeutig->getMaxUsb();
    info.maxUsbOfId = eindeutig->getMaxUsb();
    info.pfadName = &eindeutig->getPfadNameText();
    // The format the unique name's lookup would give, from the row itself.
    info.format = eindeutig->getFormatDefinition();
    info.ungeprueft = istUngeprueft(info.format);
    info.formatGesucht = true;
    info.ersteZeile = zeile;
    info.ersterPfad = pfad;
    return &info;
}

CheckCommand::FeldInfo& CheckCommand::namensInfo(const std::string& name)
{
    FeldInfos& infos = *feldInfos_;
    auto [it, neu] = infos.nachName.try_emplace(name);
    infos.letzterName = it->first;
    FeldInfo& info = it->second.info;
    if (neu) {
        std::string& eigenerName = it->second.eigenerName;
        if (meta_->istFeld(name)) {
            info.art = FeldInfo::Art::Feld;
            eigenerName = meta_->getUniqueName(name);
            info.uniqueName = &eigenerName;
            info.maxIndices = &meta_->getMaxIndicesOfField(eigenerName);
        } else if (meta_->istContainer(name) && !meta_->isNotA12DV()) {
            info.art = FeldInfo::Art::Container;
            eigenerName = name;
            info.uniqueName = &eigenerName;
            info.maxIndices = &meta_->getMaxIndicesOfContainer(name);
        }
        if (info.art != FeldInfo::Art::Sonstiges) {
            auto [frueher, allein] = infos.nachId.try_emplace(eigenerName, &info);
            if (!allein) {
                info.geteilt = true;
                frueher->second->geteilt = true;
            }
        }
    }
    return info;
}

void CheckCommand::checkFormal(const std::set<RtInternalIdentifier>* relevant, IErgebnis* sink)
{
    if (logger_.isDebugEnabled())
        logger_.logInfo("Starte die formale Pruefung");
    const ValidationLogger::Zeitpunkt start = logger_.startStoppuhr();

    // Data kinds that deliver container values need the enclosing
    // containers of every requested identifier as well.
    std::set<RtInternalIdentifier> widened;
    const std::set<RtInternalIdentifier>* set = relevant;
    if (relevant && !meta_->isNotA12DV()) {
        widened = *relevant;
        for (const auto& r : *relevant) {
            auto parent = parentIdentifier(r, meta_->getPfadName(r.getFeldId()));
            while (parent && widened.insert(*parent).second)
                parent = parentIdentifier(*parent, meta_->getPfadName(parent->getFeldId()));
        }
        set = &widened;
    }
    Groups groups;
    if (set)
        for (const auto& r : *set)
            groups[r.getFeldId()].insert(r);

    IDaten* daten = registry_.getDaten();
    if (!daten)
        throw std::runtime_error("Fuer die formale Pruefung wurden keine Daten gesetzt.");
    // The thread's store of its last check, emptied: a check of a small
    // declaration then allocates no room of its own for the values.
    std::unique_ptr<Checked>* vorrat = Vorrat<std::unique_ptr<Checked>>::get();
    std::unique_ptr<Checked> gespeichert = vorrat && *vorrat ? std::move(*vorrat) : std::make_unique<Checked>();
    Checked& checked = *gespeichert;
    checked.lauf = ++feldInfos_->laeufe;
    IDatenIterator* iterator = daten->createIterator();
    FeldWerteIteratorWrapper werte(logger_.getLogger(), iterator);
    const bool traced = logger_.isRuleTraced();
    for (; werte.hasNext(); werte.next()) {
        const IIdentifier& id = werte.current();
        const std::string& name = id.getName();
        FeldInfo& info = feldInfo(name);
        if (info.art != FeldInfo::Art::Feld) {
            if (info.art == FeldInfo::Art::Container)
                checkContainer(sink, id, info, checked);
            else
                registry_.noteNonFieldIdentifier(id);
            continue;
        }
        const std::vector<long>& maxIndices = *info.maxIndices;
        // Indices as many as the field has levels, each within its bounds,
        // need neither check called.
        if (!indicesPassen(id.getIndices(), maxIndices) &&
            (!checkIndexCount(sink, id, maxIndices) || !checkBounds(sink, id, maxIndices)))
            continue;
        if (!checkUsb(sink, id, info))
            continue;
        if (traced)
            logger_.logDebug("Field == " + daten->getPfad(id));

        // The internal identifier is built only where it is asked for: a
        // partial run's patterns, the occurrences, the set of every value.
        std::optional<RtInternalIdentifier> internal;
        const auto intern = [&]() -> const RtInternalIdentifier& {
            if (!internal)
                internal.emplace(*info.uniqueName, id.getIndices(), id.getLfdNr());
            return *internal;
        };
        if (!groups.empty() && !isRelevant(groups, intern()))
            continue;
        if (!info.formatGesucht) {
            info.format = meta_->getFormatDefinition(*info.uniqueName);
            info.ungeprueft = istUngeprueft(info.format);
            info.formatGesucht = true;
        }
        const IFormatDefinition* format = info.format;
        if (!format)
            throw std::runtime_error("Feld " + name + " hat keine Formatdefinition.");
        if (info.ungeprueft) {
            intern();
            store(checked, &info, std::move(*internal), "X", "X");
            continue;
        }
        // The text is read where the data holds it; a copy is made only
        // where the data has none to show or line ends are to be mended.
        // Bytes the data holds in place are copied for the checks but kept
        // by reference: the data lives unchanged until the run is over.
        const std::string* inPlace = iterator->getWertInPlace();
        std::string_view bytes;
        bool bytesBleiben = !inPlace && iterator->getWertBytes(bytes);
        // The copy's room is the store's, kept from value to value and from
        // check to check.
        std::string& kopie = checked.kopie;
        if (bytesBleiben)
            kopie.assign(bytes);
        else if (!inPlace)
            kopie = werte.currentValue();
        const std::string& delivered = inPlace ? *inPlace : kopie;
        if (delivered.size() >= kMaxWertLaenge && utf8Length(delivered) >= kMaxWertLaenge) {
            reportFormalError(sink, &id, schluessel::wertZuLang, formalerFehlertext(IFormaleFehlerConstants::WERT_ZU_LANG));
            registry_.markFormallyInvalid(id);
            continue;
        }
        if (delivered.find('\r') != std::string::npos) {
            kopie = replaceAll(delivered, "\r\n", "\n");
            inPlace = nullptr;
            bytesBleiben = false;
        }
        const std::string& value = inPlace ? *inPlace : kopie;
        const int32_t result = checkValue(sink, id, value, info);
        if (result == 1) {
            registry_.markFormallyInvalid(id);
            continue;
        }
        if (result == 2)
            ++acceptedErrorCount_;
        const std::string converted = format->convert(value, darstellung_, false, defdaten_);
        if (!info.maxUsbOfId)
            info.maxUsbOfId = meta_->getMaxUSB(*info.uniqueName);
        if (checked.add(info, id.getLfdNr(), id.getIndices(), intern, value, converted, inPlace != nullptr,
                        bytesBleiben ? bytes.data() : nullptr, true) &&
            *info.maxUsbOfId != kKeinVorkommen && !usbGemeldet(ohneUsbIndexFelder_, info, id.getLfdNr(), checked.lauf))
            meldeUsb(info, id.getLfdNr(), id.getIndices(), intern, converted, checked.lauf);
    }

    registerChecked(checked, groups);
    registry_.valuesStored();
    const bool viele = checked.anzahl >= kVieleWerte;
    if (viele) {
        gespeichert.reset();
        gibFreienSpeicherZurueck();
    } else {
        gespeichert->leeren();
        if (vorrat)
            *vorrat = std::move(gespeichert);
    }
    registry_.excludeRejectedIdentifiers();
    reportUnknownFields(sink);

    if (logger_.isRuleTraced())
        logger_.logStoppuhr("Die formale Pruefung benoetigt ", start);
}

bool CheckCommand::checkIndexCount(IErgebnis* sink, const IIdentifier& id, const std::vector<long>& maxIndices)
{
    const auto& indices = id.getIndices();
    if (indices.size() == maxIndices.size())
        return true;
    std::string text = formalerFehlertext(IFormaleFehlerConstants::FALSCHE_ANZAHL_INDICES);
    text = replaceAll(text, "<fieldPathName>", id.getName());
    text = replaceAll(text, "<numberOfIndicesSpecified>", std::to_string(indices.size()));
    text = replaceAll(text, "<numberOfIndicesExpected>", std::to_string(maxIndices.size()));
    reportFormalError(sink, &id, schluessel::falscheAnzahlIndices, text);
    return false;
}

bool CheckCommand::checkBounds(IErgebnis* sink, const IIdentifier& id, const std::vector<long>& maxIndices)
{
    const auto& i = id.getIndices();
    const std::size_t n = i.size();
    const std::string& name = id.getName();
    // Level 0 is the form page, the last level the line, the levels between
    // the instances of the enclosing containers.
    for (std::size_t k = 0; k < n; ++k) {
        if (i[k] >= 1)
            continue;
        if (k == 0) {
            reportFormalErrorUntraced(sink, &id, schluessel::zuKleineLfdNummer,
                                      formalerFehlertext(IFormaleFehlerConstants::ZU_KLEINE_LFD_NUMMER));
        } else if (k < n - 1) {
            std::string text = formalerFehlertext(IFormaleFehlerConstants::ZU_KLEINE_KONTEXTNUMMER);
            text = replaceAll(text, "<groupName>", pathPrefix(name, uint32_t(k)));
            text = replaceAll(text, "<groupIndexSpecified>", intToString(i[k]));
            reportFormalErrorUntraced(sink, &id, schluessel::zuKleineKontextnummer, text);
        } else {
            reportFormalErrorUntraced(sink, &id, schluessel::zuKleineZeile,
                                      formalerFehlertext(IFormaleFehlerConstants::ZU_KLEINE_ZEILE));
        }
        return false;
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (maxIndices[k] >= long(i[k]))
            continue;
        if (k == 0) {
            reportFormalError(sink, &id, schluessel::zuGrosseLfdNummer,
                              formalerFehlertext(IFormaleFehlerConstants::ZU_GROSSE_LFD_NUMMER));
        } else if (k < n - 1) {
            std::string text = formalerFehlertext(IFormaleFehlerConstants::ZU_GROSSE_KONTEXTNUMMER);
            text = replaceAll(text, "<groupName>", pathPrefix(name, uint32_t(k)));
            text = replaceAll(text, "<groupIndexSpecified>", intToString(i[k]));
            text = replaceAll(text, "<maxGroupIndex>", std::to_string(maxIndices[k]));
            reportFormalError(sink, &id, schluessel::zuGrosseKontextnummer, text);
        } else {
            reportFormalError(sink, &id, schluessel::zuGrosseZeile, formalerFehlertext(IFormaleFehlerConstants::ZU_GROSSE_ZEILE));
        }
        return false;
    }
    return true;
}

bool CheckCommand::checkUsb(IErgebnis* sink, const IIdentifier& id, FeldInfo& info)
{
    if (!info.maxUsb)
        info.maxUsb = getMaxUsbOf(id.getName(), *meta_);
    const int32_t maxUsb = *info.maxUsb;
    if (maxUsb > highestMaxUsb_)
        highestMaxUsb_ = maxUsb;
    const int32_t usb = id.getLfdNr();
    if (maxUsb == kKeinVorkommen) {
        if (usb == kKeinVorkommen)
            return true;
        reportFormalError(sink, &id, schluessel::usbAngegebenBeiMaxUsbNull,
                          formalerFehlertext(IFormaleFehlerConstants::USB_ANGEGEBEN_BEI_MAX_USB_NULL));
        return false;
    }
    if (usb == kKeinVorkommen) {
        reportFormalError(sink, &id, schluessel::keinUsbAngegeben, formalerFehlertext(IFormaleFehlerConstants::KEIN_USB_ANGEGEBEN));
        return false;
    }
    if (usb < 1) {
        reportFormalErrorUntraced(sink, &id, schluessel::zuKleinerUsb, formalerFehlertext(IFormaleFehlerConstants::ZU_KLEINER_USB));
        return false;
    }
    if (usb > maxUsb) {
        reportFormalError(sink, &id, schluessel::zuGrosserUsb, formalerFehlertext(IFormaleFehlerConstants::ZU_GROSSER_USB));
        return false;
    }
    return true;
}

void CheckCommand::checkContainer(IErgebnis* sink, const IIdentifier& id, FeldInfo& info, Checked& checked)
{
    const std::vector<long>& maxIndices = *info.maxIndices;
    if (!checkIndexCount(sink, id, maxIndices) || !checkBounds(sink, id, maxIndices))
        return;
    std::string value = registry_.getDaten()->getWert(id);
    if (!value.empty()) {
        std::string converted = value;
        store(checked, &info, RtInternalIdentifier(id.getName(), id.getIndices(), id.getLfdNr()), std::move(value),
              std::move(converted));
    }
}

int32_t CheckCommand::checkValue(IErgebnis* sink, const IIdentifier& id, const std::string& value, FeldInfo& info)
{
    if (value.empty()) {
        reportFormalError(sink, &id, schluessel::feldLeer, formalerFehlertext(IFormaleFehlerConstants::FELD_LEER));
        return 1;
    }
    const IFormatDefinition& format = *info.format;
    // An enumeration may arrive in its display form, which the character
    // set need not cover.
    if (!info.enumeration) {
        // Read in place: the property is asked once per name of a run.
        const std::string* feldtyp = boost::any_cast<std::string>(&format.getProperty(schluessel::feldtyp));
        if (!feldtyp)
            throw boost::bad_any_cast();
        info.enumeration = *feldtyp == "Enumeration";
    }
    const bool anzeigeWert = *info.enumeration && darstellung_.isKonvertiereEnumerationen();
    if (!anzeigeWert && !legalChars_.test(value)) {
        reportFormalError(sink, &id, schluessel::ZeichenNichtImZeichensatz,
                          formalerFehlertext(IFormaleFehlerConstants::ZEICHEN_NICHT_IM_ZEICHENSATZ));
        return 1;
    }
    if (isBlankOrTab(value.front())) {
        reportFormalError(sink, &id, schluessel::fuehrendesBlank, formalerFehlertext(IFormaleFehlerConstants::FUEHRENDES_BLANK));
        return 1;
    }
    if (isBlankOrTab(value.back())) {
        reportFormalError(sink, &id, schluessel::nachfolgendesBlank,
                          formalerFehlertext(IFormaleFehlerConstants::NACHFOLGENDES_BLANK));
        return 1;
    }
    FormatCheckContext context(value, &id, sink, !reportFormalErrors_, &darstellung_, defdaten_,
                               &logger_, registry_.getDaten());
    return format.validate(context, meta_);
}

void CheckCommand::store(Checked& checked, FeldInfo* info, RtInternalIdentifier internal, std::string value,
                         std::string converted)
{
    if (!info->maxUsbOfId)
        info->maxUsbOfId = meta_->getMaxUSB(internal.getFeldId());
    const bool usb = *info->maxUsbOfId != kKeinVorkommen;
    // The "X" of unchecked fields and containers is not copied per value.
    static const std::string kX = "X";
    const bool x = value == kX && converted == kX;
    if (!checked.add(*info, internal, x ? kX : value, x ? kX : converted, x))
        return;
    if (usb)
        meldeUsb(*info, internal.getLfdNr(), internal.getIndices(),
                 [&internal]() -> const RtInternalIdentifier& { return internal; }, converted, checked.lauf);
}

template <class Identifier>
void CheckCommand::meldeUsb(FeldInfo& info, int32_t lfdNr, const std::vector<int32_t>& indices,
                            Identifier&& identifier, const std::string& converted, uint32_t lauf)
{
    if (ohneUsbIndexFelder_) {
        if (usbGemeldet(ohneUsbIndexFelder_, info, lfdNr, lauf))
            return;
        info.usbLauf = lauf;
        info.usbLfdNr = lfdNr;
    }
    // A catalogue row brings the path: the identifier is not built for it.
    if (info.zeile)
        registry_.getUsbIndexRegistry().registerUsbIndexValue(*info.uniqueName, *info.pfadName, lfdNr, indices,
                                                              converted);
    else
        registry_.getUsbIndexRegistry().registerUsbIndexValue(identifier(), converted);
}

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
            FeldInfo& info = *e.liste->info;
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

void CheckCommand::reportUnknownFields(IErgebnis* sink)
{
    for (const auto& [name, recorded] : registry_.getNonFieldIdentifiers()) {
        // The name is echoed in the finding: cut, and without control characters.
        const RtExternalIdentifier substitute(tavik::util::displayText(name, tavik::util::kEchoBytes),
                                              std::vector<int32_t>(recorded.getIndices().size(), 0),
                                              recorded.getLfdNr() == kKeinVorkommen ? kKeinVorkommen : 0);
        reportFormalError(sink, &substitute, schluessel::feldUnbekannt, formalerFehlertext(IFormaleFehlerConstants::FELD_UNBEKANNT));
    }
}

} // namespace kavronrules_48_0
