/*
 * Turns each error and hint of a validator run into one entry of the host's result collector and
 * counts it. befuelle fills the entry from the finding's identifier, the data block and what the
 * metadata say about the field name. That last part comes through namensInfo from ZopBefundNamen,
 * which keeps the answers for a bounded number of names and reads only the line number anew in a
 * later run. The index fields behind an entry's context are worked out once from the container
 * tree and can be shared between runs through Pfade; their values are read from the block for each
 * finding.
 */
#include "comp/tavikzop2/adapter/ZopErgebnisAdapter.h"

#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "comp/tavikzop2/daten/ZOPIdentifier.h"
#include "host/iface/ProcessingEnvironment.h"
#include "host/iface/ProcessingResult.h"
#include "rules/iface/IMetaDatenartVZApp.h"
#include "rules/meta/MetaFeld.h"
#include "util/Hash.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string_view>
#include <typeinfo>

namespace tavik::zop2 {

namespace {

using kavronrules_48_0::IMetaContainer;
using kavronrules_48_0::IMetaFeld;

// Null when the any is empty or holds another type, so an absent metadata value needs no test of
// its own. The pointer points into the any and is good only as long as that lives.
template <class T>
const T* wertAls(const boost::any& wert)
{
    return boost::any_cast<T>(&wert);
}

// An empty answer means no container of that name; an answer of another type makes the cast throw.
bool isContainer(const kavronrules_48_0::IMetaDatenartVZApp& meta, const std::string& name)
{
    const boost::any antwort = meta.getWertParams("MetaContainer", {boost::any(name)});
    return !antwort.empty() && boost::any_cast<const IMetaContainer*>(antwort) != nullptr;
}

// Empty pieces are dropped: "/A//B/" gives "A" and "B".
std::vector<std::string> segmente(const std::string& name)
{
    std::vector<std::string> teile;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t ende = name.find('/', start);
        // Without a further slash the piece runs to the end of the name; start then becomes size +
        // 1, which ends the loop.
        if (ende == std::string::npos) ende = name.size();
        if (ende > start) teile.push_back(name.substr(start, ende - start));
        start = ende + 1;
    }
    return teile;
}

} // namespace

ZopErgebnisAdapter::ZopErgebnisAdapter(tavik::plugin2::iface::ProcessingEnvironment& environment, ZOPDaten& daten,
                                       const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                       tavik::plugin2::iface::ProcessingResult& result, bool containerGeliefert,
                                       ZopBefundNamen* namen)
    : istA12DV_(false), istTestfall_(environment.isTestfall()), daten_(&daten), result_(&result),
      erkl_(dynamic_cast<const ZOPErklDaten*>(&daten)), namen_(namen)
{
    // A kept store answers for one metadata object, compared by address, and one view of
    // containers. With any other its line numbers and container flags would not belong to this
    // run.
    if (namen_ == nullptr || namen_->getMeta() != &meta || namen_->getContainerGeliefert() != containerGeliefert) {
        eigeneNamen_ = std::make_unique<ZopBefundNamen>(meta, containerGeliefert);
        namen_ = eigeneNamen_.get();
    }
    // An absent value or one that is not a bool counts as false.
    const bool* a12dv = wertAls<bool>(meta.getWert("A12DV"));
    istA12DV_ = a12dv != nullptr && *a12dv;
}

ZopErgebnisAdapter::~ZopErgebnisAdapter() = default;

void ZopErgebnisAdapter::addInfo(const std::string&, const std::string&, const kavronrules_48_0::IIdentifier&,
                                 const std::string&)
{
}

void ZopErgebnisAdapter::addHinweis(const std::string& kategorie, const std::string& schluessel,
                                    const kavronrules_48_0::IIdentifier& id, const std::string& text)
{
    // A new entry for each finding, filled, handed over and destroyed: the
    // collector may tie the finding to the entry it made.
    const std::unique_ptr<tavik::plugin2::iface::ResultEintrag> eintrag = result_->createEintrag();
    befuelle(*eintrag, kategorie, schluessel, id, text);
    result_->addHinweisEintrag(*eintrag);
    // Counted only once the collector has taken the entry, so a call that throws before leaves the
    // count as it was.
    ++anzahlHinweise_;
}

void ZopErgebnisAdapter::addFehler(const std::string& kategorie, const std::string& schluessel,
                                   const kavronrules_48_0::IIdentifier& id, const std::string& text)
{
    // A test case carries made-up identification numbers on purpose.
    if (istTestfall_ && schluessel == "testIDNummer") return;
    const std::unique_ptr<tavik::plugin2::iface::ResultEintrag> eintrag = result_->createEintrag();
    befuelle(*eintrag, kategorie, schluessel, id, text);
    result_->addFehlerEintrag(*eintrag);
    ++anzahlFehler_;
}

