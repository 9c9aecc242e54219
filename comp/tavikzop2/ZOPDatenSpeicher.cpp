/*
 * Stores field values under keys of name, usb and index list and finds them by hash or by binary
 * search. Names are numbered once and entries hold the number, while texts and longer index lists
 * lie in shared arrays. The store has two modes: aufnehmen switches to appending, where a hash
 * table finds duplicates and entries stay unsorted; ordne sorts them and drops the table. findeAb,
 * begin and the comparison call ordne themselves, so they may move entries although they are
 * const. A position is therefore void after a sort or an insertion in sorted order.
 */
#include "comp/tavikzop2/ZOPDatenSpeicher.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace tavik::zop2 {

namespace {

// One shared empty name serves as placeholder for new iterators, which saves an allocation for
// each and keeps the name pointer from being null.
const ZOPIdentifier::Name& leererName()
{
    static const ZOPIdentifier::Name name = std::make_shared<const std::string>();
    return name;
}

// Spreads each input bit over the word, because the table looks only at the low bits. Both factors
// are odd and each step can be undone, so different inputs never give the same result.
uint64_t mische(uint64_t h)
{
    h ^= h >> 31;
    h *= 0x7fb5d329728ea185ull;
    h ^= h >> 27;
    h *= 0x81dadef4bc2dd44dull;
    h ^= h >> 33;
    return h;
}

} // namespace

FeldwertSpeicher::FeldwertSpeicher() = default;
FeldwertSpeicher::FeldwertSpeicher(const FeldwertSpeicher& other)
    : namen_(other.namen_), rang_(other.rang_), namenVeraltet_(other.namenVeraltet_),
      mehrIndices_(other.mehrIndices_), texte_(other.texte_), eintraege_(other.eintraege_),
      tabelle_(other.tabelle_), geordnet_(other.geordnet_)
{
    // The views must be of this store's names (the same shared texts).
    for (uint32_t nummer = 0; nummer < namen_.size(); ++nummer) {
        namenNummern_.emplace(*namen_[nummer], nummer);
    }
}
// The copy is made first and then moved in, so a failure while copying leaves this store as it
// was.
FeldwertSpeicher& FeldwertSpeicher::operator=(const FeldwertSpeicher& other)
{
    if (this != &other) {
        FeldwertSpeicher kopie(other);
        *this = std::move(kopie);
    }
    return *this;
}
FeldwertSpeicher::FeldwertSpeicher(FeldwertSpeicher&& other) noexcept = default;
FeldwertSpeicher& FeldwertSpeicher::operator=(FeldwertSpeicher&& other) noexcept = default;
FeldwertSpeicher::~FeldwertSpeicher() = default;

// Returns the number of a name and assigns the next one to a new name. A number is the index in
// namen_ and never changes; only the rank in rang_ moves. The map's views point into the texts
// that namen_ keeps alive, which is why the name is pushed before its view is entered.
uint32_t FeldwertSpeicher::nameNummer(const ZOPIdentifier::Name& name)
{
    if (const auto hit = namenNummern_.find(*name); hit != namenNummern_.end()) {
        return hit->second;
    }
    const auto nummer = static_cast<uint32_t>(namen_.size());
    namen_.push_back(name);
    namenNummern_.emplace(*namen_.back(), nummer);
    // Appended values need no order until ordne; ordering the names once
    // per new name would cost a declaration of many fields dearly.
    if (geordnet_ && !namenVeraltet_ && rang_.size() == nummer) {
        // The steps after reading add a few fields one at a time: the new
        // name's rank is the count of names before it, and the ranks from
        // there move up by one, instead of sorting every name again.
        const std::string& neu = *namen_.back();
        // With A and C at ranks 0 and 1, a new B counts one smaller name and gets rank 1, and C
        // moves to 2. The order of A and C is untouched, so sorted entries remain sorted.
        uint32_t rang = 0;
        for (uint32_t n = 0; n < nummer; ++n) {
            if (*namen_[n] < neu) ++rang;
        }
        for (uint32_t& r : rang_) {
            if (r >= rang) ++r;
        }
        rang_.push_back(rang);
    } else if (geordnet_) {
        ordneNamen();
    } else {
        namenVeraltet_ = true;
    }
    return nummer;
}

