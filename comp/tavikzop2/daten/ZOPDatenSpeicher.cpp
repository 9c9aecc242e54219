#include "comp/tavikzop2/daten/ZOPDatenSpeicher.h"

#include "util/Hash.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <typeinfo>
#include <utility>

namespace tavik::zop2 {

namespace {

const ZOPIdentifier::Name& leererName()
{
    static const ZOPIdentifier::Name name = std::make_shared<const std::string>();
    return name;
}

} // namespace

FeldwertSpeicher::FeldwertSpeicher() = default;
FeldwertSpeicher::FeldwertSpeicher(const FeldwertSpeicher& other) = default;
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

uint64_t FeldwertSpeicher::namensStreuwert(std::string_view text) { return tavik::util::hashText(text); }

uint32_t FeldwertSpeicher::sucheName(std::string_view text, uint64_t streu) const
{
    static_assert(KEIN_NAME == tavik::util::PositionIndex<true>::kNone);
    return namenPlaetze_.find(streu, [&](uint32_t nummer) { return *namen_[nummer] == text; });
}

uint32_t FeldwertSpeicher::nameNummer(const ZOPIdentifier::Name& name)
{
    const uint64_t streu = namensStreuwert(*name);
    if (const uint32_t nummer = sucheName(*name, streu); nummer != KEIN_NAME) {
        return nummer;
    }
    return neueNummer(name, streu);
}

uint32_t FeldwertSpeicher::neueNummer(const ZOPIdentifier::Name& name, uint64_t streu)
{
    if (namen_.size() >= MAX_NAMEN) [[unlikely]] {
        throw std::length_error("zu viele Feldnamen");
    }
    const auto nummer = static_cast<uint32_t>(namen_.size());
    namen_.push_back(name);
    streuwerte_.push_back(streu);
    namenPlaetze_.add(streu, nummer);
    // Appended values need no order until ordne, which orders all names at
    // once; an ordered store takes a new name into the order it has.
    if (geordnet_) [[unlikely]] {
        ordneNamenEin(nummer);
    } else {
        namenVeraltet_ = true;
    }
    return nummer;
}

uint32_t FeldwertSpeicher::nameNummer(const kavronrules_48_0::IIdentifier& id)
{
    const uint64_t streu = namensStreuwert(id.getName());
    if (const uint32_t nummer = sucheName(id.getName(), streu); nummer != KEIN_NAME) {
        return nummer;
    }
    // Nearly every identifier that brings a new name is one of ours.
    const auto* eigener = typeid(id) == typeid(ZOPIdentifier) ? static_cast<const ZOPIdentifier*>(&id)
                                                              : dynamic_cast<const ZOPIdentifier*>(&id);
    return neueNummer(
        eigener != nullptr ? eigener->getGeteilterName() : std::make_shared<const std::string>(id.getName()), streu);
}

void FeldwertSpeicher::ordneNamen() const
{
    namenVeraltet_ = false;
    folge_.resize(namen_.size());
    rang_.resize(namen_.size());
    // Names that came in byte order need no sort; the look stops at the
    // first name out of order.
    const auto vor = [this](uint32_t n) { return *namen_[n - 1] < *namen_[n]; };
    uint32_t n = 1;
    while (n < namen_.size() && vor(n)) {
        ++n;
    }
    if (n >= namen_.size()) {
        std::iota(folge_.begin(), folge_.end(), 0U);
        std::iota(rang_.begin(), rang_.end(), 0U);
        return;
    }
    // The texts sorted beside their numbers, so that a comparison does not
    // go through the shared names.
    std::vector<std::pair<std::string_view, uint32_t>> texte;
    texte.reserve(namen_.size());
    for (uint32_t nummer = 0; nummer < namen_.size(); ++nummer) {
        texte.emplace_back(*namen_[nummer], nummer);
    }
    std::sort(texte.begin(), texte.end());
    for (uint32_t r = 0; r < texte.size(); ++r) {
        folge_[r] = texte[r].second;
        rang_[texte[r].second] = r;
    }
}

void FeldwertSpeicher::ordneNamenEin(uint32_t nummer)
{
    // A new name leaves the order of the others as it was, so an ordered
    // store stays ordered under the new ranks.
    const std::string& neu = *namen_[nummer];
    const auto stelle = std::lower_bound(folge_.begin(), folge_.end(), neu,
                                         [this](uint32_t n, const std::string& text) { return *namen_[n] < text; });
    const auto ab = static_cast<uint32_t>(stelle - folge_.begin());
    folge_.insert(stelle, nummer);
    rang_.resize(namen_.size());
    for (uint32_t r = ab; r < folge_.size(); ++r) {
        rang_[folge_[r]] = r;
    }
}

uint32_t FeldwertSpeicher::anzahlVon(const Eintrag& e)
{
    return e.kurz == MEHR ? static_cast<uint32_t>(e.indices[1]) : e.kurz;
}

const int32_t* FeldwertSpeicher::indicesVon(const Eintrag& e) const
{
    return e.kurz == MEHR ? mehrIndices_.data() + static_cast<uint32_t>(e.indices[0]) : e.indices;
}

FeldwertSpeicher::Schluessel FeldwertSpeicher::schluesselVon(const Eintrag& e) const
{
    return {e.name, e.usb, indicesVon(e), anzahlVon(e)};
}

int FeldwertSpeicher::vergleiche(const Eintrag& e, const Schluessel& k) const
{
    if (e.name != k.name) {
        return rang_[e.name] < rang_[k.name] ? -1 : 1;
    }
    if (e.usb != k.usb) {
        return e.usb < k.usb ? -1 : 1;
    }
    const int32_t* i = indicesVon(e);
    const std::size_t anzahl = anzahlVon(e);
    const std::size_t n = std::min<std::size_t>(anzahl, k.anzahl);
    for (std::size_t s = 0; s < n; ++s) {
        if (i[s] != k.indices[s]) {
            return i[s] < k.indices[s] ? -1 : 1;
        }
    }
    return anzahl == k.anzahl ? 0 : (anzahl < k.anzahl ? -1 : 1);
}

bool FeldwertSpeicher::gleich(const Eintrag& e, const Schluessel& k) const
{
    return e.name == k.name && e.usb == k.usb && anzahlVon(e) == k.anzahl &&
           std::equal(k.indices, k.indices + k.anzahl, indicesVon(e));
}

uint64_t FeldwertSpeicher::streuwert(const Schluessel& k)
{
    uint64_t h = tavik::util::mixBits((uint64_t{k.name} << 32) ^ static_cast<uint32_t>(k.usb));
    for (std::size_t s = 0; s < k.anzahl; ++s) {
        h = tavik::util::mixBits(h ^ static_cast<uint32_t>(k.indices[s]) ^ (uint64_t{s} << 40));
    }
    return h;
}

uint32_t FeldwertSpeicher::nummerVon(const kavronrules_48_0::IIdentifier& id) const
{
    // The print side asks with the identifiers this store handed it: their
    // name's number is known, and the name is this store's own text.
    if (const BlockIdentifier* eigener = BlockIdentifier::alsBlockIdentifier(id)) {
        const uint32_t nummer = eigener->getNameNummer();
        if (nummer < namen_.size() && namen_[nummer].get() == &eigener->getName()) {
            return nummer;
        }
    }
    return sucheName(id.getName(), namensStreuwert(id.getName()));
}

bool FeldwertSpeicher::schluesselFuer(const kavronrules_48_0::IIdentifier& id, Schluessel& k) const
{
    ZOPIdentifier::pruefeIndices(id);
    const uint32_t nummer = nummerVon(id);
    if (nummer == KEIN_NAME) {
        return false;
    }
    const auto& indices = id.getIndices();
    k = {nummer, id.getLfdNr(), indices.data(), indices.size()};
    return true;
}

std::size_t FeldwertSpeicher::findeSchluessel(const Schluessel& k) const
{
    if (!geordnet_) {
        if (tabelle_.slots() == 0) {
            // The values of each name came rising: only the last can match,
            // unless an earlier one is asked for.
            if (k.name >= laeufe_.size() || laeufe_[k.name].letzte == 0) {
                return KEINER;
            }
            const std::size_t letzte = laeufe_[k.name].letzte - 1;
            const int vergleich = vergleiche(eintraege_[letzte], k);
            if (vergleich <= 0) {
                return vergleich == 0 ? letzte : KEINER;
            }
            baueTabelle();
        }
        const uint32_t gefunden =
            tabelle_.find(streuwert(k), [&](uint32_t position) { return gleich(eintraege_[position], k); });
        return gefunden == tabelle_.kNone ? KEINER : std::size_t(gefunden);
    }
    const std::size_t position = untereGrenze(k);
    return position < eintraege_.size() && vergleiche(eintraege_[position], k) == 0 ? position : KEINER;
}

std::size_t FeldwertSpeicher::untereGrenze(const Schluessel& k) const
{
    const auto it = std::lower_bound(eintraege_.begin(), eintraege_.end(), k,
                                     [this](const Eintrag& e, const Schluessel& s) { return vergleiche(e, s) < 0; });
    return static_cast<std::size_t>(it - eintraege_.begin());
}

std::size_t FeldwertSpeicher::laengeVor(std::size_t laenge)
{
    std::size_t bytes = 1;
    for (; laenge >= 0x80; laenge >>= 7) {
        ++bytes;
    }
    return bytes;
}

std::string_view FeldwertSpeicher::textAb(uint32_t stelle) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(texte_.data()) + stelle;
    std::size_t laenge = *p & 0x7fU;
    for (unsigned schieben = 7; (*p & 0x80U) != 0; schieben += 7) {
        ++p;
        laenge |= static_cast<std::size_t>(*p & 0x7fU) << schieben;
    }
    return {reinterpret_cast<const char*>(p + 1), laenge};
}