uint32_t ZopErgebnisAdapter::getAnzahlFehler() const { return static_cast<uint32_t>(anzahlFehler_); }

// Goes through the virtual overload with four arguments, so filling and counting stay in one
// place.
void ZopErgebnisAdapter::addHinweis(const std::string& kategorie, const std::string& schluessel,
                                    const kavronrules_48_0::IIdentifier& id, const std::string&,
                                    const std::string& text)
{
    addHinweis(kategorie, schluessel, id, text);
}

void ZopErgebnisAdapter::addFehler(const std::string& kategorie, const std::string& schluessel,
                                   const kavronrules_48_0::IIdentifier& id, const std::string&, const std::string& text)
{
    addFehler(kategorie, schluessel, id, text);
}

// The reference points into puffer and holds until the next call with the same one; texts needed
// side by side need a buffer each.
const std::string& ZopErgebnisAdapter::alsText(Zahltext& puffer, int32_t zahl)
{
    // gilt keeps a fresh buffer, whose zahl is 0, from answering the number 0 with an empty text.
    if (puffer.gilt && puffer.zahl == zahl) return puffer.text;
    // The digits tavik::util::toString writes, without a new string per finding.
    char ziffern[16];
    // The longest text, "-2147483648", has 11 characters, so the 16 are enough and the error code
    // need not be looked at.
    const auto ende = std::to_chars(ziffern, ziffern + sizeof ziffern, zahl).ptr;
    puffer.text.assign(ziffern, ende);
    puffer.zahl = zahl;
    puffer.gilt = true;
    return puffer.text;
}

namespace {

// The catalogue holds about a thousand fields and containers.
constexpr std::size_t kMaxBefundNamen = 8192;

} // namespace

// The first caller binds the object for good. A later one with the same metadata and view gets it
// too; others get null and work without it.
ZopBefundNamen::Pfade* ZopBefundNamen::Pfade::fuer(const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                                   bool containerGeliefert)
{
    // Concurrent runs may arrive here together; the lock lets just one of them do the binding.
    const std::lock_guard<std::mutex> lock(sperre_);
    if (meta_ == nullptr) {
        meta_ = &meta;
        containerGeliefert_ = containerGeliefert;
    }
    return meta_ == &meta && containerGeliefert_ == containerGeliefert ? this : nullptr;
}

std::optional<ZopBefundNamen::Pfade::Gemerkt> ZopBefundNamen::Pfade::find(const std::string& name, uint64_t streu) const
{
    return felder_.find(name, streu);
}

void ZopBefundNamen::Pfade::remember(const std::string& name, uint64_t streu, Gemerkt gemerkt)
{
    felder_.remember(name, streu, std::move(gemerkt));
}

// When pfade is bound to something else, pfade_ is null and this store works out the index fields
// itself.
ZopBefundNamen::ZopBefundNamen(const kavronrules_48_0::IMetaDatenartVZApp& meta, bool containerGeliefert, Pfade* pfade)
    : meta_(&meta), containerGeliefert_(containerGeliefert),
      pfade_(pfade != nullptr ? pfade->fuer(meta, containerGeliefert) : nullptr), namen_(kMaxBefundNamen)
{
}

const ZopBefundNamen::Info& ZopBefundNamen::info(const std::string& name,
                                                 std::vector<std::unique_ptr<const Info>>& ungemerkt)
{
    const uint64_t streu = tavik::util::hashText(name);
    if (const uint32_t* nummer = namen_.find(name, streu)) {
        Info& info = infos_[*nummer];
        // A kept answer from an earlier run still has the right index fields; only its line is
        // read again.
        if (info.lauf != lauf_) liesZeile(name, info);
        return info;
    }
    Info neu = ausMeta(name, streu);
    const std::size_t vorher = namen_.size();
    // The number given is the place the answer will take in infos_: with three answers kept, the
    // new name gets 3. The answer may be appended only if the table took the name, which its grown
    // size shows; otherwise numbers and places would drift apart.
    namen_.remember(name, streu, static_cast<uint32_t>(infos_.size()));
    if (namen_.size() != vorher) {
        infos_.push_back(std::move(neu));
        return infos_.back();
    }
    // Held by pointer, so the answer stays where it is when the caller's vector grows.
    ungemerkt.push_back(std::make_unique<const Info>(std::move(neu)));
    return *ungemerkt.back();
}

