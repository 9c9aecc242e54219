#include "comp/tavikzop2/daten/IdentifierAblage.h"

#include "util/Hash.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace tavik::zop2 {

// The cost of a value that IdentifierAblage states.
static_assert(sizeof(BlockIdentifierGeteilt) == 40);
static_assert(sizeof(BlockIdentifierEigen) == 56);
static_assert(sizeof(std::vector<int32_t>) == 24);

namespace {

uint64_t streuwertVon(const int32_t* indices, std::size_t anzahl)
{
    uint64_t h = tavik::util::mixBits(anzahl);
    for (std::size_t i = 0; i < anzahl; ++i) {
        h = tavik::util::mixBits(h ^ static_cast<uint32_t>(indices[i]));
    }
    return h;
}

} // namespace

template <class T>
T* IdentifierAblage::Generation::Stuecke<T>::naechster()
{
    T*& stueck = stuecke[belegt / STUECK];
    if (stueck == nullptr) {
        stueck = std::allocator<T>().allocate(STUECK);
    }
    return stueck + belegt % STUECK;
}

template <class T>
IdentifierAblage::Generation::Stuecke<T>::~Stuecke()
{
    for (uint32_t nummer = 0; nummer < belegt; ++nummer) {
        std::destroy_at(an(nummer));
    }
    for (T* stueck : stuecke) {
        if (stueck != nullptr) {
            std::allocator<T>().deallocate(stueck, STUECK);
        }
    }
}

IdentifierAblage::Generation::Generation(std::size_t positionen)
    : plaetze_(std::make_unique<std::atomic<uint32_t>[]>(positionen)), anzahlPlaetze_(positionen)
{
    if (positionen >= EIGENE) {
        throw std::length_error("zu viele Feldwerte");
    }
    // Each slot takes one identifier of either kind.
    geteilte_.reserviere(anzahlPlaetze_);
    eigene_.reserviere(anzahlPlaetze_);
    sequenzen_.reserviere(SEQUENZEN_GETEILT);
}

IdentifierAblage::Generation::~Generation()
{
    while (aeltere) {
        std::unique_ptr<Generation> naechste = std::move(aeltere->aeltere);
        aeltere = std::move(naechste);
    }
}

const BlockIdentifier* IdentifierAblage::Generation::objekt(uint32_t platz) const
{
    if ((platz & EIGENE) != 0) {
        return eigene_.an((platz & ~EIGENE) - 1);
    }
    return geteilte_.an(platz - 1);
}

const std::vector<int32_t>& IdentifierAblage::Generation::sequenzAn(uint32_t nummer) const
{
    return *sequenzen_.an(nummer);
}

const BlockIdentifier& IdentifierAblage::Generation::mache(std::size_t position,
                                                           const std::shared_ptr<const std::string>& name,
                                                           uint32_t nameNummer, const int32_t* indices,
                                                           std::size_t anzahl, int32_t usb)
{
    const std::lock_guard<std::mutex> gesperrt(sperre_);
    if (const uint32_t platz = plaetze_[position].load(std::memory_order_relaxed); platz != 0) {
        return *objekt(platz);
    }
    if (nameNummer >= namen_.size()) {
        namen_.resize(std::size_t{nameNummer} + 1);
    }
    if (!namen_[nameNummer]) {
        namen_[nameNummer] = name;
    }
    const std::string& text = *namen_[nameNummer];
    const BlockIdentifier* id = nullptr;
    uint32_t platz = 0;
    if (const std::vector<int32_t>* geteilt = geteilteSequenz(indices, anzahl)) {
        id = std::construct_at(geteilte_.naechster(), text, nameNummer, *geteilt, usb);
        platz = ++geteilte_.belegt;
    } else {
        id = std::construct_at(eigene_.naechster(), text, nameNummer, indices, anzahl, usb);
        platz = ++eigene_.belegt | EIGENE;
    }
    plaetze_[position].store(platz, std::memory_order_release);
    return *id;
}