std::size_t FeldwertSpeicher::belegt(const Eintrag& e) const
{
    const std::size_t laenge = textAb(e.text).size();
    return laengeVor(laenge) + laenge;
}

void FeldwertSpeicher::legeText(Eintrag& e, std::string_view wert)
{
    // Nearly every value is short: its length takes one byte.
    if (wert.size() < 0x80 && texte_.size() + wert.size() + 1 <= std::numeric_limits<uint32_t>::max()) [[likely]] {
        e.text = static_cast<uint32_t>(texte_.size());
        texte_.push_back(static_cast<char>(wert.size()));
        texte_.append(wert);
        return;
    }
    legeTextLang(e, wert);
}

void FeldwertSpeicher::legeTextLang(Eintrag& e, std::string_view wert)
{
    const std::size_t vor = laengeVor(wert.size());
    if (wert.size() > std::numeric_limits<uint32_t>::max() - vor ||
        wert.size() + vor > std::numeric_limits<uint32_t>::max() - texte_.size()) {
        throw std::length_error("Feldwerte zu lang");
    }
    e.text = static_cast<uint32_t>(texte_.size());
    for (std::size_t laenge = wert.size();; laenge >>= 7) {
        if (laenge < 0x80) {
            texte_.push_back(static_cast<char>(laenge));
            break;
        }
        texte_.push_back(static_cast<char>((laenge & 0x7fU) | 0x80U));
    }
    texte_.append(wert);
}