uint32_t FeldwertSpeicher::nameNummer(const kavronrules_48_0::IIdentifier& id)
{
    if (const auto hit = namenNummern_.find(id.getName()); hit != namenNummern_.end()) {
        return hit->second;
    }
    // A ZOPIdentifier lends its shared name, so no text is copied; for other identifier types a
    // new shared text is made.
    const auto* eigener = dynamic_cast<const ZOPIdentifier*>(&id);
    return nameNummer(eigener != nullptr ? eigener->getGeteilterName()
                                         : std::make_shared<const std::string>(id.getName()));
}

void FeldwertSpeicher::ordneNamen() const
{
    namenVeraltet_ = false;
    // A new name leaves the order of the others as it was, so an ordered
    // store stays ordered under the new ranks.
    std::vector<uint32_t> folge(namen_.size());
    for (uint32_t n = 0; n < folge.size(); ++n) {
        folge[n] = n;
    }
    std::sort(folge.begin(), folge.end(), [this](uint32_t a, uint32_t b) { return *namen_[a] < *namen_[b]; });
    rang_.assign(namen_.size(), 0);
    for (uint32_t r = 0; r < folge.size(); ++r) {
        rang_[folge[r]] = r;
    }
}

// Up to two indices lie in the entry itself; from three on, indices[0] is the offset of the list
// in mehrIndices_. The pointer is void once the entry moves or mehrIndices_ grows.
const int32_t* FeldwertSpeicher::indicesVon(const Eintrag& e) const
{
    return e.anzahl <= 2 ? e.indices : mehrIndices_.data() + static_cast<uint32_t>(e.indices[0]);
}

FeldwertSpeicher::Schluessel FeldwertSpeicher::schluesselVon(const Eintrag& e) const
{
    return {e.name, e.usb, indicesVon(e), e.anzahl};
}

// Orders by name rank, then usb, then the indices one by one; if one list is the start of the
// other, the shorter comes first, so {1, 2} precedes {1, 2, 3}. The ranks must be up to date,
// whereas gleich compares numbers and works without them.
int FeldwertSpeicher::vergleiche(const Eintrag& e, const Schluessel& k) const
{
    if (e.name != k.name) {
        return rang_[e.name] < rang_[k.name] ? -1 : 1;
    }
    if (e.usb != k.usb) {
        return e.usb < k.usb ? -1 : 1;
    }
    const int32_t* i = indicesVon(e);
    const std::size_t n = std::min<std::size_t>(e.anzahl, k.anzahl);
    for (std::size_t s = 0; s < n; ++s) {
        if (i[s] != k.indices[s]) {
            return i[s] < k.indices[s] ? -1 : 1;
        }
    }
    return e.anzahl == k.anzahl ? 0 : (e.anzahl < k.anzahl ? -1 : 1);
}

bool FeldwertSpeicher::gleich(const Eintrag& e, const Schluessel& k) const
{
    return e.name == k.name && e.usb == k.usb && e.anzahl == k.anzahl &&
           std::equal(k.indices, k.indices + k.anzahl, indicesVon(e));
}

uint64_t FeldwertSpeicher::streuwert(const Schluessel& k)
{
    // The casts to uint32_t keep a negative usb or index from filling the upper half with sign
    // bits, where the name number and the index position are placed.
    uint64_t h = mische((uint64_t{k.name} << 32) ^ static_cast<uint32_t>(k.usb));
    for (std::size_t s = 0; s < k.anzahl; ++s) {
        h = mische(h ^ static_cast<uint32_t>(k.indices[s]) ^ (uint64_t{s} << 40));
    }
    return h;
}

