/*
 * Walks the half-open range from position to ende and hands out key and value of the current
 * entry; callers must ask hasNext before reading or stepping, since no other method checks the
 * end.
 */
#include "comp/tavikzop2/ZOPDatenIterator.h"

namespace tavik::zop2 {

ZOPDatenIterator::ZOPDatenIterator(FeldwertMap::const_iterator von, FeldwertMap::const_iterator ende)
    : position(von), ende(ende)
{
}

ZOPDatenIterator::~ZOPDatenIterator() = default;

bool ZOPDatenIterator::hasNext() const
{
    return position != ende;
}

void ZOPDatenIterator::next()
{
    ++position;
}

const ZOPIdentifier& ZOPDatenIterator::getIdentifier() const
{
    return position->first;
}

std::string ZOPDatenIterator::getWert() const
{
    return position->second;
}

const std::string* ZOPDatenIterator::getWertInPlace() const
{
    return &position->second;
}

} // namespace tavik::zop2
