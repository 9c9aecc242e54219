/*
 * Looks up, stores and lists value texts by identifier and builds the path text of a field; name,
 * indices and lfdNr together form the map key.
 */
#include "rules/value/DatenImpl.h"

#include "rules/value/StringHelpers.h"

namespace kavronrules_48_0 {

std::string DatenImpl::getWert(const IIdentifier& id) const
{
    auto it = values_.find(RtExternalIdentifier(id.getName(), id.getIndices(), id.getLfdNr()));
    // A missing value and a stored empty one look the same to the caller.
    return it == values_.end() ? std::string() : it->second;
}

std::string DatenImpl::getPfad(const IIdentifier& id) const
{
    std::vector<std::string> teile = split(id.getName(), '/');
    const std::vector<int32_t>& indices = id.getIndices();
    // An identifier without indices has no index to show.
    auto index = [&indices](std::size_t i) { return i < indices.size() ? std::to_string(indices[i]) : std::string(); };
    std::string pfad = "/[";
    if (id.getLfdNr() != kKeinVorkommen) {
        pfad += std::to_string(id.getLfdNr());
    }
    pfad += "]/" + teile[0] + "[" + index(0) + "]";
    // A/B/C with lfdNr 3 and indices 1, 4, 2 gives /[3]/A[1]/B[4]/C[2]; with indices 1, 2 the
    // middle one stays empty: B[].
    if (teile.size() > 1) {
        pfad += "/";
        for (std::size_t j = 1; j + 1 < teile.size(); ++j) {
            pfad += teile[j] + "[" + (indices.size() == teile.size() ? index(j) : std::string()) + "]/";
        }
        pfad += teile.back() + "[" + (indices.empty() ? std::string() : std::to_string(indices.back())) + "]";
    }
    return pfad;
}

IDatenIterator* DatenImpl::createIterator() const
{
    // The caller gets a raw pointer; the iterator refers to this object, which must outlive it.
    return new DatenIteratorImpl(*this, values_.begin(), values_.end());
}

void DatenImpl::addWert(const IIdentifier& id, std::string value)
{
    values_.emplace(RtExternalIdentifier(id.getName(), id.getIndices(), id.getLfdNr()), std::move(value));
}

} // namespace kavronrules_48_0