// A name without a number cannot have a value, so false ends the search early. k only points at
// the identifier's indices and must not be used beyond their lifetime.
bool FeldwertSpeicher::schluesselFuer(const kavronrules_48_0::IIdentifier& id, Schluessel& k) const
{
    ZOPIdentifier::pruefeIndices(id);
    const auto hit = namenNummern_.find(id.getName());
    if (hit == namenNummern_.end()) {
        return false;
    }
    const auto& indices = id.getIndices();
    k = {hit->second, id.getLfdNr(), indices.data(), indices.size()};
    return true;
}

std::size_t FeldwertSpeicher::findeSchluessel(const Schluessel& k) const
{
    if (!geordnet_) {
        // The table size is a power of two, so the mask replaces a division. A slot holds the
        // position plus 1, and 0 means free; as entries are never removed, the first free slot
        // proves that the key is absent.
        const std::size_t maske = tabelle_.size() - 1;
        for (std::size_t platz = streuwert(k) & maske;; platz = (platz + 1) & maske) {
            const uint32_t belegt = tabelle_[platz];
            if (belegt == 0) {
                return KEINER;
            }
            if (gleich(eintraege_[belegt - 1], k)) {
                return belegt - 1;
            }
        }
    }
    const std::size_t position = untereGrenze(k);
    return position < eintraege_.size() && vergleiche(eintraege_[position], k) == 0 ? position : KEINER;
}

// Needs a sorted store; the result equals size() when all keys are smaller.
std::size_t FeldwertSpeicher::untereGrenze(const Schluessel& k) const
{
    const auto it = std::lower_bound(eintraege_.begin(), eintraege_.end(), k,
                                     [this](const Eintrag& e, const Schluessel& s) { return vergleiche(e, s) < 0; });
    return static_cast<std::size_t>(it - eintraege_.begin());
}

// Entries keep offset and length instead of a pointer, because texte_ may move when it grows. For
// the same reason a view returned by wert must not be kept across a later insertion or
// replacement.
void FeldwertSpeicher::legeText(Eintrag& e, std::string_view wert)
{
    if (wert.size() > std::numeric_limits<uint32_t>::max()) {
        throw std::length_error("Feldwert zu lang");
    }
    e.text = texte_.size();
    e.laenge = static_cast<uint32_t>(wert.size());
    texte_.append(wert);
}

FeldwertSpeicher::Eintrag FeldwertSpeicher::neuerEintrag(const Schluessel& k, std::string_view wert)
{
    Eintrag e{k.name, k.usb, {0, 0}, static_cast<uint32_t>(k.anzahl), 0, 0};
    if (k.anzahl <= 2) {
        std::copy(k.indices, k.indices + k.anzahl, e.indices);
    } else {
        // Three indices {4, 5, 6} added when mehrIndices_ holds 6 numbers give indices[0] = 6 and
        // anzahl = 3; indicesVon reads them back from there.
        e.indices[0] = static_cast<int32_t>(mehrIndices_.size());
        mehrIndices_.insert(mehrIndices_.end(), k.indices, k.indices + k.anzahl);
    }
    legeText(e, wert);
    return e;
}

void FeldwertSpeicher::tabelleEintragen(std::size_t position) const
{
    const std::size_t maske = tabelle_.size() - 1;
    std::size_t platz = streuwert(schluesselVon(eintraege_[position])) & maske;
    while (tabelle_[platz] != 0) {
        platz = (platz + 1) & maske;
    }
    tabelle_[platz] = static_cast<uint32_t>(position + 1);
}

void FeldwertSpeicher::tabelleWachsen() const
{
    // At most half full, so that a probe ends soon.
    if (!tabelle_.empty() && (eintraege_.size() + 1) * 2 <= tabelle_.size()) {
        return;
    }
    // With 64 slots, 31 entries still fit, since 32 * 2 is 64; 32 entries need 66 and lead to 128.
    // A larger table changes the mask, so the entries must be placed anew.
    std::size_t groesse = 64;
    while (groesse < (eintraege_.size() + 1) * 2) {
        groesse *= 2;
    }
    tabelle_.assign(groesse, 0);
    for (std::size_t position = 0; position < eintraege_.size(); ++position) {
        tabelleEintragen(position);
    }
}

