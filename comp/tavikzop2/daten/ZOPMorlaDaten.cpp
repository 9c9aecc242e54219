/*
 * Keeps texts in a FeldwertMap under ZOPIdentifier copies of the identifiers passed in, beside two
 * independent free texts. Iterators point straight into that map, so they must not outlive the
 * object.
 */
#include "comp/tavikzop2/daten/ZOPMorlaDaten.h"

namespace tavik::zop2 {

ZOPMorlaDaten::ZOPMorlaDaten() = default;
ZOPMorlaDaten::ZOPMorlaDaten(const ZOPMorlaDaten& other) = default;
ZOPMorlaDaten& ZOPMorlaDaten::operator=(const ZOPMorlaDaten& other) = default;
ZOPMorlaDaten::~ZOPMorlaDaten() = default;

std::string ZOPMorlaDaten::getWert(const kavronrules_48_0::IIdentifier* id) const
{
    if (id == nullptr) {
        return {};
    }
    // A missing field and a stored empty text give the same answer.
    const auto it = findeFeld(werte, *id);
    return it == werte.end() ? std::string() : it->second;
}

void ZOPMorlaDaten::setWert(const kavronrules_48_0::IIdentifier& id, const std::string& wert)
{
    // The conversion throws for an identifier without indices before the map is touched; an
    // existing entry gets the new text.
    werte.insert_or_assign(ZOPIdentifier(id), wert);
}

std::string ZOPMorlaDaten::getText1() const { return text1; }

void ZOPMorlaDaten::setText1(const std::string& text) { text1 = text; }

std::string ZOPMorlaDaten::getText2() const { return text2; }

void ZOPMorlaDaten::setText2(const std::string& text) { text2 = text; }

kavronrules_48_0::IMorlaDatenIterator* ZOPMorlaDaten::createIterator() const
{
    // The caller owns the iterator. It must ask hasNext before next, getIdentifier or getWert, as
    // none of them checks for the end.
    return new ZOPMorlaDatenIterator(werte.begin(), werte.end());
}

size_t ZOPMorlaDaten::getAnzahl() const { return werte.size(); }

ZOPMorlaDatenIterator::ZOPMorlaDatenIterator(FeldwertMap::const_iterator von, FeldwertMap::const_iterator ende)
    : position(von), ende(ende)
{
}

ZOPMorlaDatenIterator::~ZOPMorlaDatenIterator() = default;

bool ZOPMorlaDatenIterator::hasNext() const { return position != ende; }

void ZOPMorlaDatenIterator::next() { ++position; }

const kavronrules_48_0::IIdentifier& ZOPMorlaDatenIterator::getIdentifier() const { return position->first; }

std::string ZOPMorlaDatenIterator::getWert() const { return position->second; }

} // namespace tavik::zop2