FeldwertSpeicher::Eintrag FeldwertSpeicher::neuerEintrag(const Schluessel& k, std::string_view wert)
{
    Eintrag e{};
    e.name = k.name;
    e.usb = k.usb;
    if (k.anzahl <= 2) [[likely]] {
        e.kurz = static_cast<uint32_t>(k.anzahl);
        std::copy(k.indices, k.indices + k.anzahl, e.indices);
    } else {
        mehrIndicesFuer(e, k);
    }
    legeText(e, wert);
    return e;
}

void FeldwertSpeicher::mehrIndicesFuer(Eintrag& e, const Schluessel& k)
{
    if (k.anzahl > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("zu viele Indizes");
    }
    e.kurz = MEHR;
    e.indices[0] = static_cast<int32_t>(mehrIndices_.size());
    e.indices[1] = static_cast<int32_t>(k.anzahl);
    mehrIndices_.insert(mehrIndices_.end(), k.indices, k.indices + k.anzahl);
}

void FeldwertSpeicher::tabelleEintragen(std::size_t position) const
{
    const auto streuwertVon = [this](uint32_t p) { return streuwert(schluesselVon(eintraege_[p])); };
    tabelle_.add(streuwertVon(static_cast<uint32_t>(position)), static_cast<uint32_t>(position), streuwertVon);
}