const std::vector<int32_t>* IdentifierAblage::Generation::geteilteSequenz(const int32_t* indices, std::size_t anzahl)
{
    const uint64_t streu = streuwertVon(indices, anzahl);
    const uint32_t gefunden = geteilt_.find(streu, [&](uint32_t nummer) {
        const std::vector<int32_t>& folge = sequenzAn(nummer);
        return folge.size() == anzahl && std::equal(folge.begin(), folge.end(), indices);
    });
    if (gefunden != tavik::util::PositionIndex<false>::kNone) {
        return &sequenzAn(gefunden);
    }
    if (sequenzen_.belegt >= SEQUENZEN_GETEILT) {
        return nullptr;
    }
    const std::vector<int32_t>* neu = std::construct_at(sequenzen_.naechster(), indices, indices + anzahl);
    const uint32_t nummer = sequenzen_.belegt++;
    geteilt_.add(streu, nummer, [this](uint32_t n) {
        const std::vector<int32_t>& folge = sequenzAn(n);
        return streuwertVon(folge.data(), folge.size());
    });
    return neu;
}

void IdentifierAblage::Generation::eingefuegt(std::size_t position)
{
    if (anzahlPlaetze_ + 1 >= EIGENE) {
        throw std::length_error("zu viele Feldwerte");
    }
    auto plaetze = std::make_unique<std::atomic<uint32_t>[]>(anzahlPlaetze_ + 1);
    for (std::size_t p = 0; p < anzahlPlaetze_; ++p) {
        plaetze[p < position ? p : p + 1].store(plaetze_[p].load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    geteilte_.reserviere(anzahlPlaetze_ + 1);
    eigene_.reserviere(anzahlPlaetze_ + 1);
    plaetze_ = std::move(plaetze);
    ++anzahlPlaetze_;
}

void IdentifierAblage::Generation::stilllegen()
{
    plaetze_.reset();
    anzahlPlaetze_ = 0;
    geteilt_.release();
}

IdentifierAblage::IdentifierAblage(IdentifierAblage&& other) noexcept
    : aktuell_(other.aktuell_.exchange(nullptr, std::memory_order_acq_rel)), stillgelegt_(std::move(other.stillgelegt_))
{
}

IdentifierAblage& IdentifierAblage::operator=(IdentifierAblage&& other) noexcept
{
    if (this != &other) {
        stilllegen();
        bewahre(std::move(other.stillgelegt_));
        aktuell_.store(other.aktuell_.exchange(nullptr, std::memory_order_acq_rel), std::memory_order_release);
    }
    return *this;
}

IdentifierAblage::~IdentifierAblage() { delete aktuell_.load(std::memory_order_acquire); }

const BlockIdentifier& IdentifierAblage::mache(std::size_t position, std::size_t positionen,
                                               const std::shared_ptr<const std::string>& name, uint32_t nameNummer,
                                               const int32_t* indices, std::size_t anzahl, int32_t usb) const
{
    Generation* aktuell = aktuell_.load(std::memory_order_acquire);
    if (aktuell == nullptr) {
        auto neu = std::make_unique<Generation>(positionen);
        // Two threads may both find none: the one that comes second takes
        // the first one's.
        if (aktuell_.compare_exchange_strong(aktuell, neu.get(), std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
            aktuell = neu.release();
        }
    }
    return aktuell->mache(position, name, nameNummer, indices, anzahl, usb);
}

void IdentifierAblage::eingefuegt(std::size_t position) noexcept
{
    if (Generation* aktuell = aktuell_.load(std::memory_order_acquire)) {
        try {
            aktuell->eingefuegt(position);
        } catch (const std::exception&) {
            stilllegen();
        }
    }
}

void IdentifierAblage::stilllegen() noexcept
{
    std::unique_ptr<Generation> aktuell(aktuell_.exchange(nullptr, std::memory_order_acq_rel));
    if (aktuell) {
        aktuell->stilllegen();
        bewahre(std::move(aktuell));
    }
}

void IdentifierAblage::bewahre(std::unique_ptr<Generation> generationen) noexcept
{
    if (!generationen) {
        return;
    }
    Generation* letzte = generationen.get();
    while (letzte->aeltere) {
        letzte = letzte->aeltere.get();
    }
    letzte->aeltere = std::move(stillgelegt_);
    stillgelegt_ = std::move(generationen);
}

} // namespace tavik::zop2