ZopBefundNamen::Info ZopBefundNamen::ausMeta(const std::string& name, uint64_t streu) const
{
    Info info;
    std::optional<Pfade::Gemerkt> gemerkt;
    if (pfade_ != nullptr) gemerkt = pfade_->find(name, streu);
    // Set before liesZeile, which then skips the lookup by name.
    info.feld = gemerkt ? gemerkt->feld : nullptr;
    liesZeile(name, info);
    if (gemerkt) {
        info.indexFelder = std::move(gemerkt->indexFelder);
    } else {
        info.indexFelder = indexFelderAusMeta(name);
        // Comes after liesZeile, so that the field found there is remembered as well. The index
        // fields are shared by pointer, not copied.
        if (pfade_ != nullptr) pfade_->remember(name, streu, {info.indexFelder, info.feld});
    }
    return info;
}

const IMetaFeld* ZopBefundNamen::feldAusMeta(const std::string& name) const
{
    const boost::any antwort = meta_->getWertParams("MetaFeld", {boost::any(name)});
    return antwort.empty() ? nullptr : boost::any_cast<const IMetaFeld*>(antwort);
}

void ZopBefundNamen::liesZeile(const std::string& name, Info& info) const
{
    static const std::string kZeilennummer = "VordruckZeilennummer";
    if (info.feld == nullptr) info.feld = feldAusMeta(name);
    // Cleared first, so that a field without a line in this run does not show the one from the run
    // before. An empty line and "0" both count as none.
    info.zeilennummer.clear();
    if (info.feld != nullptr) {
        // The catalogue's own fields give the line typed, without the
        // string-keyed lookup; any other kind is asked by key.
        if (typeid(*info.feld) == typeid(kavronrules_48_0::MetaFeld)) {
            const std::string_view zeile =
                static_cast<const kavronrules_48_0::MetaFeld*>(info.feld)->getVordruckZeilennummer();
            if (!zeile.empty() && zeile != "0") info.zeilennummer.assign(zeile);
        } else {
            const std::string* zeile = wertAls<std::string>(info.feld->getWert(kZeilennummer));
            if (zeile != nullptr && !zeile->empty() && *zeile != "0") info.zeilennummer = *zeile;
        }
    }
    // Set last: if a read above throws, a kept answer still bears its old run and is read again at
    // the next finding.
    info.lauf = lauf_;
}

// Walks down the container tree along the name and collects the index fields of each container
// passed, outermost first. An unknown container ends the walk, but what was collected above it
// stays.
ZopBefundNamen::IndexFelder ZopBefundNamen::indexFelderAusMeta(const std::string& name) const
{
    auto indexFelder = std::make_shared<std::vector<IndexFeld>>();
    const std::vector<std::string> teile = segmente(name);
    const auto* liste = wertAls<std::vector<const IMetaContainer*>>(meta_->getWert("ContainerListe"));
    // The last segment is the field itself and is not looked for: "A/B/F" looks up A in the top
    // list and B in A's list.
    for (std::size_t tiefe = 0; liste != nullptr && tiefe + 1 < teile.size(); ++tiefe) {
        auto treffer = std::find_if(liste->begin(), liste->end(), [&](const IMetaContainer* c) {
            return c != nullptr && c->getName() == teile[tiefe];
        });
        if (treffer == liste->end()) break;
        const IMetaContainer& container = **treffer;
        if (const auto* felder = wertAls<const std::vector<const IMetaFeld*>*>(container.getWert("IndexFields"))) {
            for (const IMetaFeld* indexFeld : **felder) {
                if (indexFeld == nullptr) continue;
                IndexFeld f;
                f.pfad = boost::any_cast<std::string>(indexFeld->getWert("PfadName"));
                // The number of slashes is the number of indices kontextAus takes for this field:
                // 2 for "A/B/Nr".
                f.ebenen = static_cast<std::size_t>(std::count(f.pfad.begin(), f.pfad.end(), '/'));
                f.label = boost::any_cast<std::string>(indexFeld->getWert("Name"));
                if (const auto* svalue = wertAls<std::string>(indexFeld->getWert("SValue"))) f.svalue = *svalue;
                // Asked only in the view where containers read as "x"; otherwise the flag stays
                // false and the block is asked for the value.
                f.container = containerGeliefert_ && isContainer(*meta_, f.pfad);
                indexFelder->push_back(std::move(f));
            }
        }
        liste = wertAls<std::vector<const IMetaContainer*>>(container.getWert("ContainerListe"));
    }
    return indexFelder;
}