void FeldwertSpeicher::baueTabelle() const
{
    tabelle_.release();
    // Room for the value to come too; the index is empty, so growing it
    // has no position to place again.
    tabelle_.reserve(eintraege_.size() + 1, [](uint32_t) { return uint64_t(0); });
    for (std::size_t position = 0; position < eintraege_.size(); ++position) {
        tabelleEintragen(position);
    }
}

void FeldwertSpeicher::aufnehmen(std::size_t erwarteteWerte, std::size_t erwarteteTextBytes)
{
    if (!geordnet_) {
        return;
    }
    if (eintraege_.size() >= std::numeric_limits<uint32_t>::max()) {
        throw std::length_error("zu viele Feldwerte");
    }
    geordnet_ = false;
    tabelle_.release();
    // Ordering moves values: identifiers handed out stay valid, and the
    // ones asked for afterwards are made anew.
    identifierAblage_.stilllegen();
    // The values held so far are ordered, so each name's came rising.
    laeufe_.assign(namen_.size(), Lauf{});
    for (std::size_t position = 0; position < eintraege_.size(); ++position) {
        laeufe_[eintraege_[position].name].letzte = static_cast<uint32_t>(position + 1);
    }
    eintraege_.reserve(eintraege_.size() + erwarteteWerte);
    texte_.reserve(texte_.size() + erwarteteTextBytes);
    // A declaration names up to a few hundred fields, a small one far
    // fewer than it has values (and the header values).
    const std::size_t erwarteteNamen = std::min<std::size_t>(512, erwarteteWerte / 2 + 16);
    namenPlaetze_.reserve(erwarteteNamen);
    namen_.reserve(erwarteteNamen);
    streuwerte_.reserve(erwarteteNamen);
    laeufe_.reserve(erwarteteNamen);
}

void FeldwertSpeicher::ordne() const
{
    if (geordnet_) {
        return;
    }
    if (namenVeraltet_) {
        ordneNamen();
    }
    if (!stehtGeordnet()) {
        ordneNachNamen();
    }
    tabelle_.release();
    std::vector<Lauf>().swap(laeufe_);
    geordnet_ = true;
}

bool FeldwertSpeicher::stehtGeordnet() const
{
    for (std::size_t position = 1; position < eintraege_.size(); ++position) {
        if (vergleiche(eintraege_[position - 1], schluesselVon(eintraege_[position])) >= 0) {
            return false;
        }
    }
    return true;
}

