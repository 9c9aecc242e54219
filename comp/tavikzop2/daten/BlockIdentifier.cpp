#include "comp/tavikzop2/daten/BlockIdentifier.h"

#include "comp/tavikzop2/daten/ZOPIdentifier.h"

#include <typeinfo>

namespace tavik::zop2 {

BlockIdentifier::~BlockIdentifier() = default;

kavronrules_48_0::IIdentifier* BlockIdentifier::clone() const { return new ZOPIdentifier(*name_, getIndices(), usb_); }

const std::string& BlockIdentifier::getIndexLieferung() const { return standardIndexLieferung(); }

const BlockIdentifier* BlockIdentifier::alsBlockIdentifier(const kavronrules_48_0::IIdentifier& id)
{
    const std::type_info& art = typeid(id);
    if (art == typeid(BlockIdentifierGeteilt)) return static_cast<const BlockIdentifierGeteilt*>(&id);
    if (art == typeid(BlockIdentifierEigen)) return static_cast<const BlockIdentifierEigen*>(&id);
    return nullptr;
}

} // namespace tavik::zop2