// Switches to append mode. Values already present go into the new table, so that duplicates of
// them are found too; a second call changes nothing.
void FeldwertSpeicher::aufnehmen()
{
    if (!geordnet_) {
        return;
    }
    if (eintraege_.size() >= std::numeric_limits<uint32_t>::max()) {
        throw std::length_error("zu viele Feldwerte");
    }
    geordnet_ = false;
    tabelle_.clear();
    tabelleWachsen();
    // A declaration names up to a few hundred fields.
    namenNummern_.reserve(512);
}

void FeldwertSpeicher::ordne() const
{
    if (geordnet_) {
        return;
    }
    // vergleiche reads the ranks, so names added while appending have to be ranked before the
    // sort.
    if (namenVeraltet_) {
        ordneNamen();
    }
    // einfuegen refuses equal keys, so the unstable sort still gives one definite order.
    std::sort(eintraege_.begin(), eintraege_.end(),
              [this](const Eintrag& a, const Eintrag& b) { return vergleiche(a, schluesselVon(b)) < 0; });
    // The swap releases the table's memory, which clear would keep.
    std::vector<uint32_t>().swap(tabelle_);
    geordnet_ = true;
}

bool FeldwertSpeicher::einfuegen(uint32_t name, int32_t usb, const int32_t* indices, std::size_t anzahl,
                                 std::string_view wert)
{
    const Schluessel k{name, usb, indices, anzahl};
    if (!geordnet_) {
        if (findeSchluessel(k) != KEINER) {
            return false;
        }
        // Slots hold the position plus 1 in 32 bits, so the count has to stay below that limit.
        if (eintraege_.size() + 1 >= std::numeric_limits<uint32_t>::max()) {
            throw std::length_error("zu viele Feldwerte");
        }
        eintraege_.push_back(neuerEintrag(k, wert));
        tabelleWachsen();
        tabelleEintragen(eintraege_.size() - 1);
        return true;
    }
    // Values added in order go to the end without a search.
    std::size_t position = eintraege_.size();
    if (!eintraege_.empty() && vergleiche(eintraege_.back(), k) >= 0) {
        position = untereGrenze(k);
        // The last entry is not smaller than k, so the lower bound lies inside the vector and can
        // be read without a check. A duplicate leaves the first value in place and returns false.
        if (vergleiche(eintraege_[position], k) == 0) {
            return false;
        }
    }
    eintraege_.insert(eintraege_.begin() + static_cast<std::ptrdiff_t>(position), neuerEintrag(k, wert));
    return true;
}

bool FeldwertSpeicher::einfuegen(const kavronrules_48_0::IIdentifier& id, std::string_view wert)
{
    ZOPIdentifier::pruefeIndices(id);
    const uint32_t name = nameNummer(id);
    const auto& indices = id.getIndices();
    return einfuegen(name, id.getLfdNr(), indices.data(), indices.size(), wert);
}

void FeldwertSpeicher::setzen(const kavronrules_48_0::IIdentifier& id, std::string_view wert)
{
    ZOPIdentifier::pruefeIndices(id);
    // The name gets its number and, in a sorted store, its rank before the search, because the
    // comparison looks up the rank of the key's name.
    const uint32_t name = nameNummer(id);
    const auto& indices = id.getIndices();
    const std::size_t position = findeSchluessel({name, id.getLfdNr(), indices.data(), indices.size()});
    if (position == KEINER) {
        einfuegen(name, id.getLfdNr(), indices.data(), indices.size(), wert);
        return;
    }
    // The old text stays in the arena unused: replacing is rare.
    legeText(eintraege_[position], wert);
}