void FeldwertSpeicher::ordneNachNamen() const
{
    // One pass counts, one places: each name's values keep the order they
    // came in, which for a name whose values came rising is already theirs.
    // The texts move along into a new arena, name by name: the checks read
    // the values in identifier order, and texts left in delivery order
    // would be read from all over the arena (a cache miss per value once
    // it outgrows the cache). Texts of replaced values stay behind.
    std::vector<std::size_t> grenze(namen_.size() + 1, 0);
    std::vector<std::size_t> textGrenze(namen_.size() + 1, 0);
    for (const Eintrag& e : eintraege_) {
        ++grenze[rang_[e.name] + 1];
        textGrenze[rang_[e.name] + 1] += belegt(e);
    }
    std::partial_sum(grenze.begin(), grenze.end(), grenze.begin());
    std::partial_sum(textGrenze.begin(), textGrenze.end(), textGrenze.begin());
    // Texts first, records second: the old arena is gone before the
    // second record array is made.
    {
        std::string texte;
        texte.reserve(textGrenze.back() + NACHTRAEGE * 32);
        texte.resize(textGrenze.back());
        for (Eintrag& e : eintraege_) {
            std::size_t& stelle = textGrenze[rang_[e.name]];
            const std::size_t bytes = belegt(e);
            texte_.copy(texte.data() + stelle, bytes, e.text);
            e.text = static_cast<uint32_t>(stelle);
            stelle += bytes;
        }
        texte_.swap(texte);
    }
    {
        // The steps after the reader add a few values (header data, print
        // keys): room for them spares a copy of the whole store.
        std::vector<Eintrag> verteilt;
        verteilt.reserve(eintraege_.size() + NACHTRAEGE);
        verteilt.resize(eintraege_.size());
        for (const Eintrag& e : eintraege_) {
            verteilt[grenze[rang_[e.name]]++] = e;
        }
        eintraege_.swap(verteilt);
    }
    // Now grenze[r] is the end of the values of the name of rank r.
    std::size_t anfang = 0;
    for (uint32_t r = 0; r < namen_.size(); ++r) {
        const uint32_t name = folge_[r];
        if (name < laeufe_.size() && !laeufe_[name].steigend) {
            std::sort(eintraege_.begin() + static_cast<std::ptrdiff_t>(anfang),
                      eintraege_.begin() + static_cast<std::ptrdiff_t>(grenze[r]),
                      [this](const Eintrag& a, const Eintrag& b) { return vergleiche(a, schluesselVon(b)) < 0; });
        }
        anfang = grenze[r];
    }
}

bool FeldwertSpeicher::einfuegen(uint32_t name, int32_t usb, const int32_t* indices, std::size_t anzahl,
                                 std::string_view wert)
{
    const Schluessel k{name, usb, indices, anzahl};
    if (!geordnet_) [[likely]] {
        if (k.name >= laeufe_.size()) [[unlikely]] {
            laeufeFuer(k.name);
        }
        Lauf& lauf = laeufe_[k.name];
        bool faellt = false;
        if (lauf.letzte != 0) {
            const int vergleich = vergleiche(eintraege_[lauf.letzte - 1], k);
            if (vergleich == 0) {
                return false;
            }
            faellt = vergleich > 0;
        }
        if (faellt || tabelle_.slots() != 0) [[unlikely]] {
            return einfuegenMitTabelle(k, wert, faellt);
        }
        if (eintraege_.size() + 1 >= std::numeric_limits<uint32_t>::max()) [[unlikely]] {
            throw std::length_error("zu viele Feldwerte");
        }
        eintraege_.push_back(neuerEintrag(k, wert));
        lauf.letzte = static_cast<uint32_t>(eintraege_.size());
        return true;
    }
    return einfuegenGeordnet(k, wert);
}

void FeldwertSpeicher::laeufeFuer(uint32_t name)
{
    // Grown by more than one: names come one at a time. Slots past the
    // names are those of names to come.
    laeufe_.resize(std::max<std::size_t>({namen_.size(), std::size_t{name} + 1, 2 * laeufe_.size()}));
}

bool FeldwertSpeicher::einfuegenMitTabelle(const Schluessel& k, std::string_view wert, bool faellt)
{
    // A value below the last of its name may repeat any earlier one.
    if (faellt && tabelle_.slots() == 0) {
        baueTabelle();
    }
    if (tabelle_.slots() != 0 && findeSchluessel(k) != KEINER) {
        return false;
    }
    if (eintraege_.size() + 1 >= std::numeric_limits<uint32_t>::max()) {
        throw std::length_error("zu viele Feldwerte");
    }
    eintraege_.push_back(neuerEintrag(k, wert));
    if (tabelle_.slots() != 0) {
        tabelleEintragen(eintraege_.size() - 1);
    }
    Lauf& lauf = laeufe_[k.name];
    lauf.letzte = static_cast<uint32_t>(eintraege_.size());
    lauf.steigend = lauf.steigend && !faellt;
    return true;
}

