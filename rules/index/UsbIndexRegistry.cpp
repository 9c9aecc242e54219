/*
 * Numbers occurrences internally and translates between the delivered number, the internal number
 * and the USB value. Whether the metadata name USB index fields decides the mode. With them,
 * delivered numbers are kept per key, made of the path's area and the first index, and are tied
 * together by the registered field values. Without them, the delivered number is its own USB value
 * and one numbering serves all areas. Values should be registered before occurrences are
 * translated, since translating an unknown one assigns a new number and, in the first mode, marks
 * the USB index invalid.
 */
#include "rules/index/UsbIndexRegistry.h"

#include "rules/iface/IMetaDataValidierung.h"
#include "rules/value/RuntimeUtils.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <string_view>

namespace kavronrules_48_0 {

UsbIndexRegistry::UsbIndexRegistry(const IMetaDataValidierung& meta)
    : hasUsbIndexFields_(!meta.getUsbIndexFieldNames().empty()), meta_(meta)
{
}

namespace {

// The first component of the PfadName: "/SE/Abc/F" gives "SE".
std::string_view areaOfPath(const std::string& pfad)
{
    // The leading slash is optional, and a path without a further slash is taken whole. The result
    // is a view into pfad, so it must not outlive that string.
    const std::size_t start = pfad.empty() || pfad[0] != '/' ? 0 : 1;
    const std::size_t ende = pfad.find('/', start);
    return std::string_view(pfad).substr(start, ende == std::string::npos ? std::string::npos : ende - start);
}

} // namespace

std::string UsbIndexRegistry::keyOf(const RtInternalIdentifier& id, bool replaceZero) const
{
    return keyOfPath(meta_.getPfadName(id.getFeldId()), id.getIndices(), replaceZero);
}

// With USB index fields, "/SE/Abc/F" and indices {2, 5} give "SE$2"; a first index that is 0 or
// absent gives "SE$0", or "SE$1" with replaceZero. Without such fields the key is just "SE".
std::string UsbIndexRegistry::keyOfPath(const std::string& pfad, std::span<const int32_t> indices,
                                        bool replaceZero) const
{
    std::string key(areaOfPath(pfad));
    if (hasUsbIndexFields_) {
        int32_t first = indices.empty() ? 0 : indices[0];
        if (replaceZero && first == 0) first = 1;
        key += '$';
        key += intToString(first);
    }
    return key;
}

bool UsbIndexRegistry::isUsbIndexField(const std::string& feldId) const
{
    const auto& names = meta_.getUsbIndexFieldNames();
    return std::find(names.begin(), names.end(), feldId) != names.end();
}

void UsbIndexRegistry::registerUsbIndexValue(const RtInternalIdentifier& id, const std::string& value)
{
    registerValue(
        id.getFeldId(), [&]() -> const std::string& { return meta_.getPfadName(id.getFeldId()); }, id.getLfdNr(),
        id.getIndices(), value);
}

void UsbIndexRegistry::registerUsbIndexValue(const std::string& feldId, const std::string& pfad, int32_t lfdNr,
                                             std::span<const int32_t> indices, const std::string& value)
{
    registerValue(
        feldId, [&]() -> const std::string& { return pfad; }, lfdNr, indices, value);
}

// pfad() gives the field's PfadName, asked only where the key needs it.
template <class Pfad>
void UsbIndexRegistry::registerValue(const std::string& feldId, Pfad&& pfad, int32_t lfdNr,
                                     std::span<const int32_t> indices, const std::string& value)
{
    if (!hasUsbIndexFields_) {
        // The key is the area: where its occurrence was the last one mapped,
        // mapping it again sets what is set, and no key is made for it.
        const std::string_view area = areaOfPath(pfad());
        // The view is compared before any string is made, so a run of values from one occurrence
        // costs no allocation for the key.
        if (mapped_ && mappedOccurrence_ == lfdNr && std::string_view(mappedKey_) == area) return;
        mapOccurrence(std::string(area), lfdNr, lfdNr);
        return;
    }
    if (!isUsbIndexField(feldId)) return;
    const std::string key = keyOfPath(pfad(), indices, false);
    // Text that is not a 32-bit number raises boost::bad_lexical_cast here, before anything is
    // mapped.
    const int32_t usb = boost::lexical_cast<int32_t>(value);
    // A USB value may come once per key. A second one only raises the flag, and the first mapping
    // stays.
    if (isDuplicate(key, usb))
        invalidUsbIndex_ = true;
    else
        mapOccurrence(key, lfdNr, usb);
}

void UsbIndexRegistry::mapOccurrence(const std::string& key, int32_t delivered, int32_t usbValue)
{
    // Without USB index fields an occurrence is its own USB value: once
    // mapped for the area, mapping it again sets what is set.
    const bool eigenerWert = !hasUsbIndexFields_ && delivered == usbValue;
    if (eigenerWert && mapped_ && mappedOccurrence_ == delivered && mappedKey_ == key) return;
    // The internal number belongs to the USB value, not to the key. If value 7 comes as occurrence
    // 2 under "SE$1" and as occurrence 3 under "AB$1", both share one number n, and each key's
    // maps lead from n to its own 2 or 3. That is how occurrences of different areas are brought
    // together.
    int32_t n = 0;
    const auto known = usbToInternal_.find(usbValue);
    if (known != usbToInternal_.end()) {
        n = known->second;
    } else {
        n = ++counter_;
        internalToUsb_[n] = usbValue;
        usbToInternal_[usbValue] = n;
    }
    const auto [toDelivered, toInternal] = mapsOf(key);
    (*toDelivered)[n] = delivered;
    (*toInternal)[delivered] = n;
    // The shortcut above holds only for the last mapping without USB index fields, so any other
    // mapping switches it off.
    mapped_ = eigenerWert;
    if (eigenerWert) {
        mappedKey_.assign(key);
        mappedOccurrence_ = delivered;
    }
}

std::pair<std::map<int32_t, int32_t>*, std::map<int32_t, int32_t>*> UsbIndexRegistry::mapsOf(const std::string& key)
{
    // A short list searched in order stands before the two trees. It holds pointers to their maps,
    // so entries of the trees must not be erased while they are listed.
    for (const AreaMaps& a : areaMaps_)
        if (a.key.size() == key.size() && a.key == key) return {a.toDelivered, a.toInternal};
    // The trees' nodes stay in place, so their maps may be kept.
    std::map<int32_t, int32_t>* toDelivered = &internalToDelivered_[key];
    std::map<int32_t, int32_t>* toInternal = &deliveredToInternal_[key];
    if (areaMaps_.size() < kAreaMapsListed) areaMaps_.push_back(AreaMaps{key, toDelivered, toInternal});
    return {toDelivered, toInternal};
}

bool UsbIndexRegistry::isDuplicate(const std::string& key, int32_t usbValue) const
{
    // A USB value without an internal number was never mapped, so it cannot be a duplicate. One
    // known from another key only is no duplicate either.
    const auto known = usbToInternal_.find(usbValue);
    if (known == usbToInternal_.end()) return false;
    const auto area = internalToDelivered_.find(key);
    return area != internalToDelivered_.end() && area->second.count(known->second) != 0;
}

int32_t UsbIndexRegistry::toInternalOccurrence(const RtInternalIdentifier& id)
{
    const int32_t r = id.getLfdNr();
    // Zero and kKeinVorkommen are not real occurrences and pass unchanged, as does any occurrence
    // of a field whose getMaxUSB is kKeinVorkommen. The overload taking a path has no field id and
    // does not make that last test.
    if (r == 0 || r == kKeinVorkommen || meta_.getMaxUSB(id.getFeldId()) == kKeinVorkommen) return r;
    return internalNumberOf(keyOf(id, true), r);
}

int32_t UsbIndexRegistry::toInternalOccurrence(const std::string& pfad, int32_t lfdNr, std::span<const int32_t> indices)
{
    if (lfdNr == 0 || lfdNr == kKeinVorkommen) return lfdNr;
    if (!hasUsbIndexFields_) {
        // The key is needed only for an occurrence not numbered yet.
        const auto hit = usbToInternal_.find(lfdNr);
        if (hit != usbToInternal_.end()) return hit->second;
    }
    return internalNumberOf(keyOfPath(pfad, indices, true), lfdNr);
}

// Looks the occurrence up and numbers it when it is unknown, so a translation can change the
// registry. Asking again with the same key gives the same number.
int32_t UsbIndexRegistry::internalNumberOf(const std::string& key, int32_t delivered)
{
    if (hasUsbIndexFields_) {
        const auto area = deliveredToInternal_.find(key);
        if (area != deliveredToInternal_.end()) {
            const auto hit = area->second.find(delivered);
            if (hit != area->second.end()) return hit->second;
        }
        // An occurrence whose USB index field never came.
        invalidUsbIndex_ = true;
    } else {
        const auto hit = usbToInternal_.find(delivered);
        if (hit != usbToInternal_.end()) return hit->second;
    }
    const int32_t n = ++counter_;
    // With USB index fields no USB value is known at this point, so none is recorded, and
    // usbValueText() gives "0" for the new number.
    if (!hasUsbIndexFields_) {
        internalToUsb_[n] = delivered;
        usbToInternal_[delivered] = n;
    }
    auto& back = deliveredToInternal_[key];
    if (back.find(delivered) == back.end()) {
        internalToDelivered_[key][n] = delivered;
        back[delivered] = n;
    }
    return n;
}

template <class Key>
int32_t UsbIndexRegistry::externalOccurrence(int32_t n, Key&& key) const
{
    // The key is passed as a callable because only the mode with USB index fields needs it; the
    // other mode never builds the string.
    if (n == 0 || n == kKeinVorkommen) return n;
    if (hasUsbIndexFields_) {
        const auto area = internalToDelivered_.find(key());
        if (area != internalToDelivered_.end()) {
            const auto hit = area->second.find(n);
            if (hit != area->second.end()) return hit->second;
        }
        // An internal number unknown under this key is reported as occurrence 1, as it is below in
        // the mode without USB index fields.
        return 1;
    }
    const auto hit = internalToUsb_.find(n);
    return hit != internalToUsb_.end() ? hit->second : 1;
}

int32_t UsbIndexRegistry::toExternalOccurrence(const RtInternalIdentifier& id) const
{
    return externalOccurrence(id.getLfdNr(), [&] { return keyOf(id, false); });
}

int32_t UsbIndexRegistry::toExternalOccurrence(const std::string& pfad, int32_t lfdNr,
                                               std::span<const int32_t> indices) const
{
    return externalOccurrence(lfdNr, [&] { return keyOfPath(pfad, indices, false); });
}

void UsbIndexRegistry::translateIdentifiers(const std::set<RtInternalIdentifier>& in,
                                            std::set<RtInternalIdentifier>& out)
{
    // Elements of a set are const, so each is copied and renumbered. Unknown occurrences get their
    // numbers in the order of the set, identifiers that become equal merge, and what out already
    // holds stays.
    for (const auto& id : in) {
        RtInternalIdentifier copy(id);
        copy.setLfdNr(toInternalOccurrence(id));
        out.insert(std::move(copy));
    }
}

std::string UsbIndexRegistry::usbValueText(int32_t internal) const
{
    const auto hit = internalToUsb_.find(internal);
    return hit != internalToUsb_.end() ? intToString(hit->second) : std::string("0");
}

} // namespace kavronrules_48_0