std::size_t FeldwertSpeicher::finde(const kavronrules_48_0::IIdentifier& id) const
{
    Schluessel k{};
    return schluesselFuer(id, k) ? findeSchluessel(k) : KEINER;
}

std::size_t FeldwertSpeicher::findeAb(const kavronrules_48_0::IIdentifier& id) const
{
    ordne();
    ZOPIdentifier::pruefeIndices(id);
    const auto hit = namenNummern_.find(id.getName());
    if (hit != namenNummern_.end()) {
        const auto& indices = id.getIndices();
        return untereGrenze({hit->second, id.getLfdNr(), indices.data(), indices.size()});
    }
    // A name the store does not hold: the first value whose name follows it.
    const std::string& name = id.getName();
    // With names A and C in the store, a search from B lands on the first value of C; behind the
    // last name the result is size().
    const auto it = std::partition_point(eintraege_.begin(), eintraege_.end(),
                                         [&](const Eintrag& e) { return *namen_[e.name] < name; });
    return static_cast<std::size_t>(it - eintraege_.begin());
}

std::size_t FeldwertSpeicher::size() const
{
    return eintraege_.size();
}

bool FeldwertSpeicher::empty() const
{
    return eintraege_.empty();
}

std::string_view FeldwertSpeicher::wert(std::size_t position) const
{
    const Eintrag& e = eintraege_[position];
    return std::string_view(texte_).substr(e.text, e.laenge);
}

ZOPIdentifier FeldwertSpeicher::identifier(std::size_t position) const
{
    const Eintrag& e = eintraege_[position];
    const int32_t* i = indicesVon(e);
    return ZOPIdentifier(namen_[e.name], std::vector<int32_t>(i, i + e.anzahl), e.usb);
}

void FeldwertSpeicher::identifier(std::size_t position, ZOPIdentifier& ziel) const
{
    const Eintrag& e = eintraege_[position];
    ziel.setze(namen_[e.name], indicesVon(e), e.anzahl, e.usb);
}

// Reads no entry, so the end iterator may be built with position size(); the placeholder
// identifier is replaced at the first dereference.
FeldwertSpeicher::const_iterator::const_iterator(const FeldwertSpeicher* speicher, std::size_t position)
    : speicher_(speicher), position_(position), id_(leererName(), {0}, ZOPIdentifier::KEIN_USB)
{
}

// Identifier and text are written into the iterator's own members, which the next dereference
// overwrites.
FeldwertSpeicher::const_iterator::value_type FeldwertSpeicher::const_iterator::operator*() const
{
    speicher_->identifier(position_, id_);
    wert_.assign(speicher_->wert(position_));
    return {id_, wert_};
}

FeldwertSpeicher::const_iterator& FeldwertSpeicher::const_iterator::operator++()
{
    ++position_;
    return *this;
}

FeldwertSpeicher::const_iterator FeldwertSpeicher::begin() const
{
    ordne();
    return const_iterator(this, 0);
}

// Needs no ordne: sorting moves entries but does not change their count.
FeldwertSpeicher::const_iterator FeldwertSpeicher::end() const
{
    return const_iterator(this, eintraege_.size());
}

bool FeldwertSpeicher::operator==(const FeldwertSpeicher& other) const
{
    if (size() != other.size()) {
        return false;
    }
    ordne();
    other.ordne();
    for (std::size_t position = 0; position < size(); ++position) {
        const Eintrag& a = eintraege_[position];
        const Eintrag& b = other.eintraege_[position];
        const int32_t* ia = indicesVon(a);
        // Name numbers depend on the order in which each store met its names, so the texts are
        // compared; offsets into the shared arrays may differ likewise and are resolved first.
        if (*namen_[a.name] != *other.namen_[b.name] || a.usb != b.usb || a.anzahl != b.anzahl ||
            !std::equal(ia, ia + a.anzahl, other.indicesVon(b)) || wert(position) != other.wert(position)) {
            return false;
        }
    }
    return true;
}

} // namespace tavik::zop2