bool FeldwertSpeicher::einfuegenGeordnet(const Schluessel& k, std::string_view wert)
{
    // Values added in order go to the end without a search.
    std::size_t position = eintraege_.size();
    if (!eintraege_.empty() && vergleiche(eintraege_.back(), k) >= 0) {
        position = untereGrenze(k);
        if (vergleiche(eintraege_[position], k) == 0) {
            return false;
        }
    }
    eintraege_.insert(eintraege_.begin() + static_cast<std::ptrdiff_t>(position), neuerEintrag(k, wert));
    identifierAblage_.eingefuegt(position);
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
    const uint32_t name = nameNummer(id);
    const auto& indices = id.getIndices();
    const Schluessel k{name, id.getLfdNr(), indices.data(), indices.size()};
    if (geordnet_) {
        // One search finds both the value to replace and the place of a new one.
        std::size_t position = eintraege_.size();
        if (!eintraege_.empty() && vergleiche(eintraege_.back(), k) >= 0) {
            position = untereGrenze(k);
        }
        if (position < eintraege_.size() && vergleiche(eintraege_[position], k) == 0) {
            legeText(eintraege_[position], wert);
        } else {
            eintraege_.insert(eintraege_.begin() + static_cast<std::ptrdiff_t>(position), neuerEintrag(k, wert));
            identifierAblage_.eingefuegt(position);
        }
        return;
    }
    const std::size_t position = findeSchluessel(k);
    if (position == KEINER) {
        einfuegen(name, k.usb, k.indices, k.anzahl, wert);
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
    const uint32_t nummer = nummerVon(id);
    if (nummer != KEIN_NAME) {
        const auto& indices = id.getIndices();
        return untereGrenze({nummer, id.getLfdNr(), indices.data(), indices.size()});
    }
    // A name the store does not hold: the first value whose name follows it.
    const std::string& name = id.getName();
    const auto it = std::partition_point(eintraege_.begin(), eintraege_.end(),
                                         [&](const Eintrag& e) { return *namen_[e.name] < name; });
    return static_cast<std::size_t>(it - eintraege_.begin());
}

std::string_view FeldwertSpeicher::wert(std::size_t position) const
{
    const Eintrag& e = eintraege_[position];
    return textAb(e.text);
}

ZOPIdentifier FeldwertSpeicher::identifier(std::size_t position) const
{
    const Eintrag& e = eintraege_[position];
    const int32_t* i = indicesVon(e);
    return ZOPIdentifier(namen_[e.name], std::vector<int32_t>(i, i + anzahlVon(e)), e.usb);
}

void FeldwertSpeicher::identifier(std::size_t position, ZOPIdentifier& ziel) const
{
    const Eintrag& e = eintraege_[position];
    ziel.setze(namen_[e.name], indicesVon(e), anzahlVon(e), e.usb);
}

const BlockIdentifier& FeldwertSpeicher::blockIdentifier(std::size_t position) const
{
    if (const BlockIdentifier* id = identifierAblage_.finde(position)) [[likely]] {
        return *id;
    }
    const Eintrag& e = eintraege_[position];
    return identifierAblage_.mache(position, eintraege_.size(), namen_[e.name], e.name, indicesVon(e), anzahlVon(e),
                                   e.usb);
}

FeldwertSpeicher::const_iterator::const_iterator(const FeldwertSpeicher* speicher, std::size_t position)
    : speicher_(speicher), position_(position), id_(leererName(), {0}, ZOPIdentifier::KEIN_USB)
{
}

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

FeldwertSpeicher::const_iterator FeldwertSpeicher::end() const { return const_iterator(this, eintraege_.size()); }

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
        if (*namen_[a.name] != *other.namen_[b.name] || a.usb != b.usb || anzahlVon(a) != anzahlVon(b) ||
            !std::equal(ia, ia + anzahlVon(a), other.indicesVon(b)) || wert(position) != other.wert(position)) {
            return false;
        }
    }
    return true;
}

} // namespace tavik::zop2
