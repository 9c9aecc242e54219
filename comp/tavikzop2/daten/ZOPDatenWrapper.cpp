/*
 * Answers reads of a data block or declaration from the wrapped object, except that a name the
 * metadata knows as a container yields "x", whatever the block holds for it. getWert therefore
 * asks the metadata first on each call, while the other reads pass straight on and addWert throws.
 * Calls of the form wrapped_->method() follow the wrapped object's own overrides; those qualified
 * with ZOPDaten:: or ZOPErklDaten:: run exactly that class's version.
 */
#include "comp/tavikzop2/daten/ZOPDatenWrapper.h"

#include "rules/iface/IMetaDatenartVZApp.h"

#include <stdexcept>

namespace tavik::zop2 {

namespace {

constexpr const char* kKeinAddWert = "Die Methode 'addWert()' wird vom ZOPDatenWrapper nicht unterstuetzt";

bool isContainer(const kavronrules_48_0::IMetaDatenartVZApp& meta, const std::string& name)
{
    const boost::any antwort = meta.getWertParams("MetaContainer", {boost::any(name)});
    // The emptiness test has to come first, since any_cast throws on an empty any. It also throws
    // when the answer holds another type than exactly this pointer; a null pointer counts as no
    // container.
    return !antwort.empty() && boost::any_cast<const kavronrules_48_0::IMetaContainer*>(antwort) != nullptr;
}

} // namespace

// Only addresses are kept, so the metadata must outlive the view just as the block must.
ZOPDatenWrapper::ZOPDatenWrapper(ZOPDaten& daten, const kavronrules_48_0::IMetaDatenartVZApp& meta)
    : ZOPDaten(daten.getPfadPrefix()), wrapped_(&daten), meta_(&meta)
{
}

std::string ZOPDatenWrapper::getWert(const kavronrules_48_0::IIdentifier& id) const
{
    if (isContainer(*meta_, id.getName())) return "x";
    return wrapped_->getWert(id);
}

kavronrules_48_0::IDatenIterator* ZOPDatenWrapper::createIterator() const { return wrapped_->createIterator(); }

void ZOPDatenWrapper::addWert(const kavronrules_48_0::IIdentifier&, std::string)
{
    throw std::runtime_error(kKeinAddWert);
}

const std::string& ZOPDatenWrapper::getNutzdatenTicket() const { return wrapped_->getNutzdatenTicket(); }

// What a copy of the block as a ZOPDaten would give: the view once was one.
tavik::plugin2::iface::IPrintDatenIterator* ZOPDatenWrapper::createPrintDatenIterator() const
{
    return wrapped_->ZOPDaten::createPrintDatenIterator();
}

void ZOPDatenWrapper::dump() const { wrapped_->ZOPDaten::dump(); }

const std::vector<std::string>& ZOPDatenWrapper::getZusatzInfos() const { return wrapped_->ZOPDaten::getZusatzInfos(); }

std::string ZOPDatenWrapper::getWrappedPfad(const kavronrules_48_0::IIdentifier& id) const
{
    return wrapped_->getPfad(id);
}

// The base is default-constructed and its own maps and lists start empty, so answers that live
// there, such as private Kennnummern and unknown names, have to be forwarded.
ZOPErklDatenWrapper::ZOPErklDatenWrapper(ZOPErklDaten& erkl, const kavronrules_48_0::IMetaDatenartVZApp& meta)
    : wrapped_(&erkl), meta_(&meta)
{
}

std::string ZOPErklDatenWrapper::getWert(const kavronrules_48_0::IIdentifier& id) const
{
    // Inherited header getters such as getStNr arrive here too, so their paths are checked against
    // the metadata like any field name.
    if (isContainer(*meta_, id.getName())) return "x";
    return wrapped_->getWert(id);
}

kavronrules_48_0::IDatenIterator* ZOPErklDatenWrapper::createIterator() const { return wrapped_->createIterator(); }

void ZOPErklDatenWrapper::addWert(const kavronrules_48_0::IIdentifier&, std::string)
{
    // The inherited header setters, such as setStNr, end in this addWert and so throw as well.
    throw std::runtime_error(kKeinAddWert);
}

const std::string& ZOPErklDatenWrapper::getNutzdatenTicket() const { return wrapped_->getNutzdatenTicket(); }

std::string ZOPErklDatenWrapper::getPrivateKennnummer(const kavronrules_48_0::IIdentifier& id) const
{
    return wrapped_->getPrivateKennnummer(id);
}

tavik::plugin2::iface::IPrintDatenIterator* ZOPErklDatenWrapper::createPrintDatenIterator() const
{
    return wrapped_->ZOPErklDaten::createPrintDatenIterator();
}

void ZOPErklDatenWrapper::dump() const { wrapped_->ZOPErklDaten::dump(); }

const std::vector<std::string>& ZOPErklDatenWrapper::getZusatzInfos() const
{
    return wrapped_->ZOPErklDaten::getZusatzInfos();
}

bool ZOPErklDatenWrapper::isUnbekannt(const std::string& name) const
{
    // The inherited getPfad and feldkennung ask this virtual method, so they judge a name by the
    // wrapped declaration's unknown fields.
    return wrapped_->ZOPErklDaten::isUnbekannt(name);
}

std::string ZOPErklDatenWrapper::getWrappedPfad(const kavronrules_48_0::IIdentifier& id) const
{
    return wrapped_->getPfad(id);
}

} // namespace tavik::zop2