const ZopErgebnisAdapter::NamensInfo& ZopErgebnisAdapter::namensInfo(const kavronrules_48_0::IIdentifier& id) const
{
    const std::string& name = id.getName();
    // A repeated name also keeps letzteFeldkennung_ from its first finding.
    if (letzteInfo_ != nullptr && letzterName_ == name) return *letzteInfo_;
    const NamensInfo& info = namen_->info(name, ungemerkt_);
    // The field's mark depends on the block (its unknown names), so it is
    // taken per run.
    if (!istA12DV_) letzteFeldkennung_ = erkl_ != nullptr ? erkl_->feldkennung(id) : getFeldkennung(id);
    // Name and answer are noted only after the mark is taken, so a throw above cannot leave a new
    // name with an old mark.
    letzterName_ = name;
    letzteInfo_ = &info;
    return info;
}

// An index field with neither a value nor an svalue is left out, so the context can be shorter
// than the list of index fields.
Kontext ZopErgebnisAdapter::kontextAus(const NamensInfo& info, const kavronrules_48_0::IIdentifier& id) const
{
    Kontext kontext;
    const std::vector<int32_t>& indices = id.getIndices();
    for (const IndexFeld& f : *info.indexFelder) {
        // A path deeper than the finding's indices takes what there is; the
        // metadata is not expected to pair them so.
        std::vector<int32_t> feldIndices(
            indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(std::min(f.ebenen, indices.size())));
        // The last index is set to 1 and those before it stay the finding's: indices 2, 3, 4 and a
        // path with two levels give 2, 1.
        if (!feldIndices.empty()) feldIndices.back() = 1;
        const std::string wert = f.container ? std::string("x") : daten_->getWert(ZOPIdentifier(f.pfad, feldIndices));
        if (!wert.empty()) {
            kontext.emplace_back(f.label, wert);
        } else if (f.svalue) {
            kontext.emplace_back(f.label, *f.svalue);
        }
    }
    return kontext;
}

void ZopErgebnisAdapter::befuelle(tavik::plugin2::iface::ResultEintrag& eintrag, const std::string& kategorie,
                                  const std::string& schluessel, const kavronrules_48_0::IIdentifier& id,
                                  const std::string& text)
{
    static const std::string leer;
    static const std::string null = "0";
    static const Kontext ohneKontext;
    // Must come before letzteFeldkennung_ is read below, since it sets that for this name.
    const NamensInfo& info = namensInfo(id);
    // The occurrence, the private Kennnummer and the line are set only when
    // the finding has one.
    const bool mitUsb = id.getLfdNr() != -2;
    const bool mitPrivat = erkl_ != nullptr;
    const bool mitZeile = !info.zeilennummer.empty();
    eintrag.setNutzdatenTicket(daten_->getNutzdatenTicket());
    // In the A12DV case namensInfo does not fill letzteFeldkennung_, so the path with its indices
    // is formed for each finding.
    eintrag.setFeldkennung(istA12DV_ ? formatPfadMitIndizes(id) : letzteFeldkennung_);
    const auto& indices = id.getIndices();
    // The identifier must have at least one index. The last one becomes the index and the first
    // one the LfdNr, while the identifier's own getLfdNr goes into Usb below: indices 3, 1, 2 give
    // index "2" and LfdNr "3". A first index of -5 is written as "0".
    eintrag.setIndex(alsText(indexText_, indices.back()));
    eintrag.setLfdNr(indices.front() == -5 ? null : alsText(lfdNrText_, indices.front()));
    if (mitUsb) {
        // The smallest number stands for a delivered -2 (see ZOPIdentifier).
        const int32_t usb = id.getLfdNr() == INT32_MIN ? -2 : id.getLfdNr();
        eintrag.setUsb(alsText(usbText_, usb));
    }
    // A declaration block sets it, the empty text included.
    if (mitPrivat) {
        eintrag.setPrivateKennnummer(!erkl_->getPrivateKennnummern().empty() ? erkl_->getPrivateKennnummer(id) : leer);
    }
    if (mitZeile) eintrag.setZeilennummer(info.zeilennummer);
    if (info.indexFelder->empty()) {
        eintrag.setKontext(ohneKontext);
    } else {
        // Built for each finding, as the values depend on its indices and not just on its name.
        eintrag.setKontext(kontextAus(info, id));
    }
    eintrag.setKategorie(kategorie);
    eintrag.setFehlerschluessel(schluessel);
    eintrag.setText(text);
}

// Gives the same context an entry gets, but creates and counts nothing. It is const yet updates
// the remembered last name, so it must not run beside another call on the same adapter.
Kontext ZopErgebnisAdapter::sammleKontext(const kavronrules_48_0::IIdentifier& id) const
{
    return kontextAus(namensInfo(id), id);
}

} // namespace tavik::zop2
