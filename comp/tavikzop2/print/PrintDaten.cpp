/*
 * Gives the print engine access to one data block and joins the fields' values with their
 * metadata. The constructor may first rewrite the block: it fills in missing index values,
 * renumbers the occurrences and stores the new map, so later reads see the renumbered fields.
 * Values come straight from the block, while type, format and Sb/Kz queries look up the field's
 * metadata through the validator. A field can be named by identifier, path or number; a number is
 * first turned into a path, and the path into an identifier. Without a validator, metadata queries
 * give neutral answers such as an empty text.
 */
#include "comp/tavikzop2/print/PrintDaten.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "rules/iface/IERValidator.h"
#include "rules/iface/IMetaDatenartVZApp.h"
#include "rules/iface/IMetaFeld.h"
#include "rules/meta/FormalUngueltigException.h"

#include <boost/any.hpp>

#include <algorithm>

namespace tavik::zop2 {

namespace iface = tavik::plugin2::iface;
using kavronrules_48_0::IMetaFeld;

namespace {

// Casts across from the print interface to the rules interface of the same object. The pointer
// form gives null, not an exception, if the object does not implement IIdentifier.
const kavronrules_48_0::IIdentifier* alsIdentifier(const iface::IPrintIdentifier& id)
{
    return dynamic_cast<const kavronrules_48_0::IIdentifier*>(&id);
}

std::string text(const boost::any& wert)
{
    // An empty entry and one of another type both give an empty text, so callers need no type
    // check and no bad_any_cast arises.
    if (wert.empty()) return {};
    if (const auto* s = boost::any_cast<std::string>(&wert)) return *s;
    return {};
}

// A count of the metadata, whatever integer type the entry holds.
bool ganzzahl(const boost::any& wert, int64_t& out)
{
    // any_cast matches only the exact type, so int, long and unsigned each need their own test.
    // Another type, for instance a short, gives false and leaves out unchanged.
    if (const auto* i = boost::any_cast<int>(&wert)) return out = *i, true;
    if (const auto* l = boost::any_cast<long>(&wert)) return out = *l, true;
    if (const auto* u = boost::any_cast<unsigned>(&wert)) return out = *u, true;
    return false;
}

// True for a path whose second character is an underscore, such as "a_b"; metaFeld writes no log
// line when such a path has no metadata. The size test guards the access for an empty path.
bool isPfadOhneMeldung(const std::string& pfad) { return pfad.size() >= 2 && pfad[1] == '_'; }

} // namespace

// The pointers are kept but not owned, and the destructor frees none of them, so the block, the
// validator and the host objects must outlive this object.
PrintDaten::PrintDaten(ZOPDaten* block, uint32_t blockIndex, uint32_t blockAnzahl,
                       const kavronrules_48_0::IERValidator* validator,
                       iface::ProcessingEnvironment* processingEnvironment, const std::string& pdfDateiname,
                       iface::HostServices* hostServices)
    : block_(block), blockIndex_(blockIndex), blockAnzahl_(blockAnzahl), validator_(validator),
      processingEnvironment_(processingEnvironment), hostServices_(hostServices), pdfDateiname_(pdfDateiname)
{
    darstellung_.setWert("KonvertiereEnumerationen", "j");
    // Finding the index fields takes metadata, so without a validator the block keeps its
    // numbering.
    if (validator_ == nullptr || block_ == nullptr) return;
    const auto& meta = *validator_->getMeta();
    IndexKontextTabelle tabelle;
    PrintDatenIndex::baueIndexKontexte(*block_, meta, tabelle);
    if (tabelle.empty()) return;
    // The presets must be filled in before the numbering, which ranks occurrences by their index
    // value; a missing value would leave it nothing to rank by.
    PrintDatenIndex::ergaenzeIndexFeldVorgaben(*block_, tabelle);
    // The result is collected in a separate map because nummeriereFelder still reads the old
    // numbering from the block; storing it only at the end keeps the two from mixing.
    FeldwertMap neu;
    PrintDatenIndex::nummeriereFelder(*block_, neu, tabelle, meta);
    block_->setFeldwertMap(neu);
}

PrintDaten::~PrintDaten() = default;

const IMetaFeld* PrintDaten::metaFeld(const std::string& pfad) const
{
    const IMetaFeld* feld = nullptr;
    if (validator_ != nullptr) {
        const boost::any a = validator_->getMeta()->getWertParams("MetaFeld", {boost::any(pfad)});
        if (!a.empty()) feld = boost::any_cast<const IMetaFeld*>(a);
    }
    if (feld == nullptr && !isPfadOhneMeldung(pfad))
        writeLog(3, "Meta-Informationen zum Feld " + pfad + " nicht gefunden");
    return feld;
}

// Virtual, so a derived class can point the metadata queries at another path; values are still
// read with the identifier itself.
std::string PrintDaten::getMetaPfad(const iface::IPrintIdentifier& id) const { return id.getName(); }

int PrintDaten::getKatalogPlatz(const std::string& feldPfad) const
{
    if (validator_ == nullptr) return -1;
    // Repeats the lookup of metaFeld without its log line, so an unknown path simply gives -1.
    const boost::any a = validator_->getMeta()->getWertParams("MetaFeld", {boost::any(feldPfad)});
    const IMetaFeld* feld = a.empty() ? nullptr : boost::any_cast<const IMetaFeld*>(a);
    if (feld == nullptr) return -1;
    const boost::any& nummer = feld->getWert("Validierung");
    // The pointer form of any_cast gives null for a missing entry or one that is not an int, and
    // that also ends in -1.
    const int* platz = boost::any_cast<int>(&nummer);
    return platz != nullptr ? *platz : -1;
}

std::string PrintDaten::getWert(const iface::IPrintIdentifier& id) const { return block_->getWert(alsIdentifier(id)); }

iface::IPrintDatenIterator* PrintDaten::createIterator() const { return block_->createPrintDatenIterator(); }

std::string PrintDaten::getFeldPfad(const iface::IPrintIdentifier& id) const
{
    return block_->getPfad(alsIdentifier(id));
}

std::string PrintDaten::sbKz(const iface::IPrintIdentifier& id, bool eintrag) const
{
    if (ohneSbKz_) return {};
    const IMetaFeld* feld = metaFeld(getMetaPfad(id));
    if (feld == nullptr) return {};
    std::vector<long> indices(id.getIndices().begin(), id.getIndices().end());
    std::string indexWert;
    // The metadata can name another field, the index field, whose value the Sb/Kz query needs. If
    // it names none, indexWert stays empty.
    const boost::any& indexFeldWert = feld->getWert("IndexFieldRequired4SbKzQuery");
    const IMetaFeld* indexFeld = nullptr;
    if (!indexFeldWert.empty())
        if (const auto* p = boost::any_cast<const IMetaFeld*>(&indexFeldWert)) indexFeld = *p;
    if (indexFeld != nullptr) {
        const std::string indexPfad = text(indexFeld->getWert("PfadName"));
        // The index field's occurrence takes the leading indices of the queried field, one fewer
        // than its path has slashes, and then a 1. For "/A/B/C" and the indices (2, 3, 4) there
        // are three slashes, so 2 and 3 are copied and the result is (2, 3, 1). If the field has
        // fewer indices, the bound on i stops the copying early.
        const auto ebenen = static_cast<std::size_t>(std::count(indexPfad.begin(), indexPfad.end(), '/'));
        std::vector<int32_t> indexIndices;
        for (std::size_t i = 0; i + 1 < ebenen && i < id.getIndices().size(); ++i)
            indexIndices.push_back(id.getIndices()[i]);
        indexIndices.push_back(1);
        indexWert = block_->getWert(ZOPIdentifier(indexPfad, indexIndices));
    }
    return eintrag ? feld->getSbKzEintrag(indices, indexWert).first : feld->getSbKzWert(indices, indexWert);
}

std::string PrintDaten::getSbKzWert(const iface::IPrintIdentifier& id) const { return sbKz(id, false); }

std::string PrintDaten::getSbKzEintrag(const iface::IPrintIdentifier& id) const { return sbKz(id, true); }

std::string PrintDaten::getFeldtyp(const iface::IPrintIdentifier& id) const
{
    const IMetaFeld* feld = metaFeld(getMetaPfad(id));
    // The Feldtyp entry must hold a std::string: this form of any_cast throws bad_any_cast for an
    // empty entry or another type. The same holds for Sonderdruck.
    return feld == nullptr ? std::string() : boost::any_cast<std::string>(feld->getWert("Feldtyp"));
}

std::string PrintDaten::getSonderdruck(const iface::IPrintIdentifier& id) const
{
    const IMetaFeld* feld = metaFeld(getMetaPfad(id));
    return feld == nullptr ? std::string() : boost::any_cast<std::string>(feld->getWert("Sonderdruck"));
}

std::string PrintDaten::getFormat(const iface::IPrintIdentifier& id) const
{
    const IMetaFeld* feld = metaFeld(getMetaPfad(id));
    // Unlike Feldtyp, a Format entry may be missing or of another type; the answer is then empty.
    return feld == nullptr ? std::string() : text(feld->getWert("Format"));
}

uint32_t PrintDaten::getNachkommastellen(const iface::IPrintIdentifier& id) const
{
    const IMetaFeld* feld = metaFeld(getMetaPfad(id));
    if (feld == nullptr) return 0;
    int64_t stellen = 0;
    // Callers must tell two cases apart: 0 also stands for a field without metadata, while
    // UINT32_MAX means that the metadata is there but gives no integer count.
    if (!ganzzahl(feld->getWert("Nachkommastellen"), stellen)) return UINT32_MAX;
    return static_cast<uint32_t>(stellen);
}

std::string PrintDaten::getMorlaWert(const iface::IPrintIdentifier& id) const
{
    return block_->getMorlaDaten().getWert(alsIdentifier(id));
}

bool PrintDaten::istErsteSeiteFeld(const iface::IPrintIdentifier& id) const
{
    const IMetaFeld* feld = metaFeld(getMetaPfad(id));
    return feld != nullptr && boost::any_cast<bool>(feld->getWert("ErsteSeiteFeld"));
}

bool PrintDaten::istReferenzFeld(const iface::IPrintIdentifier&) const { return false; }

bool PrintDaten::istA12DV(const std::string&) const
{
    // The entry belongs to the data kind as a whole, so the path plays no part and the answer is
    // the same for each field. pfadIdentifier passes it on to the identifiers it builds.
    return validator_ != nullptr && boost::any_cast<bool>(validator_->getMeta()->getWert("A12DV"));
}

bool PrintDaten::hatMorlaDaten() const { return block_->getMorlaDaten().getAnzahl() > 0; }

iface::ProcessingEnvironment* PrintDaten::getProcessingEnvironment() const { return processingEnvironment_; }

iface::HostServices* PrintDaten::getHostServices() const { return hostServices_; }

const iface::INutzdatenblock* PrintDaten::getNutzdatenblock() const { return block_; }

ZOPIdentifier PrintDaten::pfadIdentifier(const std::string& feldPfad) const
{
    return ZOPIdentifier(feldPfad, istA12DV(feldPfad));
}

bool PrintDaten::createIterator(const std::string& feldPfad,
                                std::shared_ptr<iface::IPrintDatenIterator>& iterator) const
{
    // If the field has no value, the caller's iterator stays as it was; otherwise it takes
    // ownership of the newly created one.
    if (!hatFeld(feldPfad)) return false;
    iterator.reset(block_->createPrintDatenIteratorAb(pfadIdentifier(feldPfad)));
    return true;
}

bool PrintDaten::hatFeld(const std::string& feldPfad) const { return block_->hasWert(pfadIdentifier(feldPfad)); }

bool PrintDaten::findeFeldPfad(const std::string& feldNummer, std::string& feldPfad) const
{
    if (validator_ == nullptr) return false;
    try {
        // The assignment happens only once getPfadName has returned, so feldPfad keeps its old
        // text on failure. Exceptions not derived from std::runtime_error pass through to the
        // caller.
        feldPfad = getPfadName(feldNummer, *validator_->getMeta());
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

uint32_t PrintDaten::getBlockIndex() const { return blockIndex_; }

uint32_t PrintDaten::getBlockAnzahl() const { return blockAnzahl_; }

std::string PrintDaten::getPdfDateiname() const { return pdfDateiname_; }

// Switches getSbKzWert and getSbKzEintrag alike to empty answers until it is set back to false.
void PrintDaten::setOhneSbKz(bool ohne) { ohneSbKz_ = ohne; }

std::string PrintDaten::getWertZuName(const std::string& feldNummer) const
{
    std::string pfad;
    // Here a failed lookup ends the print instead of giving an empty value. This includes a
    // missing validator, for which findeFeldPfad also answers false.
    if (!findeFeldPfad(feldNummer, pfad))
        throw tavik::print2::AbortPrintException("Feld \"" + feldNummer +
                                                     "\" ist nicht in Daten vorhanden oder ist nicht eindeutig.",
                                                 "comp/tavikzop2/print/PrintDaten", 778);
    // Every field of this data kind carries two indices, whatever its path's
    // depth: the first occurrence is (1, 1).
    return block_->getWert(pfadIdentifier(pfad));
}

std::string PrintDaten::getAnzeigetext(const std::string& feldPfad, const std::string& wert) const
{
    const IMetaFeld* feld = metaFeld(feldPfad);
    if (feld == nullptr) return wert;
    // Only enumerations are converted to a display text; fields of another type return their value
    // unchanged after a log line.
    if (boost::any_cast<std::string>(feld->getWert("Feldtyp")) == "Enumeration") {
        try {
            return feld->convert(wert, &darstellung_, true, nullptr);
        } catch (const kavronrules_48_0::FormalUngueltigException&) {
            // A key that the enumeration does not define is printed as it stands, so one bad key
            // does not stop the print.
            writeLog(3, "Schluesselwert '" + wert + "' ist fuer " + feldPfad + " nicht definiert");
            return wert;
        }
    }
    writeLog(2, "Oberflaechenwert konnte nicht bestimmt werden, Feldname: " + feldPfad);
    return wert;
}

} // namespace tavik::zop2
